/*
 * Tests the writing and cancelling of payments against issued and received invoice headers: what a
 * payment record stores, and how the header's unpaid amounts, CASTKA_PRIKAZU and the order totals
 * move. It also covers lock refusals, VAT bands, advance links, sums, line lookups and
 * all-or-nothing behaviour. The Payments fixture gets a fresh folder per test from tEarlyPaths,
 * opens seven file objects there, and drives the functions through the PayIssued, PayReceived and
 * Cancel wrappers. Effects are read back through separate tStation connections, so they are seen
 * as another station sees them. Snapshot and LocksLeft are the usual yardsticks before and after a
 * step.
 */
#include "invoices/InvoicePayments.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/AcctValues.h"
#include "base/Cp1250.h"
#include "base/DocIdent.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "codelists/a_FiZaka.h"
#include "invoices/InvoiceFiles.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "records/CodeListRecords.h"
#include "records/Engine.h"
#include "tests/invoices/InvoiceWorld.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Station.h"
#include "tests/support/TestProgram.h"

namespace qir {
namespace {

using test::Ident;
using test::tStation;
using test::tTerminated;

// Gives the temporary world its folder template. A spawned child gets QIR_TEST_PARENT_ROOT from
// AKilledProcessLeavesTheFilesWhole, so its own world lands under the parent's root instead of
// /tmp.
std::string WorldPattern() {
  const char* parent = std::getenv("QIR_TEST_PARENT_ROOT");
  return std::string(parent ? parent : "/tmp") + "/qir-payments-XXXXXX";
}
// Installs one temporary world for all tests here; tEarlyPaths makes each test's own p<N> folder
// under its root.
QIR_FILE_ENVIRONMENT(new test::tTempWorld(WorldPattern()));

// Reads an environment variable, giving an empty string when it is unset instead of a null
// pointer.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The paying document and its lines.
constexpr std::string_view kDoc = "202403  0221001";
// A second paying document that differs from kDoc only in its last digit; payments made with it
// are separate records from those of kDoc, as the sums test shows.
constexpr std::string_view kOtherDoc = "202403  0221002";
// Payment date in its stored fixed-width form; the first test checks that it comes back unchanged
// in Datum.
constexpr std::string_view kDate = " 5. 3.2024";
// Order code that AddOrder stores and that headers name in ZAKAZKOVY_LIST, so that their payments
// are counted on the order.
constexpr std::string_view kOrder = "Z-1";

// A header file whose write hook refuses, or runs something first.
template <class Base>
class tHookedHeaders : public Base {
 public:
  // When set, AddRecord returns false without calling the base class, so the header write fails as
  // a refused write would.
  bool refuse = false;
  // Runs at the start of every AddRecord, refused or not. Tests use it to look at the files while
  // the header is being written, or to kill the process at that point.
  std::function<void()> before;
  bool AddRecord(const void* buffer) override {
    if (before) before();
    if (refuse) return false;
    return Base::AddRecord(buffer);
  }
};

// Points the invoice paths at `root` (F, L, B and the code lists in C).
void UsePaths(const std::string& root) {
  // Sets the invoice, code-list and fiscal-year globals that the payment functions read; the same
  // call runs in SetUp and in the child process, so both see the same folders.
  ProgramInstallRecord.CA_F_Cesta = FromUtf8(root + "/F");
  ProgramInstallRecord.CA_L_Cesta = FromUtf8(root + "/L");
  ProgramInstallRecord.CA_B_Cesta = FromUtf8(root + "/B");
  CodeListDataPath = FromUtf8(root + "/C/");
  // Fiscal year 2024, January to December, matching the 2024 suffix of every table name queried
  // below.
  FiscalYearDirName = "2024";
  CurrentFiscalYear.Dir = "2024";
  FiscalYearBounds = tFiscalYearBounds{};
  FiscalYearBounds.FirstMonth = 1;
  FiscalYearBounds.FirstYear = 2024;
  FiscalYearBounds.LastMonth = 12;
  FiscalYearBounds.LastYear = 2024;
  // With CZK as the home currency, a header with an empty currency string is a home invoice.
  NationalCurrencyCode = "CZK";
  // The company is a VAT payer by default. AdvanceLinksMoveToThePayingLineOfAVatPayer switches
  // this per case, and TearDown resets the whole record.
  DataInstallRecord.PlatceDPH = true;
}

// A file object takes its folder when it is made: the paths are set before
// the fixture's file objects are.
struct tEarlyPaths {
  std::string root;
  tEarlyPaths() {
    // The static counter gives each fixture instance a new p1, p2, ... folder, so no test reads
    // tables left by another.
    static int counter = 0;
    root = test::tTempWorld::root + "/p" + std::to_string(++counter);
    // Creates the 2024 year folder in each of the four areas before any file object opens there.
    for (const char* area : {"F", "L", "B", "C"})
      std::filesystem::create_directories(root + "/" + area + "/2024");
    UsePaths(root);
  }
};

// Fixture that owns the file objects of both invoice sides; every test starts with empty tables in
// its own folder and all files open.
class Payments : public test::tInvoiceWorld {
 protected:
  // Re-applies the paths after the base set-up and opens every file. An Init failure is fatal, so
  // the test body does not run.
  void SetUp() override {
    tInvoiceWorld::SetUp();
    root = early_.root;
    UsePaths(root);
    Open();
  }
  // Closes the files first, then closes the order file until OrderFile() returns null, so every
  // OpenOrderFile made by AddOrder is matched. The install record is reset so that a changed
  // PlatceDPH does not carry over to the next test.
  void TearDown() override {
    Close();
    while (OrderFile()) CloseOrderFile();
    DataInstallRecord = tDataInstallRecord{};
    CodeListDataPath.clear();
    tInvoiceWorld::TearDown();
  }
  void Open() {
    for (tSoubor* f : Files()) ASSERT_TRUE(f->Init(2, 0));
  }
  void Close() {
    for (tSoubor* f : Files()) f->Done();
  }
  // The seven invoice files in one fixed order. Open, Close, LocksLeft and the byte dump in
  // HeldRewritesEndAsTheRewritesOneByOne all walk this list.
  std::vector<tSoubor*> Files() {
    return {&issued,   &issuedPayments,   &settlements,  &issuedLines,
            &received, &receivedPayments, &receivedLines};
  }

  void AddIssued(const TIssuedInvoiceHeaderRec& h) { ASSERT_TRUE(issued.AddRecord(&h)); }
  void AddReceived(const TReceivedInvoiceHeaderRec& h) { ASSERT_TRUE(received.AddRecord(&h)); }
  // Adds order kOrder with the given paid and advance totals to the order code-list file, which
  // stays open until TearDown.
  void AddOrder(double paid, double advancesPaid) {
    ASSERT_TRUE(OpenOrderFile());
    TOrderRecord o{};
    o.ZAKAZKA = kOrder;
    o.Z_TOHO_UHRAZENO = paid;
    o.UHRADY_ZALOH = advancesPaid;
    ASSERT_TRUE(OrderFile()->AddRecord(&o));
  }
  // Reads kOrder afresh on each call, so a test sees the totals after its latest write or cancel.
  TOrderRecord Order() {
    TOrderRecord o{};
    GetOrder(kOrder, o);
    return o;
  }

  // Writes a payment of `amount` at home and `inCurrency` in currency on line `line` of document
  // `doc`. It always passes EUR as the currency argument, the number 240001 (stored as CisloFa),
  // kDate and a tax date. The settlements file is passed so that advance links can move. Input
  // kind defaults to 1.
  bool PayIssued(int number, std::int32_t line, double amount, double inCurrency, std::uint8_t kind = 0,
                 bool flag = false, const tPaymentVatGroup& bands = {}, std::string_view doc = kDoc,
                 std::uint8_t inputKind = 1) {
    return WriteIssuedInvoicePayment(&issued, &issuedPayments, Ident(number).view(), "240001", doc, line,
                                     amount, inCurrency, "EUR", kDate, inputKind, kind, flag, " 6. 3.2024",
                                     bands, &settlements, false);
  }
  // Received-side twin of PayIssued. It passes the received lines file instead of the settlements,
  // uses the number 250001, and defaults to input kind 3.
  bool PayReceived(int number, std::int32_t line, double amount, double inCurrency, std::uint8_t kind = 0,
                   bool flag = false, const tPaymentVatGroup& bands = {}, std::string_view doc = kDoc,
                   std::uint8_t inputKind = 3) {
    return WriteReceivedInvoicePayment(&received, &receivedPayments, Ident(number).view(), "250001", doc,
                                       line, amount, inCurrency, "EUR", kDate, inputKind, kind, flag,
                                       " 6. 3.2024", bands, &receivedLines);
  }
  // Cancels the payment stored for invoice `number`, document `doc` and line `line`; flag is
  // passed through just as it is on the write.
  bool CancelIssued(int number, std::int32_t line, bool flag = false, std::string_view doc = kDoc) {
    return CancelIssuedInvoicePayment(Ident(number).view(), doc, line, flag, &issuedPayments, &issued);
  }
  bool CancelReceived(int number, std::int32_t line, bool flag = false, std::string_view doc = kDoc) {
    return CancelReceivedInvoicePayment(Ident(number).view(), doc, line, flag, &receivedPayments, &received);
  }

  // Reads the header afresh. A missing header marks a test failure and yields a zeroed record.
  TIssuedInvoiceHeaderRec Issued(int number) {
    TIssuedInvoiceHeaderRec h{};
    EXPECT_TRUE(FindIssuedInvoiceHeaderIn(Ident(number).view(), &issued, h));
    return h;
  }
  TReceivedInvoiceHeaderRec Received(int number) {
    TReceivedInvoiceHeaderRec h{};
    EXPECT_TRUE(ReadReceivedInvoiceHeader(Ident(number).view(), &received, h));
    return h;
  }

  // The unpaid amounts of the headers follow their payments.
  void ExpectTotalsFollowPayments(int number) {
    SCOPED_TRACE("totals of invoice " + std::to_string(number));
    // Shared by both sides: the issued sum fills it, and the received sum overwrites it before it
    // is used.
    double inCurrency = 0;
    if (TIssuedInvoiceHeaderRec h{}; FindIssuedInvoiceHeaderIn(Ident(number).view(), &issued, h)) {
      const double paid = SumIssuedInvoicePayments(&issuedPayments, Ident(number).view(), "", inCurrency);
      // Home unpaid is the header total converted by its rate, minus the home sum of all its
      // payments, rounded to two places. For example, 100 EUR at 25 with 1 000,00 paid gives 2 500
      // − 1 000 = 1 500.
      EXPECT_DOUBLE_EQ(h.NezaplacenaCastka,
                       Rounded(2, ConvertByRate(h.CastkaCelkem, h.MnozstviKurzu, h.Kurz) - paid));
      // The currency unpaid uses the header total as it stands. For a home invoice at rate 1 both
      // unpaid amounts therefore agree.
      EXPECT_DOUBLE_EQ(h.NEZAPLACENO_CIZI_MENA, Rounded(2, h.CastkaCelkem - inCurrency));
    }
    if (TReceivedInvoiceHeaderRec h{}; ReadReceivedInvoiceHeader(Ident(number).view(), &received, h)) {
      double paid = 0;
      SumReceivedInvoicePayments(&receivedPayments, Ident(number).view(), "", paid, inCurrency);
      EXPECT_DOUBLE_EQ(h.CASTKA_NEZAPL,
                       Rounded(2, ConvertByRate(h.CASTKA_CELKEM, h.MNOZSTVI_KURZU, h.KURZ) - paid));
      EXPECT_DOUBLE_EQ(h.NEZAPLACENO_CIZI_MENA, Rounded(2, h.CASTKA_CELKEM - inCurrency));
      // CASTKA_UHRAD itself holds the home sum of the received payments.
      EXPECT_DOUBLE_EQ(h.CASTKA_UHRAD, paid);
    }
  }

  // Everything a payment may change, as another station sees it.
  std::vector<std::string> Snapshot() {
    std::vector<std::string> all;
    auto add = [&all](tStation& s, const std::string& sql) {
      for (const std::string& row : s.Rows(sql)) all.push_back(row);
    };
    tStation f(Dir("F")), l(Dir("L"));
    add(f, "SELECT * FROM \"FAHL2024\" ORDER BY W_INDEX_PR");
    add(f, "SELECT * FROM \"FaUF2024\" ORDER BY W_INDEX_PR");
    add(f, "SELECT * FROM \"FaZF2024\" ORDER BY W_INDEX_PR");
    add(l, "SELECT * FROM \"LFHL2024\" ORDER BY W_INDEX_PR");
    add(l, "SELECT * FROM \"LFUF2024\" ORDER BY W_INDEX_PR");
    add(l, "SELECT * FROM \"LFPO2024\" ORDER BY W_INDEX_PR");
    // The order table is read only when the code-list database exists and holds Zaka2024, so tests
    // that never call AddOrder skip it.
    if (std::filesystem::exists(root + "/C/2024/qir.sqlite")) {
      tStation c(root + "/C/2024/");
      if (c.Value("SELECT count(*) FROM sqlite_master WHERE name='Zaka2024'") == 1)
        add(c, "SELECT ZAKAZKA, Z_TOHO_UHRAZENO, UHRADY_ZALOH FROM \"Zaka2024\"");
    }
    return all;
  }
  // Record locks set anywhere in the invoice files, and those the objects
  // think they hold.
  long long LocksLeft() {
    // Counts the W_LOCKREC flags that another connection sees in the six tables, then adds each
    // fixture object's HeldLocks. Zero means nothing is locked, either on disk or in memory.
    tStation f(Dir("F")), l(Dir("L"));
    long long n = 0;
    for (const char* t : {"FAHL2024", "FaUF2024", "FaZF2024"})
      n += f.Value(std::string("SELECT count(*) FROM \"") + t + "\" WHERE W_LOCKREC<>0");
    for (const char* t : {"LFHL2024", "LFUF2024", "LFPO2024"})
      n += l.Value(std::string("SELECT count(*) FROM \"") + t + "\" WHERE W_LOCKREC<>0");
    for (tSoubor* file : Files()) n += static_cast<long long>(file->HeldLocks.size());
    return n;
  }
  // Row count of one table, read through a new connection, so rows of an uncommitted change are
  // not counted.
  long long Count(const char* area, const char* table) {
    tStation s(Dir(area));
    return s.Value(std::string("SELECT count(*) FROM \"") + table + "\"");
  }

  // Must stay the first member: members are built in declaration order, so the paths exist before
  // the file objects below are constructed.
  tEarlyPaths early_;
  tZahlFakt issued;
  tFileFaUF issuedPayments;
  tFileFaZF settlements;
  tFileFAPO issuedLines;
  tFileLH received;
  tFileLFUF receivedPayments;
  tFileLFPO receivedLines;
};

// Finds a stored issued payment by key 1, built from a record that holds only invoice, document
// and line. If none is found it adds a failure and returns that partly filled record.
TIssuedInvoicePaymentRec StoredIssued(tSoubor& payments, int number, std::int32_t line,
                                      std::string_view doc = kDoc) {
  TIssuedInvoicePaymentRec p{};
  p.IdentifikaceFa = Ident(number);
  p.IdentifikaceUD = doc;
  p.RadekUD = line;
  std::int32_t recNo = 0;
  if (!payments.FindKey(1, recNo, payments.BuildKey(1, &p).view()) || !payments.GetRec(recNo, &p))
    ADD_FAILURE() << "no payment";
  return p;
}

// Received twin of StoredIssued, keyed the same way.
TReceivedInvoicePaymentRec StoredReceived(tSoubor& payments, int number, std::int32_t line,
                                          std::string_view doc = kDoc) {
  TReceivedInvoicePaymentRec p{};
  p.IDENTIFIKACE_FA = Ident(number);
  p.IDENTIFIKACE_UD = doc;
  p.RADEK_UD = line;
  std::int32_t recNo = 0;
  if (!payments.FindKey(1, recNo, payments.BuildKey(1, &p).view()) || !payments.GetRec(recNo, &p))
    ADD_FAILURE() << "no payment";
  return p;
}

// ---------------------------------------------------------------------------
// What a payment stores

TEST_F(Payments, AmountInCurrencyFollowsTheInvoiceCurrencyAndPaymentKind) {
  struct tCase {
    const char* name;
    const char* currency;
    std::uint8_t kind;
    double stored;  // UHRADA_MENA for 1 000,00 home / 40,00 in currency
  };
  // For UHRADA_MENA, a home invoice stores the home 1 000,00 whatever currency argument and kind
  // are passed. An EUR invoice stores the 40,00 passed for kind 0, and 0 for kinds 3 and 4.
  const tCase cases[] = {
      {"home invoice, currency argument EUR", "", 0, 1000},
      {"home invoice, kind 3", "", 3, 1000},
      {"EUR invoice", "EUR", 0, 40},
      {"EUR invoice, kind 3", "EUR", 3, 0},
      {"EUR invoice, kind 4", "EUR", 4, 0},
  };
  int number = 0;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ++number;
    // An empty currency string marks a home invoice.
    const bool eur = *c.currency != 0;
    // Both headers come to 2 500 at home (100 EUR at 25, or 2 500 at 1), so the home unpaid amount
    // is 1 500 in every case.
    AddIssued(test::IssuedHeader(number, eur ? 100 : 2500, c.currency, eur ? 25 : 1, 1));
    AddReceived(test::ReceivedHeader(number, eur ? 100 : 2500, c.currency, eur ? 25 : 1, 1));
    ASSERT_TRUE(PayIssued(number, 1, 1000, 40, c.kind));
    ASSERT_TRUE(PayReceived(number, 1, 1000, 40, c.kind));

    const TIssuedInvoicePaymentRec ip = StoredIssued(issuedPayments, number, 1);
    EXPECT_DOUBLE_EQ(ip.Uhrada, 1000);
    EXPECT_DOUBLE_EQ(ip.UHRADA_MENA, c.stored);
    // MENA follows the header, not the EUR argument: the home invoice stores an empty currency.
    EXPECT_EQ(ip.MENA, std::string_view(c.currency));
    EXPECT_EQ(ip.CisloFa, "240001");
    EXPECT_EQ(ip.Datum, kDate);
    EXPECT_EQ(ip.DRUH_UHRADY, c.kind);
    EXPECT_EQ(ip.ODBERATEL_NAZ_FIRM1, "Odběratel"_w);
    const TReceivedInvoicePaymentRec rp = StoredReceived(receivedPayments, number, 1);
    EXPECT_DOUBLE_EQ(rp.UHRADA, 1000);
    EXPECT_DOUBLE_EQ(rp.UHRADA_MENA, c.stored);
    EXPECT_EQ(rp.DODAVATEL_NAZ_FIRM1, "Dodavatel"_w);

    // Kind 3 of an EUR invoice lowers the home unpaid amount only.
    const TIssuedInvoiceHeaderRec h = Issued(number);
    EXPECT_DOUBLE_EQ(h.NezaplacenaCastka, 1500);
    // For EUR the currency unpaid is 100 − 40 = 60 after kind 0, and stays 100 after kinds 3 and
    // 4. A home invoice repeats the home 1 500.
    EXPECT_DOUBLE_EQ(h.NEZAPLACENO_CIZI_MENA, eur ? 100 - c.stored : 1500);
    ExpectTotalsFollowPayments(number);
  }
  // No case shows a message.
  EXPECT_TRUE(ui.log.empty());
  EXPECT_EQ(LocksLeft(), 0);
}

TEST_F(Payments, MissingFilesOrInvoiceWriteNothing) {
  AddIssued(test::IssuedHeader(1, 100));
  // Invoice 2 does not exist, so neither side stores a payment for it.
  EXPECT_FALSE(PayIssued(2, 1, 10, 10));
  EXPECT_FALSE(PayReceived(2, 1, 10, 10));
  // A null header file or a null payments file makes the write fail before anything is stored.
  EXPECT_FALSE(WriteIssuedInvoicePayment(nullptr, &issuedPayments, Ident(1).view(), "", kDoc, 1, 1, 1, "",
                                         kDate, 1, 0, false, "", {}, nullptr, false));
  EXPECT_FALSE(WriteIssuedInvoicePayment(&issued, nullptr, Ident(1).view(), "", kDoc, 1, 1, 1, "", kDate, 1,
                                         0, false, "", {}, nullptr, false));
  EXPECT_TRUE(CancelIssued(2, 1)) << "a missing invoice has no payment left";
  EXPECT_TRUE(CancelIssued(1, 1)) << "a missing payment is nothing left";
  EXPECT_TRUE(CancelReceived(2, 1));
  // A null payments file makes a cancel fail, unlike a missing invoice or a missing payment.
  EXPECT_FALSE(CancelIssuedInvoicePayment(Ident(1).view(), kDoc, 1, false, nullptr, &issued));
  // None of the attempts left a payment row.
  EXPECT_EQ(Count("F", "FaUF2024"), 0);
  EXPECT_TRUE(ui.log.empty());
  EXPECT_EQ(LocksLeft(), 0);
}

// Saving a document again rewrites its payments instead of paying twice,
// and a cancel takes back what the write did.
TEST_F(Payments, SavingTwiceKeepsOnePaymentAndCancelRestoresTheHeaderAndOrder) {
  struct tCase {
    const char* name;
    bool issuedSide;
    std::uint8_t form;  // FORM_UHR of an issued invoice
    std::uint8_t type;  // TYP
    bool flag;
    double orderAfter;  // CASTKA_PRIKAZU after the payment of 300,00 (from 1 000,00)
  };
  // An issued invoice with FORM_UHR 2 and the flag (advance or not) has its CASTKA_PRIKAZU lowered
  // by the 300, from 1 000 to 700. A received one with FORM_UHR 1 and the flag has it raised to 1
  // 300. The other combinations leave it at 1 000.
  const tCase cases[] = {
      {"issued, FORM_UHR 2 with the flag", true, 2, 1, true, 700},
      {"issued, FORM_UHR 2 without the flag", true, 2, 1, false, 1000},
      {"issued, FORM_UHR 1 with the flag", true, 1, 1, true, 1000},
      {"issued advance with the flag", true, 2, 2, true, 700},
      {"received with the flag", false, 1, 1, true, 1300},
      {"received without the flag", false, 2, 1, false, 1000},
  };
  // One order serves all cases. Each case reads its own start totals, because earlier cases have
  // already added to them.
  AddOrder(50, 20);
  int number = 0;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ++number;
    const TOrderRecord start = Order();
    if (c.issuedSide) {
      TIssuedInvoiceHeaderRec h = test::IssuedHeader(number, 5000);
      h.FORM_UHR = c.form;
      h.TYP = c.type;
      h.CASTKA_PRIKAZU = 1000;
      h.ZAKAZKOVY_LIST = kOrder;
      AddIssued(h);
      ASSERT_TRUE(PayIssued(number, 2, 300, 300, 0, c.flag));
      ASSERT_TRUE(PayIssued(number, 2, 300, 300, 0, c.flag));
      EXPECT_EQ(Count("F", "FaUF2024"), 1);
      EXPECT_DOUBLE_EQ(Issued(number).CASTKA_PRIKAZU, Rounded(2, 1000 - 2 * (1000 - c.orderAfter)));
      ASSERT_TRUE(CancelIssued(number, 2, c.flag));
      ASSERT_TRUE(PayIssued(number, 2, 300, 300, 0, c.flag));
      EXPECT_EQ(Count("F", "FaUF2024"), 1);
      ASSERT_TRUE(CancelIssued(number, 2, c.flag));
      ASSERT_TRUE(PayIssued(number, 2, 300, 300, 0, c.flag));
      // Each cancel takes back one write's 300. Pay, pay, cancel, pay, cancel, pay leaves two
      // writes ahead of the cancels: 700 − 300 = 400 in the 700 case, and the order holds 2 × 300
      // more.
      EXPECT_DOUBLE_EQ(Issued(number).CASTKA_PRIKAZU, c.orderAfter - (1000 - c.orderAfter));
      // Only TYP 1 adds to Z_TOHO_UHRAZENO, and only TYP 2 adds to UHRADY_ZALOH.
      EXPECT_DOUBLE_EQ(Order().Z_TOHO_UHRAZENO, start.Z_TOHO_UHRAZENO + (c.type == 1 ? 2 * 300 : 0));
      EXPECT_DOUBLE_EQ(Order().UHRADY_ZALOH, start.UHRADY_ZALOH + (c.type == 2 ? 2 * 300 : 0));
      ExpectTotalsFollowPayments(number);
      // Back to the start: one cancel per payment stored.
      ASSERT_TRUE(CancelIssued(number, 2, c.flag));
      // The row is gone, yet the order still holds 300 more than at the start, because four writes
      // met only three cancels.
      EXPECT_EQ(Count("F", "FaUF2024"), 0);
      EXPECT_DOUBLE_EQ(Order().Z_TOHO_UHRAZENO, start.Z_TOHO_UHRAZENO + (c.type == 1 ? 300 : 0));
      EXPECT_DOUBLE_EQ(Order().UHRADY_ZALOH, start.UHRADY_ZALOH + (c.type == 2 ? 300 : 0));
      ExpectTotalsFollowPayments(number);
    } else {
      TReceivedInvoiceHeaderRec h = test::ReceivedHeader(number, 5000);
      h.FORM_UHR = c.form;
      h.CASTKA_PRIKAZU = 1000;
      AddReceived(h);
      // A received write followed by a cancel restores CASTKA_PRIKAZU to exactly 1 000 before the
      // payment is written again for the checks.
      ASSERT_TRUE(PayReceived(number, 2, 300, 300, 0, c.flag));
      ASSERT_TRUE(CancelReceived(number, 2, c.flag));
      EXPECT_DOUBLE_EQ(Received(number).CASTKA_PRIKAZU, 1000);
      ASSERT_TRUE(PayReceived(number, 2, 300, 300, 0, c.flag));
      EXPECT_EQ(Count("L", "LFUF2024"), 1);
      EXPECT_DOUBLE_EQ(Received(number).CASTKA_PRIKAZU, c.orderAfter);
      EXPECT_DOUBLE_EQ(Received(number).CASTKA_UHRAD, 300);
      ExpectTotalsFollowPayments(number);
      ASSERT_TRUE(CancelReceived(number, 2, c.flag));
      EXPECT_DOUBLE_EQ(Received(number).CASTKA_PRIKAZU, 1000);
      EXPECT_EQ(Count("L", "LFUF2024"), 0);
      ExpectTotalsFollowPayments(number);
    }
  }
  EXPECT_TRUE(ui.log.empty());
  EXPECT_EQ(LocksLeft(), 0);
}

// A document saved again with another amount on the same line replaces its
// payment: the header moves by the difference, not by the new amount.
TEST_F(Payments, ASecondSaveWithAnotherAmountMovesTheHeaderByTheDifference) {
  struct tCase {
    const char* name;
    const char* currency;
    std::uint8_t secondKind;
    double unpaidInCurrency;  // after 300,00 / 12,00 and then 120,00 / 4,80
  };
  const tCase cases[] = {
      {"home invoice", "", 0, 5000 - 120},
      {"EUR invoice", "EUR", 0, 200 - 4.80},
      {"EUR invoice, second save a rate difference", "EUR", 4, 200},
  };
  int number = 0;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ++number;
    const bool eur = *c.currency != 0;
    // The EUR header is 200 at 25, which is 5 000 at home, so the home figures match those of the
    // home invoice.
    AddIssued(test::IssuedHeader(number, eur ? 200 : 5000, c.currency, eur ? 25 : 1, 1));
    AddReceived(test::ReceivedHeader(number, eur ? 200 : 5000, c.currency, eur ? 25 : 1, 1));
    ASSERT_TRUE(PayIssued(number, 1, 900, 36));  // another line stays
    ASSERT_TRUE(PayReceived(number, 1, 900, 36));
    ASSERT_TRUE(PayIssued(number, 2, 300, 12));
    ASSERT_TRUE(PayReceived(number, 2, 300, 12));
    ASSERT_TRUE(PayIssued(number, 2, 120, 4.80, c.secondKind));
    ASSERT_TRUE(PayReceived(number, 2, 120, 4.80, c.secondKind));
    const double inCurrencyOfLine1 = eur ? 36 : 900;
    const TIssuedInvoiceHeaderRec ih = Issued(number);
    EXPECT_DOUBLE_EQ(ih.NezaplacenaCastka, 5000 - 900 - 120);
    // For EUR kind 0 this gives 200 − 4,80 − 36 = 159,20, and for kind 4 it gives 200 − 36 = 164.
    EXPECT_DOUBLE_EQ(ih.NEZAPLACENO_CIZI_MENA, Rounded(2, c.unpaidInCurrency - inCurrencyOfLine1));
    const TReceivedInvoiceHeaderRec rh = Received(number);
    EXPECT_DOUBLE_EQ(rh.CASTKA_UHRAD, 900 + 120);
    EXPECT_DOUBLE_EQ(rh.CASTKA_NEZAPL, 5000 - 900 - 120);
    EXPECT_DOUBLE_EQ(rh.NEZAPLACENO_CIZI_MENA, Rounded(2, c.unpaidInCurrency - inCurrencyOfLine1));
    ExpectTotalsFollowPayments(number);
    ASSERT_TRUE(CancelIssued(number, 2));
    ASSERT_TRUE(CancelReceived(number, 2));
    EXPECT_DOUBLE_EQ(Issued(number).NezaplacenaCastka, 5000 - 900);
    EXPECT_DOUBLE_EQ(Received(number).CASTKA_UHRAD, 900);
    ExpectTotalsFollowPayments(number);
  }
  EXPECT_TRUE(ui.log.empty());
  EXPECT_EQ(LocksLeft(), 0);
}

// A document saved again cancels the payments of its stored version and
// writes those of the new one inside one change. With the header rewrites
// held, each header is rewritten once at the end, and the files end as the
// rewrites one by one leave them: amounts, CASTKA_PRIKAZU, the fields the
// rewrite clears and the order totals alike.
TEST_F(Payments, HeldRewritesEndAsTheRewritesOneByOne) {
  AddOrder(10.10, 20.20);
  TIssuedInvoiceHeaderRec ordered = test::IssuedHeader(1, 5000);
  ordered.FORM_UHR = 2;
  ordered.CASTKA_PRIKAZU = 1000;
  ordered.ZAKAZKOVY_LIST = kOrder;
  AddIssued(ordered);
  // At a rate of 25.137 the converted amounts of invoice 2 are not whole, so the one-by-one and
  // held results must agree on rounded values down to the byte.
  AddIssued(test::IssuedHeader(2, 200, "EUR", 25.137, 1));
  TIssuedInvoiceHeaderRec advance = test::IssuedHeader(3, 3000);
  advance.TYP = 2;
  advance.DRUH = 3;  // its order code goes with its first rewrite
  advance.ZAKAZKOVY_LIST = kOrder;
  AddIssued(advance);
  TReceivedInvoiceHeaderRec withOrder = test::ReceivedHeader(1, 500);
  withOrder.CASTKA_PRIKAZU = 500;
  AddReceived(withOrder);
  TReceivedInvoiceHeaderRec old = test::ReceivedHeader(2, 80, "EUR", 24.5, 1);
  old.TYP = 0;  // its currency code goes with its first rewrite
  AddReceived(old);

  // The stored version of the document.
  struct tOp {
    // One write or cancel. A cancel uses only issued, invoice, line and flag.
    bool issued, cancel;
    int invoice;
    std::int32_t line;
    double amount = 0, inCurrency = 0;
    std::uint8_t kind = 0;
    bool flag = false;
  };
  // Runs the steps in order and expects each one to succeed.
  const auto run = [this](const std::vector<tOp>& ops) {
    for (const tOp& o : ops) {
      const bool done = o.cancel ? (o.issued ? CancelIssued(o.invoice, o.line, o.flag)
                                             : CancelReceived(o.invoice, o.line, o.flag))
                                 : (o.issued ? PayIssued(o.invoice, o.line, o.amount, o.inCurrency, o.kind, o.flag)
                                             : PayReceived(o.invoice, o.line, o.amount, o.inCurrency, o.kind,
                                                           o.flag));
      EXPECT_TRUE(done) << (o.cancel ? "cancel" : "write") << " of line " << o.line;
    }
  };
  const std::vector<tOp> stored{{true, false, 1, 1, 400.10, 400.10, 0, true},
                                {true, false, 2, 2, 251.33, 9.999},
                                {true, false, 1, 3, 0.07, 0.07, 0, true},
                                {false, false, 1, 4, 200, 200, 0, true},
                                {false, false, 2, 5, 33.3, 1.3}};
  run(stored);
  std::vector<tOp> cancels;
  // Cancels of every stored line, in stored order, which each resave runs before its writes.
  for (tOp o : stored) {
    o.cancel = true;
    cancels.push_back(o);
  }
  // The committed state that every thrown-away resave must leave untouched.
  const auto start = Snapshot();

  // What the files hold inside the change, read through its own objects.
  const auto state = [this] {
    std::string all;
    for (tSoubor* f : Files()) {
      Str key;
      std::int32_t recNo = 0;
      // Walks key 1 and appends each record's raw bytes, so every field counts, including those a
      // rewrite clears; a '|' ends each file.
      for (bool more = f->SearchKey(1, recNo, key); more; more = f->NextKey(1, recNo, key)) {
        std::string rec(static_cast<std::size_t>(f->RecordLength), '\0');
        EXPECT_TRUE(f->GetRec(recNo, rec.data()));
        all += rec;
      }
      all += '|';
    }
    // The order totals are part of the state, read while the change is still open.
    const TOrderRecord o = Order();
    return all + std::to_string(o.Z_TOHO_UHRAZENO) + " " + std::to_string(o.UHRADY_ZALOH);
  };
  // Runs the cancels and the writes in a change that is thrown away.
  const auto resave = [&](const std::vector<tOp>& writes, bool held) {
    // The change is never committed, so it is thrown away when the lambda returns.
    tChange change;
    // Declared after the change, the hold is destroyed first, while the change is still open.
    std::optional<tHeldHeaderRewrites> hold;
    if (held) hold.emplace(std::initializer_list<tInvoiceHeaderFile*>{&issued, &received});
    run(cancels);
    run(writes);
    if (held) {
      // WriteHeld writes each held header once, and it must succeed on both sides before the state
      // is read.
      EXPECT_TRUE(issued.WriteHeld());
      EXPECT_TRUE(received.WriteHeld());
    }
    return state();
  };

  struct tCase {
    const char* name;
    std::vector<tOp> writes;
  };
  const tCase cases[] = {
      {"the same payments", stored},
      {"other amounts and a rate difference",
       {{true, false, 1, 1, 123.45, 123.45, 0, true},
        {true, false, 2, 2, 99.99, 0, 4},
        {true, false, 1, 3, 0.01, 0.01, 0, true},
        {false, false, 1, 4, 0.3, 0.3, 0, true},
        {false, false, 2, 5, 33.3, 1.3, 4}}},
      {"a line onto another invoice",
       {{true, false, 1, 1, 400.10, 400.10, 0, true},
        {true, false, 3, 2, 251.33, 251.33},
        {true, false, 1, 3, 0.07, 0.07, 0, true},
        {false, false, 2, 4, 200, 8.16},
        {false, false, 2, 5, 33.3, 1.3}}},
      {"lines removed", {{true, false, 2, 2, 251.33, 9.999}, {false, false, 2, 5, 33.3, 1.3}}},
      {"lines added, one invoice on more lines in another order",
       {{true, false, 1, 3, 0.07, 0.07, 0, true},
        {true, false, 1, 1, 400.10, 400.10, 0, false},
        {true, false, 2, 2, 251.33, 9.999},
        {true, false, 3, 6, 1500, 1500},
        {true, false, 1, 7, 0.1, 0.1, 0, true},
        {false, false, 1, 4, 200, 200, 0, true},
        {false, false, 2, 5, 33.3, 1.3},
        {false, false, 1, 8, 0.2, 0.2, 0, true}}},
  };
  // Each case resaves twice: once rewriting headers as it goes, and once holding them. Both runs
  // must leave identical bytes, and after both are thrown away the committed rows must still be
  // those of the start.
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string oneByOne = resave(c.writes, false);
    EXPECT_EQ(resave(c.writes, true), oneByOne);
    EXPECT_EQ(Snapshot(), start);
  }

  // Held rewrites of a change thrown away leave neither a row nor a lock.
  {
    tChange change;
    // WriteHeld is never called here, so the held rewrites are dropped along with the change.
    tHeldHeaderRewrites hold{&issued, &received};
    run(cancels);
    run(stored);
  }
  EXPECT_EQ(Snapshot(), start);
  EXPECT_EQ(LocksLeft(), 0);
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(Payments, WriteThenCancelLeavesOrderTotalsAsTheyWere) {
  AddOrder(10.10, 20.20);
  for (std::uint8_t type : {1, 2}) {
    SCOPED_TRACE(type);
    // The invoice number equals the type, so each pass uses a fresh header.
    TIssuedInvoiceHeaderRec h = test::IssuedHeader(type, 5000);
    h.TYP = type;
    h.ZAKAZKOVY_LIST = kOrder;
    AddIssued(h);
    ASSERT_TRUE(PayIssued(type, 1, 123.45, 123.45));
    // 123,45 on a TYP 1 invoice gives 10,10 + 123,45 = 133,55 paid; on TYP 2 it gives 20,20 +
    // 123,45 = 143,65 in advances. The cancel must then land on the exact starting values.
    EXPECT_DOUBLE_EQ(Order().Z_TOHO_UHRAZENO, type == 1 ? 133.55 : 10.10);
    EXPECT_DOUBLE_EQ(Order().UHRADY_ZALOH, type == 2 ? 143.65 : 20.20);
    ASSERT_TRUE(CancelIssued(type, 1));
    EXPECT_DOUBLE_EQ(Order().Z_TOHO_UHRAZENO, 10.10);
    EXPECT_DOUBLE_EQ(Order().UHRADY_ZALOH, 20.20);
  }
  EXPECT_EQ(LocksLeft(), 0);
}

// ---------------------------------------------------------------------------
// Locks held elsewhere

TEST_F(Payments, LockedElsewhereShowsItsMessageAndChangesNothing) {
  AddIssued(test::IssuedHeader(7, 100));
  AddReceived(test::ReceivedHeader(7, 100));
  // The line-1 payments exist so that the cancel cases have a payment record to lock.
  ASSERT_TRUE(PayIssued(7, 1, 10, 10));
  ASSERT_TRUE(PayReceived(7, 1, 10, 10));
  struct tCase {
    const char* name;
    tSoubor* held;  // the file another station locks a record of
    std::function<bool()> run;
    bool result;
    const char* message;
  };
  // A second set of file objects plays the other station that holds the lock.
  tZahlFakt otherIssued;
  tFileLH otherReceived;
  tFileFaUF otherIssuedPayments;
  tFileLFUF otherReceivedPayments;
  for (tSoubor* f : std::initializer_list<tSoubor*>{&otherIssued, &otherReceived, &otherIssuedPayments,
                                                    &otherReceivedPayments})
    ASSERT_TRUE(f->Init(2, 0));
  // Each case names the file to lock, the call that must fail, and the single message that call
  // must show.
  const tCase cases[] = {
      {"write, issued header", &otherIssued, [&] { return PayIssued(7, 2, 5, 5); }, false,
       "INFORMACE: UPOZORNĚNÍ !\x0e"
       "Fakturu vydanou (03/2024 12/00007) nelze zamknout !\rÚhrada faktury nebude provedena."},
      {"write, received header", &otherReceived, [&] { return PayReceived(7, 2, 5, 5); }, false,
       "INFORMACE: UPOZORNĚNÍ ! ^N Vybranou fakturu (03/2024 12/00007) nelze zamknout, úhradu faktury nelze "
       "provést. ^C"},
      {"cancel, issued header", &otherIssued, [&] { return CancelIssued(7, 1); }, false,
       "INFORMACE: UPOZORNĚNÍ !\x0e"
       "Fakturu vydanou (03/2024 12/00007) nelze zamknout !\rÚhrada faktury nebude zrušena."},
      {"cancel, received header", &otherReceived, [&] { return CancelReceived(7, 1); }, false,
       "INFORMACE: UPOZORNĚNÍ !\x0e"
       "Fakturu došlou (03/2024 12/00007) nelze zamknout !\rÚhrada faktury nebude zrušena."},
      {"cancel, issued payment", &otherIssuedPayments, [&] { return CancelIssued(7, 1); }, false,
       "INFORMACE: UPOZORNĚNÍ !\rÚhradu faktury vydané (03/2024 12/00007) nelze zamknout.\rZrušení úhrady "
       "faktury nebude provedeno."},
      {"cancel, received payment", &otherReceivedPayments, [&] { return CancelReceived(7, 1); }, false,
       "INFORMACE: UPOZORNĚNÍ !\rÚhradu faktury došlé (03/2024 12/00007) nelze zamknout.\rZrušení úhrady "
       "faktury nebude provedeno."},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::int32_t recNo = 0;
    Str key;
    // Each of these files holds one record, invoice 7's header or its line-1 payment, so the first
    // key is the very record the call needs.
    ASSERT_TRUE(c.held->SearchKey(1, recNo, key));
    ASSERT_TRUE(c.held->LockRec(1, recNo));
    const auto before = Snapshot();
    ui.log.clear();
    // The call must fail, show exactly its message, change no row, and leave no lock in the
    // fixture's objects.
    EXPECT_EQ(c.run(), c.result);
    EXPECT_EQ(ui.log, std::vector<std::string>{c.message});
    EXPECT_EQ(Snapshot(), before);
    for (tSoubor* file : Files()) EXPECT_TRUE(file->HeldLocks.empty());
    // Releasing the other station's lock brings the count back to zero before the next case.
    c.held->UnLockAllRecs();
    EXPECT_EQ(LocksLeft(), 0);
  }
  // A payment-lock message shows an identification of another length as blanks.
  std::int32_t recNo = 0;
  Str key;
  ASSERT_TRUE(otherIssuedPayments.SearchKey(1, recNo, key));
  ASSERT_TRUE(otherIssuedPayments.LockRec(1, recNo));
  ui.log.clear();
  // The identification carries two extra blanks, and the call still fails with the payment-lock
  // message.
  EXPECT_FALSE(CancelIssuedInvoicePayment(Ident(7).str() + "  ", kDoc, 1, false, &issuedPayments, &issued));
  EXPECT_EQ(ui.log, std::vector<std::string>{
                        "INFORMACE: UPOZORNĚNÍ !\rÚhradu faktury vydané (                  ) nelze "
                        "zamknout.\rZrušení úhrady faktury nebude provedeno."});
  otherIssuedPayments.UnLockAllRecs();
  for (tSoubor* f : std::initializer_list<tSoubor*>{&otherIssued, &otherReceived, &otherIssuedPayments,
                                                    &otherReceivedPayments})
    f->Done();
}

// ---------------------------------------------------------------------------
// The received check of incorrect data

TEST_F(Payments, ReceivedPaymentOnLineZeroOfInputKindNineIsStoredAndReported) {
  TReceivedInvoiceHeaderRec h = test::ReceivedHeader(7, 100);
  h.IDENTIFIKACE = "202403  1200007";
  AddReceived(h);
  // The journal lives at the world root. Removing it first leaves only this call's entry in it.
  const std::string journal = test::tTempWorld::root + "/Qir-Zurn.Err";
  std::filesystem::remove(journal);
  ASSERT_TRUE(PayReceived(7, 0, 10, 10, 0, false, {}, kDoc, 9));
  EXPECT_EQ(Count("L", "LFUF2024"), 1);
  EXPECT_DOUBLE_EQ(Received(7).CASTKA_UHRAD, 10);
  EXPECT_EQ(ui.log, std::vector<std::string>{
                        "CHYBA: Nekorektní údaje v úhradě faktury došlé \rVS: 250001\rDodavatel"});
  std::ifstream in(journal, std::ios::binary);
  std::vector<std::string> lines;
  // Each journal line ends in CR before the newline, and is converted with ToUtf8 before the
  // comparison.
  for (std::string line; std::getline(in, line);) {
    ASSERT_FALSE(line.empty());
    ASSERT_EQ(line.back(), '\r');
    line.pop_back();
    lines.push_back(ToUtf8(line));
  }
  // The entry has six lines: a blank line, a rule of 80 '!', the invoice, the document formatted
  // with mask RRRR, a 22-character line, and the rule again.
  ASSERT_EQ(lines.size(), 6u);
  const std::string rule(80, '!');
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], rule);
  EXPECT_EQ(lines[2], "Chybná úhrada faktry došlé: 250001 03/2024 12/00007");
  EXPECT_EQ(lines[3], "Dokladem: " + ToUtf8(FormatDocIdentByMask(kDoc, "RRRR").view()));
  EXPECT_EQ(lines[4].size(), 10u + 1 + 11);
  EXPECT_EQ(lines[5], rule);

  // Other lines or input kinds are not checked.
  ui.log.clear();
  ASSERT_TRUE(PayReceived(7, 1, 10, 10, 0, false, {}, kDoc, 9));
  ASSERT_TRUE(PayReceived(7, 0, 10, 10, 0, false, {}, kOtherDoc, 3));
  EXPECT_TRUE(ui.log.empty());
  // Three payments of 10,00 now count against the header.
  ExpectTotalsFollowPayments(7);
}

// ---------------------------------------------------------------------------
// VAT bands and advance links

TEST_F(Payments, IssuedBandsAreKeptOnlyForAdvancePaymentsAndBandZeroFollowsTheRules) {
  // A tax document identification in band 0, and 80 in band 1.
  tPaymentVatGroup taxed{};
  taxed.Pasmo[0].Identifikace = "202403  DD00001";
  taxed.Pasmo[1].DruhDPH = 21;
  taxed.Pasmo[1].Uhrada_EUR = 80;
  // With no amount in any band, band 0's identification is stored as "nevystaven". One amount of
  // 0,01 in band 2 keeps "0012".
  tPaymentVatGroup notIssued{};
  notIssued.Pasmo[0].Identifikace = "0012";
  notIssued.Pasmo[2].DruhDPH = 15;  // a kind without an amount
  tPaymentVatGroup issuedWithAmount = notIssued;
  issuedWithAmount.Pasmo[2].Uhrada_EUR = 0.01;
  tPaymentVatGroup noTax{};
  noTax.Pasmo[1].Uhrada_EUR = 5;  // cleared

  struct tCase {
    const char* name;
    std::uint8_t type;
    std::uint8_t kind;
    const tPaymentVatGroup* bands;
    const char* band0Ident;
    double band1;
    double band0Eur, band0Home;
    const char* taxDate;
  };
  // Only advances (TYP 2) of kind 0 keep their bands. Without an identification, band 0 takes the
  // whole payment (40 EUR and 1 000 home) and no tax date is set.
  const tCase cases[] = {
      {"ordinary invoice: all zero", 1, 0, &taxed, "", 0, 0, 0, ""},
      {"advance, kind 3: all zero", 2, 3, &taxed, "", 0, 0, 0, ""},
      {"advance with a tax document", 2, 0, &taxed, "202403  DD00001", 80, 0, 0, " 6. 3.2024"},
      {"advance, not issued", 2, 0, &notIssued, "nevystaven", 0, 0, 0, " 6. 3.2024"},
      {"advance, a kind carries an amount", 2, 0, &issuedWithAmount, "0012", 0, 0, 0, " 6. 3.2024"},
      {"advance without a tax document", 2, 0, &noTax, "", 0, 40, 1000, ""},
  };
  int number = 0;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    TIssuedInvoiceHeaderRec h = test::IssuedHeader(++number, 100, "EUR", 25, 1);
    h.TYP = c.type;
    AddIssued(h);
    ASSERT_TRUE(PayIssued(number, 1, 1000, 40, c.kind, false, *c.bands));
    const TIssuedInvoicePaymentRec p = StoredIssued(issuedPayments, number, 1);
    EXPECT_EQ(p.DD_ZFa.Pasmo[0].Identifikace, std::string_view(c.band0Ident));
    EXPECT_DOUBLE_EQ(p.DD_ZFa.Pasmo[1].Uhrada_EUR, c.band1);
    EXPECT_DOUBLE_EQ(p.DD_ZFa.Pasmo[0].Uhrada_EUR, c.band0Eur);
    EXPECT_DOUBLE_EQ(p.DD_ZFa.Pasmo[0].Uhrada_VcDPH_Kc, c.band0Home);
    EXPECT_EQ(p.DATUM_VYSTAVENI_DD, std::string_view(c.taxDate));
  }
}

TEST_F(Payments, ReceivedBandsAreStoredAsPassed) {
  AddReceived(test::ReceivedHeader(1, 100, "EUR", 25, 1));
  tPaymentVatGroup bands{};
  bands.Pasmo[1].Uhrada_EUR = 7;
  // With no identification in band 0, the payment fills it: 40 EUR, 1 000 home and 40 without VAT.
  // Band 1 keeps the 7 passed, and the tax date stays empty.
  ASSERT_TRUE(PayReceived(1, 1, 1000, 40, 0, false, bands));
  TReceivedInvoicePaymentRec p = StoredReceived(receivedPayments, 1, 1);
  EXPECT_DOUBLE_EQ(p.DD_ZFa.Pasmo[1].Uhrada_EUR, 7);
  EXPECT_DOUBLE_EQ(p.DD_ZFa.Pasmo[0].Uhrada_EUR, 40);
  EXPECT_DOUBLE_EQ(p.DD_ZFa.Pasmo[0].Uhrada_VcDPH_Kc, 1000);
  EXPECT_DOUBLE_EQ(p.DD_ZFa.Pasmo[0].Uhrada_BezDPH_EUR, 40);
  EXPECT_EQ(p.DATUM_VYSTAVENI_DD, "");
  // With an identification, band 0 stays as passed (0) and the tax date is set. The same line is
  // rewritten, not added.
  bands.Pasmo[0].Identifikace = "202403  DD00002";
  ASSERT_TRUE(PayReceived(1, 1, 1000, 40, 0, false, bands));
  p = StoredReceived(receivedPayments, 1, 1);
  EXPECT_DOUBLE_EQ(p.DD_ZFa.Pasmo[0].Uhrada_EUR, 0);
  EXPECT_EQ(p.DATUM_VYSTAVENI_DD, " 6. 3.2024");
}

TEST_F(Payments, AdvanceLinksMoveToThePayingLineOfAVatPayer) {
  // Builds a link from advance `advance` to an invoice, a paying document and a line.
  auto settlement = [](int advance, int invoice, std::string_view doc, std::int32_t line) {
    TAdvanceSettlementRec s{};
    s.IdentifikaceZFa = Ident(advance);
    s.IdentifikaceFa = Ident(invoice);
    s.DokladUhrady = doc;
    s.RadekUhrady = line;
    return s;
  };
  // Reads one column of a table through a new connection, choosing the F or L area by the table's
  // first letter.
  auto linesOf = [this](const char* table, const char* column) {
    tStation s(Dir(table[0] == 'F' ? "F" : "L"));
    return s.Rows(std::string("SELECT ") + column + " FROM \"" + table + "\" ORDER BY W_INDEX_PR");
  };
  struct tCase {
    const char* name;
    bool payer;
    std::vector<std::string> settlements;  // RadekUhrady in record order
    std::vector<std::string> lines;        // ZALOHA_RADEKUHRADY in record order
  };
  const tCase cases[] = {
      // The first settlement would take the key of the third (same
      // invoices, document and line 5) and stays; the second is of another
      // document; the fourth moves. The lines move without that test.
      {"VAT payer", true, {"3", "3", "5", "5"}, {"5", "3", "5"}},
      {"no VAT payer", false, {"3", "3", "5", "3"}, {"3", "3", "5"}},
  };
  int advance = 0;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Flipped per case; TearDown restores the install record afterwards.
    DataInstallRecord.PlatceDPH = c.payer;
    // The link tables are emptied, so each case sees only its own four settlements and three
    // lines.
    tStation(Dir("F")).Exec("DELETE FROM \"FaZF2024\"");
    tStation(Dir("L")).Exec("DELETE FROM \"LFPO2024\"");
    // Advances 10 and 20 give each case fresh headers.
    advance += 10;
    TIssuedInvoiceHeaderRec ih = test::IssuedHeader(advance, 1000);
    ih.TYP = 2;
    AddIssued(ih);
    TReceivedInvoiceHeaderRec rh = test::ReceivedHeader(advance, 1000);
    rh.TYP = 2;
    AddReceived(rh);
    for (const auto& s : {settlement(advance, 1, kDoc, 3), settlement(advance, 2, kOtherDoc, 3),
                          settlement(advance, 1, kDoc, 5), settlement(advance, 3, kDoc, 3)})
      ASSERT_TRUE(settlements.AddRecord(&s));
    for (int i = 0; i < 3; ++i) {
      TReceivedInvoiceLineRec l{};
      l.IDENTIFIKACE = Ident(90 + i);
      l.ZALOHA_IDENTIFIKACE = Ident(advance);
      l.ZALOHA_DOKLADUHRADY = i == 1 ? kOtherDoc : kDoc;
      l.ZALOHA_RADEKUHRADY = i == 2 ? 5 : 3;
      ASSERT_TRUE(receivedLines.AddRecord(&l));
    }
    tPaymentVatGroup bands{};
    bands.Pasmo[0].Identifikace = "202403  DD00001";
    ASSERT_TRUE(PayIssued(advance, 5, 100, 100, 0, false, bands));
    ASSERT_TRUE(PayReceived(advance, 5, 100, 100));
    EXPECT_EQ(linesOf("FaZF2024", "RadekUhrady"), c.settlements);
    EXPECT_EQ(linesOf("LFPO2024", "ZALOHA_RADEKUHRADY"), c.lines);
  }
  EXPECT_EQ(LocksLeft(), 0);
}

// ---------------------------------------------------------------------------
// Sums and line tests

TEST_F(Payments, SumsLeaveOutExactlyTheGivenDocument) {
  AddIssued(test::IssuedHeader(1, 1000, "EUR", 25, 1));
  AddIssued(test::IssuedHeader(2, 1000));
  AddReceived(test::ReceivedHeader(1, 1000, "EUR", 25, 1));
  ASSERT_TRUE(PayIssued(1, 1, 100.10, 4, 0, false, {}, kDoc));
  ASSERT_TRUE(PayIssued(1, 2, 200.20, 8, 0, false, {}, kDoc));
  ASSERT_TRUE(PayIssued(1, 1, 50.05, 2, 0, false, {}, kOtherDoc));
  ASSERT_TRUE(PayIssued(2, 1, 999, 999, 0, false, {}, kOtherDoc));
  ASSERT_TRUE(PayReceived(1, 1, 100.10, 4, 0, false, {}, kDoc));
  ASSERT_TRUE(PayReceived(1, 1, 50.05, 2, 0, false, {}, kOtherDoc));
  struct tCase {
    const char* leaveOut;
    double issued, issuedInCurrency, received, receivedInCurrency;
  };
  // Leaving out kDoc leaves kOtherDoc's share, and leaving out kOtherDoc leaves kDoc's. An empty
  // or unused document leaves out nothing.
  const tCase cases[] = {
      {"", 350.35, 14, 150.15, 6},
      {"202403  0221001", 50.05, 2, 50.05, 2},
      {"202403  0221002", 300.30, 12, 100.10, 4},
      {"202403  0221003", 350.35, 14, 150.15, 6},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.leaveOut);
    // The outputs start at −1 to prove that each call writes them.
    double inCurrency = -1, sum = -1;
    EXPECT_DOUBLE_EQ(SumIssuedInvoicePayments(&issuedPayments, Ident(1).view(), c.leaveOut, inCurrency),
                     c.issued);
    EXPECT_DOUBLE_EQ(inCurrency, c.issuedInCurrency);
    SumReceivedInvoicePayments(&receivedPayments, Ident(1).view(), c.leaveOut, sum, inCurrency);
    EXPECT_DOUBLE_EQ(sum, c.received);
    EXPECT_DOUBLE_EQ(inCurrency, c.receivedInCurrency);
  }
  double inCurrency = -1, sum = -1;
  // A null payments file gives zero for every output.
  EXPECT_EQ(SumIssuedInvoicePayments(nullptr, Ident(1).view(), "", inCurrency), 0);
  EXPECT_EQ(inCurrency, 0);
  SumReceivedInvoicePayments(nullptr, Ident(1).view(), "", sum, inCurrency);
  EXPECT_EQ(sum, 0);
  ExpectTotalsFollowPayments(1);
  ExpectTotalsFollowPayments(2);
}

TEST_F(Payments, LineTestsFindTheFirstLineOfTheKind) {
  // Builds a received line with its row, kind and Se. Invoice 1 gets kind 9 on rows 1 and 3 and
  // kind 4 on row 2, with Se 65535 on rows 1 and 2; invoice 2 gets one kind 1 line.
  auto received = [](int number, int row, std::uint16_t kind, std::uint16_t se) {
    TReceivedInvoiceLineRec l{};
    l.IDENTIFIKACE = Ident(number);
    l.RADEK = row;
    l.VETA_UR.TypRadku = kind;
    l.VETA_UR.Se = se;
    return l;
  };
  for (const auto& l :
       {received(1, 1, 9, 65535), received(1, 2, 4, 65535), received(1, 3, 9, 311), received(2, 1, 1, 0)})
    ASSERT_TRUE(receivedLines.AddRecord(&l));
  for (int row : {1, 2}) {
    TIssuedInvoiceLineRec l = test::IssuedLine(1, row, 9, "");
    l.UR.Se = row == 1 ? 65535 : 395;
    ASSERT_TRUE(issuedLines.AddRecord(&l));
  }
  TReceivedInvoiceLineRec r{};
  TIssuedInvoiceLineRec i{};
  EXPECT_TRUE(ReceivedInvoiceHasLineOfKind9(Ident(1).view(), &receivedLines, r));
  // Row 1 has kind 9 but Se 65535, and is passed over, so row 3 is found.
  EXPECT_EQ(r.RADEK, 3);
  EXPECT_TRUE(ReceivedInvoiceHasLineOfKind4(Ident(1).view(), &receivedLines, r));
  EXPECT_EQ(r.RADEK, 2) << "kind 4 takes every line";
  EXPECT_TRUE(IssuedInvoiceHasLineOfKind9(Ident(1).view(), &issuedLines, i));
  // On the issued side, too, row 1 with Se 65535 is passed over for row 2.
  EXPECT_EQ(i.Radek, 2);
  // Without a file object the lines file is opened for the call.
  EXPECT_TRUE(ReceivedInvoiceHasLineOfKind9(Ident(1).view(), nullptr, r));
  EXPECT_EQ(r.RADEK, 3);
  EXPECT_TRUE(IssuedInvoiceHasLineOfKind9(Ident(1).view(), nullptr, i));
  // Nothing found: false and a zeroed record.
  EXPECT_FALSE(ReceivedInvoiceHasLineOfKind4(Ident(2).view(), &receivedLines, r));
  EXPECT_EQ(r.RADEK, 0);
  EXPECT_EQ(r.IDENTIFIKACE, "");
  EXPECT_FALSE(ReceivedInvoiceHasLineOfKind9(Ident(3).view(), &receivedLines, r));
  // Invoice 2 has no issued lines, so nothing is found and the record is zeroed.
  EXPECT_FALSE(IssuedInvoiceHasLineOfKind9(Ident(2).view(), &issuedLines, i));
  EXPECT_EQ(i.Radek, 0);
  // With the issued lines table dropped, the call that opens the file for itself finds nothing and
  // returns a zeroed record.
  tStation(Dir("F")).Exec("DROP TABLE \"FAPO2024\"");
  EXPECT_FALSE(IssuedInvoiceHasLineOfKind9(Ident(1).view(), nullptr, i));
  EXPECT_EQ(i.Radek, 0);
}

// ---------------------------------------------------------------------------
// One change

// The header was deleted and appended in two writes, and the payment was a
// third: a failure between them lost the header or left a payment it did not
// count. Each failure now leaves everything as it was.
TEST_F(Payments, AFailingStepOfWriteOrCancelChangesNothing) {
  AddOrder(0, 0);
  TIssuedInvoiceHeaderRec ih = test::IssuedHeader(1, 5000);
  ih.TYP = 2;
  ih.FORM_UHR = 2;
  ih.CASTKA_PRIKAZU = 1000;
  ih.ZAKAZKOVY_LIST = kOrder;
  AddIssued(ih);
  TReceivedInvoiceHeaderRec rh = test::ReceivedHeader(1, 5000);
  rh.TYP = 2;
  rh.CASTKA_PRIKAZU = 1000;
  AddReceived(rh);
  TAdvanceSettlementRec s{};
  s.IdentifikaceZFa = Ident(1);
  s.DokladUhrady = kDoc;
  s.RadekUhrady = 3;
  ASSERT_TRUE(settlements.AddRecord(&s));
  TReceivedInvoiceLineRec l{};
  l.ZALOHA_IDENTIFIKACE = Ident(1);
  l.ZALOHA_DOKLADUHRADY = kDoc;
  l.ZALOHA_RADEKUHRADY = 3;
  ASSERT_TRUE(receivedLines.AddRecord(&l));
  tPaymentVatGroup bands{};
  bands.Pasmo[0].Identifikace = "202403  DD00001";
  // An earlier payment that the cancels remove.
  ASSERT_TRUE(PayIssued(1, 2, 100, 100, 0, true, bands));
  ASSERT_TRUE(PayReceived(1, 2, 100, 100, 0, true, bands));

  // The order table lives in the code-list database in C/2024.
  const std::string fDir = Dir("F"), lDir = Dir("L"), cDir = root + "/C/2024/";
  struct tCase {
    const char* name;
    std::string dir;
    const char* trigger;  // fails the step
    bool issuedSide, cancel;
  };
  const tCase cases[] = {
      {"issued relink", fDir, "BEFORE UPDATE ON \"FaZF2024\"", true, false},
      {"issued payment", fDir, "BEFORE INSERT ON \"FaUF2024\"", true, false},
      {"issued header delete", fDir, "BEFORE DELETE ON \"FAHL2024\"", true, false},
      {"issued header append", fDir, "BEFORE INSERT ON \"FAHL2024\"", true, false},
      {"issued order update", cDir, "BEFORE UPDATE ON \"Zaka2024\"", true, false},
      {"received relink", lDir, "BEFORE UPDATE ON \"LFPO2024\"", false, false},
      {"received payment", lDir, "BEFORE INSERT ON \"LFUF2024\"", false, false},
      {"received header delete", lDir, "BEFORE DELETE ON \"LFHL2024\"", false, false},
      {"received header append", lDir, "BEFORE INSERT ON \"LFHL2024\"", false, false},
      {"issued cancel, payment delete", fDir, "BEFORE DELETE ON \"FaUF2024\"", true, true},
      {"issued cancel, order update", cDir, "BEFORE UPDATE ON \"Zaka2024\"", true, true},
      {"issued cancel, header delete", fDir, "BEFORE DELETE ON \"FAHL2024\"", true, true},
      {"issued cancel, header append", fDir, "BEFORE INSERT ON \"FAHL2024\"", true, true},
      {"received cancel, payment delete", lDir, "BEFORE DELETE ON \"LFUF2024\"", false, true},
      {"received cancel, header delete", lDir, "BEFORE DELETE ON \"LFHL2024\"", false, true},
      {"received cancel, header append", lDir, "BEFORE INSERT ON \"LFHL2024\"", false, true},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = Snapshot();
    // Another connection adds a trigger that aborts just the statement under test; the trigger is
    // dropped before the snapshot is taken.
    tStation(c.dir).Exec(std::string("CREATE TRIGGER fail ") + c.trigger +
                         " BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    bool result = true;
    // A failing step may end the call with tTerminated instead of false, and either one counts as
    // a failure.
    try {
      if (c.cancel)
        result = c.issuedSide ? CancelIssued(1, 2, true) : CancelReceived(1, 2, true);
      else
        result = c.issuedSide ? PayIssued(1, 5, 300, 300, 0, true, bands)
                              : PayReceived(1, 5, 300, 300, 0, true, bands);
    } catch (const tTerminated&) {
      result = false;
    }
    EXPECT_FALSE(result);
    tStation(c.dir).Exec("DROP TRIGGER fail");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(LocksLeft(), 0);
    // No change may still be open after the failure.
    EXPECT_FALSE(tEngine::Get().InChange());
    // Failures may show messages, so the log is cleared before the next case.
    ui.log.clear();
  }
  // The earlier line-2 payment is still counted correctly after all the failed attempts.
  ExpectTotalsFollowPayments(1);
}

TEST_F(Payments, ARefusingWriteHookChangesNothing) {
  // The hooked objects are opened while the fixture's files are closed, and the fixture's files
  // are reopened afterwards.
  Close();
  tHookedHeaders<tZahlFakt> hookedIssued;
  tHookedHeaders<tFileLH> hookedReceived;
  ASSERT_TRUE(hookedIssued.Init(2, 0));
  ASSERT_TRUE(hookedReceived.Init(2, 0));
  Open();
  TIssuedInvoiceHeaderRec ih = test::IssuedHeader(1, 5000);
  ih.FORM_UHR = 2;
  AddIssued(ih);
  AddReceived(test::ReceivedHeader(1, 5000));
  // With refuse unset, the hooked objects write normally and leave line-1 payments for the cancels
  // below.
  ASSERT_TRUE(WriteIssuedInvoicePayment(&hookedIssued, &issuedPayments, Ident(1).view(), "", kDoc, 1, 10, 10,
                                        "", kDate, 1, 0, true, "", {}, nullptr, false));
  ASSERT_TRUE(WriteReceivedInvoicePayment(&hookedReceived, &receivedPayments, Ident(1).view(), "", kDoc, 1,
                                          10, 10, "", kDate, 3, 0, true, "", {}, nullptr));
  // From here on every header append fails. The line-2 writes and the line-1 cancels must all
  // return false and leave rows and locks as they were.
  hookedIssued.refuse = hookedReceived.refuse = true;
  const auto before = Snapshot();
  EXPECT_FALSE(WriteIssuedInvoicePayment(&hookedIssued, &issuedPayments, Ident(1).view(), "", kDoc, 2, 10, 10,
                                         "", kDate, 1, 0, true, "", {}, nullptr, false));
  EXPECT_FALSE(WriteReceivedInvoicePayment(&hookedReceived, &receivedPayments, Ident(1).view(), "", kDoc, 2,
                                           10, 10, "", kDate, 3, 0, true, "", {}, nullptr));
  EXPECT_FALSE(CancelIssuedInvoicePayment(Ident(1).view(), kDoc, 1, true, &issuedPayments, &hookedIssued));
  EXPECT_FALSE(
      CancelReceivedInvoicePayment(Ident(1).view(), kDoc, 1, true, &receivedPayments, &hookedReceived));
  EXPECT_EQ(Snapshot(), before);
  // The hooked objects' locks are added, because LocksLeft asks only the fixture's own files.
  EXPECT_EQ(LocksLeft() + hookedIssued.HeldLocks.size() + hookedReceived.HeldLocks.size(), 0u);
  hookedIssued.Done();
  hookedReceived.Done();
}

TEST_F(Payments, AnotherStationNeverFindsTheHeaderMissing) {
  Close();
  tHookedHeaders<tZahlFakt> hooked;
  ASSERT_TRUE(hooked.Init(2, 0));
  Open();
  AddIssued(test::IssuedHeader(1, 5000));
  int seen = 0;
  // The hook runs inside the write, with the header already deleted in this change, yet another
  // connection still sees the header and no payment.
  hooked.before = [&] {
    // Between the delete and the append.
    tStation other(Dir("F"));
    EXPECT_EQ(other.Value("SELECT count(*) FROM \"FAHL2024\""), 1);
    EXPECT_EQ(other.Value("SELECT count(*) FROM \"FaUF2024\""), 0);
    ++seen;
  };
  ASSERT_TRUE(WriteIssuedInvoicePayment(&hooked, &issuedPayments, Ident(1).view(), "", kDoc, 1, 10, 10, "",
                                        kDate, 1, 0, false, "", {}, nullptr, false));
  // The header is appended exactly once per write.
  EXPECT_EQ(seen, 1);
  // After the commit, 5 000 − 10 = 4 990.
  EXPECT_DOUBLE_EQ(Issued(1).NezaplacenaCastka, 4990);
  hooked.Done();
}

TEST_F(Payments, InsideAnAbandonedOuterChangeNothingRemains) {
  AddIssued(test::IssuedHeader(1, 5000));
  AddReceived(test::ReceivedHeader(1, 5000));
  ASSERT_TRUE(PayIssued(1, 1, 10, 10));
  const auto before = Snapshot();
  {
    // Writes and a cancel run inside an outer change that is never committed. All their work goes
    // with it, even the removal of the line-1 payment.
    tChange outer;
    EXPECT_TRUE(PayIssued(1, 2, 20, 20));
    EXPECT_TRUE(PayReceived(1, 2, 20, 20));
    EXPECT_TRUE(CancelIssued(1, 1));
  }
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(LocksLeft(), 0);
  // A refused lock inside a document save does not throw the save away.
  tZahlFakt other;
  // Another object locks the issued header of invoice 1.
  ASSERT_TRUE(other.Init(2, 0));
  std::int32_t recNo = 0;
  Str key;
  ASSERT_TRUE(other.SearchKey(1, recNo, key));
  ASSERT_TRUE(other.LockRec(1, recNo));
  {
    tChange outer;
    // The received payment succeeds and the issued one fails on the lock, yet the outer change
    // still commits.
    EXPECT_TRUE(PayReceived(1, 3, 30, 30));
    EXPECT_FALSE(PayIssued(1, 3, 30, 30));
    EXPECT_TRUE(outer.Commit());
  }
  EXPECT_EQ(Count("L", "LFUF2024"), 1);
  other.Done();
}

// The child: pays invoice 1 and dies between the header's delete and append.
TEST(PaymentsChild, DISABLED_KilledInsideTheChange) {
  test::tFakeUi ui;
  // The parent passes its own test folder, so the child writes into the parent's files.
  const std::string root = Env("QIR_TEST_ROOT");
  UsePaths(root);
  tHookedHeaders<tZahlFakt> hooked;
  tFileFaUF payments;
  ASSERT_TRUE(hooked.Init(2, 0));
  ASSERT_TRUE(payments.Init(2, 0));
  // A SIGKILL at the header append ends the process while the change is open, so the call never
  // returns.
  hooked.before = [] { ::kill(::getpid(), SIGKILL); };
  WriteIssuedInvoicePayment(&hooked, &payments, Ident(1).view(), "", kDoc, 1, 10, 10, "", kDate, 1, 0, false,
                            "", {}, nullptr, false);
}

TEST_F(Payments, AKilledProcessLeavesTheFilesWhole) {
  AddIssued(test::IssuedHeader(1, 5000));
  // The fixture's files stay closed while the child runs, and are reopened afterwards.
  Close();
  const auto before = Snapshot();
  // The child is this binary's disabled test, given the parent's folder and world root through the
  // environment.
  const pid_t child =
      test::SpawnTest("PaymentsChild.DISABLED_KilledInsideTheChange",
                      {"QIR_TEST_ROOT=" + root, "QIR_TEST_PARENT_ROOT=" + test::tTempWorld::root});
  ASSERT_GT(child, 0);
  // WaitExit is expected to return −1 for the killed child.
  EXPECT_EQ(test::WaitExit(child), -1);
  Open();
  // The interrupted change left no rows behind: the header is whole, and 5 000 is still unpaid.
  EXPECT_EQ(Snapshot(), before);
  EXPECT_DOUBLE_EQ(Issued(1).NezaplacenaCastka, 5000);
  ASSERT_TRUE(PayIssued(1, 1, 10, 10)) << "no lock of the dead process is left";
}

}  // namespace
}  // namespace qir
