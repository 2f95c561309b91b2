/*
 * Tests the pre-posting document in several situations: how it is created for each input kind, how
 * its shared files are opened and closed, how it runs from a factual document's F6, which keys it
 * filters, how rows enable their fields, its hot key list, and the F2 stamp on a source invoice.
 * tFactualDocument, with its header and line classes, acts as the factual side. It generates one
 * debit line per filled row plus two closing lines, and records each line handed back through
 * WritePrepostLine. PrepostTest's SetUp installs a factory so documents can create pre-postings,
 * and its Prepost helper builds a pre-posting directly, with a chosen number of generated lines
 * followed by added ones.
 */
#include "documents/PrepostDocument.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <fstream>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/RunState.h"
#include "codelists/a_FiRozv.h"
#include "codelists/a_Fi_DPH.h"
#include "documents/DocWindow.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "records/InvoiceRecords.h"
#include "shell/InstallFiles.h"
#include "shell/a_QirCfg.h"
#include "tests/documents/AcctDocWorld.h"
#include "tests/documents/DocFixture.h"
#include "tests/documents/TestDocument.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Keys.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

using test::tGuiScript;

// Every test of the file runs in a temporary world whose directory is made from this template.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-d10pp-XXXXXX"));

// Identification given to most documents; other identifications are built from its first ten
// characters, e.g. "202403 ZKU" + "0000" + "1".
constexpr std::string_view kIdent = "202403 ZKU00007";
// Program date fixed in SetUp; the stamp test expects a stamped source header to carry exactly
// this text, leading space included.
constexpr const char* kDate = " 6. 3.2024";

// Qt strings are compared as UTF-8 std::string against the literals of the tests.
std::string Utf8(const QString& s) { return s.toStdString(); }

// ---------------------------------------------------------------------------
// A factual document of the tests: each line (text, amount) becomes a debit
// of 311 with the text as note; the closing lines are the credit of 604 and
// an empty 604 line. The lines taken back are kept with their kinds.

class tFactualLines : public test::tTestLines {
 public:
  double Total = 0;
  // Every line handed back by the pre-posting, with its kind, in the order WritePrepostLine was
  // called; tests check its size and kinds.
  std::vector<std::pair<TAcctDocLineRec, std::uint16_t>> Taken;

  // Turns the current Buf row into a 311 debit of its amount with the row text as note, reporting
  // no VAT rows and always accepting the row.
  bool PrepostLine(TAcctDocLineRec& line, double& debit, std::int16_t& vatRows, double& credit) override {
    line = {};
    line.SU = 311;
    line.MA_DATI = Buf.CASTKA;
    line.POZNAMKA = Buf.TEXT.view();
    line.KURZ = 1;
    line.MNOZSTVI = 1;
    debit = Buf.CASTKA;
    credit = 0;
    vatRows = 0;
    return true;
  }
  // Only the debit total is kept; the credit argument is ignored because the generated lines have
  // no credits.
  void PrepostTotals(double debit, double) override { Total = debit; }
  // Appends the two closing lines after the generated debits, so two filled rows give four
  // generated lines (LineCount and PrepostLimit 4 in the F2 test).
  void PrepostClosingLines(TAcctDocLineRec& first, TAcctDocLineRec& second) override {
    first = {};
    first.SU = 604;
    first.DAL = Total;
    first.KURZ = first.MNOZSTVI = 1;
    second = {};
    second.SU = 604;
    second.KURZ = second.MNOZSTVI = 1;
  }
  // The line number is ignored; lines are appended in call order, so Taken's order is the order
  // the pre-posting hands them back.
  void WritePrepostLine(std::int32_t, const TAcctDocLineRec& line, std::uint16_t kind) override {
    Taken.emplace_back(line, kind);
  }
};

class tFactualHeader : public test::tTestHeader {
 public:
  // Always succeeds with an empty header dated kDate, no saved lines and an empty date.
  bool GetSavedHeader(TAcctDocHeaderRec& record, std::int32_t& lineCount, str10& date) override {
    record = {};
    record.DATUM = kDate;
    lineCount = 0;
    date.clear();
    return true;
  }
};

class tFactualDocument : public test::tTestDocument {
 public:
  // Returned by PrepostKind; 3 opens the pre-posting captioned " Předkontace faktury vydané",
  // which the F6 scripts expect.
  std::int32_t Kind = 3;

  // Sets hot keys, payments and kind before Create, because Create builds the window; returns
  // nullptr when Create fails.
  static std::unique_ptr<tFactualDocument> New(test::tDocFiles& files, std::int32_t kind) {
    auto doc = std::make_unique<tFactualDocument>();
    doc->Hotkeys = "F2_F4_F6_F3";
    doc->Pays = &files.pays;
    doc->Kind = kind;
    if (!doc->Create(&files.head, &files.lines, "", " Věcný doklad "_w)) return nullptr;
    return doc;
  }
  // Valid only after CreateLines succeeded, since Lines is then a tFactualLines.
  tFactualLines& FL() { return *static_cast<tFactualLines*>(Lines.get()); }
  // The header is pointed at the document's own Key so both read and write the same key.
  bool CreateHeader(TOknoDokladu& window) override {
    if (!MakeHeader<tFactualHeader>(window)) return false;
    H().Key = &Key;
    return true;
  }
  // The lines panel is placed 40 pixels from the top and leaves 30 pixels below; Lines is assigned
  // only after a successful Create, so a failure leaves it unset.
  bool CreateLines(TOknoDokladu& window) override {
    auto lines = std::make_unique<tFactualLines>();
    lines->LinesPanel = new TPanelQIR(&window);
    lines->LinesPanel->setGeometry(0, 40, window.width(), window.height() - 70);
    window.AddComponent(lines->LinesPanel);
    lines->Pays = Pays;
    lines->Owner = this;
    if (!lines->Create(std::array<std::uint8_t, 4>{0, 3, 20, 14}, window)) return false;
    Lines = std::move(lines);
    return true;
  }
  std::int32_t PrepostKind() override { return Kind; }
};

// ---------------------------------------------------------------------------

class PrepostTest : public test::tAcctDocWorld {
 protected:
  // Fixes the screen size and program date, switches the config file to d10pp.cfg (removing any
  // left from earlier), adds accounts 311, 343 and 604, opens fresh document files and installs
  // the pre-posting factory.
  void SetUp() override {
    tAcctDocWorld::SetUp();
    SetScreenSize({1024, 768});
    UseProgramDate = true;
    ProgramDate = kDate;
    DataInstallRecord.VatDecimals = 2;
    savedConfig_ = ConfigFileName;
    ConfigFileName = "d10pp.cfg";
    std::remove("d10pp.cfg");
    for (std::uint16_t su : {311, 343, 604}) AddAccount(su, 0, false);
    files = std::make_unique<test::tDocFiles>(test::NewDocDir("head"), test::NewDocDir("lines"));
    ASSERT_TRUE(files->Open());
    // The factory lets TDocument make pre-postings of any kind; when CreatePrepostDocument fails,
    // d stays empty and a null document is returned.
    TDocument::SetPrepostFactory([](std::int32_t kind, tSoubor* h, tSoubor* l) {
      std::unique_ptr<TPrepostDocument> d;
      CreatePrepostDocument(kind, h, l, d);
      return std::unique_ptr<TDocument>(std::move(d));
    });
  }
  // Undoes SetUp: the factory is removed first and the files closed before the global settings are
  // restored.
  void TearDown() override {
    TDocument::SetPrepostFactory({});
    files.reset();
    std::remove("d10pp.cfg");
    ConfigFileName = savedConfig_;
    UseProgramDate = false;
    ProgramDate.clear();
    DataInstallRecord = tDataInstallRecord{};
    ModuleDataRecord = TDataInstallRecord{};
    while (VatKindFile()) CloseVatKindFile();
    SetScreenSize({});
    tAcctDocWorld::TearDown();
  }
  // Truncates d10pp.cfg to the single given line ended by CRLF; an empty argument leaves just the
  // line break.
  static void Config(const std::string& line) {
    std::ofstream out("d10pp.cfg", std::ios::binary | std::ios::trunc);
    out << line << "\r\n";
  }
  // A factual document of the given kind with rows 100 and 25, so generation yields two debits and
  // a 125 credit.
  std::unique_ptr<tFactualDocument> Factual(std::int32_t kind = 3) {
    auto doc = tFactualDocument::New(*files, kind);
    EXPECT_TRUE(doc);
    doc->SetIdent(kIdent);
    doc->FillLines({{"nájem", 100}, {"služby", 25}});
    return doc;
  }
  // A pre-posting with lines 1..generated from the generation (each with
  // its type) and the rest added by the user.
  std::unique_ptr<TPrepostDocument> Prepost(
      const std::vector<std::pair<TAcctDocLineRec, std::uint16_t>>& lines, std::int32_t generated,
      tSoubor* source = nullptr) {
    // Kind 3 with the given source and no lines file.
    std::unique_ptr<TPrepostDocument> d;
    EXPECT_TRUE(CreatePrepostDocument(3, source, nullptr, d));
    if (!d) return d;
    TPrepostLines& l = *d->PrepostLines();
    std::int32_t n = 0;
    for (const auto& [line, type] : lines) {
      if (n == generated) l.PrepostLimit = generated;
      if (n < generated) {
        l.PutGeneratedLine(++n, line, type);
      } else {
        l.Line = {};
        l.Line.UR_ = line;
        // The type given here is overridden to 6 by StoreLine unless lines flag 0x0002 is set, as
        // LineTypesAndWhatIsTakenBack shows.
        l.Line.TypRadku = static_cast<std::uint8_t>(type);
        l.StoreLine(++n);
      }
    }
    // Also covers the case where every line is generated and the loop never reached n == generated
    // before a store.
    l.PrepostLimit = generated;
    l.LoadLine(1);
    l.GotoLine(1);
    return d;
  }
  static TAcctDocLineRec Rec(std::uint16_t su, double md, double dal, std::string_view note = {}) {
    TAcctDocLineRec r{};
    r.SU = su;
    r.MA_DATI = md;
    r.DAL = dal;
    r.POZNAMKA = note;
    r.KURZ = r.MNOZSTVI = 1;
    return r;
  }
  // Counts records by walking key 1 from its start; recNo and key only receive each step's
  // position.
  static std::int32_t Count(tSoubor& file) {
    std::int32_t n = 0, recNo = 0;
    Str key;
    file.ClearKey(1);
    while (file.NextKey(1, recNo, key)) ++n;
    return n;
  }

  // Head and lines files of the factual documents, opened in SetUp and released in TearDown before
  // the globals are restored.
  std::unique_ptr<test::tDocFiles> files;
  str20 savedConfig_;
};

// ---------------------------------------------------------------------------
// Creation

TEST_F(PrepostTest, CaptionsAndStampLettersFollowTheKind) {
  struct tRow {
    std::int32_t kind;
    const char* caption;
    char letter;
  };
  // Kinds 7 and 200 fall back to the caption and letter of kind 1.
  const tRow rows[] = {
      {1, " Předkontace dokladu", 'M'},
      {2, " Předkontace skladového dokladu", 'S'},
      {3, " Předkontace faktury vydané", 'F'},
      {4, " Předkontace faktury došlé", 'L'},
      {5, " Předkontace pokladního dokladu", 'P'},
      {6, " Předkontace dokladu-pohyb majetku", 'M'},
      {7, " Předkontace dokladu", 'M'},
      {200, " Předkontace dokladu", 'M'},
  };
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.kind);
    std::unique_ptr<TPrepostDocument> d;
    ASSERT_TRUE(CreatePrepostDocument(row.kind, nullptr, nullptr, d));
    EXPECT_EQ(Utf8(d->Window->windowTitle()), row.caption);
    EXPECT_EQ(PrepostStampLetter(row.kind), row.letter);
    EXPECT_TRUE(d->PrepostMark);
    // The header's input kind is the kind modulo 256, so 200 stays 200.
    EXPECT_EQ(d->AcctHeader()->InputKind, row.kind % 256);
    // A new document starts with limit 65535, before any generation sets it.
    EXPECT_EQ(d->Lines->PrepostLimit, 65535);
    EXPECT_TRUE(d->AcctLines()->VatCheckSuppressed);
    d->Done();
  }
  // Letters also come from file names: these four give P, F, L and S, and DHDR2024 gives 0.
  EXPECT_EQ(StampLetterOfFile("PDHl2024"), 'P');
  EXPECT_EQ(StampLetterOfFile("FAHL2024"), 'F');
  EXPECT_EQ(StampLetterOfFile("LFHL2024"), 'L');
  EXPECT_EQ(StampLetterOfFile("SDHl2024"), 'S');
  EXPECT_EQ(StampLetterOfFile("DHDR2024"), 0);
}

// Kind zero: creation fails without a document, the run returns false with key F3, and each call
// logs the same error once, hence two log lines.
TEST_F(PrepostTest, KindZeroIsRefusedAndNoDocumentIsMade) {
  std::unique_ptr<TPrepostDocument> d;
  EXPECT_FALSE(CreatePrepostDocument(0, nullptr, nullptr, d));
  EXPECT_FALSE(d);
  int key = 0;
  EXPECT_FALSE(RunPrepostDocument(0, nullptr, nullptr, key, kIdent, nullptr));
  EXPECT_EQ(key, kKeyF3);
  EXPECT_EQ(ui.log,
            (std::vector<std::string>{"CHYBA: Neznámý druh vstupu !", "CHYBA: Neznámý druh vstupu !"}));
}

// Every counted open is given back first, so the document's own open is the only one.
TEST_F(PrepostTest, TheSharedFilesAreClosedOnlyWhenTheDocumentOpenedThem) {
  while (ChartOfAccountsFile()) CloseChartOfAccounts();
  while (VatKindFile()) CloseVatKindFile();
  {
    auto d = TPrepostDocument::New(3, nullptr, nullptr);
    ASSERT_TRUE(d);
    // Nothing was open, so the document opens both files itself and Done closes them.
    EXPECT_TRUE(d->ChartOpened);
    EXPECT_TRUE(d->VatKindsOpened);
    EXPECT_TRUE(ChartOfAccountsFile());
    d->Done();
    EXPECT_FALSE(ChartOfAccountsFile());
    EXPECT_FALSE(VatKindFile());
  }
  // With the files already open the document does not open them, and Done leaves them open.
  ASSERT_TRUE(OpenChartOfAccounts());
  ASSERT_TRUE(OpenVatKindFile());
  {
    auto d = TPrepostDocument::New(3, nullptr, nullptr);
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->ChartOpened);
    EXPECT_FALSE(d->VatKindsOpened);
    d->Done();
    EXPECT_TRUE(ChartOfAccountsFile());
    EXPECT_TRUE(VatKindFile());
  }
  // Freed without Done: the counted opens are given back all the same.
  CloseChartOfAccounts();
  CloseVatKindFile();
  { auto d = TPrepostDocument::New(3, nullptr, nullptr); }
  EXPECT_FALSE(ChartOfAccountsFile());
  EXPECT_FALSE(VatKindFile());
}

// ---------------------------------------------------------------------------
// The run from the factual document's F6

TEST_F(PrepostTest, F2InThePrepostingTakesTheLinesBackAndSavesTheFactualDocument) {
  // Accounting files are opened only to prove the pre-posting writes nothing to them.
  tAcctDocHeaders udhl;
  tAcctDocLines udpo;
  ASSERT_TRUE(OpenAccountingDocumentFiles(udhl, udpo, false));
  auto doc = Factual();
  tGuiScript script;
  // F6 in the factual document starts the pre-posting; the Inspect runs while its window is shown.
  script.Key(Qt::Key_F6).Expect(" Předkontace faktury vydané").Inspect([&](QDialog& w) {
    auto* pre = dynamic_cast<TPrepostDocument*>(doc->PrepostDocument);
    ASSERT_TRUE(pre);
    TPrepostLines& l = *pre->PrepostLines();
    // Two generated debits plus two closing lines give four lines, all below the limit.
    EXPECT_EQ(l.LineCount, 4);
    EXPECT_EQ(l.PrepostLimit, 4);
    l.LoadLine(3);
    EXPECT_EQ(l.Line.UR_.SU, 604);
    // 125 is the factual Total, 100 + 25, passed through PrepostClosingLines.
    EXPECT_EQ(l.Line.UR_.DAL, 125);
    EXPECT_EQ(l.Line.TypRadku, 4);
    // Every generated line stands in its row.
    for (std::int32_t n = 1; n <= 4; ++n) {
      EXPECT_EQ(l.AcctRow(n)->LineNumber, n);
      EXPECT_TRUE(l.AcctRow(n)->isVisible());
    }
    EXPECT_EQ(Utf8(l.AcctRow(3)->Su->text()).find("604"), 0u);
    EXPECT_EQ(Utf8(l.AcctRow(1)->Su->text()).find("311"), 0u);
    EXPECT_EQ(Utf8(pre->F3Button->text()), "Návrat");
    // Screenshot kept in the test output directory for viewing.
    w.grab().save(QString::fromStdString(test::TestOutputDir() + "/d10-prepost.png"));
    EXPECT_EQ(Utf8(pre->F2Button->toolTip()), "uložení věcného dokladu včetně předkontace <F2>");
    EXPECT_EQ(Utf8(pre->F4Button->toolTip()),
              "uložení věcného dokladu včetně předkontace, s následným tiskem <F4>");
    EXPECT_EQ(Utf8(pre->F3Button->toolTip()), "návrat do věcného dokladu bez uložení provedených změn <F3>");
    // An added line with data and an empty one: only the first comes back.
    l.Line = {};
    l.Line.UR_ = Rec(311, 5, 0, "doplněno"_w);
    l.StoreLine(5);
    l.Line = {};
    l.Line.UR_ = Rec(604, 0, 5);
    l.StoreLine(6);
    l.Line = {};
    l.StoreLine(7);
    l.LoadLine(1);
    l.GotoLine(1);
    // Totals are recomputed because the lines above were stored directly, not through editing.
    l.RecalcTotals();
  });
  script.Key(Qt::Key_F2);
  // F2 ends the pre-posting with save, and the factual document's Run then returns 1.
  EXPECT_EQ(doc->Run(), 1);
  const auto& taken = doc->FL().Taken;
  ASSERT_EQ(taken.size(), 6u);
  const std::uint16_t kinds[] = {1, 1, 4, 9, 6, 6};
  for (std::size_t i = 0; i < taken.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(taken[i].second, kinds[i]);
  }
  EXPECT_EQ(ToUtf8(taken[0].first.POZNAMKA.view()), "nájem");
  EXPECT_EQ(taken[4].first.MA_DATI, 5);
  EXPECT_EQ(taken[5].first.DAL, 5);
  // The factual document records that the pre-posting was completed.
  EXPECT_TRUE(doc->Flags & dfPrepostDone);
  // The accounting files got nothing.
  EXPECT_EQ(Count(*udhl), 0);
  EXPECT_EQ(Count(*udpo), 0);
  doc->Done();
  CloseAccountingDocumentFiles(udhl, udpo);
}

// F2 returns 1 with lines taken, F4 returns 6 with lines taken and one print, and F3 takes nothing
// and leaves the factual document still running.
TEST_F(PrepostTest, TheEndingKeyOfThePrepostingDecidesWhatTheFactualDocumentDoes) {
  struct tRow {
    const char* name;
    Qt::Key key;
    int factualResult;  // after the pre-posting, F3 leaves when nothing ended it
    bool taken;
    int printed;
  };
  const tRow rows[] = {
      {"F2", Qt::Key_F2, 1, true, 0},
      {"F4", Qt::Key_F4, 6, true, 1},
      {"F3", Qt::Key_F3, 2, false, 0},
  };
  int number = 0;
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.name);
    auto doc = Factual();
    // Each row gets its own identification, e.g. "202403 ZKU00001" for the first.
    doc->SetIdent("202403 ZKU0000" + std::to_string(++number));
    tGuiScript script;
    script.Key(Qt::Key_F6).Expect(" Předkontace faktury vydané").Key(row.key);
    // F3 only returns to the factual document, so a second F3 is needed to end it, which gives
    // result 2.
    if (!row.taken) script.Key(Qt::Key_F3);
    EXPECT_EQ(doc->Run(), row.factualResult);
    EXPECT_EQ(!doc->FL().Taken.empty(), row.taken);
    EXPECT_EQ(doc->Printed, row.printed);
    doc->Done();
  }
}

// The ending key becomes kKeyF2, kKeyF4 or kKeyF3, with true only for F2 and F4, and a
// write-locked source adds a warning to the title.
TEST_F(PrepostTest, RunPrepostDocumentGivesTheKeyCodesAndMarksALockedSource) {
  tZahlFakt source;
  ASSERT_TRUE(source.Init(2, 0));
  const std::vector<std::pair<TAcctDocLineRec, std::uint16_t>> lines = {{Rec(311, 10, 0), 1},
                                                                        {Rec(604, 0, 10), 4}};
  struct tRow {
    Qt::Key key;
    int endKey;
    bool saved;
  };
  for (const tRow& row :
       {tRow{Qt::Key_F2, kKeyF2, true}, tRow{Qt::Key_F4, kKeyF4, true}, tRow{Qt::Key_F3, kKeyF3, false}}) {
    SCOPED_TRACE(row.endKey);
    // Only the F4 row locks the source, so one run shows the warning title and the others the
    // plain one.
    source.WriteLocked = row.key == Qt::Key_F4;
    tGuiScript script;
    std::string title;
    // The title is captured while the window is shown, before the key ends it.
    script.Inspect([&](QDialog& w) { title = Utf8(w.windowTitle()); }).Key(row.key);
    auto d = Prepost(lines, 2, &source);
    ASSERT_TRUE(d);
    int key = 0;
    // The prepared document is passed in, so its lines are the ones run.
    EXPECT_EQ(RunPrepostDocument(3, &source, nullptr, key, kIdent, d.get()), row.saved);
    EXPECT_EQ(key, row.endKey);
    d->Done();
    EXPECT_EQ(title, row.key == Qt::Key_F4
                         ? " Předkontace faktury vydané          [Blokujete ostatní uživatele !]"
                         : " Předkontace faktury vydané");
  }
  source.WriteLocked = false;
}

// The first identification hides the number and kind fields and shows the bold later-number label;
// kIdent shows the fields.
TEST_F(PrepostTest, ANumberToBeGivenLaterIsShownInsteadOfTheIdentification) {
  for (std::string_view ident : {std::string_view("202403000000000"), kIdent}) {
    SCOPED_TRACE(std::string(ident));
    const bool later = ident != kIdent;
    tGuiScript script;
    script.Inspect([&](QDialog& w) {
      auto* pre = dynamic_cast<TOknoDokladu&>(w).Document;
      auto* h = static_cast<TPrepostDocument*>(pre)->AcctHeader();
      EXPECT_EQ(h->LaterNumberLabel->isVisible(), later);
      EXPECT_EQ(h->NumberField->isVisible(), !later);
      EXPECT_EQ(h->KindField->isVisible(), !later);
      if (later) {
        EXPECT_TRUE(h->LaterNumberLabel->font().bold());
        QString text = h->LaterNumberLabel->text();
        EXPECT_EQ(Utf8(text), "<b>Číslo dokladu bude stanoveno následně.</b>");
        w.grab().save(QString::fromStdString(test::TestOutputDir() + "/d10-prepost-later.png"));
      }
    });
    script.Key(Qt::Key_F3);
    int key = 0;
    // Kind 5 ended with F3 saves nothing and returns false.
    EXPECT_FALSE(RunPrepostDocument(5, nullptr, nullptr, key, ident, nullptr));
  }
}

// ---------------------------------------------------------------------------
// Lines and keys

TEST_F(PrepostTest, KeysThatWouldChangeGeneratedLinesAreConsumed) {
  // Two generated lines (types 1 and 4) and one added line at 3.
  auto d = Prepost({{Rec(311, 100, 0), 1}, {Rec(604, 0, 100), 4}, {Rec(311, 7, 0), 6}}, 2);
  ASSERT_TRUE(d);
  TPrepostLines& l = *d->PrepostLines();
  // KeyDispatcher takes row, key and modifiers by reference, so copies are passed; a true result
  // counts as consumed.
  const auto dispatch = [&](std::int32_t line, int key, Qt::KeyboardModifiers shift) {
    l.GotoLine(line);
    std::int32_t row = 0;
    Qt::KeyboardModifiers s = shift;
    int k = key;
    return l.KeyDispatcher(row, k, s);
  };
  // Function keys are offsets from vkF1, e.g. F9 = vkF1 + 8.
  constexpr int F5 = vkF1 + 4, F6 = vkF1 + 5, F8 = vkF1 + 7, F9 = vkF1 + 8;
  const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier,
                              ctrl = Qt::ControlModifier;
  struct tRow {
    const char* name;
    int key;
    Qt::KeyboardModifiers shift;
    // onAdded false means the key is passed on to the accounting lines on an added line, so only
    // the generated line is checked.
    bool onGenerated, onAdded;  // consumed here
  };
  const tRow rows[] = {
      {"F8", F8, none, true, true},        {"F9", F9, none, true, true},
      {"Shift F5", F5, shift, true, true}, {"Shift F9", F9, shift, true, true},
      {"Alt F8", F8, alt, true, true},     {"Alt F9", F9, alt, true, true},
      {"Ctrl B", 'B', ctrl, true, true},   {"Ctrl P", 'P', ctrl, true, true},
      {"Ctrl S", 'S', ctrl, true, true},   {"Ctrl T", 'T', ctrl, true, true},
      {"Ctrl F8", F8, ctrl, true, true},   {"Ctrl L", 'L', ctrl, true, true},
      {"Ctrl G", 'G', ctrl, true, true},   {"Ctrl Z", 'Z', ctrl, true, true},
      {"Ctrl F6", F6, ctrl, true, false},  {"Ctrl I", 'I', ctrl, true, false},
      {"Ctrl U", 'U', ctrl, true, false},  {"Ctrl K", 'K', ctrl, true, false},
  };
  // (What the accounting lines do with the keys passed on is theirs.)
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(dispatch(1, row.key, row.shift), row.onGenerated);
    if (row.onAdded) {
      EXPECT_TRUE(dispatch(3, row.key, row.shift));
    }
  }
  // No key inserted or deleted a line and none logged anything.
  EXPECT_EQ(l.LineCount, 3);
  EXPECT_TRUE(ui.log.empty());
  // A VAT payer's Ctrl A, C and J reduce the VAT deduction (here refused on a
  // line without VAT), whatever the line.
  DataInstallRecord.PlatceDPH = true;
  for (int key : {'A', 'C', 'J'}) EXPECT_TRUE(dispatch(1, key, ctrl)) << char(key);
  d->Done();
}

TEST_F(PrepostTest, InsertAndDeleteWorkOnAddedLinesOnly) {
  auto d = Prepost({{Rec(311, 100, 0), 1}, {Rec(604, 0, 100), 4}, {Rec(311, 7, 0), 6}}, 2);
  ASSERT_TRUE(d);
  TPrepostLines& l = *d->PrepostLines();
  tGuiScript script;
  script.Inspect([&](QDialog&) {
    // Focus is moved into the row and pending events processed before the Ctrl key reaches the
    // window, which handles the key through the focused row.
    const auto key = [&](std::int32_t line, int k) {
      l.LoadLine(line);
      l.GotoLine(line);
      l.AcctRow(l.CurrentRow)->FocusFirstField();
      QApplication::processEvents();
      d->Window->KeyDown(d->Window.get(), k, Qt::ControlModifier);
      return l.LineCount;
    };
    EXPECT_EQ(key(1, 'I'), 3);  // generated: nothing
    EXPECT_EQ(key(2, 'U'), 3);
    EXPECT_EQ(key(3, 'I'), 4);  // added: a new line before it
    l.LoadLine(3);
    EXPECT_EQ(l.Line.TypRadku, 6);
    EXPECT_EQ(l.Line.UR_.MA_DATI, 0);
    // Ctrl U removes the inserted line, so the 7 line is back at 3.
    EXPECT_EQ(key(3, 'U'), 3);  // and deleted again
    l.LoadLine(3);
    EXPECT_EQ(l.Line.UR_.MA_DATI, 7);
    l.LoadLine(1);
    EXPECT_EQ(l.Line.UR_.MA_DATI, 100);
  });
  script.Key(Qt::Key_F3);
  int key = 0;
  // F3 leaves without saving, so the run returns false.
  EXPECT_FALSE(RunPrepostDocument(3, nullptr, nullptr, key, kIdent, d.get()));
  d->Done();
}

TEST_F(PrepostTest, LineTypesAndWhatIsTakenBack) {
  auto d = Prepost({{Rec(311, 100, 0), 1}, {Rec(0, 0, 0), 9}, {Rec(311, 7, 0), 1}, {Rec(0, 0, 0), 1}}, 2);
  ASSERT_TRUE(d);
  TPrepostLines& l = *d->PrepostLines();
  // Added lines become type 6; a generated empty line still counts.
  l.LoadLine(3);
  EXPECT_EQ(l.Line.TypRadku, 6);
  // An empty generated line is still saved, an empty added line is not.
  EXPECT_TRUE(l.IsLineToSave(2));
  EXPECT_FALSE(l.IsLineToSave(4));
  // The lines flag 0x0002 keeps the type of an added line.
  l.SetFlags(l.Flags | 0x0002);
  l.Line = {};
  l.Line.UR_ = Rec(311, 1, 0);
  l.Line.TypRadku = 8;
  l.StoreLine(5);
  l.LoadLine(5);
  EXPECT_EQ(l.Line.TypRadku, 8);
  l.SetFlags(l.Flags & ~0x0002);
  // A cleared line is an empty added line of the home currency.
  l.ClearLine(3);
  l.LoadLine(3);
  EXPECT_EQ(l.Line.TypRadku, 6);
  EXPECT_EQ(l.Line.UR_.KURZ, 1.0);
  EXPECT_EQ(l.Line.UR_.MNOZSTVI, 1.0);
  EXPECT_EQ(l.Line.UR_.MA_DATI, 0);
  std::vector<std::int32_t> read;
  for (std::int32_t n = 1; n <= l.LineCount; ++n) {
    TAcctDocLineRec r{};
    std::uint16_t kind = 0;
    if (l.ReadPrepostLine(n, r, kind)) read.push_back(n * 100 + kind);
  }
  EXPECT_EQ(read, (std::vector<std::int32_t>{101, 209, 508}));
  d->Done();
}

// ---------------------------------------------------------------------------
// The row panel

TEST_F(PrepostTest, AmountsAreEditableByLineTypeAndInStockModeOnlyOnAddedLines) {
  auto d = Prepost({{Rec(311, 100, 0), 1},
                    {Rec(604, 0, 100), 4},
                    {Rec(311, 0, 0), 8},
                    {Rec(604, 0, 0), 9},
                    {Rec(311, 7, 0), 1}},
                   4);
  ASSERT_TRUE(d);
  TPrepostLines& l = *d->PrepostLines();
  // Reports whether amounts are editable on the current row, checking that debit and credit always
  // switch together while account and Vs stay enabled.
  const auto amountsOpen = [&](std::int32_t line) {
    l.GotoLine(line);
    auto* row = static_cast<tRadekPredkontace*>(l.AcctRow(l.CurrentRow));
    EXPECT_EQ(row->LineNumber, line);
    l.LoadLine(line);
    row->ZakazEditaciPolozek(true);
    EXPECT_EQ(row->Md->isEnabled(), row->Dal->isEnabled());
    EXPECT_TRUE(row->Su->isEnabled());
    EXPECT_TRUE(row->Vs->isEnabled());
    return row->Md->isEnabled();
  };
  struct tRow {
    std::int32_t line;
    bool plain, stock;
  };
  for (const tRow& row : {tRow{1, true, false}, tRow{2, false, false}, tRow{3, true, false},
                          tRow{4, false, false}, tRow{5, true, true}}) {
    SCOPED_TRACE(row.line);
    l.StockMode = false;
    EXPECT_EQ(amountsOpen(row.line), row.plain);
    l.StockMode = true;
    EXPECT_EQ(amountsOpen(row.line), row.stock);
  }
  // A row that is not the current one shows every field enabled.
  l.StockMode = true;
  l.LoadLine(2);
  auto* other = static_cast<tRadekPredkontace*>(l.AcctRow(2));
  other->ZakazEditaciPolozek(false);
  EXPECT_TRUE(other->Md->isEnabled());
  EXPECT_TRUE(other->Poznamka->isEnabled());
  d->Done();
}

TEST_F(PrepostTest, AnAdvanceOfAReceivedInvoiceKeepsItsNoteAndHeadingLinesShowTheirText) {
  // Account 65535 marks a heading line; its row shows the note and KLICVSTUPU as text with the
  // fields hidden.
  TAcctDocLineRec heading = Rec(65535, 0, 0, "Faktura"_w);
  heading.KLICVSTUPU = " 2024/7";
  auto d = Prepost({{Rec(311, 100, 0, "ZÁLOHA č. 3"_w), 1}, {heading, 1}}, 2);
  ASSERT_TRUE(d);
  TPrepostLines& l = *d->PrepostLines();
  auto* row = static_cast<tRadekPredkontace*>(l.AcctRow(1));
  for (bool received : {false, true}) {
    SCOPED_TRACE(received);
    l.ReceivedInvoiceMode = received;
    l.LoadLine(1);
    row->ZakazEditaciPolozek(true);
    EXPECT_EQ(row->Poznamka->isEnabled(), !received);
    EXPECT_EQ(row->DefaultControl == row->Vs, received);
    EXPECT_TRUE(row->text().isEmpty());
  }
  l.LoadLine(2);
  row->ZakazEditaciPolozek(true);
  // 26 spaces, then the note, then KLICVSTUPU whose own leading space separates them.
  EXPECT_EQ(Utf8(row->text()), std::string(26, ' ') + "Faktura 2024/7");
  for (TPrvek* f : {row->Su, row->Ae, row->Md, row->Dal, row->Vs, row->Poznamka}) EXPECT_TRUE(f->isHidden());
  // The same row object shows its fields again once a normal line is loaded.
  l.LoadLine(1);
  row->ZakazEditaciPolozek(true);
  EXPECT_FALSE(row->Md->isHidden());
  d->Done();
}

// ---------------------------------------------------------------------------
// Refusals, hot keys, the stamp

TEST_F(PrepostTest, NotesAreRefusedAndTheWindowKeepsOnlyTheVatButton) {
  // As a VAT payer the VAT details button is the one left visible.
  DataInstallRecord.PlatceDPH = true;
  auto d = TPrepostDocument::New(3, nullptr, nullptr);
  ASSERT_TRUE(d);
  // Notes are refused with an information message.
  EXPECT_FALSE(d->CanEditNotes());
  EXPECT_EQ(ui.log,
            (std::vector<std::string>{
                "INFORMACE: V režimu aktualizace účetní předkontace není režim poznámek přípustný."}));
  int shown = 0;
  // Hidden or absent tool buttons are skipped; the only one shown must carry an icon and the Ctrl
  // D tooltip.
  for (const auto& b : d->AcctHeader()->ToolButtons) {
    if (!b || b->isHidden()) continue;
    ++shown;
    EXPECT_FALSE(b->icon().isNull());
    EXPECT_EQ(Utf8(b->toolTip()), "prohlížení daňových údajů <Ctrl D>");
  }
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(d->Window->HotkeyButtons[static_cast<std::size_t>(tDocHotkey::CtrlEnter)]->isHidden());
  tGuiScript script;
  script.Inspect([&](QDialog& w) {
    w.grab().save(QString::fromStdString(test::TestOutputDir() + "/d10-prepost-vat.png"));
  });
  script.Key(Qt::Key_F3);
  int key = 0;
  EXPECT_FALSE(RunPrepostDocument(4, nullptr, nullptr, key, kIdent, d.get()));
  d->Done();
}

TEST_F(PrepostTest, TheHotKeyListNamesOnlyThePrepostingKeys) {
  // Joins the Key column of every row with '|' so whole lists compare as one string.
  const auto keys = [](bool vat, bool pap) {
    std::string k;
    for (const auto& row : PrepostHotkeyRows(vat, pap)) k += ToUtf8(row.Key.view()) + "|";
    return k;
  };
  // Without the two flags the Ctrl A, C, D and J rows are absent; the empty entry after <F11> is a
  // row whose key is empty.
  EXPECT_EQ(keys(false, false),
            "Klávesa|<F6>|<F11>||Klávesa|<F7>|<F7>|<F7>|<F7>|<F10>|<Alt F10>|<Ctrl I>|<Ctrl N>|<Ctrl U>|");
  EXPECT_EQ(keys(true, true),
            "Klávesa|<F6>|<F11>||Klávesa|<F7>|<F7>|<F7>|<F7>|<F10>|<Alt F10>|<Ctrl A>|<Ctrl C>|<Ctrl D>|"
            "<Ctrl J>|  -\"-|<Ctrl A>|<Ctrl I>|<Ctrl N>|<Ctrl U>|");
  const auto rows = PrepostHotkeyRows(false, false);
  EXPECT_EQ(ToUtf8(rows.back().Where.view()), "nepracuje na automaticky generovaných řádcích");
  EXPECT_EQ(ToUtf8(PrepostHotkeyTitle().view()), "PŘEDKONTACE, seznam \"horkých kláves\" dokladu ");
}

// SaveCore writes the program date into the source header only when the switch for that source's
// letter is exactly ANO or ano; Ano, NE, no switch or the other letter's switch leave 1. 1.2024.
TEST_F(PrepostTest, F2StampsTheSourceOnlyWithTheSwitchOfItsLetter) {
  const str15 ident(kIdent);
  struct tRow {
    const char* name;
    const char* config;
    bool received;  // LFHL, else FAHL
    bool stamped;
  };
  const tRow rows[] = {
      {"ANO", "OKAMZIK_DOKLADU_AKTUALIZOVAT_KONTACI_F=ANO", false, true},
      {"ano", "OKAMZIK_DOKLADU_AKTUALIZOVAT_KONTACI_F=ano", false, true},
      {"Ano", "OKAMZIK_DOKLADU_AKTUALIZOVAT_KONTACI_F=Ano", false, false},
      {"NE", "OKAMZIK_DOKLADU_AKTUALIZOVAT_KONTACI_F=NE", false, false},
      {"no switch", "", false, false},
      {"another letter's", "OKAMZIK_DOKLADU_AKTUALIZOVAT_KONTACI_F=ANO", true, false},
      {"received", "OKAMZIK_DOKLADU_AKTUALIZOVAT_KONTACI_L=ANO", true, true},
  };
  int n = 0;
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.name);
    Config(row.config);
    // A new identification per row, e.g. "202403 ZKU00001", so each row finds its own header.
    const str15 id(std::string(kIdent.substr(0, 10)) + "0000" + std::to_string(++n));
    tZahlFakt issued;
    tFileLH received;
    ASSERT_TRUE(issued.Init(2, 0));
    ASSERT_TRUE(received.Init(2, 0));
    // Received rows use an LFHL-type file with kind 4, the others an issued-invoice file with kind
    // 3.
    tSoubor& file = row.received ? static_cast<tSoubor&>(received) : static_cast<tSoubor&>(issued);
    if (row.received) {
      TReceivedInvoiceHeaderRec h{};
      h.IDENTIFIKACE = id;
      h.OKAMZIK_DATE = " 1. 1.2024";
      h.OKAMZIK_TIME = "08:00:00:00";
      ASSERT_TRUE(received.AddRecord(&h));
    } else {
      TIssuedInvoiceHeaderRec h{};
      h.Identifikace = id;
      h.OKAMZIK_DATE = " 1. 1.2024";
      h.OKAMZIK_TIME = "08:00:00:00";
      ASSERT_TRUE(issued.AddRecord(&h));
    }
    auto d = TPrepostDocument::New(row.received ? 4 : 3, &file, nullptr);
    ASSERT_TRUE(d);
    d->SetIdentification(ParseDocIdent(id.view()));
    // Saving succeeds whether or not the stamp is written, and the document is marked running.
    EXPECT_TRUE(d->SaveCore());
    EXPECT_TRUE(d->Flags & dfRunning);
    std::int32_t recNo = 0;
    // The header is read back through key 1 built from the identification.
    ASSERT_TRUE(file.FindKey(1, recNo, file.BuildKey(-1, &id).view()));
    str10 date;
    if (row.received) {
      TReceivedInvoiceHeaderRec h{};
      ASSERT_TRUE(received.GetRec(recNo, &h));
      date = h.OKAMZIK_DATE;
      EXPECT_EQ(h.IDENTIFIKACE, id);
    } else {
      TIssuedInvoiceHeaderRec h{};
      ASSERT_TRUE(issued.GetRec(recNo, &h));
      date = h.OKAMZIK_DATE;
      EXPECT_EQ(h.Identifikace, id);
    }
    EXPECT_EQ(ToUtf8(date.view()), row.stamped ? kDate : " 1. 1.2024");
    d->Done();
  }
}

}  // namespace
}  // namespace qir
