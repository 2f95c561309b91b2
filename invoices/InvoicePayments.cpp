#include "invoices/InvoicePayments.h"

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/DocIdent.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_FiZaka.h"
#include "invoices/InvoiceFiles_internal.h"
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
// and locked, 1 missing, 2 refused.
template <class Header>
int FindAndLockHeader(tSoubor& headers, std::string_view ident, Header& header, std::int32_t& recNo,
                      tLocksOfChange& locks) {
  header = Header{};
  recNo = 0;
  if (!headers.FindKey(1, recNo, ident.substr(0, 15))) return 1;
  if (!headers.LockRec(1, recNo)) return 2;
  locks.Add(headers, recNo);
  if (!headers.GetRec(recNo, &header)) {
    headers.UnLockAllRecs();
    return 1;
  }
  return 0;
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

std::pair<double, double> AmountsOf(const TIssuedInvoicePaymentRec& p) { return {p.Uhrada, p.UHRADA_MENA}; }
std::pair<double, double> AmountsOf(const TReceivedInvoicePaymentRec& p) { return {p.UHRADA, p.UHRADA_MENA}; }

// What storing payment `p` under its key moves the invoice's paid amounts
// by: its own amounts, less those of the payment of the same document and
// line that it replaces.
template <class Payment>
tPaymentSums MovedByStoring(tSoubor& payments, const Payment& p) {
  tPaymentSums moved;
  std::tie(moved.Paid, moved.PaidInCurrency) = AmountsOf(p);
  moved.Count = 1;
  Payment old{};
  if (FindByKey1(payments, &p, &old)) {
    const auto [paid, inCurrency] = AmountsOf(old);
    moved.Paid -= paid;
    moved.PaidInCurrency -= inCurrency;
    moved.Count = 0;
  }
  return moved;
}

template <class Rec>
void ClearBands(Rec& p) {
  p.DD_ZFa = tPaymentVatGroup{};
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
// Writes

bool WriteIssuedInvoicePayment(tZahlFakt* headers, tSoubor* payments, std::string_view invoiceKey,
                               std::string_view variableSymbol, std::string_view docIdent, std::int32_t line,
                               double amount, double amountInCurrency, std::string_view /*currency*/,
                               std::string_view date, std::uint8_t inputKind, std::uint8_t paymentKind,
                               bool paymentOrder, std::string_view taxDocDate, const tPaymentVatGroup& bands,
                               tSoubor* advanceLinks, bool orderLocked) {
  if (!headers || !payments) return false;
  tLocksOfChange locks;
  tChange change;
  TIssuedInvoiceHeaderRec h{};
  std::int32_t recNo = 0;
  switch (FindAndLockHeader(*headers, invoiceKey, h, recNo, locks)) {
    case 1:
      return EndUnchanged(change, locks, false);
    case 2:
      ShowInfoMessage(
          JoinText("UPOZORNĚNÍ !\x0e"
                   "Fakturu vydanou ("_w,
                   DisplayIdent(invoiceKey), ") nelze zamknout !\rÚhrada faktury nebude provedena."_w));
      return EndUnchanged(change, locks, false);
    default:
      break;
  }
  headers->FileUF = payments;

  TIssuedInvoicePaymentRec p{};
  p.IdentifikaceFa = h.Identifikace;
  p.CisloFa = variableSymbol.substr(0, 10);
  p.IdentifikaceUD = docIdent;
  p.RadekUD = line;
  p.Uhrada = amount;
  p.Datum = date;
  p.DRUH_VSTUPU = inputKind;
  p.DRUH_UHRADY = paymentKind;
  p.MENA = h.NazevMeny;
  p.UHRADA_MENA = AmountInCurrency(h.NazevMeny.view(), paymentKind, amount, amountInCurrency);
  p.TYP = h.TYP;
  p.ODBERATEL_MATCH_CODE = h.Partner;
  p.ODBERATEL_NAZ_FIRM1 = h.ODB1a;

  const bool advance = paymentKind != 3 && paymentKind != 4 && h.TYP == 2;
  if (advance) {
    p.DD_ZFa = bands;
    if (bands.Pasmo[0].Identifikace.empty()) {
      ClearBands(p);
      p.DD_ZFa.Pasmo[0].Uhrada_EUR = p.UHRADA_MENA;
      p.DD_ZFa.Pasmo[0].Uhrada_VcDPH_Kc = amount;
    } else {
      p.DATUM_VYSTAVENI_DD = taxDocDate;
      ApplyNotIssuedRule(p.DD_ZFa);
    }
    if (DataInstallRecord.PlatceDPH && advanceLinks)
      RelinkAdvances<TAdvanceSettlementRec>(
          *advanceLinks, 3, h.Identifikace.view(), docIdent, line, true,
          [](const TAdvanceSettlementRec& r) { return r.DokladUhrady.view(); },
          [](TAdvanceSettlementRec& r) -> std::int32_t& { return r.RadekUhrady; });
  }

  const tPaymentSums moved = MovedByStoring(*payments, p);
  if (!payments->StoreByKey(&p, &p)) return false;
  if (h.FORM_UHR == 2 && paymentOrder) h.CASTKA_PRIKAZU = Rounded(2, h.CASTKA_PRIKAZU - amount);
  if (!headers->RewriteRecord(&h, moved)) return false;
  headers->UnLockAllRecs();

  if (!IsBlank(h.ZAKAZKOVY_LIST.view()) && OrderFile()) {
    if (h.TYP == 1) AddOrderBillingAmounts(h.ZAKAZKOVY_LIST.view(), orderLocked, 0, amount, 0, 0);
    if (h.TYP == 2) AddOrderBillingAmounts(h.ZAKAZKOVY_LIST.view(), orderLocked, 0, 0, 0, amount);
  }
  return Commit(change, locks);
}

bool WriteReceivedInvoicePayment(tFileLH* headers, tSoubor* payments, std::string_view invoiceKey,
                                 std::string_view variableSymbol, std::string_view docIdent,
                                 std::int32_t line, double amount, double amountInCurrency,
                                 std::string_view /*currency*/, std::string_view date, std::uint8_t inputKind,
                                 std::uint8_t paymentKind, bool paymentOrder, std::string_view taxDocDate,
                                 const tPaymentVatGroup& bands, tSoubor* advanceLinks) {
  if (!headers || !payments) return false;
  tLocksOfChange locks;
  tChange change;
  TReceivedInvoiceHeaderRec h{};
  std::int32_t recNo = 0;
  switch (FindAndLockHeader(*headers, invoiceKey, h, recNo, locks)) {
    case 1:
      return EndUnchanged(change, locks, false);
    case 2:
      ShowInfoMessage(JoinText("UPOZORNĚNÍ ! ^N Vybranou fakturu ("_w, DisplayIdent(invoiceKey),
                               ") nelze zamknout, úhradu faktury nelze provést. ^C"_w));
      return EndUnchanged(change, locks, false);
    default:
      break;
  }
  headers->FileUF = payments;

  TReceivedInvoicePaymentRec p{};
  p.IDENTIFIKACE_FA = h.IDENTIFIKACE;
  p.CISLO_FA = variableSymbol.substr(0, 15);
  p.IDENTIFIKACE_UD = docIdent;
  p.RADEK_UD = line;
  p.UHRADA = amount;
  p.DATUM = date;
  p.DRUH_VSTUPU = inputKind;
  p.DRUH_UHRADY = paymentKind;
  p.MENA = h.NAZEV_MENY;
  p.UHRADA_MENA = AmountInCurrency(h.NAZEV_MENY.view(), paymentKind, amount, amountInCurrency);
  p.TYP = h.TYP;
  p.DODAVATEL_MATCH_CODE = h.MATCH_DODAV;
  p.DODAVATEL_NAZ_FIRM1 = h.NAZ_FIRM_DOD[0];

  p.DD_ZFa = bands;
  if (bands.Pasmo[0].Identifikace.empty()) {
    p.DD_ZFa.Pasmo[0].Uhrada_EUR = p.UHRADA_MENA;
    p.DD_ZFa.Pasmo[0].Uhrada_VcDPH_Kc = amount;
    p.DD_ZFa.Pasmo[0].Uhrada_BezDPH_EUR = p.UHRADA_MENA;
  } else {
    p.DATUM_VYSTAVENI_DD = taxDocDate;
  }
  if (h.TYP == 2 && DataInstallRecord.PlatceDPH && advanceLinks)
    RelinkAdvances<TReceivedInvoiceLineRec>(
        *advanceLinks, 2, h.IDENTIFIKACE.view(), docIdent, line, false,
        [](const TReceivedInvoiceLineRec& r) { return r.ZALOHA_DOKLADUHRADY.view(); },
        [](TReceivedInvoiceLineRec& r) -> std::int32_t& { return r.ZALOHA_RADEKUHRADY; });

  const tPaymentSums moved = MovedByStoring(*payments, p);
  if (!payments->StoreByKey(&p, &p)) return false;
  if (line == 0 && inputKind == 9) ReportIncorrectReceivedPayment(p, h.NAZ_FIRM_DOD[0].view());
  if (paymentOrder) h.CASTKA_PRIKAZU = Rounded(2, h.CASTKA_PRIKAZU + amount);
  if (!headers->RewriteRecord(&h, moved)) return false;
  headers->UnLockAllRecs();
  return Commit(change, locks);
}

// ---------------------------------------------------------------------------
// Cancels

namespace {

// What the two cancels differ in: the records, the messages and what the
// removed payment takes back from the header and the order.
template <class Header, class Payment>
struct tCancelSide {
  const char* headerLocked;   // UTF-8, before the identification
  const char* paymentLocked;  // UTF-8, before the identification
  void (*buildKey)(Payment& p, const Header& h, std::string_view docIdent, std::int32_t line);
  void (*takeBack)(Header& h, const Payment& p, bool paymentOrder);
};

template <class Header, class Payment, class HeaderFile>
bool CancelPayment(const tCancelSide<Header, Payment>& side, std::string_view invoiceKey,
                   std::string_view docIdent, std::int32_t line, bool paymentOrder, tSoubor* payments,
                   HeaderFile* headers) {
  if (!headers || !payments) return false;
  tLocksOfChange locks;
  tChange change;
  Header h{};
  std::int32_t recNo = 0;
  switch (FindAndLockHeader(*headers, invoiceKey, h, recNo, locks)) {
    case 1:
      return EndUnchanged(change, locks, true);
    case 2:
      ShowInfoMessage(JoinText("UPOZORNĚNÍ !\x0e"_w, FromUtf8(side.headerLocked), DisplayIdent(invoiceKey),
                               ") nelze zamknout !\rÚhrada faktury nebude zrušena."_w));
      return EndUnchanged(change, locks, false);
    default:
      break;
  }
  headers->FileUF = payments;

  Payment p{};
  side.buildKey(p, h, docIdent, line);
  std::int32_t payNo = 0;
  if (!payments->FindKey(1, payNo, payments->BuildKey(1, &p).view())) {
    headers->UnLockAllRecs();
    return EndUnchanged(change, locks, true);
  }
  if (!payments->LockRec(1, payNo)) {
    headers->UnLockAllRecs();
    ShowInfoMessage(JoinText("UPOZORNĚNÍ !\r"_w, FromUtf8(side.paymentLocked),
                             FormatDocIdentByMaskW(invoiceKey, "*"),
                             ") nelze zamknout.\rZrušení úhrady faktury nebude provedeno."_w));
    return EndUnchanged(change, locks, false);
  }
  locks.Add(*payments, payNo);
  if (!payments->GetRec(payNo, &p)) return false;
  if (!payments->DeleteByKey(&p)) return false;
  payments->UnLockAllRecs();
  side.takeBack(h, p, paymentOrder);
  const auto [paid, inCurrency] = AmountsOf(p);
  if (!headers->RewriteRecord(&h, tPaymentSums{-paid, -inCurrency, -1})) return false;
  headers->UnLockAllRecs();
  return Commit(change, locks);
}

const tCancelSide<TIssuedInvoiceHeaderRec, TIssuedInvoicePaymentRec> kIssuedCancel{
    "Fakturu vydanou (", "Úhradu faktury vydané (",
    [](TIssuedInvoicePaymentRec& p, const TIssuedInvoiceHeaderRec& h, std::string_view docIdent,
       std::int32_t line) {
      p.IdentifikaceFa = h.Identifikace;
      p.IdentifikaceUD = docIdent;
      p.RadekUD = line;
    },
    [](TIssuedInvoiceHeaderRec& h, const TIssuedInvoicePaymentRec& p, bool paymentOrder) {
      if (!IsBlank(h.ZAKAZKOVY_LIST.view()) && OrderFile()) {
        if (h.TYP == 1) AddOrderBillingAmounts(h.ZAKAZKOVY_LIST.view(), false, 0, -p.Uhrada, 0, 0);
        if (h.TYP == 2) AddOrderBillingAmounts(h.ZAKAZKOVY_LIST.view(), false, 0, 0, 0, -p.Uhrada);
      }
      if (h.FORM_UHR == 2 && paymentOrder) h.CASTKA_PRIKAZU = Rounded(2, h.CASTKA_PRIKAZU + p.Uhrada);
      h.CASTKA_PRIKAZU = Rounded(2, h.CASTKA_PRIKAZU);
    }};

const tCancelSide<TReceivedInvoiceHeaderRec, TReceivedInvoicePaymentRec> kReceivedCancel{
    "Fakturu došlou (", "Úhradu faktury došlé (",
    [](TReceivedInvoicePaymentRec& p, const TReceivedInvoiceHeaderRec& h, std::string_view docIdent,
       std::int32_t line) {
      p.IDENTIFIKACE_FA = h.IDENTIFIKACE;
      p.IDENTIFIKACE_UD = docIdent;
      p.RADEK_UD = line;
    },
    [](TReceivedInvoiceHeaderRec& h, const TReceivedInvoicePaymentRec& p, bool paymentOrder) {
      if (paymentOrder) h.CASTKA_PRIKAZU = h.CASTKA_PRIKAZU - p.UHRADA;
      h.CASTKA_PRIKAZU = Rounded(2, h.CASTKA_PRIKAZU);
    }};

}  // namespace

bool CancelIssuedInvoicePayment(std::string_view invoiceKey, std::string_view docIdent, std::int32_t line,
                                bool paymentOrder, tSoubor* payments, tZahlFakt* headers) {
  return CancelPayment(kIssuedCancel, invoiceKey, docIdent, line, paymentOrder, payments, headers);
}

bool CancelReceivedInvoicePayment(std::string_view invoiceKey, std::string_view docIdent, std::int32_t line,
                                  bool paymentOrder, tSoubor* payments, tFileLH* headers) {
  return CancelPayment(kReceivedCancel, invoiceKey, docIdent, line, paymentOrder, payments, headers);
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
  if (!lines) {
    if (!OpenInto(own, 1)) return false;
    lines = own.get();
  }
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
