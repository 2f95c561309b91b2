/*
 * Writes the bank sample data of the demo installation. The statement texts (GPC, semicolon,
 * MT940, comma-separated, column, English text and fixed-position) are built in memory. The
 * payment orders and bank cases go as records into keyed files of the demo fiscal year. The format
 * definition file ties each bank block to its sample file and to the order folder.
 * WriteDemoBankFiles is the only entry point: it creates both folders, then stops at the first
 * record or file that fails and leaves what was already written to its caller. The GPC, MT940,
 * column, English and fixed-position samples continue one balance: each opens with the closing
 * balance of the one before.
 */
#include "shell/DemoBankFiles.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/Cp1250.h"
#include "base/RunState.h"
#include "records/FileKeys.h"
#include "records/Paths.h"
#include "records/PaymentOrderRecords.h"
#include "shell/DemoInstall.h"

namespace qir {

namespace {

// Text at the width of its field: cut, or padded with blanks.
std::string Fit(std::string_view s, std::size_t width) {
  // Longer text is cut and shorter text is padded, so every later field keeps its offset in the
  // line: Fit("DEMO FIRMA S.R.O.", 20) gives the 17 characters and three blanks.
  std::string r(s.substr(0, width));
  r.resize(width, ' ');
  return r;
}

// Hellers as 14 digits, and the sign byte after them.
std::string Hellers(long long hellers) {
  // The magnitude is zero-padded to 14 digits and the sign byte follows, so every amount takes 15
  // characters: Hellers(-250) gives "00000000000250-".
  std::string digits = std::to_string(hellers < 0 ? -hellers : hellers);
  return std::string(14 - digits.size(), '0') + digits + (hellers < 0 ? "-" : "+");
}

// The dates are six-digit texts as they go into the line. prev is the opening balance and debit
// and credit are the turnovers, all in hellers.
struct tGpcStatement {
  std::string_view prevDate, date, number;
  long long prev, debit, credit;
};
// The amount is an unsigned count of hellers; the direction of the item is carried only by code.
struct tGpcItem {
  std::string_view counter, bank, document, varSym, konstSym, specSym, name, due;
  long long hellers;
  char code;  // 1 debit, 2 credit
};

constexpr std::string_view kGpcAccount = "0000192000145399";
// The same account, written as the GPC statements give it.
constexpr std::string_view kDemoOwnAccount = "000019-2000145399";

// The "074" statement header; the new balance follows from the turnovers.
std::string Gpc074(const tGpcStatement& s) {
  // The closing balance is prev - debit + credit. The first sample gives 10000000 - 250000 +
  // 1500000 = 11250000, which is the opening balance of the second statement. The second closes at
  // 11250000 + 800000 = 12050000, the 120500,00 that opens the MT940 sample.
  return "074" + Fit(kGpcAccount, 16) + Fit("DEMO FIRMA S.R.O.", 20) + Fit(s.prevDate, 6) + Hellers(s.prev) +
         Hellers(s.prev - s.debit + s.credit) + Hellers(s.debit) + Hellers(s.credit) + Fit(s.number, 3) +
         Fit(s.date, 6) + Fit("", 14);
}

// The "075" item.
std::string Gpc075(const tGpcItem& i) {
  // The item amount has 12 zero-padded digits and no sign byte, so items are given as positive
  // hellers, and code tells debit from credit.
  std::string amount = std::to_string(i.hellers);
  amount = std::string(12 - amount.size(), '0') + amount;
  return "075" + Fit(kGpcAccount, 16) + Fit(i.counter, 16) + Fit(i.document, 13) + amount + i.code +
         Fit(i.varSym, 10) + "00" + Fit(i.bank, 4) + Fit(i.konstSym, 4) + Fit(i.specSym, 10) + Fit("", 6) +
         Fit(i.name, 20) + Fit("", 5) + Fit(i.due, 6);
}

// Every line, including the last, ends in CR LF.
std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// One line of a payment order of the demo account (texts in UTF-8).
struct tDemoOrderLine {
  // The lines are initialised by position, so the fields after form are optional. A line that
  // stops at form pays from the default account 19-2000145399 at bank 800, with the own address
  // "DEMO". Orders 5 and 6 override all four own-account fields.
  int order, line;
  std::string_view payee, account;
  std::uint16_t bank;
  double amount;
  std::string_view varSym, konstSym, due, form;
  std::string_view currency = {};
  double foreignAmount = 0;
  // The firm's own account the order is paid from, its bank and own address.
  std::uint16_t ownBank = 800;
  std::string_view ownAccount = "19-2000145399";
  std::string_view ownBankName = "Česká spořitelna, a.s.";
  std::string_view ownAddress = "DEMO";
};

// The order number is appended to a fixed prefix: order 2 gives CISLO_BPU "202403  PU00002", and
// all three of its lines share it, told apart by RADEK_BPU. Each line gets the issue date " 1.
// 3.2024". Only payee, bank name and form text pass through FromUtf8; account and symbol fields
// are plain digits.
TPaymentOrderRec DemoOrderLine(const tDemoOrderLine& l) {
  TPaymentOrderRec r{};
  r.CISLO_BPU = "202403  PU0000" + std::to_string(l.order);
  r.RADEK_BPU = l.line;
  r.CISLO_FA = l.varSym;
  r.BS_ODB = l.ownAccount;
  r.KOD_BANKY_ODB = l.ownBank;
  r.NAZ_BANKY_ODB = FromUtf8(l.ownBankName);
  r.UHRADA = l.amount;
  r.DATUM_SPLATNOSTI = l.due;
  r.DATUM_VYSTAVENI = " 1. 3.2024";
  r.NAZ_FIRM1_DOD = FromUtf8(l.payee);
  r.BS_DOD = l.account;
  r.KOD_BANKY_DOD = l.bank;
  r.KONST_S = l.konstSym;
  r.FORMULAR = FromUtf8(l.form);
  r.MENA = l.currency;
  r.UHRADA_CIZI_MENA = l.foreignAmount;
  // Only a line with a currency gets the foreign payee's IBAN, SWIFT, country codes and town, and
  // the own-address match code; domestic lines leave them empty.
  if (!l.currency.empty()) {
    r.IBAN = "DE89370400440532013000";
    r.SWIFT = "COBADEFFXXX";
    r.ISO_KOD_DOD = "DE";
    r.ISO_KOD_BANKA = "DE";
    r.MESTO_FIRM_DOD = "Berlin";
    r.MATCH_CODE_ODB = l.ownAddress;
  }
  return r;
}

// The unsent orders of the demo account in LBPU of the fiscal year.
bool WriteDemoPaymentOrders(const tDemoInstallation& made) {
  // These two texts go into FORMULAR; order 3 alone is a collection.
  constexpr std::string_view payment = "Příkaz k úhradě", collection = "Příkaz k inkasu";
  const tDemoOrderLine lines[] = {
      {1, 1, "Dodavatel s.r.o.", "987654321", 2010, 3200.50, "556", "0008", " 6. 3.2024", payment},
      {2, 1, "Stavebniny Novák", "35-1234567", 100, 1500.00, "240017", "0308", " 8. 3.2024", payment},
      {2, 2, "Kancelářské potřeby a.s.", "2100456789", 2010, 2500.00, "240018", "0308", " 8. 3.2024",
       payment},
      {2, 3, "Energie Praha a.s.", "19-5544332211", 300, 12100.00, "240019", "0308", " 8. 3.2024", payment},
      {3, 1, "Odběratel a.s.", "1234567890", 100, 12500.00, "2024003", "0308", "11. 3.2024", collection},
      {4, 1, "Lieferant GmbH", "532013000", 0, 30120.00, "7780", "", "12. 3.2024", payment, "EUR", 1200.00},
      // Euro payments from the firm's accounts at the banks of the SEPA blocks.
      {5, 1, "Lieferant GmbH", "532013000", 0, 25100.00, "7781", "", "13. 3.2024", payment, "EUR", 1000.00, 2700,
       kDemoOwnAccount2700, "UniCredit Bank Czech Republic and Slovakia, a.s.", kDemoOwnAddress2700},
      {6, 1, "Lieferant GmbH", "532013000", 0, 12550.00, "7782", "", "14. 3.2024", payment, "EUR", 500.00, 300,
       kDemoOwnAccount0300, "Československá obchodní banka, a. s.", kDemoOwnAddress0300},
  };
  // The caller's FiscalYearDirName is saved and the demo year is set for as long as the LBPU file
  // is open. It is put back whatever the outcome.
  const str4 year = FiscalYearDirName;
  FiscalYearDirName = kDemoFiscalYear;
  bool ok = false;
  {
    // The inner block ends the file object before the global year is restored.
    tKeyedFile file("LBPU", made.YearDir);
    if (file.Init(3, 0)) {
      ok = true;
      for (const tDemoOrderLine& l : lines) {
        const TPaymentOrderRec r = DemoOrderLine(l);
        // After the first failed AddRecord, ok stays false and the && skips the remaining records.
        ok = ok && file.AddRecord(&r);
      }
    }
    // Done runs on every path, also when Init failed and nothing was added.
    file.Done();
  }
  FiscalYearDirName = year;
  return ok;
}

// Two bank cases: the supplier's payments by their variable symbol, and the
// customer's payments by the counter-account.
bool WriteDemoBankCases(const tDemoInstallation& made) {
  // Case 1 matches VAR_SYM 555, the supplier's item of the first GPC statement, and posts it to
  // 321. Case 2 matches the counter-account 1234567890/0100 of the customer's GPC items and posts
  // them to 311.
  TBankCaseRecord cases[2]{};
  cases[0].Cislo = 1;
  cases[0].Nazev = "Nákup materiálu"_w;
  cases[0].VAR_SYM = "555";
  cases[0].SE_PRIPADU = 321;
  cases[0].NAZEV_DO_POZN = true;
  cases[1].Cislo = 2;
  cases[1].Nazev = "Úhrady odběratele"_w;
  cases[1].PROTIUCET = "1234567890";
  cases[1].KOD_BANKY = 100;
  cases[1].SE_PRIPADU = 311;
  // The same save, set and restore of the global year as for LBPU, here around the BaPr file.
  const str4 year = FiscalYearDirName;
  FiscalYearDirName = kDemoFiscalYear;
  bool ok = false;
  {
    tKeyedFile file("BaPr", made.YearDir);
    if (file.Init(3, 0)) {
      ok = true;
      for (const TBankCaseRecord& r : cases) ok = ok && file.AddRecord(&r);
    }
    file.Done();
  }
  FiscalYearDirName = year;
  return ok;
}

bool WriteFile(const std::string& native, const std::string& bytes) {
  // Binary mode writes the CR LF bytes unchanged, and trunc replaces an older file of the same
  // name.
  std::ofstream out(native, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  // The state is read after close, so a failure to open, write or flush all give false.
  return static_cast<bool>(out);
}

}  // namespace

bool WriteDemoBankFiles(const tDemoInstallation& made) {
  const Str folder = made.DataPath + kDemoStatementFolder;
  std::error_code ec;
  // create_directories also returns false when the folder already exists; only a set error code
  // counts as failure.
  if (!std::filesystem::create_directories(NativePath(folder), ec) && ec) return false;

  // The statements of January and February 2024 of one account.
  const std::string gpc = CrLf({
      Gpc074({"311223", "310124", "001", 10000000, 250000, 1500000}),
      Gpc075(
          {"0000001234567890", "0100", "1", "2024001", "0308", "", "ODBERATEL A.S.", "310124", 1500000, '2'}),
      Gpc075(
          {"0000000987654321", "2010", "2", "555", "0008", "11", "DODAVATEL S.R.O.", "310124", 250000, '1'}),
      Gpc074({"310124", "290224", "002", 11250000, 0, 800000}),
      Gpc075(
          {"0000001234567890", "0100", "3", "2024002", "0308", "", "ODBERATEL A.S.", "290224", 800000, '2'}),
  });
  // The semicolon sample uses decimal commas and a minus sign for a debit. Its items match the
  // orders: Dodavatel -3200,50 with VS 556 is order 1 of LBPU, and Odběratel 12500,00 with VS
  // 2024003 is the collection order 3.
  const std::string csv = FromUtf8(
      "Název protiúčtu;Datum splatnosti;Částka;Protiúčet;Datum zaúčtování;Variabilní symbol;Měna;"
      "Zpráva;Konstantní symbol;Specifický symbol\r\n"
      "Odběratel a.s.; 5.03.2024;12500,00;1234567890/0100; 5.03.2024;2024003;CZK;Úhrada faktury;0308;\r\n"
      "Dodavatel s.r.o.; 6.03.2024;-3200,50;987654321/2010; 6.03.2024;556;CZK;Nákup materiálu;0008;11\r\n"
      "Nájemce s.r.o.;11.03.2024;8000,00;111222333/0300;11.03.2024;2024004;CZK;Nájem;0308;\r\n");

  // March 2024, split by the bank into two blocks of one statement.
  const std::string mt940 = FromUtf8(CrLf({
      ":20:VYPIS0003",
      ":25:0800/" + std::string(kDemoOwnAccount),
      ":28:00003/001",
      ":60F:C240229CZK120500,00",
      ":61:2403050305C12500,00NTRF",
      ":86:?20KS:0308?21VS:2024003?23 1234567890/0100?32ODBĚRATEL A.S.",
      ":61:2403060306D3200,50NTRF",
      ":86:?20KS:0008?21VS:556?22SS:11?23 987654321/2010?32DODAVATEL S.R.O.",
      ":62M:C240306CZK129799,50",
      "-",
      ":20:VYPIS0003",
      ":25:0800/" + std::string(kDemoOwnAccount),
      ":28:00003/002",
      ":60M:C240306CZK129799,50",
      ":61:2403110311C8000,00NTRF",
      ":86:?20KS:0308?21VS:2024004?23 111222333/0300?32NÁJEMCE S.R.O.",
      ":62F:C240311CZK137799,50",
      "-",
  }));

  // Bank 2600: one statement of the demo account in comma-separated lines.
  const std::string citi = FromUtf8(CrLf({
      "1,\"0000192000145399\",\"DEMO FIRMA S.R.O.\",\"CZK\",\"11032024\",\"12032024\",137799.50,\"+\"",
      "2,\"1\",\"CZK\",\"\",\"DOK1\",\"12032024\",4500.00,2,\"000000\",\"1234567890\",\"0100\",\"0308\","
      "\"2024005\",\"\",\"Odběratel a.s.\"",
      "2,\"2\",\"CZK\",\"\",\"DOK2\",\"12032024\",1500.00,1,\"000035\",\"1234567\",\"0100\",\"0308\","
      "\"240017\",\"\",\"Stavebniny Novák, s.r.o.\"",
  }));

  // Banks 5500, 3800 and 2200: one statement each in their own layouts.
  const auto at = [](std::size_t width, std::initializer_list<std::pair<int, std::string_view>> fields) {
    // at starts from a line of blanks of the given width and writes each text from its 1-based
    // column: {68, "14MAR24"} fills columns 68 to 74.
    std::string r(width, ' ');
    // replace overwrites exactly text.size() characters, so the line keeps its width as long as
    // every text ends within it.
    for (const auto& [pos, text] : fields) r.replace(static_cast<std::size_t>(pos) - 1, text.size(), text);
    return r;
  };
  // Separated items after the columns: counter-account (9), its bank (4),
  // name (10), constant (6), specific (12) and variable symbol (16).
  const auto column = [&](std::string_view mark, std::string_view amount, std::string_view balance,
                          std::vector<std::string> items) {
    // The 171-column head holds the own account, the currency, three dates, the mark (blank for a
    // credit, "D " for a debit), the amount at 75 and the running balance at 90.
    std::string line = at(171, {{1, kDemoOwnAccount},
                                {36, "CZK"},
                                {39, "    4"},
                                {49, "20240313"},
                                {57, "20240313"},
                                {65, "20240313"},
                                {73, mark},
                                {75, amount},
                                {90, balance},
                                {126, "O-GE-CC"}});
    // Each item is preceded by the byte 0x04. With the column part as field 1, items[k] is field
    // k+2: the counter-account items[7] is field 9 and the variable symbol items[14] is field 16.
    for (const std::string& item : items) line += '\x04' + item;
    return line;
  };
  // The balance goes on from the MT940 closing balance 137799,50: a credit of 2000,00 gives
  // 139799,50, and a debit of 500,00 leaves 139299,50.
  const std::string columns = FromUtf8(CrLf({
      column("  ", "        2000,00", "      139799,50",
             {"", "", "0100", "", "0308", "", "", "0000001234567890", "Odběratel a.s.", "", "", "", "", "",
              "0002024006"}),
      column("D ", "         500,00", "      139299,50",
             {"", "", "2010", "", "0008", "", "", "0000000987654321", "Dodavatel s.r.o.", "", "11", "", "",
              "", "557"}),
  }));
  // The English text sample goes on from the column sample: B/F 139,299.50 + 3,000.00 - 250.00
  // (the line marked DR) = 142,049.50 C/F.
  const std::string text = FromUtf8(CrLf({
      "                 ACCOUNT STATEMENT",
      at(75, {{1, "DEMO FIRMA S.R.O."}, {40, "A/C NO."}, {54, "2000145399"}, {64, "STAT.NO"}, {72, "0005"}}),
      at(74, {{1, "DATE"}, {68, "14MAR24"}}),
      at(76, {{1, "B/F BALANCE"}, {56, "         139,299.50"}}),
      at(76, {{1, "14MAR24"}, {9, "14MAR24"}, {26, "ODBERATEL A.S. 2024007"}, {56, "           3,000.00"}}),
      at(76, {{1, "14MAR24"},
              {9, "14MAR24"},
              {26, "0987654321 2010 NAKUP 558"},
              {56, "             250.00"},
              {75, "DR"}}),
      at(76, {{1, "C/F BALANCE"}, {56, "         142,049.50"}}),
  }));
  // The header carries the opening balance 142,049.50 from the English sample. Its items add
  // 4,000.00 (+000000400000 in hellers) and take off 2,000.00, which gives the closing
  // +0000014404950.
  const std::string fixed = FromUtf8(CrLf({
      at(126, {{1, "2000145399"},
               {11, "000019"},
               {19, "DEMO FIRMA S.R.O."},
               {41, "140324"},
               {48, "+0000014204950"},
               {63, "+0000014404950"},
               {108, "0006"},
               {120, "150324"}}),
      at(113, {{1, "1234567890"},
               {11, "000000"},
               {18, "150324"},
               {25, "DOK"},
               {29, "000001"},
               {36, "+000000400000"},
               {53, "0000000000"},
               {64, "0100"},
               {69, "0308"},
               {74, "0002024008"},
               {85, "150324"},
               {93, "ODBERATEL A.S."}}),
      at(113, {{1, "0987654321"},
               {11, "000000"},
               {18, "150324"},
               {25, "DOK"},
               {29, "000002"},
               {36, "-000000200000"},
               {53, "0000000011"},
               {64, "2010"},
               {69, "0008"},
               {74, "0000000559"},
               {85, "150324"},
               {93, "DODAVATEL S.R.O."}}),
  }));

  // The folder is turned to UTF-8 because the whole definition text passes through FromUtf8 once
  // it is assembled.
  const std::string folderText = ToUtf8(folder);

  // Each bank block opens with a "# > bank/format" line and closes with "# ---". The GPC,
  // semicolon and MT940 blocks take every file with their extension from the statement folder; the
  // other input blocks name one sample. Every output path points at the order folder.
  const std::string definition = FromUtf8(
      "REM Definice bankovních ústavů demonstrační instalace\r\n"
      "# > 0800/0 Česká spořitelna - výpisy GPC\r\n"
      "\"Jmeno vstupniho souboru z banky [c]\" \"" +
      folderText +
      "*.gpc\"\r\n"
      "\"Cesta vystupnich souboru [c]\" \"" +
      ToUtf8(made.DataPath + kDemoOrderFolder) +
      "\"\r\n"
      "\"Pridelena cast nazvu datoveho souboru [C1-4]\" \"PRIK\"\r\n"
      "\"Povinna pripona datoveho souboru [C1-3]\" \"KPC\"\r\n"
      "\"Text oznaceni uzivatelskeho navesti [C4]\" \"UHL1\"\r\n"
      "\"Nazev klienta [C20]\" \"DEMO FIRMA S.R.O.   \"\r\n"
      "\"Identifikacni kod banky [N4]\" \"0800\"\r\n"
      "# ---\r\n"
      "# > 0800/9S Česká spořitelna - export historie účtu (středník)\r\n"
      "\"Jmeno vstupniho souboru z banky [c]\" \"" +
      folderText +
      "*.csv\"\r\n"
      "\"Cislo vlastniho uctu [C1-18]\" \"" +
      std::string(kDemoOwnAccount) +
      "\"\r\n"
      "# ---\r\n"
      "# > 0800/3 Česká spořitelna - výpisy MT940\r\n"
      "\"Jmeno vstupniho souboru z banky [c]\" \"" +
      folderText +
      "*.sta\"\r\n"
      "# ---\r\n"
      "# > 2600/3 Citibank - výpisy a příkazy CSV\r\n"
      "\"Jmeno vstupniho souboru z banky [c]\" \"" +
      folderText + std::string(kDemoCitiStatements) +
      "\"\r\n"
      "\"Cesta vystupnich souboru [c]\" \"" +
      ToUtf8(made.DataPath + kDemoOrderFolder) +
      "\"\r\n"
      "\"Poslednich 8 znaku z cisla Citicard karty [C8]\" \"12345678\"\r\n"
      "\"Povinna pripona datoveho souboru [C1-3]\" \"TXT\"\r\n"
      "# ---\r\n"
      "# > 2700/S UniCredit Bank - převody SEPA\r\n"
      "\"Cesta vystupnich souboru [c]\" \"" +
      ToUtf8(made.DataPath + kDemoOrderFolder) +
      "\"\r\n"
      "\"Prefix jmena vystupniho souboru [c4]\" \"SEPA\"\r\n"
      "\"Pripona jmena vystupniho souboru [c3]\" \"XML\"\r\n"
      "# ---\r\n"
      "# > 0300/S ČSOB - převody SEPA\r\n"
      "\"Cesta vystupnich souboru [c]\" \"" +
      ToUtf8(made.DataPath + kDemoOrderFolder) +
      "\"\r\n"
      "\"Prefix jmena vystupniho souboru [c4]\" \"SEPA\"\r\n"
      "\"Pripona jmena vystupniho souboru [c3]\" \"XML\"\r\n"
      "# ---\r\n"
      "# > 5500/4 Banka 5500 - sloupcové výpisy a příkazy\r\n"
      "\"Jmeno vstupniho souboru z banky [c]\" \"" +
      folderText + std::string(kDemoColumnStatements) +
      "\"\r\n"
      "\"Cesta vystupnich souboru [c]\" \"" +
      ToUtf8(made.DataPath + kDemoOrderFolder) +
      "\"\r\n"
      "\"Prefix jména výstupního souboru [c4]\" \"RB\"\r\n"
      "\"Přípona jména výstupního souboru [c3]\" \"TXT\"\r\n"
      "# ---\r\n"
      "# > 3800/0 Banka 3800 - anglické výpisy a příkazy\r\n"
      "\"Jmeno vstupniho souboru z banky [c]\" \"" +
      folderText + std::string(kDemoTextStatements) +
      "\"\r\n"
      "\"Cesta vystupnich souboru [c]\" \"" +
      ToUtf8(made.DataPath + kDemoOrderFolder) +
      "\"\r\n"
      "\"Pridelena cast nazvu datoveho souboru [C1-2]\" \"VB\"\r\n"
      "\"Povinna pripona datoveho souboru [C1-3]\" \"TXT\"\r\n"
      "\"Identifikacni kod banky [N4]\" \"3800\"\r\n"
      "# ---\r\n"
      "# > 2200/0 Banka 2200 - výpisy a příkazy CSV\r\n"
      "\"Jmeno vstupniho souboru z banky [c]\" \"" +
      folderText + std::string(kDemoFixedStatements) +
      "\"\r\n"
      "\"Cesta vystupnich souboru [c]\" \"" +
      ToUtf8(made.DataPath + kDemoOrderFolder) +
      "\"\r\n"
      "\"Pridelena cast nazvu datoveho souboru [C1-2]\" \"HB\"\r\n"
      "\"Povinna pripona datoveho souboru [C1-3]\" \"CSV\"\r\n");

  // As with the statement folder, an order folder that already exists is no error.
  if (!std::filesystem::create_directories(NativePath(made.DataPath + kDemoOrderFolder), ec) && ec)
    return false;
  // The && chain stops at the first failure, and the files written before it remain for the caller
  // to remove. The definition file goes last, after every sample it names.
  return WriteDemoPaymentOrders(made) && WriteDemoBankCases(made) &&
         WriteFile(NativePath(folder + kDemoGpcStatements), gpc) &&
         WriteFile(NativePath(folder + kDemoCsvStatements), csv) &&
         WriteFile(NativePath(folder + kDemoMt940Statements), mt940) &&
         WriteFile(NativePath(folder + kDemoCitiStatements), citi) &&
         WriteFile(NativePath(folder + kDemoColumnStatements), columns) &&
         WriteFile(NativePath(folder + kDemoTextStatements), text) &&
         WriteFile(NativePath(folder + kDemoFixedStatements), fixed) &&
         WriteFile(NativePath(made.DataPath + "QIR_BANK.INI"), definition);
}

}  // namespace qir
