// The print providers of the invoice-book and cash-desk code lists: their
// acronyms as tables of values, the texts of their codes, and the dispatch by
// the form's type over the window's file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/Vat.h"
#include "invoices/BookPrint.h"
#include "invoices/CashDesks.h"
#include "invoices/IssuedInvoices.h"
#include "records/InvoiceRecords.h"
#include "tests/invoices/InvoiceWorld.h"
#include "tests/reports/CodeListPrintCheck.h"
#include "tests/support/TestProgram.h"

namespace qir {
namespace {

// The tests here get their own temporary world, named from this template.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-bookprint-XXXXXX"));

using ::testing::ElementsAre;

using test::AcronymsOf;
using test::ExpectValues;
using test::Form;
using test::tLines;
using test::tValues;

// Fills every book field the acronym test reads. The account triples show up there as zero-padded
// parts: 311, 001 and 00012 for ODB.
TIssuedInvoiceBookRecord Book() {
  TIssuedInvoiceBookRecord b{};
  b.Cislo = 7;
  b.Nazev = FromUtf8("Tuzemské faktury");
  b.DRUH = 0;
  b.TYP = 2;
  b.PredplnVynosy = true;
  b.ODB = {311, 1, 12};
  b.VYN = {602, 100, 0};
  b.ZN = {548, 0, 0};
  b.ZV = {648, 0, 0};
  b.POD[0].Mena = "EUR";
  b.POD[0].Ucet = {799, 5, 3};
  b.DruhDokladu = 31;
  b.PoslDoklad = 123;
  b.ZeDne = " 1. 2.2024";
  b.PlatiOd = 202401;
  b.PlatiDo = 999999;
  b.Zao = 50;
  b.JakZao = 2;
  b.JakZaoDPH = 1;
  b.JakaFaCastka = 0;
  return b;
}

class Acronyms : public test::tInvoiceWorld {};

TEST_F(Acronyms, IssuedBookAcronyms) {
  const TIssuedInvoiceBookRecord b = Book();
  // The rounding acronyms use the same texts as the code functions checked in CodesAndTheirTexts.
  // Zao 50, JakZao 2 and JakZaoDPH 1 give the texts listed there for those codes.
  ExpectValues(AcronymsOf(kIssuedBookPrint, &b), {{"KFV", "0007"},
                                                  {"NAZEV", "Tuzemské faktury"},
                                                  {"DRUHFA", "Zálohová faktura Tuzemsko"},
                                                  {"D", "0"},
                                                  {"PV", "ANO"},
                                                  {"OS", "311"},
                                                  {"OA", "001"},
                                                  {"OSTR", "00012"},
                                                  {"VS", "602"},
                                                  {"VE", "100"},
                                                  {"NS", "548"},
                                                  {"SV", "648"},
                                                  {"PS", "799"},
                                                  {"PA", "005"},
                                                  {"PSTR", "00003"},
                                                  {"DD", "0031"},
                                                  {"CD", "00123"},
                                                  {"ZEDNE", " 1. 2.2024"},
                                                  {"PLATOD", "202401"},
                                                  {"PLATDO", "999999"},
                                                  {"ZAO", "na padesátníky"},
                                                  {"JAKZAO", "dolu"},
                                                  {"ZAODPH", "na desetníky nahoru"},
                                                  {"FC", "včetně DPH"},
                                                  {"POD0M", "EUR"}});
}

TEST(BookPrintTexts, CodesAndTheirTexts) {
  struct tCase {
    int code;
    const char* total;
    const char* direction;
    const char* bookVat;
    const char* deskVat;
  };
  const tCase cases[] = {
      {0, "na koruny", "nahoru", "???", "???"},
      {1, "na desetníky", "matematicky", "na desetníky nahoru", "na desetníky"},
      {2, "na haléře", "dolu", "na haléře", "na haléře"},
      {50, "na padesátníky", "???", "???", "???"},
      {7, "???", "???", "???", "???"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(ToUtf8(BookTotalRoundingText(c.code)), c.total);
    EXPECT_EQ(ToUtf8(BookDirectionText(static_cast<std::uint8_t>(c.code))), c.direction);
    EXPECT_EQ(ToUtf8(BookVatRoundingText(static_cast<std::uint8_t>(c.code))), c.bookVat);
    EXPECT_EQ(ToUtf8(DeskVatRoundingText(static_cast<std::uint16_t>(c.code))), c.deskVat);
  }
  // The desk writes the down direction with its accent, the book without.
  EXPECT_EQ(ToUtf8(DeskDocRoundingText(50, 2)), "na padesátníky dolů");
  EXPECT_EQ(ToUtf8(DeskDocRoundingText(0, 1)), "na celé koruny matematicky");
  EXPECT_EQ(ToUtf8(DeskDocRoundingText(3, 0)), "??? nahoru");
}

TEST_F(Acronyms, CashDeskAcronyms) {
  // The band-1 rate must be set for PID to show "21%"; it is reset at the end so later tests start
  // without it.
  WorkingDateVatRates[1] = 21;
  TCashDeskRecord d{};
  d.Pokladna = 3;
  d.Nazev = "Hlavni";
  d.Stredisko = 42;
  d.PocZustatek = 1234.5;
  d.SE = 211;
  d.AE = 1;
  d.DruhDokladuP = 51;
  d.PoslDokladP = 0;
  d.DruhDokladuV = 52;
  d.PoslDokladV = 8;
  d.DatumPoslV = "12.03.2024";
  d.IMPL_PASMO_DPH_P = 1;
  d.IMPL_PASMO_DPH_V = 0;
  d.ZaokrouhleniDPH = 2;
  d.ZaoPD_NaKolik = 50;
  d.ZaoPD_Typ = 2;
  d.KumulovatDphP = true;
  d.Prava.Heslo[0] = "TAJNE";
  d.Cert_heslo = "CERTPW";
  // The receipt side has no last document (PoslDokladP 0 and no date), so PZEDNE shows the
  // no-movement text. VZEDNE shows the date given. PZ is printed 14 characters wide with two
  // decimals.
  const tValues values = AcronymsOf(kCashDeskPrint, &d);
  ExpectValues(values, {{"POK", "0003"},
                        {"ME", "CZK"},
                        {"NM", "CZK"},
                        {"STRE", "00042"},
                        {"PZ", "      1.234,50"},
                        {"SU", "211"},
                        {"AE", "001"},
                        {"PDD", "0051"},
                        {"PCD", "00000"},
                        {"PZEDNE", "bez pohybu"},
                        {"VZEDNE", "12.03.2024"},
                        {"PID", "21% ZÁKLAD.S."},
                        {"VID", "NEDAŇOVÉ "},
                        {"ZAODPH", "na haléře"},
                        {"ZAOPD", "na padesátníky dolů"},
                        {"PKD", "ANO"},
                        {"VKD", "NE"},
                        {"PASMO5", "PŘENES.DP"}});
  // Neither the access passwords nor the certificate's reach a form.
  for (const auto& [name, value] : values) {
    EXPECT_EQ(value.find("TAJNE"), std::string::npos) << name;
    EXPECT_EQ(value.find("CERTPW"), std::string::npos) << name;
  }
  WorkingDateVatRates = {};
}

TEST_F(Acronyms, ReceivedBookItemsCasesAndPurposes) {
  TReceivedInvoiceBookRecord b{};
  b.CISLO = 12;
  b.TYP = 1;
  b.DRUH = 1;
  b.SPLATKOVY_KALENDAR = true;
  b.NAKLADY = {501, 2, 7};
  // SPLATNOST prints as two digits, 9 as "09". The item price, like PZ, is 14 characters wide.
  b.SPLATNOST = 9;
  b.PLATI_OD = 199001;
  ExpectValues(AcronymsOf(kReceivedBookPrint, &b), {{"KFD", "0012"},
                                                    {"DRUHFA", "Běžná faktura Odvod - odpočet DPH"},
                                                    {"NS", "501"},
                                                    {"NA", "002"},
                                                    {"NSTR", "00007"},
                                                    {"SPL", "ANO"},
                                                    {"S", "09"},
                                                    {"PLATOD", "199001"},
                                                    {"IM", "CZK"}});
  TInvoiceItemRecord item{};
  item.CisloFP = 15;
  item.Nazev = "Servis";
  item.Mena = "EUR";
  item.CenaBez = 100;
  ExpectValues(AcronymsOf(kInvoiceItemPrint, &item),
               {{"FP", "000015"}, {"NAZEV", "Servis"}, {"ME", "EUR"}, {"CENABEZDPH", "        100,00"}});
  TCashCaseRecord cashCase{};
  cashCase.Cislo = 4;
  cashCase.DPH = 21;
  ExpectValues(AcronymsOf(kCashCasePrint, &cashCase), {{"PP", "000004"}, {"D", "021"}, {"ME", "CZK"}});
  TPaymentPurposeRecord purpose{};
  purpose.Cislo = 77;
  purpose.UCEL_PLATBY = "Drobny nakup";
  ExpectValues(AcronymsOf(kPaymentPurposePrint, &purpose),
               {{"UP", "000077"}, {"UCEL_PLATBY", "Drobny nakup"}});
}

class BookDispatch : public test::tInvoiceWorld {
 protected:
  void SetUp() override {
    tInvoiceWorld::SetUp();
    // The install path points into this world's root, and the 2024 folder is created. Opening the
    // book and item files below relies on both.
    ProgramInstallRecord.CA_P_Cesta = FromUtf8(root + "/P");
    std::filesystem::create_directories(root + "/P/2024");
    InstallPageLengthPortrait = 60;
  }
  tLines listing;
  std::vector<Str> script;
};

TEST_F(BookDispatch, TheFormsTypeDecidesWhatIsPrinted) {
  std::unique_ptr<tFileFKFV> books;
  ASSERT_TRUE(OpenIssuedInvoiceBooksFile(books));
  TIssuedInvoiceBookRecord b = Book();
  books->AddRecord(&b);
  std::unique_ptr<tFileFCFP> items;
  ASSERT_TRUE(OpenInvoiceItemsFile(items));
  TInvoiceItemRecord item{};
  item.CisloFP = 5;
  item.Nazev = "Polozka";
  items->AddRecord(&item);
  // The items file is closed after its record is added. The book file stays open, because it is
  // the window's file passed to the print.
  items->Done();

  const std::vector<Str> bookForm = Form({".RADEK", "K $KFV", ".KONEC"});
  const std::vector<Str> itemForm = Form({".RADEK", "P $FP::: $NAZEV:", ".KONEC"});
  tFormListEntry entry;
  entry.Typ = 44;
  // A form of type 44 from the book window prints the invoicing items.
  PrintIssuedInvoiceCodeList({.File = books.get(), .Listing = &listing, .SortIndex = 1}, "", itemForm,
                             nullptr, &script, entry);
  EXPECT_THAT(listing.lines, ElementsAre("P 000005 Polozka"));
  listing.lines.clear();
  entry.Typ = 43;
  PrintIssuedInvoiceCodeList({.File = books.get(), .Listing = &listing, .SortIndex = 1}, "", bookForm,
                             nullptr, &script, entry);
  EXPECT_THAT(listing.lines, ElementsAre("K 0007"));
  // The window's file stays open for the window.
  TIssuedInvoiceBookRecord again{};
  // Reading book 7 through the same handle after two prints shows the print left the window's file
  // open.
  EXPECT_TRUE(ReadIssuedInvoiceBookIn(*books, 7, again));
  books->Done();
  // Other types and an empty form print nothing.
  listing.lines.clear();
  entry.Typ = 45;
  // Typ 45 and an empty form print nothing and log no message, unlike an empty list below.
  PrintIssuedInvoiceCodeList({.Listing = &listing}, "", bookForm, nullptr, &script, entry);
  entry.Typ = 43;
  PrintIssuedInvoiceCodeList({.Listing = &listing}, "", {}, nullptr, &script, entry);
  EXPECT_TRUE(listing.lines.empty());
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(BookDispatch, AnEmptyListIsToldAndNothingPrinted) {
  tFormListEntry entry;
  entry.Typ = 41;
  // No desks or received books exist in this world. Each print logs that its list is empty, in
  // call order, and prints nothing.
  PrintCashDeskCodeList({.Listing = &listing}, "", Form({".RADEK", "$POK", ".KONEC"}), nullptr, &script,
                        entry);
  entry.Typ = 45;
  PrintReceivedInvoiceCodeList({.Listing = &listing}, "", Form({".RADEK", "$KFD", ".KONEC"}), nullptr,
                               &script, entry);
  EXPECT_TRUE(listing.lines.empty());
  EXPECT_THAT(ui.log, ElementsAre(::testing::HasSubstr("Číselník pokladen je prázdný."),
                                  ::testing::HasSubstr("Číselník KFD je prázdný.")));
}

TEST_F(BookDispatch, ADeskWithoutReceiptsAndTheKeptRecordSwitch) {
  std::unique_ptr<tCodeListFile> desks;
  ASSERT_TRUE(OpenCashDeskFile(desks));
  TCashDeskRecord d{};
  d.Pokladna = 2;
  desks->AddRecord(&d);
  desks->Done();
  tFormListEntry entry;
  entry.Typ = 41;
  // The form puts a .SPEC block with SOUVISLYRADEK ahead of the row template. The one desk still
  // prints one row, with the no-movement text because it has no receipts.
  PrintCashDeskCodeList({.Listing = &listing}, "",
                        Form({".SPEC", "SOUVISLYRADEK", ".KONEC", ".RADEK", "$POK $PZEDNE:::", ".KONEC"}),
                        nullptr, &script, entry);
  EXPECT_THAT(listing.lines, ElementsAre("0002 bez pohybu"));
}

}  // namespace
}  // namespace qir
