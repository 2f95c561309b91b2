// Equivalent lines in the other currency: the user's pair with its key and
// marks, the equivalents of the invoice payments, the refusals that change
// nothing, the bank's other ledger account and the bank line of the
// debit/credit dialog.
#include <gtest/gtest.h>

#include "base/Cp1250.h"
#include "base/DocIdent.h"
#include "base/Text.h"
#include "partners/a_FiMaAd.h"
#include "tests/documents/AcctDocHost.h"
#include "tests/support/TestProgram.h"

namespace qir {
namespace {

QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-udequiv-XXXXXX"));

using test::tAcctHostDocument;

class Equivalents : public test::tAcctHostWorld {
 protected:
  void SetUp() override {
    tAcctHostWorld::SetUp();
    AddAccountOf(221, 1, "Běžný účet"_w);
    AddAccountOf(221, 2, "Devizový účet"_w, "EUR");
    AddAccountOf(548, 0, "Ostatní"_w);
    AddAccountOf(311, 0, "Odběratelé"_w, "", true);
    AddAccountOf(999, 1, "Podrozvaha EUR"_w, "EUR", false, 'X');
  }
  // A document in EUR at 25,00 per 1 unit of the kind 7.
  tAcctHostDocument& EuroDoc(const std::vector<tEditUR>& lines) {
    auto& doc = NewDoc();
    doc.H().CurrencyIndex = 1;
    doc.H().Rec.MENA = "EUR";
    doc.H().Rec.KURZ = 25;
    doc.H().Rec.MNOZSTVI = 1;
    doc.H().Kind = 7;
    doc.Fill(lines);
    return doc;
  }
  static tEditUR Euro(tEditUR l, double kurz) {
    l.UR_.MENA = "EUR";
    l.UR_.KURZ = kurz;
    l.UR_.MNOZSTVI = 1;
    return l;
  }
  static void AddOwnAddress(std::string_view match, bool taxOffice, std::uint16_t kind, std::uint16_t su,
                            std::uint16_t ae, std::uint16_t suKc, std::uint16_t aeKc) {
    auto file = OpenOwnAddressFile(2);
    ASSERT_TRUE(file);
    TOwnAddressRecord r{};
    r.MATCH_CODE = match;
    r.FIN_URAD = taxOffice;
    r.DRUH_DOK_UCTU_BANKA = kind;
    r.SE_UCTU_BANKA = su;
    r.AE_UCTU_BANKA = ae;
    r.SE_UCTU_BANKA_KC = suKc;
    r.AE_UCTU_BANKA_KC = aeKc;
    r.MENA = "EUR";
    ASSERT_TRUE(file->AddRecord(&r));
    file->Done();
  }
  static tEditUR At(TAcctDocLines& l, std::int32_t n) {
    l.LoadLine(n);
    return l.Line;
  }
};

TEST_F(Equivalents, HomeLineGetsItsEuroValueOnTheSameSideAndTheFirstTwoKeys) {
  auto& doc = EuroDoc({LineWith(548, 0, 1000, 0), LineWith(0, 0, 0, 0), LineWith(311, 0, 0, 500)});
  auto& l = doc.L();
  ASSERT_TRUE(l.GenerateEquivalentLine(0, 0, true, {}, 0));
  EXPECT_EQ(l.CurrentLine, 2);
  const tEditUR source = At(l, 1), equivalent = At(l, 2);
  EXPECT_EQ(source.JeUhradou, 7);
  EXPECT_EQ(ToUtf8(source.UR_.KLICVSTUPU), "EUR1");
  EXPECT_EQ(equivalent.JeUhradou, 8);
  EXPECT_EQ(ToUtf8(equivalent.UR_.KLICVSTUPU), "EUR1");
  EXPECT_EQ(ToUtf8(equivalent.UR_.MENA), "EUR");
  EXPECT_EQ(equivalent.UR_.KURZ, 25);
  EXPECT_EQ(equivalent.UR_.MA_DATI, 40);
  EXPECT_EQ(equivalent.UR_.DAL, 0);
  EXPECT_EQ(equivalent.UR_.DRUH_VSTUPU, 0);
  EXPECT_EQ(equivalent.UR_.RADEK, 2);
  EXPECT_EQ(l.LineCount, 3);
  // The user's equivalent can't take the focus.
  EXPECT_FALSE(l.IsLineEnterable(2));

  // The second equivalent of the document: a line whose next line is empty.
  l.SetCurrent(3, 3);
  l.LoadLine(3);
  ASSERT_TRUE(l.GenerateEquivalentLine(0, 0, true, {}, 0));
  EXPECT_EQ(ToUtf8(At(l, 3).UR_.KLICVSTUPU), "EUR2");
  const tEditUR second = At(l, 4);
  EXPECT_EQ(ToUtf8(second.UR_.KLICVSTUPU), "EUR2");
  EXPECT_EQ(second.UR_.DAL, 20);
  EXPECT_EQ(l.LineCount, 4);
  // The totals count the new lines: EUR on an ordinary account counts as
  // ordinary, so MD = 1000 + 40.
  EXPECT_EQ(l.Totals.MD[0], 1040);
}

TEST_F(Equivalents, EuroLineWithRateOneFirstTakesTheHeadersRate) {
  auto& doc = EuroDoc({Euro(LineWith(548, 0, 0, 40), 1)});
  auto& l = doc.L();
  ASSERT_TRUE(l.GenerateEquivalentLine(0, 0, true, {}, 0));
  const tEditUR source = At(l, 1), equivalent = At(l, 2);
  EXPECT_EQ(source.UR_.KURZ, 25);
  EXPECT_EQ(source.JeUhradou, 8);
  EXPECT_EQ(equivalent.JeUhradou, 7);
  EXPECT_EQ(ToUtf8(equivalent.UR_.KLICVSTUPU), "EUR1");
  EXPECT_TRUE(equivalent.UR_.MENA.empty());
  EXPECT_EQ(equivalent.UR_.DAL, 1000);
  EXPECT_EQ(equivalent.UR_.MA_DATI, 0);
}

// The equivalents the invoice payments ask for: the account, the key and
// the kind come from the caller.
TEST_F(Equivalents, PaymentKindsTakeTheirMarksAndSides) {
  const str15 invoice = test::DocIdentOf(41, 2, "0301");
  struct tCase {
    const char* name;
    double sourceMd, sourceDal;
    std::uint8_t sourceMark;
    double uhradaFa;
    bool sameSides;
    std::uint8_t kind;
    double md, dal;
    std::uint8_t mark;
    double equivalentUhradaFa;
  } cases[] = {
      // The payment of an invoice in EUR keeps the amount in the currency.
      {"evidence of a EUR payment", 0, 1000, 1, 38.5, true, 12, 0, 38.5, 2, 1000},
      {"evidence of a home payment", 0, 1000, 0, 1000, true, 12, 0, 40, 2, 1000},
      {"bank equivalent, sides exchanged", 0, 1000, 1, 38.5, false, 14, 40, 0, 3, 0},
      {"received evidence of a EUR payment", 1000, 0, 4, 38.5, true, 13, 38.5, 0, 5, 1000},
      {"received bank equivalent", 1000, 0, 4, 38.5, false, 15, 0, 40, 6, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tEditUR pay = LineWith(311, 0, c.sourceMd, c.sourceDal);
    pay.UR_.DRUH_VSTUPU = 1;
    pay.UR_.KLICVSTUPU = invoice;
    pay.UR_.VS1 = "2024041";
    pay.UR_.POZNAMKA = "Odběratel"_w;
    pay.JeUhradou = c.sourceMark;
    pay.UhradaFa = c.uhradaFa;
    pay.MenaFa = "EUR";
    auto& doc = EuroDoc({pay});
    auto& l = doc.L();
    ASSERT_TRUE(l.GenerateEquivalentLine(999, 1, c.sameSides, invoice.view(), c.kind));
    const tEditUR e = At(l, 2);
    EXPECT_EQ(e.UR_.SU, 999);
    EXPECT_EQ(e.UR_.AE, 1);
    EXPECT_EQ(e.UR_.DRUH_VSTUPU, c.kind);
    EXPECT_EQ(e.UR_.KLICVSTUPU.view(), invoice.view());
    EXPECT_EQ(ToUtf8(e.UR_.MENA), "EUR");
    EXPECT_EQ(e.UR_.MA_DATI, c.md);
    EXPECT_EQ(e.UR_.DAL, c.dal);
    EXPECT_EQ(e.JeUhradou, c.mark);
    if (c.kind == 12 || c.kind == 13) EXPECT_EQ(e.UhradaFa, c.equivalentUhradaFa);
    if (c.kind == 12 || c.kind == 13) EXPECT_TRUE(e.MenaFa.empty());
    EXPECT_EQ(e.UR_.VS1.view(), "2024041");
    EXPECT_EQ(e.UR_.POZNAMKA.view(), "Odběratel"_w);
    // The payment line keeps its marks.
    EXPECT_EQ(At(l, 1).JeUhradou, c.sourceMark);
    EXPECT_EQ(l.HighestKeyNumber, 0);
  }
}

// Every refusal is one error window and leaves every line as it was.
TEST_F(Equivalents, RefusalsChangeNoLine) {
  tEditUR marked = LineWith(548, 0, 10, 0);
  marked.JeUhradou = 7;
  tEditUR invoiceLine = LineWith(311, 0, 0, 10);
  invoiceLine.UR_.DRUH_VSTUPU = 1;
  invoiceLine.UR_.KLICVSTUPU = test::DocIdentOf(41, 2, "0301");
  struct tCase {
    const char* name;
    bool foreign;
    std::vector<tEditUR> lines;
    std::string message;
  } cases[] = {
      {"home document", false, {LineWith(548, 0, 10, 0)}, "V hlavičce dokladu není zadaná cizí měna !"},
      {"empty line", true, {LineWith(0, 0, 0, 0)}, "Řádek není vyplněn, akce nemá smysl."},
      {"line with an equivalent", true, {marked}, "Řádek již má svůj ekvivalent"},
      {"invoice line",
       true,
       {invoiceLine},
       "Vygenerování ekvivalentu hodnoty řádku není přípustné na řádku úhrady faktury."},
      {"filled next line",
       true,
       {LineWith(548, 0, 10, 0), LineWith(311, 0, 0, 10)},
       "Pro vygenerování ekvivalentu hodnoty řádku musí následovat prázdný řádek.\r\r"
       "Vložte řádek a akci opakujte."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& doc = c.foreign ? EuroDoc(c.lines) : NewDoc();
    if (!c.foreign) doc.Fill(c.lines);
    auto& l = doc.L();
    std::vector<tEditUR> before;
    for (std::int32_t n = 1; n <= l.LineCount; ++n) before.push_back(At(l, n));
    l.LoadLine(1);
    ui.log.clear();
    EXPECT_FALSE(l.GenerateEquivalentLine(0, 0, true, {}, 0));
    ASSERT_EQ(ui.log.size(), 1u);
    EXPECT_EQ(ui.log[0], "CHYBA: " + c.message);
    ASSERT_EQ(l.LineCount, static_cast<std::int32_t>(before.size()));
    for (std::int32_t n = 1; n <= l.LineCount; ++n) {
      const tEditUR now = At(l, n);
      EXPECT_EQ(std::memcmp(&now.UR_, &before[static_cast<std::size_t>(n - 1)].UR_, sizeof now.UR_), 0) << n;
      EXPECT_EQ(now.JeUhradou, before[static_cast<std::size_t>(n - 1)].JeUhradou);
    }
    EXPECT_EQ(l.HighestKeyNumber, 0);
    EXPECT_EQ(l.CurrentLine, 1);
  }
}

// A document stored with the pairs "EUR1" to "EUR3" numbers its next pair 4.
TEST_F(Equivalents, ReloadedDocumentContinuesTheCounter) {
  const str15 ident = test::DocIdentOf(7);
  const str15 other = test::DocIdentOf(8);
  std::int32_t row = 0;
  for (int k = 1; k <= 3; ++k) {
    for (int side = 0; side < 2; ++side) {
      auto rec = test::LineOf(1, ident.view(), ++row, 548, 0, side == 0 ? 1000 : 0, side == 0 ? 0 : 1000);
      rec.KLICVSTUPU = "EUR" + std::to_string(k);
      rec.KomplUhr_UD = other;
      std::int32_t recNo = 0;
      ASSERT_TRUE(lines->AddRec(recNo, &rec));
    }
  }
  auto newLine = test::LineOf(1, ident.view(), ++row, 548, 0, 100, 0);
  std::int32_t recNo = 0;
  ASSERT_TRUE(lines->AddRec(recNo, &newLine));
  auto& doc = NewDoc();
  doc.SetIdentification(ParseDocIdent(ident.view()));
  doc.L().LineCount = 0;
  ASSERT_TRUE(doc.L().LoadDocument("1" + std::string(ident.view())));
  doc.L().EndLoad();
  doc.H().CurrencyIndex = 1;
  doc.H().Rec.MENA = "EUR";
  doc.H().Rec.KURZ = 25;
  doc.H().Rec.MNOZSTVI = 1;
  auto& l = doc.L();
  ASSERT_EQ(l.LineCount, 7);
  l.LoadLine(7);
  l.CurrentLine = 7;
  l.CurrentRow = std::min<std::int32_t>(7, l.CreatedRows);
  l.Row(l.CurrentRow)->LineNumber = 7;
  ASSERT_TRUE(l.GenerateEquivalentLine(0, 0, true, {}, 0));
  EXPECT_EQ(ToUtf8(At(l, 7).UR_.KLICVSTUPU), "EUR4");
  EXPECT_EQ(ToUtf8(At(l, 8).UR_.KLICVSTUPU), "EUR4");
}

// The bank of the document (the own address of its kind, tax offices
// skipped) gives the equivalent of a line on one of its accounts the other.
TEST_F(Equivalents, BankAccountOfTheEquivalent) {
  AddOwnAddress("A", true, 7, 222, 9, 222, 8);  // a tax office of the same kind
  AddOwnAddress("B", false, 7, 221, 2, 221, 1);
  struct tCase {
    const char* name;
    tEditUR source;
    std::uint16_t kind;
    std::uint16_t su, ae;
  } cases[] = {
      {"EUR bank line gets the home account", Euro(LineWith(221, 2, 40, 0), 25), 7, 221, 1},
      {"home bank line gets the EUR account", LineWith(221, 1, 1000, 0), 7, 221, 2},
      {"another account gets none", LineWith(548, 0, 1000, 0), 7, 0, 0},
      {"a kind without own address gets none", Euro(LineWith(221, 2, 40, 0), 25), 8, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& doc = EuroDoc({c.source});
    doc.H().Kind = c.kind;
    auto& l = doc.L();
    ASSERT_TRUE(l.GenerateEquivalentLine(0, 0, true, {}, 0));
    const tEditUR e = At(l, 2);
    EXPECT_EQ(e.UR_.SU, c.su);
    EXPECT_EQ(e.UR_.AE, c.ae);
    if (c.su != 0) EXPECT_EQ(e.ROZ_.SE, c.su) << "the account is loaded";
  }
  {
    SCOPED_TRACE("the first line of the document gets none");
    auto& doc = EuroDoc({LineWith(221, 1, 0, 0)});
    auto& l = doc.L();
    l.Line = LineWith(0, 0, 0, 0);
    l.SetEquivalentBankAccount(false);
    EXPECT_EQ(l.Line.UR_.SU, 0);
  }
}

// The bank line of the debit/credit dialog on a bank account in EUR gets its
// home value on the next line, on the bank's home account.
TEST_F(Equivalents, ForeignBankLineOfTheDebitCreditDialogGetsItsEquivalent) {
  AddOwnAddress("B", false, 7, 221, 2, 221, 1);
  auto& doc = EuroDoc({LineWith(0, 0, 0, 0)});
  doc.H().OwnAddress.MENA = "EUR";
  doc.H().OwnAddress.DRUH_DOK_UCTU_BANKA = 7;
  doc.H().OwnAddress.SE_UCTU_BANKA = 221;
  doc.H().OwnAddress.AE_UCTU_BANKA = 2;
  doc.H().OwnAddress.SE_UCTU_BANKA_KC = 221;
  doc.H().OwnAddress.AE_UCTU_BANKA_KC = 1;
  auto& l = doc.L();
  tBankLinePrefill p;
  p.Su = 221;
  p.Ae = 2;
  p.Currency = "EUR";
  p.Kurz = 25;
  p.Mnozstvi = 1;
  p.Dal = 40;
  l.FillBankLine(p);
  ASSERT_EQ(l.LineCount, 2);
  EXPECT_EQ(l.CurrentLine, 2);
  const tEditUR bank = At(l, 1), home = At(l, 2);
  EXPECT_EQ(bank.JeUhradou, 8);
  EXPECT_EQ(ToUtf8(bank.UR_.KLICVSTUPU), "EUR1");
  EXPECT_EQ(home.UR_.SU, 221);
  EXPECT_EQ(home.UR_.AE, 1);
  EXPECT_EQ(home.UR_.DAL, 1000);
  EXPECT_EQ(home.JeUhradou, 7);
  // The next turnover of the dialog goes below the equivalent.
  l.LeaveLine();
  EXPECT_EQ(l.CurrentLine, 3);
}

}  // namespace
}  // namespace qir
