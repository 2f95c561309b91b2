// The print providers of the code lists: their acronyms as tables of values,
// and the dispatch by the form's type over the window's file, its sort order,
// the single-address work file and the empty lists.
#include "partners/CodeListForms.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/Numbers.h"
#include "base/Vat.h"
#include "codelists/a_FiDrDo.h"
#include "codelists/a_FiKurz.h"
#include "codelists/a_FiRozv.h"
#include "codelists/a_FiStre.h"
#include "codelists/a_FiZaka.h"
#include "codelists/a_Fi_DPH.h"
#include "partners/a_FiMaAd.h"
#include "records/AddressRecs.h"
#include "records/CodeListRecords.h"
#include "records/WorkFiles.h"
#include "reports/TextListing.h"
#include "tests/codelists/CodeListWorld.h"
#include "tests/reports/CodeListPrintCheck.h"

namespace qir {
namespace {

using test::AcronymsOf;
using test::ExpectValues;
using test::Form;
using test::tLines;
using test::tValues;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Sets the national currency and chart code that the providers read; a chart record with no
// currency prints this national CZK as its M.
class tProviderWorld : public test::tCodeListWorld {
 protected:
  void SetUp() override {
    tCodeListWorld::SetUp();
    NationalCurrencyCode = "CZK";
    ChartOfAccountsCode = "Rozp";
  }
  // Closes the shared chart until ChartOfAccountsFile gives null, so a test that left it open more
  // than once still hands the next test a closed chart; the currency is cleared before the base
  // teardown.
  void TearDown() override {
    while (ChartOfAccountsFile()) CloseChartOfAccounts();
    NationalCurrencyCode.clear();
    tCodeListWorld::TearDown();
  }
};

using Acronyms = tProviderWorld;

// Numbers are zero-padded to three digits: SE 221 stays "221" and AE 5 becomes "005"; SALDO true
// prints "1". With MENA empty, M falls back to the national CZK set in SetUp.
TEST_F(Acronyms, ChartAccountsCurrencyAndCodes) {
  tVetaRozvrh r{};
  r.SE = 221;
  r.AE = 5;
  r.NAZ_UCT = FromUtf8("Běžný účet");
  r.AKT_PAS = 'A';
  r.SALDO = true;
  ExpectValues(AcronymsOf(kChartPrint, &r), {{"SE", "221"},
                                             {"AE", "005"},
                                             {"NAZEV", "Běžný účet"},
                                             {"M", "CZK"},
                                             {"SALDO", "1"},
                                             {"POVAHA", ToUtf8(GetAccountNatureText('A'))}});
  r.MENA = "EUR";
  // ExpectValues checks only the pairs it is given, so these calls test M alone: a foreign
  // currency prints as stored.
  ExpectValues(AcronymsOf(kChartPrint, &r), {{"M", "EUR"}});
  r.MENA = "CZK";
  ExpectValues(AcronymsOf(kChartPrint, &r), {{"M", "CZK"}});
}

// Each list pads its numbers to its own width: cost centre 42 gives "00042" (five digits),
// document kind 31 gives "0031" (four) and VAT kind 7 gives "007" (three); an unset text such as
// POPIS prints empty.
TEST_F(Acronyms, SmallListsInTheirWidths) {
  TCostCentreRecord c{};
  c.STRED = 42;
  c.NAZ_STRED = "Dilna";
  ExpectValues(AcronymsOf(kCostCentrePrint, &c), {{"STRE", "00042"}, {"NAZEV", "Dilna"}, {"POPIS", ""}});

  TOrderRecord o{};
  o.ZAKAZKA = "Z-01";
  o.NAZEV_ZAKAZKY = "Stavba";
  ExpectValues(AcronymsOf(kOrderPrint, &o), {{"ZAKAZKA", "Z-01"}, {"NAZEV", "Stavba"}});

  TDocumentKindRecord d{};
  d.CIS_DR_DOKL = 31;
  d.DRUH_VSTUPU = 1;
  d.NAPOCET = 1;
  // NAPOCET picks the text: 1 prints counting within the month, 0 within the year.
  ExpectValues(AcronymsOf(kDocumentKindPrint, &d),
               {{"DD", "0031"}, {"NAPOCET", "v rámci měsíce"}, {"VSTUP", ToUtf8(GetModuleName(1))}});
  d.NAPOCET = 0;
  ExpectValues(AcronymsOf(kDocumentKindPrint, &d), {{"NAPOCET", "v rámci roku"}});

  TVatKindRecord v{};
  v.DRUH_ZDPL = 7;
  v.PASMO_DPH = 1;
  v.SE_DPH = 343;
  v.AE_DPH = 21;
  v.RADEK_FORM = 40;
  ExpectValues(AcronymsOf(kVatKindPrint, &v), {{"D", "007"},
                                               {"SE", "343"},
                                               {"AE", "021"},
                                               {"ZAKLAD", "základ DPH<>účetnictví"},
                                               {"RADEK_FORM", "40"},
                                               {"PASMO", ToUtf8(VatBandNames[1])},
                                               {"S", ToUtf8(VatKindCode(1))},
                                               {"F", ToUtf8(FormatVatKindNumber(40))}});
  v.ZAKLAD_DPH = true;
  ExpectValues(AcronymsOf(kVatKindPrint, &v), {{"ZAKLAD", "základ DPH =účetnictví"}});

  TExchangeRateRecord k{};
  k.Mena = "EUR";
  k.ZeDne = "1.2.2024";
  k.Mnozstvi = 100;
  k.DEVIZY = 25.125;
  k.VALUTY = 1234.5;
  // The rate fields are right-aligned: the 8-character date fills a width of 10 with two blanks,
  // amount 100 fills 6, and DEVIZY 25.125 prints with six decimals and a decimal comma in 10
  // characters.
  ExpectValues(AcronymsOf(kRatePrint, &k), {{"ME", "EUR"},
                                            {"ZEDNE", "  1.2.2024"},
                                            {"MNOZ", "   100"},
                                            {"DEVIZY", " 25,125000"},
                                            {"VALUTY", ToUtf8(FormatAmount(10, 6, 1234.5))}});
}

// Record arrays count from 0 but their acronyms from 1: NAZ_FIRM[2] is NAZFIRM3, POZN[5] is POZN6,
// E_MAIL[2].KOMU is KOMU3 and E_MAIL[4].ADRESA is EMAIL5. Balance 1500 prints as "1.500,00"
// right-aligned in 16 characters, and the unset SU and DD still print as "000" and "0000".
TEST_F(Acronyms, OwnAddress) {
  TOwnAddressRecord r{};
  r.MATCH_CODE = "BANKA1";
  r.NAZ_FIRM[2] = "Treti";
  r.ZVL_DISP = 8;
  r.FIN_URAD = true;
  r.MENA = "USD";
  r.POCATECNI_STAV_UCTU = 1500;
  r.POZN[5] = "Posledni";
  r.E_MAIL[2].KOMU = "Novak";
  r.E_MAIL[4].ADRESA = "a@b.cz";
  ExpectValues(AcronymsOf(kOwnAddressPrint, &r), {{"CISLO", "BANKA1"},
                                                  {"POVAHA", "FINURAD"},
                                                  {"NAZFIRM3", "Treti"},
                                                  {"KB", "0008"},
                                                  {"VM", "USD"},
                                                  {"POCZUST", "        1.500,00"},
                                                  {"POZN6", "Posledni"},
                                                  {"KOMU3", "Novak"},
                                                  {"EMAIL5", "a@b.cz"},
                                                  {"SU", "000"},
                                                  {"DD", "0000"}});
  // Without FIN_URAD the kind is ADRESA, and an empty MENA falls back to the national CZK just as
  // the chart's M does.
  r.FIN_URAD = false;
  r.MENA = "";
  ExpectValues(AcronymsOf(kOwnAddressPrint, &r), {{"POVAHA", "ADRESA"}, {"VM", "CZK"}});
}

// Each test prints through PrintCodeListByFormType with a list entry whose Typ alone picks the
// provider; lines gather in listing and stay there between calls unless a test clears them.
class Dispatch : public tProviderWorld {
 protected:
  // A null file makes the provider open the shared list of its type itself; sortIndex is the
  // window's index, which a provider may or may not follow.
  void Print(tSoubor* file, std::uint16_t sortIndex, std::uint8_t type, const std::vector<Str>& form) {
    tFormListEntry entry;
    entry.Typ = type;
    PrintCodeListByFormType(CodeListPrintMembers(),
                            {.File = file, .Listing = &listing, .SortIndex = sortIndex}, "", form, nullptr,
                            &script, entry);
  }
  tLines listing;
  std::vector<Str> script;
};

// Builds a chart record with only its number, name, STAT_ANAL and AKT_PAS 'A' set, so the printed
// orders depend on SE and STAT_ANAL alone.
tVetaRozvrh Account(std::uint16_t su, std::string_view name, std::string_view stat) {
  tVetaRozvrh r{};
  r.SE = su;
  r.NAZ_UCT = name;
  r.STAT_ANAL = stat;
  r.AKT_PAS = 'A';
  return r;
}

TEST_F(Dispatch, TheChartPrintsInTheWindowsSortOrder) {
  ASSERT_TRUE(OpenChartOfAccounts());
  TChartOfAccountsFile* chart = ChartOfAccountsFile();
  for (const tVetaRozvrh& r :
       {Account(211, "Pokladna", "C"), Account(221, "Banka", "A"), Account(311, "Odberatele", "B")})
    chart->AddRecord(&r);
  const std::vector<Str> form = Form({".RADEK", "$SE $NAZEV::::::::", ".KONEC"});
  struct tCase {
    std::uint16_t sortIndex;
    std::vector<std::string> lines;
  };
  // Records go in as 211 C, 221 A and 311 B: index 1 gives them by number, while indexes 2 and 3
  // both give the order of the STAT_ANAL letters A, B, C.
  const tCase cases[] = {
      {1, {"211 Pokladna", "221 Banka", "311 Odberatele"}},
      {2, {"221 Banka", "311 Odberatele", "211 Pokladna"}},
      {3, {"221 Banka", "311 Odberatele", "211 Pokladna"}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.sortIndex);
    listing.lines.clear();
    Print(chart, c.sortIndex, 31, form);
    // Lines are trimmed so the comparison sees only the number and the name, not the padding of
    // the printed line.
    for (std::string& l : listing.lines) l = TrimStr(l);
    EXPECT_EQ(listing.lines, c.lines);
  }
  // The window's shared file stays open for the window.
  EXPECT_EQ(ChartOfAccountsFile(), chart);
  // Without the window's file the provider opens the shared chart itself and
  // walks index 1.
  listing.lines.clear();
  // Sort index 3 is asked for, yet the first line is 211, which is the number order of index 1.
  Print(nullptr, 3, 31, form);
  EXPECT_EQ(listing.lines.size(), 3u);
  EXPECT_EQ(TrimStr(listing.lines.front()), "211 Pokladna");
  // A single close balances the open at 257, which shows the provider closed the chart it opened
  // for the null-file print.
  CloseChartOfAccounts();
  EXPECT_EQ(ChartOfAccountsFile(), nullptr);
}

// Each type from 31 to 38 except 36 reports its own empty-list message, and even a form with a
// head block prints no line.
TEST_F(Dispatch, EmptyListsAreToldWithNothingPrinted) {
  struct tCase {
    std::uint8_t type;
    const char* message;
  };
  const tCase cases[] = {
      {31, "Účetní rozvrh je prázdný."},           {32, "Číselník středisek je prázdný."},
      {33, "Číselník druhů dokladu je prázdný."},  {34, "Číselník druhů zdanitelného plnění je prázdný."},
      {35, "Číselník zakázek je prázdný."},        {37, "Číselník vlastních adres (fin.úřadů) je prázdný."},
      {38, "Číselník kurzový lístek je prázdný."},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.type);
    // The message log is cleared for each case so ElementsAre sees only this type's one message;
    // listing is not cleared, so its emptiness covers every case so far.
    ui.log.clear();
    Print(nullptr, 1, c.type, Form({".HLAVICKA", "Hlava", ".KONEC", ".RADEK", "x", ".KONEC"}));
    EXPECT_TRUE(listing.lines.empty());
    EXPECT_THAT(ui.log, ElementsAre(HasSubstr(c.message)));
  }
  // The shared files are closed again.
  EXPECT_EQ(ChartOfAccountsFile(), nullptr);
  EXPECT_EQ(CostCentreFile(), nullptr);
  EXPECT_EQ(DocumentKindFile(), nullptr);
  EXPECT_EQ(VatKindFile(), nullptr);
  EXPECT_EQ(OrderFile(), nullptr);
}

// A record is added so that nothing printed below comes from a missing provider or form, not from
// an empty list.
TEST_F(Dispatch, TypesWithoutAProviderPrintNothing) {
  TCostCentreRecord c{};
  c.STRED = 1;
  AddBytes(kCostCentreList, &c);
  // Type 9 prints chosen addresses of a selection, which a code-list window
  // does not give.
  for (std::uint8_t type : {9, 41, 0}) {
    SCOPED_TRACE(type);
    Print(nullptr, 1, type, Form({".RADEK", "x", ".KONEC"}));
  }
  // An empty form for cost centres prints nothing and, unlike an empty list, reports no message.
  Print(nullptr, 1, 32, {});
  EXPECT_TRUE(listing.lines.empty());
  EXPECT_TRUE(ui.log.empty());
  Print(nullptr, 1, 32, Form({".RADEK", "$STRE", ".KONEC"}));
  // With a form the same call prints STRED 1 as "00001", the five-digit width seen in the acronym
  // test.
  EXPECT_THAT(listing.lines, ElementsAre("00001"));
}

// Record B goes in before A, and the comparisons below show the order the provider takes for them.
TEST_F(Dispatch, OwnAddressesAlongIndexOneAndOneAddressFromItsWorkFile) {
  auto own = OpenOwnAddressFile();
  ASSERT_TRUE(own);
  TOwnAddressRecord a{};
  a.MATCH_CODE = "B";
  a.NAZ_FIRM[0] = "Alfa";
  TOwnAddressRecord b{};
  b.MATCH_CODE = "A";
  b.NAZ_FIRM[0] = "Beta";
  own->AddRecord(&a);
  own->AddRecord(&b);
  const std::vector<Str> form = Form({".RADEK", "$CISLO $NAZFIRM1", ".KONEC"});
  // Index 2 and then index 3 print the same two lines in the same order, so type 37 does not
  // follow the window's sort index.
  Print(own.get(), 2, 37, form);
  Print(own.get(), 3, 37, form);
  for (std::string& l : listing.lines) l = TrimStr(l);
  EXPECT_EQ(listing.lines.size(), 4u);
  EXPECT_EQ(listing.lines[0], listing.lines[2]);
  EXPECT_EQ(listing.lines[1], listing.lines[3]);

  // One address through a one-record work file: its temporary name begins
  // "!VA" as the address dialog makes it.
  const Str name = MakeTempFileName(WorkDir, "VA");
  // The key callback pads MATCH_CODE to ten characters and DescribeOwnAddressFields gives the
  // fields, so the work file holds records of the same shape as the address file.
  auto work = OpenWorkFile(
      name, sizeof(TOwnAddressRecord), 10, 0,
      [](const void* record, Str& key) {
        key = PadRight(static_cast<const TOwnAddressRecord*>(record)->MATCH_CODE, 10);
      },
      DescribeOwnAddressFields);
  ASSERT_TRUE(work);
  // The work file is told apart by its name prefix; the regular address file is not one, though
  // its records have the same shape.
  EXPECT_TRUE(IsAddressWorkFile(work.get(), "!VA"));
  EXPECT_FALSE(IsAddressWorkFile(own.get(), "!VA"));
  ASSERT_TRUE(work->AddRecord(&b));
  listing.lines.clear();
  // Only the work file's one record prints, although the address file holds that same record b
  // next to a.
  Print(work.get(), 1, 37, form);
  EXPECT_THAT(listing.lines, ElementsAre(HasSubstr("Beta")));
  // The work file is deleted and the address file closed, so neither outlives the test.
  work->DeleteFile();
  own->Done();
}

TEST_F(Dispatch, TheOwnAddressesKeepTheirRecordTogetherOnlyByTheExactSwitch) {
  // The switch is recognised only as the whole line "SOUVISLYRADEK"; a single trailing blank
  // leaves KeepRecordTogether false.
  for (const auto& [line, keep] : {std::pair{"SOUVISLYRADEK", true}, std::pair{"SOUVISLYRADEK ", false}}) {
    // A fresh reader for each case keeps the first case's switch from carrying over into the
    // second.
    tAkroOpisPtr reader(new tCodeListAkroOpis(kOwnAddressPrint));
    reader->Init(nullptr, 8, Form({".SPEC", line, ".KONEC", ".RADEK", "x", ".KONEC"}), &listing, nullptr,
                 nullptr, tFormListEntry{});
    EXPECT_EQ(reader->KeepRecordTogether, keep) << line;
  }
}

}  // namespace
}  // namespace qir
