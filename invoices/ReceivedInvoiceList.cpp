/*
 * Shows and filters the headers of received invoices. It has a column catalogue, a layout read
 * from the configuration value "LFD_ROLOVANI_LH", and a built-in line for when no layout is set.
 * tRolovaniLFD (the browser) and tSelekceLFD (the selector) are their own filter: each passes
 * *this both as the window and as the filter to AskReceivedInvoiceSelection, which resets the
 * filter and can run the selection dialog. AcceptRecord then passes each key to the browser or
 * selector test together with a reader of the header. These tests check what the key or mask
 * answers first and read the header only when a test needs it. FormatLine turns the buffered
 * header into text through the layout or the built-in line.
 */
#include "invoices/ReceivedInvoiceList.h"

#include <QListWidget>
#include <QToolButton>

#include "base/AcctValues.h"
#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_FiDrDo.h"
#include "codelists/a_FiMena.h"
#include "invoices/InvoiceListPort.h"
#include "invoices/InvoiceLists_internal.h"
#include "invoices/ReceivedInvoiceBooks.h"
#include "partners/a_FiExAd.h"
#include "reports/NotesFiles.h"
#include "shell/FiscalYear.h"
#include "shell/a_QirCfg.h"
#include "ui/Bmp.h"
#include "ui/DataDialogs.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

using tHeader = TReceivedInvoiceHeaderRec;

using Role = tReceivedInvoiceRole;

// A blank NAZEV_MENY stands for the national currency, so the trimmed national code is shown in
// its place.
Str CurrencyOrHome(const tHeader& h) {
  return TrimStr(h.NAZEV_MENY).empty() ? TrimStr(NationalCurrencyCode) : Str(h.NAZEV_MENY.view());
}

// Blank for national-currency invoices. Otherwise it gives the rate (10 wide, 6 decimals), the
// national code, " za ", the rate quantity (6 wide, no decimals) and the invoice's currency code.
Str RateColumn(const tHeader& h) {
  if (TrimStr(h.NAZEV_MENY).empty()) return {};
  return FormatAmount(10, 6, h.KURZ) + " " + NormalizeCurrencyCode(NationalCurrencyCode).view() + " za " +
         FormatAmount(6, 0, h.MNOZSTVI_KURZU) + " " + NormalizeCurrencyCode(h.NAZEV_MENY).view();
}

// Heading and column lines both pass through this cut, so they stay aligned at
// kMaxReceivedInvoiceLine characters.
Str CutLine(Str line) {
  if (line.size() > kMaxReceivedInvoiceLine) line = Str(line.view().substr(0, kMaxReceivedInvoiceLine));
  return line;
}

}  // namespace

// The codes run 1 to 43 in order. A configured layout names columns by these codes, and each entry
// pairs a code with its default width, heading and text builder.
const std::array<tInvoiceColumn<TReceivedInvoiceHeaderRec>, kReceivedInvoiceColumnCount>
    kReceivedInvoiceColumns{{
        {1, 13, "Doklad", false,
         [](const tHeader& h, int) {
           // Marks stand around the identification formatted without a mask: the integration mark
           // before it, then the storno and status marks after it.
           return Str(IntegratedMark<Role>(h)) + FormatDocIdentByMaskW(h.IDENTIFIKACE, "").view() +
                  StornoMark<Role>(h) + ReceivedInvoiceStatusMark(h);
         }},
        {2, 7, "Úč.obd."_w, false,
         [](const tHeader& h, int w) {
           const Str id = Ident15<Role>(h);
           // Two characters from offset 4 of the identification, a slash, then at width 5 the two
           // characters from offset 2, otherwise the first four. This gives 2+1+2 = 5 or 2+1+4 = 7
           // characters.
           return Str(id.view().substr(4, 2)) + "/" + id.view().substr(w == 5 ? 2 : 0, w == 5 ? 2 : 4);
         }},
        {3, 4, "KFD", true, [](const tHeader& h, int w) { return WordToStrZ(h.KFD, std::max(w, 1)); }},
        {4, 10, "Var.symbol", false, QIR_TEXT_COLUMN(VAR_SYM)},
        {5, 18, "HS-objednávka"_w, false, QIR_TEXT_COLUMN(HS_OBJED)},
        {6, 10, "Zatřídění"_w, false, QIR_TEXT_COLUMN(MATCH_DODAV)},
        {7, 10, "IČO"_w, false, QIR_TEXT_COLUMN(ICO_DOD)},
        {8, 15, "DIČ"_w, false, QIR_TEXT_COLUMN(DIC)},
        {9, 30, "Dodavatel 1", false, QIR_ARRAY_COLUMN(NAZ_FIRM_DOD, 0)},
        {10, 30, "Dodavatel 2", false, QIR_ARRAY_COLUMN(NAZ_FIRM_DOD, 1)},
        {11, 30, "Dodavatel 3", false, QIR_ARRAY_COLUMN(NAZ_FIRM_DOD, 2)},
        {12, 30, "Adresa", false, QIR_TEXT_COLUMN(ADR_FIRM_DOD)},
        {13, 25, "Město"_w, false, QIR_TEXT_COLUMN(MESTO_FIRM_DOD)},
        {14, 10, "PSČ"_w, false, QIR_TEXT_COLUMN(PSC_FIRM_DOD)},
        {15, 30, "Stát"_w, false, QIR_TEXT_COLUMN(STAT_FIRM_DOD)},
        {16, 30, "Likvidátor"_w, false, QIR_TEXT_COLUMN(LIKVIDATOR)},
        {17, 10, "Předáno"_w, false, QIR_TEXT_COLUMN(PREDANO)},
        {18, 20, "Příjemce 1"_w, false, QIR_ARRAY_COLUMN(PRIJEMCE, 0)},
        {19, 20, "Příjemce 2"_w, false, QIR_ARRAY_COLUMN(PRIJEMCE, 1)},
        {20, 20, "Příjemce 3"_w, false, QIR_ARRAY_COLUMN(PRIJEMCE, 2)},
        {21, 10, "Přijatá"_w, false, QIR_DATE_COLUMN(DATUM_PRIJETI)},
        {22, 10, "Splatnost", false, QIR_DATE_COLUMN(DATUM_SPLATNOSTI)},
        {23, 10, "Evidovaná"_w, false, QIR_DATE_COLUMN(OKAMZIK_DATE)},
        {24, 12, "Čas"_w, false, QIR_TEXT_COLUMN(OKAMZIK_TIME)},
        {25, 15, "Forma úhrady"_w, false, [](const tHeader& h, int) { return PaymentFormText(h.FORM_UHR); }},
        {26, 20, "Vystavil", false, QIR_TEXT_COLUMN(VYSTAVIL)},
        {27, 10, "Zakázka"_w, false, QIR_TEXT_COLUMN(ZAKAZKA)},
        {28, 14, "Faktura celkem", true, QIR_AMOUNT_COLUMN(CASTKA_CELKEM)},
        {29, 14, "Celkem bez DPH", true, QIR_AMOUNT_COLUMN(CELKEM_BEZ_DPH)},
        {30, 3, "Měna"_w, false,
         [](const tHeader& h, int) { return Str(NormalizeCurrencyCode(h.NAZEV_MENY).view()); }},
        {31, 14, "Nezaplaceno", true, QIR_AMOUNT_COLUMN(NEZAPLACENO_CIZI_MENA)},
        {32, 15, "Nezaplaceno NM", true, QIR_AMOUNT_COLUMN(CASTKA_NEZAPL)},
        {33, 20, "Příkazy k úhradě NM"_w, true, QIR_AMOUNT_COLUMN(CASTKA_PRIKAZU)},
        {34, 14, "Uhrazeno v NM", true, QIR_AMOUNT_COLUMN(CASTKA_UHRAD)},
        {35, 28, "Kurz", false, [](const tHeader& h, int) { return RateColumn(h); }},
        {36, 10, "Zd.plnění - datum"_w, false, QIR_DATE_COLUMN(DATUM_ZDPLNENI)},
        {37, 7, "Obd.DPH - přiznání"_w, false,
         [](const tHeader& h, int) {
           // Month in 2 digits and year in 4, zero-padded, so the text always fits the column
           // width of 7.
           return WordToStrZ(h.OBDOBI_DPH_MM, 2) + "/" + WordToStrZ(h.OBDOBI_DPH_RRRR, 4);
         }},
        {38, 10, "Vystavená"_w, false, QIR_DATE_COLUMN(DATUM_VYSTAVENI_FA)},
        {39, 60, "Číslo daň. dokladu"_w, false, QIR_TEXT_COLUMN(CISLO_DD)},
        {40, 25, "Bankovní spojení"_w, false,
         [](const tHeader& h, int) { return TrimStr(h.BS_DOD) + "/" + WordToStrZ(h.KOD_BANKY_DOD, 4); }},
        {41, 50, "Název banky"_w, false, QIR_TEXT_COLUMN(NAZ_BANKY_DOD)},
        {42, 15, "Storno Id", false, QIR_TEXT_COLUMN(STORNO_IDENTIFIKACE)},
        {43, 5, "Střed"_w, true, [](const tHeader& h, int) { return LongToStrZ(h.STREDISKO, 5); }},
    }};

#undef QIR_TEXT_COLUMN
#undef QIR_DATE_COLUMN
#undef QIR_AMOUNT_COLUMN
#undef QIR_ARRAY_COLUMN

// ---------------------------------------------------------------------------
// Columns and lines

void tReceivedInvoiceFilter::ResetFilter() {
  *this = tReceivedInvoiceFilter{};
  // The from-date keeps today's date but replaces its first two characters with " 1", giving the
  // first day of the current month. The to-date is today.
  const str10 today = WorkingDate();
  ReceiptDateFrom = Str(" 1") + today.view().substr(std::min<std::size_t>(2, today.size()));
  ReceiptDateTo = today;
}

tInvoiceColumnLayout ParseReceivedInvoiceColumns(std::string_view value) {
  using tCatalogue = std::span<const tInvoiceColumn<tHeader>>;
  // Only codes found in the catalogue are accepted. The second callback answers 0 for every code,
  // and at most kMaxReceivedInvoiceColumns are kept.
  const tCatalogue catalogue(kReceivedInvoiceColumns);
  return ParseInvoiceColumnLayout(
      value, [&](int code) { return FindInvoiceColumn(catalogue, code) != nullptr; }, [](int) { return 0; },
      kMaxReceivedInvoiceColumns);
}

Str ReceivedInvoiceColumnsHeading(const tInvoiceColumnLayout& layout) {
  // An empty layout means the built-in line is used, and Init then takes
  // ReceivedInvoiceDefaultHeading instead.
  if (layout.empty()) return {};
  const Str home = TrimStr(NationalCurrencyCode);
  // The leading blank matches the leading blank of each column line, which FormatLine overwrites
  // with '!' for an invoice with a note.
  return CutLine(" " + InvoiceColumnsHeading<tHeader>(kReceivedInvoiceColumns, layout,
                                                      [&](const tInvoiceColumn<tHeader>& c) {
                                                        switch (c.Code) {
                                                          // Codes 32 to 34 are national-currency amounts, so
                                                          // their headings end with the trimmed national code
                                                          // rather than the catalogue heading.
                                                          case 32:
                                                            return "Nezaplaceno "_w + home;
                                                          case 33:
                                                            return "Příkazy k úhradě "_w + home;
                                                          case 34:
                                                            return "Uhrazeno "_w + home;
                                                          default:
                                                            return Str(c.Heading);
                                                        }
                                                      }));
}

Str LoadReceivedInvoiceColumns(tInvoiceColumnLayout& layout) {
  // Parses the stored layout into the caller's table and returns the heading that belongs to it,
  // empty when no valid column was configured.
  layout = ParseReceivedInvoiceColumns(ReadConfigValue("LFD_ROLOVANI_LH").view());
  return ReceivedInvoiceColumnsHeading(layout);
}

Str FormatReceivedInvoiceColumns(const tInvoiceColumnLayout& layout,
                                 const TReceivedInvoiceHeaderRec& header) {
  return CutLine(" " + InvoiceColumnsLine<tHeader>(kReceivedInvoiceColumns, layout, header));
}

Str ReceivedInvoiceDefaultHeading() {
  return Str(
      " KFD  Identifikace        Číslo fa   Dodavatel                          Částka        Vystavil             Okamžik vyhotovení dokladu "_w);
}

namespace {

// KFD, the integration mark, month/year, the STORNO mark, series/number and
// the status mark: the start of both built-in lines.
Str DocumentParts(const tHeader& h) {
  // The masked identification is padded to 18. Characters 0 to 6 and 8 to 17 are kept, and the
  // storno mark takes the place of character 7.
  const Str shown = PadRight(FormatDocIdentByMask(Ident15<Role>(h), "*"), 18);
  return WordToStrZ(h.KFD, 4) + IntegratedMark<Role>(h) + shown.view().substr(0, 7) + StornoMark<Role>(h) +
         shown.view().substr(8, 10) + ReceivedInvoiceStatusMark(h);
}

}  // namespace

Str ReceivedInvoiceDefaultLine(const TReceivedInvoiceHeaderRec& h) {
  Str line = " " + DocumentParts(h) + " " + PadRight(h.VAR_SYM, 10).view() + " " +
             PadRight(h.NAZ_FIRM_DOD[0], 30).view() + " ";
  // The currency is padded to 4, which supplies the space before VYSTAVIL. The moment's date and
  // time are padded together to 30.
  line += FormatAmount(13, 2, h.CASTKA_CELKEM) + " " + PadRight(CurrencyOrHome(h), 4).view();
  line += PadRight(h.VYSTAVIL, 21);
  line += PadRight(h.OKAMZIK_DATE + " " + h.OKAMZIK_TIME.view(), 30);
  return line;
}

Str ReceivedInvoiceSelectorLine(const TReceivedInvoiceHeaderRec& h) {
  // Unlike the browser line, this has no leading note blank and no space between the variable
  // symbol and the name, and the currency is 3 wide.
  return DocumentParts(h) + " " + PadRight(h.VAR_SYM, 10).view() + PadRight(h.NAZ_FIRM_DOD[0], 30).view() +
         " " + FormatAmount(13, 2, h.CASTKA_CELKEM).view() + " " + PadRight(CurrencyOrHome(h), 3).view();
}

Str ReceivedInvoiceSortCaption(std::uint16_t index, bool paymentStateSet) {
  return InvoiceSortCaption(kReceivedSortCaptions, index, paymentStateSet);
}

// ---------------------------------------------------------------------------
// Filters

namespace {

bool PeriodTested(const tReceivedInvoiceFilter& f) {
  // The period test is needed as soon as the month, year or document kind mask restricts anything,
  // or only the current fiscal year is wanted.
  return !MaskIsOpen(f.PeriodMonthMask) || !MaskIsOpen(f.PeriodYearMask) || !MaskIsOpen(f.DocKindMask) ||
         f.CurrentFiscalYearOnly;
}

// The steps both filters share: book, period, number. `record` reads the
// header once.
bool CommonPasses(const tReceivedInvoiceFilter& f, std::uint16_t order, std::string_view key,
                  const std::function<const tHeader*()>& record) {
  // An open book mask needs no header. Otherwise a header that cannot be read fails, and the book
  // number is matched as 4 digits.
  if (!MaskIsOpen(f.KfdMask)) {
    const tHeader* h = record();
    if (!h || !MatchMask(f.KfdMask, WordToStrZ(h->KFD, 4))) return false;
  }
  return true;
}

bool PeriodAndNumberPass(const tReceivedInvoiceFilter& f, std::uint16_t order, std::string_view key,
                         const std::function<const tHeader*()>& record) {
  if (PeriodTested(f)) {
    std::string_view ident;
    Str fromRecord;
    // In order 1 the key begins with the 15-character identification, so the period is tested
    // without reading a header. fromRecord keeps the text that the view points into alive.
    if (order == 1 && key.size() >= 15) {
      ident = key.substr(0, 15);
    } else {
      const tHeader* h = record();
      if (!h) return false;
      fromRecord = Ident15<Role>(*h);
      ident = fromRecord.view();
    }
    if (!ReceivedInvoicePeriodPasses(f, ident)) return false;
  }
  if (!MaskIsOpen(f.InvoiceNumberMask)) {
    const tHeader* h = record();
    // The invoice number mask is matched against VAR_SYM.
    if (!h || !MatchMask(f.InvoiceNumberMask, h->VAR_SYM)) return false;
  }
  return true;
}

// TypedOnly, the supplier masks and the receipt dates.
bool SupplierAndDatePass(const tReceivedInvoiceFilter& f, const tHeader& h) {
  // TypedOnly drops invoices of TYP 0.
  if (f.TypedOnly && h.TYP == 0) return false;
  if (!Fits(f.ClassificationMask, h.MATCH_DODAV) || !Fits(f.SupplierNameMask, h.NAZ_FIRM_DOD[0]) ||
      !Fits(f.IcoMask, h.ICO_DOD))
    return false;
  if (f.TestReceiptDate) {
    // The bounds are the day numbers that AskReceivedInvoiceSelection computes after the dialog,
    // and both ends are inclusive.
    const std::int32_t received = DateToLong(h.DATUM_PRIJETI);
    if (received < f.ReceiptFromLong || received > f.ReceiptToLong) return false;
  }
  return true;
}

}  // namespace

bool ReceivedInvoicePeriodPasses(const tReceivedInvoiceFilter& f, std::string_view ident) {
  if (!PeriodTested(f)) return true;
  // Month, year and series come from the parsed identification. They are matched as 2 digits, 4
  // digits and the series text.
  const tDocIdentParts parts = ParseDocIdent(ident);
  if (!Fits(f.PeriodMonthMask, WordToStrZ(parts.Month, 2)) ||
      !Fits(f.PeriodYearMask, WordToStrZ(parts.Year, 4)) || !Fits(f.DocKindMask, parts.Series))
    return false;
  // Only with CurrentFiscalYearOnly does a period outside the fiscal year being processed fail.
  return !(f.CurrentFiscalYearOnly && PeriodOutsideFiscalYear(parts.Month, parts.Year, false));
}

bool ReceivedInvoiceBrowserPasses(const tReceivedInvoiceFilter& f, std::uint16_t order, std::string_view key,
                                  const tHeaderSource& header) {
  // The order is: book, foreign currency only, period and number, payment state, then the
  // header-based supplier, date and integration tests.
  if (!CommonPasses(f, order, key, header)) return false;
  if (f.ForeignCurrencyOnly) {
    const tHeader* h = header();
    if (!h || TrimStr(h->NAZEV_MENY).empty()) return false;
  }
  if (!PeriodAndNumberPass(f, order, key, header)) return false;
  if (f.PaymentStateMode == 1 || f.PaymentStateMode == 2) {
    // In order 3 the key's flag answers first; a header is read only for a
    // key that passes it.
    const bool keyFlag = order == 3 && !key.empty();
    // A key flag of '1' means paid. Mode 2 keeps paid invoices and mode 1 unpaid ones, so a key
    // that disagrees fails before any header is read.
    if (keyFlag && (key[0] == '1') != (f.PaymentStateMode == 2)) return false;
    const tHeader* h = header();
    // Cancelled invoices (STORNO not 0) fail in both payment-state modes.
    if (!h || h->STORNO != 0) return false;
    // Without a usable key flag, an invoice counts as paid when UnpaidIsZero holds for its header.
    const bool paid = keyFlag ? key[0] == '1' : UnpaidIsZero<Role>(*h);
    return f.PaymentStateMode == 1 ? !paid : paid;
  }
  // When none of the header-based tests is active, the record passes without reading its header.
  const bool recordFree = !f.TypedOnly && MaskIsOpen(f.ClassificationMask) &&
                          MaskIsOpen(f.SupplierNameMask) && MaskIsOpen(f.IcoMask) && !f.TestReceiptDate &&
                          f.IntegrationFilter == 0;
  if (recordFree) return true;
  const tHeader* h = header();
  if (!h || !SupplierAndDatePass(f, *h)) return false;
  // Integration filter 1 keeps invoices with IMPORT_UCTO 0, and filter 2 keeps those with a
  // non-zero IMPORT_UCTO.
  if ((f.IntegrationFilter == 1 && h->IMPORT_UCTO != 0) || (f.IntegrationFilter == 2 && h->IMPORT_UCTO == 0))
    return false;
  return true;
}

bool ReceivedInvoiceSelectorPasses(const tReceivedInvoiceFilter& f, std::uint16_t order, std::string_view key,
                                   const tHeaderSource& header) {
  if (!CommonPasses(f, order, key, header)) return false;
  if (!PeriodAndNumberPass(f, order, key, header)) return false;
  if (f.PaymentStateMode == 1 || f.PaymentStateMode == 2) {
    bool paid = false;
    // In orders 3 and 6 the key's first character carries the paid flag ('1' = paid). Any other
    // order reads the header.
    if ((order == 3 || order == 6) && !key.empty()) {
      paid = key[0] == '1';
    } else {
      const tHeader* h = header();
      if (!h) return false;
      paid = UnpaidIsZero<Role>(*h);
    }
    return f.PaymentStateMode == 1 ? !paid : paid;
  }
  // All kinds, all types and currency kind 2 together restrict nothing, so the kind, type and
  // currency-kind checks below can be skipped.
  const bool admitsAll =
      f.DruhSet == kReceivedInvoiceKinds && f.TypSet == kReceivedInvoiceTypes && f.CurrencyKind == 2;
  const bool recordFree = f.PaymentStateMode == 0 && admitsAll && !f.TypedOnly &&
                          MaskIsOpen(f.ClassificationMask) && MaskIsOpen(f.SupplierNameMask) &&
                          MaskIsOpen(f.IcoMask) && !f.TestReceiptDate && f.CurrencyMask == "???";
  if (recordFree) return true;
  const tHeader* h = header();
  if (!h) return false;
  // Mode 3 drops invoices with nothing unpaid. It keeps them when TYP is 2 and ZAPOCTENO differs
  // from CASTKA_CELKEM at 2 decimals.
  if (f.PaymentStateMode == 3 && UnpaidIsZero<Role>(*h) &&
      !(h->TYP == 2 && !SameReal(2, h->ZAPOCTENO, h->CASTKA_CELKEM)))
    return false;
  if (!admitsAll) {
    // DRUH and TYP above 7 fail before they are used as indexes into the kind and type sets.
    if (h->DRUH > 7 || !f.DruhSet[h->DRUH] || h->TYP > 7 || !f.TypSet[h->TYP]) return false;
    const bool coded = !TrimStr(h->NAZEV_MENY).empty();
    // Currency kind 0 keeps only invoices with a blank currency (national), and kind 1 only those
    // with a currency code.
    if ((f.CurrencyKind == 0 && coded) || (f.CurrencyKind == 1 && !coded)) return false;
  }
  if (!SupplierAndDatePass(f, *h)) return false;
  if (f.CurrencyMask != "???") {
    const Str mask = TrimStr(f.CurrencyMask);
    const Str code = TrimStr(h->NAZEV_MENY);
    // A mask equal to the national code matches invoices with a blank currency. Any other mask,
    // the empty one included, needs the trimmed code to be equal to it.
    const bool national = code.empty() && mask.view() == TrimStr(NationalCurrencyCode).view();
    if (!national && code.view() != mask.view()) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// The selection dialog

namespace {

// Width of the field labels. kCol below is the column where the fields start.
constexpr int kLabel = 28;

bool PickBook(Str& text) { return PickReceivedInvoiceBook(text); }

// The supplier's name chosen from the external addresses.
bool SupplierNameHelp(void* data, void*) {
  auto& name = *static_cast<str30*>(data);
  // Marks are stripped from the typed name before it is offered to the external-address selection.
  WithoutMarks(name);
  return SelectExternalAddress(name, nullptr);
}
constexpr std::uint16_t kCol = 10;

// The year mask of the fiscal year being processed; "?" as its fourth
// character when the fiscal year is not a calendar year.
str4 FiscalYearMask() {
  // A fiscal year that is not a calendar year gets '?' as its last character. The mask then
  // matches the first year and any year that differs only in its last digit.
  Str year = WordToStrZ(FiscalYearBounds.FirstYear, 4);
  if (!FiscalYearIsCalendarYear()) year[3] = '?';
  return str4(year.view());
}

bool RunDialog(tReceivedInvoiceFilter& f, tReceivedInvoiceDialogForm form) {
  // The browser and the currency form are separate values of the form, so the dialog never has the
  // integration choice and the currency combo at the same time.
  const bool browser = form == tReceivedInvoiceDialogForm::Browser;
  const bool withCurrency = form == tReceivedInvoiceDialogForm::SelectorWithCurrency;
  const bool integration = browser && f.ShowIntegrationChoice;
  // The currency combo takes row 4, so every row from 4 on is moved down by one when it is shown.
  const int shift = withCurrency ? 1 : 0;
  const auto r = [shift](int row) { return static_cast<std::uint16_t>(row + shift); };
  TDialogQIR d;
  // The height is 18 with the currency combo, 17 with the integration choice, and 16 otherwise.
  d.Setup(0, 0, 60, withCurrency ? 18 : (integration ? 17 : 16),
          "Zadejte parametry výběru faktur ke zpracování"_w, "");

  TPrvek* first = MaskField(d, kCol, 2, 4, "/C/?", &f.KfdMask, sizeof f.KfdMask, "KNIHA FAKTUR DOŠLÝCH"_w,
                            kLabel, BookHelp<PickBook>());
  MaskField(d, kCol, 3, 10, "/C/?", &f.InvoiceNumberMask, sizeof f.InvoiceNumberMask, "Číslo faktury"_w,
            kLabel);
  tComboItems currencies;
  std::int32_t currencyItem = 0;
  if (withCurrency) {
    // The national currency is inserted as the second item. After the dialog, item 0 means any
    // currency and item 1 means a blank currency name.
    currencies = BuildCurrencyList("???");
    currencies.insert_after(currencies.begin(), " " + TrimStr(NormalizeCurrencyCode(NationalCurrencyCode)));
    d.InsertComboBoxLabeled(kCol, 4, 5, currencies, &currencyItem, sizeof currencyItem,
                            PadRight("Měna faktury"_w, kLabel), "");
  }
  for (int n = 1; n <= 3; ++n) d.InsertLabel(6, r(4 + n), "[ " + LongToStr(n, 1) + " ]", "");
  // When only the current fiscal year is wanted and it is a calendar year, the period is shown as
  // fixed text and the year mask cannot be edited.
  if (f.CurrentFiscalYearOnly && FiscalYearIsCalendarYear()) {
    d.InsertLabel(kCol, r(5), PadRight("Účetní období"_w, kLabel), "");
    d.InsertLabel(kCol + kLabel, r(5), CurrentFiscalYear.Dir.view(), "");
  } else {
    MaskField(d, kCol, r(5), 4, "/C/?", &f.PeriodYearMask, sizeof f.PeriodYearMask, "Účetní období"_w,
              kLabel);
  }
  d.InsertLabel(25, r(5), "rok", "");
  d.InsertPrvek(25, r(6), 2, 2, dtString, "/C/?", &f.PeriodMonthMask, sizeof f.PeriodMonthMask,
                PadRight("měsíc"_w, 13), "");
  MaskField(d, kCol, r(7), 4, "/C/?", &f.DocKindMask, sizeof f.DocKindMask, "Druh dokladu", kLabel,
            KindHelp());
  // The date test and the integration choice are edited in local copies and written back to the
  // filter only after the dialog is confirmed.
  bool testDate = f.TestReceiptDate;
  std::int32_t shown = f.IntegrationFilter;
  InsertPartnerRows(
      d, kCol, r(9),
      {f.SupplierNameMask, SupplierNameHelp, f.ClassificationMask, f.IcoMask, "  Testovat datum přijetí"_w,
       testDate, f.ReceiptDateFrom, f.ReceiptDateTo, 14, 33, integration ? &shown : nullptr});
  if (!RunSelectionDialog(d, first, integration ? 16 : r(15))) return false;

  if (withCurrency) {
    std::int32_t n = 0;
    for (const Str& item : currencies) {
      if (n == currencyItem) f.CurrencyMask = n == 0 ? Str("???") : n == 1 ? Str() : TrimStr(item);
      ++n;
    }
  }
  f.IntegrationFilter = static_cast<std::uint8_t>(shown);
  f.TestReceiptDate = testDate;
  return true;
}

}  // namespace

bool AskReceivedInvoiceSelection(TBrowser& window, tReceivedInvoiceFilter& f,
                                 tReceivedInvoiceDialogForm form) {
  if (f.CurrentFiscalYearOnly || f.AskSelection) f.PeriodYearMask = FiscalYearMask();
  if (f.AllYears) f.PeriodYearMask = "????";
  // These resets run on every call: the date test off, the dates from the first of the current
  // month to today, and no integration filter.
  f.TestReceiptDate = false;
  const str10 today = WorkingDate();
  f.ReceiptDateFrom = Str(" 1") + today.view().substr(std::min<std::size_t>(2, today.size()));
  f.ReceiptDateTo = today;
  f.IntegrationFilter = 0;
  // Without a dialog the filter keeps its masks and the call succeeds. Only the currency form has
  // its currency mask reset to any.
  if (!f.AskSelection) {
    if (form == tReceivedInvoiceDialogForm::SelectorWithCurrency) f.CurrencyMask = "???";
    return true;
  }
  // A cancelled dialog opens every mask again, except the year mask kept for the current fiscal
  // year, and returns false.
  if (!RunDialog(f, form)) {
    f.KfdMask = "????";
    f.PeriodMonthMask = "??";
    f.PeriodYearMask = f.CurrentFiscalYearOnly ? FiscalYearMask() : str4("????");
    f.DocKindMask = "????";
    f.InvoiceNumberMask = "??????????";
    f.TestReceiptDate = false;
    if (form == tReceivedInvoiceDialogForm::SelectorWithCurrency) f.CurrencyMask = "???";
    return false;
  }
  // A window without a key prefix gets one built from the year, month and kind masks (up to 10
  // characters), tied to index 1, so browsing skips keys outside the fixed part of the masks.
  if (window.KeyPrefix.empty() && window.KeyPrefixIndex == 0) {
    const Str prefix =
        MaskPrefix({f.PeriodYearMask.view(), f.PeriodMonthMask.view(), f.DocKindMask.view()}, 10);
    if (!prefix.empty()) {
      window.KeyPrefix = prefix;
      window.KeyPrefixIndex = 1;
    }
  }
  // Dates are turned into day numbers once here, so SupplierAndDatePass compares numbers for each
  // record.
  f.ReceiptFromLong = DateToLong(f.ReceiptDateFrom);
  f.ReceiptToLong = DateToLong(f.ReceiptDateTo);
  return true;
}

// ---------------------------------------------------------------------------
// The browser

tRolovaniLFD::tRolovaniLFD(QWidget* parent) : tInvoiceWindowOf(parent) {}
tRolovaniLFD::~tRolovaniLFD() = default;

bool tRolovaniLFD::Init(std::string_view caption, std::string_view mode, std::uint16_t placementItem) {
  // ReadColumns fills ColumnTable. When it stays empty, the built-in heading is used, and
  // FormatLine then uses the built-in line.
  Str heading = Side::ReadColumns(*this);
  if (ColumnTable.empty()) heading = ReceivedInvoiceDefaultHeading();
  if (!TBrowser::Init(0, 0, caption, heading, mode, placementItem)) return false;
  // The filter is reset after the browser has opened, so the first selection starts from the first
  // of the current month.
  ResetFilter();
  // While this stays true, the issue-moment button only shows the moment and never edits it.
  IssueMomentReadOnly = true;
  NotesFile = OpenNotesFile(6);

  IssueMomentButton =
      AddPlacedButton(4, 1, tPicture::Edit, "prohlížení / oprava údaje okamžik vyhotovení dokladu"_w);
  connect(IssueMomentButton, &QToolButton::clicked, this, [this] {
    // The button acts only when TakeCurrentRow could copy a buffered row.
    if (TakeCurrentRow()) ShowReceivedInvoiceIssueMoment();
  });
  LegendButton = AddPlacedButton(3, 2, tPicture::Help, "vysvětlivky"_w);
  connect(LegendButton, &QToolButton::clicked, this, [this] {
    // The legend does not depend on the row, so it is shown even when no row could be taken.
    TakeCurrentRow();
    ShowReceivedInvoiceFlagLegend();
    if (ListBox) ListBox->setFocus();
  });
  AttachmentsButton = AddPlacedButton(2, 3, tPicture::View, "prohlížení připojených dokladů"_w);
  connect(AttachmentsButton, &QToolButton::clicked, this, [this] {
    if (TakeCurrentRow()) ShowReceivedInvoiceAttachments();
  });
  CalendarButton =
      AddPlacedButton(1, 4, tPicture::Calendar, "oprava splátkového kalendáře u faktur minulých let"_w);
  // The calendar button is created but hidden.
  CalendarButton->hide();
  return true;
}

// Each button is placed `place` button widths to the right of the refresh button, on the same row
// and at the same size. Without a refresh button it keeps its default geometry.
QToolButton* tRolovaniLFD::AddPlacedButton(int index, int place, tPicture picture, std::string_view tip) {
  QToolButton* b = AddToolButton(index);
  SetPicture(*b, picture);
  b->setToolTip(QStr(tip));
  if (ButtonRefresh) {
    const QRect g = ButtonRefresh->geometry();
    b->setGeometry(g.x() + place * g.width(), g.y(), g.width(), g.height());
  }
  return b;
}

bool tRolovaniLFD::CanExecute() {
  return AskReceivedInvoiceSelection(*this, *this, tReceivedInvoiceDialogForm::Browser);
}

bool tRolovaniLFD::AcceptRecord() {
  // Cleared for each record before the filter may ask the reader for its header.
  RecordRead = false;
  return ReceivedInvoiceBrowserPasses(*this, CurrentIndex, CurrentKey.view(),
                                      [this] { return ReadCurrent(); });
}

void tRolovaniLFD::FormatLine(int row, Str& line) {
  const TReceivedInvoiceHeaderRec& h = BufferOfRecord[static_cast<std::size_t>(row)];
  line = ColumnTable.empty() ? ReceivedInvoiceDefaultLine(h) : FormatReceivedInvoiceColumns(ColumnTable, h);
  // A note found for the identification replaces the leading blank with '!'. The default line and
  // the column lines both start with a blank for this.
  if (NotesFile && !line.empty() && FindNoteByIdent(*NotesFile, h.IDENTIFIKACE, 0)) line[0] = '!';
}

bool tRolovaniLFD::TakeCurrentRow() {
  // Row 0 is never taken. The row must be at least 1 and inside the buffer, and the list must hold
  // records.
  if (RecordCount <= 0 || CurrentRow < 1 || static_cast<std::size_t>(CurrentRow) >= BufferOfRecord.size())
    return false;
  CurrentRecord = BufferOfRecord[static_cast<std::size_t>(CurrentRow)];
  return true;
}

void tRolovaniLFD::ShowReceivedInvoiceAttachments() {
  if (InvoiceListPort.ShowReceivedInvoiceAttachments)
    InvoiceListPort.ShowReceivedInvoiceAttachments(CurrentRecord);
  if (ListBox) ListBox->setFocus();
}

void tRolovaniLFD::ShowReceivedInvoiceIssueMoment() {
  const Str ident = FormatDocIdentByMask(Ident15<Role>(CurrentRecord), "*");
  // In read-only mode only a message is shown. A blank date is reported as not defined.
  if (IssueMomentReadOnly) {
    Str text = "Faktura došlá "_w + ident + "\r\r";
    if (TrimStr(CurrentRecord.OKAMZIK_DATE).empty())
      text += "okamžik vyhotovení dokladu: NEBYL DEFINOVÁN"_w;
    else
      text += Str("okamžik vyhotovení dokladu: \r"_w) + "datum " + CurrentRecord.OKAMZIK_DATE.view() +
              "\rčas "_w + CurrentRecord.OKAMZIK_TIME.view();
    ShowInfoMessage(text);
  } else {
    str10 date = CurrentRecord.OKAMZIK_DATE;
    str12 time = CurrentRecord.OKAMZIK_TIME;
    // With a blank date, confirming fills in the working date and the current time. Declining
    // leaves the date blank, so the edit below is skipped.
    if (TrimStr(date).empty() && AskYesNo("Okamžik vyhotovení dokladu "_w + ident + "\rNEBYL DEFINOVÁN."_w,
                                          "Z a d a t", "<Esc>zpět"_w, 1)) {
      date = WorkingDate();
      time = NowTimeStr(4);
    }
    std::int32_t recNo = BufferOfHash[static_cast<std::size_t>(CurrentRow)];
    TReceivedInvoiceHeaderRec locked = CurrentRecord;
    // The record is first locked for editing under its buffered record number. Only then, after
    // the time dialog is confirmed, is the file lock taken.
    if (!TrimStr(date).empty() && DataFile && DataFile->LockRecForEdit(recNo, &locked)) {
      if (EditIssueTime(4, ident, CurrentRecord.DATUM_PRIJETI, date, time) && DataFile->Lock(2)) {
        std::int32_t found = 0;
        // The record is looked up again by key 1 and read from the file, so only the date and time
        // change on the stored copy.
        const Str key = DataFile->BuildKey(1, &CurrentRecord);
        TReceivedInvoiceHeaderRec h{};
        if (DataFile->FindKey(1, found, key.view()) && DataFile->GetRec(found, &h)) {
          h.OKAMZIK_DATE = date;
          h.OKAMZIK_TIME = time;
          // The buffer and the drawn line are updated only after a successful write.
          if (DataFile->PutRec(found, &h)) {
            CurrentRecord = h;
            BufferOfRecord[static_cast<std::size_t>(CurrentRow)] = h;
            DrawLine(CurrentRow);
          }
        }
        // The file lock is released first, then the record locks, in the reverse order of taking
        // them.
        DataFile->UnLock();
      }
      DataFile->UnLockAllRecs();
    }
  }
  // Both branches end with a refresh of the list.
  ButtonRefreshClick();
}

void tRolovaniLFD::ShowReceivedInvoiceFlagLegend() {
  struct tRow {
    std::string_view Place, Flag, Comment;
  };
  // An empty place continues the group of the row above it.
  static constexpr tRow kRows[] = {
      {"za číslem KFD"_w, "ú"_w, "  Faktura byla integrována do účetnictví."_w},
      {"za rokem úč.období"_w, "*", "  Faktura byla stornována."_w},
      {"", "#", "  Faktura je stornující."_w},
      {"za číslem dokladu"_w, "z", "  Zálohová fa."_w},
      {"", "n", "  Zálohová fa se zakázaným zápočtem."_w},
      {"", "p", "  Zálohová fa byla převedena do dalšího roku."_w},
      {"", "e", "  Zálohová fa vzniklá exportem / importem."_w},
      {"", "k", "  Zálohová fa byla exportována."_w},
      {"", "i", "  Běžná fa vzniklá exportem / importem."_w},
      {"", "x", "  Běžná fa byla exportována."_w},
  };
  TDialogQIR d;
  d.Setup(0, 0, 76, 13, "Vysvětlení zobrazených příznaků"_w, "");
  // The three column heads over a frame of the rows.
  d.InsertBevel(0, 1, 75, 11, "");
  d.InsertLabel(2, 1, "Umístění"_w, "");
  d.InsertLabel(22, 1, "Příznak"_w, "");
  d.InsertLabel(31, 1, "Komentář"_w, "");
  std::uint16_t row = 2;
  for (const tRow& r : kRows) {
    if (!r.Place.empty()) d.InsertLabel(2, row, r.Place, "");
    d.InsertLabel(25, row, r.Flag, "");
    d.InsertLabel(31, row, r.Comment, "");
    ++row;
  }
  d.InsertButtons(0, 12, "potvrzení"_w, "", 0, 12, "odchod", "");
  FitClientHeight(d);
  d.Execute();
}

// ---------------------------------------------------------------------------
// The selector

tSelekceLFD::tSelekceLFD(QWidget* parent) : tInvoiceWindowOf(parent) {}
tSelekceLFD::~tSelekceLFD() = default;

bool tSelekceLFD::AcceptRecord() {
  // The selector tests differ from the browser's. They leave cancelled invoices in, add the kind,
  // type and currency checks, and read the paid flag from the key in orders 3 and 6.
  RecordRead = false;
  return ReceivedInvoiceSelectorPasses(*this, CurrentIndex, CurrentKey.view(),
                                       [this] { return ReadCurrent(); });
}

bool tSelekceLFD::AskSelectionParameters() {
  return AskReceivedInvoiceSelection(*this, *this, tReceivedInvoiceDialogForm::Selector);
}

bool tSelekceLFD::AskSelectionParametersWithCurrency() {
  return AskReceivedInvoiceSelection(*this, *this, tReceivedInvoiceDialogForm::SelectorWithCurrency);
}

}  // namespace qir
