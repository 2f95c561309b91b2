// The header object of the accounting document in a test document: period,
// kind and number handling, the header check, the writes, the bank of the
// document with the debit/credit dialog, and the tax data.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "base/Dates.h"
#include "base/Numbers.h"
#include "codelists/a_FiDrDo.h"
#include "codelists/a_FiMena.h"
#include "documents/DocWindow.h"
#include "documents/U_Zahlav.h"
#include "partners/a_ARES.h"
#include "partners/a_FiMaAd.h"
#include "shell/UserLogin.h"
#include "shell/a_QirCfg.h"
#include "tests/documents/AcctDocWorld.h"
#include "tests/documents/TestDocument.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Bmp.h"
#include "ui/ModalRun.h"
#include "ui/Prvek.h"
#include "ui/Screen.h"

namespace qir {
namespace {

// The tests of this file run against a temporary world made from this directory template.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-acctheader-XXXXXX"));

using test::tGuiScript;

// The accounting header over the test lines (text and amount per line).
class tAcctTestDocument : public TDocument {
 public:
  // Flags is set before Create and passed again to SetFlags after it; if Create fails the result
  // is null, which Open only reports through EXPECT_TRUE.
  static std::unique_ptr<tAcctTestDocument> New(tSoubor* headers, tSoubor* lines, std::uint16_t flags = 0) {
    auto doc = std::make_unique<tAcctTestDocument>();
    doc->Flags = flags;
    if (!doc->Create(headers, lines, "", " Účetní doklad "_w)) return nullptr;
    doc->SetFlags(flags);
    return doc;
  }
  // H and L downcast Header and Lines; the casts hold only because CreateHeader and CreateLines
  // below build exactly these two types.
  TAcctDocHeader& H() { return *static_cast<TAcctDocHeader*>(Header.get()); }
  test::tTestLines& L() { return *static_cast<test::tTestLines*>(Lines.get()); }

  bool CreateHeader(TOknoDokladu& window) override { return MakeHeader<TAcctDocHeader>(window); }
  bool CreateLines(TOknoDokladu& window) override {
    auto lines = std::make_unique<test::tTestLines>();
    // The lines panel starts below eight grid rows plus 10 pixels and leaves 30 pixels free at the
    // bottom of the window.
    const int top = 8 * kGridRow + 10;
    lines->LinesPanel = new TPanelQIR(&window);
    lines->LinesPanel->SetBevelOuter(1);
    lines->LinesPanel->setGeometry(0, top, window.width(), window.height() - top - 30);
    window.AddComponent(lines->LinesPanel);
    lines->Owner = this;
    if (!lines->Create(std::array<std::uint8_t, 4>{0, 3, 20, 14}, window)) return false;
    // Lines is set only after Create succeeds, so a failed creation leaves the document without
    // lines.
    Lines = std::move(lines);
    return true;
  }
};

class AcctHeaderTest : public test::tAcctDocWorld {
 protected:
  // Pins a 1024×768 screen, a calendar fiscal year 2024 with no closed period, a VAT payer and a
  // program date of 15.03.2024. It points the configuration at a fresh local file and adds kind 12
  // (numbered within the year), kind 21 (numbered within the month) and kind 30, whose input kind
  // 0 differs from the other two.
  void SetUp() override {
    tAcctDocWorld::SetUp();
    SetScreenSize({1024, 768});
    FiscalYearBounds.FirstDay = 1;
    FiscalYearBounds.LastDay = 31;
    FiscalYearBounds.FirstDate = " 1. 1.2024";
    FiscalYearBounds.LastDate = "31.12.2024";
    DataInstallRecord.PosledniUzavrenyRok = 0;
    DataInstallRecord.PosledniUzavrenyMesic = 0;
    DataInstallRecord.PlatceDPH = true;
    ProgramDate = "15.03.2024";
    UseProgramDate = true;
    // The configuration name is saved here and restored in TearDown, so the local file never leaks
    // into other tests.
    savedConfig_ = ConfigFileName;
    ConfigFileName = "d06h_hdr.cfg";  // in the current directory (the name is 20 wide)
    std::filesystem::remove("d06h_hdr.cfg");
    AddKind(12, 0, 1);
    AddKind(21, 1, 1);
    AddKind(30, 0, 0);
    ASSERT_TRUE(OpenAccountingDocumentFiles(headers, lines, false));
  }
  void TearDown() override {
    // Done runs before reset, the files are closed, and every global changed in SetUp goes back to
    // its default, so the next test starts from a clean state.
    if (doc) doc->Done();
    doc.reset();
    CloseAccountingDocumentFiles(headers, lines);
    ConfigFileName = savedConfig_;
    std::filesystem::remove("d06h_hdr.cfg");
    UseProgramDate = false;
    ProgramDate.clear();
    DataInstallRecord = {};
    CurrentUserRecord = {};
    SetScreenSize({});
    tAcctDocWorld::TearDown();
  }

  // NAPOCET holds the within-month numbering flag and DRUH_VSTUPU holds the input kind of the
  // document kind.
  static void AddKind(std::uint16_t kind, std::uint8_t withinMonth, std::uint8_t input) {
    auto file = OpenCodeListFile(kDocumentKindList, 2, 0);
    ASSERT_TRUE(file);
    TDocumentKindRecord r{};
    r.CIS_DR_DOKL = kind;
    r.POPIS_DR_DOKL = "Druh";
    r.DRUH_VSTUPU = input;
    r.NAPOCET = withinMonth;
    ASSERT_TRUE(file->AddRecord(&r));
    file->Done();
  }
  static void AddCurrency(std::string_view code) {
    auto file = OpenCodeListFile(kCurrencyList, 2, 0);
    ASSERT_TRUE(file);
    TCurrencyRecord r{};
    r.Mena = code;
    r.Nazev = "Měna"_w;
    ASSERT_TRUE(file->AddRecord(&r));
    file->Done();
  }
  static void AddOwnAddress(const TOwnAddressRecord& own) {
    auto file = OpenCodeListFile(kOwnAddressList, 2, 0);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->AddRecord(&own));
    file->Done();
  }
  // Binary mode keeps the CRLF endings exactly as the tests write them.
  void Config(std::string_view text) { std::ofstream("d06h_hdr.cfg", std::ios::binary) << text; }
  // A stored header of 2024/month, the kind and the number.
  void Stored(int month, std::uint16_t kind, int number, std::string_view popis = "") {
    // The kind becomes the four-character series (12 becomes "0012"), which is the form Key.Series
    // and Identification.Series are checked against.
    auto h = test::HeaderOf(0, test::DocIdentOf(number, month, WordToStrZ(kind, 4).view()));
    h.POPIS = popis;
    ASSERT_TRUE(headers->AddRecord(&h));
  }
  // A new document at 2024/month with the kind and number in its fields.
  TAcctDocHeader& Open(int month, std::uint16_t kind, int number, std::uint16_t flags = 0) {
    // Any previous document is closed first; the identification is set before InitHeader and
    // LoadKind, and DataToControls then shows Rec in the fields.
    if (doc) doc->Done();
    doc = tAcctTestDocument::New(headers.get(), lines.get(), flags);
    EXPECT_TRUE(doc);
    tDocIdentParts p;
    p.Year = 2024;
    p.Month = static_cast<std::uint16_t>(month);
    p.Series = WordToStrZ(kind, 4).view();
    p.Number = number;
    doc->SetIdentification(p);
    TAcctDocHeader& h = doc->H();
    h.InitHeader();
    h.LoadKind(kind);
    h.Window->DataToControls();
    return h;
  }
  // Type only sets the field's text; the exit handlers run only when a test calls them or moves
  // the focus.
  static void Type(TPrvek* field, std::string_view text) {
    ASSERT_TRUE(field);
    field->ShowText(text);
  }
  std::vector<std::string> Messages() const { return ui.log; }
  // Matches when any logged message contains the text anywhere in it.
  bool Logged(std::string_view start) const {
    for (const auto& l : ui.log)
      if (l.find(start) != std::string::npos) return true;
    return false;
  }

  tAcctDocHeaders headers;
  tAcctDocLines lines;
  std::unique_ptr<tAcctTestDocument> doc;
  str20 savedConfig_;
};

// ---- period ------------------------------------------------------------------------

// A kind numbered within the month proposes the next free number of the new
// month; a kind numbered within the year keeps its number.
TEST_F(AcctHeaderTest, NewMonthRenumbersOnlyAKindNumberedWithinTheMonth) {
  // Kind 21 is numbered within the month: March holds 1 and 2 and April holds 1, so moving number
  // 3 to April proposes 2, April's next free number.
  Stored(3, 21, 1);
  Stored(3, 21, 2);
  Stored(4, 21, 1);
  {
    TAcctDocHeader& h = Open(3, 21, 3);
    Type(h.MonthField, "4");
    EXPECT_TRUE(h.PeriodExit(false));
    EXPECT_EQ(h.Key.Month, 4);
    EXPECT_EQ(h.Key.Number, 2);
    EXPECT_EQ(doc->Identification.Number, 2);
    EXPECT_EQ(doc->Identification.Month, 4);
    doc->Done();
  }
  // Kind 12 is numbered within the year, so moving to April keeps number 6, with no message.
  Stored(3, 12, 5);
  TAcctDocHeader& h = Open(3, 12, 6);
  Type(h.MonthField, "4");
  EXPECT_TRUE(h.PeriodExit(false));
  EXPECT_EQ(h.Key.Month, 4);
  EXPECT_EQ(h.Key.Number, 6);
  EXPECT_TRUE(ui.log.empty()) << ui.log.front();
}

// Leaving the month field in the window runs the period handler: a closed
// period keeps the focus there.
TEST_F(AcctHeaderTest, TheWindowRunsTheFieldHandlers) {
  // Periods up to 2024/02 are closed; moving the focus and calling SyncFocus runs the month
  // handler the way a user would.
  DataInstallRecord.PosledniUzavrenyRok = 2024;
  DataInstallRecord.PosledniUzavrenyMesic = 2;
  TAcctDocHeader& h = Open(3, 12, 1);
  h.Window->show();
  h.MonthField->setFocus();
  h.Window->SyncFocus();
  Type(h.MonthField, "2");
  h.NumberField->setFocus();
  h.Window->SyncFocus();
  EXPECT_TRUE(Logged("Dané účetní období je uzavřeno."));
  EXPECT_EQ(h.Key.Month, 3);
  // The refusal restores month 3 and puts the focus back on the month field.
  EXPECT_EQ(h.Window->focusWidget(), h.MonthField.data());
  h.Window->hide();
}

// Months 1 and 2 are closed and refused, restoring 3; 91, 98 and 5 pass; 45 is no period, so it
// asks instead of giving the closed-period messages and keeps 45 after Escape.
TEST_F(AcctHeaderTest, ClosedPeriodRestoresTheMonthClosingPeriodsPass) {
  DataInstallRecord.PosledniUzavrenyRok = 2024;
  DataInstallRecord.PosledniUzavrenyMesic = 2;
  TAcctDocHeader& h = Open(3, 12, 1);
  struct tCase {
    const char* Month;
    bool Passes;
    int MonthAfter;
  } cases[] = {{"2", false, 3},  {"1", false, 3},   {"91", true, 91},
               {"98", true, 98}, {"45", false, 45}, {"5", true, 5}};
  for (const auto& c : cases) {
    ui.log.clear();
    tGuiScript script;  // a month that is no period asks
    // Only month 45 opens the out-of-range question; any other case expects no dialog, which the
    // Pending check confirms.
    if (std::string_view(c.Month) == "45") script.Expect("mimo rozsah").Key(Qt::Key_Escape);
    Type(h.MonthField, c.Month);
    EXPECT_EQ(h.PeriodExit(false), c.Passes) << c.Month;
    EXPECT_EQ(script.Pending(), 0u) << c.Month;
    EXPECT_EQ(h.Key.Month, c.MonthAfter) << c.Month;
    const bool closed =
        Logged("Dané účetní období je uzavřeno.") && Logged("Nelze do něj vstoupit dokladem !");
    // Both closed-period messages are expected exactly for the failing months other than 45.
    EXPECT_EQ(closed, !c.Passes && std::string_view(c.Month) != "45") << c.Month;
  }
}

// A fiscal year that is not a calendar year shows the year field; a period
// outside it asks, 91 to 98 of its last year pass.
TEST_F(AcctHeaderTest, PeriodOutsideABrokenFiscalYearAsks) {
  // A fiscal year of July 2024 to June 2025 makes the year field appear; month 5 of the default
  // year 2024 falls outside it, and the question names both the year's range and the 91 to 98
  // range of its last year.
  FiscalYearBounds.FirstMonth = 7;
  FiscalYearBounds.FirstDate = " 1. 7.2024";
  FiscalYearBounds.LastMonth = 6;
  FiscalYearBounds.LastDay = 30;
  FiscalYearBounds.LastYear = 2025;
  FiscalYearBounds.LastDate = "30. 6.2025";
  TAcctDocHeader& h = Open(7, 12, 1);
  ASSERT_TRUE(h.YearField);
  Type(h.MonthField, "5");
  {
    tGuiScript script;
    script.Expect("mimo rozsah aktuálního")
        .Expect("[07/2024 až 06/2025]")
        .Expect("[91/2025 až 98/2025]")
        .Click("Opravit měsíc");
    // Choosing to correct the month refuses the exit.
    EXPECT_FALSE(h.PeriodExit(false));
    EXPECT_EQ(script.Pending(), 0u);
  }
  // Month 92 of 2025 lies in the 91 to 98 range of the fiscal year's last year and passes
  // silently; the same month in 2024 asks, and Escape refuses it.
  Type(h.MonthField, "92");
  Type(h.YearField, "2025");
  EXPECT_TRUE(h.PeriodExit(true));
  EXPECT_TRUE(ui.log.empty());
  Type(h.MonthField, "92");
  Type(h.YearField, "2024");
  tGuiScript script;
  script.Expect("mimo rozsah").Key(Qt::Key_Escape);
  EXPECT_FALSE(h.PeriodExit(true));
  EXPECT_EQ(script.Pending(), 0u);
}

// ---- kind and number -------------------------------------------------------------

TEST_F(AcctHeaderTest, AnExistingNumberIsReplacedByTheNextFreeOne) {
  // Kind 12 counts across the whole year, so with 5 (March) and 6 (January) taken, typing 5
  // becomes 7, and both the key and the document identification follow.
  Stored(3, 12, 5);
  Stored(1, 12, 6);  // numbered within the year: January's 6 is taken too
  TAcctDocHeader& h = Open(3, 12, 1);
  Type(h.NumberField, "5");
  EXPECT_TRUE(h.NumberExit());
  EXPECT_TRUE(Logged("Vámi zadaná identifikace dokladu již existuje."));
  EXPECT_TRUE(Logged("Identifikace bude opravena !"));
  EXPECT_EQ(h.Key.Number, 7);
  EXPECT_EQ(doc->Identification.Number, 7);
  // The field shows the corrected number formatted 5 wide.
  EXPECT_EQ(h.NumberField->Text().view(), std::string_view(LongToStr(7, 5).view()));
  // A free number passes silently.
  ui.log.clear();
  Type(h.NumberField, "9");
  EXPECT_TRUE(h.NumberExit());
  EXPECT_TRUE(ui.log.empty());
  EXPECT_EQ(doc->Identification.Number, 9);
}

// An unknown kind and number 0 are refused with their messages. Kind 30's input kind asks only
// when checked from field 1: correcting refuses and ignoring passes, while a check from field 2
// passes without asking.
TEST_F(AcctHeaderTest, KindAndNumberRefusals) {
  TAcctDocHeader& h = Open(3, 12, 1);
  struct tCase {
    const char* Name;
    const char* Kind;
    const char* Number;
    int Field;
    const char* Answer;  // the button of the question about the input kind
    bool Passes;
    const char* Message;
  } cases[] = {
      {"unknown kind", "77", "1", 2, "", false, "Zadáno neexistující číslo druhu dokladu."},
      {"number 0", "12", "0", 2, "", false, "Dosud nebylo zadáno číslo účetního dokladu."},
      {"other module, corrected", "30", "1", 1, "Opravit", false, ""},
      {"other module, ignored", "30", "1", 1, "Ignorovat", true, ""},
      {"other module, number field", "30", "1", 2, "", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ui.log.clear();
    tGuiScript script;
    // The question is scripted only for cases with an answer; Pending 0 then shows it was opened
    // and answered.
    if (*c.Answer) script.Expect("Chybný druh vstupu u zadaného druhu dokladu.").Click(c.Answer);
    Type(h.KindField, c.Kind);
    Type(h.NumberField, c.Number);
    EXPECT_EQ(h.CheckKindAndNumber(c.Field), c.Passes);
    EXPECT_EQ(script.Pending(), 0u);
    if (*c.Message)
      EXPECT_TRUE(Logged(c.Message));
    else
      EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  }
}

// An edited stored document keeps its own identification.
TEST_F(AcctHeaderTest, TheStoredVersionIsNoDuplicate) {
  // StoredRec carrying the same identification marks number 4 as the document's own, so it is not
  // reported as taken.
  Stored(3, 12, 4);
  TAcctDocHeader& h = Open(3, 12, 4);
  h.StoredRec = test::HeaderOf(0, test::DocIdentOf(4, 3, "0012"));
  EXPECT_TRUE(h.NumberExit());
  EXPECT_TRUE(ui.log.empty());
  EXPECT_EQ(h.Key.Number, 4);
}

TEST_F(AcctHeaderTest, KindFieldProposesTheNumber) {
  // Switching to kind 21 proposes 2, because March already holds number 1 of that kind, and it
  // updates the series of both the key and the document.
  Stored(3, 21, 1);
  TAcctDocHeader& h = Open(3, 12, 1);
  Type(h.KindField, "21");
  Type(h.NumberField, "1");
  EXPECT_TRUE(h.KindExit());
  EXPECT_EQ(h.Key.Series.view(), "0021");
  EXPECT_EQ(h.Key.Number, 2);
  EXPECT_EQ(doc->Identification.Series.view(), "0021");
  // No own address holds kind 21: nothing said from the kind field.
  EXPECT_FALSE(Logged("Nebyla nalezena vlastní adresa"));
  ui.log.clear();
  Type(h.KindField, "77");
  EXPECT_FALSE(h.KindExit());
  EXPECT_TRUE(Logged("Zadáno neexistující číslo druhu dokladu."));
}

// ---- the header check --------------------------------------------------------

TEST_F(AcctHeaderTest, PeriodAgainstDateAsksOncePerCheck) {
  // A date in April against period 3 asks once per check; correcting refuses the check, and the
  // continue button or Escape lets it pass.
  TAcctDocHeader& h = Open(3, 12, 1);
  Type(h.DateField, "15.04.2024");
  {
    tGuiScript script;
    script.Expect("Nesoulad mezi účetním obdobím a datem vystavení dokladu.").Click("Opravit");
    EXPECT_FALSE(h.CheckPeriodAndRate());
    EXPECT_EQ(script.Pending(), 0u);
    // Exactly one dialog is opened for the check.
    EXPECT_EQ(script.Opened().size(), 1u);
  }
  for (bool byButton : {true, false}) {
    tGuiScript script;
    if (byButton)
      script.Expect("Nesoulad").Click("<Esc>pokračovat");
    else
      script.Expect("Nesoulad").Key(Qt::Key_Escape);
    EXPECT_TRUE(h.CheckPeriodAndRate());
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_EQ(script.Opened().size(), 1u);
  }
  // A date inside the period passes without any message.
  Type(h.DateField, "20.03.2024");
  EXPECT_TRUE(h.CheckPeriodAndRate());
  EXPECT_TRUE(ui.log.empty());
  // An opening document is not asked.
  Type(h.DateField, "01.01.2023");
  // Series " O01" makes this an opening document, so a date in 2023 is not questioned.
  h.Key.Series = " O01";
  EXPECT_TRUE(h.CheckPeriodAndRate());
  EXPECT_TRUE(ui.log.empty());
}

// Choosing a foreign currency clears the rate and units and enables the rate field; the check then
// refuses with the two messages until a rate (with a decimal comma) and units are entered.
TEST_F(AcctHeaderTest, AForeignCurrencyWithoutARateIsRefused) {
  AddCurrency("EUR");
  AddCurrency("USD");
  TAcctDocHeader& h = Open(3, 12, 1);
  Type(h.DateField, "15.03.2024");
  h.Window->ControlsToData();
  // CheckForeignCurrency gives the box index of the code; index 0 is the home currency, so a known
  // foreign code gives an index above 0.
  ASSERT_GT(CheckForeignCurrency("EUR"), 0);
  h.CurrencyBox->setCurrentIndex(CheckForeignCurrency("EUR"));
  h.CurrencyChanged(false);
  EXPECT_EQ(h.Rec.MENA.view(), "EUR");
  EXPECT_EQ(h.Rec.KURZ, 0);
  EXPECT_EQ(h.Rec.MNOZSTVI, 0);
  EXPECT_TRUE(h.RateField->isEnabled());
  EXPECT_FALSE(h.CheckPeriodAndRate());
  EXPECT_TRUE(Logged("Nekorektní zadání kurzu !"));
  EXPECT_TRUE(Logged("Opravte, prosím."));
  ui.log.clear();
  Type(h.RateField, "25,3");
  Type(h.UnitsField, "1");
  h.RateExit();
  EXPECT_TRUE(h.CheckPeriodAndRate());
  // Back to the home currency: rate 1 for 1, the fields disabled.
  h.CurrencyBox->setCurrentIndex(0);
  h.CurrencyChanged(false);
  EXPECT_EQ(h.Rec.KURZ, 1);
  EXPECT_EQ(h.Rec.MNOZSTVI, 1);
  EXPECT_FALSE(h.RateField->isEnabled());
  EXPECT_TRUE(h.CheckPeriodAndRate());
}

// ---- writes --------------------------------------------------------------------

TEST_F(AcctHeaderTest, WriteHeaderOfANewDocument) {
  // On writing, VYSTAVIL comes from the current user; with the box on the home currency, MENA is
  // cleared and rate and units reset to 1.
  CurrentUserRecord.Vystavil = "Jana Nová"_w;
  TAcctDocHeader& h = Open(3, 12, 8);
  h.Rec.KURZ = 25;
  h.Rec.MNOZSTVI = 3;
  h.Rec.MENA = "EUR";  // no currency chosen in the box
  h.Rec.CELKEM_MD = 99;
  h.Rec.POPIS = "Výpis"_w;
  ASSERT_TRUE(h.WriteHeader());
  // The stored totals are 0 whatever Rec held (99 is not kept), POPIS is kept, the moment date is
  // the program date and the time is 11 characters.
  TAcctDocHeaderRec r{};
  std::int32_t recNo = 0;
  // Key 1 is the character "0" followed by the identification.
  ASSERT_TRUE(headers->FindKey(1, recNo, Str("0" + test::DocIdentOf(8, 3, "0012")).view()));
  ASSERT_TRUE(headers->GetRec(recNo, &r));
  EXPECT_EQ(r.VYSTAVIL.view(), "Jana Nová"_w);
  EXPECT_TRUE(r.MENA.empty());
  EXPECT_EQ(r.KURZ, 1);
  EXPECT_EQ(r.MNOZSTVI, 1);
  EXPECT_EQ(r.CELKEM_MD, 0);
  EXPECT_EQ(r.CELKEM_DAL, 0);
  EXPECT_EQ(r.POPIS.view(), "Výpis"_w);
  EXPECT_EQ(r.OKAMZIK_DATE.view(), "15.03.2024");
  EXPECT_EQ(r.OKAMZIK_TIME.size(), 11u);
}

TEST_F(AcctHeaderTest, TheMomentOnlyForANewDocumentOrFlag0x20) {
  // A document that is no longer new keeps its old moment, unless flag dfReadOnlySavable is set,
  // in which case the moment is set to the program date; each pass uses its own number so the two
  // writes do not collide.
  for (std::uint16_t flags : {std::uint16_t{0}, dfReadOnlySavable}) {
    SCOPED_TRACE(flags);
    TAcctDocHeader& h = Open(3, 12, flags ? 2 : 1);
    doc->IsNew = 0;
    h.Rec.OKAMZIK_DATE = "01.01.2024";
    h.Flags |= flags;
    ASSERT_TRUE(h.WriteHeader());
    EXPECT_EQ(h.Rec.OKAMZIK_DATE.view(), flags ? "15.03.2024" : "01.01.2024");
    doc->Done();
    doc.reset();
  }
}

TEST_F(AcctHeaderTest, RewriteHeaderReplacesOnlyAnExistingHeader) {
  // Without a stored header RewriteHeader still returns true but adds no record; once one exists,
  // it replaces it in place, so the count stays 1 and POPIS is the new text.
  TAcctDocHeader& h = Open(3, 12, 4);
  h.Rec.IDENTIFIKACE = test::DocIdentOf(4, 3, "0012");
  h.Rec.POPIS = "nový"_w;
  EXPECT_TRUE(h.RewriteHeader());
  EXPECT_EQ(headers->UsedRecs(), 0);
  Stored(3, 12, 4, "starý");
  EXPECT_TRUE(h.RewriteHeader());
  EXPECT_EQ(headers->UsedRecs(), 1);
  TAcctDocHeaderRec r{};
  std::int32_t recNo = 0;
  ASSERT_TRUE(headers->FindKey(1, recNo, Str("0" + test::DocIdentOf(4, 3, "0012")).view()));
  ASSERT_TRUE(headers->GetRec(recNo, &r));
  EXPECT_EQ(r.POPIS.view(), "nový"_w);
}

// The third argument of HeaderOf sets the stored line count, which StoredLineCount reports back.
TEST_F(AcctHeaderTest, StoredHeaderIsReadWithItsCurrencyAndKind) {
  AddCurrency("EUR");
  auto stored = test::HeaderOf(0, test::DocIdentOf(4, 3, "0021"), 7);
  stored.MENA = "EUR";
  stored.KURZ = 25;
  stored.MNOZSTVI = 1;
  ASSERT_TRUE(headers->AddRecord(&stored));
  const std::int32_t recNo = headers->RecNo;
  doc = tAcctTestDocument::New(headers.get(), lines.get());
  TAcctDocHeader& h = doc->H();
  // Reading takes the kind from series 0021 and the number from the identification, copies the
  // record into StoredRec and selects EUR in the currency box.
  ASSERT_TRUE(h.ReadHeaderRecord(recNo));
  EXPECT_EQ(h.Kind, 21);
  EXPECT_EQ(h.Key.Number, 4);
  EXPECT_EQ(h.StoredLineCount(), 7);
  EXPECT_EQ(h.StoredRec.IDENTIFIKACE.view(), stored.IDENTIFIKACE.view());
  EXPECT_TRUE(h.HasForeignCurrency());
  EXPECT_EQ(h.CurrencyBox->currentIndex(), CheckForeignCurrency("EUR"));
  // No own address of the kind: determined silently.
  EXPECT_TRUE(ui.log.empty());
  EXPECT_TRUE(h.NoOwnAddress());
}

// ---- the bank of the document ------------------------------------------------------

class AcctHeaderBankTest : public AcctHeaderTest {
 protected:
  // One own address of kind 12, with SU 221, AE 1 and an opening balance of 1000; its account and
  // bank code give the heading "123456789/0800".
  void SetUp() override {
    AcctHeaderTest::SetUp();
    TOwnAddressRecord own{};
    own.MATCH_CODE = "BANKA";
    own.BS = "123456789";
    own.ZVL_DISP = 800;
    own.NAZ_UST = "Banka a.s.";
    own.NAZ_POBOC = "Praha";
    own.SE_UCTU_BANKA = 221;
    own.AE_UCTU_BANKA = 1;
    own.DRUH_DOK_UCTU_BANKA = 12;
    own.POCATECNI_STAV_UCTU = 1000;
    AddOwnAddress(own);
  }
  // The lines take the bank line as text "su/ae" and amount MD − DAL.
  void HookLines(TAcctDocHeader& h) {
    // The hook writes "su/ae" and MD − DAL into the current line, stores it and redraws its row,
    // so LineTexts can read back what the bank prefill produced.
    h.FillBankLine = [this](const tBankLinePrefill& p) {
      auto& l = doc->L();
      l.Buf.TEXT = WordToStr(p.Su, 1) + "/" + WordToStr(p.Ae, 1);
      l.Buf.CASTKA = p.MaDati - p.Dal;
      l.StoreLine(l.CurrentLine);
      if (TRadek* row = l.Row(l.CurrentRow)) row->ShowRecord(false);
    };
  }
  // Loads each line from 1 to LineCount and gives its trimmed text with the amount to six
  // decimals.
  std::vector<std::string> LineTexts() {
    std::vector<std::string> out;
    auto& l = doc->L();
    for (std::int32_t n = 1; n <= l.LineCount; ++n) {
      l.LoadLine(n);
      out.push_back(ToUtf8(TrimStr(l.Buf.TEXT)) + " " + std::to_string(l.Buf.CASTKA));
    }
    return out;
  }
};

// Credit into MD of the current line, debit into DAL of the next one, which
// the lines reach by leaving the line: a next line with data moves down.
TEST_F(AcctHeaderBankTest, TurnoversGoToTheCurrentAndTheNextLine) {
  TAcctDocHeader& h = Open(3, 12, 1);
  HookLines(h);
  auto& l = doc->L();
  l.Buf = {};
  l.StoreLine(1);
  l.GotoLine(1);
  l.Buf = {};
  l.Buf.TEXT = "zachovat";
  l.Buf.CASTKA = 7;
  l.StoreLine(2);
  l.GotoLine(2);
  l.SetCurrent(1, 1);
  l.LoadLine(1);
  std::vector<Str> heading;
  // The heading has three entries (account/bank code, name, branch); the currency is empty for the
  // home currency, and balances are off by default.
  h.AskTurnovers = [&](const std::vector<Str>& head, std::string_view currency, bool balances, double opening,
                       tDebitCredit& answer) {
    heading = head;
    EXPECT_TRUE(currency.empty());
    EXPECT_FALSE(balances);
    answer.Credit = 500;
    answer.Debit = 200;
    return true;
  };
  h.DetermineBank(nullptr);
  ASSERT_EQ(heading.size(), 3u);
  EXPECT_EQ(heading[0].view(), "123456789/0800");
  EXPECT_EQ(LineTexts(),
            (std::vector<std::string>{"221/1 500.000000", "221/1 -200.000000", "zachovat 7.000000"}));
  EXPECT_FALSE(h.NoOwnAddress());
  EXPECT_EQ(h.NoMovement, 0);
}

// A single turnover fills only the current line; with neither, that line gets 0 and NoMovement
// becomes 1.
TEST_F(AcctHeaderBankTest, OnlyOneTurnoverAndNoMovement) {
  struct tCase {
    const char* Name;
    double Credit, Debit;
    std::vector<std::string> Lines;
    int NoMovement;
  } cases[] = {
      {"credit only", 300, 0, {"221/1 300.000000"}, 0},
      {"debit only", 0, 40, {"221/1 -40.000000"}, 0},
      {"neither", 0, 0, {"221/1 0.000000"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TAcctDocHeader& h = Open(3, 12, 1);
    HookLines(h);
    h.AskTurnovers = [&](const std::vector<Str>&, std::string_view, bool, double, tDebitCredit& a) {
      a.Credit = c.Credit;
      a.Debit = c.Debit;
      return true;
    };
    h.DetermineBank(nullptr);
    EXPECT_EQ(LineTexts(), c.Lines);
    EXPECT_EQ(h.NoMovement, c.NoMovement);
    doc->Done();
    doc.reset();
  }
}

// Kind 21 has no own address, so the dialog is skipped, the message names the kind, and no line is
// added.
TEST_F(AcctHeaderBankTest, NoOwnAddressOfTheKindSkipsThePrefill) {
  TAcctDocHeader& h = Open(3, 21, 1);
  HookLines(h);
  bool asked = false;
  h.AskTurnovers = [&](const std::vector<Str>&, std::string_view, bool, double, tDebitCredit&) {
    return asked = true;
  };
  h.DetermineBank(nullptr);
  EXPECT_FALSE(asked);
  EXPECT_TRUE(Logged("Nebyla nalezena vlastní adresa na níž by byl definován druh dokladu (pro banku) "));
  EXPECT_TRUE(Logged("číslo 21."));
  EXPECT_EQ(doc->L().LineCount, 0);
}

// With the switch set to NE the dialog is not shown, but the line is still prefilled with SU/AE
// and 0.
TEST_F(AcctHeaderBankTest, TheSwitchTurnsTheDialogOffAndShowsBalances) {
  Config("UD_ZADANI_DEBETU_KREDITU=NE\r\n");
  {
    TAcctDocHeader& h = Open(3, 12, 1);
    HookLines(h);
    bool asked = false;
    h.AskTurnovers = [&](const std::vector<Str>&, std::string_view, bool, double, tDebitCredit&) {
      return asked = true;
    };
    h.DetermineBank(nullptr);
    EXPECT_FALSE(asked);
    EXPECT_EQ(LineTexts(), (std::vector<std::string>{"221/1 0.000000"}));
    doc->Done();
    doc.reset();
  }
  // With the balance switch set to ANO, the dialog is told to show balances and receives the
  // opening balance.
  Config("UD_ZADANI_DEBETU_KREDITU_ZOBRAZIT_ZUSTATEK=ANO\r\n");
  // The February MD line of 250 counts toward the opening (1000 + 250 = 1250); the March DAL of 30
  // belongs to number 2, which is above this document's number 1, so it is left out.
  auto line = test::LineOf(0, test::DocIdentOf(1, 2, "0012"), 1, 221, 1, 250, 0);
  ASSERT_TRUE(lines->AddRecord(&line));
  line = test::LineOf(0, test::DocIdentOf(2, 3, "0012"), 1, 221, 1, 0, 30);  // above this number
  ASSERT_TRUE(lines->AddRecord(&line));
  TAcctDocHeader& h = Open(3, 12, 1);
  double opening = 0;
  bool balances = false;
  h.AskTurnovers = [&](const std::vector<Str>&, std::string_view, bool b, double o, tDebitCredit&) {
    balances = b;
    opening = o;
    return false;
  };
  h.DetermineBank(nullptr);
  EXPECT_TRUE(balances);
  EXPECT_DOUBLE_EQ(opening, 1250);
}

// Ctrl B on a new document without a kind and lines: the only own address
// gives the kind, the number follows, and the dialog runs once.
TEST_F(AcctHeaderBankTest, WithoutAKindTheOwnAddressGivesIt) {
  // Without a kind, the single own address gives kind 12; March already holds number 1, so the
  // number becomes 2, and the dialog is asked once.
  Stored(3, 12, 1);
  TAcctDocHeader& h = Open(3, 0, 0);
  HookLines(h);
  int asked = 0;
  h.AskTurnovers = [&](const std::vector<Str>&, std::string_view, bool, double, tDebitCredit& a) {
    ++asked;
    a.Debit = 80;
    return true;
  };
  h.DetermineBank(nullptr);
  EXPECT_EQ(h.Kind, 12);
  EXPECT_EQ(h.Key.Number, 2);
  EXPECT_EQ(doc->Identification.Series.view(), "0012");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(LineTexts(), (std::vector<std::string>{"221/1 -80.000000"}));
  // With lines holding data the kind stays 0 and no own address is chosen.
  TAcctDocHeader& again = Open(3, 0, 0);
  auto& l = doc->L();
  l.Buf.TEXT = "data";
  l.StoreLine(1);
  again.DetermineBank(nullptr);
  EXPECT_EQ(again.Kind, 0);
  EXPECT_TRUE(Logged("číslo 0."));
}

// The real dialog: the closing balance follows every change.
TEST_F(AcctHeaderBankTest, DebitCreditDialogFollowsTheBalance) {
  // The closing label is the opening balance plus the credit minus the debit: 1000, then 1300
  // after 300, then 1300 − 120.5 = 1179.5; F2 confirms the dialog.
  NationalCurrencyCode = "CZK";
  tGuiScript script;
  std::vector<std::string> closings;
  auto closing = [&](QDialog& d) {
    auto* label = d.findChild<QLabel*>(QStringLiteral("CLOSING"));
    ASSERT_TRUE(label);
    closings.push_back(label->text().toStdString());
  };
  script.Inspect(closing)
      .Type("300")
      .Inspect(closing)
      .Key(Qt::Key_Tab)
      .Type("120,5")
      .Inspect(closing)
      .Inspect([](QDialog& d) { d.grab().save(QStringLiteral("/tmp/d06h-dialogKD.png")); })
      .Key(Qt::Key_F2);
  tDebitCredit answer;
  ASSERT_TRUE(AskDebitCredit({"123456789/0800", "Banka a.s.", "Praha"}, "", true, 1000, answer));
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_DOUBLE_EQ(answer.Credit, 300);
  EXPECT_DOUBLE_EQ(answer.Debit, 120.5);
  // The label text formats the amount 16 wide with 2 decimals, trims it and appends the national
  // currency code.
  auto text = [](double v) { return "Konečný zůstatek " + ToUtf8(TrimStr(FormatAmount(16, 2, v))) + " CZK"; };
  EXPECT_EQ(closings, (std::vector<std::string>{text(1000), text(1300), text(1179.5)}));
}

// ---- tax data ---------------------------------------------------------------------

TEST(HeaderTaxData, RegisterAnswersAreCutToTheFields) {
  // The DIC is taken only when the third argument is true; 30-character name lines and a
  // 25-character city are kept whole, and a control character in a name becomes a space.
  TAresCompanyRecord company{};
  company.DIC = "CZ12345678";
  company.Nazev[0] = std::string(30, 'A');
  company.Nazev[1] = "Druhý\x01řádek"_w;
  company.Nazev[2] = "Třetí"_w;
  company.Ulice = "Dlouhá 1";
  company.Mesto = std::string(25, 'M');
  company.PSC = "110 00";
  TAcctDocHeaderRec rec{};
  TakeCompanyRegisterAnswer(rec, company, false);
  EXPECT_TRUE(rec.SUBJEKT_DD_DIC.empty());
  EXPECT_EQ(rec.SUBJEKT_DD_NAZ_FIRM[0].view(), std::string(30, 'A'));
  EXPECT_EQ(rec.SUBJEKT_DD_NAZ_FIRM[1].view(), "Druhý řádek"_w);
  EXPECT_EQ(rec.SUBJEKT_DD_MESTO_FIRM.view(), std::string(25, 'M'));
  EXPECT_EQ(rec.SUBJEKT_DD_PSC_FIRM.view(), "110 00");
  TakeCompanyRegisterAnswer(rec, company, true);
  EXPECT_EQ(rec.SUBJEKT_DD_DIC.view(), "CZ12345678");

  // Text added to non-empty notes is preceded by a blank line. A 100-character line is cut to 80,
  // and the control character becomes a space.
  std::string notes(std::string_view("stará poznámka"_w));
  AppendRegisterText(notes, std::string(100, 'x') + "\r\nstav\x07 NE\r\n");
  EXPECT_EQ(notes, std::string(std::string_view("stará poznámka"_w)) + "\r\n\r\n" + std::string(80, 'x') +
                       "\r\nstav  NE\r\n");
  std::string empty;
  // Empty notes take the text as it is, with no blank line before it.
  AppendRegisterText(empty, "jen\r\n");
  EXPECT_EQ(empty, "jen\r\n");
}

// A VAT payer with no tax date sees the button; once a date and period are set, the labels show
// instead, with the period as "03/2024". A non-payer gets the button back even with a date.
TEST_F(AcctHeaderTest, TaxFieldsFollowTheTaxDate) {
  TAcctDocHeader& h = Open(3, 12, 1);
  h.ShowTaxFields();
  EXPECT_TRUE(h.TaxButton->isVisibleTo(h.Window));
  EXPECT_FALSE(h.TaxDateLabel->isVisibleTo(h.Window));
  h.Rec.DATUM_DPH = "10.03.2024";
  h.Rec.OBDOBI_DPH_MM = 3;
  h.Rec.OBDOBI_DPH_RRRR = 2024;
  h.ShowTaxFields();
  EXPECT_FALSE(h.TaxButton->isVisibleTo(h.Window));
  EXPECT_TRUE(h.TaxDateLabel->isVisibleTo(h.Window));
  EXPECT_EQ(h.TaxPeriodLabel->text().toStdString(), "03/2024");
  DataInstallRecord.PlatceDPH = false;
  h.ShowTaxFields();
  EXPECT_TRUE(h.TaxButton->isVisibleTo(h.Window));
  EXPECT_FALSE(h.TaxDateLabel->isVisibleTo(h.Window));
}

// Escape drops what was typed in the dialog: the name keeps its old text and no tax date is set.
TEST_F(AcctHeaderTest, TaxDataDialogCancelKeepsTheRecord) {
  TAcctDocHeader& h = Open(3, 12, 1);
  h.Rec.SUBJEKT_DD_NAZ_FIRM[0] = "Původní"_w;
  tGuiScript script;
  script.Inspect([](QDialog& d) { d.grab().save(QStringLiteral("/tmp/d06h-taxdata.png")); })
      .Inspect([](QDialog& d) {
        auto* name = d.findChild<TPrvek*>(QStringLiteral("NAZEV1"));
        ASSERT_TRUE(name);
        name->ShowText("Jiný"_w);
      })
      .Key(Qt::Key_Escape);
  h.EditTaxData();
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_EQ(h.Rec.SUBJEKT_DD_NAZ_FIRM[0].view(), "Původní"_w);
  EXPECT_TRUE(h.Rec.DATUM_DPH.empty());
}

// In view mode the identification fields are read-only, the currency and rate are disabled and the
// tax button is hidden; the check passes even with a date from another year.
TEST_F(AcctHeaderTest, ViewModeShowsTheIdentificationReadOnly) {
  AddCurrency("EUR");
  TAcctDocHeader& h = Open(3, 12, 1, dfViewOnly);
  h.CurrencyIndex = 1;
  h.RefreshHeader();
  h.ShowTaxFields();
  for (TPrvek* f : {h.MonthField.data(), h.KindField.data(), h.NumberField.data()})
    EXPECT_TRUE(f->isReadOnly());
  EXPECT_FALSE(h.CurrencyBox->isEnabled());
  EXPECT_FALSE(h.RateField->isEnabled());
  EXPECT_FALSE(h.TaxButton->isVisibleTo(h.Window));
  EXPECT_EQ(h.YearLabel->text().toStdString(), "/ 2024");
  // The check passes at once.
  Type(h.DateField, "01.01.2023");
  EXPECT_TRUE(h.CheckPeriodAndRate());
}

// The first tool button's hint uses "\r" to split its two lines.
TEST_F(AcctHeaderTest, HeaderPanelScreenshot) {
  TAcctDocHeader& h = Open(3, 12, 1);
  h.Rec.POPIS = "Výpis z účtu"_w;
  h.Window->DataToControls();
  h.ShowTaxFields();
  h.Window->resize(800, 500);
  EXPECT_TRUE(h.Window->grab().save(QStringLiteral("/tmp/d06h-header.png")));
  EXPECT_EQ(h.ToolBar->height(), 24);
  EXPECT_FALSE(h.ToolButtons.empty());
  EXPECT_EQ(h.ToolButtons.front()->toolTip().toStdString(),
            "určení banky (dle druhu dokladu)\ra předplnění SÚ, AE banky z vlastní adresy <Ctrl B>");
}

// Each button of the tool row shows a picture of what it does; a button
// whose command is a key alone shows that key's cap. None shows a letter or
// sign in place of a picture; the hints stay.
TEST_F(AcctHeaderTest, ToolButtonsShowPicturesAndKeyCaps) {
  // There are 22 tool buttons in this order, each with an empty text and a 20×20 icon.
  TAcctDocHeader& h = Open(3, 12, 1);
  const struct {
    tPicture picture;
    const char* key;  // the key cap's key, for KeyCap
  } rows[] = {
      {tPicture::Bank, nullptr},        {tPicture::AccountState, nullptr}, {tPicture::KeyCap, "F6"},
      {tPicture::KeyCap, "F8"},         {tPicture::KeyCap, "Ctrl F8"},     {tPicture::KeyCap, "Alt F8"},
      {tPicture::KeyCap, "Ctrl F6"},    {tPicture::KeyCap, "F9"},          {tPicture::KeyCap, "Alt F9"},
      {tPicture::KeyCap, "Ctrl K"},     {tPicture::KeyCap, "Ctrl S"},      {tPicture::KeyCap, "F10"},
      {tPicture::Vat, nullptr},         {tPicture::VatEdit, nullptr},      {tPicture::VatDelete, nullptr},
      {tPicture::KeyCap, "Ctrl L"},     {tPicture::Calculator, nullptr},   {tPicture::KeyCap, "Shift F7"},
      {tPicture::KeyCap, "Shift F9"},   {tPicture::Import, nullptr},       {tPicture::Find, nullptr},
      {tPicture::Attachments, nullptr},
  };
  ASSERT_EQ(h.ToolButtons.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const QPushButton* b = h.ToolButtons[i];
    SCOPED_TRACE(b->toolTip().toStdString());
    EXPECT_TRUE(b->text().isEmpty());
    ASSERT_EQ(b->iconSize(), QSize(20, 20));
    const QImage shown = b->icon().pixmap(20).toImage();
    // For a key-cap button, the key named in its hint must match the row and its image must equal
    // the key cap drawn for that key; every other button must show its picture.
    if (rows[i].key) {
      EXPECT_EQ(KeyOfHint(b->toolTip().toStdString()), rows[i].key);
      EXPECT_EQ(shown, KeyCapPixmap(rows[i].key, 20).toImage());
    } else {
      EXPECT_EQ(shown, PicturePixmap(rows[i].picture, 20).toImage());
    }
  }
}

}  // namespace
}  // namespace qir
