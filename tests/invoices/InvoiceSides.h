// The two sides of the invoice tests: each side's role, records, files, the
// data folder and the tables of its headers and payments, and a fixture
// that stores invoices with their payments in fresh tables.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "invoices/InvoiceRoles.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "tests/invoices/InvoiceWorld.h"
#include "tests/support/Station.h"
#include "ui/Screen.h"

namespace qir::test {

template <class R>
struct tSideFiles {
  using Role = R;
  using Header = typename Role::Header;
  using Payment = typename Role::Payment;
  using HeaderFile = typename Role::HeaderFile;
  using PaymentFile = typename Role::PaymentFile;
};

struct tIssuedFiles : tSideFiles<tIssuedInvoiceRole> {
  static constexpr const char* kName = "issued";
  static constexpr const char* kArea = "F";
  static constexpr const char* kHeaderTable = "FAHL2024";
  static constexpr const char* kPaymentTable = "FaUF2024";
};

struct tReceivedFiles : tSideFiles<tReceivedInvoiceRole> {
  static constexpr const char* kName = "received";
  static constexpr const char* kArea = "L";
  static constexpr const char* kHeaderTable = "LFHL2024";
  static constexpr const char* kPaymentTable = "LFUF2024";
};

// Drops the side's header and payment tables in `dir` (the side's folder).
template <class Side>
void DropSideTables(const std::string& dir) {
  for (const char* table : {Side::kHeaderTable, Side::kPaymentTable})
    tStation(dir).Exec(std::string("DROP TABLE IF EXISTS \"") + table + "\"");
}

// The side's header and payment files of a test, on a screen of 1280 x 800.
template <class Side>
class tSideFilesWorld : public tInvoiceWorld {
 protected:
  void SetUp() override {
    tInvoiceWorld::SetUp();
    SetScreenSize({1280, 800});
  }
  void TearDown() override {
    headers.reset();
    payments.reset();
    SetScreenSize({});
    tInvoiceWorld::TearDown();
  }
  // Fresh tables with the payments first (through the file's own append
  // when `byRecord`, else as raw rows), then the invoices, whose unpaid
  // amounts count them.
  void StoreFiles(const std::vector<typename Side::Payment>& paid,
                  const std::vector<typename Side::Header>& invoices, bool byRecord) {
    headers.reset();
    payments.reset();
    DropSideTables<Side>(this->Dir(Side::kArea));
    payments = std::make_unique<typename Side::PaymentFile>();
    ASSERT_TRUE(payments->Init(2, 0));
    for (const auto& p : paid) {
      std::int32_t recNo = 0;
      ASSERT_TRUE(byRecord ? payments->AddRecord(&p) : payments->AddRec(recNo, &p));
    }
    headers = std::make_unique<typename Side::HeaderFile>();
    ASSERT_TRUE(headers->Init(2, 0));
    headers->FileUF = payments.get();
    for (const auto& h : invoices) ASSERT_TRUE(headers->AddRecord(&h));
  }

  std::unique_ptr<typename Side::PaymentFile> payments;
  std::unique_ptr<typename Side::HeaderFile> headers;
};

}  // namespace qir::test
