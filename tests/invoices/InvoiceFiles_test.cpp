/*
 * Checks the invoice header and payment file classes: where each table is created, the key layout
 * of payment order lines, the list marks, and how stored unpaid amounts follow the payment
 * records. The typed suite runs the same checks on issued and received invoices through two trait
 * structs that map shared questions to each side's field names. A header write sums the payments
 * through FileUF when it is linked, or opens the payment table for the call when it is not. A
 * rewrite can instead be told the amounts that moved, and then it reads no payments. tChange
 * groups writes, and an uncommitted change takes all of its writes with it, which the random
 * sequences use to test thrown-away changes.
 */
#include "invoices/InvoiceFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "base/AcctValues.h"
#include "base/Rounding.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "records/Engine.h"
#include "tests/invoices/InvoiceWorld.h"
#include "tests/support/Station.h"
#include "tests/support/TestProgram.h"

namespace qir {
namespace {

using test::Ident;
using test::tInvoiceWorld;
using test::tStation;

// All tests in this file share one temporary world whose folder follows this pattern.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-invfiles-XXXXXX"));

// ---------------------------------------------------------------------------
// Where the files lie

using FilesTest = tInvoiceWorld;

TEST_F(FilesTest, EachFileIsItsRecordInTheFiscalYearFolderOfItsModule) {
  struct tRow {
    const char* table;
    const char* area;
    std::int32_t length;
    std::function<std::unique_ptr<tSoubor>()> make;
  };
  // Each row gives the table name, the area whose database must hold it, and the expected record
  // length.
  const tRow rows[] = {
      {"FAHL2024", "F", 2940, [] { return std::make_unique<tZahlFakt>(); }},
      {"FAPO2024", "F", 395, [] { return std::make_unique<tFileFAPO>(); }},
      {"FAFP2024", "F", 869, [] { return std::make_unique<tFileFAFP>(); }},
      {"FaUF2024", "F", 685, [] { return std::make_unique<tFileFaUF>(); }},
      {"FaZF2024", "F", 345, [] { return std::make_unique<tFileFaZF>(); }},
      {"FKFV2024", "F", 1818, [] { return std::make_unique<tFileFKFV>(); }},
      {"FCFP2024", "F", 761, [] { return std::make_unique<tFileFCFP>(); }},
      {"LFHL2024", "L", 1557, [] { return std::make_unique<tFileLH>(); }},
      {"LFPO2024", "L", 506, [] { return std::make_unique<tFileLFPO>(); }},
      {"LFUF2024", "L", 694, [] { return std::make_unique<tFileLFUF>(); }},
      {"LKFD2024", "L", 920, [] { return std::make_unique<tFileLKFD>(); }},
      {"LCFP2024", "L", 723, [] { return std::make_unique<tFileLCFP>(); }},
      {"LBPU2024", "B", 878, [] { return std::make_unique<tFileLBPU>(); }},
  };
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.table);
    auto file = row.make();
    ASSERT_TRUE(file->Init(2, 0));
    EXPECT_EQ(file->RecordLength, row.length);
    file->Done();
    tStation station(Dir(row.area));
    // After Init and Done, the area's sqlite_master must list exactly one table with the row's
    // name.
    EXPECT_EQ(station.Value(std::string("SELECT count(*) FROM sqlite_master WHERE name='") + row.table + "'"), 1);
  }
  // None of the opens may log a message.
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(FilesTest, PaymentOrderLinesOutsideACumulatedOrderComeFirstInKeyFour) {
  tFileLBPU orders;
  ASSERT_TRUE(orders.Init(2, 0));
  // Builds a payment order line from its order number, its row, and the order it was cumulated
  // into (empty if none).
  auto line = [](const char* number, std::int32_t row, const char* cumulatedInto) {
    TPaymentOrderRec o{};
    o.CISLO_BPU = std::string("202403  BP") + number;
    o.RADEK_BPU = row;
    o.CISLO_BPU_KUMULACE = cumulatedInto;
    return o;
  };
  for (const auto& o : {line("00007", 1, "202403  BP00002"), line("00003", 2, ""), line("00003", 1, ""),
                        line("00004", 123456, "")}) {
    std::int32_t recNo = 0;
    ASSERT_TRUE(orders.AddRec(recNo, &o));
  }
  std::vector<std::string> keys;
  std::int32_t recNo = 0;
  Str key;
  orders.ClearKey(4);
  while (orders.NextKey(4, recNo, key)) keys.push_back(std::string(key.view()));
  // A line number of six digits keeps them all and the key is cut to 15.
  EXPECT_EQ(keys, (std::vector<std::string>{"     0000300001", "     0000300002", "     0000412345",
                                            "000020000700001"}));
  // Key 1 has no cumulation part, only the order number part and the line.
  orders.ClearKey(1);
  ASSERT_TRUE(orders.NextKey(1, recNo, key));
  EXPECT_EQ(key, "0000300001");
}

// ---------------------------------------------------------------------------
// List marks

TEST(InvoiceMarks, MarkOfAnInvoiceInLists) {
  struct tRow {
    int type, settlement, exportOut;
    bool notOffered;
    char issued, received;
  };
  // Columns: TYP, PRIZNAK_ZAPOCTU, export, Nenabizet_k_zapoctu, then the expected issued and
  // received marks. For type 1, exports 1 to 4 give e, k, i and x on both sides whatever the
  // settlement. For type 2 the sides can differ: settlement 3 with export 4 gives x issued but e
  // received.
  const tRow rows[] = {
      {1, 0, 1, false, 'e', 'e'}, {1, 0, 2, false, 'k', 'k'}, {1, 0, 3, false, 'i', 'i'},
      {1, 0, 4, false, 'x', 'x'}, {1, 2, 1, false, 'e', 'e'}, {1, 3, 2, false, 'k', 'k'},
      {1, 0, 0, true, ' ', ' '},  {1, 0, 5, false, ' ', ' '}, {2, 2, 4, false, 'p', 'p'},
      {2, 3, 4, false, 'x', 'e'}, {2, 3, 0, false, 'z', 'e'}, {2, 1, 3, false, 'i', 'i'},
      {2, 0, 0, false, 'z', 'z'}, {2, 0, 0, true, 'n', 'n'},  {2, 1, 2, true, 'k', 'k'},
  };
  for (const tRow& row : rows) {
    SCOPED_TRACE(testing::Message() << "TYP " << row.type << ", PRIZNAK_ZAPOCTU " << row.settlement << ", export "
                                    << row.exportOut << ", Nenabizet_k_zapoctu " << row.notOffered);
    TIssuedInvoiceHeaderRec issued{};
    issued.TYP = static_cast<std::uint8_t>(row.type);
    issued.PRIZNAK_ZAPOCTU = static_cast<std::uint8_t>(row.settlement);
    issued.ExportOut = static_cast<std::uint16_t>(row.exportOut);
    issued.Nenabizet_k_zapoctu = row.notOffered;
    EXPECT_EQ(IssuedInvoiceStatusMark(issued), row.issued);
    TReceivedInvoiceHeaderRec received{};
    received.TYP = static_cast<std::uint8_t>(row.type);
    received.PRIZNAK_ZAPOCTU = static_cast<std::uint8_t>(row.settlement);
    received.EXPORT_OUT = static_cast<std::uint8_t>(row.exportOut);
    received.Nenabizet_k_zapoctu = row.notOffered;
    EXPECT_EQ(ReceivedInvoiceStatusMark(received), row.received);
  }
}

// ---------------------------------------------------------------------------
// The two header objects: what they share

struct tIssuedSide {
  using Header = TIssuedInvoiceHeaderRec;
  using Payment = TIssuedInvoicePaymentRec;
  using HeaderFile = tZahlFakt;
  using PaymentFile = tFileFaUF;
  static constexpr const char* kArea = "F";
  // The exact text logged when the payment table cannot be opened for the sums.
  static constexpr const char* kMessage = "CHYBA: procedure tZahlFakt.SumaUhrad\r\rtZahlFakt.FileUF=nil !";
  static Header MakeHeader(int n, double total, std::string_view currency = {}, double rate = 1, double units = 1) {
    return test::IssuedHeader(n, total, currency, rate, units);
  }
  static Payment MakePayment(int n, int line, double paid, double paidInCurrency) {
    return test::IssuedPayment(n, line, paid, paidInCurrency);
  }
  static double Unpaid(const Header& h) { return h.NezaplacenaCastka; }
  static double UnpaidInCurrency(const Header& h) { return h.NEZAPLACENO_CIZI_MENA; }
  static double Total(const Header& h) { return h.CastkaCelkem; }
  static double TotalInNationalCurrency(const Header& h) {
    // Converts the total to national currency: 1000 EUR at 25 per 1 gives 25000, from which Unpaid
    // subtracts the payments.
    return ConvertByRate(h.CastkaCelkem, h.MnozstviKurzu, h.Kurz);
  }
  static void SetTotal(Header& h, double total) { h.CastkaCelkem = total; }
  // Uses the first 15 characters of the invoice identification, so payments group under the same
  // text as Ident(n).
  static std::string IdentOf(const Payment& p) { return std::string(p.IdentifikaceFa.view().substr(0, 15)); }
  static std::pair<double, double> Amounts(const Payment& p) { return {p.Uhrada, p.UHRADA_MENA}; }
};

struct tReceivedSide {
  using Header = TReceivedInvoiceHeaderRec;
  using Payment = TReceivedInvoicePaymentRec;
  using HeaderFile = tFileLH;
  using PaymentFile = tFileLFUF;
  // The received side uses area L and its own field names. Only this side's header stores
  // CASTKA_UHRAD, the paid sum.
  static constexpr const char* kArea = "L";
  static constexpr const char* kMessage = "CHYBA: procedure tFileLH.SumaUhrad\r\rtFileLH.FileUF=nil !";
  static Header MakeHeader(int n, double total, std::string_view currency = {}, double rate = 1, double units = 1) {
    return test::ReceivedHeader(n, total, currency, rate, units);
  }
  static Payment MakePayment(int n, int line, double paid, double paidInCurrency) {
    return test::ReceivedPayment(n, line, paid, paidInCurrency);
  }
  static double Unpaid(const Header& h) { return h.CASTKA_NEZAPL; }
  static double UnpaidInCurrency(const Header& h) { return h.NEZAPLACENO_CIZI_MENA; }
  static double Total(const Header& h) { return h.CASTKA_CELKEM; }
  static double TotalInNationalCurrency(const Header& h) {
    return ConvertByRate(h.CASTKA_CELKEM, h.MNOZSTVI_KURZU, h.KURZ);
  }
  static void SetTotal(Header& h, double total) { h.CASTKA_CELKEM = total; }
  static std::string IdentOf(const Payment& p) { return std::string(p.IDENTIFIKACE_FA.view().substr(0, 15)); }
  static std::pair<double, double> Amounts(const Payment& p) { return {p.UHRADA, p.UHRADA_MENA}; }
};

template <class Side>
class HeaderFileTest : public tInvoiceWorld {
 protected:
  using Header = typename Side::Header;
  using Payment = typename Side::Payment;

  void SetUp() override {
    tInvoiceWorld::SetUp();
    // A fresh header file for every test; the payment file is opened only by the tests that need
    // it.
    headers = std::make_unique<typename Side::HeaderFile>();
    ASSERT_TRUE(headers->Init(2, 0));
  }
  void TearDown() override {
    headers.reset();
    payments.reset();
    tInvoiceWorld::TearDown();
  }
  void OpenPayments() {
    payments = std::make_unique<typename Side::PaymentFile>();
    ASSERT_TRUE(payments->Init(2, 0));
  }
  void AddPayment(const Payment& p) {
    std::int32_t recNo = 0;
    ASSERT_TRUE(payments->AddRec(recNo, &p));
  }
  Header Stored(int number) {
    Header h{};
    std::int32_t recNo = 0;
    // Expects the invoice to be stored and fails the test with its number when it is not.
    EXPECT_TRUE(headers->FindKey(1, recNo, Ident(number))) << number;
    headers->GetRec(recNo, &h);
    return h;
  }
  // Goes through the header file's own AddRecord, which fills in the unpaid amounts from the
  // payments.
  bool Add(const Header& h) { return headers->AddRecord(&h); }
  // Calls the base tSoubor::AddRecord, so the header is written as given with no summing.
  bool AddPlain(const Header& h) { return headers->tSoubor::AddRecord(&h); }
  bool Rewrite(const Header& h) { return headers->RewriteRecord(&h); }
  bool Has(int number) {
    std::int32_t recNo = 0;
    return headers->FindKey(1, recNo, Ident(number));
  }

  std::unique_ptr<typename Side::HeaderFile> headers;
  std::unique_ptr<typename Side::PaymentFile> payments;
};

using Sides = ::testing::Types<tIssuedSide, tReceivedSide>;
TYPED_TEST_SUITE(HeaderFileTest, Sides);

TYPED_TEST(HeaderFileTest, SumsStopAtTheNextInvoiceAndALinkedPaymentFileStaysOpen) {
  using Side = TypeParam;
  this->OpenPayments();
  this->AddPayment(Side::MakePayment(1, 1, 100, 4));
  this->AddPayment(Side::MakePayment(1, 2, 50.5, 2));
  // This payment belongs to invoice 2, after invoice 1 in key 1. Invoice 1's sum must stop before
  // it: 100 + 50,5 = 150,5 and 4 + 2 = 6.
  this->AddPayment(Side::MakePayment(2, 1, 7000, 280));  // the next invoice in key 1
  {
    SCOPED_TRACE("linked");
    // When linked, the header file sums through the given payment file and leaves it open.
    this->headers->FileUF = this->payments.get();
    ASSERT_TRUE(this->Add(Side::MakeHeader(1, 1000, "EUR", 25, 1)));
    const auto h = this->Stored(1);
    EXPECT_DOUBLE_EQ(Side::Unpaid(h), 25000 - 150.5);
    EXPECT_DOUBLE_EQ(Side::UnpaidInCurrency(h), 1000 - 6);
    EXPECT_EQ(this->headers->FileUF, this->payments.get());
    EXPECT_EQ(this->payments->UsedRecs(), 3);  // still open
  }
  {
    SCOPED_TRACE("opened for the call");
    this->payments.reset();
    // When unlinked, the header file opens the payment table itself for the write, and FileUF
    // stays null afterwards.
    this->headers->FileUF = nullptr;
    ASSERT_TRUE(this->Add(Side::MakeHeader(2, 10000)));
    // 10000 minus the 7000 paid on invoice 2 gives 3000.
    EXPECT_DOUBLE_EQ(Side::Unpaid(this->Stored(2)), 3000);
    EXPECT_EQ(this->headers->FileUF, nullptr);
    // Nothing keeps the payment file open: it opens exclusively.
    typename Side::PaymentFile sole;
    EXPECT_TRUE(sole.Init(4, 1));
  }
  EXPECT_TRUE(this->ui.log.empty());
}

TYPED_TEST(HeaderFileTest, APaymentTableNotYetMadeMeansNoPayments) {
  using Side = TypeParam;
  ASSERT_TRUE(this->Add(Side::MakeHeader(1, 1234.5, "EUR", 25, 1)));
  const auto h = this->Stored(1);
  // With no payment table the invoice is wholly unpaid: 1234,5 × 25 = 30862,5.
  EXPECT_DOUBLE_EQ(Side::Unpaid(h), 30862.5);
  EXPECT_DOUBLE_EQ(Side::UnpaidInCurrency(h), 1234.5);
  EXPECT_TRUE(this->ui.log.empty());
}

// The sums stayed 0 when the payment table could not be opened, and the
// header was written as wholly unpaid (told on the issued side to level 3
// only): the write now fails and takes the caller's change with it.
TYPED_TEST(HeaderFileTest, PaymentTableHeldElsewhereFailsTheWriteAndTheCallersChange) {
  using Side = TypeParam;
  this->OpenPayments();
  this->AddPayment(Side::MakePayment(1, 1, 100, 0));
  this->payments.reset();
  typename Side::PaymentFile holder;  // another station's exclusive open
  ASSERT_TRUE(holder.Init(4, 1));
  // The scripted UI answers the one wait for the held table with true.
  this->ui.waitBreaks = {true};
  {
    // A single change covers both writes. The failed Add makes Commit return false and removes
    // invoice 7 as well.
    tChange change;
    ASSERT_TRUE(this->AddPlain(Side::MakeHeader(7, 1)));  // the caller's earlier write
    EXPECT_FALSE(this->Add(Side::MakeHeader(1, 500)));
    EXPECT_FALSE(this->headers->Ok);
    EXPECT_EQ(this->headers->ErrorNumber, kOpenSharedRefused);
    EXPECT_FALSE(change.Commit());
  }
  EXPECT_FALSE(this->Has(1));
  EXPECT_FALSE(this->Has(7));
  EXPECT_EQ(this->headers->UsedRecs(), 0);
  // There are two entries: the wait first, then the side's message.
  ASSERT_EQ(this->ui.log.size(), 2u);  // the wait, then the message, shown to a level-1 user
  EXPECT_EQ(this->ui.log[1], Side::kMessage);
}

// A rewrite deleted the header before appending it, so a failure between the
// two lost the invoice: both are one change, and a refused append brings the
// header back.
TYPED_TEST(HeaderFileTest, FailedRewriteKeepsTheHeader) {
  using Side = TypeParam;
  ASSERT_TRUE(this->Add(Side::MakeHeader(1, 500)));
  const auto before = this->Stored(1);
  // OpenPayments creates the table, and the reset closes it so the holder below can take it
  // exclusively.
  this->OpenPayments();  // the table exists from now on
  this->payments.reset();
  {
    typename Side::PaymentFile holder;
    ASSERT_TRUE(holder.Init(4, 1));
    this->ui.waitBreaks = {true};
    auto changed = before;
    Side::SetTotal(changed, 900);
    // The append is refused because the payment table is held, and the header comes back with its
    // old total of 500.
    EXPECT_FALSE(this->headers->RewriteRecord(&changed));
  }
  const auto after = this->Stored(1);
  EXPECT_DOUBLE_EQ(Side::Total(after), 500);
  EXPECT_DOUBLE_EQ(Side::Unpaid(after), 500);
  // Exactly one header remains, neither lost nor doubled.
  EXPECT_EQ(this->headers->UsedRecs(), 1);

  SCOPED_TRACE("a header that is not there is not appended");
  this->ui.log.clear();
  // Rewriting an invoice that is not stored fails without a message and appends nothing.
  EXPECT_FALSE(this->Rewrite(Side::MakeHeader(2, 10)));
  EXPECT_FALSE(this->Has(2));
  EXPECT_TRUE(this->ui.log.empty());
}

// Payment writers append or delete a payment and rewrite the header in one
// change; some changes are thrown away. Whatever the order, every header
// holds what an independent sum over the payments gives.
TYPED_TEST(HeaderFileTest, AmountsFollowThePaymentsAfterAnySequenceOfChanges) {
  using Side = TypeParam;
  using Header = typename Side::Header;
  using Payment = typename Side::Payment;
  this->OpenPayments();
  constexpr int kInvoices = 5;
  std::map<int, Header> written;  // what the caller last rewrote
  for (int n = 1; n <= kInvoices; ++n) {
    // Odd invoices are in EUR at 25,5 per 1, even ones in national currency.
    written[n] = Side::MakeHeader(n, 1000.0 * n, n % 2 ? "EUR" : "", n % 2 ? 25.5 : 1, n % 2 ? 1 : 1);
    ASSERT_TRUE(this->headers->AddRecord(&written[n]));
  }
  // The fixed seed makes the sequence the same on every run.
  std::mt19937 random(20240315);
  std::map<int, std::vector<int>> lines;  // payment lines per invoice
  int nextLine = 1;
  for (int step = 0; step < 300; ++step) {
    const int n = 1 + static_cast<int>(random() % kInvoices);
    const int what = static_cast<int>(random() % 10);
    const bool link = random() % 2 == 0;
    const bool keep = random() % 5 != 0;
    tChange change;
    // what values 0 to 4, or an invoice with no lines, add a payment; 5 to 7 delete one; 8 and 9
    // only rewrite the header.
    if (what < 5 || lines[n].empty()) {
      const double paid = static_cast<double>(random() % 100000) / 100;
      // The paid amount ranges from 0 to 999,99, and the currency amount is that divided by 25,5
      // and rounded to two decimals.
      const Payment p = Side::MakePayment(n, nextLine, paid, Rounded(2, paid / 25.5));
      std::int32_t recNo = 0;
      ASSERT_TRUE(this->payments->AddRec(recNo, &p));
      // lines records only kept changes, because a thrown-away change removes its payment along
      // with the header write.
      if (keep) lines[n].push_back(nextLine);
      ++nextLine;
    } else if (what < 8) {
      const std::size_t i = random() % lines[n].size();
      const Payment p = Side::MakePayment(n, lines[n][i], 0, 0);
      ASSERT_TRUE(this->payments->DeleteByKey(&p));
      if (keep) lines[n].erase(lines[n].begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Linking at random makes both summing paths, the given file and the file opened for the call,
    // produce the stored amounts.
    this->headers->FileUF = link ? this->payments.get() : nullptr;
    // The caller's copy carries outdated sums; the rewrite must sum the payments itself.
    ASSERT_TRUE(this->headers->RewriteRecord(&written[n]));
    if (keep) {
      ASSERT_TRUE(change.Commit());
    }
  }
  this->headers->FileUF = nullptr;

  struct tSum {
    double paid = 0, paidInCurrency = 0;
    std::size_t count = 0;
  };
  // The independent sum walks every payment in key 0 and groups them by invoice identification.
  std::map<std::string, tSum> sums;
  std::int32_t recNo = 0;
  Str key;
  this->payments->ClearKey(0);
  while (this->payments->NextKey(0, recNo, key)) {
    Payment p{};
    ASSERT_TRUE(this->payments->GetRec(recNo, &p));
    tSum& s = sums[Side::IdentOf(p)];
    s.paid += Side::Amounts(p).first;
    s.paidInCurrency += Side::Amounts(p).second;
    ++s.count;
  }
  for (int n = 1; n <= kInvoices; ++n) {
    SCOPED_TRACE(n);
    const tSum& s = sums[std::string(Ident(n).view())];
    EXPECT_EQ(s.count, lines[n].size());
    const Header h = this->Stored(n);
    const Header& w = written[n];
    // Unpaid must equal the national total minus the payments, to two decimals.
    EXPECT_TRUE(SameReal(2, Side::Unpaid(h), Side::TotalInNationalCurrency(w) - s.paid)) << Side::Unpaid(h);
    EXPECT_TRUE(SameReal(2, Side::UnpaidInCurrency(h), Side::Total(w) - s.paidInCurrency))
        << Side::UnpaidInCurrency(h);
    if constexpr (std::is_same_v<Side, tReceivedSide>) {
      EXPECT_TRUE(SameReal(2, h.CASTKA_UHRAD, s.paid));
    }
  }
  // Rewrites never add headers, so exactly five remain.
  EXPECT_EQ(this->headers->UsedRecs(), kInvoices);
  EXPECT_TRUE(this->ui.log.empty());
}

// A writer that has just written, replaced or deleted one payment passes what
// it moved, and the header's stored amounts move by it instead of being
// summed again. Over any sequence, thrown-away changes included, they end
// where an independent sum over the payments ends.
TYPED_TEST(HeaderFileTest, MovedAmountsEndWhereTheSumOfThePaymentsEnds) {
  using Side = TypeParam;
  using Header = typename Side::Header;
  using Payment = typename Side::Payment;
  this->OpenPayments();
  this->headers->FileUF = this->payments.get();
  constexpr int kInvoices = 4;
  std::map<int, Header> written;
  for (int n = 1; n <= kInvoices; ++n) {
    const Header h = Side::MakeHeader(n, 1000.0 * n, n % 2 ? "EUR" : "", n % 2 ? 25.5 : 1, 1);
    ASSERT_TRUE(this->headers->AddRecord(&h));
    // The header is read back so the writer starts from the stored amounts. This is repeated after
    // every step, thrown-away ones included.
    written[n] = this->Stored(n);  // as a writer reads it
  }
  std::mt19937 random(20240316);
  std::map<int, std::map<int, Payment>> kept;  // invoice -> line -> payment
  int nextLine = 1;
  for (int step = 0; step < 300; ++step) {
    const int n = 1 + static_cast<int>(random() % kInvoices);
    const int what = static_cast<int>(random() % 10);
    const bool keep = random() % 5 != 0;
    // Amounts range from −100 to 899,99, so moves in both directions occur.
    const double paid = static_cast<double>(random() % 100000) / 100 - 100;
    const Payment fresh = Side::MakePayment(n, nextLine, paid, Rounded(2, paid / 25.5));
    // A copy of the kept lines is changed freely and stored back only when the change is
    // committed.
    auto lines = kept[n];
    tPaymentSums moved;
    {
      tChange change;
      if (what < 4 || lines.empty()) {
        ASSERT_TRUE(this->payments->AddRecord(&fresh));
        // An add moves its amounts and a count of 1. A replacement moves the differences and a
        // count of 0. A delete moves the negatives and a count of −1.
        moved = {Side::Amounts(fresh).first, Side::Amounts(fresh).second, 1};
        lines[nextLine++] = fresh;
      } else {
        auto it = lines.begin();
        std::advance(it, static_cast<std::ptrdiff_t>(random() % lines.size()));
        const Payment old = it->second;
        if (what < 7) {
          Payment changed = Side::MakePayment(n, it->first, paid, Rounded(2, paid / 25.5));
          // StoreByKey replaces the old payment with the changed one under the same key.
          ASSERT_TRUE(this->payments->StoreByKey(&old, &changed));
          moved = {Side::Amounts(changed).first - Side::Amounts(old).first,
                   Side::Amounts(changed).second - Side::Amounts(old).second, 0};
          it->second = changed;
        } else {
          ASSERT_TRUE(this->payments->DeleteByKey(&old));
          moved = {-Side::Amounts(old).first, -Side::Amounts(old).second, -1};
          lines.erase(it);
        }
      }
      ASSERT_TRUE(this->headers->RewriteRecord(&written[n], moved));
      if (keep) {
        ASSERT_TRUE(change.Commit());
        kept[n] = lines;
      }
    }
    written[n] = this->Stored(n);  // what the next writer reads
  }
  for (int n = 1; n <= kInvoices; ++n) {
    SCOPED_TRACE(n);
    double paid = 0, paidInCurrency = 0;
    for (const auto& [line, p] : kept[n]) {
      // Rounds at each step to two decimals, the same precision the checks below compare with.
      paid = Rounded(2, paid + Side::Amounts(p).first);
      paidInCurrency = Rounded(2, paidInCurrency + Side::Amounts(p).second);
    }
    const Header h = this->Stored(n);
    // Compares against the stored header's own total, converted to national currency.
    EXPECT_DOUBLE_EQ(Side::Unpaid(h), Rounded(2, Side::TotalInNationalCurrency(h) - paid));
    EXPECT_DOUBLE_EQ(Side::UnpaidInCurrency(h), Rounded(2, Side::Total(h) - paidInCurrency));
    if constexpr (std::is_same_v<Side, tReceivedSide>) {
      EXPECT_DOUBLE_EQ(h.CASTKA_UHRAD, paid);
    }
    // The full sum of the write hook agrees.
    Header summed = h;
    // A summing rewrite of the same header must leave the amounts where the moved rewrites put
    // them.
    this->headers->FileUF = this->payments.get();
    ASSERT_TRUE(this->headers->RewriteRecord(&summed));
    EXPECT_DOUBLE_EQ(Side::Unpaid(this->Stored(n)), Side::Unpaid(h));
    EXPECT_DOUBLE_EQ(Side::UnpaidInCurrency(this->Stored(n)), Side::UnpaidInCurrency(h));
  }
  EXPECT_TRUE(this->ui.log.empty());
}

// A rewrite told what moved does not read the payments at all: it goes
// through while another station holds the payment table exclusively, where
// a summing rewrite could not.
TYPED_TEST(HeaderFileTest, AMovedRewriteReadsNoPayments) {
  using Side = TypeParam;
  this->OpenPayments();
  this->AddPayment(Side::MakePayment(1, 1, 100, 4));
  this->headers->FileUF = this->payments.get();
  ASSERT_TRUE(this->Add(Side::MakeHeader(1, 1000, "EUR", 25, 1)));
  this->headers->FileUF = nullptr;
  this->payments.reset();
  typename Side::PaymentFile holder;
  ASSERT_TRUE(holder.Init(4, 1));
  const auto stored = this->Stored(1);
  // The moved 250 and 10 go on top of the 100 and 4 already stored, giving 25000 − 350 and 1000 −
  // 14.
  ASSERT_TRUE(this->headers->RewriteRecord(&stored, tPaymentSums{250, 10, 1}));
  const auto h = this->Stored(1);
  EXPECT_DOUBLE_EQ(Side::Unpaid(h), 25000 - 350);
  EXPECT_DOUBLE_EQ(Side::UnpaidInCurrency(h), 1000 - 14);
  if constexpr (std::is_same_v<Side, tReceivedSide>) {
    EXPECT_DOUBLE_EQ(h.CASTKA_UHRAD, 350);
  }
  EXPECT_TRUE(this->ui.log.empty());
}

}  // namespace
}  // namespace qir
