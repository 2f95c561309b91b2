// VAT kinds: row codes of the VAT return and the rows a period admits, the
// lookup, the pickers by regime, side and band, and the kind dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "base/Vat.h"
#include "codelists/a_Fi_DPH.h"
#include "records/Files.h"
#include "tests/codelists/CodeListWorld.h"
#include "ui/Prvek.h"

namespace qir {
namespace {

using test::tGuiScript;

// Titles that a script step passes to Expect to name the window it waits for; the leading and
// trailing blanks are part of each title as written.
constexpr const char* kList = "Aktualizace číselníku druhů zdanitelného plnění";
constexpr const char* kPicker = " Vyberte si z číselníku druhů zdanitelného plnění ";
constexpr const char* kInsert = " DRUH ZDANITELNÉHO PLNĚNÍ - pořízení";

TVatKindRecord Kind(std::uint16_t number, std::string_view name, std::uint8_t band = 1,
                    std::uint16_t row = kVatRowRecordOnly) {
  // Every field not set below stays zero from value-initialisation. The row defaults to
  // record-only and the band to 1, which the pickers and the dialog test rely on.
  TVatKindRecord r{};
  r.DRUH_ZDPL = number;
  r.NAZEV_ZDPL = FromUtf8(name);
  r.PASMO_DPH = band;
  r.RADEK_FORM = row;
  r.ZAKLAD_DPH = true;
  return r;
}

// The working period and the national currency that choose the regime.
void Regime(int regime) {
  // Reset on every call, so that the Slovak currency set for regime 8 does not carry over into the
  // next case that asks for another regime.
  NationalCurrencyCode = "CZK";
  switch (regime) {
    case 0:
      ProcessedPeriod = {6, 2000};
      break;
    case 5:
      ProcessedPeriod = {6, 2013};
      break;
    case 6:
      ProcessedPeriod = {6, 2020};
      break;
    case 8:
      NationalCurrencyCode = "SK ";
      ProcessedPeriod = {6, 2003};
      break;
    default:
      // FAIL and the ASSERT_EQ below return only from this helper. The calling test keeps running
      // with the failure recorded.
      FAIL() << "no such regime in the tests";
  }
  // Checks that the chosen period really yields the regime asked for, so a change in the regime
  // rules fails here rather than as puzzling mismatches in the cases.
  ASSERT_EQ(VatRegimeOfCurrentPeriod(), regime);
}

class VatKinds : public test::tCodeListWorld {
 protected:
  void SetUp() override {
    tCodeListWorld::SetUp();
    DataInstallRecord = tDataInstallRecord{};
    FiscalYearBounds.FirstYear = 2020;
    // June 2020 lies inside the 202001–202312 span given to row 0 below, so every check made in
    // the working period uses that row's masks.
    Regime(6);
    VatRowTable = tVatRowTable{};
    VatRowTable[0].OdObdobi = 202001;
    VatRowTable[0].DoObdobi = 202312;
    // UZP holds the output-side masks and PZP the input-side ones, as the row cases show. A '?'
    // stands for any one digit, so "01?" admits rows 10 to 19 on both sides.
    VatRowTable[0].UZP[0] = "001";
    VatRowTable[0].UZP[1] = "01?";
    VatRowTable[0].PZP[0] = "002";
    VatRowTable[0].PZP[1] = "01?";
  }
  void TearDown() override {
    while (VatKindFile()) CloseVatKindFile();
    VatRowTable = tVatRowTable{};
    ProcessedPeriod = tProcessedPeriod{};
    FiscalYearBounds = tFiscalYearBounds{};
    NationalCurrencyCode.clear();
    DataInstallRecord = tDataInstallRecord{};
    tCodeListWorld::TearDown();
  }
  std::vector<TVatKindRecord> Stored() { return Records<TVatKindRecord>(kVatKindList); }
  // The kind numbers of the rows a picker shows.
  static std::vector<int> Numbers(QDialog& window) {
    std::vector<int> numbers;
    // Reads characters 1 to 3 of each row as the kind number, relying on rows laid out like
    // VatKindRowText's " 101 ...". For kind 50 the slice is " 50", and stoi skips the blank.
    for (const std::string& row : Rows(window)) numbers.push_back(std::stoi(row.substr(1, 3)));
    return numbers;
  }
};

TEST_F(VatKinds, RowCodesAsText) {
  struct tCase {
    const char* name;
    int regime;
    std::uint16_t code;
    const char* text;
  };
  // Formatted codes are four characters wide: a sign slot, then three digits in regime 6, or two
  // digits plus a suffix slot in regime 0. 4108 is row 12 with the minus mark, which is why "-12"
  // parses back to it in the next test. A row too wide for its field comes out as "   0" or "  0
  // ".
  const tCase cases[] = {
      {"minus and row 12", 6, 4108, "- 12"},
      {"record only", 6, kVatRowRecordOnly, "    "},
      {"a row beyond three digits", 6, 1000, "   0"},
      {"plain row", 6, 1, "   1"},
      {"suffix a in regime 0", 0, 12 | kVatRowSuffixA, " 12a"},
      {"minus and suffix in regime 0", 0, 12 | kVatRowSuffixA | kVatRowMinus, "-12a"},
      {"a row beyond two digits", 0, 100, "  0 "},
      {"Slovak regime writes no suffix", 8, 12 | kVatRowSuffixA, " 12 "},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Regime(c.regime);
    EXPECT_EQ(FormatVatKindNumber(c.code).view(), c.text);
  }
  // The mask strips the minus and suffix marks from a real row but leaves the record-only code
  // unchanged.
  EXPECT_EQ(MaskVatKind(4108), 12);
  EXPECT_EQ(MaskVatKind(12 | kVatRowSuffixA | kVatRowMinus), 12);
  EXPECT_EQ(MaskVatKind(kVatRowRecordOnly), kVatRowRecordOnly);
}

TEST_F(VatKinds, RowTextsAsCodes) {
  struct tCase {
    const char* name;
    int regime;
    const char* text;
    std::uint16_t code;
  };
  // Only the first four characters are read, so " 1234" yields 123. Values are capped at 999 in
  // regime 6 and at 99 in regime 0. Blanks parse to 0, not to the record-only code, even though
  // that code formats as four blanks.
  const tCase cases[] = {
      {"minus in a three-digit regime", 6, "-12", 4108},
      {"minus anywhere", 6, "12-", 4108},
      {"blank", 6, "    ", 0},
      {"no digits", 6, " -  ", kVatRowMinus},
      {"capped at 999", 6, "9999", 999},
      {"only the first 4 characters", 6, " 1234", 123},
      {"suffix in regime 0", 0, "12a", 12 | kVatRowSuffixA},
      {"capital suffix", 0, "12A", 12 | kVatRowSuffixA},
      {"minus with the suffix", 0, "-12a", 12 | kVatRowSuffixA | kVatRowMinus},
      {"minus without the suffix is dropped", 0, "-12", 12},
      {"capped at 99", 0, "123", 99},
      {"Slovak regime: no marks", 8, "-12a", 12},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Regime(c.regime);
    EXPECT_EQ(ParseVatRowText(c.text), c.code);
  }
  Regime(6);
  // The round trip is checked only on a marked row. Record-only would come back as 0.
  EXPECT_EQ(ParseVatRowText(FormatVatKindNumber(4108).view()), 4108) << "the text reads back";
}

TEST_F(VatKinds, RowsAdmittedByThePeriodsMasks) {
  struct tCase {
    const char* name;
    std::uint16_t code;
    std::uint16_t month, year;
    bool output, input;
  };
  // The minus mark is ignored when matching masks. The record-only code passes on the output side
  // even outside the table, but never on the input side. Month 99 with year 0 means the working
  // period, June 2020.
  const tCase cases[] = {
      {"row 1", 1, 6, 2020, true, false},
      {"row 10 by the mask 01?", 10, 6, 2020, true, true},
      {"row 19", 19, 6, 2020, true, true},
      {"row 2 only on the input side", 2, 6, 2020, false, true},
      {"row 20", 20, 6, 2020, false, false},
      {"the minus mark does not count", 1 | kVatRowMinus, 6, 2020, true, false},
      {"no row", 0, 6, 2020, false, false},
      {"record only", kVatRowRecordOnly, 6, 2020, true, false},
      {"a period outside the table", 1, 12, 2019, false, false},
      {"record only outside the table", kVatRowRecordOnly, 12, 2019, true, false},
      {"month 99 is the working period", 2, 99, 0, false, true},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsOutputVatRowAllowed(c.code, c.month, c.year), c.output);
    EXPECT_EQ(IsInputVatRowAllowed(c.code, c.month, c.year), c.input);
  }
  EXPECT_TRUE(Messages().empty()) << "a period outside the table is not reported";
}

// The installation keeps the masks with blanks for leading zeros ("  1",
// " 1?"); they admit the same rows as "001" and "01?".
TEST_F(VatKinds, MasksAsTheInstallationKeepsThem) {
  tVatRowInstallTable install{};
  install[0].OdObdobi = 202001;
  install[0].DoObdobi = 202312;
  install[0].UZP = "00001";
  install[0].PZP = "00002";
  // The installation record keeps each side's masks as one string. After loading, "00001" admits
  // row 1 on the output side only, and "00002" admits row 2 on the input side only.
  LoadVatRowTable(install, VatRowTable);
  EXPECT_TRUE(IsOutputVatRowAllowed(1, 6, 2020));
  EXPECT_FALSE(IsOutputVatRowAllowed(2, 6, 2020));
  EXPECT_TRUE(IsInputVatRowAllowed(2, 6, 2020));
  // A blank counts as a leading zero, so " 1?" admits 15 but no longer admits row 1.
  VatRowTable[0].UZP[0] = " 1?";
  EXPECT_TRUE(IsOutputVatRowAllowed(15, 6, 2020));
  EXPECT_FALSE(IsOutputVatRowAllowed(1, 6, 2020));
}

TEST_F(VatKinds, LookupOfAKind) {
  // The 1000 passed in comes back as 0, with success and a fully cleared record, before any kind
  // file exists.
  std::uint16_t kind = 1000;
  TVatKindRecord record = Kind(5, "left over");
  EXPECT_TRUE(GetVatKind(kind, record)) << "kind 0 needs no file";
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(record.DRUH_ZDPL, 0);
  EXPECT_EQ(record.NAZEV_ZDPL, "");

  kind = 101;
  EXPECT_FALSE(GetVatKind(kind, record)) << "no file yet";
  Add(kVatKindList, Kind(101, "Tuzemsko základní"));
  EXPECT_TRUE(GetVatKind(kind, record));
  EXPECT_EQ(ToUtf8(record.NAZEV_ZDPL), "Tuzemsko základní");
  kind = 102;
  // A failed lookup still clears the record, so callers never see the name of the previous kind.
  EXPECT_FALSE(GetVatKind(kind, record));
  EXPECT_EQ(record.DRUH_ZDPL, 0) << "the record is cleared";
  EXPECT_EQ(VatKindFile(), nullptr) << "the lookup closed what it opened";
}

TEST_F(VatKinds, PickerShowsOnlyTheKindsOfTheRegime) {
  for (const int n : {50, 150, 250, 350, 850, 950})
    Add(kVatKindList, Kind(static_cast<std::uint16_t>(n), "x"));
  struct tCase {
    int regime;
    std::vector<int> shown;
  };
  // In regime 5 only 150 and 950 are listed; regime 6 adds 250 and 850. Kinds 50 and 350 appear in
  // neither regime.
  const tCase cases[] = {{5, {150, 950}}, {6, {150, 250, 850, 950}}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.regime);
    Regime(c.regime);
    std::vector<int> shown;
    tGuiScript script;
    // Esc closes the picker after the rows are captured, so the help call returns false and leaves
    // the kind alone.
    script.Expect(kPicker).Inspect([&](QDialog& w) { shown = Numbers(w); }).Key(Qt::Key_Escape);
    std::uint16_t kind = 0;
    EXPECT_FALSE(PickVatKindHelp(kind));
    EXPECT_EQ(shown, c.shown);
  }
  // With a Slovak national currency the regime table does not apply.
  Regime(8);
  std::vector<int> shown;
  tGuiScript script;
  script.Expect(kPicker).Inspect([&](QDialog& w) { shown = Numbers(w); }).Key(Qt::Key_Escape);
  std::uint16_t kind = 0;
  PickVatKindHelp(kind);
  EXPECT_EQ(shown, (std::vector<int>{50, 150, 250, 350, 850, 950}));
}

TEST_F(VatKinds, PickerOfASideShowsTheKindsItsRowsAdmit) {
  Add(kVatKindList, Kind(101, "výstup", 1, 1));
  Add(kVatKindList, Kind(102, "vstup", 1, 2));
  Add(kVatKindList, Kind(103, "evidence", 1, kVatRowRecordOnly));
  struct tCase {
    std::uint8_t side;
    std::vector<int> shown;
  };
  const tCase cases[] = {
      {kVatSideOutput, {101, 103}}, {kVatSideInput, {102}}, {kVatSideBoth, {101, 102, 103}}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.side));
    std::vector<int> shown;
    tGuiScript script;
    script.Expect(kPicker).Inspect([&](QDialog& w) { shown = Numbers(w); }).Key(Qt::Key_Escape);
    std::uint16_t kind = 0;
    EXPECT_FALSE(SelectVatKind(kind, c.side, 1, nullptr, 2020, 6));
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(VatKinds, PeriodPickerShowsAllBandsAndTheNextOneFiltersAgain) {
  Add(kVatKindList, Kind(101, "základní", 1));
  Add(kVatKindList, Kind(102, "snížená", 2));
  std::vector<int> all, band2;
  TVatKindRecord chosen{};
  std::uint16_t kind = 102;
  {
    tGuiScript script;
    script.Expect(kPicker).Inspect([&](QDialog& w) { all = Numbers(w); }).Key(Qt::Key_Return);
    // Month 99 and year 0 stand for the working period. With this call, kinds of both bands are
    // listed, and Return takes the kind the picker opened at, 102, filling chosen with its record.
    EXPECT_TRUE(SelectVatKindForPeriod(kind, kVatSideBoth, 99, &chosen, 0));
  }
  EXPECT_EQ(all, (std::vector<int>{101, 102}));
  EXPECT_EQ(kind, 102) << "the picker opens at the kind";
  EXPECT_EQ(ToUtf8(chosen.NAZEV_ZDPL), "snížená");
  {
    tGuiScript script;
    script.Expect(kPicker).Inspect([&](QDialog& w) { band2 = Numbers(w); }).Key(Qt::Key_Escape);
    // A following band-2 picker must filter again, so the all-bands listing above must not stick
    // to later calls.
    EXPECT_FALSE(SelectVatKind(kind, kVatSideBoth, 2, nullptr, 2020, 6));
  }
  EXPECT_EQ(band2, (std::vector<int>{102}));
  EXPECT_EQ(kind, 102) << "Esc leaves the kind";
}

TEST_F(VatKinds, ListLineAndHeader) {
  TVatKindRecord r = Kind(101, "Tuzemsko", 1, 4108);
  r.SE_DPH = 343;
  r.AE_DPH = 121;
  r.KON_VYKAZ = "A4";
  r.DRUH_ZDPL_ODPOCET = 7;
  r.POVAHA_ZDPLNENI = 1;
  r.KOD_PLNENI = "3";
  r.REZERVA[0].Word = 1;
  const std::string line = ToUtf8(VatKindRowText(r));
  // 4108 shows as "- 12". ZAKLAD_DPH true shows as "=". The deduction kind, the nature and the
  // reserve word each fill their own columns.
  EXPECT_EQ(line, " 101 " + test::Pad("Tuzemsko", 71) + "A4 " + test::Pad("ZÁKLADNÍ SAZBA DPH", 19) +
                      " 343 121  - 12 = účetnictví   7 plný odpočet    3  OSS ");
  r.ZAKLAD_DPH = false;
  r.DRUH_ZDPL_ODPOCET = 0;
  r.POVAHA_ZDPLNENI = 0;
  r.REZERVA[0].Word = 0;
  const std::string changed = ToUtf8(VatKindRowText(r));
  // With ZAKLAD_DPH false the "=" becomes "<>". With the deduction kind, the nature and the
  // reserve word at zero, their columns become twenty blanks and the trailing six.
  EXPECT_EQ(changed.substr(changed.find("<>")), "<>účetnictví " + std::string(4 + 16, ' ') + "3      ");
  EXPECT_EQ(ToUtf8(VatKindHeaderLine()),
            test::Pad("Číslo a název druhu zdanitelného plnění", 76) + "KV " + test::Pad("Pásmo DPH", 19) +
                " Daň.účet  Řád.  Základ DPH O d p o č e t daně  Kód plnění do EU");
}

// The dialog's checks in their order, typed as a user would.
TEST_F(VatKinds, DialogRefusesInTheOrderOfItsChecks) {
  Add(kVatKindList, Kind(101, "základní", 1, 1));
  Add(kVatKindList, Kind(102, "snížená", 2, 2));
  auto field = [](QDialog& d, std::string_view label) -> TPrvek* {
    for (QLabel* l : d.findChildren<QLabel*>())
      if (l->text().toStdString().starts_with(label) && l->buddy()) return qobject_cast<TPrvek*>(l->buddy());
    return nullptr;
  };
  auto set = [&](std::string_view label, std::string text) {
    return [=](QDialog& d) {
      TPrvek* f = field(d, label);
      ASSERT_NE(f, nullptr) << label;
      f->setText(QString::fromStdString(text));
      // TextToData moves the typed text into the dialog's data, as leaving the field would, so F2
      // checks what was typed.
      f->TextToData(f->Text());
    };
  };
  auto tick = [](QDialog& d) {
    for (QCheckBox* b : d.findChildren<QCheckBox*>())
      if (b->text().contains("NEDAŇOVÉ")) b->setChecked(true);
  };
  auto band = [](int index) {
    return [index](QDialog& d) {
      for (QComboBox* c : d.findChildren<QComboBox*>())
        if (c->count() == 6) c->setCurrentIndex(index);
    };
  };
  tGuiScript script;
  script.Expect(kList).Key(Qt::Key_Insert);
  script.Expect(kInsert).Key(Qt::Key_F2);  // no number
  // Each F2 below trips exactly one check. An empty number comes first, then a deduction kind that
  // does not exist (999), then one in another band (102), then a number already taken (101). The
  // messages listed after the run come out in that same order.
  script.Inspect(set("Číslo", "103")).Inspect(set("Druh zdanitel", "999")).Key(Qt::Key_F2);
  script.Inspect(set("Druh zdanitel", "102")).Key(Qt::Key_F2);                             // another band
  script.Inspect(set("Druh zdanitel", "0")).Inspect(set("Číslo", "101")).Key(Qt::Key_F2);  // taken
  // The last round picks band index 2 and ticks the box. The dialog reports the band, saves the
  // kind with band 0, and returns to the list.
  script.Inspect(set("Číslo", "103")).Inspect(set("&Název", "evidence")).Inspect(band(2)).Inspect(tick);
  script.Key(Qt::Key_F2);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditVatKinds(0);

  const std::string twoBreaks = "\x0e\x0e";
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{
                "INFORMACE: Doplňte prosím číslo druhu zdanitelného plnění.",
                "INFORMACE: Vámi zadaný druh zdanitelného plnění pro odpočet daňové povinnosti neexistuje. " +
                    twoBreaks + "Zadejte znovu a lépe.",
                "INFORMACE: Vámi zadaný druh zdanitelného plnění pro odpočet daňové povinnosti je v jiném "
                "pásmu DPH "
                "než daňová povinnost. " +
                    twoBreaks + "Zadejte znovu a lépe.",
                "CHYBA: Pokoušíte se zadat již existující druh zdanitelného plnění.",
                "INFORMACE: Vámi zadané pásmo DPH není \"NEDAŇ\". \x0ePásmo bude opraveno.",
            }));
  const std::vector<TVatKindRecord> stored = Stored();
  // The new kind is stored after 101 and 102. Fields the dialog never touched keep the new-kind
  // defaults checked below.
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[2].DRUH_ZDPL, 103);
  EXPECT_EQ(stored[2].PASMO_DPH, 0);
  EXPECT_EQ(stored[2].RADEK_FORM, kVatRowRecordOnly);
  EXPECT_TRUE(stored[2].ZAKLAD_DPH) << "a new kind starts with the base equal";
  EXPECT_NE(StatusText().find("ČÍSELNÍKY - Číselník druhů zdanitelného plnění"), std::string::npos);
  // No steps left over means every expected window appeared and every key was used.
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(VatKinds, GenerationButtonsByLevel) {
  struct tCase {
    std::uint8_t level;
    std::uint16_t firstYear;
    std::vector<std::string> hints;
  };
  // Level 3 gets both buttons, with the file hint naming the regime-6 file. Level 2 gets only the
  // general generate button, and only when the first fiscal year is 2020 rather than 2008. Level 1
  // gets neither. A missing button is a null pointer, so hints stays shorter.
  const tCase cases[] = {
      {3,
       2020,
       {"vygenerování vět 343 do účtového rozvrhu podle číselníku druhů zd.plnění",
        "vygenerování číselníku z textového souboru DPH2022.TXT"}},
      {2, 2020, {"generování číselníku dph a účetního rozvrhu\rz textového souboru DPH20xx.TXT"}},
      {2, 2008, {}},
      {1, 2020, {}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.level));
    UserAccessLevel = c.level;
    FiscalYearBounds.FirstYear = c.firstYear;
    std::vector<std::string> hints;
    tGuiScript script;
    script.Expect(kList).Inspect([&](QDialog& w) {
      auto* list = dynamic_cast<tAktualizaceDPH*>(&w);
      ASSERT_NE(list, nullptr);
      for (QPushButton* b : {list->Generate343Button, list->GenerateButton})
        if (b) hints.push_back(b->toolTip().toStdString());
    });
    script.Key(Qt::Key_Escape);
    EditVatKinds(0);
    EXPECT_EQ(hints, c.hints);
  }
}

TEST_F(VatKinds, WindowsRenderedOffscreen) {
  TVatKindRecord r = Kind(101, "Tuzemské plnění - základní sazba", 1, 1);
  r.SE_DPH = 343;
  r.AE_DPH = 121;
  Add(kVatKindList, r);
  Add(kVatKindList, Kind(102, "Přijaté plnění - snížená sazba", 2, 2));
  std::vector<std::string> rowTexts;
  tGuiScript script;
  script.Expect(kList).Inspect(test::SaveShot("vat-kinds-list")).Key(Qt::Key_Return);
  // EditVatKinds(101) opens the list at that kind, so Return opens the edit dialog for it.
  script.Expect(" DRUH ZDANITELNÉHO PLNĚNÍ - oprava").Inspect(test::SaveShot("vat-kind-dialog")).Inspect([](QDialog& d) {
    // The button with the help picture.
    auto* help = d.findChild<QPushButton*>(QStringLiteral("Nápověda"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->text().isEmpty());
    EXPECT_FALSE(help->icon().isNull());
    help->click();
  });
  script.Expect("Seznam přípustných řádků ve formuláři přiznání k DPH").Inspect([&](QDialog& d) {
    for (QLabel* l : d.findChildren<QLabel*>())
      if (!l->text().isEmpty()) rowTexts.push_back(l->text().toStdString());
  });
  script.Inspect(test::SaveShot("vat-row-list")).Key(Qt::Key_Escape);
  script.Expect(" DRUH ZDANITELNÉHO PLNĚNÍ - oprava").Key(Qt::Key_Escape);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditVatKinds(101);
  // "01/2020 do 12/2023" comes from row 0's 202001–202312 span. The mask texts are those set up in
  // SetUp.
  for (const char* text : {"Platnost od 01/2020 do 12/2023", "Uskutečněná zdanitelná plnění",
                           "Přijatá zdanitelná plnění", "001", "01?", "002"})
    EXPECT_NE(std::find(rowTexts.begin(), rowTexts.end(), text), rowTexts.end()) << text;
  EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace
}  // namespace qir
