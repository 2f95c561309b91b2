// The accounting documents a save creates besides the saved one: the links
// between its paired lines, the off-balance documents of payments in a
// currency other than the invoice's, the release of off-balance lines whose
// link the document cancelled, and the tax documents of paid advances. All
// of it is written inside the save's change, so that a failed write leaves
// nothing of the save.
#include <cmath>

#include "base/AcctValues.h"
#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "codelists/a_FiDrDo.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_Fi_DPH.h"
#include "documents/AcctDocument.h"
#include "documents/Prepayments.h"
#include "documents/U_Radky.h"
#include "documents/U_Zahlav.h"
#include "invoices/InvoiceFiles.h"
#include "invoices/IssuedInvoices.h"
#include "records/Files.h"
#include "records/InvoicePaymentRecords.h"
#include "records/InvoiceRecords.h"
#include "shell/AddressCopy.h"
#include "shell/Trezor.h"
#include "shell/UserLogin.h"
#include "shell/a_QirCfg.h"

namespace qir {

namespace {

// The length of a whole document identification: a trimmed DAN_DOK_PL_ZAL of exactly this length
// counts as a tax document already written, and an invoice key is cut to at most this many leading
// characters of KLICVSTUPU.
constexpr std::size_t kIdentLength = 15;

// True when anything but blanks is left after trimming.
bool Filled(std::string_view s) { return !TrimStr(s).empty(); }
// Both sides are trimmed before comparing, so "AB " equals " AB" while "AB" and "ab" stay
// different.
bool SameText(std::string_view a, std::string_view b) { return TrimView(a) == TrimView(b); }

// A line of the saved document as the save stored it.
struct tSavedLine {
  std::int32_t Work = 0;   // its number in the lines work file
  std::int32_t Saved = 0;  // its number in UDPO
};

std::vector<tSavedLine> SavedLines(TAcctDocLines& l) {
  std::vector<tSavedLine> saved;
  std::int32_t k = 0;
  for (std::int32_t n = 1; n <= l.LineCount; ++n)
    if (l.IsLineToSave(n)) saved.push_back({n, ++k});
  return saved;
}

// The line as the work file holds it (the save's copy of it).
tEditUR SavedLineOf(TAcctDocLines& l, const tSavedLine& s) {
  // LoadLine makes the work line the current Line of the lines object, so any Line the caller held
  // there is replaced; the function returns a copy of it.
  l.LoadLine(s.Work);
  return l.Line;
}

// The amounts of a line count in the header's totals unless its account is
// off-balance.
void AddToTotals(TAcctDocHeaderRec& h, const TAcctDocLineRec& r, int sign) {
  // Off-balance lines are left out of the totals. A sign of +1 adds the line and -1 takes it back,
  // and each total is rounded to 2 decimals after the step.
  if (IsOffBalanceAccount(r.SU, r.AE, r.MENA.view())) return;
  h.CELKEM_MD = Rounded(2, h.CELKEM_MD + sign * r.MA_DATI);
  h.CELKEM_DAL = Rounded(2, h.CELKEM_DAL + sign * r.DAL);
}

// Fills the four link fields: the identification of the other document, the line number there, the
// amount and the currency.
void SetLink(TAcctDocLineRec& r, std::string_view ident, std::int32_t line, double amount,
             std::string_view currency) {
  r.KomplUhr_UD = ident;
  r.KomplUhr_Rad = line;
  r.KomplUhr_Uhr = amount;
  r.KomplUhr_MFa = currency;
}

void ClearLink(TAcctDocLineRec& r) { SetLink(r, "", 0, 0, ""); }

// The line back into its place in the work file, its note kept.
bool StoreWorkLine(TAcctDocLines& l, std::int32_t work, const tEditUR& line) {
  // Loading first makes the work line current, so StoreLine writes to that same line with its
  // loaded state; only Line is swapped for the given copy.
  l.LoadLine(work);
  l.Line = line;
  return l.StoreLine(work);
}

// A new document of the kind in the saved document's year and month, its
// identification (without the flag digit) in ident; false when the number
// series of the kind is full.
bool NumberNewDocument(tSoubor& headers, const tDocIdentParts& saved, std::string_view date,
                       std::uint16_t kind, str15& ident) {
  // Kind 0 names no number series, so nothing is numbered.
  if (kind == 0) return false;
  TDocumentKindRecord rule{};
  // withinMonth is true only when the kind record is found and its NAPOCET is 1; a kind that can't
  // be read counts as not 1.
  const bool withinMonth = GetDocumentKind(static_cast<std::int16_t>(kind), rule) && rule.NAPOCET == 1;
  TDocumentKey key;
  key.Flag = 0;
  key.Year = saved.Year;
  key.Month = saved.Month;
  // The series is the kind written as four characters by WordToStrZ. The number starts at 0 for
  // NextDocumentNumber to fill, under the flag 0 and the saved document's year and month.
  key.Series = Str(WordToStrZ(kind, 4)).view();
  key.Number = 0;
  if (!NextDocumentNumber(withinMonth, date, headers, 2, 1, key)) return false;
  // The first character of the formatted key is cut off before the identification is stored in
  // ident.
  ident = FormatDocumentIdentifier(key).view().substr(1);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Stored headers and lines

bool TAcctDocument::UpdateStoredHeader(std::string_view ident, TAcctDocHeaderRec& rec, bool take) {
  // With take set, the header stored under ident is read into rec; otherwise rec is written under
  // ident, overwriting a found record or added as a new one. The lookup uses key 1, built from
  // flag 0 and the identification.
  tSoubor* file = Header ? Header->HeaderFile() : nullptr;
  if (!file) return false;
  TAcctDocHeaderRec probe{};
  probe.PRIZNAK = 0;
  probe.IDENTIFIKACE = ident;
  std::int32_t recNo = 0;
  const bool found = file->FindKey(1, recNo, file->BuildKey(1, &probe).view());
  if (take) {
    // rec is cleared before the read, so a miss returns false with an all-zero record rather than
    // the caller's old values.
    rec = {};
    return found && file->GetRec(recNo, &rec);
  }
  // On a write, the flag and identification are forced to the lookup key, so the written record is
  // found again by the same key.
  rec.PRIZNAK = 0;
  rec.IDENTIFIKACE = ident;
  return found ? file->PutRec(recNo, &rec) : file->AddRecord(&rec);
}

// Works like UpdateStoredHeader, except that the key also holds the line number RADEK, so each
// line of a document is read and written on its own.
bool TAcctDocument::UpdateStoredLine(std::string_view ident, std::int32_t line, TAcctDocLineRec& rec,
                                     bool take) {
  tSoubor* file = Lines ? Lines->LinesFile() : nullptr;
  if (!file) return false;
  TAcctDocLineRec probe{};
  probe.PRIZNAK = 0;
  probe.IDENTIFIKACE = ident;
  probe.RADEK = line;
  std::int32_t recNo = 0;
  const bool found = file->FindKey(1, recNo, file->BuildKey(1, &probe).view());
  if (take) {
    rec = {};
    return found && file->GetRec(recNo, &rec);
  }
  rec.PRIZNAK = 0;
  rec.IDENTIFIKACE = ident;
  // RADEK is forced as well, so the record can't move to another line number.
  rec.RADEK = line;
  return found ? file->PutRec(recNo, &rec) : file->AddRecord(&rec);
}

// History is written at most once per trimmed identification for this document object. It is never
// written for a document created by this save, and never for an empty identification. Each caller
// invokes it before it writes the other document's records.
void TAcctDocument::WriteOffBalanceHistory(std::string_view ident) {
  const Str key = TrimStr(ident);
  if (key.empty() || generatedDocs_.count(key) || historyWritten_.count(key)) return;
  historyWritten_.insert(key);
  WriteDocumentHistory(0, key.view(), 1, LineHistory.get(), HeaderHistory.get(), nullptr,
                       Lines ? Lines->LinesFile() : nullptr, Header ? Header->HeaderFile() : nullptr);
}

// ---------------------------------------------------------------------------
// Links and off-balance documents

bool TAcctDocument::LinkLinesAndOffBalance() {
  // Without lines, a header or a header file there is nothing to link, and that counts as success.
  TAcctDocLines* l = AcctLines();
  TAcctDocHeader* h = AcctHeader();
  tSoubor* headers = Header ? Header->HeaderFile() : nullptr;
  if (!l || !h || !headers) return true;
  const str15 ident = FormatDocIdent(Identification).view();
  // When the read-only-savable flag is set, this is a reversal: the off-balance line comes from
  // the stored document the payment names, with its amounts negated, instead of from a deferred
  // record.
  const bool reversal = (Flags & dfReadOnlySavable) != 0;
  std::vector<tSavedLine> saved = SavedLines(*l);

  // The deferred records of group 44; a record is taken once.
  std::vector<TAcctDocLineRec> deferred;
  // taken[k] marks a deferred record as used, so two payment lines with the same key take two
  // different records. A vault read that fails is skipped, so indices into deferred need not match
  // vault item numbers.
  std::vector<bool> taken;
  if (tVaultFile* vault = DocumentVault.get()) {
    const std::uint16_t count = VaultCountBlobs(vault, MakeVaultKey(kDeferredOffBalanceGroup, kAllItems));
    for (std::uint16_t i = 0; i < count; ++i) {
      TAcctDocLineRec d{};
      if (VaultRead(vault, MakeVaultKey(kDeferredOffBalanceGroup, i), &d, sizeof d)) deferred.push_back(d);
    }
    taken.assign(deferred.size(), false);
  }

  // Two stored lines linked to each other.
  const auto linkPair = [&](const tSavedLine& a, double amountA, std::string_view currencyA,
                            const tSavedLine& b, double amountB) {
    // Both stored lines are read first. Line a then gets b's number with amountA and currencyA,
    // and b gets a's number with amountB and no currency. Any failed read or write returns false,
    // and the caller passes that on as a failed save.
    TAcctDocLineRec ra{}, rb{};
    if (!UpdateStoredLine(ident.view(), a.Saved, ra, true) ||
        !UpdateStoredLine(ident.view(), b.Saved, rb, true))
      return false;
    SetLink(ra, ident.view(), b.Saved, amountA, currencyA);
    SetLink(rb, ident.view(), a.Saved, amountB, "");
    return UpdateStoredLine(ident.view(), a.Saved, ra, false) &&
           UpdateStoredLine(ident.view(), b.Saved, rb, false);
  };

  // A step looks at a line and at the one after it; each is read once.
  tEditUR line{}, nextLine{};
  // nextAt is the index of the saved line that nextLine holds; saved.size() means none. When the
  // loop reaches that index it reuses nextLine instead of loading the line again.
  std::size_t nextAt = saved.size();
  for (std::size_t i = 0; i < saved.size(); ++i) {
    const tSavedLine& s = saved[i];
    line = nextAt == i ? nextLine : SavedLineOf(*l, s);
    const auto& r = line.UR_;
    if (Filled(r.KomplUhr_UD) && SameText(r.KomplUhr_UD.view(), ident.view()) &&
        (r.KomplUhr_Rad == 0 || r.KomplUhr_Rad == s.Saved))
      continue;
    // Only lines with a pair key can be linked, either to the next line or to an off-balance
    // record.
    if (!Filled(r.KLICVSTUPU)) continue;
    const std::uint8_t mark = line.JeUhradou;
    const tSavedLine* next = i + 1 < saved.size() ? &saved[i + 1] : nullptr;
    if (next && nextAt != i + 1) {
      nextLine = SavedLineOf(*l, *next);
      nextAt = i + 1;
    }

    // A mark 1 or 4 line directly followed by a mark 2 or 5 line with the same key is linked to
    // that line inside this document, both sides carrying the payment's UhradaFa. ++i consumes the
    // pair.
    if (mark == 1 || mark == 4) {
      // The evidence line of the payment in this document.
      if (next && (nextLine.JeUhradou == 2 || nextLine.JeUhradou == 5) &&
          SameText(nextLine.UR_.KLICVSTUPU.view(), r.KLICVSTUPU.view())) {
        if (!linkPair(s, line.UhradaFa, line.MenaFa.view(), *next, line.UhradaFa)) return false;
        ++i;
        continue;
      }
      // Otherwise the line's invoice currency MenaFa must match a PaymentCurrencies entry. The
      // first match is used, and a line without a match gets no off-balance line.
      tPaymentCurrency* entry = nullptr;
      if (Filled(line.MenaFa))
        for (tPaymentCurrency& e : l->PaymentCurrencies.Entries)
          if (Filled(e.Mena) && SameCurrencyCode(e.Mena.view(), line.MenaFa.view())) {
            entry = &e;
            break;
          }
      if (!entry) continue;

      // The off-balance line: the deferred record of the payment, or in a
      // reversal the stored line that the reversed payment names.
      TAcctDocLineRec off{};
      std::size_t deferredAt = deferred.size();
      // The link must name a document other than this one, and the named stored line must exist.
      // Negating then makes the new line cancel the old one: MA_DATI 120 becomes -120.
      if (reversal) {
        if (!Filled(r.KomplUhr_UD) || SameText(r.KomplUhr_UD.view(), ident.view()) ||
            !UpdateStoredLine(TrimStr(r.KomplUhr_UD).view(), r.KomplUhr_Rad, off, true))
          continue;
        off.MA_DATI = -off.MA_DATI;
        off.DAL = -off.DAL;
        off.KomplUhr_Uhr = -off.KomplUhr_Uhr;
      } else {
        // Linked by an earlier save: the other side follows the line's new
        // number; the line takes no second record.
        if (Filled(r.KomplUhr_UD) && !SameText(r.KomplUhr_UD.view(), ident.view())) {
          TAcctDocLineRec other{};
          const Str otherIdent = TrimStr(r.KomplUhr_UD);
          if (UpdateStoredLine(otherIdent.view(), r.KomplUhr_Rad, other, true) &&
              SameText(other.KomplUhr_UD.view(), ident.view()) && other.KomplUhr_Rad != s.Saved) {
            WriteOffBalanceHistory(otherIdent.view());
            other.KomplUhr_Rad = s.Saved;
            if (!UpdateStoredLine(otherIdent.view(), r.KomplUhr_Rad, other, false)) return false;
          }
          continue;
        }
        // The first unused deferred record with the same pair key is taken; a payment line without
        // such a record gets no off-balance line.
        for (std::size_t k = 0; k < deferred.size(); ++k)
          if (!taken[k] && Filled(deferred[k].KLICVSTUPU) &&
              SameText(deferred[k].KLICVSTUPU.view(), r.KLICVSTUPU.view())) {
            deferredAt = k;
            break;
          }
        if (deferredAt == deferred.size()) continue;
        off = deferred[deferredAt];
      }

      // The off-balance document of the currency.
      TAcctDocHeaderRec offHeader{};
      // A new document is numbered when the entry has none yet, when its header can't be read, or,
      // in a reversal, when the entry's document was not created by this save, so a reversal only
      // appends to its own new documents.
      const bool needNew = !Filled(entry->Identifikace) ||
                           (reversal && !generatedDocs_.count(TrimStr(entry->Identifikace))) ||
                           !UpdateStoredHeader(TrimStr(entry->Identifikace).view(), offHeader, true);
      if (needNew) {
        str15 newIdent;
        // When the series is full, a notice is queued, this payment is skipped and the save goes
        // on.
        if (!NumberNewDocument(*headers, Identification, h->Rec.DATUM.view(), entry->DruhDokladu, newIdent)) {
          GenerationNotices.push_back(Str("V číselné řadě druhu dokladu "_w) +
                                      WordToStrZ(entry->DruhDokladu, 4) +
                                      " není možné přidělit další číslo dokladu.\r\r"_w +
                                      "K úhradě faktury "_w + TrimStr(r.KLICVSTUPU) + " nebude "_w +
                                      "automaticky vygenerována podrozvahová evidence úhrady."_w);
          continue;
        }
        offHeader = {};
        offHeader.IDENTIFIKACE = newIdent.view();
        offHeader.DATUM = h->Rec.DATUM;
        offHeader.OKAMZIK_DATE = WorkingDate();
        offHeader.OKAMZIK_TIME = HeaderTimeText();
        offHeader.POPIS = Str("Podrozvahová evidence k úhradám faktur ["_w) + TrimStr(entry->Mena) + "]";
        offHeader.POZNAMKA = Str("na dokladu "_w) + FormatDocIdentByMask(ident.view(), "*").view();
        offHeader.VS = ident.view();
        offHeader.MENA = entry->Mena;
        offHeader.KURZ = entry->Kurz;
        offHeader.MNOZSTVI = entry->Mnozstvi;
        offHeader.VYSTAVIL = CurrentUserRecord.Vystavil;
        if (reversal) {
          // The new document reverses the one the payment's link names.
          const Str oldIdent = TrimStr(r.KomplUhr_UD);
          TAcctDocHeaderRec old{};
          if (UpdateStoredHeader(oldIdent.view(), old, true)) {
            WriteOffBalanceHistory(oldIdent.view());
            // The old document is marked STORNO 1 naming the new one, and the new one is marked
            // STORNO 2 naming the old. The rate and units come from the old header, including for
            // later payments in this currency through entry. If the old header can't be read, the
            // new one is still marked.
            old.STORNO = 1;
            old.STORNO_IDENTIFIKACE = newIdent.view();
            if (!UpdateStoredHeader(oldIdent.view(), old, false)) return false;
            entry->Kurz = old.KURZ;
            entry->Mnozstvi = old.MNOZSTVI;
            offHeader.KURZ = old.KURZ;
            offHeader.MNOZSTVI = old.MNOZSTVI;
          }
          offHeader.STORNO = 2;
          offHeader.STORNO_IDENTIFIKACE = oldIdent.view();
        }
        // The entry keeps the new identification, so later payments in the same currency append to
        // this document instead of numbering another.
        entry->Identifikace = newIdent;
        // Recording the document as created here keeps history from being written for it and lets
        // a reversal keep appending to it.
        generatedDocs_.insert(TrimStr(newIdent));
      }
      const Str offIdent = TrimStr(entry->Identifikace);
      WriteOffBalanceHistory(offIdent.view());

      // The off-balance line goes after the document's last line, linked
      // with the payment line both ways.
      off.PRIZNAK = 0;
      off.IDENTIFIKACE = offIdent.view();
      off.RADEK = ++offHeader.POCET_RADKU;
      // The off-balance line points back to the payment's stored line with its own KomplUhr_Uhr,
      // which is already negated in a reversal.
      SetLink(off, ident.view(), s.Saved, off.KomplUhr_Uhr, "");
      AddToTotals(offHeader, off, 1);
      TAcctDocLineRec payment{};
      if (!UpdateStoredLine(ident.view(), s.Saved, payment, true)) return false;
      SetLink(payment, offIdent.view(), off.RADEK, line.UhradaFa, line.MenaFa.view());
      // The order is the off-balance line, its header, then the payment. Any failure fails the
      // whole step.
      if (!UpdateStoredLine(offIdent.view(), off.RADEK, off, false) ||
          !UpdateStoredHeader(offIdent.view(), offHeader, false) ||
          !UpdateStoredLine(ident.view(), s.Saved, payment, false))
        return false;
      // Only a record found in deferred is marked; in a reversal deferredAt stays out of range.
      if (deferredAt < taken.size()) taken[deferredAt] = true;
      continue;
    }

    // A line and the line of its equivalent value.
    if ((mark == 7 || mark == 8) && next && nextLine.JeUhradou == (mark == 7 ? 8 : 7) &&
        SameText(nextLine.UR_.KLICVSTUPU.view(), r.KLICVSTUPU.view())) {
      const tSavedLine& seven = mark == 7 ? s : *next;
      const tSavedLine& eight = mark == 7 ? *next : s;
      const auto& r7 = (mark == 7 ? line : nextLine).UR_;
      const auto& r8 = (mark == 7 ? nextLine : line).UR_;
      if (!linkPair(seven, Rounded(2, r8.MA_DATI - r8.DAL), r8.MENA.view(), eight,
                    Rounded(2, r7.MA_DATI - r7.DAL)))
        return false;
      ++i;
    }
  }
  return true;
}

// Each vault record in the cancelled-link group names an off-balance line. That line is moved to
// the configured account with zero amounts and no link, and its header totals are reduced.
bool TAcctDocument::ReleaseCancelledLinks() {
  tVaultFile* vault = DocumentVault.get();
  if (!vault) return true;
  const std::uint16_t count = VaultCountBlobs(vault, MakeVaultKey(kCancelledLinkGroup, kAllItems));
  if (count == 0) return true;
  // The account text is read as two three-character numbers starting at positions 0 and 4; "311
  // 100" gives su 311 and ae 100. A text too short for a part gives 0 for that part.
  const Str account = ReadConfigValue("UCTO_ZRUSENA_PODROZVAHA_UCET");
  const auto part = [&](std::size_t at) {
    return at < account.size() ? static_cast<std::uint16_t>(StrToLongSp(account.view().substr(at, 3))) : 0;
  };
  const std::uint16_t su = part(0), ae = part(4);

  for (std::uint16_t i = 0; i < count; ++i) {
    tCancelledLink link{};
    if (!VaultRead(vault, MakeVaultKey(kCancelledLinkGroup, i), &link, sizeof link)) continue;
    const Str offIdent = TrimStr(link.KomplUhr_UD);
    // Records without an identification or with a line number below 1 are skipped.
    if (offIdent.empty() || link.KomplUhr_Rad <= 0) continue;
    TAcctDocHeaderRec offHeader{};
    // If the header is missing, the lines are still released but no totals are written.
    const bool haveHeader = UpdateStoredHeader(offIdent.view(), offHeader, true);
    TAcctDocLineRec named{};
    if (!UpdateStoredLine(offIdent.view(), link.KomplUhr_Rad, named, true)) continue;
    WriteOffBalanceHistory(offIdent.view());

    // The named line, and the line before it when it links to the same
    // document.
    std::vector<std::pair<std::int32_t, TAcctDocLineRec>> released{{link.KomplUhr_Rad, named}};
    // The line before is released too, only when it links to the same place as the named line.
    if (link.KomplUhr_Rad > 1) {
      TAcctDocLineRec before{};
      if (UpdateStoredLine(offIdent.view(), link.KomplUhr_Rad - 1, before, true) &&
          Filled(named.KomplUhr_UD) && SameText(before.KomplUhr_UD.view(), named.KomplUhr_UD.view()))
        released.emplace_back(link.KomplUhr_Rad - 1, before);
    }
    for (auto& [n, r] : released) {
      // Totals are reduced before the account changes, because AddToTotals decides off-balance
      // from the line's current account.
      AddToTotals(offHeader, r, -1);
      r.SU = su;
      r.AE = ae;
      r.MA_DATI = 0;
      r.DAL = 0;
      r.VS1.clear();
      r.POZNAMKA.clear();
      r.DRUH_VSTUPU = 0;
      // The payment it stood for is gone: no link is left to it.
      ClearLink(r);
      if (!UpdateStoredLine(offIdent.view(), n, r, false)) return false;
    }
    // The header is written once, after all its released lines.
    if (haveHeader && !UpdateStoredHeader(offIdent.view(), offHeader, false)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Tax documents of paid advances

bool TAcctDocument::GenerateAdvanceTaxDocuments() {
  // Missing lines, header or header file means nothing is generated, and that counts as success.
  TAcctDocLines* l = AcctLines();
  TAcctDocHeader* h = AcctHeader();
  tSoubor* headers = Header ? Header->HeaderFile() : nullptr;
  if (!l || !h || !headers) return true;
  // The rate of a tax document in a currency is rounded to 6 decimals unless the configuration
  // sets another value.
  std::uint16_t decimals = 6;
  ReadConfigNumber("UCTO_PLATBAZALOHY_DANDOKLAD_ZAOKURZU", 2, decimals);
  const str15 ident = FormatDocIdent(Identification).view();
  const TAcctDocHeaderRec& saved = h->Rec;

  for (const tSavedLine& s : SavedLines(*l)) {
    tEditUR line = SavedLineOf(*l, s);
    auto& r = line.UR_;
    // Only invoice payments (input kind 1 or 2) and lines with BEZ_ZALOHY set are handled.
    const bool invoicePayment = r.DRUH_VSTUPU == 1 || r.DRUH_VSTUPU == 2;
    if (!invoicePayment && !line.BEZ_ZALOHY) continue;
    // A tax document is named by a whole identification; a shorter text is
    // the kind the payment's VAT set for it.
    if (TrimStr(r.DAN_DOK_PL_ZAL).size() == kIdentLength) continue;

    // The decisive band is the first of the five with both a paid amount and a VAT kind. If there
    // is none, the bands' identifications are cleared and the line is stored back.
    int decisive = -1;
    for (int b = 0; b < 5 && decisive < 0; ++b)
      if (line.DD_ZFa_.Pasmo[b].Uhrada_EUR != 0 && line.DD_ZFa_.Pasmo[b].DruhDPH != 0) decisive = b;
    if (decisive < 0) {
      for (auto& band : line.DD_ZFa_.Pasmo) band.Identifikace.clear();
      if (!StoreWorkLine(*l, s.Work, line)) return false;
      continue;
    }
    // The first four characters of the decisive band's identification are read as the document
    // kind; a text starting "0312" gives kind 312. If numbering fails, including for kind 0, the
    // line is skipped.
    const std::string_view kindText = line.DD_ZFa_.Pasmo[decisive].Identifikace.view();
    const auto kind = static_cast<std::uint16_t>(
        StrToLongSp(kindText.substr(0, std::min<std::size_t>(4, kindText.size()))));
    str15 taxIdent;
    if (!NumberNewDocument(*headers, Identification, saved.DATUM.view(), kind, taxIdent)) continue;
    const std::string_view invoiceKey =
        r.KLICVSTUPU.view().substr(0, std::min<std::size_t>(kIdentLength, r.KLICVSTUPU.size()));
    TIssuedInvoiceHeaderRec invoice{};
    // An invoice payment whose issued invoice header can't be read is skipped.
    if (invoicePayment && !ReadIssuedInvoiceHeader(invoiceKey, l->IssuedHeaders.get(), invoice)) continue;
    TPrepaymentRec prepayment{};
    std::int32_t prepaymentRec = 0;
    // The prepayment is looked up by its trimmed PLATBA_PREDEM. If it is not found, the subject
    // fields below are taken from an empty record.
    const bool havePrepayment = !invoicePayment && l->Prepayments &&
                                l->Prepayments->FindKey(1, prepaymentRec, TrimRightStr(r.PLATBA_PREDEM)) &&
                                l->Prepayments->GetRec(prepaymentRec, &prepayment);

    TAcctDocHeaderRec tax{};
    tax.IDENTIFIKACE = taxIdent.view();
    tax.DATUM = saved.DATUM;
    tax.OKAMZIK_DATE = WorkingDate();
    tax.OKAMZIK_TIME = HeaderTimeText();
    tax.DATUM_DPH = line.DatumDPH;
    tax.OBDOBI_DPH_MM = line.ObdobiDPH_Mesic;
    tax.OBDOBI_DPH_RRRR = line.ObdobiDPH_Rok;
    if (invoicePayment) {
      tax.POPIS = Str("DD k platbě zál. "_w) + FormatDocIdentByMask(invoice.Identifikace.view(), "*").view() +
                  " VS " + TrimStr(invoice.VAR_SYM);
      tax.POZNAMKA = invoice.ODB1a;
      tax.VS = invoice.VAR_SYM.view();
      CopyAddressToHeader(invoice, tax);
    } else {
      tax.POPIS = Str("Daňový doklad k platbě předem "_w) + PrepaymentNumberText(r.PLATBA_PREDEM.view());
      tax.POZNAMKA = line.SUBJEKT_DD_NAZ_FIRM[0];
      tax.VS = r.VS1;
      const auto& p = havePrepayment ? prepayment : TPrepaymentRec{};
      tax.SUBJEKT_DD_MATCH_CODE = p.SUBJEKT_DD_MATCH_CODE;
      tax.SUBJEKT_DD_DIC = p.SUBJEKT_DD_DIC;
      for (int k = 0; k < 3; ++k) tax.SUBJEKT_DD_NAZ_FIRM[k] = p.SUBJEKT_DD_NAZ_FIRM[k];
      tax.SUBJEKT_DD_ADR_FIRM = p.SUBJEKT_DD_ADR_FIRM;
      tax.SUBJEKT_DD_MESTO_FIRM = p.SUBJEKT_DD_MESTO_FIRM;
      tax.SUBJEKT_DD_PSC_FIRM = p.SUBJEKT_DD_PSC_FIRM;
    }
    tax.ZAKAZKA = r.ZAKAZKA;
    tax.VYSTAVIL = CurrentUserRecord.Vystavil;
    // The line's own tax document number is used when given; otherwise the new identification is
    // used.
    tax.CISLO_DD = Filled(line.Evid_Cislo_DD) ? Str(line.Evid_Cislo_DD.view()) : Str(taxIdent.view());
    const bool inCurrency = invoicePayment && Filled(invoice.NazevMeny);
    if (inCurrency) {
      tax.MENA = invoice.NazevMeny;
      tax.MNOZSTVI = invoice.MnozstviKurzu;
      // The rate is the home amount per invoice amount, times the invoice's units. For example,
      // DAL 2500, MA_DATI 0, UhradaFa 100 and units 1 give 25. UhradaFa 0 gives rate 0.
      tax.KURZ = line.UhradaFa == 0
                     ? 0
                     : Rounded(decimals, (r.DAL - r.MA_DATI) / line.UhradaFa * invoice.MnozstviKurzu);
    } else {
      tax.KURZ = 1;
      tax.MNOZSTVI = 1;
    }

    // Two lines per band: the VAT and its counter entry.
    bool written = false;
    for (int b = 0; b < 5; ++b) {
      auto& band = line.DD_ZFa_.Pasmo[b];
      std::uint16_t vatKind = band.DruhDPH;
      TVatKindRecord vat{};
      // A band is used only with a paid amount, a VAT kind and a readable VAT kind record.
      if (band.Uhrada_EUR == 0 || vatKind == 0 || !GetVatKind(vatKind, vat)) continue;
      const double amount = Rounded(2, band.Uhrada_DPH_Kc);
      TAcctDocLineRec first{};
      first.SU = vat.SE_DPH;
      first.AE = vat.AE_DPH;
      first.DAL = amount;
      // The VAT account is credited with the VAT, and its base is the amount with VAT less the
      // VAT. For example, 1210 and 210 give DAL 210 and base 1000, and the advance account is
      // debited 210.
      first.ZAKLAD_DAL = Rounded(2, band.Uhrada_VcDPH_Kc - band.Uhrada_DPH_Kc);
      first.TYP_DPH = vatKind;
      first.MESIC_DPH = line.ObdobiDPH_Mesic;
      first.ROK_DPH = line.ObdobiDPH_Rok;
      TAcctDocLineRec second{};
      second.SU = vat.UCET_ZALOH_SU;
      second.AE = vat.UCET_ZALOH_AE;
      second.MA_DATI = amount;
      second.ZAKLAD_DAL = inCurrency ? band.Uhrada_EUR : 0;
      const std::int32_t firstLine = tax.POCET_RADKU + 1;
      for (TAcctDocLineRec* t : {&first, &second}) {
        t->VS1 = tax.VS;
        t->POZNAMKA = tax.POZNAMKA;
        if (l->Settings.Orders) t->ZAKAZKA = r.ZAKAZKA;
        t->KURZ = 1;
        t->MNOZSTVI = 1;
        t->PRIJEM_ADR = saved.PRIJEM_ADR;
        if (!UpdateStoredLine(taxIdent.view(), ++tax.POCET_RADKU, *t, false)) return false;
      }
      // Both totals grow by the same amount, so the document stays balanced.
      tax.CELKEM_MD = Rounded(2, tax.CELKEM_MD + amount);
      tax.CELKEM_DAL = Rounded(2, tax.CELKEM_DAL + amount);
      band.Identifikace = taxIdent.view();
      band.Radek = firstLine;
      band.DatumDPH = line.DatumDPH;
      written = true;
    }
    // Without a written band the header is not stored, and the payment records and the line stay
    // as they were.
    if (!written) continue;
    if (!UpdateStoredHeader(taxIdent.view(), tax, false)) return false;

    // The payment's own record takes the bands' tax document.
    const auto takeBands = [&](tPaymentVatGroup& target) {
      // Only the bands marked with this tax document are copied into the target.
      for (int b = 0; b < 5; ++b)
        if (line.DD_ZFa_.Pasmo[b].Identifikace.view() == taxIdent.view()) {
          target.Pasmo[b].Identifikace = taxIdent.view();
          target.Pasmo[b].Radek = line.DD_ZFa_.Pasmo[b].Radek;
          target.Pasmo[b].DatumDPH = line.DD_ZFa_.Pasmo[b].DatumDPH;
        }
    };
    if (invoicePayment) {
      if (tSoubor* payments = l->IssuedPayments.get()) {
        TIssuedInvoicePaymentRec p{};
        p.IdentifikaceFa = invoiceKey;
        p.IdentifikaceUD = ident.view();
        p.RadekUD = s.Saved;
        std::int32_t recNo = 0;
        // The payment record is found by invoice key, this document and the stored line number. If
        // it is not found, nothing changes and the step does not fail.
        if (payments->FindKey(1, recNo, payments->BuildKey(1, &p)) && payments->GetRec(recNo, &p)) {
          takeBands(p.DD_ZFa);
          if (!payments->PutRec(recNo, &p)) return false;
        }
      }
    } else if (havePrepayment) {
      takeBands(prepayment.Dph);
      if (!l->Prepayments->PutRec(prepaymentRec, &prepayment)) return false;
    }

    // The saved line names its tax document, in the file and in the work file.
    TAcctDocLineRec stored{};
    // The stored line and the work line both get the tax identification, and the length check at
    // the top of the loop tests that value when lines are processed again.
    if (!UpdateStoredLine(ident.view(), s.Saved, stored, true)) return false;
    stored.DAN_DOK_PL_ZAL = taxIdent.view();
    if (!UpdateStoredLine(ident.view(), s.Saved, stored, false)) return false;
    r.DAN_DOK_PL_ZAL = taxIdent.view();
    if (!StoreWorkLine(*l, s.Work, line)) return false;
  }
  return true;
}

}  // namespace qir
