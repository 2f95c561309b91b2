/*
 * Tests how a bank statement item is paired with an invoice. A credit item first searches the
 * issued invoices and a debit item the received ones. When that first pass pairs nothing it sets
 * otherSide, and a second pass searches the other side's credit notes. The fixture writes invoice
 * headers, payments, posting rows and books into a temporary folder. It replaces the invoice
 * choosers with lambdas that record each call and answer from issuedAnswer, receivedAnswer or
 * marks. selection, otherSide, invoice, book and advance outlive a call, so a marked sequence is
 * fed one invoice per call. Every message to the user lands in ui.log.
 */
#include "bank/workflow/b_ParFak.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QListWidget>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bank/workflow/b_Vstup.h"
#include "base/Rounding.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "shell/a_QirCfg.h"
#include "tests/documents/AcctDocWorld.h"
#include "tests/invoices/InvoiceWorld.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Screen.h"

namespace qir {
namespace {

using test::Ident;
using test::IssuedHeader;
using test::IssuedPayment;
using test::ReceivedHeader;

// Data files of these tests live in a temporary folder whose root Marked uses to locate the
// selection work file.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-parfak-XXXXXX"));

// The invoice files of a statement document (FAHL and LFHL held open as the
// document's lines hold them), the files their readers open per call, and
// the choosers answered by the test.
class PairingTest : public test::tAcctDocWorld {
 protected:
  void SetUp() override {
    tAcctDocWorld::SetUp();
    // AddIssued returns a reference into issuedRecs. Reserving 32 keeps those references valid
    // while a test adds no more than 32 invoices; beyond that push_back would move the records.
    issuedRecs.reserve(32);
    issued = std::make_unique<tZahlFakt>();
    ASSERT_TRUE(issued->Init(2, 0));
    received = std::make_unique<tFileLH>();
    ASSERT_TRUE(received->Init(2, 0));
    // Made here: a data file takes its folder when it is made.
    fapoFile = std::make_unique<tFileFAPO>();
    fkfvFile = std::make_unique<tFileFKFV>();
    lfpoFile = std::make_unique<tFileLFPO>();
    lkfdFile = std::make_unique<tFileLKFD>();
    // Each of the four line and book files is opened in the test folder before any posting row or
    // book is written.
    for (auto* f : std::initializer_list<tSoubor*>{&fapo(), &fkfv(), &lfpo(), &lkfd()})
      ASSERT_TRUE(f->Init(2, 0));
    InvoiceSelectionMode = false;
    // The globals start from blank choosers in pick-list mode. Each fake then records its call, as
    // "PickIssued 555" or "PickIssued 902 D" in credit-note mode, and answers from the test's
    // fields.
    InvoiceChoosers = tInvoiceChoosers{};
    InvoiceChoosers.PickIssued = [this](std::string_view vs, TIssuedInvoiceHeaderRec& h, tSoubor*,
                                        bool credit, const TStatementLineRec&) {
      calls.push_back("PickIssued " + ToUtf8(vs) + (credit ? " D" : ""));
      return Answer(issuedAnswer, h);
    };
    InvoiceChoosers.PickReceived = [this](std::string_view vs, TReceivedInvoiceHeaderRec& h, tSoubor*,
                                          bool credit, const TStatementLineRec&) {
      calls.push_back("PickReceived " + ToUtf8(vs) + (credit ? " D" : ""));
      return Answer(receivedAnswer, h);
    };
    InvoiceChoosers.SelectIssued = [this](std::string_view vs, TIssuedInvoiceHeaderRec& h, tSoubor*, bool,
                                          const TStatementLineRec&, tInvoiceSelection& selection) {
      calls.push_back("SelectIssued " + ToUtf8(vs));
      return Marked(h, selection);
    };
    InvoiceChoosers.SelectReceived = [this](std::string_view vs, TReceivedInvoiceHeaderRec& h, tSoubor*, bool,
                                            const TStatementLineRec&, tInvoiceSelection& selection) {
      calls.push_back("SelectReceived " + ToUtf8(vs));
      return Marked(h, selection);
    };
  }
  void TearDown() override {
    // Any fatal line the fake UI caught fails the test. The globals go back to their defaults, and
    // the files are released before the base tear down removes the folder.
    for (const auto& l : ui.fatalLines) ADD_FAILURE() << l;
    InvoiceChoosers = tInvoiceChoosers{};
    InvoiceSelectionMode = false;
    DataInstallRecord.PAP = false;
    DataRuntimeRecord = tDataRuntimeRecord{};
    ConfigSwitches.PapOrders = {};
    fapoFile.reset();
    fkfvFile.reset();
    lfpoFile.reset();
    lkfdFile.reset();
    issued.reset();
    received.reset();
    tAcctDocWorld::TearDown();
  }

  // The pick list's answer: the invoice of that number, or Esc (0).
  template <class H>
  bool Answer(int number, H& h) {
    // 0 acts as Esc. Any other number reads that invoice's header by its identification, and the
    // result is false when it is absent.
    if (number == 0) return false;
    const str15 ident = Ident(number);
    if constexpr (std::is_same_v<H, TIssuedInvoiceHeaderRec>)
      return ReadIssuedInvoiceHeader(ident, issued.get(), h);
    else
      return ReadReceivedInvoiceHeader(ident, received.get(), h);
  }
  // The selector's answer: the numbers in `marks` marked in this order.
  template <class H>
  bool Marked(H& h, tInvoiceSelection& selection) {
    // h and selection are cleared first. No marks answers "nothing chosen", and one mark behaves
    // like a pick-list answer with no selection file. Several marks fill a new selection file in
    // marking order, so marks {2, 1, 3} gives Poradi 1 to invoice 2.
    h = H{};
    selection.reset();
    if (marks.empty()) return false;
    if (marks.size() == 1) return Answer(marks[0], h);
    selection.reset(TSelectionFile::Create().release());
    EXPECT_TRUE(selection);
    int order = 0;
    for (int number : marks) {
      TSelectionRec r;
      r.Poradi = ++order;
      r.Hash = number;
      r.KlicSel = Ident(number);
      EXPECT_TRUE(selection->AddRecord(&r));
    }
    selectionName = test::tTempWorld::root + "/" + ToUtf8(selection->Name);
    return true;
  }

  // Every issued invoice refers to book 7, which exists only after IssuedBook(7, ...). A negative
  // total makes a credit note. paid adds one payment record, so the invoice owes total − paid:
  // AddIssued(1, "555", 100, 40) owes 60.
  TIssuedInvoiceHeaderRec& AddIssued(int number, std::string_view vs, double total, double paid = 0) {
    auto h = IssuedHeader(number, total);
    h.VAR_SYM = vs;
    h.KnihaVF = 7;
    h.ICO_ODB = "12345678";
    h.ODB1a = "  Odběratel s.r.o.  "_w;
    if (total < 0) h.FORM_UHR = 2;
    if (paid != 0) {
      tFileFaUF payments;
      EXPECT_TRUE(payments.Init(2, 0));
      auto p = IssuedPayment(number, 1, paid, paid);
      std::int32_t recNo = 0;
      EXPECT_TRUE(payments.AddRec(recNo, &p));
    }
    EXPECT_TRUE(issued->AddRecord(&h));
    issuedRecs.push_back(h);
    return issuedRecs.back();
  }
  // Book 4 is never written, so a received invoice without a posting row and a written book gets
  // the missing-book message. ST_ZAKAZKA reappears as PLATBA_PREDEM in the PAP test.
  void AddReceived(int number, std::string_view vs, double total, std::uint16_t book = 4) {
    auto h = ReceivedHeader(number, total);
    h.VAR_SYM = vs;
    h.KFD = book;
    h.ICO_DOD = "87654321";
    h.NAZ_FIRM_DOD[0] = " Dodavatel a.s. "_w;
    h.ST_ZAKAZKA = "ST-42";
    if (total < 0) h.FORM_UHR = 2;
    EXPECT_TRUE(received->AddRecord(&h));
  }
  // The posting row of kind 4 of an invoice, after a row of another kind.
  void IssuedPosting(int number, std::uint16_t su, std::uint16_t ae, std::int32_t centre = 0) {
    // A kind 1 row with account 604 comes before the kind 4 row, so pairing must take the kind 4
    // row. IssuedPosting(1, 311, 100, 5) yields SU 311, AE 100, STREDISKO 5 and ZAKAZKA "Z-1".
    for (int kind : {1, 4}) {
      auto l = test::IssuedLine(number, kind, kind, "řádek");
      l.UR.Se = kind == 4 ? su : 604;
      l.UR.Ae = ae;
      l.UR.Stredisko = centre;
      l.UR.Zakazka = "Z-1";
      EXPECT_TRUE(fapo().AddRecord(&l));
    }
  }
  // A single kind 4 row with centre 12. An empty text makes the paired line fall back to the
  // supplier's name in POZNAMKA.
  void ReceivedPosting(int number, std::uint16_t su, std::uint16_t ae, std::string_view text) {
    TReceivedInvoiceLineRec l{};
    l.IDENTIFIKACE = Ident(number);
    l.RADEK = 1;
    l.VETA_UR.TypRadku = 4;
    l.VETA_UR.Se = su;
    l.VETA_UR.Ae = ae;
    l.VETA_UR.Stredisko = 12;
    l.VETA_UR.Zakazka = "Z-2";
    l.VETA_UR.Poznamka = FromUtf8(text);
    EXPECT_TRUE(lfpo().AddRecord(&l));
  }
  void IssuedBook(std::uint16_t number, std::uint8_t type, std::uint16_t su, std::uint16_t ae) {
    TIssuedInvoiceBookRecord b{};
    b.Cislo = number;
    b.TYP = type;
    b.ODB.Su = su;
    b.ODB.Ae = ae;
    // Centre 9 marks a line whose accounts came from an issued book; type 2 is the book type of
    // the foreign advance test.
    b.ODB.Stred = 9;
    EXPECT_TRUE(fkfv().AddRecord(&b));
  }
  void ReceivedBook(std::uint16_t number, std::uint16_t su, std::uint16_t ae) {
    TReceivedInvoiceBookRecord b{};
    b.CISLO = number;
    b.DODAVATELE.Su = su;
    b.DODAVATELE.Ae = ae;
    // Centre 8 marks a line whose accounts came from a received book.
    b.DODAVATELE.Stred = 8;
    EXPECT_TRUE(lkfd().AddRecord(&b));
  }

  static TStatementLineRec Item(std::string_view vs, double amount) {
    TStatementLineRec item{};
    item.VAR_SYM = vs;
    item.CASTKA = amount;
    // "Protistrana" remains in POZNAMKA when no invoice is paired. The item date is copied into
    // DOPLNEK of a paired line.
    item.ZKR_NAZ = "Protistrana"_w;
    item.DATUM_POLOZKY = " 5. 3.2024";
    return item;
  }

  // A first pass of a credit item; the flags and buffers of the call stay here.
  TAcctDocLineRec Credit(const TStatementLineRec& item, std::string_view currency = "CZK") {
    TAcctDocLineRec line{};
    // The third argument appears in messages as the accounting document's line number. With hold
    // the line and book files are passed as held open; otherwise null makes the operation open
    // them per read.
    const tSettleContext c{
        block, issued.get(), "3", currency, hold ? fapoFile.get() : nullptr, hold ? fkfvFile.get() : nullptr};
    // selection, otherSide, invoice, book and advance are members, so they carry over from one
    // call to the next.
    SettleCreditItemWithIssuedInvoices(item, line, c, selection, otherSide, invoice, book, advance);
    return line;
  }
  TAcctDocLineRec Debit(const TStatementLineRec& item, std::string_view currency = "CZK") {
    TAcctDocLineRec line{};
    const tSettleContext c{block,
                           received.get(),
                           "3",
                           currency,
                           hold ? lfpoFile.get() : nullptr,
                           hold ? lkfdFile.get() : nullptr};
    SettleDebitItemWithReceivedInvoices(item, line, c, selection, otherSide);
    return line;
  }
  void CreditSecond(const TStatementLineRec& item, TAcctDocLineRec& line) {
    // The second passes run with a blank currency and no held files.
    const tSettleContext c{block, received.get(), "3", ""};
    SettleCreditItemWithReceivedInvoices(item, line, c);
  }
  void DebitSecond(const TStatementLineRec& item, TAcctDocLineRec& line) {
    const tSettleContext c{block, issued.get(), "3", ""};
    SettleDebitItemWithIssuedInvoices(item, line, c);
  }

  std::unique_ptr<tZahlFakt> issued;
  std::unique_ptr<tFileLH> received;
  std::unique_ptr<tFileFAPO> fapoFile;
  std::unique_ptr<tFileFKFV> fkfvFile;
  std::unique_ptr<tFileLFPO> lfpoFile;
  std::unique_ptr<tFileLKFD> lkfdFile;
  // Valid only between SetUp and TearDown, which create and release the files.
  tFileFAPO& fapo() { return *fapoFile; }
  tFileFKFV& fkfv() { return *fkfvFile; }
  tFileLFPO& lfpo() { return *lfpoFile; }
  tFileLKFD& lkfd() { return *lkfdFile; }
  std::vector<TIssuedInvoiceHeaderRec> issuedRecs;
  // Bank parameter lines. With none, the predefined accounts are 311/999 for credit and 321/999
  // for debit.
  TBankParamBlock block;

  std::vector<std::string> calls;
  // The pick list's answers, where 0 stands for Esc.
  int issuedAnswer = 0;
  int receivedAnswer = 0;
  // Invoice numbers the selector marks, in marking order; empty means nothing marked.
  std::vector<int> marks;
  std::string selectionName;

  bool hold = false;  // the lines and books passed as held open
  // Owns the selection work file. Resetting it deletes the file, as
  // AnAbandonedSequenceLeavesNoWorkFile checks.
  tInvoiceSelection selection;
  // Set when the first pass paired nothing, which sends the item to the second pass.
  bool otherSide = false;
  TIssuedInvoiceHeaderRec invoice{};
  TIssuedInvoiceBookRecord book{};
  // Set when the line's accounts came from the invoice's book rather than a posting row.
  bool advance = false;
};

std::string Utf(std::string_view w) { return ToUtf8(w); }

// A single open invoice with the item's symbol and amount needs no chooser and no message.
// DRUH_VSTUPU 1 marks an issued invoice, and the customer's name is stored trimmed of its blanks.
TEST_F(PairingTest, UniqueIssuedInvoiceOfTheItemsAmountIsPairedQuietly) {
  AddIssued(1, "240001", 1000);
  IssuedPosting(1, 311, 100, 5);
  const TAcctDocLineRec line = Credit(Item("240001", 1000));
  EXPECT_TRUE(ui.log.empty());
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(otherSide);
  EXPECT_FALSE(selection);
  EXPECT_FALSE(advance);
  EXPECT_EQ(line.SU, 311);
  EXPECT_EQ(line.AE, 100);
  EXPECT_EQ(line.STREDISKO, 5);
  EXPECT_EQ(line.ZAKAZKA, "Z-1");
  EXPECT_DOUBLE_EQ(line.DAL, 1000);
  EXPECT_DOUBLE_EQ(line.MA_DATI, 0);
  EXPECT_EQ(line.VS1, "240001");
  EXPECT_EQ(Utf(line.POZNAMKA), "Odběratel s.r.o.");
  EXPECT_EQ(line.DRUH_VSTUPU, 1);
  EXPECT_EQ(line.KLICVSTUPU, Ident(1).view());
  EXPECT_EQ(line.DOPLNEK_CHAR, 1);
  EXPECT_EQ(line.DOPLNEK, " 5. 3.2024");
  EXPECT_EQ(invoice.Identifikace, Ident(1).view());
  EXPECT_TRUE(line.KOD.empty());
  EXPECT_TRUE(line.PARTNER.empty());
}

// The item is compared with the unpaid amount only for a domestic statement, where "czk" and a
// blank currency count as domestic. 1000.004 rounds to 1000,00 and matches, while 1000.01 is an
// overpayment. In every row the line keeps the item amount rounded to two places.
TEST_F(PairingTest, AnAmountOtherThanTheUnpaidOneIsReportedAndKept) {
  const std::string head =
      "Faktura vydaná : 240001\x0eOdběratel : Odběratel s.r.o.\x0eNa částku : 1.000,00\x0e\x0e";
  const std::string rhead =
      "Faktura došlá  : 250001\x0e"
      "Dodavatel : Dodavatel a.s.\x0eNa částku : 1.000,00\x0e\x0e";
  struct tRow {
    const char* name;
    bool issuedSide;
    double amount;
    const char* currency;
    std::string message;  // empty: none
  } rows[] = {
      {"underpaid", true, 600, "CZK",
       head + "není na řádku 3 účetního dokladu zcela zaplacena.\r\rNutno dořešit."},
      {"overpaid", true, 1200, "czk", head + "je na řádku 3 účetního dokladu přeplacena.\r\rNutno dořešit."},
      {"blank statement currency is domestic", true, 600, "",
       head + "není na řádku 3 účetního dokladu zcela zaplacena.\r\rNutno dořešit."},
      {"received underpaid", false, 600, "CZK",
       rhead + "není na řádku 3 účetního dokladu zcela zaplacena.\r\rNutno dořešit."},
      {"received, within half a cent", false, 1000.004, "CZK", ""},
      {"received overpaid", false, 1000.01, "CZK",
       rhead + "je na řádku 3 účetního dokladu přeplacena.\r\rNutno dořešit."},
      // A EUR statement pays in EUR what the invoice owes in CZK: no comparison.
      {"foreign statement", true, 40, "EUR", ""},
      {"foreign statement, received", false, 40, "EUR", ""},
  };
  AddIssued(1, "240001", 1000);
  IssuedPosting(1, 311, 1);
  AddReceived(1, "250001", 1000);
  ReceivedPosting(1, 321, 1, "");
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.name);
    ui.log.clear();
    const TAcctDocLineRec line = row.issuedSide ? Credit(Item("240001", row.amount), row.currency)
                                                : Debit(Item("250001", row.amount), row.currency);
    if (row.message.empty()) {
      EXPECT_TRUE(ui.log.empty());
    } else {
      ASSERT_EQ(ui.log.size(), 1u);
      EXPECT_EQ(ui.log[0], "CHYBA: " + row.message);
    }
    EXPECT_DOUBLE_EQ(row.issuedSide ? line.DAL : line.MA_DATI, Rounded(2, row.amount));
    EXPECT_EQ(line.DRUH_VSTUPU, row.issuedSide ? 1 : 3);
  }
}

TEST_F(PairingTest, SymbolsMatchByCollationKeyAmongOpenInvoicesOnly) {
  // Each symbol is unique among open invoices or absent, so no chooser runs. Paid-off invoice 4 is
  // left out, which leaves 777 with the single candidate 5.
  AddIssued(1, "", 100);  // no symbol
  AddIssued(2, "ABC", 100);
  AddIssued(3, "123", 100);
  AddIssued(4, "777", 100, 100);  // fully paid
  AddIssued(5, "777", 100);
  AddIssued(6, "ŠÍP"_w, 100);
  struct tRow {
    const char* name;
    const char* vs;  // UTF-8
    int paired;      // 0: none
  } rows[] = {
      {"empty symbol is ten blanks", "", 1},
      {"lower case equals upper case", "abc", 2},
      {"leading zero matters", "0123", 0},
      {"leading blank matters", " 123", 0},
      {"trailing blanks do not", "123  ", 3},
      {"a fully paid invoice is neither candidate nor second candidate", "777", 5},
      {"accents fold, Š keeps its place", "šip", 6},
      {"Š is not S", "SIP", 0},
  };
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.name);
    const TAcctDocLineRec line = Credit(Item(FromUtf8(row.vs), 100));
    EXPECT_TRUE(calls.empty());
    if (row.paired == 0) {
      EXPECT_TRUE(otherSide);
      EXPECT_EQ(line.DRUH_VSTUPU, 0);
      EXPECT_TRUE(line.KLICVSTUPU.empty());
    } else {
      EXPECT_FALSE(otherSide);
      EXPECT_EQ(line.KLICVSTUPU, Ident(row.paired).view());
    }
  }
}

// Two candidates with the same symbol bring the chooser. An Esc answer sets otherSide and keeps
// the predefined 311/999 with the item amount. The second pass then finds no received credit note
// and changes nothing.
TEST_F(PairingTest, TwoCandidatesAndEscGoToTheOtherSide) {
  AddIssued(1, "555", 100);
  AddIssued(2, "555", 200);
  for (bool selecting : {false, true}) {
    SCOPED_TRACE(selecting ? "selector" : "pick list");
    InvoiceSelectionMode = selecting;
    calls.clear();
    TAcctDocLineRec line = Credit(Item("555", 150));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], selecting ? "SelectIssued 555" : "PickIssued 555");
    EXPECT_TRUE(otherSide);
    EXPECT_FALSE(selection);
    EXPECT_EQ(line.SU, 311);
    EXPECT_EQ(line.AE, 999);
    EXPECT_DOUBLE_EQ(line.DAL, 150);
    EXPECT_EQ(line.DRUH_VSTUPU, 0);
    // The second pass finds no received credit note either.
    CreditSecond(Item("555", 150), line);
    EXPECT_EQ(line.SU, 311);
    EXPECT_EQ(line.AE, 999);
    EXPECT_DOUBLE_EQ(line.DAL, 150);
    EXPECT_DOUBLE_EQ(line.MA_DATI, 0);
    EXPECT_EQ(line.DRUH_VSTUPU, 0);
    EXPECT_EQ(line.POZNAMKA, "Protistrana"_w);
  }
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(PairingTest, AChosenInvoiceIsPairedAndCompared) {
  AddIssued(1, "555", 100);
  AddIssued(2, "555", 200);
  IssuedPosting(2, 315, 2);
  issuedAnswer = 2;
  // Invoice 2 owes exactly 200, so no message. In the selector, marking only invoice 1 pays it
  // without a selection file. Invoice 1 owes 100 and has neither posting row nor book 7, hence the
  // two messages.
  const TAcctDocLineRec line = Credit(Item("555", 200));
  EXPECT_FALSE(otherSide);
  EXPECT_EQ(line.KLICVSTUPU, Ident(2).view());
  EXPECT_EQ(line.SU, 315);
  EXPECT_TRUE(ui.log.empty());
  // One mark in the selector is a choice of one.
  InvoiceSelectionMode = true;
  marks = {1};
  const TAcctDocLineRec marked = Credit(Item("555", 200));
  EXPECT_EQ(marked.KLICVSTUPU, Ident(1).view());
  EXPECT_FALSE(selection);
  ASSERT_EQ(ui.log.size(), 2u) << "the comparison, then the missing book";
  EXPECT_NE(ui.log[0].find("je na řádku 3 účetního dokladu přeplacena."), std::string::npos);
  EXPECT_NE(ui.log[1].find("nelze najít knihu."), std::string::npos);
}

TEST_F(PairingTest, MarkedInvoicesComeOneLinePerCallInTheOrderOfMarking) {
  AddIssued(1, "555", 100, 40);  // A: owes 60
  AddIssued(2, "555", 250.5);    // B
  AddIssued(3, "555", 300);      // C: neither posting row nor book
  IssuedPosting(1, 311, 1);
  IssuedPosting(2, 311, 2);
  InvoiceSelectionMode = true;
  // B is paid in full (250.5), then A's 60 left unpaid, then C's 300 with its accounts left at 0
  // and a missing-book message. The fourth call returns kEndOfSelection and deletes the work file.
  // Marked invoices are not compared with the item, although 250.5 + 60 + 300 equals 610.5.
  marks = {2, 1, 3};
  const auto item = Item("555", 610.5);

  TAcctDocLineRec line = Credit(item);
  ASSERT_TRUE(selection);
  EXPECT_FALSE(otherSide);
  EXPECT_TRUE(std::filesystem::exists(selectionName));
  EXPECT_EQ(line.KLICVSTUPU, Ident(2).view());
  EXPECT_DOUBLE_EQ(line.DAL, 250.5);
  EXPECT_EQ(line.AE, 2);
  EXPECT_EQ(line.DRUH_VSTUPU, 1);
  EXPECT_TRUE(ui.log.empty()) << "no comparison for marked invoices";

  line = Credit(item);
  ASSERT_TRUE(selection);
  EXPECT_EQ(line.KLICVSTUPU, Ident(1).view());
  EXPECT_DOUBLE_EQ(line.DAL, 60);
  EXPECT_EQ(line.AE, 1);
  EXPECT_EQ(line.VS1, "555");
  EXPECT_EQ(line.DOPLNEK, " 5. 3.2024");

  line = Credit(item);
  ASSERT_TRUE(selection);
  EXPECT_EQ(line.KLICVSTUPU, Ident(3).view());
  EXPECT_DOUBLE_EQ(line.DAL, 300);
  EXPECT_EQ(line.SU, 0) << "the cleared line's account stays";
  EXPECT_EQ(line.AE, 0);
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(
      ui.log[0],
      "CHYBA: Pro fakturu vydanou nelze najít knihu.\x0eNa řádku 3 účetního dokladu nebude aktualizováno "
      "SÚ, AE, STŘEDISKO.\r\rNutno dořešit.\x0e\x0e"
      "Faktura vydaná : 555\x0eOdběratel : Odběratel "
      "s.r.o.\x0eKniha faktur vydaných : 0007");

  line = Credit(item);
  EXPECT_EQ(line.SU, kEndOfSelection);
  EXPECT_FALSE(selection);
  EXPECT_FALSE(std::filesystem::exists(selectionName));
  EXPECT_EQ(calls.size(), 1u) << "the selector runs once";
}

TEST_F(PairingTest, MarkedInvoicesOfTheReceivedSide) {
  AddReceived(1, "555", 100);
  AddReceived(2, "555", 200);
  ReceivedPosting(1, 321, 5, "Nájem");
  ReceivedPosting(2, 321, 6, "");
  InvoiceSelectionMode = true;
  // Invoice 2 comes first with the supplier's name, because its posting text is empty. Invoice 1
  // follows with its posting text "Nájem", AE 5 and centre 12, and the third call ends the
  // sequence.
  marks = {2, 1};
  const auto item = Item("555", 300);
  TAcctDocLineRec line = Debit(item);
  EXPECT_EQ(line.KLICVSTUPU, Ident(2).view());
  EXPECT_DOUBLE_EQ(line.MA_DATI, 200);
  EXPECT_EQ(Utf(line.POZNAMKA), "Dodavatel a.s.") << "an empty posting text gives the supplier";
  EXPECT_EQ(line.DRUH_VSTUPU, 3);
  line = Debit(item);
  EXPECT_EQ(Utf(line.POZNAMKA), "Nájem");
  EXPECT_EQ(line.AE, 5);
  EXPECT_EQ(line.STREDISKO, 12);
  line = Debit(item);
  EXPECT_EQ(line.SU, kEndOfSelection);
  EXPECT_FALSE(selection);
  EXPECT_FALSE(std::filesystem::exists(selectionName));
}

// A marked invoice deleted before its turn was read as an empty record and
// its line claimed to pay an invoice without identification.
TEST_F(PairingTest, AMarkedInvoiceDeletedBeforeItsTurnIsNotPaid) {
  AddIssued(1, "555", 100);
  AddIssued(2, "555", 200);
  IssuedPosting(1, 311, 1);
  IssuedPosting(2, 311, 2);
  InvoiceSelectionMode = true;
  marks = {2, 1};
  const auto item = Item("555", 300);
  Credit(item);
  // The deleted invoice's turn yields a line with no amount, key or kind plus one message. The
  // selection stays open, and the next call still ends the sequence.
  ASSERT_TRUE(issued->DeleteByKey(&issuedRecs[0]));
  const TAcctDocLineRec line = Credit(item);
  EXPECT_DOUBLE_EQ(line.DAL, 0);
  EXPECT_EQ(line.DRUH_VSTUPU, 0);
  EXPECT_TRUE(line.KLICVSTUPU.empty());
  EXPECT_EQ(line.DOPLNEK_CHAR, 0);
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0], "CHYBA: Označená faktura vydaná " + Utf(Ident(1).view()) +
                           " již není v evidenci.\x0eŘádek 3 účetního dokladu nebude spojen s fakturou.");
  ASSERT_TRUE(selection);
  EXPECT_EQ(Credit(item).SU, kEndOfSelection);
}

TEST_F(PairingTest, AnAbandonedSequenceLeavesNoWorkFile) {
  AddIssued(1, "555", 100);
  AddIssued(2, "555", 200);
  InvoiceSelectionMode = true;
  marks = {1, 2};
  Credit(Item("555", 300));
  ASSERT_TRUE(selection);
  ASSERT_TRUE(std::filesystem::exists(selectionName));
  // Dropping the selection mid-sequence deletes its work file.
  selection.reset();
  EXPECT_FALSE(std::filesystem::exists(selectionName));
}

TEST_F(PairingTest, AForeignAdvanceInvoiceSendsTheItemToTheReceivedCreditNotes) {
  struct tRow {
    const char* name;
    const char* currency;
    std::uint8_t bookType;
    bool paired;
  } rows[] = {
      {"EUR from an advance book", "EUR", 2, false},
      {"czk in any case", "czk", 2, true},
      {"blank currency", "", 2, true},
      {"EUR from an ordinary book", "EUR", 1, true},
  };
  // Each row uses its own invoice number, symbol ("661" to "664") and book. Only an EUR invoice
  // from a type 2 book is refused, so the item goes to the received credit note: MA_DATI −100 with
  // accounts 321/7. The paired rows take AE 50 and centre 9 from the book and set advance.
  int number = 0;
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.name);
    ++number;
    const std::string vs = "66" + std::to_string(number);
    auto& h = AddIssued(number, vs, 100);
    h.NazevMeny = row.currency;
    h.KnihaVF = static_cast<std::uint16_t>(number);
    ASSERT_TRUE(issued->RewriteRecord(&h));
    IssuedBook(static_cast<std::uint16_t>(number), row.bookType, 311, 50);
    AddReceived(number, vs, -100);
    ReceivedPosting(number, 321, 7, "");
    TAcctDocLineRec line = Credit(Item(vs, 100), "");
    EXPECT_EQ(otherSide, !row.paired);
    if (row.paired) {
      EXPECT_EQ(line.KLICVSTUPU, Ident(number).view());
      EXPECT_TRUE(advance) << "accounts from the book";
      EXPECT_EQ(line.AE, 50);
      EXPECT_EQ(line.STREDISKO, 9);
      EXPECT_EQ(book.Cislo, number);
      continue;
    }
    EXPECT_EQ(line.DRUH_VSTUPU, 0);
    CreditSecond(Item(vs, 100), line);
    EXPECT_EQ(line.DRUH_VSTUPU, 3);
    EXPECT_DOUBLE_EQ(line.MA_DATI, -100);
    EXPECT_DOUBLE_EQ(line.DAL, 0);
    EXPECT_EQ(line.SU, 321);
    EXPECT_EQ(line.AE, 7);
  }
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(PairingTest, ADebitItemPaysAnIssuedCreditNote) {
  // The debit item pays a received invoice first and finds none. The second pass pays the issued
  // credit note with DAL −500, clearing MA_DATI. With no posting row and no book 7, the customer
  // side's 311/999 applies and the missing-book message follows. A posting row written afterwards
  // supplies SU 315 and silences the message.
  AddIssued(1, "888", -500);
  TAcctDocLineRec line = Debit(Item("888", 500));
  EXPECT_TRUE(otherSide);
  EXPECT_EQ(line.SU, 321);
  EXPECT_DOUBLE_EQ(line.MA_DATI, 500);
  DebitSecond(Item("888", 500), line);
  EXPECT_DOUBLE_EQ(line.MA_DATI, 0);
  EXPECT_DOUBLE_EQ(line.DAL, -500);
  EXPECT_EQ(line.SU, 311) << "no posting row, no book: the customer side's predefined account";
  EXPECT_EQ(line.AE, 999);
  EXPECT_EQ(line.DRUH_VSTUPU, 1);
  EXPECT_EQ(line.KLICVSTUPU, Ident(1).view());
  ASSERT_EQ(ui.log.size(), 1u) << "only the missing book";
  EXPECT_EQ(ui.log[0].rfind("CHYBA: Pro fakturu vydanou nelze najít knihu.", 0), 0u);

  ui.log.clear();
  IssuedPosting(1, 315, 3);
  line = TAcctDocLineRec{};
  DebitSecond(Item("888", 500), line);
  EXPECT_EQ(line.SU, 315);
  EXPECT_DOUBLE_EQ(line.DAL, -500);
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(PairingTest, TheSecondPassPaysCreditNotesOnly) {
  AddIssued(1, "901", 500);
  AddIssued(2, "902", 500);
  AddIssued(3, "902", -500);
  // A unique ordinary invoice: nothing, no message.
  TAcctDocLineRec line{};
  // The preset SU and MA_DATI show that a unique ordinary invoice leaves the line untouched. Two
  // candidates open the pick list in credit-note mode. Choosing the ordinary invoice 2 is refused,
  // while choosing credit note 3 pays −300 and logs a comparison quoting −500,00.
  line.SU = 321;
  line.MA_DATI = 500;
  DebitSecond(Item("901", 500), line);
  EXPECT_EQ(line.DRUH_VSTUPU, 0);
  EXPECT_EQ(line.SU, 321);
  EXPECT_DOUBLE_EQ(line.MA_DATI, 500);
  EXPECT_TRUE(ui.log.empty());
  // Two candidates: the pick list in credit-note mode; an ordinary invoice chosen.
  issuedAnswer = 2;
  DebitSecond(Item("902", 500), line);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], "PickIssued 902 D");
  EXPECT_EQ(line.DRUH_VSTUPU, 0);
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0],
            "CHYBA: Faktura vydaná : 902\x0eOdběratel : Odběratel s.r.o.\x0eNa částku : 500,00\x0e\x0e"
            "není dobropisem!\r\rNelze provést úhradu.");
  // The credit note chosen, paid in part.
  ui.log.clear();
  issuedAnswer = 3;
  IssuedPosting(3, 311, 4);
  DebitSecond(Item("902", 300), line);
  EXPECT_EQ(line.DRUH_VSTUPU, 1);
  EXPECT_DOUBLE_EQ(line.DAL, -300);
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_NE(ui.log[0].find("Na částku : -500,00\x0e\x0eje na řádku 3"), std::string::npos) << ui.log[0];
  // The received side: received credit notes paid by a credit item.
  AddReceived(1, "903", -200);
  AddReceived(2, "903", -250);
  ReceivedPosting(2, 321, 9, "");
  receivedAnswer = 2;
  ui.log.clear();
  line = TAcctDocLineRec{};
  CreditSecond(Item("903", 250), line);
  EXPECT_EQ(calls.back(), "PickReceived 903 D");
  EXPECT_EQ(line.DRUH_VSTUPU, 3);
  EXPECT_DOUBLE_EQ(line.MA_DATI, -250);
  EXPECT_EQ(line.AE, 9);
  EXPECT_EQ(Utf(line.POZNAMKA), "Dodavatel a.s.") << "the posting row's empty text gives way";
  EXPECT_TRUE(ui.log.empty());
  // An ordinary received invoice chosen in credit-note mode.
  AddReceived(3, "904", 300);
  AddReceived(4, "904", -300);
  receivedAnswer = 3;
  line = TAcctDocLineRec{};
  CreditSecond(Item("904", 300), line);
  EXPECT_EQ(line.DRUH_VSTUPU, 0);
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(
      ui.log[0],
      "CHYBA: Faktura došlá  : 904\x0e"
      "Dodavatel : Dodavatel a.s.\x0eNa částku : 300,00\x0e\x0enení dobropisem!\r\rNelze provést úhradu.");
}

TEST_F(PairingTest, MissingBookOfAReceivedInvoice) {
  // Book 12 does not exist. The invoice is still paired (kind 3), keeping the predefined 321/999,
  // and the message shows the book number padded to four digits: 0012.
  AddReceived(1, "250001", 100, 12);
  const TAcctDocLineRec line = Debit(Item("250001", 100));
  EXPECT_EQ(line.SU, 321);
  EXPECT_EQ(line.AE, 999);
  EXPECT_EQ(line.DRUH_VSTUPU, 3);
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(
      ui.log[0],
      "CHYBA: Pro fakturu došlou nelze najít knihu.\x0eNa řádku 3 účetního dokladu nebude aktualizováno "
      "SÚ, AE, STŘEDISKO.\r\rNutno dořešit.\x0e\x0e"
      "Faktura došlá : 250001\x0e"
      "Dodavatel : Dodavatel "
      "a.s.\x0eKniha faktur došlých : 0012");
}

TEST_F(PairingTest, LinesAndBooksHeldOpenByTheCallerGiveTheSameLines) {
  AddIssued(1, "101", 100);
  IssuedPosting(1, 311, 1, 5);
  AddIssued(2, "102", 100);
  IssuedBook(7, 1, 311, 2);
  AddReceived(1, "201", 100, 5);
  ReceivedBook(5, 331, 0);
  AddReceived(2, "202", 100);
  ReceivedPosting(2, 321, 3, "Nájem");
  // Both modes must give the same lines. A posting row supplies AE and centre without advance, and
  // book 7 supplies AE 2 and centre 9 with advance. Received book 5 gives SU 331 with centre 8,
  // and a received posting row gives AE 3 with its text.
  for (bool held : {false, true}) {
    SCOPED_TRACE(held ? "held" : "opened per read");
    hold = held;
    // advance carries over from the earlier call, so it is cleared before each round.
    advance = false;
    TAcctDocLineRec line = Credit(Item("101", 100));
    EXPECT_EQ(line.AE, 1);
    EXPECT_EQ(line.STREDISKO, 5);
    EXPECT_FALSE(advance);
    line = Credit(Item("102", 100));
    EXPECT_EQ(line.AE, 2);
    EXPECT_EQ(line.STREDISKO, 9);
    EXPECT_TRUE(advance);
    line = Debit(Item("201", 100));
    EXPECT_EQ(line.SU, 331);
    EXPECT_EQ(line.STREDISKO, 8);
    line = Debit(Item("202", 100));
    EXPECT_EQ(line.AE, 3);
    EXPECT_EQ(Utf(line.POZNAMKA), "Nájem");
  }
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(PairingTest, PredefinedAccountsComeFromTheBankParameters) {
  struct tRow {
    const char* name;
    std::vector<std::string> lines;
    std::uint16_t creditSu, creditAe, debitSu, debitAe;
  } rows[] = {
      {"defaults", {}, 311, 999, 321, 999},
      {"blanks between digits", {"\"Preddefinovane SE pro kredit [n1-3]\" \"3 1 5\""}, 315, 999, 321, 999},
      {"each of the four",
       {"\"Preddefinovane SE pro kredit [n1-3]\" \"312\"", "\"Preddefinovane AE pro kredit [n1-3]\" \"1\"",
        "\"Preddefinovane SE pro debet [n1-3]\" \"325\"", "\"PREDDEFINOVANE AE PRO DEBET [N1-3]\" \"002\""},
       312,
       1,
       325,
       2},
      {"no digits keep the default", {"\"Preddefinovane SE pro debet [n1-3]\" \"x\""}, 311, 999, 321, 999},
  };
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.name);
    block.Lines.clear();
    // Keys match regardless of letter case. Blanks between digits are dropped ("3 1 5" gives 315),
    // leading zeros are dropped ("002" gives 2), and a value without digits keeps the default.
    for (const auto& l : row.lines) block.Lines.push_back(Str(l));
    // Without an invoice file the line keeps the predefined account.
    TAcctDocLineRec line{};
    // With no invoice file nothing can be paired, so the line keeps the predefined accounts. The
    // amount is rounded to two places: 10.005 gives 10.01.
    const tSettleContext c{block, nullptr, "1", ""};
    SettleCreditItemWithIssuedInvoices(Item("1", 10.005), line, c, selection, otherSide, invoice, book,
                                       advance);
    EXPECT_EQ(line.SU, row.creditSu);
    EXPECT_EQ(line.AE, row.creditAe);
    EXPECT_DOUBLE_EQ(line.DAL, 10.01);
    EXPECT_TRUE(otherSide);
    line = TAcctDocLineRec{};
    SettleDebitItemWithReceivedInvoices(Item("1", 10), line, c, selection, otherSide);
    EXPECT_EQ(line.SU, row.debitSu);
    EXPECT_EQ(line.AE, row.debitAe);
    EXPECT_DOUBLE_EQ(line.MA_DATI, 10);
  }
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(PairingTest, PapFieldsFollowTheAccountsOrigin) {
  // Two groups of operation codes: issued lines take theirs from group 0 and received lines from
  // group 1, as the expected KOD values show. Chart entry 311/1 is marked PARTNER, so a line on it
  // carries the customer's company number. PapOrders lists 331, so a received line on 331 carries
  // the invoice's order ST-42.
  DataRuntimeRecord.OperationCodes[0] = {"111", "112", "113", "114", "115", "116"};
  DataRuntimeRecord.OperationCodes[1] = {"211", "212", "213", "214", "215", "216"};
  AddAccount(311, 1, true);
  AddAccount(331, 0, false);
  AddAccount(325, 0, false);
  {
    auto chart = OpenCodeListFile(kChartList, 2, 0);
    ASSERT_TRUE(chart);
    tVetaRozvrh r{};
    r.SE = 311;
    r.AE = 1;
    const Str key = chart->BuildKey(1, &r);
    std::int32_t recNo = 0;
    ASSERT_TRUE(chart->FindKey(1, recNo, key));
    ASSERT_TRUE(chart->GetRec(recNo, &r));
    r.PARTNER = true;
    ASSERT_TRUE(chart->PutRec(recNo, &r));
    chart->Done();
  }
  ConfigSwitches.PapOrders = {331, 0};
  AddIssued(1, "101", 100);
  IssuedPosting(1, 311, 1);
  AddIssued(2, "102", 100);
  IssuedBook(7, 1, 311, 2);
  AddReceived(1, "201", 100, 5);
  ReceivedBook(5, 331, 0);
  AddReceived(2, "202", 100, 6);
  ReceivedBook(6, 325, 0);
  AddReceived(3, "203", 100);
  ReceivedPosting(3, 331, 0, "");

  // PAP off: nothing of it.
  TAcctDocLineRec off = Debit(Item("201", 100));
  EXPECT_TRUE(off.KOD.empty());
  EXPECT_TRUE(off.PARTNER.empty());
  EXPECT_TRUE(off.PLATBA_PREDEM.empty());

  DataInstallRecord.PAP = true;
  struct tRow {
    const char* name;
    bool issuedSide;
    const char* vs;
    const char* kod;
    const char* partner;
    const char* order;
  } rows[] = {
      {"issued, posting row, partner account", true, "101", "112", "12345678", ""},
      {"issued, from the book", true, "102", "115", "", ""},
      {"received, book with 331", false, "201", "701", "", "ST-42"},
      {"received, book with 325", false, "202", "215", "", ""},
      {"received, posting row with 331", false, "203", "212", "", "ST-42"},
  };
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.name);
    const TAcctDocLineRec line = row.issuedSide ? Credit(Item(row.vs, 100)) : Debit(Item(row.vs, 100));
    EXPECT_EQ(line.KOD, row.kod);
    EXPECT_EQ(line.PARTNER, row.partner);
    EXPECT_EQ(line.PLATBA_PREDEM, row.order);
  }
  // The second passes take code 2 of their group.
  AddIssued(3, "301", -100);
  TAcctDocLineRec line{};
  DebitSecond(Item("301", 100), line);
  EXPECT_EQ(line.KOD, "112");
  AddReceived(4, "302", -100);
  ReceivedPosting(4, 331, 0, "");
  line = TAcctDocLineRec{};
  CreditSecond(Item("302", 100), line);
  EXPECT_EQ(line.KOD, "212");
  EXPECT_EQ(line.PLATBA_PREDEM, "ST-42");
}

// The operations reach the real choosers: the issued pick list and selector
// are shown (Esc leaves the item unpaired, a choice pays that invoice); the
// received ones answer "nothing chosen" until their lists land.
// The real choosers through the settling operations of both sides: Esc
// turns to the other side, a chosen second invoice is paid.
TEST_F(PairingTest, TheChoosersRunThroughTheSettlingOperations) {
  // With blank choosers the operations show their own dialogs, driven by the script. The screen
  // size gives the dialogs room and is cleared at the end.
  InvoiceChoosers = tInvoiceChoosers{};
  SetScreenSize({1280, 800});
  AddIssued(1, "555", 100);
  AddIssued(2, "555", 200);
  AddReceived(1, "777", 100);
  AddReceived(2, "777", 200);
  struct tSide {
    const char* name;
    bool received;
    const char* vs;
    std::uint8_t kind;
  };
  for (const tSide& side : {tSide{"issued", false, "555", 1}, tSide{"received", true, "777", 3}}) {
    const auto settle = [&](double amount) {
      return side.received ? Debit(Item(side.vs, amount)) : Credit(Item(side.vs, amount));
    };
    for (bool selecting : {false, true}) {
      SCOPED_TRACE(std::string(side.name) + (selecting ? " selector" : " pick list"));
      InvoiceSelectionMode = selecting;
      {
        test::tGuiScript script;
        // Esc in either dialog leaves the item unpaired and turns it to the other side.
        script.Key(Qt::Key_Escape);
        const TAcctDocLineRec line = settle(100);
        EXPECT_EQ(script.Pending(), 0u);
        EXPECT_TRUE(otherSide);
        EXPECT_FALSE(selection);
        EXPECT_EQ(line.DRUH_VSTUPU, 0);
      }
      {
        test::tGuiScript script;
        // Down moves to the second invoice. The pick list accepts it with Return; the selector
        // marks it with Return and confirms with F2, so a single mark pays invoice 2 without a
        // selection file.
        script.Inspect([&](QDialog& d) {
          auto* list = d.findChild<QListWidget*>();
          QTest::keyClick(list, Qt::Key_Down);
          if (selecting) QTest::keyClick(list, Qt::Key_Return);
        });
        script.Key(selecting ? Qt::Key_F2 : Qt::Key_Return);
        const TAcctDocLineRec line = settle(200);
        EXPECT_EQ(script.Pending(), 0u);
        EXPECT_FALSE(otherSide);
        EXPECT_FALSE(selection);
        EXPECT_EQ(line.KLICVSTUPU, Ident(2).view());
        EXPECT_EQ(line.DRUH_VSTUPU, side.kind);
        EXPECT_DOUBLE_EQ(side.received ? line.MA_DATI : line.DAL, 200);
      }
    }
  }
  SetScreenSize({});
}

}  // namespace
}  // namespace qir
