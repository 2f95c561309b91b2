// Prefills of an accounting document: the copy of a document of this or of
// another year, an accounting case, an issued compensation and a payment order.
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/Dates.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_FiKurz.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_FiUcPr.h"
#include "documents/AcctDocFiles.h"
#include "documents/AcctDocList.h"
#include "documents/AcctRow.h"
#include "documents/Compensations.h"
#include "documents/DocWindow.h"
#include "documents/InvoicePaymentLines.h"
#include "documents/U_Radky.h"
#include "documents/U_Zahlav.h"
#include "invoices/InvoiceFiles.h"
#include "invoices/InvoiceViews.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "records/InvoiceRecords.h"
#include "records/Paths.h"
#include "records/PaymentOrderRecords.h"
#include "shell/ExtraLogins.h"
#include "shell/InstallFiles.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/Prvek.h"
#include "ui/Screen.h"

namespace qir {

namespace {

// Two message line breaks, leaving an empty line between paragraphs of a message.
Str TwoBreaks() { return Str(2, kMessageLineBreak); }

// The end of a prefill: the last line kept, every row shown, the totals.
void EndPrefill(TAcctDocLines& l) {
  if (l.CurrentLine == l.LineCount) l.StoreLine(l.CurrentLine);
  l.ShowAllRows();
  l.RecalcTotals();
}

// Selects a currency in the header as the user does in its currency box
// (empty: the home currency, rate and units 1); the rate is taken from the
// rate list of the document date. False for a code the list doesn't hold.
bool SelectHeaderCurrency(TAcctDocHeader& h, std::string_view code) {
  const std::string_view trimmed = TrimView(code);
  // Index 0 is the home currency. A non-empty code must map to a positive index, so an unknown
  // code returns false before anything changes.
  const int index = trimmed.empty() ? 0 : CheckForeignCurrency(trimmed);
  if (!trimmed.empty() && index <= 0) return false;
  if (h.CurrencyBox) {
    // With its panel, the box is set as if the user chose it, and CurrencyChanged does the rest of
    // the choice.
    h.CurrencyBox->setCurrentIndex(index);
    h.CurrencyChanged(false);
    return true;
  }
  // A header without its panel keeps the choice in the record.
  h.CurrencyIndex = index;
  if (index == 0) {
    h.Rec.MENA.clear();
    h.Rec.KURZ = h.Rec.MNOZSTVI = 1;
    return true;
  }
  h.Rec.MENA = trimmed;
  TExchangeRateRecord rate{};
  const bool found = GetExchangeRate(trimmed, h.Rec.DATUM.view(), rate);
  // A currency with no rate on the document date keeps its code, but KURZ and MNOZSTVI become 0
  // and the result is still true.
  h.Rec.KURZ = found ? rate.DEVIZY : 0;
  h.Rec.MNOZSTVI = found ? rate.Mnozstvi : 0;
  return true;
}

void RefreshHeaderFields(TAcctDocHeader& h) {
  // The record goes to the controls first, so the rate fields and tax fields are enabled and shown
  // against the values just set.
  if (h.Window) h.Window->DataToControls();
  h.EnableRateFields();
  h.RefreshHeader();
  h.ShowTaxFields();
}

bool HasTaxPartner(const TAcctDocHeaderRec& r) {
  // Any one of match code, DIČ or first name line makes the partner count as present, so a partly
  // filled partner is kept by RunDocumentCopy.
  return !TrimView(r.SUBJEKT_DD_MATCH_CODE.view()).empty() || !TrimView(r.SUBJEKT_DD_DIC.view()).empty() ||
         !TrimView(r.SUBJEKT_DD_NAZ_FIRM[0].view()).empty();
}

void TakeTaxPartner(TAcctDocHeaderRec& to, const TAcctDocHeaderRec& from) {
  to.SUBJEKT_DD_MATCH_CODE = from.SUBJEKT_DD_MATCH_CODE;
  to.SUBJEKT_DD_DIC = from.SUBJEKT_DD_DIC;
  // All name lines are copied, not only the first one that HasTaxPartner tests.
  std::copy(std::begin(from.SUBJEKT_DD_NAZ_FIRM), std::end(from.SUBJEKT_DD_NAZ_FIRM),
            std::begin(to.SUBJEKT_DD_NAZ_FIRM));
  to.SUBJEKT_DD_ADR_FIRM = from.SUBJEKT_DD_ADR_FIRM;
  to.SUBJEKT_DD_MESTO_FIRM = from.SUBJEKT_DD_MESTO_FIRM;
  to.SUBJEKT_DD_PSC_FIRM = from.SUBJEKT_DD_PSC_FIRM;
}

// What the copy list is told of the files it runs over.
struct tCopySource {
  tSoubor* Headers = nullptr;
  tSoubor* Lines = nullptr;
  Str PresetYear;    // the year of another fiscal year's files, else empty
  Str SearchPrefix;  // empty: the list's own
  bool AskParameters = true;
};

// The copy list over the source into the lines and what a copy into an
// empty document takes over into the header.
void RunDocumentCopy(TAcctDocLines& l, TAcctDocHeader& h, const tCopySource& source) {
  // Emptiness is taken before the list runs, because the header takeover below depends on the
  // document's state before the copy.
  const bool empty = l.DocumentIsEmpty();
  const bool currencyFree =
      empty && (!h.CurrencyBox || h.CurrencyBox->isEnabled()) && !h.HasForeignCurrency();
  const Str filter = currencyFree ? Str("???") : Str(TrimView(h.Rec.MENA.view()));
  tRolUDForKopie list(MainForm());
  const std::int32_t taxPeriod = static_cast<std::int32_t>(
      h.Rec.OBDOBI_DPH_MM | (static_cast<std::uint32_t>(h.Rec.OBDOBI_DPH_RRRR) << 16));
  if (!StartDocumentCopyList(list, *source.Headers, *source.Lines, l, h.Rec.DATUM_DPH.view(), taxPeriod,
                             filter.view(), 129))
    return;
  // For CopyDocument these stay empty: no preset year, the list's own search prefix, parameters
  // asked.
  list.Selection.PresetYear = source.PresetYear.view();
  if (!source.SearchPrefix.empty()) list.DirectSearchPrefix = source.SearchPrefix;
  list.AskParameters = source.AskParameters;
  list.Execute();
  list.Done();
  const TAcctDocHeaderRec& copied = list.ChosenHeader;
  // Texts go into the header only when a document was chosen and the current one was empty before
  // the copy.
  if (TrimView(copied.IDENTIFIKACE.view()).empty() || !empty) return;
  h.Rec.POPIS = copied.POPIS;
  h.Rec.POZNAMKA = copied.POZNAMKA;
  h.Rec.VS = copied.VS;
  // The tax partner is taken only when the header has none, so a partner already entered stays.
  if (!HasTaxPartner(h.Rec)) TakeTaxPartner(h.Rec, copied);
  const std::string_view currency = TrimView(copied.MENA.view());
  bool currencyTaken = false;
  // A foreign currency is taken over only into a currency-free document, and only when the list
  // knows the code.
  if (currencyFree && !currency.empty() && IsForeignCurrency(currency))
    currencyTaken = SelectHeaderCurrency(h, currency);
  RefreshHeaderFields(h);
  // The message comes after the refresh, so the header already shows the new currency and rate.
  if (currencyTaken)
    ShowInfoMessage(
        Str("Účetní doklad zkopírovaný do dokladu právě vystavovaného může obsahovat záznamy v cizí měně "_w) +
        currency + ". " + TwoBreaks() + "Tato byla doplněna do záhlaví dokladu včetně kurzu."_w);
}

// A calendar year runs from month 1 to month 12 within one year number.
bool CalendarYearDef(const tFiscalYearDef& d) {
  return d.PocMes == 1 && d.KoncMes == 12 && d.PocRok == d.KoncRok;
}

}  // namespace

// ---- copies ----------------------------------------------------------------------

bool TAcctDocLines::DocumentIsEmpty() {
  TAcctDocHeader* h = AcctHeader();
  if (LineCount > 1) return false;
  // Line and NoteText are restored after IsLineToSave, so whatever the check does to them doesn't
  // remain.
  const tEditUR kept = Line;
  const std::string keptNote = NoteText;
  const bool lineWithData = LineCount == 1 && IsLineToSave(1);
  Line = kept;
  NoteText = keptNote;
  // Empty means at most one line, not one to be saved, and a header (if any) with blank POPIS,
  // POZNAMKA and VS.
  if (lineWithData) return false;
  return !h || (TrimView(h->Rec.POPIS.view()).empty() && TrimView(h->Rec.POZNAMKA.view()).empty() &&
                TrimView(h->Rec.VS.view()).empty());
}

void TAcctDocLines::CopyDocument() {
  TAcctDocHeader* h = AcctHeader();
  tSoubor* headers = h ? h->HeaderFile() : nullptr;
  tSoubor* lines = LinesFile();
  // Without a header or either file, nothing happens.
  if (!h || !headers || !lines) return;
  tCopySource source;
  source.Headers = headers;
  source.Lines = lines;
  RunDocumentCopy(*this, *h, source);
}

bool AskCopyYear(std::uint8_t& fiscalYear) {
  // The configured years from the last to the first.
  std::vector<std::uint8_t> numbers;
  for (int i = kFiscalYearDefCount; i >= 1; --i)
    if (!TrimView(FiscalYearDef[i - 1].Cesta.view()).empty()) numbers.push_back(static_cast<std::uint8_t>(i));
  if (numbers.empty()) return false;
  tComboItems items;
  for (auto it = numbers.rbegin(); it != numbers.rend(); ++it)
    items = AddComboItem(FiscalYearText(*it).view(), items);
  std::int32_t chosen = 0;
  // The entry whose directory equals the current year's is preselected. With no match the first
  // entry is, and with several matches the last one wins.
  for (std::size_t n = 0; n < numbers.size(); ++n)
    if (TrimView(FiscalYearDef[numbers[n] - 1].Cesta.view()) == TrimView(FiscalYearDirName.view()))
      chosen = static_cast<std::int32_t>(n);
  TDialogQIR d;
  d.Setup(0, 0, 40, 5, "Zadejte rok z nějž má být provedena kopie účetního dokladu"_w, "");
  d.InsertComboBox(nullptr, nullptr, 2, 2, 36, std::move(items), &chosen, sizeof chosen, "");
  d.InsertButtons(0, 4, "", "", 0, 4, "", "");
  FitClientHeight(d);
  d.FocusControl = d.LastComboBox;
  if (!d.Execute()) return false;
  // A cancel or an index outside numbers gives false; fiscalYear is then left as it was.
  if (chosen < 0 || chosen >= static_cast<std::int32_t>(numbers.size())) return false;
  fiscalYear = numbers[static_cast<std::size_t>(chosen)];
  return true;
}

void TAcctDocLines::CopyDocumentFromYear() {
  TAcctDocHeader* h = AcctHeader();
  if (!h) return;
  std::uint8_t year = 0;
  if (!AskCopyYear(year)) return;
  const tFiscalYearDef& def = FiscalYearDef[year - 1];
  const Str code(TrimView(def.Cesta.view()));
  // The comparison ignores case through UpperStrCz. The current year is refused in favour of
  // CopyDocument's key.
  if (UpperStrCz(code.view()) == UpperStrCz(TrimView(FiscalYearDirName.view())).view()) {
    ShowInfoMessage(
        "Zadali jste aktuální účetní období. \rKe kopii v rámci aktuálního roku použijte funkci <Alt F7>."_w);
    return;
  }
  const std::string_view area = TrimView(ProgramInstallRecord.CA_U_Cesta.view());
  // The other year's path is the installation's accounting area joined with that year's directory
  // code.
  const Str path = AddOrRemoveBackslash(area, true) + code.view();
  // The YearLogin hook is used when set, otherwise LoginExtraPath for slot 1. The logout below
  // uses the same pair.
  const bool loggedIn =
      YearLogin ? YearLogin(path.view()) : LoginExtraPath(path.view(), false, false, false, 1);
  if (loggedIn) {
    tAcctDocHeaders headers;
    tAcctDocLines lines;
    if (OpenAccountingDocumentFilesOfArea(area, code.view(), headers, lines, false, false)) {
      tCopySource source;
      source.Headers = headers.get();
      source.Lines = lines.get();
      source.PresetYear = WordToStrZ(def.PocRok, 4);
      // A calendar year searches from "0" and the four-digit year, so 2023 gives "02023". Any
      // other year definition searches from "0" alone.
      source.SearchPrefix = CalendarYearDef(def) ? "0" + WordToStrZ(def.PocRok, 4) : Str("0");
      // Asking for list parameters follows CopyFilters here, unlike the current-year copy, which
      // always asks.
      source.AskParameters = CopyFilters;
      RunDocumentCopy(*this, *h, source);
    }
    // Close is called even when opening failed, for whatever the open left.
    CloseAccountingDocumentFiles(headers, lines);
  }
  // The log-in is ended on every way out, also after a refused one.
  if (YearLogout)
    YearLogout();
  else
    LogoutExtraPath(1);
}

// ---- accounting case -------------------------------------------------------------------

void TAcctDocLines::PrefillFromAccountingCase(const TAccountingCaseRecord& c) {
  TAcctDocHeader* h = AcctHeader();
  if (!h) return;
  // The header texts come from the case and VS is cleared; nothing here checks whether the header
  // already held text.
  h->Rec.POPIS = c.Popis;
  h->Rec.POZNAMKA = c.Poznamka;
  h->Rec.VS.clear();
  // For a case marked DD, the tax date becomes the working date and the tax period the processed
  // period.
  if (c.DD) {
    h->Rec.DATUM_DPH = WorkingDate();
    h->Rec.OBDOBI_DPH_MM = ProcessedPeriod.Month;
    h->Rec.OBDOBI_DPH_RRRR = ProcessedPeriod.Year;
  }
  RefreshHeaderFields(*h);
  // A case kind of 0 leaves the document kind as it is; any other kind runs KindExit as if
  // entered.
  if (c.DrDokladu != 0) {
    h->Kind = c.DrDokladu;
    if (h->KindField) h->KindField->Refresh();
    h->KindExit();
  }
  // A case currency the list doesn't know falls back to the home currency.
  if (!SelectHeaderCurrency(*h, c.Mena.view())) SelectHeaderCurrency(*h, {});
  RefreshHeaderFields(*h);

  std::unique_ptr<tCodeListFile> caseHeaders, caseLines;
  if (!OpenAccountingCaseFiles(caseHeaders, caseLines)) return;
  TAccountingCaseLineRecord probe{};
  probe.Cislo = c.Cislo;
  // The case's lines are those whose key shares its first 5 characters with the key built from the
  // case number alone.
  const Str prefix = caseLines->BuildKey(1, &probe).view().substr(0, 5);
  Str key = prefix;
  std::int32_t recNo = 0;
  std::vector<TAccountingCaseLineRecord> caseRows;
  for (bool found = caseLines->SearchKey(1, recNo, key); found && key.view().substr(0, 5) == prefix.view();
       found = caseLines->NextKey(1, recNo, key)) {
    TAccountingCaseLineRecord row{};
    if (caseLines->GetRec(recNo, &row)) caseRows.push_back(row);
  }
  // The case files are closed before any line is written, so only caseRows is used afterwards.
  CloseAccountingCaseFiles(caseHeaders, caseLines);

  for (const TAccountingCaseLineRecord& row : caseRows) {
    // A line that can't be stored stops the prefill, and the lines written so far stay.
    if (!StoreAndClearCurrentLine(*this)) break;
    auto& r = Line.UR_;
    const std::string_view mena = TrimView(row.Mena.view());
    r.MENA = mena;
    if (!mena.empty()) {
      // The rate is asked only while the header rate is 0 to 6 decimals. After one successful ask,
      // later foreign rows reuse the header rate. A failed ask shows the message and leaves the
      // rate 0, so the next foreign row asks again.
      if (SameReal(6, h->Rec.KURZ, 0)) {
        TExchangeRateRecord rate{};
        rate.Mena = row.Mena;
        if (AskExchangeRate(mena, rate)) {
          h->Rec.KURZ = rate.DEVIZY;
          h->Rec.MNOZSTVI = rate.Mnozstvi;
          if (h->RateField) h->RateField->Refresh();
          if (h->UnitsField) h->UnitsField->Refresh();
        } else {
          ShowInfoMessage(
              "Není k dispozici kurz cizí měny.\rZpracujte si podrozvahovou evidenci manuálně."_w);
        }
      }
      r.KURZ = h->Rec.KURZ;
      r.MNOZSTVI = h->Rec.MNOZSTVI;
    } else {
      // A home-currency line always has rate and units 1.
      r.KURZ = r.MNOZSTVI = 1.0;
    }
    r.UcPripad_Cislo = c.Cislo;
    // Each side of the accounting case is flagged when the case line has a nonzero amount on it.
    r.UcPripad_MD = row.MD != 0;
    r.UcPripad_Dal = row.DAL != 0;
    r.SU = row.SU;
    r.AE = row.AE;
    r.STREDISKO = row.Stredisko;
    r.MA_DATI = row.MD;
    r.DAL = row.DAL;
    r.VS1 = row.VS;
    r.POZNAMKA = row.Poznamka;
    // VAT type and bases are copied only for a case line with a VAT type, so other lines keep the
    // cleared values.
    if (row.DPH != 0) {
      r.TYP_DPH = row.DPH;
      r.ZAKLAD_MD = row.ZakladMD;
      r.ZAKLAD_DAL = row.ZakladDAL;
    }
    WriteLineAtCursor(*this);
  }
  EndPrefill(*this);
  // ScrollUp updates rowIndex, and the row it then names gets focus on its first field.
  std::int32_t rowIndex = CurrentRow;
  ScrollUp(CurrentLine - 1, rowIndex);
  LoadLine(CurrentLine);
  if (TRadek* first = Row(rowIndex)) first->FocusFirstField();
}

// ---- issued compensation ------------------------------------------------------------

bool TAcctDocLines::PrefillFromCompensation() {
  TAcctDocHeader* h = AcctHeader();
  if (!h) return false;
  // The document currency counts only when the header holds a foreign one; otherwise it is empty
  // (home).
  const Str docCurrency = h->HasForeignCurrency() ? Str(TrimView(h->Rec.MENA.view())) : Str();
  // The compensation files are opened on first use and kept in the members for later calls.
  if (!CompensationHeaders && !OpenCompensationFiles(CompensationHeaders, CompensationLines, false))
    return false;
  if (!CompensationHeaders || !CompensationLines) return false;
  str15 ident;
  // On cancel the current line is loaded again and nothing else changes.
  if (!ChooseCompensationProposal(CompensationHeaders.get(), CompensationLines.get(), ident)) {
    LoadLine(CurrentLine);
    return false;
  }
  TAcctDocHeaderRec comp{};
  {
    // SearchKey can land on a following key, so the found header must also carry the chosen
    // identification.
    Str key = PadRight(ident.view(), 15);
    std::int32_t recNo = 0;
    if (!CompensationHeaders->SearchKey(1, recNo, key) || !CompensationHeaders->GetRec(recNo, &comp) ||
        TrimView(comp.IDENTIFIKACE.view()) != TrimView(ident.view()))
      return false;
  }
  const std::string_view compCurrency = TrimView(comp.MENA.view());
  // Two different foreign currencies are refused. A home-currency compensation or the same foreign
  // currency passes.
  if (!compCurrency.empty() && !docCurrency.empty() &&
      UpperStrCz(compCurrency) != UpperStrCz(docCurrency.view()).view()) {
    ShowErrorMessage(Str("Účetní doklad, který je vystaven v cizí měně ["_w) + docCurrency.view() +
                     "] lze předplnit pouze kompenzací v národní "_w + "měně nebo ve stejné cizí měně."_w);
    return false;
  }
  // A foreign compensation into a home document selects its currency, then takes the
  // compensation's own rate and units instead of the list rate.
  if (!compCurrency.empty() && docCurrency.empty()) {
    if (!SelectHeaderCurrency(*h, compCurrency)) return false;
    h->Rec.KURZ = comp.KURZ;
    h->Rec.MNOZSTVI = comp.MNOZSTVI;
  }
  // Only blank header texts are filled, so texts already entered stay.
  if (TrimView(h->Rec.POZNAMKA.view()).empty()) h->Rec.POZNAMKA = comp.POZNAMKA;
  if (TrimView(h->Rec.POPIS.view()).empty()) h->Rec.POPIS = comp.POPIS;
  if (TrimView(h->Rec.VS.view()).empty()) h->Rec.VS = comp.VS;
  RefreshHeaderFields(*h);

  std::vector<TAcctDocLineRec> rows;
  {
    // The compensation's rows share the first 15 characters of the key, which is the padded
    // identification.
    const Str prefix = PadRight(comp.IDENTIFIKACE.view(), 15);
    Str key = prefix;
    std::int32_t recNo = 0;
    for (bool found = CompensationLines->SearchKey(1, recNo, key);
         found && key.view().substr(0, 15) == prefix.view();
         found = CompensationLines->NextKey(1, recNo, key)) {
      TAcctDocLineRec row{};
      if (CompensationLines->GetRec(recNo, &row)) rows.push_back(row);
    }
  }
  bool written = false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!StoreAndClearCurrentLine(*this)) break;
    const TAcctDocLineRec& row = rows[i];
    // Each line copies the whole compensation row, then is set to the cursor's line number,
    // payment kind 5 and the compensation identification.
    const auto fill = [&](const TAcctDocLineRec& from) {
      Line.UR_ = from;
      Line.UR_.RADEK = CurrentLine;
      Line.DruhUhrady = 5;
      Line.Kompenzace = comp.IDENTIFIKACE;
    };
    fill(row);
    // The invoice key is at most the first 15 characters of KLICVSTUPU.
    const std::string_view invoice =
        row.KLICVSTUPU.view().substr(0, std::min<std::size_t>(15, row.KLICVSTUPU.size()));
    // Input kinds 1 and 2 are read as issued invoices, 3 and 4 as received; any other kind finds
    // no invoice.
    const bool issued = row.DRUH_VSTUPU == 1 || row.DRUH_VSTUPU == 2;
    const bool received = row.DRUH_VSTUPU == 3 || row.DRUH_VSTUPU == 4;
    bool found = false;
    str3 invoiceCurrency;
    if (issued) {
      TIssuedInvoiceHeaderRec fa{};
      found = ReadIssuedInvoiceHeader(invoice, IssuedHeaders.get(), fa);
      if (found) {
        Line.FormaUhradyFa = fa.FORM_UHR;
        invoiceCurrency = TrimView(fa.NazevMeny.view());
      }
    } else if (received) {
      TReceivedInvoiceHeaderRec lf{};
      found = ReadReceivedInvoiceHeader(invoice, ReceivedHeaders.get(), lf);
      if (found) invoiceCurrency = TrimView(lf.NAZEV_MENY.view());
    }
    // Issued: DAL − MA_DATI; received: MA_DATI − DAL.
    const auto paid = [issued](const TAcctDocLineRec& r) {
      // An issued row with DAL 1000 and MA_DATI 0 pays 1000. A received row with MA_DATI 250.5 and
      // DAL 0 pays 250.5. Both are rounded to 2 decimals.
      return Rounded(2, issued ? r.DAL - r.MA_DATI : r.MA_DATI - r.DAL);
    };
    bool pairWritten = false;
    // A home-currency invoice gets this row's amount as its payment.
    if (found && invoiceCurrency.empty()) {
      Line.UhradaFa = paid(row);
    } else if (found && i + 1 < rows.size() && rows[i + 1].KLICVSTUPU == row.KLICVSTUPU) {
      const TAcctDocLineRec& counterpart = rows[i + 1];
      Line.JeUhradou = issued ? 1 : 4;
      Line.UhradaFa = paid(counterpart);
      Line.MenaFa = invoiceCurrency;
      WriteLineAtCursor(*this);
      written = true;
      if (!StoreAndClearCurrentLine(*this)) break;
      fill(counterpart);
      Line.JeUhradou = issued ? 2 : 5;
      Line.UhradaFa = paid(row);
      Line.MenaFa.clear();
      ++i;
      pairWritten = true;
    }
    (void)pairWritten;
    // A row with no invoice found, or a foreign invoice without a matching next row, is written
    // with only the copied fields.
    WriteLineAtCursor(*this);
    written = true;
  }
  EndPrefill(*this);
  return written;
}

// ---- payment order --------------------------------------------------------------------

bool TAcctDocLines::PaymentOrderItemLine(const TPaymentOrderRec& item) {
  const std::string_view ident = TrimView(item.IDENTIFIKACE_FA.view());
  // An item with a blank invoice identification makes no line.
  if (ident.empty()) return false;
  const std::string_view invoice = item.IDENTIFIKACE_FA.view().substr(0, 15);
  // Kind 3 is read as an issued invoice with the payment negated; kind 4 as a received invoice
  // with the payment as is. Foreign-currency invoices and any other kind give false without a
  // line.
  if (item.DRUH_VSTUPU == 3) {
    TIssuedInvoiceHeaderRec h{};
    if (!ReadIssuedInvoiceHeader(invoice, IssuedHeaders.get(), h) || !TrimView(h.NazevMeny.view()).empty())
      return false;
    if (!StoreAndClearCurrentLine(*this)) return false;
    FillInvoicePaymentLine(h, -item.UHRADA);
  } else if (item.DRUH_VSTUPU == 4) {
    TReceivedInvoiceHeaderRec h{};
    if (!ReadReceivedInvoiceHeader(invoice, ReceivedHeaders.get(), h) ||
        !TrimView(h.NAZEV_MENY.view()).empty())
      return false;
    if (!StoreAndClearCurrentLine(*this)) return false;
    FillInvoicePaymentLine(h, item.UHRADA);
  } else {
    return false;
  }
  WriteLineAtCursor(*this);
  return true;
}

bool TAcctDocLines::PrefillFromPaymentOrder() {
  TPaymentOrderRec order{};
  // On cancel the current line is loaded again.
  if (!PickPaymentOrder("???", order)) {
    LoadLine(CurrentLine);
    return false;
  }
  // An order in a foreign currency is refused before any item is read.
  if (!TrimView(order.MENA.view()).empty()) {
    ShowErrorMessage(
        "Předplnění účetního dokladu úhradami faktur hrazenými příkazem v cizí měně není přípustné."_w);
    return false;
  }
  std::vector<TPaymentOrderRec> items;
  {
    tFileLBPU orders;
    if (orders.Init(1, 1)) {
      TPaymentOrderRec probe{};
      probe.CISLO_BPU = order.CISLO_BPU;
      const Str full = orders.BuildKey(1, &probe);
      // The prefix is the key built from the order number without its last 5 characters, so a
      // 20-character key leaves 15. A key of 5 or fewer leaves an empty prefix.
      const Str prefix = full.view().substr(0, full.size() >= 5 ? full.size() - 5 : 0);
      Str key = prefix;
      std::int32_t recNo = 0;
      for (bool found = orders.SearchKey(1, recNo, key);
           found && key.view().substr(0, prefix.size()) == prefix.view();
           found = orders.NextKey(1, recNo, key)) {
        TPaymentOrderRec item{};
        if (orders.GetRec(recNo, &item)) items.push_back(item);
      }
      orders.Done();
    }
  }
  bool written = false;
  // The call comes before ||, so every item is tried even after one was written.
  for (const TPaymentOrderRec& item : items) written = PaymentOrderItemLine(item) || written;
  // With no line written, the current line is loaded again and the message names the national
  // currency.
  if (!written) {
    LoadLine(CurrentLine);
    ShowInfoMessage(
        Str("Vámi vybraný příkaz k úhradě neobsahuje žádné úhrady existujících faktur v národní měně "_w) +
        TrimView(NationalCurrencyCode.view()) + ".");
    return false;
  }
  EndPrefill(*this);
  return true;
}

}  // namespace qir
