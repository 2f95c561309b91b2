// The data files of invoices and payment orders, and the invoice-header file
// objects that recompute what an invoice still owes.
//
// The issued invoices belong to the invoicing module (data path CA_F_Cesta),
// the received invoices to the liquidation module (CA_L_Cesta), the payment
// orders to the bank module (CA_B_Cesta); each file lies in the fiscal-year
// directory of its path as a table named by its code and the fiscal-year
// string. Records, field lists and keys are those of the record index and
// the key catalogue (records/InvoiceRecords, records/FileKeys): the other
// modules read and write the same tables.
//
//   code  record                          path   type here
//   FAHL  TIssuedInvoiceHeaderRec         F      tZahlFakt (recomputes)
//   FAPO  TIssuedInvoiceLineRec           F      tFileFAPO
//   FAFP  TInvoiceItemLineRec             F      tFileFAFP
//   FaUF  TIssuedInvoicePaymentRec        F      tFileFaUF
//   FaZF  TAdvanceSettlementRec           F      tFileFaZF
//   FKFV  TIssuedInvoiceBookRecord        F      tFileFKFV
//   FCFP  TInvoiceItemRecord              F      tFileFCFP
//   LFHL  TReceivedInvoiceHeaderRec       L      tFileLH (recomputes)
//   LFPO  TReceivedInvoiceLineRec         L      tFileLFPO
//   LFUF  TReceivedInvoicePaymentRec      L      tFileLFUF
//   LKFD  TReceivedInvoiceBookRecord      L      tFileLKFD
//   LCFP  TReceivedInvoiceItemRecord      L      tFileLCFP
//   LBPU  TPaymentOrderRec                B      tFileLBPU
//
// An invoice header is rewritten by deleting it by key 1 and appending it
// again through AddRecord, which first sums the invoice's payments (key 1 of
// the payment file begins with the 15-character identification) and stores
// the unpaid amounts from them. RewriteRecord does both as one change, so a
// failure between them cannot lose the invoice. A writer that has just
// written, changed or deleted one payment passes what that moved instead:
// the header's stored amounts move by it and the payments are not summed
// again, so the cost of a payment does not grow with the invoice's others.
//
// A change that moves the payments of the same invoices more than once (a
// document saved again cancels the payments of its stored version, then
// writes those of the new one) holds those rewrites: each header is
// rewritten once at the end, as the rewrites one by one would have left it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Str.h"
#include "invoices/InvoiceRoles.h"
#include "records/FileKeys.h"

namespace qir {

// A data file of the invoicing, liquidation or bank data path, by its code
// (one of the table above). The directory is the fiscal-year directory of
// the path as it stands when the object is made.
class tInvoiceDataFile : public tKeyedFile {
 public:
  explicit tInvoiceDataFile(std::string_view code);
};

class tFileFAPO : public tInvoiceDataFile {
 public:
  tFileFAPO() : tInvoiceDataFile("FAPO") {}
};
class tFileFAFP : public tInvoiceDataFile {
 public:
  tFileFAFP() : tInvoiceDataFile("FAFP") {}
};
class tFileFaZF : public tInvoiceDataFile {
 public:
  tFileFaZF() : tInvoiceDataFile("FaZF") {}
};
class tFileFKFV : public tInvoiceDataFile {
 public:
  tFileFKFV() : tInvoiceDataFile("FKFV") {}
};
class tFileFCFP : public tInvoiceDataFile {
 public:
  tFileFCFP() : tInvoiceDataFile("FCFP") {}
};
class tFileLFPO : public tInvoiceDataFile {
 public:
  tFileLFPO() : tInvoiceDataFile("LFPO") {}
};
class tFileLKFD : public tInvoiceDataFile {
 public:
  tFileLKFD() : tInvoiceDataFile("LKFD") {}
};
class tFileLCFP : public tInvoiceDataFile {
 public:
  tFileLCFP() : tInvoiceDataFile("LCFP") {}
};
// The payment orders of the bank module.
class tFileLBPU : public tInvoiceDataFile {
 public:
  tFileLBPU() : tInvoiceDataFile("LBPU") {}
};

// The payments of invoices (FaUF, LFUF). PaymentCount is -1 after the
// definition; TotalReceivedInvoicePayments leaves the number of payments it
// summed in it.
class tInvoicePaymentFile : public tInvoiceDataFile {
 public:
  using tInvoiceDataFile::tInvoiceDataFile;
  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override;

  std::int32_t PaymentCount = -1;
};
class tFileFaUF : public tInvoicePaymentFile {
 public:
  tFileFaUF() : tInvoicePaymentFile("FaUF") {}
};
class tFileLFUF : public tInvoicePaymentFile {
 public:
  tFileLFUF() : tInvoicePaymentFile("LFUF") {}
};

// The payments of one invoice: the sums of the amounts in national currency
// and in the invoice currency, each running sum rounded to 2 decimals after
// every addition, and their number.
struct tPaymentSums {
  double Paid = 0;
  double PaidInCurrency = 0;
  std::int32_t Count = 0;
};

// What the header objects share: the borrowed payment file, the sums and
// the write hook. A descendant names its payment file and says how a header
// takes the sums.
class tInvoiceHeaderFile : public tInvoiceDataFile {
 public:
  // The open payment file the sums read (borrowed, never closed here); when
  // none is linked, each sum opens the payment file for the call.
  tSoubor* FileUF = nullptr;

  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override;
  // The write hook: the header's paid and unpaid amounts are recomputed from
  // its payments and the header is appended. When the payment file exists
  // but cannot be opened, nothing is appended, the change that the call runs
  // in is thrown away and the result is false.
  bool AddRecord(const void* buffer) override;
  // Deletes the stored header whose key 1 is that of `buffer` and appends
  // `buffer` through AddRecord, as one change: false, with nothing changed,
  // when the header is not there or cannot be deleted or appended.
  bool RewriteRecord(const void* buffer);
  // The same for a header read from the file whose payments have since moved
  // by `moved` inside the caller's change (the amounts of the payment
  // written, less those of the one it replaced or removed): its paid and
  // unpaid amounts are the stored ones moved by that, each rounded to 2
  // decimals, without summing the payments.
  bool RewriteRecord(const void* buffer, const tPaymentSums& moved);

  // Held rewrites, inside one change. While held, RewriteRecord(buffer,
  // moved) keeps the recomputed header in memory instead of deleting and
  // appending it, and the header stays locked by this object; HeldHeader
  // gives it to the next payment of the invoice, which moves it further.
  // WriteHeld rewrites each held header once, in the order of their last
  // rewrites, so the file ends as the rewrites one by one would leave it
  // (apart from the record numbers they would have used up), and ends the
  // hold; false when a write failed (the change is then thrown away).
  // DropHeld forgets the held headers and the record locks taken since
  // HoldRewrites, for a change that is thrown away.
  void HoldRewrites();
  bool Holding() const { return holding_; }
  const void* HeldHeader(std::string_view ident) const;
  bool WriteHeld();
  void DropHeld();

 protected:
  using tSumIn = tPaymentSums (*)(tSoubor& payments, std::string_view ident);
  tInvoiceHeaderFile(std::string_view code, std::string_view paymentCode, tSumIn sumIn, std::string_view objectName);

  // The sums of the payments of identification `ident` (its first 15
  // characters). False, after the message "procedure <object>.SumaUhrad" /
  // "<object>.FileUF=nil !", when the payment file exists but cannot be
  // opened; the sums are then 0. A payment file that does not exist means no
  // payments.
  bool SumPayments(std::string_view ident, tPaymentSums& sums);
  bool SumPayments(std::string_view ident, double& paid, double& paidInCurrency);
  // Puts the recomputed amounts into a header record: moved by Moved() when
  // the rewrite in progress passed what moved, else from the sums of the
  // payments; false as SumPayments.
  virtual bool Recompute(void* record) = 0;
  // What moved the payments of the header being rewritten, when its writer
  // passed it and `ident` is that header's; else nullptr.
  const tPaymentSums* Moved(std::string_view ident) const;

 private:
  struct tHeld {
    std::vector<unsigned char> record;
    std::uint64_t lastRewrite = 0;
  };
  static std::string HeldKey(std::string_view ident);

  const tPaymentSums* moved_ = nullptr;
  Str movedIdent_;
  bool holding_ = false;
  std::uint64_t rewrites_ = 0;
  std::unordered_map<std::string, tHeld> held_;
  std::vector<std::int32_t> locksBeforeHold_;
  str4 paymentCode_;
  tSumIn sumIn_;
  Str objectName_;
};

// The payments of identification `ident` (its first 15 characters) in an open
// payment file of a side: FaUF of the invoicing module, LFUF of the
// liquidation module.
template <class Role>
tPaymentSums SumInvoicePaymentsIn(tSoubor& payments, std::string_view ident);
tPaymentSums SumIssuedInvoicePaymentsIn(tSoubor& payments, std::string_view ident);
tPaymentSums SumReceivedInvoicePaymentsIn(tSoubor& payments, std::string_view ident);

// The header object of a side: the Part's SumaUhrad over the side's header
// record and the write hook's amounts.
template <class Role>
class tInvoiceHeaderFileOf : public tInvoiceHeaderFile {
 public:
  using Header = typename Role::Header;

  // The sums of the invoice's payments in FileUF, or in the side's payment
  // file opened for the call. False (sums 0, after the message) when that
  // file exists but cannot be opened.
  bool SumaUhrad(const Header& header, double& paid, double& paidInCurrency) {
    return SumPayments((header.*Role::Ident).view(), paid, paidInCurrency);
  }

 protected:
  tInvoiceHeaderFileOf(std::string_view code, std::string_view paymentCode, std::string_view objectName)
      : tInvoiceHeaderFile(code, paymentCode, &SumInvoicePaymentsIn<Role>, objectName) {}
  bool Recompute(void* record) override;
};
extern template class tInvoiceHeaderFileOf<tIssuedInvoiceRole>;
extern template class tInvoiceHeaderFileOf<tReceivedInvoiceRole>;

// Holds the header rewrites of the given files (absent ones left out) while
// it lives; what was not written by WriteHeld when it ends is dropped.
class tHeldHeaderRewrites {
 public:
  explicit tHeldHeaderRewrites(std::initializer_list<tInvoiceHeaderFile*> files);
  ~tHeldHeaderRewrites();
  tHeldHeaderRewrites(const tHeldHeaderRewrites&) = delete;
  tHeldHeaderRewrites& operator=(const tHeldHeaderRewrites&) = delete;

 private:
  std::vector<tInvoiceHeaderFile*> files_;
};

}  // namespace qir
