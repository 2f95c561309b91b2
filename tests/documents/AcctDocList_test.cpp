// The list of saved accounting documents and its copy variant: the filter of
// the masks and dates, the default heading and line, the selection dialog,
// the search by identification, the creation time, and the copy of the
// chosen document's lines (payments left out, the tax period of the target,
// off-balance lines in another currency, the line notes).
#include "documents/AcctDocList.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "base/Vat.h"
#include "documents/DocNotes.h"
#include "reports/NotesFiles.h"
#include "shell/a_QirCfg.h"
#include "tests/documents/AcctDocHost.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"

namespace qir {
namespace {

// The tests of this file share one temporary world made from this directory template.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-udlist-XXXXXX"));

using test::DocIdentOf;
using test::HeaderOf;
using test::LineOf;
using test::tGuiScript;

// Stored texts are windows-1250, so they are converted before they are compared with UTF-8
// literals.
std::string U8(std::string_view cp1250) { return ToUtf8(cp1250); }
// The list pads its rows: lines compare without trailing blanks.
std::string RightTrimmed(const QString& row) {
  std::string s = row.toStdString();
  // An all-blank row gives npos from find_last_not_of; npos + 1 wraps to 0, and the row becomes
  // empty.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}
std::string Shown(const Str& line) { return U8(TrimRightStr(line)); }

// ---------------------------------------------------------------------------
// Filter, lines, captions (no window)

TEST(AcctDocListFilter, MasksAgainstTheIdentification) {
  // Each part of the identification is compared with its mask, where '?' matches any character.
  // flagAndIdent carries the leading flag in front of the 15 characters.
  struct Row {
    const char* name;
    const char* month;
    const char* year;
    const char* kind;
    const char* number;
    const char* flagAndIdent;
    bool passes;
  };
  const Row rows[] = {
      {"all wildcards", "??", "????", "????", "?????", "0202403001200007", true},
      {"month", "03", "????", "????", "?????", "0202403001200007", true},
      {"other month", "04", "????", "????", "?????", "0202403001200007", false},
      {"year", "??", "2024", "????", "?????", "0202403001200007", true},
      {"other year", "??", "2023", "????", "?????", "0202403001200007", false},
      {"year with a wildcard", "??", "202?", "????", "?????", "0202303001200007", true},
      {"kind", "??", "????", "0012", "?????", "0202403001200007", true},
      {"other kind", "??", "????", "0013", "?????", "0202403001200007", false},
      {"number", "??", "????", "????", "00007", "0202403001200007", true},
      {"number by its start", "??", "????", "????", "0000?", "0202403001200007", true},
      {"other number", "??", "????", "????", "00008", "0202403001200007", false},
      {"special period keeps its letters", "PS", "????", "????", "?????", "02024PS001200001", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    tAcctDocSelection s;
    s.Month = r.month;
    s.Year = r.year;
    s.Kind = r.kind;
    s.Number = r.number;
    // For example, the year mask "202?" accepts the year 2023 in "0202303001200007", while the
    // number mask "00008" rejects number 00007.
    EXPECT_EQ(AcctDocIdentPasses(s, r.flagAndIdent), r.passes);
  }
}

// Both ends of the range pass. While TestDate is off, every date passes.
TEST(AcctDocListFilter, DateConditionIncludesBothEnds) {
  tAcctDocSelection s;
  s.DateFrom = " 1. 3.2024";
  s.DateTo = "31. 3.2024";
  s.DateFromValue = DateToLong(s.DateFrom);
  s.DateToValue = DateToLong(s.DateTo);
  EXPECT_TRUE(AcctDocDatePasses(s, "29. 2.2024")) << "the switch is off";
  s.TestDate = true;
  EXPECT_FALSE(AcctDocDatePasses(s, "29. 2.2024"));
  EXPECT_TRUE(AcctDocDatePasses(s, " 1. 3.2024"));
  EXPECT_TRUE(AcctDocDatePasses(s, "31. 3.2024"));
  EXPECT_FALSE(AcctDocDatePasses(s, " 1. 4.2024"));
}

TEST(AcctDocListFilter, StartValuesAndThePrefixOfTheSelection) {
  tAcctDocSelection s;
  EXPECT_FALSE(s.MasksRestrict());
  // The prefix is the flag "0" followed by the leading fixed characters of year, month, kind and
  // number, stopping at the first '?'. For example, year "2024" with month "0?" gives "0" + "2024"
  // + "0" = "020240".
  EXPECT_EQ(AcctDocSelectionPrefix(s), "0");
  s.Year = "2024";
  s.Month = "0?";
  EXPECT_EQ(AcctDocSelectionPrefix(s), "020240");
  s.Month = "03";
  s.Kind = "0012";
  s.Number = "00007";
  EXPECT_EQ(AcctDocSelectionPrefix(s), "0202403001200007");
  s.ClearMasks();
  EXPECT_EQ(s.Year, "????");
  EXPECT_EQ(s.Number, "?????");
}

TEST(AcctDocListLines, DefaultHeadingAndLineShareTheirColumns) {
  TAcctDocHeaderRec h = HeaderOf(0, DocIdentOf(7));
  h.STORNO = 1;
  h.DATUM = " 5. 3.2024";
  h.POPIS = "Výpis"_w;
  h.POZNAMKA = "pozn";
  h.VS = "123";
  h.VYSTAVIL = "Novák"_w;
  h.OKAMZIK_DATE = " 5. 3.2024";
  h.OKAMZIK_TIME = "10:11:12:13";
  h.CELKEM_MD = 1234.5;
  h.CELKEM_DAL = 7;
  // The line and the heading have the same width, and each value starts where its column title
  // does.
  const Str line = AcctDocListDefaultLine(h);
  const Str headingW = AcctDocListDefaultHeading();
  // Byte positions of the windows-1250 texts.
  const auto at = [](const Str& s, std::string_view what) { return s.view().find(what); };
  EXPECT_EQ(line.view().substr(0, 10), "  03/2024*");
  EXPECT_EQ(at(line, " 5. 3.2024"), at(headingW, "ze dne"));
  EXPECT_EQ(at(line, "Výpis"_w), at(headingW, "Popis"));
  EXPECT_EQ(at(line, "pozn"), at(headingW, "Poznámka"_w));
  EXPECT_EQ(at(line, "123"), at(headingW, "Var.symbol"));
  EXPECT_EQ(at(line, "Novák"_w), at(headingW, "Vystavil"));
  EXPECT_EQ(at(line, " 5. 3.2024 10:11"), at(headingW, "Okamžik"_w));
  EXPECT_EQ(line.size(), headingW.size());
  // The totals keep fixed-width fields with a dot before the thousands and a comma before the
  // decimals: 1234.5 is shown as "1.234,50".
  EXPECT_EQ(line.view().substr(line.size() - 31), "       1.234,50            7,00");
  EXPECT_EQ(U8(headingW.view().substr(0, 44)), "P Účetní doklad      ze dne     Původ       ");
}

TEST(AcctDocListLines, CreationTimeAndSortCaptions) {
  TAcctDocHeaderRec h = HeaderOf(0, DocIdentOf(7));
  const std::string shown = U8(TrimStr(FormatDocIdentByMask(h.IDENTIFIKACE, "*")));
  // With no moment stored, the text says that none was defined; with one, it gives the date and
  // the time in separate parts.
  EXPECT_EQ(U8(CreationTimeText(h)),
            "Účetní doklad " + shown + "\r\rokamžik vyhotovení dokladu: NEBYL DEFINOVÁN");
  h.OKAMZIK_DATE = " 5. 3.2024";
  h.OKAMZIK_TIME = "10:11:12:13";
  EXPECT_EQ(U8(CreationTimeText(h)),
            "Účetní doklad " + shown + "\r\rokamžik vyhotovení dokladu: \rdatum  5. 3.2024\rčas 10:11:12:13");
  // Under key 1 the pattern drops the parts the prefix already fixes. With only the flag it shows
  // the year; with "02024" it starts at the month.
  EXPECT_EQ(U8(AcctDocListSortCaption(1, "0")), "tříděno dle identifikace dokladu (RRRRMMDDDDCCCCC)");
  EXPECT_EQ(U8(AcctDocListSortCaption(1, "02024")), "tříděno dle identifikace dokladu (MMDDDDCCCCC)");
  EXPECT_NE(U8(AcctDocListSortCaption(2, "0")).find("(00001DDDDCCCCC)"), std::string::npos);
}

// ---------------------------------------------------------------------------
// The windows

class AcctDocList : public test::tAcctHostWorld {
 protected:
  // The current folder moves into the world and any QIR.CFG is removed, so each test starts
  // without column settings. The fiscal year is all of 2024 and the period worked on is March
  // 2024; TearDown restores all of this.
  void SetUp() override {
    tAcctHostWorld::SetUp();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(root);
    std::filesystem::remove(root + "/QIR.CFG");
    ConfigSwitches = tConfigSwitches{};
    FiscalYearBounds.FirstDay = 1;
    FiscalYearBounds.LastDay = 31;
    FiscalYearBounds.FirstDate = " 1. 1.2024";
    FiscalYearBounds.LastDate = "31.12.2024";
    ProcessedPeriod = {3, 2024};
    DataInstallRecord = tDataInstallRecord{};
  }
  void TearDown() override {
    ProcessedPeriod = {};
    DataInstallRecord = tDataInstallRecord{};
    ConfigSwitches = tConfigSwitches{};
    std::filesystem::current_path(previous_);
    tAcctHostWorld::TearDown();
  }
  void StoreDoc(const TAcctDocHeaderRec& h, const std::vector<TAcctDocLineRec>& docLines) {
    ASSERT_TRUE(headers->AddRecord(&h));
    for (const auto& l : docLines) ASSERT_TRUE(lines->AddRecord(&l));
  }
  // Reads every row of the dialog's list widget with its trailing blanks removed; without a list
  // the result is empty.
  static std::vector<std::string> Rows(QDialog& d) {
    std::vector<std::string> rows;
    if (auto* list = d.findChild<QListWidget*>())
      for (int i = 0; i < list->count(); ++i) rows.push_back(RightTrimmed(list->item(i)->text()));
    return rows;
  }
  static std::string CurrentRowText(QDialog& d) {
    auto* list = d.findChild<QListWidget*>();
    return list && list->currentItem() ? RightTrimmed(list->currentItem()->text()) : std::string();
  }
  static void Shot(QWidget& d, const char* name) {
    d.grab().save(QString::fromStdString(test::TestOutputDir() + "/" + name));
  }
  bool Logged(const std::string& text) const { return std::count(ui.log.begin(), ui.log.end(), text) > 0; }
  std::size_t Count(const std::string& text) const {
    return static_cast<std::size_t>(std::count(ui.log.begin(), ui.log.end(), text));
  }
  // A copy list over the world's files into the document's lines.
  bool Start(tRolUDForKopie& list, test::tAcctHostDocument& doc, std::string_view taxDate = {},
             std::string_view currency = "???", std::uint16_t taxMonth = 0, std::uint16_t taxYear = 0) {
    // The tax month sits in the low 16 bits and the year in the high bits. For example, April 2024
    // is 4 | (2024 << 16).
    return StartDocumentCopyList(
        list, *headers, *lines, doc.L(), taxDate,
        static_cast<std::int32_t>(taxMonth | (static_cast<std::uint32_t>(taxYear) << 16)), currency, 129);
  }

  std::filesystem::path previous_;
};

TEST_F(AcctDocList, ListShowsTheDocumentsAndTheConfiguredColumns) {
  TAcctDocHeaderRec a = HeaderOf(0, DocIdentOf(1));
  a.POPIS = "první"_w;
  TAcctDocHeaderRec b = HeaderOf(0, DocIdentOf(2));
  b.POPIS = "druhý"_w;
  StoreDoc(a, {});
  StoreDoc(b, {});
  auto& doc = NewDoc();
  {
    tRolUDForKopie list;
    ASSERT_TRUE(Start(list, doc));
    EXPECT_EQ(U8(StrOf(list.windowTitle())), " Vyberte doklad pro kopírování");
    // The direct-search prefix is the flag followed by the year of the period worked on.
    EXPECT_EQ(list.DirectSearchPrefix, "02024");
    std::vector<std::string> rows;
    std::string caption;
    tGuiScript script;
    script.Expect("Vyberte doklad pro kopírování").Inspect([&](QDialog& d) {
      rows = Rows(d);
      caption = U8(StrOf(list.AktualniIndex->text()));
      Shot(d, "d11-copy-list.png");
    });
    script.Key(Qt::Key_Escape);
    // Esc ends the list with mrBack, and no document is chosen.
    EXPECT_EQ(list.Execute(), mrBack);
    list.Done();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], Shown(AcctDocListDefaultLine(a)));
    EXPECT_EQ(caption, "tříděno dle identifikace dokladu (MMDDDDCCCCC)");
    EXPECT_TRUE(TrimStr(list.ChosenHeader.IDENTIFIKACE).empty());
  }
  {
    SCOPED_TRACE("configured columns");
    // A column setting in QIR.CFG replaces the default line. The rows then match
    // FormatDocumentListLine with one leading blank.
    std::ofstream(root + "/QIR.CFG", std::ios::binary) << "UCTO_ROLOVANI_UD=05_50\r\n";
    tRolUDForKopie list;
    ASSERT_TRUE(Start(list, doc));
    std::vector<std::string> rows;
    tGuiScript script;
    script.Expect("Vyberte doklad pro kopírování").Inspect([&](QDialog& d) { rows = Rows(d); });
    script.Key(Qt::Key_Escape);
    list.Execute();
    list.Done();
    ASSERT_EQ(rows.size(), 2u);
    Str line;
    FormatDocumentListLine(list.Columns, a, line);
    EXPECT_EQ(rows[0], Shown(" " + line));
    EXPECT_NE(rows[0].find("první"), std::string::npos);
  }
}

TEST_F(AcctDocList, SelectionDialogYearLabelAndEmptyList) {
  StoreDoc(HeaderOf(0, DocIdentOf(1)), {});
  auto& doc = NewDoc();
  {
    SCOPED_TRACE("calendar year: a label; nothing passes");
    tRolUDForKopie list;
    ASSERT_TRUE(Start(list, doc));
    list.AskParameters = true;
    int fields = 0;
    bool yearLabel = false;
    tGuiScript script;
    script.Expect("Zadejte parametry výběru účetních dokladů ke zpracování").Inspect([&](QDialog& d) {
      Shot(d, "d11-selection.png");
      auto all = d.findChildren<TPrvek*>();
      fields = static_cast<int>(all.size());
      for (QLabel* l : d.findChildren<QLabel*>()) yearLabel = yearLabel || l->text() == "2024";
      // The month field first, then kind and number.
      ASSERT_GE(all.size(), 3);
      // Only document 1 is stored, so number "00002" leaves nothing. The list reports that and
      // Execute returns 0 without showing the list.
      all[2]->setText("00002");
    });
    script.Key(Qt::Key_F2);
    EXPECT_EQ(list.Execute(), 0);
    list.Done();
    EXPECT_EQ(fields, 5) << "month, kind, number and the two dates";
    EXPECT_TRUE(yearLabel);
    EXPECT_EQ(list.KeyPrefix, "02024");
    EXPECT_TRUE(Logged("INFORMACE: Vámi zadaným parametrům nevyhověly žádné účetní doklady."));
  }
  {
    SCOPED_TRACE("editable year ends with a wildcard; Esc resets the masks");
    tRolUDForKopie list;
    ASSERT_TRUE(Start(list, doc));
    list.AskParameters = true;
    // With the year editable, a sixth field comes first and shows "202?". Esc then resets every
    // mask and leaves the prefix empty.
    list.YearEditable = true;
    std::string year;
    tGuiScript script;
    script.Expect("Zadejte parametry výběru účetních dokladů ke zpracování").Inspect([&](QDialog& d) {
      auto all = d.findChildren<TPrvek*>();
      ASSERT_EQ(all.size(), 6);
      year = all[0]->text().toStdString();
      all[1]->setText("03");
    });
    script.Key(Qt::Key_Escape);
    EXPECT_EQ(list.Execute(), 0);
    list.Done();
    EXPECT_EQ(year, "202?");
    EXPECT_EQ(list.Selection.Month, "??");
    EXPECT_EQ(list.Selection.Year, "????");
    EXPECT_TRUE(list.KeyPrefix.empty());
  }
}

TEST_F(AcctDocList, DateConditionOfTheDialogIncludesBothEnds) {
  const char* dates[] = {"29. 2.2024", " 1. 3.2024", "15. 3.2024", "31. 3.2024", " 1. 4.2024"};
  int n = 0;
  for (const char* date : dates) {
    TAcctDocHeaderRec h = HeaderOf(0, DocIdentOf(++n));
    h.DATUM = date;
    StoreDoc(h, {});
  }
  auto& doc = NewDoc();
  tRolUDForKopie list;
  ASSERT_TRUE(Start(list, doc));
  list.AskParameters = true;
  std::vector<std::string> rows;
  tGuiScript script;
  script.Expect("Zadejte parametry výběru účetních dokladů ke zpracování").Inspect([&](QDialog& d) {
    // Ticking the boxes switches the date condition on, and the range covers all of March.
    for (TCheckBoxQIR* c : d.findChildren<TCheckBoxQIR*>()) c->setChecked(true);
    auto all = d.findChildren<TPrvek*>();
    ASSERT_EQ(all.size(), 5);
    all[3]->setText(" 1. 3.2024");
    all[4]->setText("31. 3.2024");
  });
  script.Key(Qt::Key_F2);
  script.Expect("Vyberte doklad pro kopírování").Inspect([&](QDialog& d) { rows = Rows(d); });
  script.Key(Qt::Key_Escape);
  list.Execute();
  list.Done();
  // Of the five dates, the three from 1 March to 31 March inclusive are listed, in order.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_NE(rows[0].find(" 1. 3.2024"), std::string::npos);
  EXPECT_NE(rows[2].find("31. 3.2024"), std::string::npos);
}

TEST_F(AcctDocList, CtrlIFindsTheDocumentOrStopsAtTheNextOne) {
  for (int number : {1, 2, 5, 6}) StoreDoc(HeaderOf(0, DocIdentOf(number)), {});
  auto& doc = NewDoc();
  tRolUDForKopie list;
  ASSERT_TRUE(Start(list, doc));
  std::string onExisting, onMissing;
  const auto ask = [&](tGuiScript& script, const char* number) {
    script.Key(Qt::Key_I, Qt::ControlModifier);
    script.Expect("Vyhledání dokladu").Inspect([&, number](QDialog& d) {
      Shot(d, "d11-find.png");
      auto all = d.findChildren<TPrvek*>();
      ASSERT_EQ(all.size(), 3u);  // month, kind, number
      all[1]->setText("12");
      all[2]->setText(number);
    });
    script.Key(Qt::Key_F2);
  };
  tGuiScript script;
  script.Expect("Vyberte doklad pro kopírování");
  ask(script, "2");
  script.Inspect([&](QDialog& d) { onExisting = CurrentRowText(d); });
  ask(script, "3");
  script.Inspect([&](QDialog& d) { onMissing = CurrentRowText(d); });
  script.Key(Qt::Key_Escape);
  list.Execute();
  list.Done();
  // Number 2 exists and becomes the current row. Number 3 is missing, so an error names it and the
  // list stops at 5, the next stored number.
  EXPECT_EQ(onExisting, Shown(AcctDocListDefaultLine(HeaderOf(0, DocIdentOf(2)))));
  EXPECT_EQ(onMissing, Shown(AcctDocListDefaultLine(HeaderOf(0, DocIdentOf(5)))));
  const std::string shown = U8(TrimStr(FormatDocIdentByMask(DocIdentOf(3), "*")));
  EXPECT_TRUE(Logged("CHYBA: Doklad " + shown + " nenalezen.")) << ::testing::PrintToString(ui.log);
  EXPECT_FALSE(
      Logged("CHYBA: Doklad " + U8(TrimStr(FormatDocIdentByMask(DocIdentOf(2), "*"))) + " nenalezen."));
}

TEST_F(AcctDocList, CtrlIBeyondTheLastStopsOnTheLast) {
  for (int number : {1, 2}) StoreDoc(HeaderOf(0, DocIdentOf(number)), {});
  auto& doc = NewDoc();
  tRolUDForKopie list;
  ASSERT_TRUE(Start(list, doc));
  std::string current;
  tGuiScript script;
  script.Expect("Vyberte doklad pro kopírování").Key(Qt::Key_I, Qt::ControlModifier);
  script.Expect("Vyhledání dokladu").Inspect([&](QDialog& d) {
    auto all = d.findChildren<TPrvek*>();
    ASSERT_EQ(all.size(), 3u);
    all[1]->setText("99");
    all[2]->setText("9");
  });
  script.Key(Qt::Key_F2).Inspect([&](QDialog& d) { current = CurrentRowText(d); });
  script.Key(Qt::Key_Escape);
  list.Execute();
  list.Done();
  // A number beyond every stored one leaves the last document, number 2, as the current row.
  EXPECT_EQ(current, Shown(AcctDocListDefaultLine(HeaderOf(0, DocIdentOf(2)))));
}

TEST_F(AcctDocList, CreationTimeButtonTellsAnUndefinedMoment) {
  StoreDoc(HeaderOf(0, DocIdentOf(1)), {});
  auto& doc = NewDoc();
  tRolUDForKopie list;
  ASSERT_TRUE(Start(list, doc));
  tGuiScript script;
  // The time button reports the chosen document's creation moment, which is undefined for a plain
  // header.
  script.Expect("Vyberte doklad pro kopírování").Inspect([&](QDialog&) { list.TimeButton->click(); });
  script.Key(Qt::Key_Escape);
  list.Execute();
  list.Done();
  EXPECT_TRUE(Logged("INFORMACE: Účetní doklad " + U8(TrimStr(FormatDocIdentByMask(DocIdentOf(1), "*"))) +
                     "\r\rokamžik vyhotovení dokladu: NEBYL DEFINOVÁN"));
}

// ---------------------------------------------------------------------------
// The copy

class AcctDocCopy : public AcctDocList {
 protected:
  void SetUp() override {
    AcctDocList::SetUp();
    // Accounts 311 and 343 are kept in the home currency; 999/1 is off-balance, marked 'X', and
    // kept in USD.
    AddAccountOf(311, 0, "Odběratelé"_w);
    AddAccountOf(343, 0, "DPH"_w);
    AddAccountOf(999, 1, "Podrozvaha"_w, "USD", false, 'X');
  }
  // Runs the list over the first document and presses Enter on it.
  int CopyFirst(tRolUDForKopie& list) {
    tGuiScript script;
    script.Expect("Vyberte doklad pro kopírování").Key(Qt::Key_Return);
    const int result = list.Execute();
    list.Done();
    return result;
  }
  // Line is read after each IsLineToSave(n), so this relies on that call having loaded line n.
  std::vector<TAcctDocLineRec> TargetLines(test::tAcctHostDocument& doc) {
    std::vector<TAcctDocLineRec> out;
    for (std::int32_t n = 1; n <= doc.L().LineCount; ++n)
      if (doc.L().IsLineToSave(n)) out.push_back(doc.L().Line.UR_);
    return out;
  }
};

TEST_F(AcctDocCopy, LinesWithTheirNotesBecomeLinesOfTheDocument) {
  const str15 id = DocIdentOf(4);
  TAcctDocLineRec a = LineOf(0, id, 1, 311, 0, 100, 0);
  a.KLICVSTUPU = "000FV1234";
  a.KomplUhr_UD = DocIdentOf(9);
  a.KomplUhr_Rad = 3;
  a.SALDO_PAR.Year = 2024;
  a.PRIJEM_ADR = 3;
  a.VS1 = "777";
  TAcctDocLineRec vat = LineOf(0, id, 2, 343, 0, 21, 0);
  vat.TYP_DPH = 10;
  vat.MESIC_DPH = 1;
  vat.ROK_DPH = 2024;
  vat.DAN_DOK_PL_ZAL = "X";
  TAcctDocHeaderRec h = HeaderOf(0, id, 2);
  h.POPIS = "vzor"_w;
  StoreDoc(h, {a, vat});
  {
    auto notes = OpenNotesFile(5);
    ASSERT_TRUE(notes);
    ASSERT_TRUE(WriteNoteRecords(*notes, "D0" + std::string(id.view()), 1, "první řádek"_w));
  }
  auto& doc = NewDoc();
  // A recipient value set in the target's current line should survive the copy.
  doc.L().Line.UR_.PRIJEM_ADR = 7;
  tRolUDForKopie list;
  // The target's tax date and period are April 2024.
  ASSERT_TRUE(Start(list, doc, " 5. 4.2024", "???", 4, 2024));
  EXPECT_EQ(CopyFirst(list), mrOk);
  EXPECT_EQ(list.ChosenHeader.IDENTIFIKACE, id);
  EXPECT_EQ(list.ChosenHeader.POPIS, "vzor"_w);
  const auto copied = TargetLines(doc);
  ASSERT_EQ(copied.size(), 2u);
  // The account, amount and variable symbol are copied. The invoice key, the full-payment links
  // and the saldo year are cleared, and PRIJEM_ADR keeps the target's 7.
  EXPECT_EQ(copied[0].SU, 311);
  EXPECT_EQ(copied[0].MA_DATI, 100);
  EXPECT_EQ(copied[0].VS1, "777");
  EXPECT_TRUE(copied[0].KLICVSTUPU.empty());
  EXPECT_TRUE(copied[0].KomplUhr_UD.empty());
  EXPECT_EQ(copied[0].KomplUhr_Rad, 0);
  EXPECT_EQ(copied[0].SALDO_PAR.Year, 0);
  EXPECT_EQ(copied[0].PRIJEM_ADR, 7) << "kept from the target's line";
  // The VAT line takes the target's tax period.
  EXPECT_EQ(copied[1].MESIC_DPH, 4);
  EXPECT_EQ(copied[1].ROK_DPH, 2024);
  EXPECT_TRUE(copied[1].DAN_DOK_PL_ZAL.empty());
  std::string note;
  doc.L().GetLineNoteText(1, note);
  EXPECT_EQ(note, std::string("první řádek"_w));
  // The totals were recounted.
  EXPECT_EQ(doc.L().Totals.MD[0], 121);
  // The header lock is released.
  EXPECT_TRUE(headers->HeldLocks.empty());
}

TEST_F(AcctDocCopy, PaymentLinesAreLeftOutWithOneMessage) {
  const str15 id = DocIdentOf(4);
  TAcctDocLineRec a = LineOf(0, id, 1, 311, 0, 100, 0);
  a.DRUH_VSTUPU = 1;
  TAcctDocLineRec b = LineOf(0, id, 2, 311, 0, 0, 100);
  b.DRUH_VSTUPU = 3;
  StoreDoc(HeaderOf(0, id, 2), {a, b});
  auto& doc = NewDoc();
  tRolUDForKopie list;
  ASSERT_TRUE(Start(list, doc));
  // Both lines carry invoice kinds 1 and 3, so both are left out. A single message is shown for
  // them.
  EXPECT_EQ(CopyFirst(list), mrBack) << "nothing copied ends the list as Esc";
  EXPECT_EQ(Count("INFORMACE: Řádky nesoucí úhrady faktur nebudou kopírovány."), 1u);
  EXPECT_TRUE(TrimStr(list.ChosenHeader.IDENTIFIKACE).empty());
  EXPECT_TRUE(TargetLines(doc).empty());
  EXPECT_TRUE(headers->HeldLocks.empty());
}

TEST_F(AcctDocCopy, ForeignOffBalanceLineFollowsTheTargetCurrency) {
  struct Row {
    const char* name;
    const char* target;
    std::size_t copied;
  };
  const Row rows[] = {
      {"another fixed currency", "EUR", 1}, {"no fixed currency", "???", 2}, {"the same currency", "USD", 2}};
  const str15 id = DocIdentOf(4);
  TAcctDocLineRec plain = LineOf(0, id, 1, 311, 0, 100, 0);
  TAcctDocLineRec off = LineOf(0, id, 2, 999, 1, 10, 0);
  off.MENA = "USD";
  StoreDoc(HeaderOf(0, id, 2), {plain, off});
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto& doc = NewDoc();
    tRolUDForKopie list;
    ASSERT_TRUE(Start(list, doc, {}, r.target));
    EXPECT_EQ(CopyFirst(list), mrOk);
    EXPECT_EQ(TargetLines(doc).size(), r.copied);
  }
}

TEST_F(AcctDocCopy, TaxDocumentNeedsATargetWithTaxData) {
  // For a VAT payer, a source with a tax date and period cannot go into a target started without
  // tax data.
  DataInstallRecord.PlatceDPH = true;
  const str15 id = DocIdentOf(4);
  TAcctDocHeaderRec h = HeaderOf(0, id, 1);
  h.DATUM_DPH = " 5. 3.2024";
  h.OBDOBI_DPH_MM = 3;
  h.OBDOBI_DPH_RRRR = 2024;
  StoreDoc(h, {LineOf(0, id, 1, 311, 0, 100, 0)});
  auto& doc = NewDoc();
  tRolUDForKopie list;
  ASSERT_TRUE(Start(list, doc));
  EXPECT_EQ(CopyFirst(list), mrBack);
  EXPECT_TRUE(Logged(
      "INFORMACE: Kopie daňového dokladu do dokladu bez definice daňových náležitostí je nepřípustná."));
  EXPECT_TRUE(TargetLines(doc).empty());
}

TEST_F(AcctDocCopy, TaxDocumentOfOtherVatRowsIsCopiedOnlyWhenConfirmed) {
  DataInstallRecord.PlatceDPH = true;
  // The two tax periods lie in different VAT-row tables.
  tVatRowInstallTable install{};
  // The source's March 2023 falls in the first row range and the target's April 2024 in the
  // second, so the copy needs confirmation.
  install[0].OdObdobi = 202001;
  install[0].DoObdobi = 202312;
  install[0].UZP = "00001";
  install[1].OdObdobi = 202401;
  install[1].DoObdobi = 202912;
  install[1].UZP = "00002";
  LoadVatRowTable(install, VatRowTable);
  const str15 id = DocIdentOf(4);
  TAcctDocHeaderRec h = HeaderOf(0, id, 1);
  h.DATUM_DPH = " 5. 3.2023";
  h.OBDOBI_DPH_MM = 3;
  h.OBDOBI_DPH_RRRR = 2023;
  StoreDoc(h, {LineOf(0, id, 1, 311, 0, 100, 0)});
  for (const int answer : {2, 1}) {
    SCOPED_TRACE(answer);
    // Answer 2 declines and nothing is copied. Answer 1 goes on and copies the one line. The
    // question is asked in both rounds.
    ui.decisions = {answer};
    auto& doc = NewDoc();
    tRolUDForKopie list;
    ASSERT_TRUE(Start(list, doc, " 5. 4.2024", "???", 4, 2024));
    EXPECT_EQ(CopyFirst(list), answer == 1 ? mrOk : mrBack);
    EXPECT_EQ(TargetLines(doc).size(), answer == 1 ? 1u : 0u);
  }
  // The global VAT-row table is emptied again so that later tests start without it.
  VatRowTable = {};
  EXPECT_EQ(Count("ROZHODNUTÍ: Kopie daňového dokladu vyžaduje shodu sazeb DPH (viz. datum zdanitelného "
                  "plnění).\r\rChcete přesto pokračovat?"),
            2u);
}

TEST_F(AcctDocCopy, HeaderLockedElsewhereKeepsTheListOpen) {
  const str15 id = DocIdentOf(4);
  StoreDoc(HeaderOf(0, id, 1), {LineOf(0, id, 1, 311, 0, 100, 0)});
  TAcctDocHeaderFile other;
  ASSERT_TRUE(other.Init(2, 0));
  // The other file locks record 1, the stored header. Enter then copies nothing, and the list
  // stays open until Esc.
  ASSERT_TRUE(other.LockRec(1, 1));
  auto& doc = NewDoc();
  tRolUDForKopie list;
  ASSERT_TRUE(Start(list, doc));
  tGuiScript script;
  script.Expect("Vyberte doklad pro kopírování").Key(Qt::Key_Return);
  // Still open after Enter: Esc leaves it.
  script.Expect("Vyberte doklad pro kopírování").Key(Qt::Key_Escape);
  EXPECT_EQ(list.Execute(), mrBack);
  list.Done();
  other.Done();
  EXPECT_TRUE(TargetLines(doc).empty());
  EXPECT_TRUE(TrimStr(list.ChosenHeader.IDENTIFIKACE).empty());
}

}  // namespace
}  // namespace qir
