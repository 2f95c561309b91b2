// The SIPO import: the fixed columns of the file, the work key and the
// notes, the dialog, and the import of small files against partners and
// issued invoices (differences, unknown payers, foreign invoices, one line
// per invoice, the order of the payments, the VAT bands of an advance).
#include "documents/SipoImport.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <filesystem>
#include <fstream>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "invoices/InvoiceFiles.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "records/AddressRecs.h"
#include "records/Engine.h"
#include "records/InvoiceBookRecords.h"
#include "records/InvoiceRecords.h"
#include "tests/documents/AcctDocHost.h"
#include "tests/documents/PrefillBuilders.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Prvek.h"
#include "ui/a_Anc_EA.h"

namespace qir {
namespace {

// Every test of the file runs in a temporary world whose directory is made from this template.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-sipo-XXXXXX"));

using test::tAcctHostDocument;
using test::tGuiScript;

// Import texts are CP1250; they are converted to UTF-8 for comparing with the literals.
std::string U8(std::string_view cp1250) { return ToUtf8(cp1250); }
// Identification of issued invoice n, used both as the header key and as the expected KLICVSTUPU
// of a payment line.
str15 Invoice(int n) { return test::DocIdentOf(n, 2, "0301"); }

using test::SipoLine;

// Spaces in the date read as zeros, a minus may trail the amount, a blank first column skips the
// line, and a short line reads with empty fields.
TEST(SipoLines, FixedColumns) {
  struct Row {
    const char* name;
    std::string line;
    bool read;
    const char* sipo;
    double amount;
    std::int32_t date;
  };
  const Row rows[] = {
      {"a payment", SipoLine("000001", "1234567890", "500,00", "05.03.2024"), true, "1234567890", 500,
       20240305},
      {"spaces of the date read as zeros", SipoLine("1", "77", "1,5", " 5. 3.2024"), true, "77", 1.5,
       20240305},
      {"a minus anywhere", SipoLine("1", "77", "150,00-", "05.03.2024"), true, "77", -150, 20240305},
      {"six blanks skip the line", SipoLine("", "1234567890", "500,00", "05.03.2024"), false, "", 0, 0},
      {"a short line gives empty fields", "000002", true, "", 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    tSipoPaymentRec p{};
    // Only the blank first column makes ReadSipoLine refuse a line.
    ASSERT_EQ(ReadSipoLine(r.line, p), r.read);
    if (!r.read) continue;
    EXPECT_EQ(TrimStr(p.SIPO), r.sipo);
    EXPECT_EQ(p.Castka, r.amount);
    EXPECT_EQ(SipoPaymentDate(p), r.date);
  }
}

// The work key is 29 characters: ten for the date "0020240305", the SIPO number padded to ten, and
// the amount right-aligned in nine.
TEST(SipoLines, WorkKeyAndNotes) {
  // The currency code is needed by the difference note and is cleared at the end.
  NationalCurrencyCode = "CZK";
  tSipoPaymentRec p{};
  ASSERT_TRUE(ReadSipoLine(SipoLine("000001", "12345", "500,00", "05.03.2024"), p));
  const Str key = SipoWorkKey(p);
  EXPECT_EQ(key.size(), 29u);
  EXPECT_EQ(key, "0020240305" + std::string("12345     ") + "   500,00");
  EXPECT_EQ(U8(SipoPaymentNote(p)),
            "SIPO      000001\r\nodběratel 12345     \r\nobdobí    03/2024\r\nplatba    500,00\r\nze dne    "
            "05.03.2024");
  // Unpaid 480 against payment 500 gives the 20,00 difference line.
  EXPECT_EQ(U8(SipoDifferenceNote(480, 500)),
            "\r\n\r\n------------------------------\r\n"
            "nezaplaceno         480,00 CZK\r\n"
            "platba              500,00 CZK\r\n"
            "rozdíl               20,00 CZK");
  NationalCurrencyCode.clear();
}

class Sipo : public test::tAcctHostWorld {
 protected:
  void SetUp() override {
    tAcctHostWorld::SetUp();
    // Reset before and after each test so VAT payer status is off unless a test sets it.
    DataInstallRecord = tDataInstallRecord{};
    AddAccountOf(311, 0, "Odběratelé"_w, "", true);
    AddAccountOf(324, 0, "Zálohy"_w, "", true);
    // Invoice book 1 gives account 311, which matched payments credit.
    TIssuedInvoiceBookRecord book{};
    book.Cislo = 1;
    book.ODB.Su = 311;
    book.DD_UhradZaloh = 7;
    tFileFKFV fkfv;
    ASSERT_TRUE(fkfv.Init(2, 0));
    ASSERT_TRUE(fkfv.AddRecord(&book));
    fkfv.Done();
    // An unrelated invoice line: FAPO must hold something.
    AddInvoiceLine(Invoice(99), 1, 0, 0, 0);
    // Partners are matched through their SIPO numbers 1111 and 2222.
    AddPartner("P1", "Odběratel Jedna"_w, "1111");
    AddPartner("P2", "Odběratel Dva"_w, "2222");
  }
  void TearDown() override {
    DataInstallRecord = tDataInstallRecord{};
    tAcctHostWorld::TearDown();
  }
  static void AddPartner(std::string_view code, std::string_view name, std::string_view sipo) {
    test::AddSipoPartner(code, name, sipo);
  }
  static void AddInvoiceLine(std::string_view ident, int radek, std::uint16_t vatKind, double withVat,
                             double vat) {
    test::AddIssuedInvoiceLine(ident, radek, vatKind, withVat, vat);
  }
  // VAR_SYM is 240000 + n, e.g. 240001, and the unpaid amount starts equal to the total.
  static void AddInvoice(TAcctDocLines& l, int n, std::string_view partner, std::string_view name,
                         double total, std::string_view currency = {}, std::uint8_t typ = 1) {
    TIssuedInvoiceHeaderRec h{};
    h.Identifikace = Invoice(n);
    h.KnihaVF = 1;
    h.TYP = typ;
    h.VAR_SYM = str10(std::to_string(240000 + n));
    h.ODB1a = name;
    h.Partner = partner;
    h.CastkaCelkem = total;
    h.NezaplacenaCastka = total;
    h.NazevMeny = currency;
    h.Kurz = h.MnozstviKurzu = 1;
    ASSERT_TRUE(l.IssuedHeaders->AddRecord(&h));
  }
  // Overwrites root/SIPO.txt with the lines, each ended by CRLF, and returns its path.
  std::string File(const std::vector<std::string>& lines) {
    const std::string name = root + "/SIPO.txt";
    std::ofstream out(name, std::ios::binary);
    for (const auto& line : lines) out << line << "\r\n";
    return name;
  }
  // A March 2024 document with one empty line, so imported lines follow it.
  tAcctHostDocument& Doc() {
    auto& doc = NewDoc();
    doc.H().Key.Month = 3;
    doc.H().Key.Year = 2024;
    doc.Fill({LineWith(0, 0, 0, 0)});
    return doc;
  }
  // Relies on IsLineToSave leaving line n loaded in l.Line; notes come back in the same order as
  // the lines.
  static std::vector<tEditUR> Made(TAcctDocLines& l, std::vector<std::string>* notes = nullptr) {
    std::vector<tEditUR> out;
    for (std::int32_t n = 1; n <= l.LineCount; ++n)
      if (l.IsLineToSave(n)) {
        out.push_back(l.Line);
        if (notes) {
          std::string note;
          l.GetLineNoteText(n, note);
          notes->push_back(U8(note));
        }
      }
    return out;
  }
  // The import range is all of March 2024.
  static void Import(TAcctDocLines& l, const std::string& file) {
    ImportSipoFile(l, FromUtf8(file), 20240301, 20240331);
  }
  bool Logged(const std::string& text) const { return std::count(ui.log.begin(), ui.log.end(), text) > 0; }
};

TEST_F(Sipo, RefusalsWriteNothing) {
  {
    SCOPED_TRACE("everything outside the range; a line of six blanks");
    auto& doc = Doc();
    const std::string file =
        File({SipoLine("1", "1111", "500,00", "29.02.2024"), SipoLine("", "1111", "500,00", "05.03.2024"),
              SipoLine("1", "1111", "500,00", " 1.04.2024")});
    // All lines are outside March or skipped, so nothing is imported and the information message
    // is logged.
    Import(doc.L(), file);
    EXPECT_TRUE(Logged("INFORMACE: Soubor " + file +
                       " neobsahuje optimální data. \x0e\x0e"
                       "Doklad nelze předplnit."))
        << ::testing::PrintToString(ui.log);
    EXPECT_TRUE(Made(doc.L()).empty());
  }
  {
    SCOPED_TRACE("no issued invoices");
    auto& doc = Doc();
    doc.L().IssuedHeaders.reset();
    Import(doc.L(), File({SipoLine("1", "1111", "500,00", "05.03.2024")}));
    EXPECT_TRUE(Logged("INFORMACE: Soubor faktur vydaných není k dispozici.\r\rDoklad nelze předplnit."));
    EXPECT_TRUE(Made(doc.L()).empty());
  }
  {
    SCOPED_TRACE("a file that can't be opened");
    auto& doc = Doc();
    Import(doc.L(), root + "/none.txt");
    EXPECT_TRUE(Logged("CHYBA: Soubor " + root +
                       "/none.txt nelze otevřít. Chyba číslo 2.\x0e\x0e"
                       "Doklad nelze předplnit."))
        << ::testing::PrintToString(ui.log);
  }
  {
    // Filling the work file used to end the program on any engine failure.
    SCOPED_TRACE("a disk that fails under the second payment");
    auto& doc = Doc();
    AddInvoice(doc.L(), 1, "P1", "Odběratel Jedna"_w, 480);
    const std::string file =
        File({SipoLine("1", "1111", "100,00", "05.03.2024"), SipoLine("2", "1111", "200,00", "06.03.2024")});
    // Writes fail from the second payment on; the import must report the failing line and stop
    // without a fatal end, and the fault is removed after.
    tEngine::Get().SetWriteFault(2);
    Import(doc.L(), file);
    tEngine::Get().SetWriteFault(0);
    EXPECT_TRUE(Logged("CHYBA: Chyba při zpracování souboru [" + file +
                       "] na řádku č.2.\x0e"
                       "Chyba při čtení nebo zápisu na disk. (disk I/O error (injected "
                       "write fault)) | Funkce končí."))
        << ::testing::PrintToString(ui.log);
    EXPECT_TRUE(ui.fatalLines.empty());
    EXPECT_TRUE(Made(doc.L()).empty());
  }
}

TEST_F(Sipo, PaymentsBecomeLinesInKeyOrder) {
  auto& doc = Doc();
  auto& l = doc.L();
  AddInvoice(l, 1, "P1", "Odběratel Jedna"_w, 480);
  AddInvoice(l, 2, "P2", "Odběratel Dva"_w, 300);
  AddInvoice(l, 3, "P2", "Odběratel Dva"_w, 200, "EUR");  // never paid
  AddInvoice(l, 4, "PX", "Odběratel Dva"_w, 100);         // another partner's
  const std::string file = File({
      SipoLine("000003", "9999", "70,00", "06.03.2024"),   // unknown payer
      SipoLine("000002", "2222", "300,00", "05.03.2024"),  // the exact amount
      SipoLine("000001", "1111", "500,00", "05.03.2024"),  // more than owed
  });
  // The work key sorts by date, then SIPO: 05.03 1111, 05.03 2222, 06.03 9999, whatever the file
  // order.
  Import(l, file);
  std::vector<std::string> notes;
  const auto made = Made(l, &notes);
  ASSERT_EQ(made.size(), 3u);
  // 5 March: 1111 before 2222; then 6 March.
  EXPECT_EQ(made[0].UR_.KLICVSTUPU.view(), Invoice(1).view());
  EXPECT_EQ(made[0].UR_.DRUH_VSTUPU, 1);
  EXPECT_EQ(made[0].UR_.SU, 311);
  // The credit is capped at the 480 still unpaid though 500 came; "SIPO!" in VS1 and the
  // difference note mark the overpayment.
  EXPECT_EQ(made[0].UR_.DAL, 480);
  EXPECT_EQ(made[0].UhradaFa, 480);
  EXPECT_EQ(U8(made[0].UR_.VS1), "SIPO! 240001");
  EXPECT_EQ(notes[0].rfind("SIPO      000001\r\n", 0), 0u);
  const std::string tail =
      "nezaplaceno         480,00 CZK\r\nplatba              500,00 CZK\r\n"
      "rozdíl               20,00 CZK";
  ASSERT_GE(notes[0].size(), tail.size());
  EXPECT_EQ(notes[0].substr(notes[0].size() - tail.size()), tail);

  EXPECT_EQ(made[1].UR_.KLICVSTUPU.view(), Invoice(2).view());
  EXPECT_EQ(made[1].UR_.DAL, 300);
  // An exact payment has the plain variable symbol and no difference note.
  EXPECT_EQ(U8(made[1].UR_.VS1), "240002");
  EXPECT_EQ(notes[1].find("nezaplaceno"), std::string::npos);

  EXPECT_EQ(made[2].UR_.SU, 0) << "a line without account";
  EXPECT_EQ(made[2].UR_.DAL, 70);
  EXPECT_EQ(U8(made[2].UR_.VS1), "SIPO 9999");
  EXPECT_TRUE(made[2].UR_.POZNAMKA.empty());
  EXPECT_EQ(notes[2].rfind("Neidentifikovatelný odběratel/zálohy!\r\nSIPO      000003", 0), 0u);
  // 480 + 300 + 70 = 850.
  EXPECT_EQ(l.Totals.DAL[0], 850);
}

// One payment pays every open invoice of its partner once; a further payment
// of the partner finds none left and keeps its amount on a line without
// account (the invoice is not paid twice).
TEST_F(Sipo, AnInvoiceIsPaidOncePerImport) {
  // The first 400 pays invoices of 250 and 150; the second 400 finds none open and goes to an
  // account-less line with the partner's name, so the credits total 800.
  auto& doc = Doc();
  auto& l = doc.L();
  AddInvoice(l, 1, "P1", "Odběratel Jedna"_w, 250);
  AddInvoice(l, 2, "P1", "Odběratel Jedna"_w, 150);
  Import(l, File({SipoLine("1", "1111", "400,00", "05.03.2024"),
                  SipoLine("2", "1111", "400,00", "07.03.2024")}));
  const auto made = Made(l);
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(made[0].UR_.DAL + made[1].UR_.DAL, 400);
  EXPECT_NE(made[0].UR_.KLICVSTUPU, made[1].UR_.KLICVSTUPU);
  EXPECT_EQ(made[2].UR_.SU, 0);
  EXPECT_TRUE(made[2].UR_.KLICVSTUPU.empty());
  EXPECT_EQ(made[2].UR_.DAL, 400);
  EXPECT_EQ(U8(made[2].UR_.POZNAMKA), "Odběratel Jedna") << "the last partner read";
  EXPECT_EQ(l.Totals.DAL[0], 800);
}

// The payment lines follow the current line: appended after the last one,
// or inserted after a line in the middle with the lines below kept.
TEST_F(Sipo, LinesFollowTheCurrentLine) {
  struct Row {
    const char* name;
    std::int32_t current;
    std::vector<double> md, dal;  // of the lines after the import
  };
  const Row rows[] = {{"on the last line", 2, {10, 20, 0}, {0, 0, 480}},
                      {"in the middle", 1, {10, 0, 20}, {0, 480, 0}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto& doc = NewDoc();
    doc.H().Key.Month = 3;
    doc.H().Key.Year = 2024;
    doc.Fill({LineWith(311, 0, 10, 0), LineWith(311, 0, 20, 0)});
    auto& l = doc.L();
    if (r.current == 2) {
      std::int32_t row = 1;
      l.ScrollDown(1, row);
    }
    ASSERT_EQ(l.CurrentLine, r.current);
    // The issued headers outlast the first row, so the invoice is added only once.
    if (!l.IssuedHeaders->UsedRecs()) AddInvoice(l, 1, "P1", "Odběratel Jedna"_w, 480);
    Import(l, File({SipoLine("1", "1111", "480,00", "05.03.2024")}));
    const auto made = Made(l);
    ASSERT_EQ(made.size(), r.dal.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
      EXPECT_EQ(made[i].UR_.MA_DATI, r.md[i]) << i;
      EXPECT_EQ(made[i].UR_.DAL, r.dal[i]) << i;
    }
    // Only the payment is a credit, so the credit total is 480 in both cases.
    EXPECT_EQ(l.Totals.DAL[0], 480);
  }
}

TEST_F(Sipo, AdvanceOfAVatPayerGetsTheVatBandsOfItsLines) {
  DataInstallRecord.PlatceDPH = true;
  auto& doc = Doc();
  auto& l = doc.L();
  // Type 2 makes the invoice an advance, 363 in total.
  AddInvoice(l, 5, "P1", "Odběratel Jedna"_w, 363, {}, 2);
  AddInvoiceLine(Invoice(5), 1, 10, 242, 42);
  AddInvoiceLine(Invoice(5), 2, 0, 50, 0);  // no VAT kind: no band
  AddInvoiceLine(Invoice(5), 3, 10, 121, 21);
  Import(l, File({SipoLine("1", "1111", "363,00", "05.03.2024")}));
  const auto made = Made(l);
  ASSERT_EQ(made.size(), 1u);
  const tEditUR& line = made[0];
  // The payment date also becomes the VAT date, and the VAT period is March 2024.
  EXPECT_EQ(line.DatumDPH, "05.03.2024");
  EXPECT_EQ(line.DatumPlatby, "05.03.2024");
  EXPECT_EQ(line.ObdobiDPH_Mesic, 3);
  EXPECT_EQ(line.ObdobiDPH_Rok, 2024);
  // The second line of the same kind takes the same first band.
  EXPECT_EQ(line.DD_ZFa_.Pasmo[0].DruhDPH, 10);
  EXPECT_EQ(line.DD_ZFa_.Pasmo[0].Uhrada_VcDPH_Kc, 121);
  EXPECT_EQ(line.DD_ZFa_.Pasmo[0].Uhrada_DPH_Kc, 21);
  EXPECT_EQ(line.DD_ZFa_.Pasmo[0].Identifikace, "0007");
  EXPECT_EQ(line.DD_ZFa_.Pasmo[1].DruhDPH, 0);
}

// With program date 15. 3.2024 the dialog offers 1. 3 to 31. 3; a missing file name is set and F2
// is refused with an error, though the range is still returned.
TEST_F(Sipo, DialogOffersTheMonthAndRefusesAMissingFile) {
  UseProgramDate = true;
  ProgramDate = "15. 3.2024";
  Str name;
  std::int32_t from = 0, to = 0;
  std::vector<std::string> texts;
  tGuiScript script;
  script.Expect("Zadejte soubor se vstupními daty [SIPO.txt]").Inspect([&](QDialog& d) {
    d.grab().save(QString::fromStdString(test::TestOutputDir() + "/d11-sipo.png"));
    auto fields = d.findChildren<TPrvek*>();
    ASSERT_EQ(fields.size(), 3);
    for (TPrvek* f : fields) texts.push_back(f->text().toStdString());
    fields[2]->setText(QString::fromStdString(root + "/chybí.txt"));
  });
  script.Key(Qt::Key_F2);
  EXPECT_FALSE(AskSipoImport(name, from, to));
  UseProgramDate = false;
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], " 1. 3.2024");
  EXPECT_EQ(texts[1], "31. 3.2024");
  EXPECT_EQ(from, 20240301);
  EXPECT_EQ(to, 20240331);
  EXPECT_TRUE(Logged("CHYBA: Soubor\r" + root + "/chybí.txt\rneexistuje!"))
      << ::testing::PrintToString(ui.log);
}

}  // namespace
}  // namespace qir
