#include "invoices/InvoiceFiles.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/AcctValues.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Engine.h"
#include "records/InvoicePaymentRecords.h"
#include "shell/InstallFiles.h"
#include "shell/SuiteModules.h"

namespace qir {
namespace {

// The data path of a file code: the bank module's for the payment orders,
// the liquidation module's for the other "L" files, the invoicing module's
// for the "F" files.
std::string_view DataPathOf(std::string_view code) {
  if (code == "LBPU") return ProgramInstallRecord.CA_B_Cesta.view();
  if (!code.empty() && (code.front() == 'L' || code.front() == 'l')) return ProgramInstallRecord.CA_L_Cesta.view();
  return ProgramInstallRecord.CA_F_Cesta.view();
}

// The start-up has checked every data path; a path that no longer fits is
// told about there, so it is named quietly here.
str79 DirectoryOf(std::string_view code) {
  str79 dir;
  YearDataDir(DataPathOf(code), dir, true);
  return dir;
}

}  // namespace

tInvoiceDataFile::tInvoiceDataFile(std::string_view code) : tKeyedFile(code, DirectoryOf(code).view()) {}

void tInvoicePaymentFile::DefineFile(Str& name, Str& description, std::int32_t& recordLength,
                                     std::uint8_t& keyCount, tKeyTable& keys) {
  PaymentCount = -1;
  tInvoiceDataFile::DefineFile(name, description, recordLength, keyCount, keys);
}

// Walks key 1 of a payment file from the identification while its first 15
// characters are the identification's.
template <class Role>
tPaymentSums SumInvoicePaymentsIn(tSoubor& payments, std::string_view ident) {
  tPaymentSums sums;
  ident = ident.substr(0, 15);
  Str key = ident;
  std::int32_t recNo = 0;
  bool found = payments.SearchKey(1, recNo, key);
  while (found && key.view().substr(0, 15) == ident) {
    typename Role::Payment rec{};
    if (payments.GetRec(recNo, &rec)) {
      sums.Paid = Rounded(2, sums.Paid + rec.*Role::Paid);
      sums.PaidInCurrency = Rounded(2, sums.PaidInCurrency + rec.UHRADA_MENA);
      ++sums.Count;
    }
    found = payments.NextKey(1, recNo, key);
  }
  return sums;
}
template tPaymentSums SumInvoicePaymentsIn<tIssuedInvoiceRole>(tSoubor&, std::string_view);
template tPaymentSums SumInvoicePaymentsIn<tReceivedInvoiceRole>(tSoubor&, std::string_view);

tPaymentSums SumIssuedInvoicePaymentsIn(tSoubor& payments, std::string_view ident) {
  return SumInvoicePaymentsIn<tIssuedInvoiceRole>(payments, ident);
}

tPaymentSums SumReceivedInvoicePaymentsIn(tSoubor& payments, std::string_view ident) {
  return SumInvoicePaymentsIn<tReceivedInvoiceRole>(payments, ident);
}

// ---------------------------------------------------------------------------
// The header objects

tInvoiceHeaderFile::tInvoiceHeaderFile(std::string_view code, std::string_view paymentCode, tSumIn sumIn,
                                       std::string_view objectName)
    : tInvoiceDataFile(code), paymentCode_(paymentCode), sumIn_(sumIn), objectName_(objectName) {}

void tInvoiceHeaderFile::DefineFile(Str& name, Str& description, std::int32_t& recordLength,
                                    std::uint8_t& keyCount, tKeyTable& keys) {
  FileUF = nullptr;
  tInvoiceDataFile::DefineFile(name, description, recordLength, keyCount, keys);
}

bool tInvoiceHeaderFile::SumPayments(std::string_view ident, tPaymentSums& sums) {
  sums = tPaymentSums{};
  if (FileUF) {
    sums = sumIn_(*FileUF, ident);
    return true;
  }
  // The wait for a payment file held elsewhere may be broken with Esc: the
  // sums would be wrong, so the write that needs them fails instead.
  tInvoicePaymentFile payments(paymentCode_);
  if (payments.Init(1, 2)) {
    sums = sumIn_(payments, ident);
    payments.Done();
    return true;
  }
  const bool missing = payments.ErrorNumber == 0;
  const std::int32_t number = payments.ErrorNumber;
  const Str message = payments.Message;
  payments.Done();
  if (missing) return true;
  Ok = false;
  ErrorNumber = number;
  Message = message;
  Ui().ShowMessage(MessageKind::Error, "procedure " + objectName_ + ".SumaUhrad\r\r" + objectName_ + ".FileUF=nil !",
                   {});
  return false;
}

bool tInvoiceHeaderFile::SumPayments(std::string_view ident, double& paid, double& paidInCurrency) {
  tPaymentSums sums;
  const bool ok = SumPayments(ident, sums);
  paid = sums.Paid;
  paidInCurrency = sums.PaidInCurrency;
  return ok;
}

bool tInvoiceHeaderFile::AddRecord(const void* buffer) {
  std::vector<unsigned char> record(static_cast<std::size_t>(RecordLength));
  std::memcpy(record.data(), buffer, record.size());
  // The sums and the append are one change; a refusal throws away the
  // change the call runs in.
  tChange change;
  if (!Recompute(record.data())) return false;
  if (!tInvoiceDataFile::AddRecord(record.data())) return false;
  return change.Commit();
}

bool tInvoiceHeaderFile::RewriteRecord(const void* buffer) {
  tChange change;
  if (!DeleteByKey(buffer)) return false;
  if (!AddRecord(buffer)) return false;
  return change.Commit();
}

bool tInvoiceHeaderFile::RewriteRecord(const void* buffer, const tPaymentSums& moved) {
  // Key 1 of both headers is the identification.
  movedIdent_ = BuildKey(1, buffer);
  moved_ = &moved;
  bool saved = false;
  if (holding_) {
    // What AddRecord would append, kept for the next rewrite or WriteHeld.
    std::vector<unsigned char> record(static_cast<std::size_t>(RecordLength));
    std::memcpy(record.data(), buffer, record.size());
    saved = Recompute(record.data());
    if (saved) {
      tHeld& held = held_[HeldKey(movedIdent_.view())];
      held.record = std::move(record);
      held.lastRewrite = ++rewrites_;
    }
  } else {
    saved = RewriteRecord(buffer);
  }
  moved_ = nullptr;
  movedIdent_.clear();
  return saved;
}

std::string tInvoiceHeaderFile::HeldKey(std::string_view ident) {
  return std::string(TrimRightStr(ident.substr(0, 15)).view());
}

void tInvoiceHeaderFile::HoldRewrites() {
  held_.clear();
  locksBeforeHold_ = HeldLocks;
  holding_ = true;
}

const void* tInvoiceHeaderFile::HeldHeader(std::string_view ident) const {
  if (held_.empty()) return nullptr;
  const auto it = held_.find(HeldKey(ident));
  return it == held_.end() ? nullptr : it->second.record.data();
}

bool tInvoiceHeaderFile::WriteHeld() {
  holding_ = false;
  locksBeforeHold_.clear();
  if (held_.empty()) return true;
  std::vector<const tHeld*> order;
  order.reserve(held_.size());
  for (const auto& [ident, held] : held_) order.push_back(&held);
  std::sort(order.begin(), order.end(),
            [](const tHeld* a, const tHeld* b) { return a->lastRewrite < b->lastRewrite; });
  bool saved = true;
  {
    tChange change;
    for (const tHeld* held : order) {
      // Recomputed when it was held: appended as it stands.
      saved = DeleteByKey(held->record.data()) && tInvoiceDataFile::AddRecord(held->record.data());
      if (!saved) break;
    }
    if (saved) saved = UnLockAllRecs() && change.Commit();
  }
  held_.clear();
  return saved;
}

void tInvoiceHeaderFile::DropHeld() {
  if (!holding_) return;
  // The change that took the locks is thrown away, and their flags with it.
  HeldLocks = locksBeforeHold_;
  held_.clear();
  locksBeforeHold_.clear();
  holding_ = false;
}

tHeldHeaderRewrites::tHeldHeaderRewrites(std::initializer_list<tInvoiceHeaderFile*> files) {
  for (tInvoiceHeaderFile* f : files)
    if (f) {
      f->HoldRewrites();
      files_.push_back(f);
    }
}

tHeldHeaderRewrites::~tHeldHeaderRewrites() {
  for (tInvoiceHeaderFile* f : files_) f->DropHeld();
}

const tPaymentSums* tInvoiceHeaderFile::Moved(std::string_view ident) const {
  if (!moved_) return nullptr;
  const bool same = TrimRightStr(ident.substr(0, 15)).view() == TrimRightStr(movedIdent_.view()).view();
  return same ? moved_ : nullptr;
}

// The amounts of both headers: the unpaid amount in national currency
// (NezaplacenaCastka, CASTKA_NEZAPL) and NEZAPLACENO_CIZI_MENA, on the
// received side also the paid amount CASTKA_UHRAD. Then an issued invoice of
// DRUH 3 loses ZAKAZKOVY_LIST, a received invoice of TYP 0 its currency code
// (after the amounts, which use its rate and units as stored).
template <class Role>
bool tInvoiceHeaderFileOf<Role>::Recompute(void* record) {
  auto& h = *static_cast<Header*>(record);
  if (const tPaymentSums* moved = Moved((h.*Role::Ident).view())) {
    h.*Role::Unpaid = Rounded(2, h.*Role::Unpaid - moved->Paid);
    h.NEZAPLACENO_CIZI_MENA = Rounded(2, h.NEZAPLACENO_CIZI_MENA - moved->PaidInCurrency);
    if constexpr (!Role::Issued) h.CASTKA_UHRAD = Rounded(2, h.CASTKA_UHRAD + moved->Paid);
  } else {
    double paid = 0, paidInCurrency = 0;
    if (!SumaUhrad(h, paid, paidInCurrency)) return false;
    h.*Role::Unpaid = Rounded(2, ConvertByRate(h.*Role::Total, h.*Role::Units, h.*Role::Rate) - paid);
    h.NEZAPLACENO_CIZI_MENA = Rounded(2, h.*Role::Total - paidInCurrency);
    if constexpr (!Role::Issued) h.CASTKA_UHRAD = paid;
  }
  if constexpr (Role::Issued) {
    if (h.DRUH == 3) h.ZAKAZKOVY_LIST.clear();
  } else {
    if (h.TYP == 0 && !h.NAZEV_MENY.empty()) h.NAZEV_MENY.clear();
  }
  return true;
}

template class tInvoiceHeaderFileOf<tIssuedInvoiceRole>;
template class tInvoiceHeaderFileOf<tReceivedInvoiceRole>;

}  // namespace qir
