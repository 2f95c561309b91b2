// Invoice payments in the accounting lines: F9 (issued) and Alt F9
// (received). Each chosen invoice gives a payment line at the cursor and,
// as its payment asks, the off-balance evidence (a line, or a record kept
// in vault group 44 for a document of its own), the bank-account
// equivalent and the two lines of a rate difference.
#include "documents/InvoicePaymentLines.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/AcctValues.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_FiRozv.h"
#include "documents/AcctHelpers.h"
#include "documents/AcctRow.h"
#include "documents/Compensations.h"
#include "documents/U_Radky.h"
#include "documents/U_Zahlav.h"
#include "invoices/A_UhrFak.h"
#include "invoices/AdvancePaymentVat.h"
#include "invoices/InvoiceFiles.h"
#include "invoices/InvoicePayments.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/IssuedInvoicesToPay.h"
#include "invoices/ReceivedInvoices.h"
#include "invoices/ReceivedInvoicesToPay.h"
#include "records/InvoiceBookRecords.h"
#include "records/InvoiceRecords.h"
#include "shell/InstallFiles.h"
#include "shell/Trezor.h"
#include "ui/Prvek.h"
#include "ui/Screen.h"
#include "ui/SelectionFile.h"

namespace qir {

// ---- texts -------------------------------------------------------------------------

Str PaymentBankText(const TOwnAddressRecord& own) {
  Str text = TrimStr(own.BS);
  if (own.ZVL_DISP != 0) text += " / " + WordToStrZ(own.ZVL_DISP, 4);
  if (!text.empty()) text += Str(" ") + NormalizeCurrencyCode(own.MENA.view()).view();
  // Joins the bank account text, the " / " part with ZVL_DISP padded to width 4 (only when it is
  // non-zero) and the currency code. The currency is added only if something is already there, so
  // a record with neither yields an empty text. The result is cut to at most 30 characters.
  return Str(text.view().substr(0, std::min<std::size_t>(30, text.size())));
}

std::string FullyPaidQuestion(bool issued, std::string_view varSym, std::string_view ident,
                              std::string_view date, std::string_view name1, std::string_view name2,
                              std::string_view name3, double total, std::string_view currency) {
  // Builds the question shown when a chosen invoice has nothing left to pay: variable symbol,
  // identification, date, the three name lines and the total with its currency. "\r" breaks the
  // lines of the message.
  std::string text(issued ? "Faktura vydaná "_w : "Faktura došlá "_w);
  text += varSym;
  text += " již byla plně uhrazena!\r\r"_w;
  text += FormatDocIdentByMask(ident, "*").view();
  text += " ze dne ";
  text += date;
  text += "\r";
  text += name1;
  text += " ";
  text += name2;
  text += " ";
  text += name3;
  text += "\r";
  text += TrimStr(FormatAmount(14, 2, total)).view();
  text += " ";
  text += NormalizeCurrencyCode(currency).view();
  text += "\r\rPřejete si i přesto provést a zaevidovat její úhradu?"_w;
  return text;
}

std::string CurrencyLimitMessage(std::string_view currency) {
  // The limit in the text is a fixed literal; it is not read from the size of
  // PaymentCurrencies.Entries.
  std::string text("Počet cizích měn při úhradách faktur je omezen na "_w);
  text += "16";
  text += ". \r\rPro úhradu faktury vystavené v "_w;
  text += currency;
  text += " použijte jiný účetní doklad !"_w;
  return text;
}

tMissingAccount MissingPaymentAccount(bool issued, bool advance) {
  // An advance (header TYP 2 in the callers) suggests 324 for issued and 314 for received
  // invoices. Any other invoice suggests 311 or 321. The number goes to the account picker as its
  // preset.
  if (advance)
    return issued
               ? tMissingAccount{std::string("Účet 324 \"Přijaté provozní zálohy\" není definován v "
                                             "číselníku KFV.\r\r"
                                             "Vyberte jej z účetního rozvrhu."_w),
                                 324}
               : tMissingAccount{
                     std::string("Účet 314 \"Poskytnuté provozní zálohy\" není definován v číselníku KFD.\r\r"
                                 "Vyberte jej z účetního rozvrhu."_w),
                     314};
  return issued ? tMissingAccount{std::string(
                                      "Faktura není dokontována.\rChybí účet 311\r\"Pohledávky z obchodních "
                                      "vztahů\".\r\rVyberte jej z účetního rozvrhu."_w),
                                  311}
                : tMissingAccount{
                      std::string("Faktura není dokontována.\rChybí účet 321\r\"Závazky z obchodních "
                                  "vztahů\".\r\rVyberte jej z účetního rozvrhu."_w),
                      321};
}

bool ConfirmInvoicePaymentWindow(tInvoicePaymentConfirmation& c) {
  // Everything the dialog may change is copied into locals first and written back only when
  // ConfirmInvoicePayment returns true, so a cancelled confirmation leaves c exactly as the caller
  // filled it.
  tVetaRozvrh bank = c.BankEquivalentAccount, evidence = c.EvidenceAccount;
  double docRate = c.DocRate, docUnits = c.DocUnits;
  double inDoc = 0, home = c.Home, difference = 0, rate = c.PaymentRate, inCurrency = c.InCurrency;
  bool separate = false;  // told by the callers themselves
  std::uint16_t kind = c.DocumentKind;
  if (!ConfirmInvoicePayment(c.VarSym.view(), c.Partner.view(), c.Advance, c.NothingPaidInCurrency, false,
                             c.Issued, docRate, docUnits, c.InvoiceRate, c.InvoiceUnits, c.DocCurrency.view(),
                             c.InvoiceCurrency.view(), c.InvoiceTotal, c.PaidInCurrency, c.PaidHome,
                             c.HomeBankAccount, c.BankText.view(), inDoc, home, difference, bank, separate,
                             rate, inCurrency, evidence, kind, c.OffBalanceEvidence, 0))
    return false;
  // Only these fields come back from the dialog. `separate` and the in-document amount are the
  // dialog's own outputs; of those two, only the in-document amount is kept, in InDocCurrency.
  c.DocRate = docRate;
  c.DocUnits = docUnits;
  c.InDocCurrency = inDoc;
  c.Home = home;
  c.Difference = difference;
  c.BankEquivalentAccount = bank;
  c.PaymentRate = rate;
  c.InCurrency = inCurrency;
  c.EvidenceAccount = evidence;
  c.DocumentKind = kind;
  return true;
}

// ---- the new lines at the cursor ------------------------------------------------------

bool StoreAndClearCurrentLine(TAcctDocLines& l) {
  // LeaveLine runs first so the cursor line's edits are settled before its state is tested.
  l.LeaveLine();
  // A cursor line that still has to be saved is reloaded and not overwritten. The false result
  // makes PayInvoices stop writing any further lines.
  if (l.IsLineToSave(l.CurrentLine)) {
    l.LoadLine(l.CurrentLine);
    return false;
  }
  // Otherwise the emptied line is reused, and the result of ClearLine tells the caller whether it
  // may fill it.
  return l.ClearLine(l.CurrentLine);
}

void WriteLineAtCursor(TAcctDocLines& l) {
  // The account is loaded before storing, so the stored line carries the account's data. The row
  // is redrawn only if it is on screen.
  l.LoadLineAccount();
  l.StoreLine(l.CurrentLine);
  if (tRadekUD* row = l.AcctRow(l.CurrentRow)) row->ShowRecord(false);
}

// ---- the two sides -------------------------------------------------------------------

namespace {

// The PAP code of the setup: group and position from 0.
str3 PapCode(std::size_t group, std::size_t position) {
  // Both indices count from 0. The group is kPapGroup of a side and the position is the slot of
  // the payment, advance, gain or loss, so the callers use positions 1 to 4.
  return DataRuntimeRecord.OperationCodes[group][position];
}
bool PapCodeNeedsPartner(std::size_t group, std::size_t position) {
  return DataRuntimeRecord.PapPartnerFlags[group][position] != 0;
}

struct tIssuedSide {
  using Header = TIssuedInvoiceHeaderRec;
  using Book = TIssuedInvoiceBookRecord;
  static constexpr bool kIssued = true;
  // The input kinds that this side writes into DRUH_VSTUPU: the payment line, the rate difference,
  // the off-balance evidence and the bank equivalent.
  static constexpr std::uint8_t kPaymentKind = 1, kDifferenceKind = 2, kEvidenceKind = 12, kBankKind = 14;
  // Written into JeUhradou of a payment line only when the invoice is in a foreign currency.
  static constexpr std::uint8_t kCurrencyMark = 1;
  // The row of the PAP code tables used for issued invoices; received invoices use row 1.
  static constexpr std::size_t kPapGroup = 0;
  static std::string_view Ident(const Header& h) { return h.Identifikace.view(); }
  static std::string_view Currency(const Header& h) { return h.NazevMeny.view(); }
  static double Total(const Header& h) { return h.CastkaCelkem; }
  static double Rate(const Header& h) { return h.Kurz; }
  static double Units(const Header& h) { return h.MnozstviKurzu; }
  static std::string_view Date(const Header& h) { return h.DatumOdeslani.view(); }
  static std::string_view Name(const Header& h, int n) {
    // Index 0 and 1 give the first two name lines; any other value gives the third.
    return n == 0 ? h.ODB1a.view() : n == 1 ? h.ODB1b.view() : h.ODB1c.view();
  }
  static std::string_view Ico(const Header& h) { return h.ICO_ODB.view(); }
  static std::uint16_t BookNumber(const Header& h) { return h.KnihaVF; }
  static bool ReadHeader(TAcctDocLines& l, std::string_view ident, Header& h) {
    return ReadIssuedInvoiceHeader(ident, l.IssuedHeaders.get(), h);
  }
  static bool ReadBook(const Header& h, Book& b) { return ReadIssuedInvoiceBook(h.KnihaVF, b); }
  static const tAccountAssignmentGroup& PartnerAccount(const Book& b) { return b.ODB; }
  static void PaidSums(TAcctDocLines& l, const Header& h, std::string_view leaveOut, double& home,
                       double& inCurrency) {
    // The home sum is the return value and the currency sum comes back through the reference. The
    // stored document's own identification is passed as leaveOut.
    home = SumIssuedInvoicePayments(l.IssuedPayments.get(), h.Identifikace.view(), leaveOut, inCurrency);
  }
  static bool EvidenceLine(TAcctDocLines&, const Header& h, tPostingLineGroup& row) {
    TIssuedInvoiceLineRec line{};
    // Passing nullptr leaves the opening of the lines file to the call; only an invoice with a
    // line of kind 9 gives an evidence account.
    if (!IssuedInvoiceHasLineOfKind9(h.Identifikace.view(), nullptr, line)) return false;
    row = line.UR;
    return true;
  }
  // FAPO is opened for the call unless the caller holds it open.
  static bool PartnerLine(TAcctDocLines&, const Header& h, tPostingLineGroup& row, tSoubor* lines = nullptr) {
    TIssuedInvoiceLineRec line{};
    // When `lines` is given, the caller's open file is read instead.
    if (!ReadIssuedInvoiceLine(h.Identifikace.view(), lines, line)) return false;
    row = line.UR;
    return true;
  }
  static bool NotInCompensation(TAcctDocLines& l, const Header& h) {
    return l.IssuedInvoiceNotInCompensation(h);
  }
  static bool Choose(TAcctDocLines& l, std::string_view partner, std::string_view leaveOut,
                     std::vector<str15>& chosen);
};

struct tReceivedSide {
  using Header = TReceivedInvoiceHeaderRec;
  using Book = TReceivedInvoiceBookRecord;
  static constexpr bool kIssued = false;
  static constexpr std::uint8_t kPaymentKind = 3, kDifferenceKind = 4, kEvidenceKind = 13, kBankKind = 15;
  static constexpr std::uint8_t kCurrencyMark = 4;
  static constexpr std::size_t kPapGroup = 1;
  static std::string_view Ident(const Header& h) { return h.IDENTIFIKACE.view(); }
  static std::string_view Currency(const Header& h) { return h.NAZEV_MENY.view(); }
  static double Total(const Header& h) { return h.CASTKA_CELKEM; }
  static double Rate(const Header& h) { return h.KURZ; }
  static double Units(const Header& h) { return h.MNOZSTVI_KURZU; }
  static std::string_view Date(const Header& h) { return h.DATUM_PRIJETI.view(); }
  // n indexes the name array directly, so callers keep it within the array; this file passes only
  // 0, 1 and 2.
  static std::string_view Name(const Header& h, int n) { return h.NAZ_FIRM_DOD[n].view(); }
  static std::string_view Ico(const Header& h) { return h.ICO_DOD.view(); }
  static std::uint16_t BookNumber(const Header& h) { return h.KFD; }
  static bool ReadHeader(TAcctDocLines& l, std::string_view ident, Header& h) {
    return ReadReceivedInvoiceHeader(ident, l.ReceivedHeaders.get(), h);
  }
  // Unlike the issued side, the book reader takes a file argument, and nullptr is passed for it.
  static bool ReadBook(const Header& h, Book& b) { return ReadReceivedInvoiceBook(nullptr, h.KFD, b); }
  static const tAccountAssignmentGroup& PartnerAccount(const Book& b) { return b.DODAVATELE; }
  static void PaidSums(TAcctDocLines& l, const Header& h, std::string_view leaveOut, double& home,
                       double& inCurrency) {
    // Both sums come back through the references, unlike the issued side, which returns the home
    // sum.
    SumReceivedInvoicePayments(l.ReceivedPayments.get(), h.IDENTIFIKACE.view(), leaveOut, home, inCurrency);
  }
  // The lines keep LFPO open.
  static bool EvidenceLine(TAcctDocLines& l, const Header& h, tPostingLineGroup& row) {
    TReceivedInvoiceLineRec line{};
    if (!ReceivedInvoiceHasLineOfKind9(h.IDENTIFIKACE.view(), l.ReceivedAdvances.get(), line)) return false;
    row = line.VETA_UR;
    return true;
  }
  static bool PartnerLine(TAcctDocLines& l, const Header& h, tPostingLineGroup& row, tSoubor* = nullptr) {
    TReceivedInvoiceLineRec line{};
    // The partner's account comes from the received invoice's line of kind 4, read through the
    // same open file as the evidence line.
    if (!ReceivedInvoiceHasLineOfKind4(h.IDENTIFIKACE.view(), l.ReceivedAdvances.get(), line)) return false;
    row = line.VETA_UR;
    return true;
  }
  static bool NotInCompensation(TAcctDocLines& l, const Header& h) {
    return l.ReceivedInvoiceNotInCompensation(h);
  }
  static bool Choose(TAcctDocLines& l, std::string_view partner, std::string_view leaveOut,
                     std::vector<str15>& chosen);
};

// The identifications of the marked records of a selection, in the order
// of marking.
template <class Header>
void ReadMarks(TSelectionFile& selection, tSoubor* headers, std::vector<str15>& chosen,
               std::string_view (*ident)(const Header&)) {
  // Resets key 1 so that NextKey walks every mark from the start.
  selection.ClearKey(1);
  std::int32_t recNo = 0;
  Str key;
  TSelectionRec mark;
  while (selection.NextKey(1, recNo, key)) {
    // A mark whose selection record can't be read is skipped.
    if (!selection.GetRec(recNo, &mark)) continue;
    Header h{};
    // The mark's Hash is used as the record number in the header file. With no header file, or a
    // header that can't be read, the mark adds nothing.
    if (headers && headers->GetRec(mark.Hash, &h)) chosen.emplace_back(ident(h));
  }
}

bool tIssuedSide::Choose(TAcctDocLines& l, std::string_view partner, std::string_view leaveOut,
                         std::vector<str15>& chosen) {
  std::unique_ptr<tSelekceFV_Uhrada> selector;
  TSelectionFile* selection = nullptr;
  // A false result means the selection was cancelled and `chosen` stays empty. "***" and leaveOut
  // are passed on unchanged.
  if (!SelectIssuedInvoicesToPay(partner, l.IssuedHeaders.get(), l.IssuedPayments.get(), l.IssuedSortOrder, 0,
                                 selector, selection, true, l.AllIssuedInvoices, 0, "***", leaveOut))
    return false;
  // The issued selector gives only marks; without a selection file nothing is chosen.
  if (selection) ReadMarks<Header>(*selection, l.IssuedHeaders.get(), chosen, &tIssuedSide::Ident);
  // The selection is released before the selector is destroyed.
  if (selector) selector->ReleaseSelection();
  selector.reset();
  return true;
}

bool tReceivedSide::Choose(TAcctDocLines& l, std::string_view partner, std::string_view leaveOut,
                           std::vector<str15>& chosen) {
  std::unique_ptr<TSelector> selector;
  TSelectionFile* selection = nullptr;
  // Filled when one invoice is taken without marking.
  str15 single;
  if (!SelectReceivedInvoicesToPay(partner, false, l.ReceivedHeaders.get(), l.ReceivedPayments.get(),
                                   leaveOut, "***", 0, 3, l.AllReceivedInvoices, true, single, selection,
                                   selector, 0, l.ReceivedSortOrder))
    return false;
  // Marks take precedence; the single identification is used only when there is no selection file.
  if (selection)
    ReadMarks<Header>(*selection, l.ReceivedHeaders.get(), chosen, &tReceivedSide::Ident);
  else if (!single.empty())
    chosen.push_back(single);
  if (selector) selector->ReleaseSelection();
  selector.reset();
  return true;
}

// What one F9 or Alt F9 knows of the document.
struct tPaymentDocument {
  // Empty for a new document.
  Str LeaveOut;   // the stored document's identification
  str3 Currency;  // empty: home currency
  // Kept at 1 and 1 for a home-currency document, so nothing in it is rescaled.
  double Rate = 1, Units = 1;
  // True when the own address names a bank account with no currency.
  bool HomeBankAccount = false;
  Str BankText;
  // Filled only when the bank account is foreign and off-balance evidence is generated.
  tVetaRozvrh BankEquivalent{};  // SE 0: none
  // The document kind proposed for the deferred evidence when no earlier payment in the same
  // currency gave one.
  std::uint16_t OffBalanceKind = 0;
  bool OffBalanceEvidence = false;
};

void ReadDocumentCurrency(TAcctDocHeader& header, tPaymentDocument& d) {
  // A home document resets the currency and the 1:1 rate, so a doc reused for several invoices
  // doesn't keep a previous currency.
  if (!header.HasForeignCurrency()) {
    d.Currency.clear();
    d.Rate = d.Units = 1.0;
    return;
  }
  const Str code = TrimStr(header.CurrencyCode());
  // The trimmed code is cut to its first three characters.
  d.Currency = code.view().substr(0, std::min<std::size_t>(3, code.size()));
  d.Rate = header.Rate();
  d.Units = header.Units();
}

// Makes line n current again (it was written a moment ago, above the cursor).
void ReturnToLine(TAcctDocLines& l, std::int32_t n) {
  // First looks for the row on screen that shows line n and makes it current without scrolling.
  for (std::int32_t r = 1; r <= l.RowsInUse; ++r)
    if (TRadek* row = l.Row(r); row && row->LineNumber == n) {
      l.SetCurrent(n, r);
      l.LoadLine(n);
      return;
    }
  std::int32_t row = l.CurrentRow;
  l.ScrollUp(l.CurrentLine - n, row);
  l.LoadLine(l.CurrentLine);
}

template <class Side>
void FillPapData(TAcctDocLines& l, const typename Side::Header& h, std::size_t position) {
  // Nothing is done unless PAP data is switched on in the settings.
  if (!l.Settings.Pap) return;
  auto& r = l.Line.UR_;
  // The account is loaded so that the ROZ_ flags tested below belong to the line's account.
  l.LoadLineAccount();
  if constexpr (!Side::kIssued)
    if (FindAccountInPapList(r, false)) r.PLATBA_PREDEM = h.ST_ZAKAZKA.view();
  // An account without a PAP code gets no code and no partners.
  if (!l.Line.ROZ_.KOD) return;
  const std::size_t group = Side::kPapGroup;
  r.KOD = PapCode(group, position);
  // The partner fields are filled by the code's partner flag, with the invoice's ICO as the
  // partner.
  FillPapPartners(l.Line.ROZ_.PARTNER, l.Line.ROZ_.PARTNER2, PapCodeNeedsPartner(group, position),
                  l.Line.ROZ_.CojePartner, false, Side::Ico(h), r.PARTNER, r.PARTNER2);
}

// The off-balance record of a payment whose evidence goes to a document of
// its own (vault group 44).
template <class Side>
void KeepDeferredEvidence(const typename Side::Header& h, const tEvidenceAccount& account, double rate,
                          double inCurrency, double home) {
  // The record is a complete document line. Issued invoices put the currency amount on the DAL
  // side, received ones on the MA_DATI side, and the home amount goes to KomplUhr_Uhr.
  TAcctDocLineRec d{};
  d.MENA = Side::Currency(h);
  d.KURZ = rate;
  d.MNOZSTVI = Side::Units(h);
  d.SU = account.Su;
  d.AE = account.Ae;
  d.STREDISKO = account.CostCentre;
  (Side::kIssued ? d.DAL : d.MA_DATI) = inCurrency;
  d.VS1 = h.VAR_SYM.view();
  d.POZNAMKA = Side::Name(h, 0);
  d.KLICVSTUPU = Side::Ident(h);
  d.DRUH_VSTUPU = Side::kEvidenceKind;
  d.KomplUhr_Uhr = home;
  tVaultFile* vault = DocumentVault.get();
  // The count of blobs already in group 44 is the key of the new one, so each call adds a record
  // after those already kept.
  const std::uint16_t blob = VaultCountBlobs(vault, MakeVaultKey(44, kAllItems));
  VaultWrite(vault, MakeVaultKey(44, blob), &d, sizeof d);
}

// The off-balance account of a payment in `currency`: the invoice's line of
// kind 9, else the book's entry of the currency.
template <class Side>
tEvidenceAccount EvidenceAccount(TAcctDocLines& l, const typename Side::Header& h,
                                 std::string_view currency) {
  tPostingLineGroup row{};
  // The invoice's own line of kind 9 wins over the book.
  if (Side::EvidenceLine(l, h, row)) return {row.Se, row.Ae, row.Stredisko};
  typename Side::Book book{};
  // Takes the first entry of the book's POD list whose currency matches.
  if (Side::ReadBook(h, book))
    for (const auto& pod : book.POD)
      if (SameCurrencyCode(pod.Mena.view(), currency)) return {pod.Ucet.Su, pod.Ucet.Ae, pod.Ucet.Stred};
  // Nothing found gives Su 0, which PayInvoices takes to mean no evidence account.
  return {};
}

// The customer's or supplier's account of the payment line: the invoice's
// partner line, else the book with the partner's name.
template <class Side>
void SetPartnerAccount(TAcctDocLines& l, const typename Side::Header& h, const typename Side::Book* book,
                       tSoubor* invoiceLines = nullptr) {
  auto& r = l.Line.UR_;
  tPostingLineGroup partner{};
  // The partner line supplies the account, cost centre, order, note and variable symbol together,
  // and nothing else is touched.
  if (Side::PartnerLine(l, h, partner, invoiceLines)) {
    r.SU = partner.Se;
    r.AE = partner.Ae;
    r.STREDISKO = partner.Stredisko;
    r.ZAKAZKA = partner.Zakazka;
    r.POZNAMKA = partner.Poznamka;
    r.VS1 = partner.VarSymbol;
    return;
  }
  // Without a partner line only the account comes from the book. With no book either, SU stays as
  // it was, and PayInvoices then asks for an account.
  if (book) {
    r.SU = Side::PartnerAccount(*book).Su;
    r.AE = Side::PartnerAccount(*book).Ae;
  }
  r.POZNAMKA = Side::Name(h, 0);
  r.VS1 = h.VAR_SYM.view();
}

// The home-currency payment line of one invoice without the confirmation;
// the book is read unless the caller has it.
template <class Side>
void FillHomePaymentLine(TAcctDocLines& l, const typename Side::Header& h, double amount,
                         const typename Side::Book* known = nullptr, tSoubor* invoiceLines = nullptr) {
  // Serves the bulk payment: there is no confirmation, no off-balance line and no rate difference.
  // The line is filled but not stored, so the caller writes it.
  typename Side::Book book{};
  const typename Side::Book* used = known;
  // The book is read only when the caller passes none; if reading fails, the partner account falls
  // back to the partner line alone.
  if (!used && Side::ReadBook(h, book)) used = &book;
  if constexpr (Side::kIssued) l.Line.FormaUhradyFa = h.FORM_UHR;
  SetPartnerAccount<Side>(l, h, used, invoiceLines);
  auto& r = l.Line.UR_;
  r.DRUH_VSTUPU = Side::kPaymentKind;
  r.KLICVSTUPU = Side::Ident(h);
  if constexpr (Side::kIssued) {
    r.DAL = amount;
    r.MA_DATI = 0;
  } else {
    r.MA_DATI = amount;
    r.DAL = 0;
  }
  // TYP 2 takes the advance position of the PAP codes, every other type takes the payment
  // position.
  FillPapData<Side>(l, h, h.TYP == 2 ? 4 : 1);
  // The paid amount is kept as a home-currency payment.
  l.Line.UhradaFa = amount;
}

template <class Side>
bool PayInvoices(TAcctDocLines& l) {
  // Without a header nothing is chosen and the lines stay unchanged.
  TAcctDocHeader* header = l.AcctHeader();
  if (!header) return false;
  tPaymentDocument doc;
  // Only a stored document has an identification; a new one leaves LeaveOut empty.
  if (l.Owner && !l.Owner->IsNew) doc.LeaveOut = FormatDocIdent(l.Identification).view();
  ReadDocumentCurrency(*header, doc);
  const TOwnAddressRecord& own = header->OwnAddress;
  const bool ownAddress = !header->NoOwnAddress();
  // A home bank account needs an own address, a blank currency in it and a bank account set.
  doc.HomeBankAccount = ownAddress && TrimStr(own.MENA).empty() && own.SE_UCTU_BANKA != 0;
  if (ownAddress) {
    doc.BankText = PaymentBankText(own);
    doc.OffBalanceEvidence = own.GENERUJ_PODROZVAHU_221;
    doc.OffBalanceKind = own.DRUH_DOK_PODROZVAHY_UHRAD;
    // The bank equivalent account is read only for a foreign bank account with off-balance
    // evidence switched on. SE and AE are then set from the address, whatever GetAccount filled.
    if (!doc.HomeBankAccount && own.GENERUJ_PODROZVAHU_221 && own.SE_UCTU_BANKA != 0) {
      GetAccount(own.SE_UCTU_BANKA, own.AE_UCTU_BANKA, doc.BankEquivalent);
      doc.BankEquivalent.SE = own.SE_UCTU_BANKA;
      doc.BankEquivalent.AE = own.AE_UCTU_BANKA;
    }
  }

  std::vector<str15> chosen;
  // A hook in PaymentWindows replaces the selection windows. Otherwise the side's own selection
  // runs with the header's POZNAMKA as the partner.
  const bool picked = l.PaymentWindows.Choose
                          ? l.PaymentWindows.Choose(Side::kIssued, chosen)
                          : Side::Choose(l, header->Rec.POZNAMKA.view(), doc.LeaveOut.view(), chosen);
  if (!picked) {
    // A cancelled selection reloads the cursor line so that nothing left over from LeaveLine stays
    // in the edit buffer.
    l.LoadLine(l.CurrentLine);
    return false;
  }

  // True once at least one payment line has been written; this is the method's result.
  bool written = false;
  for (const str15& ident : chosen) {
    typename Side::Header h{};
    // Identifications whose header can't be read, and invoices held in a compensation, are passed
    // over silently.
    if (!Side::ReadHeader(l, ident.view(), h)) continue;
    if (!Side::NotInCompensation(l, h)) continue;

    double paidHome = 0, paidCurrency = 0;
    Side::PaidSums(l, h, doc.LeaveOut.view(), paidHome, paidCurrency);
    const bool invoiceCurrency = !TrimView(Side::Currency(h)).empty();
    const str3 currency = TrimStr(Side::Currency(h)).view();
    double unpaidHome = 0, unpaidCurrency = 0;
    if (invoiceCurrency) {
      // For a foreign invoice the open home amount is the total converted at the invoice's rate
      // less the home payments. For example, a 1000 EUR invoice converting to 25000 with 10000
      // paid leaves 15000, and 400 EUR paid leaves 600 EUR.
      unpaidHome = Rounded(2, ConvertByRate(Side::Total(h), Side::Units(h), Side::Rate(h)) - paidHome);
      unpaidCurrency = Rounded(2, Side::Total(h) - paidCurrency);
    } else {
      unpaidHome = Rounded(2, Side::Total(h) - paidCurrency);
      unpaidCurrency = unpaidHome;
    }
    // A foreign invoice counts as paid only when both open amounts round to zero at two decimals.
    const bool paidInFull = invoiceCurrency ? SameReal(2, unpaidHome, 0) && SameReal(2, unpaidCurrency, 0)
                                            : SameReal(2, unpaidHome, 0);
    // A fully paid invoice is skipped unless the user confirms it; Esc answers no.
    if (paidInFull && !AskYesNo(FullyPaidQuestion(Side::kIssued, h.VAR_SYM.view(), Side::Ident(h),
                                                  Side::Date(h), Side::Name(h, 0), Side::Name(h, 1),
                                                  Side::Name(h, 2), Side::Total(h), Side::Currency(h)),
                                "ANO", "<Esc>ne", 1))
      continue;
    // A home-currency document takes the currency of the invoice it pays.
    if (!header->HasForeignCurrency() && invoiceCurrency) {
      // The document's currency is set once, and later invoices of the same run are compared with
      // it.
      header->SetCurrency(currency.view());
      ReadDocumentCurrency(*header, doc);
    }
    const bool foreignDoc = header->HasForeignCurrency();
    // True only when both the document and the invoice are foreign, in different currencies.
    const bool otherCurrency =
        foreignDoc && invoiceCurrency && !SameCurrencyCode(currency.view(), doc.Currency.view());

    // The off-balance evidence account.
    tVetaRozvrh evidence{};
    // An evidence account is proposed only when both the document and the invoice are foreign; the
    // dialog may still change it.
    if (invoiceCurrency && foreignDoc) {
      const tEvidenceAccount proposed = EvidenceAccount<Side>(l, h, currency.view());
      if (proposed.Su != 0) {
        GetAccount(proposed.Su, proposed.Ae, evidence);
        evidence.SE = proposed.Su;
        evidence.AE = proposed.Ae;
      }
    }

    // The currencies of the document's payments.
    tPaymentCurrency* entry = nullptr;
    if (otherCurrency) {
      bool full = true;
      // Entries are used from the front: the first empty one ends the search, and it means a slot
      // is free.
      for (auto& e : l.PaymentCurrencies.Entries) {
        if (TrimView(e.Mena.view()).empty()) {
          full = false;
          break;
        }
        if (SameCurrencyCode(e.Mena.view(), currency.view())) {
          entry = &e;
          break;
        }
      }
      // No match and no empty slot: the message is shown and only this invoice is skipped.
      if (!entry && full) {
        ShowErrorMessage(CurrencyLimitMessage(currency.view()));
        continue;
      }
    }

    // The confirmation.
    double difference = 0;
    bool settled = false;
    // The document is in a foreign currency other than the invoice's: the
    // evidence in the invoice's currency goes to a document of its own.
    const bool separate = foreignDoc && !SameCurrencyCode(currency.view(), doc.Currency.view());
    tVetaRozvrh bankEquivalent = doc.BankEquivalent;
    // A currency met earlier in the document brings back its rate and document kind.
    double paymentRate = entry ? entry->Kurz : 0;
    std::uint16_t offBalanceKind = entry ? entry->DruhDokladu : doc.OffBalanceKind;
    // A home invoice paid from a home document, or from a foreign one with a home bank account, is
    // written without the dialog.
    const bool confirm = invoiceCurrency || (foreignDoc && !doc.HomeBankAccount);
    if (confirm) {
      tInvoicePaymentConfirmation c;
      c.Issued = Side::kIssued;
      c.VarSym = h.VAR_SYM;
      c.Partner = Side::Name(h, 0);
      c.Advance = h.TYP == 2;
      c.OffBalanceEvidence = doc.OffBalanceEvidence;
      c.BankText = doc.BankText;
      c.HomeBankAccount = doc.HomeBankAccount;
      c.PaidHome = paidHome;
      c.PaidInCurrency = paidCurrency;
      c.InvoiceTotal = Side::Total(h);
      c.InvoiceRate = Side::Rate(h);
      c.InvoiceUnits = Side::Units(h);
      c.InvoiceCurrency = currency;
      c.DocCurrency = doc.Currency;
      c.DocRate = doc.Rate;
      c.DocUnits = doc.Units;
      c.NothingPaidInCurrency = SameReal(2, paidCurrency, 0);
      c.Home = unpaidHome;
      c.InCurrency = unpaidCurrency;
      c.PaymentRate = paymentRate;
      c.DocumentKind = offBalanceKind;
      c.EvidenceAccount = evidence;
      c.BankEquivalentAccount = bankEquivalent;
      // A Confirm hook in PaymentWindows replaces the window; cancelling skips the invoice.
      const bool confirmed =
          l.PaymentWindows.Confirm ? l.PaymentWindows.Confirm(c) : ConfirmInvoicePaymentWindow(c);
      if (!confirmed) continue;
      // A rate or unit count changed in the dialog, compared to six decimals, is written into the
      // header, and its fields are redrawn.
      if (foreignDoc && (!SameReal(6, c.DocRate, doc.Rate) || !SameReal(6, c.DocUnits, doc.Units))) {
        // The rate of the document corrected in the confirmation.
        header->Rec.KURZ = doc.Rate = c.DocRate;
        header->Rec.MNOZSTVI = doc.Units = c.DocUnits;
        if (header->RateField) header->RateField->Refresh();
        if (header->UnitsField) header->UnitsField->Refresh();
      }
      // From here on the confirmed amounts, not the computed open ones, are paid.
      unpaidHome = c.Home;
      unpaidCurrency = c.InCurrency;
      difference = c.Difference;
      paymentRate = c.PaymentRate;
      offBalanceKind = c.DocumentKind;
      evidence = c.EvidenceAccount;
      bankEquivalent = c.BankEquivalentAccount;
      // Stays false when there is no confirmation; when true, the advance VAT step below is
      // skipped.
      settled = invoiceCurrency ? SameReal(2, unpaidHome, 0) && SameReal(2, unpaidCurrency, 0)
                                : SameReal(2, unpaidHome, 0);
    }
    const bool wantEvidence = invoiceCurrency && evidence.SE != 0;
    // A bank equivalent is made only for confirmed payments.
    const bool wantBank = confirm && bankEquivalent.SE != 0;
    const bool offBalanceLines = wantEvidence || wantBank;

    if (otherCurrency) {
      // The currency takes the first empty slot, now that the payment is confirmed.
      if (!entry)
        for (auto& e : l.PaymentCurrencies.Entries)
          if (TrimView(e.Mena.view()).empty()) {
            e.Mena = currency;
            e.Mnozstvi = Side::Units(h);
            entry = &e;
            break;
          }
      // The slot remembers the confirmed rate and kind for the next payment in this currency.
      if (entry) {
        entry->Kurz = paymentRate;
        entry->DruhDokladu = offBalanceKind;
      }
    }

    // The payment line.
    if (!StoreAndClearCurrentLine(l)) break;
    auto& r = l.Line.UR_;
    // The issued invoice's payment form goes with the line.
    if constexpr (Side::kIssued) l.Line.FormaUhradyFa = h.FORM_UHR;
    typename Side::Book book{};
    // Read once here and used for the partner account, the advance VAT step and the accounts of
    // the rate difference.
    const bool bookFound = Side::ReadBook(h, book);
    if constexpr (Side::kIssued) {
      // Only a VAT payer paying an advance from a book of TYP 2 edits the advance's VAT. The edit
      // may change unpaidHome, and cancelling it clears the line and skips the invoice.
      if (DataInstallRecord.PlatceDPH && bookFound && book.TYP == 2 && !settled) {
        // The home mark holds for a home document or a home bank account.
        const bool homeMark = !foreignDoc || doc.HomeBankAccount;
        if (!EditPaymentAdvanceVat(l, h, book, homeMark, unpaidCurrency, header->Rec.DATUM.view(),
                                   header->Key.Month, header->Key.Year, unpaidHome)) {
          l.ClearLine(l.CurrentLine);
          continue;
        }
      }
    }
    SetPartnerAccount<Side>(l, h, bookFound ? &book : nullptr);
    r.DRUH_VSTUPU = Side::kPaymentKind;
    r.KLICVSTUPU = Side::Ident(h);
    if constexpr (Side::kIssued) {
      r.DAL = unpaidHome;
      r.MA_DATI = 0;
    } else {
      r.MA_DATI = unpaidHome;
      r.DAL = 0;
    }
    // Without the customer's or supplier's account the line can't be
    // posted: the chart is offered until one is chosen; Esc leaves the
    // invoice out.
    bool accountChosen = r.SU != 0;
    while (!accountChosen) {
      const tMissingAccount missing = MissingPaymentAccount(Side::kIssued, h.TYP == 2);
      ShowInfoMessage(missing.Text);
      std::uint16_t su = missing.Preset, ae = 0;
      const bool picked =
          l.PaymentWindows.PickAccount ? l.PaymentWindows.PickAccount(su, ae) : SelectAccount(su, ae);
      if (!picked) break;
      r.SU = su;
      r.AE = ae;
      accountChosen = su != 0;
    }
    if (!accountChosen) {
      l.ClearLine(l.CurrentLine);
      continue;
    }
    // Runs after the account is known, because FillPapData reads that account's PAP flags.
    FillPapData<Side>(l, h, h.TYP == 2 ? 4 : 1);
    if (invoiceCurrency) {
      // A foreign invoice keeps the paid amount in its own currency and marks the line as a
      // currency payment; the home amount is already on the posting side.
      l.Line.JeUhradou = Side::kCurrencyMark;
      l.Line.UhradaFa = unpaidCurrency;
      l.Line.MenaFa = currency;
    } else {
      l.Line.UhradaFa = unpaidHome;
    }
    WriteLineAtCursor(l);
    written = true;
    // A copy of the written line and its number; the difference lines and the return to this line
    // below need them after the cursor has moved.
    const tEditUR payment = l.Line;
    const std::int32_t paymentLine = l.CurrentLine;

    // The off-balance lines.
    if (offBalanceLines) {
      // Not separate: the evidence equivalent line is made in this document. Separate: it is kept
      // in vault group 44 with no cost centre.
      if (!separate)
        l.GenerateEquivalentLine(evidence.SE, evidence.AE, true, Side::Ident(h), Side::kEvidenceKind);
      else if (wantEvidence)
        KeepDeferredEvidence<Side>(h, {evidence.SE, evidence.AE, 0}, paymentRate, unpaidCurrency, unpaidHome);
      if (wantBank) {
        const std::int32_t last = l.CurrentLine;
        // The bank equivalent is made from the payment line, so the cursor goes back to it first.
        ReturnToLine(l, paymentLine);
        // The invoice identification goes with the bank line only for a foreign invoice. If the
        // line can't be made, the cursor returns to where it was.
        if (!l.GenerateEquivalentLine(bankEquivalent.SE, bankEquivalent.AE, false,
                                      invoiceCurrency ? Side::Ident(h) : std::string_view(), Side::kBankKind))
          ReturnToLine(l, last);
      }
    }

    // The rate difference: on the partner's account and its counter line.
    if (!SameReal(2, difference, 0)) {
      const double d = Rounded(2, difference);
      // Each of the two lines needs a free cursor line; if either can't be had, the loop stops.
      if (!StoreAndClearCurrentLine(l)) break;
      auto& dr = l.Line.UR_;
      // The difference line repeats the payment's account, cost centre, order, key, variable
      // symbol and note.
      dr.SU = payment.UR_.SU;
      dr.AE = payment.UR_.AE;
      dr.STREDISKO = payment.UR_.STREDISKO;
      dr.ZAKAZKA = payment.UR_.ZAKAZKA;
      dr.KLICVSTUPU = payment.UR_.KLICVSTUPU;
      dr.VS1 = payment.UR_.VS1;
      dr.POZNAMKA = payment.UR_.POZNAMKA;
      dr.DRUH_VSTUPU = Side::kDifferenceKind;
      l.Line.TypRadku = 11;
      l.Line.MenaFa = currency;
      // Issued 120.50 goes to DAL, and received -80.00 goes to DAL as 80.00; the counter line
      // takes the other side.
      const bool toDal = Side::kIssued ? d > 0 : d < 0;
      (toDal ? dr.DAL : dr.MA_DATI) = std::abs(d);
      // Issued: a positive difference is a loss (position 3), received a gain (2).
      const bool loss = Side::kIssued ? d > 0 : d < 0;
      FillPapData<Side>(l, h, loss ? 3 : 2);
      WriteLineAtCursor(l);
      if (!StoreAndClearCurrentLine(l)) break;
      // The counter line has no input kind and no key, so it is tied to the invoice only by its
      // variable symbol and note.
      auto& cr = l.Line.UR_;
      cr.STREDISKO = payment.UR_.STREDISKO;
      cr.ZAKAZKA = payment.UR_.ZAKAZKA;
      cr.VS1 = payment.UR_.VS1;
      cr.POZNAMKA = payment.UR_.POZNAMKA;
      cr.DRUH_VSTUPU = 0;
      // A loss goes to the book's UCET_R_N and a gain to UCET_R_V. For example, an issued
      // difference of 120.50 is a loss, so MA_DATI 120.50 lands on UCET_R_N.
      const auto& account = loss ? book.UCET_R_N : book.UCET_R_V;
      cr.SU = account.Su;
      cr.AE = account.Ae;
      (toDal ? cr.MA_DATI : cr.DAL) = std::abs(d);
      WriteLineAtCursor(l);
    }
  }

  // The cursor left on the last line is stored before every row is redrawn and the totals are
  // recalculated.
  if (l.CurrentLine == l.LineCount) l.StoreLine(l.CurrentLine);
  l.ShowAllRows();
  l.RecalcTotals();
  return written;
}

}  // namespace

// ---- the members of the lines ---------------------------------------------------------

bool TAcctDocLines::PayIssuedInvoices() { return PayInvoices<tIssuedSide>(*this); }
void TAcctDocLines::FillInvoicePaymentLine(const TIssuedInvoiceHeaderRec& h, double amount,
                                           const TIssuedInvoiceBookRecord* book, tSoubor* invoiceLines) {
  FillHomePaymentLine<tIssuedSide>(*this, h, amount, book, invoiceLines);
}
void TAcctDocLines::FillInvoicePaymentLine(const TReceivedInvoiceHeaderRec& h, double amount) {
  FillHomePaymentLine<tReceivedSide>(*this, h, amount);
}
bool TAcctDocLines::PayReceivedInvoices() { return PayInvoices<tReceivedSide>(*this); }

bool TAcctDocLines::IssuedInvoiceNotInCompensation(const TIssuedInvoiceHeaderRec& header) {
  // The compensation files are opened on first use. If they can't be opened, the invoice counts as
  // not in a compensation and can still be paid.
  if (!CompensationLines && !OpenCompensationFiles(CompensationHeaders, CompensationLines, false))
    return true;
  if (!CompensationLines) return true;
  // The compensation lines are searched by identification, currency, first name line and variable
  // symbol.
  return !CheckInvoiceInCompensations(*CompensationLines, header.Identifikace.view(), header.NazevMeny.view(),
                                      header.ODB1a.view(), header.VAR_SYM.view(), false);
}

bool TAcctDocLines::ReceivedInvoiceNotInCompensation(const TReceivedInvoiceHeaderRec& header) {
  // Same handling as for issued invoices, with the first supplier name line as the partner.
  if (!CompensationLines && !OpenCompensationFiles(CompensationHeaders, CompensationLines, false))
    return true;
  if (!CompensationLines) return true;
  return !CheckInvoiceInCompensations(*CompensationLines, header.IDENTIFIKACE.view(),
                                      header.NAZEV_MENY.view(), header.NAZ_FIRM_DOD[0].view(),
                                      header.VAR_SYM.view(), false);
}

// ---- the steps shared with the bulk payment ------------------------------------------

void ReturnToPaymentLine(TAcctDocLines& l, std::int32_t n) { ReturnToLine(l, n); }

void ReadMarkedIssuedInvoices(TSelectionFile& selection, tSoubor* headers, std::vector<str15>& chosen) {
  // Same reading of marks as the selection windows use, for the bulk payment.
  ReadMarks<TIssuedInvoiceHeaderRec>(selection, headers, chosen, &tIssuedSide::Ident);
}
void ReadMarkedReceivedInvoices(TSelectionFile& selection, tSoubor* headers, std::vector<str15>& chosen) {
  ReadMarks<TReceivedInvoiceHeaderRec>(selection, headers, chosen, &tReceivedSide::Ident);
}

tEvidenceAccount PaymentEvidenceAccount(TAcctDocLines& l, const TIssuedInvoiceHeaderRec& h,
                                        std::string_view currency) {
  // The same search as for one payment: the invoice's kind 9 line, then the book's currency entry;
  // Su 0 means none.
  return EvidenceAccount<tIssuedSide>(l, h, currency);
}
tEvidenceAccount PaymentEvidenceAccount(TAcctDocLines& l, const TReceivedInvoiceHeaderRec& h,
                                        std::string_view currency) {
  return EvidenceAccount<tReceivedSide>(l, h, currency);
}

void SetPaymentLineAccount(TAcctDocLines& l, const TIssuedInvoiceHeaderRec& h,
                           const TIssuedInvoiceBookRecord* book) {
  // The same account search for the bulk payment; a null book leaves only the partner line to give
  // the account.
  SetPartnerAccount<tIssuedSide>(l, h, book);
}
void SetPaymentLineAccount(TAcctDocLines& l, const TReceivedInvoiceHeaderRec& h,
                           const TReceivedInvoiceBookRecord* book) {
  SetPartnerAccount<tReceivedSide>(l, h, book);
}

bool EditPaymentAdvanceVat(TAcctDocLines& l, const TIssuedInvoiceHeaderRec& h,
                           const TIssuedInvoiceBookRecord& book, bool homeMark, double inCurrency,
                           std::string_view date, std::uint16_t month, std::uint16_t year, double& home) {
  // The VAT dates, period and register number come back from the edit window into these locals.
  str10 paymentDate, vatDate;
  std::uint16_t vatMonth = 0, vatYear = 0;
  ShortStr<60> register_;
  // The window works on a copy, so `home` changes only when the edit is accepted.
  double edited = home;
  if (!EditIssuedAdvancePaymentVat(h, book, homeMark, inCurrency, date, month, year, paymentDate, vatDate,
                                   vatMonth, vatYear, edited, l.Line.DD_ZFa_, register_, false))
    return false;
  home = edited;
  // The accepted dates, VAT period and register number go into the line being written.
  l.Line.DatumPlatby = paymentDate;
  l.Line.DatumDPH = vatDate;
  l.Line.ObdobiDPH_Mesic = vatMonth;
  l.Line.ObdobiDPH_Rok = vatYear;
  l.Line.Evid_Cislo_DD = register_;
  return true;
}

void KeepDeferredPaymentEvidence(const TIssuedInvoiceHeaderRec& h, const tEvidenceAccount& account,
                                 double rate, double inCurrency, double home) {
  // Used by the bulk payment to keep the issued invoice's deferred evidence in vault group 44.
  KeepDeferredEvidence<tIssuedSide>(h, account, rate, inCurrency, home);
}
void KeepDeferredPaymentEvidence(const TReceivedInvoiceHeaderRec& h, const tEvidenceAccount& account,
                                 double rate, double inCurrency, double home) {
  // The received invoice's amount goes on the MA_DATI side of the kept record.
  KeepDeferredEvidence<tReceivedSide>(h, account, rate, inCurrency, home);
}

}  // namespace qir
