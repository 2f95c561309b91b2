#include "invoices/InvoicePayments.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/DocIdent.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_FiZaka.h"
#include "invoices/InvoiceFiles_internal.h"
#include "invoices/InvoiceRoles.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "records/Engine.h"
#include "records/Errors.h"
#include "records/InvoicePaymentRecords.h"

namespace qir {
namespace {

bool IsBlank(std::string_view s) { return TrimRightStr(s).empty(); }

bool SameText(std::string_view a, std::string_view b) {
  return TrimRightStr(a).view() == TrimRightStr(b).view();
}

// The record locks that a write or cancel takes inside its change. When the
// change is thrown away, the rollback clears their flags, so the object
// forgets them without a write (which could clear a flag that another
// station has set since).
class tLocksOfChange {
 public:
  void Add(tSoubor& file, std::int32_t recNo) { taken_.push_back({&file, recNo}); }
  void Saved() { saved_ = true; }
  ~tLocksOfChange() {
    if (saved_) return;
    for (const auto& [file, recNo] : taken_)
      file->HeldLocks.erase(std::remove(file->HeldLocks.begin(), file->HeldLocks.end(), recNo),
                            file->HeldLocks.end());
  }

 private:
  std::vector<std::pair<tSoubor*, std::int32_t>> taken_;
  bool saved_ = false;
};

// Ends a change that wrote nothing (a missing invoice, a refused lock): an
// inner scope left without commit would throw the caller's change away.
bool EndUnchanged(tChange& change, tLocksOfChange& locks, bool result) {
  locks.Saved();
  change.Commit();
  return result;
}

bool Commit(tChange& change, tLocksOfChange& locks) {
  const bool saved = change.Commit();
  if (saved) locks.Saved();
  return saved;
}

str20 DisplayIdent(std::string_view ident) { return FormatDocIdentByMask(ident, "*"); }

// Finds the header of key 1 = `ident` and locks it with one try. 0 found
// and locked, 1 missing, 2 refused. A header held by the file since an
// earlier payment of the change is taken as held: it is locked already.
template <class Header>
int FindAndLockHeader(tInvoiceHeaderFile& headers, std::string_view ident, Header& header, std::int32_t& recNo,
                      tLocksOfChange& locks) {
  header = Header{};
  recNo = 0;
  if (const void* held = headers.HeldHeader(ident)) {
    std::memcpy(&header, held, sizeof header);
    return 0;
  }
  if (!headers.FindKey(1, recNo, ident.substr(0, 15))) return 1;
  if (!headers.LockRec(1, recNo)) return 2;
  locks.Add(headers, recNo);
  if (!headers.GetRec(recNo, &header)) {
    headers.UnLockAllRecs();
    return 1;
  }
  return 0;
}

// One write or cancel of a payment: its change, the record locks it takes
// and the invoice header it found and locked.
template <class Role>
struct tPaymentChange {
  tLocksOfChange locks;
  tChange change;
  typename Role::Header header{};
  bool result = false;

  // Finds and locks the header of `invoiceKey` and links the payment file
  // to its object: true to go on. False when the change ended without a
  // write: `result` is then `missing` for a missing invoice, or false after
  // the message refused() of a lock held elsewhere.
  template <class Refused>
  bool Begin(tInvoiceHeaderFile& headers, tSoubor& payments, std::string_view invoiceKey, bool missing,
             Refused refused) {
    std::int32_t recNo = 0;
    switch (FindAndLockHeader(headers, invoiceKey, header, recNo, locks)) {
      case 1:
        result = EndUnchanged(change, locks, missing);
        return false;
      case 2:
        ShowInfoMessage(refused());
        result = EndUnchanged(change, locks, false);
        return false;
      default:
        headers.FileUF = &payments;
        return true;
    }
  }
  // Ends the change without a write, answering `answer`.
  bool Unchanged(bool answer) { return EndUnchanged(change, locks, answer); }
  bool Saved() { return Commit(change, locks); }
};

// Rewrites the header after its payment moved and releases its lock; a
// header held by the file keeps its lock until the file writes it.
bool RewriteHeader(tInvoiceHeaderFile& headers, const void* header, const tPaymentSums& moved) {
  if (!headers.RewriteRecord(header, moved)) return false;
  if (!headers.Holding()) headers.UnLockAllRecs();
  return true;
}

// Band 0 of an issued advance payment reads "nevystaven" when no tax
// document was issued for it: band 0 has no VAT kind, its identification is
// 4 characters long and no band with a VAT kind carries an amount.
void ApplyNotIssuedRule(tPaymentVatGroup& bands) {
  auto& band0 = bands.Pasmo[0];
  if (band0.DruhDPH != 0 || band0.Identifikace.size() != 4) return;
  for (const auto& band : bands.Pasmo)
    if (band.DruhDPH != 0 && !SameReal(2, band.Uhrada_EUR, 0)) return;
  band0.Identifikace = "nevystaven";
}

// Moves the advance links of invoice `ident` that name the paying document
// with another line onto `line`, pass after pass until a pass changes
// nothing. With `keepKeys` a link that would take the unique key of another
// record stays as it is.
template <class Rec, class DocOf, class LineOf>
void RelinkAdvances(tSoubor& links, int index, std::string_view ident, std::string_view docIdent,
                    std::int32_t line, bool keepKeys, DocOf docOf, LineOf lineOf) {
  ident = ident.substr(0, 15);
  for (bool changed = true; changed;) {
    changed = false;
    Str key = ident;
    std::int32_t recNo = 0;
    bool found = links.SearchKey(index, recNo, key);
    while (found && key.view().substr(0, 15) == ident) {
      Rec rec{};
      if (links.GetRec(recNo, &rec) && SameText(docOf(rec), docIdent) && lineOf(rec) != line) {
        Rec moved = rec;
        lineOf(moved) = line;
        if (!keepKeys || links.FindDuplicateKey(false, &rec, &moved) == 0) {
          links.PutRec(recNo, &moved);
          changed = true;
          break;
        }
      }
      found = links.NextKey(index, recNo, key);
    }
  }
}

// What storing payment `p` under its key moves the invoice's paid amounts
// by: its own amounts, less those of the payment of the same document and
// line that it replaces.
template <class Role>
tPaymentSums MovedByStoring(tSoubor& payments, const typename Role::Payment& p) {
  tPaymentSums moved{p.*Role::Paid, p.UHRADA_MENA, 1};
  typename Role::Payment old{};
  if (FindByKey1(payments, &p, &old)) {
    moved.Paid -= old.*Role::Paid;
    moved.PaidInCurrency -= old.UHRADA_MENA;
    moved.Count = 0;
  }
  return moved;
}

// The amount in the invoice currency that a payment stores.
double AmountInCurrency(std::string_view invoiceCurrency, std::uint8_t paymentKind, double amount,
                        double amountInCurrency) {
  if (IsBlank(invoiceCurrency)) return amount;
  if (paymentKind == 3 || paymentKind == 4) return 0;
  return amountInCurrency;
}

void ReportIncorrectReceivedPayment(const TReceivedInvoicePaymentRec& p, std::string_view supplier) {
  const std::string rule(80, '!');
  std::uint16_t hour = 0, minute = 0, second = 0, ms = 0;
  DecodeNowTime(hour, minute, second, ms);
  const std::string time = WordToStrZ2(hour, 2).str() + ":" + WordToStrZ2(minute, 2).str() + ":" +
                           WordToStrZ2(second, 2).str() + ":" + WordToStrZ2(ms / 10, 2).str();
  const std::string number(p.CISLO_FA.view().substr(0, 43));
  AppendErrorJournal("");
  AppendErrorJournal(rule);
  AppendErrorJournal(JoinText("Chybná úhrada faktry došlé: "_w, number, " ",
                              FormatDocIdentByMask(p.IDENTIFIKACE_FA.view(), "RRRR")));
  AppendErrorJournal(JoinText("Dokladem: "_w, FormatDocIdentByMask(p.IDENTIFIKACE_UD.view(), "RRRR")));
  AppendErrorJournal(JoinText(TodayStr(), " ", time));
  AppendErrorJournal(rule);
  ShowErrorMessage(JoinText("Nekorektní údaje v úhradě faktury došlé \rVS: "_w, p.CISLO_FA, "\r", supplier));
}

}  // namespace

// ---------------------------------------------------------------------------
// Writes and cancels

namespace {

// The arguments of a payment write, as the callers pass them.
struct tPaymentWrite {
  std::string_view invoiceKey, variableSymbol, docIdent;
  std::int32_t line = 0;
  double amount = 0, amountInCurrency = 0;
  std::string_view date;
  std::uint8_t inputKind = 0, paymentKind = 0;
  bool paymentOrder = false;
  std::string_view taxDocDate;
  const tPaymentVatGroup& bands;
  tSoubor* advanceLinks = nullptr;
  bool orderLocked = false;
};

// The steps in which a side's write and cancel differ.
template <class Role>
struct tPaymentSide;

template <>
struct tPaymentSide<tIssuedInvoiceRole> {
  static std::string WriteLocked(std::string_view ident) {
    return InvoiceLockedMessage<tIssuedInvoiceRole>(ident, false);
  }
  // Only an advance payment stores its VAT bands (zero otherwise); a band 0
  // without a tax document is cleared with the others first, and one with a
  // tax document follows the "nevystaven" rule.
  static bool StoresBands(const TIssuedInvoiceHeaderRec& h, const tPaymentWrite& a) {
    return a.paymentKind != 3 && a.paymentKind != 4 && h.TYP == 2;
  }
  static constexpr bool ClearsUntaxedBands = true;
  static void TaxDocumentBands(tPaymentVatGroup& bands) { ApplyNotIssuedRule(bands); }
  // The settlements of the paying document moved onto its line.
  static void Relink(const TIssuedInvoiceHeaderRec& h, const tPaymentWrite& a) {
    if (!StoresBands(h, a) || !DataInstallRecord.PlatceDPH || !a.advanceLinks) return;
    RelinkAdvances<TAdvanceSettlementRec>(
        *a.advanceLinks, 3, h.Identifikace.view(), a.docIdent, a.line, true,
        [](const TAdvanceSettlementRec& r) { return r.DokladUhrady.view(); },
        [](TAdvanceSettlementRec& r) -> std::int32_t& { return r.RadekUhrady; });
  }
  static void Stored(const TIssuedInvoicePaymentRec&, const TIssuedInvoiceHeaderRec&, const tPaymentWrite&) {}
  static void PutOrderAmount(TIssuedInvoiceHeaderRec& h, double amount, bool paymentOrder) {
    if (h.FORM_UHR == 2 && paymentOrder) h.CASTKA_PRIKAZU = Rounded(2, h.CASTKA_PRIKAZU - amount);
  }
  static void TakeBackOrderAmount(TIssuedInvoiceHeaderRec& h, double amount, bool paymentOrder) {
    if (h.FORM_UHR == 2 && paymentOrder) h.CASTKA_PRIKAZU = Rounded(2, h.CASTKA_PRIKAZU + amount);
  }
  // The billing of the invoice's order: paid (TYP 1) or advances paid (TYP 2).
  static void AddOrderTotals(const TIssuedInvoiceHeaderRec& h, double amount, bool orderLocked) {
    if (IsBlank(h.ZAKAZKOVY_LIST.view()) || !OrderFile()) return;
    if (h.TYP == 1) AddOrderBillingAmounts(h.ZAKAZKOVY_LIST.view(), orderLocked, 0, amount, 0, 0);
    if (h.TYP == 2) AddOrderBillingAmounts(h.ZAKAZKOVY_LIST.view(), orderLocked, 0, 0, 0, amount);
  }
};

template <>
struct tPaymentSide<tReceivedInvoiceRole> {
  static std::string WriteLocked(std::string_view ident) {
    return JoinText("UPOZORNĚNÍ ! ^N Vybranou fakturu ("_w, DisplayIdent(ident),
                    ") nelze zamknout, úhradu faktury nelze provést. ^C"_w);
  }
  // The bands as passed, always; without a tax document band 0 also carries
  // the amount in currency without VAT.
  static bool StoresBands(const TReceivedInvoiceHeaderRec&, const tPaymentWrite&) { return true; }
  static constexpr bool ClearsUntaxedBands = false;
  static void TaxDocumentBands(tPaymentVatGroup&) {}
  // The advance lines of the paying document moved onto its line.
  static void Relink(const TReceivedInvoiceHeaderRec& h, const tPaymentWrite& a) {
    if (h.TYP != 2 || !DataInstallRecord.PlatceDPH || !a.advanceLinks) return;
    RelinkAdvances<TReceivedInvoiceLineRec>(
        *a.advanceLinks, 2, h.IDENTIFIKACE.view(), a.docIdent, a.line, false,
        [](const TReceivedInvoiceLineRec& r) { return r.ZALOHA_DOKLADUHRADY.view(); },
        [](TReceivedInvoiceLineRec& r) -> std::int32_t& { return r.ZALOHA_RADEKUHRADY; });
  }
  // A payment by line 0 of input kind 9 is stored, and reported.
  static void Stored(const TReceivedInvoicePaymentRec& p, const TReceivedInvoiceHeaderRec& h,
                     const tPaymentWrite& a) {
    if (a.line == 0 && a.inputKind == 9) ReportIncorrectReceivedPayment(p, h.NAZ_FIRM_DOD[0].view());
  }
  static void PutOrderAmount(TReceivedInvoiceHeaderRec& h, double amount, bool paymentOrder) {
    if (paymentOrder) h.CASTKA_PRIKAZU = Rounded(2, h.CASTKA_PRIKAZU + amount);
  }
  static void TakeBackOrderAmount(TReceivedInvoiceHeaderRec& h, double amount, bool paymentOrder) {
    if (paymentOrder) h.CASTKA_PRIKAZU = Rounded(2, h.CASTKA_PRIKAZU - amount);
  }
  static void AddOrderTotals(const TReceivedInvoiceHeaderRec&, double, bool) {}
};

template <class Role>
bool WritePayment(typename Role::HeaderFile* headers, tSoubor* payments, const tPaymentWrite& a) {
  using Side = tPaymentSide<Role>;
  if (!headers || !payments) return false;
  tPaymentChange<Role> c;
  if (!c.Begin(*headers, *payments, a.invoiceKey, false, [&] { return Side::WriteLocked(a.invoiceKey); }))
    return c.result;
  auto& h = c.header;

  typename Role::Payment p{};
  p.*Role::PaidInvoice = h.*Role::Ident;
  p.*Role::InvoiceNumber = a.variableSymbol;  // cut to the field
  p.*Role::PayingDoc = a.docIdent;
  p.*Role::PayingLine = a.line;
  p.*Role::Paid = a.amount;
  p.*Role::PaidOn = a.date;
  p.DRUH_VSTUPU = a.inputKind;
  p.DRUH_UHRADY = a.paymentKind;
  p.MENA = h.*Role::Currency;
  p.UHRADA_MENA = AmountInCurrency((h.*Role::Currency).view(), a.paymentKind, a.amount, a.amountInCurrency);
  p.TYP = h.TYP;
  p.*Role::PayerCode = h.*Role::PartnerCode;
  p.*Role::PayerName = Role::PartnerName(h);
  if (Side::StoresBands(h, a)) {
    p.DD_ZFa = a.bands;
    auto& band0 = p.DD_ZFa.Pasmo[0];
    if (a.bands.Pasmo[0].Identifikace.empty()) {
      if (Side::ClearsUntaxedBands) p.DD_ZFa = tPaymentVatGroup{};
      band0.Uhrada_EUR = p.UHRADA_MENA;
      band0.Uhrada_VcDPH_Kc = a.amount;
      if (!Side::ClearsUntaxedBands) band0.Uhrada_BezDPH_EUR = p.UHRADA_MENA;
    } else {
      p.DATUM_VYSTAVENI_DD = a.taxDocDate;
      Side::TaxDocumentBands(p.DD_ZFa);
    }
  }
  Side::Relink(h, a);

  const tPaymentSums moved = MovedByStoring<Role>(*payments, p);
  if (!payments->StoreByKey(&p, &p)) return false;
  Side::Stored(p, h, a);
  Side::PutOrderAmount(h, a.amount, a.paymentOrder);
  if (!RewriteHeader(*headers, &h, moved)) return false;
  Side::AddOrderTotals(h, a.amount, a.orderLocked);
  return c.Saved();
}

template <class Role>
bool CancelPayment(std::string_view invoiceKey, std::string_view docIdent, std::int32_t line,
                   bool paymentOrder, tSoubor* payments, typename Role::HeaderFile* headers) {
  using Side = tPaymentSide<Role>;
  if (!headers || !payments) return false;
  tPaymentChange<Role> c;
  if (!c.Begin(*headers, *payments, invoiceKey, true,
               [&] { return InvoiceLockedMessage<Role>(invoiceKey, true); }))
    return c.result;
  auto& h = c.header;

  typename Role::Payment p{};
  p.*Role::PaidInvoice = h.*Role::Ident;
  p.*Role::PayingDoc = docIdent;
  p.*Role::PayingLine = line;
  std::int32_t payNo = 0;
  if (!payments->FindKey(1, payNo, payments->BuildKey(1, &p).view())) {
    headers->UnLockAllRecs();
    return c.Unchanged(true);
  }
  if (!payments->LockRec(1, payNo)) {
    headers->UnLockAllRecs();
    ShowInfoMessage(JoinText("UPOZORNĚNÍ !\r"_w, Role::LockedPayment, FormatDocIdentByMaskW(invoiceKey, "*"),
                             ") nelze zamknout.\rZrušení úhrady faktury nebude provedeno."_w));
    return c.Unchanged(false);
  }
  c.locks.Add(*payments, payNo);
  if (!payments->GetRec(payNo, &p)) return false;
  if (!payments->DeleteByKey(&p)) return false;
  payments->UnLockAllRecs();
  Side::AddOrderTotals(h, -(p.*Role::Paid), false);
  Side::TakeBackOrderAmount(h, p.*Role::Paid, paymentOrder);
  h.CASTKA_PRIKAZU = Rounded(2, h.CASTKA_PRIKAZU);
  if (!RewriteHeader(*headers, &h, tPaymentSums{-(p.*Role::Paid), -p.UHRADA_MENA, -1})) return false;
  return c.Saved();
}

}  // namespace

bool WriteIssuedInvoicePayment(tZahlFakt* headers, tSoubor* payments, std::string_view invoiceKey,
                               std::string_view variableSymbol, std::string_view docIdent, std::int32_t line,
                               double amount, double amountInCurrency, std::string_view /*currency*/,
                               std::string_view date, std::uint8_t inputKind, std::uint8_t paymentKind,
                               bool paymentOrder, std::string_view taxDocDate, const tPaymentVatGroup& bands,
                               tSoubor* advanceLinks, bool orderLocked) {
  return WritePayment<tIssuedInvoiceRole>(
      headers, payments,
      {invoiceKey, variableSymbol, docIdent, line, amount, amountInCurrency, date, inputKind, paymentKind,
       paymentOrder, taxDocDate, bands, advanceLinks, orderLocked});
}

bool WriteReceivedInvoicePayment(tFileLH* headers, tSoubor* payments, std::string_view invoiceKey,
                                 std::string_view variableSymbol, std::string_view docIdent,
                                 std::int32_t line, double amount, double amountInCurrency,
                                 std::string_view /*currency*/, std::string_view date, std::uint8_t inputKind,
                                 std::uint8_t paymentKind, bool paymentOrder, std::string_view taxDocDate,
                                 const tPaymentVatGroup& bands, tSoubor* advanceLinks) {
  return WritePayment<tReceivedInvoiceRole>(
      headers, payments,
      {invoiceKey, variableSymbol, docIdent, line, amount, amountInCurrency, date, inputKind, paymentKind,
       paymentOrder, taxDocDate, bands, advanceLinks, false});
}

bool CancelIssuedInvoicePayment(std::string_view invoiceKey, std::string_view docIdent, std::int32_t line,
                                bool paymentOrder, tSoubor* payments, tZahlFakt* headers) {
  return CancelPayment<tIssuedInvoiceRole>(invoiceKey, docIdent, line, paymentOrder, payments, headers);
}

bool CancelReceivedInvoicePayment(std::string_view invoiceKey, std::string_view docIdent, std::int32_t line,
                                  bool paymentOrder, tSoubor* payments, tFileLH* headers) {
  return CancelPayment<tReceivedInvoiceRole>(invoiceKey, docIdent, line, paymentOrder, payments, headers);
}

// ---------------------------------------------------------------------------
// Sums and line tests

namespace {

template <class Rec, class Amounts>
void SumOtherPayments(tSoubor* payments, std::string_view invoiceKey, std::string_view leaveOut, double& sum,
                      double& sumInCurrency, Amounts amounts) {
  sum = 0;
  sumInCurrency = 0;
  if (!payments) return;
  const std::string_view ident = invoiceKey.substr(0, 15);
  Str key = ident;
  std::int32_t recNo = 0;
  bool found = payments->SearchKey(1, recNo, key);
  while (found && key.view().substr(0, 15) == ident) {
    Rec rec{};
    if (payments->GetRec(recNo, &rec)) {
      const auto [doc, paid, inCurrency] = amounts(rec);
      if (!SameText(doc, leaveOut)) {
        sum = Rounded(2, sum + paid);
        sumInCurrency = Rounded(2, sumInCurrency + inCurrency);
      }
    }
    found = payments->NextKey(1, recNo, key);
  }
}

template <class File, class Line, class Wanted>
bool HasLine(std::string_view invoiceKey, tSoubor* lines, Line& line, Wanted wanted) {
  line = Line{};
  std::unique_ptr<File> own;
  lines = GivenOrOpened(lines, own);
  if (!lines) return false;
  if (FirstLineOf(*lines, invoiceKey, line, wanted)) return true;
  line = Line{};
  return false;
}

}  // namespace

double SumIssuedInvoicePayments(tSoubor* payments, std::string_view invoiceKey, std::string_view leaveOut,
                                double& sumInCurrency) {
  double sum = 0;
  SumOtherPayments<TIssuedInvoicePaymentRec>(
      payments, invoiceKey, leaveOut, sum, sumInCurrency, [](const TIssuedInvoicePaymentRec& p) {
        return std::tuple(p.IdentifikaceUD.view(), p.Uhrada, p.UHRADA_MENA);
      });
  return sum;
}

void SumReceivedInvoicePayments(tSoubor* payments, std::string_view invoiceKey, std::string_view leaveOut,
                                double& sum, double& sumInCurrency) {
  SumOtherPayments<TReceivedInvoicePaymentRec>(
      payments, invoiceKey, leaveOut, sum, sumInCurrency, [](const TReceivedInvoicePaymentRec& p) {
        return std::tuple(p.IDENTIFIKACE_UD.view(), p.UHRADA, p.UHRADA_MENA);
      });
}

bool ReceivedInvoiceHasLineOfKind4(std::string_view invoiceKey, tSoubor* lines,
                                   TReceivedInvoiceLineRec& line) {
  return HasLine<tFileLFPO>(invoiceKey, lines, line,
                            [](const TReceivedInvoiceLineRec& l) { return l.VETA_UR.TypRadku == 4; });
}

bool ReceivedInvoiceHasLineOfKind9(std::string_view invoiceKey, tSoubor* lines,
                                   TReceivedInvoiceLineRec& line) {
  return HasLine<tFileLFPO>(invoiceKey, lines, line, [](const TReceivedInvoiceLineRec& l) {
    return l.VETA_UR.TypRadku == 9 && l.VETA_UR.Se != 65535;
  });
}

bool IssuedInvoiceHasLineOfKind9(std::string_view invoiceKey, tSoubor* lines, TIssuedInvoiceLineRec& line) {
  return HasLine<tFileFAPO>(invoiceKey, lines, line, [](const TIssuedInvoiceLineRec& l) {
    return l.UR.TypRadku == 9 && l.UR.Se != 65535;
  });
}

}  // namespace qir
