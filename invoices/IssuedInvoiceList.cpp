/*
 * Builds the issued-invoice list and selector: each invoice becomes a text line from a table of 54
 * column formatters or a fixed default layout, and selection masks filter the headers. A
 * parameters dialog fills a tIssuedInvoiceSelection. AskParameters presets the selection before
 * that dialog and sets the window's start key after it. Each window's AcceptRecord first tries to
 * decide from the current key alone when the open masks allow it. Only otherwise does it read the
 * header and run IssuedInvoiceListPasses or IssuedInvoiceSelectorPasses.
 */
#include "invoices/IssuedInvoiceList.h"

#include "base/AcctValues.h"
#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "codelists/a_FiDrDo.h"
#include "codelists/a_FiMena.h"
#include "invoices/InvoiceLists_internal.h"
#include "invoices/IssuedInvoiceBooks.h"
#include "partners/a_FiExAd.h"
#include "reports/NotesFiles.h"
#include "shell/a_QirCfg.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/Prvek.h"

namespace qir {
namespace {

using tHeader = TIssuedInvoiceHeaderRec;

using Role = tIssuedInvoiceRole;

// Empty for an invoice with a blank currency name; otherwise the rate, the trimmed national code,
// "za", the rate quantity and the currency name, e.g. Kurz 25.5, quantity 1, currency "EUR" gives
// "25.5 (RealToStr 10,6) <national> za 1 EUR".
Str RateColumn(const tHeader& h) {
  if (TrimStr(h.NazevMeny).empty()) return {};
  return RealToStr(10, 6, h.Kurz) + " " + TrimStr(NationalCurrencyCode) + " za " +
         RealToStr(6, 0, h.MnozstviKurzu) + " " + h.NazevMeny;
}

// Instalment n reads PS[n - 1], so columns 41 to 50 cover PS[0] to PS[4]; without PRSPLATNOST the
// cell stays empty.
#define QIR_INSTALMENT_DATE(n) \
  [](const tHeader& h, int w) { return h.PRSPLATNOST ? DateColumn(h.PS[n - 1].PS_DATUM, w) : Str(); }
#define QIR_INSTALMENT_AMOUNT(n) \
  [](const tHeader& h, int) { return h.PRSPLATNOST ? AmountColumn(h.PS[n - 1].PS_CASTKA) : Str(); }

}  // namespace

// Each entry holds the column code, the default width, the heading, the right-alignment flag and a
// formatter that receives the header and the width actually laid out.
const std::array<tInvoiceColumn<TIssuedInvoiceHeaderRec>, kIssuedInvoiceColumnCount> kIssuedInvoiceColumns{{
    {1, 13, "Doklad", false,
     [](const tHeader& h, int) {
       // The identification is padded to 10 so that the storno and status marks keep their places
       // for short identifications.
       return IntegratedMark<Role>(h) + PadRight(FormatDocIdentByMaskW(h.Identifikace, ""), 10) +
              StornoMark<Role>(h) + IssuedInvoiceStatusMark(h);
     }},
    {2, 7, "Úč.obd."_w, false,
     [](const tHeader& h, int w) {
       // Characters 4 to 5 of the identification are the month and 0 to 3 the year; an
       // identification starting "202403" gives "03/2024", or "03/24" when the layout width is 5.
       const Str id = Ident15<Role>(h);
       return Str(id.view().substr(4, 2)) + "/" + id.view().substr(w == 5 ? 2 : 0, w == 5 ? 2 : 4);
     }},
    {3, 4, "KFV", true, [](const tHeader& h, int w) { return WordToStrZ(h.KnihaVF, w); }},
    {4, 10, "Var.symbol", false, QIR_TEXT_COLUMN(VAR_SYM)},
    {5, 18, "HS-objednávka"_w, false, QIR_TEXT_COLUMN(HS_OBJEDN)},
    {6, 10, "Zatřídění"_w, false, QIR_TEXT_COLUMN(Partner)},
    {7, 10, "IČO"_w, false, QIR_TEXT_COLUMN(ICO_ODB)},
    {8, 15, "DIČ"_w, false, QIR_TEXT_COLUMN(DIC_ODB)},
    {9, 30, "Odběratel 1"_w, false, QIR_TEXT_COLUMN(ODB1a)},
    {10, 30, "Odběratel 2"_w, false, QIR_TEXT_COLUMN(ODB1b)},
    {11, 30, "Odběratel 3"_w, false, QIR_TEXT_COLUMN(ODB1c)},
    {12, 30, "Odběratel 4"_w, false, QIR_TEXT_COLUMN(ODB1d)},
    {13, 30, "Adresa", false, QIR_TEXT_COLUMN(ODB2)},
    {14, 25, "Město"_w, false, QIR_TEXT_COLUMN(ODB_MESTO)},
    {15, 10, "PSČ"_w, false, QIR_TEXT_COLUMN(ODB_PSC)},
    {16, 30, "Stát"_w, false, QIR_TEXT_COLUMN(ODB_STAT)},
    {17, 4, "Dealer", false, QIR_TEXT_COLUMN(DEALER)},
    {18, 20, "Příjemce 1"_w, false, QIR_ARRAY_COLUMN(PRIJEM, 0)},
    {19, 20, "Příjemce 2"_w, false, QIR_ARRAY_COLUMN(PRIJEM, 1)},
    {20, 20, "Příjemce 3"_w, false, QIR_ARRAY_COLUMN(PRIJEM, 2)},
    {21, 20, "Příjemce 4"_w, false, QIR_TEXT_COLUMN(PRIJEM4)},
    {22, 20, "Konečný příjemce 1"_w, false, QIR_TEXT_COLUMN(KON_PRIJM1)},
    {23, 20, "Konečný příjemce 2"_w, false, QIR_TEXT_COLUMN(KON_PRIJM2)},
    {24, 20, "Konečný příjemce 3"_w, false, QIR_TEXT_COLUMN(KON_PRIJM3)},
    {25, 20, "Způsob dobravy"_w, false, QIR_TEXT_COLUMN(ZP_DOPR)},
    {26, 20, "Organizační jednotka"_w, false, QIR_TEXT_COLUMN(ORG_JEDN)},
    {27, 20, "Místo určení"_w, false, QIR_TEXT_COLUMN(MIST_URC)},
    {28, 10, "Odesláno"_w, false, QIR_DATE_COLUMN(DatumOdeslani)},
    {29, 10, "Splatnost", false,
     [](const tHeader& h, int w) {
       // Invoices with periodic due dates have no single due date, so a fixed text stands in the
       // cell.
       return h.PRSPLATNOST ? Str("průb.spl."_w) : DateColumn(h.DatumSplatnosti, w);
     }},
    {30, 10, "Vystaveno", false, QIR_DATE_COLUMN(OKAMZIK_DATE)},
    {31, 12, "Čas"_w, false, QIR_TEXT_COLUMN(OKAMZIK_TIME)},
    {32, 15, "Forma úhrady"_w, false, [](const tHeader& h, int) { return PaymentFormText(h.FORM_UHR); }},
    {33, 20, "Vystavil", false, QIR_TEXT_COLUMN(Vystavil)},
    {34, 10, "Zakázka"_w, false, QIR_TEXT_COLUMN(ZAKAZKOVY_LIST)},
    {35, 14, "Faktura celkem", true, QIR_AMOUNT_COLUMN(CastkaCelkem)},
    {36, 14, "Celkem bez DPH", true, QIR_AMOUNT_COLUMN(CELKEM_BEZ_DPH)},
    {37, 3, "Měna"_w, false,
     [](const tHeader& h, int) { return Str(NormalizeCurrencyCode(h.NazevMeny).view()); }},
    {38, 14, "Nezaplaceno", true, QIR_AMOUNT_COLUMN(NEZAPLACENO_CIZI_MENA)},
    {39, 15, "Nezaplaceno ", true, QIR_AMOUNT_COLUMN(NezaplacenaCastka)},
    {40, 28, "Kurz", false, [](const tHeader& h, int) { return RateColumn(h); }},
    {41, 10, "1.Datum průb.splatnosti"_w, false, QIR_INSTALMENT_DATE(1)},
    {42, 14, "1.Částka pr.splatnosti"_w, true, QIR_INSTALMENT_AMOUNT(1)},
    {43, 10, "2.Datum průb.splatnosti"_w, false, QIR_INSTALMENT_DATE(2)},
    {44, 14, "2.Částka pr.splatnosti"_w, true, QIR_INSTALMENT_AMOUNT(2)},
    {45, 10, "3.Datum průb.splatnosti"_w, false, QIR_INSTALMENT_DATE(3)},
    {46, 14, "3.Částka pr.splatnosti"_w, true, QIR_INSTALMENT_AMOUNT(3)},
    {47, 10, "4.Datum průb.splatnosti"_w, false, QIR_INSTALMENT_DATE(4)},
    {48, 14, "4.Částka pr.splatnosti"_w, true, QIR_INSTALMENT_AMOUNT(4)},
    {49, 10, "5.Datum průb.splatnosti"_w, false, QIR_INSTALMENT_DATE(5)},
    {50, 14, "5.Částka pr.splatnosti"_w, true, QIR_INSTALMENT_AMOUNT(5)},
    {51, 10, "Zd.plnění - datum"_w, false, QIR_DATE_COLUMN(DATUM_DPH)},
    {52, 7, "Obd.DPH - přiznání"_w, false,
     [](const tHeader& h, int) {
       // Both parts are zero-led, e.g. month 3 of 2024 gives "03/2024".
       return WordToStrZ(h.OBDOBI_DPH_MM, 2) + "/" + WordToStrZ(h.OBDOBI_DPH_RRRR, 4);
     }},
    {53, 60, "Číslo daň. dokladu"_w, false, QIR_TEXT_COLUMN(CISLO_DD)},
    {54, 15, "Storno Id", false, QIR_TEXT_COLUMN(IdStorno)},
}};

#undef QIR_TEXT_COLUMN
#undef QIR_DATE_COLUMN
#undef QIR_AMOUNT_COLUMN
#undef QIR_ARRAY_COLUMN
#undef QIR_INSTALMENT_DATE
#undef QIR_INSTALMENT_AMOUNT

// ---------------------------------------------------------------------------
// Columns and lines

void tIssuedInvoiceSelection::ClearMasks() {
  // Each wildcard has the length of its field (Name 30 characters). UnpaidMode, Show and the
  // descendant flags are left as they are; ResetFilters clears UnpaidMode separately.
  Book = "????";
  Number = "??????????";
  Ico = "??????????";
  Year = "????";
  Month = "??";
  Kind = "????";
  Name = Str(std::size_t{30}, '?');
  Classification = "??????????";
  CustomerIco = "??????????";
  Currency = "???";
  TestSendDate = false;
}

// An empty layout means no columns are configured, and the list then falls back to the default
// line.
tInvoiceColumnLayout ParseIssuedInvoiceColumns(std::string_view value) {
  return ParseInvoiceColumns<tHeader>(kIssuedInvoiceColumns, value);
}

tInvoiceColumnLayout ReadIssuedInvoiceColumns() {
  // Reads the setting each time it is called; tRolovaniFH::Init calls it through
  // Side::ReadColumns.
  return ParseIssuedInvoiceColumns(ReadConfigValue("VFV_ROLOVANI_FH").view());
}

Str IssuedInvoiceColumnsLine(const tInvoiceColumnLayout& layout, const TIssuedInvoiceHeaderRec& header) {
  return InvoiceColumnsLine<tHeader>(kIssuedInvoiceColumns, layout, header);
}

Str IssuedInvoiceColumnsHeading(const tInvoiceColumnLayout& layout) {
  return InvoiceColumnsHeading<tHeader>(kIssuedInvoiceColumns, layout, [](const tInvoiceColumn<tHeader>& c) {
    // Column 39 has the heading "Nezaplaceno " with a trailing space, so appending the national
    // code separates it from column 38, which shows the foreign-currency amount.
    return c.Code == 39 ? c.Heading + TrimStr(NationalCurrencyCode) : Str(c.Heading);
  });
}

Str IssuedInvoiceDefaultLine(const TIssuedInvoiceHeaderRec& h) {
  // The identification is padded to 18. Characters 0 to 6 and 8 to 17 are kept, and the storno
  // mark takes the place of character 7.
  const Str shown = PadRight(FormatDocIdentByMask(Ident15<Role>(h), "*"), 18);
  // A blank currency name is shown as the national currency.
  const Str currency = TrimStr(h.NazevMeny).empty() ? Str(NationalCurrencyCode) : Str(h.NazevMeny);
  Str line = " " + WordToStrZ(h.KnihaVF, 4) + IntegratedMark<Role>(h) + shown.view().substr(0, 7) +
             StornoMark<Role>(h) + shown.view().substr(8, 10) + IssuedInvoiceStatusMark(h);
  // A "~" after the variable symbol marks an invoice whose PriznakPenale is 'P'.
  line += " " + PadRight(h.VAR_SYM, 10) + (h.PriznakPenale == 'P' ? "~" : " ");
  // For DRUH 3 the place of destination is shown instead of the first customer line.
  line += PadRight(h.DRUH == 3 ? h.MIST_URC.view() : h.ODB1a.view(), 30) + " ";
  line += FormatAmount(14, 2, h.CastkaCelkem) + " " + PadRight(currency, 4).view();
  line += PadRight(h.Vystavil, 21);
  line += PadRight(h.OKAMZIK_DATE + " " + h.OKAMZIK_TIME.view(), 30);
  return line;
}

Str IssuedInvoiceListLine(const tInvoiceColumnLayout& layout, const TIssuedInvoiceHeaderRec& header) {
  // The configured columns get a leading space so that both forms begin with one; FormatLine
  // relies on this when it writes its note mark into character 1.
  return layout.empty() ? IssuedInvoiceDefaultLine(header) : " " + IssuedInvoiceColumnsLine(layout, header);
}

Str IssuedInvoiceSortCaption(std::uint16_t index, bool unpaidModeSet) {
  return InvoiceSortCaption(kIssuedSortCaptions, index, unpaidModeSet);
}

// ---------------------------------------------------------------------------
// Filters

namespace {

// True only when month, year and kind all restrict nothing, so the period test can be skipped.
bool PeriodMasksOpen(const tIssuedInvoiceSelection& s) {
  return MaskIsOpen(s.Month) && MaskIsOpen(s.Year) && MaskIsOpen(s.Kind);
}

}  // namespace

bool IssuedInvoicePeriodPasses(const tIssuedInvoiceSelection& s, std::string_view ident) {
  if (PeriodMasksOpen(s)) return true;
  const tDocIdentParts parts = ParseDocIdent(ident);
  // A parsed month of 100 or more is not shown as a number; the two characters at offset 4 of the
  // identification are used instead. Padding to 15 first keeps the substring in range for short
  // identifications.
  const Str month =
      parts.Month >= 100 ? PadRight(PadRight(ident, 15).view().substr(4, 2), 2) : WordToStrZ(parts.Month, 2);
  if (!Fits(s.Month, month) || !Fits(s.Year, WordToStrZ(parts.Year, 4)) || !Fits(s.Kind, parts.Series))
    return false;
  // The fiscal-year test runs only after all three masks fit.
  return !(s.FiscalYearOnly && PeriodOutsideFiscalYear(parts.Month, parts.Year, false));
}

bool IssuedInvoiceListPasses(const tIssuedInvoiceSelection& s, const TIssuedInvoiceHeaderRec& h) {
  // The tests run cheapest first. Number is matched against VAR_SYM, not against the
  // identification.
  if (!Fits(s.Book, WordToStrZ(h.KnihaVF, 4))) return false;
  if (!IssuedInvoicePeriodPasses(s, h.Identifikace)) return false;
  if (!Fits(s.Number, h.VAR_SYM)) return false;
  if (s.UnpaidMode != 0) {
    // With an unpaid mode set, cancelled invoices are always refused. Mode 1 then drops those
    // whose unpaid amount is zero, and mode 2 keeps only those.
    if (h.Storno != 0) return false;
    const bool zero = UnpaidIsZero<Role>(h);
    if ((s.UnpaidMode == 1 && zero) || (s.UnpaidMode == 2 && !zero)) return false;
  }
  if (s.TypedOnly && h.TYP == 0) return false;
  if (!Fits(s.Classification, h.Partner) || !Fits(s.Name, h.ODB1a) || !Fits(s.CustomerIco, h.ICO_ODB))
    return false;
  if (s.TestSendDate) {
    const std::int32_t sent = DateToLong(h.DatumOdeslani);
    // Both bounds are inclusive and are compared as the longs converted when the dialog was
    // confirmed.
    if (sent < s.SendFromLong || sent > s.SendToLong) return false;
  }
  // ImportUcto nonzero counts as integrated: Show 1 refuses it and Show 2 requires it.
  if ((s.Show == 1 && h.ImportUcto != 0) || (s.Show == 2 && h.ImportUcto == 0)) return false;
  return true;
}

bool IssuedInvoiceSelectorPasses(const tIssuedInvoiceSelection& s, const tIssuedInvoiceAdmission& a,
                                 const TIssuedInvoiceHeaderRec& h, char keyPaidFlag) {
  if (!Fits(s.Book, WordToStrZ(h.KnihaVF, 4))) return false;
  if (!IssuedInvoicePeriodPasses(s, h.Identifikace)) return false;
  if (!Fits(s.Ico, h.ICO_ODB) || !Fits(s.Number, h.VAR_SYM)) return false;
  if (s.UnpaidMode != 0) {
    // The first character of a key 3 or 5 tells whether the invoice is paid without looking at the
    // amounts. A zero flag falls back to UnpaidIsZero. Unlike the list, cancelled invoices are not
    // refused here.
    const bool paid = keyPaidFlag != 0 ? keyPaidFlag == '1' : UnpaidIsZero<Role>(h);
    switch (s.UnpaidMode) {
      case 1:
        if (paid) return false;
        break;
      case 2:
        if (!paid) return false;
        break;
      case 3:
        // Mode 3 admits unpaid invoices and also paid ones with TYP 2 and PRIZNAK_ZAPOCTU 0.
        if (paid && !(h.TYP == 2 && h.PRIZNAK_ZAPOCTU == 0)) return false;
        break;
      default:
        break;
    }
  }
  if (s.TypedOnly && h.TYP == 0) return false;
  // A DRUH or TYP outside the bitset size is refused before indexing.
  if (h.DRUH >= a.Kinds.size() || !a.Kinds[h.DRUH]) return false;
  if (h.TYP >= a.Types.size() || !a.Types[h.TYP]) return false;
  const bool foreign = IsForeignCurrency(h.NazevMeny);
  if ((a.CurrencyMode == 0 && foreign) || (a.CurrencyMode == 1 && !foreign)) return false;
  // A blank invoice currency compares as the national code, so a mask naming the national currency
  // also matches invoices without a currency name.
  if (s.Currency != "???" && !MaskIsOpen(s.Currency)) {
    const std::string_view code =
        TrimStr(h.NazevMeny).empty() ? NationalCurrencyCode.view() : h.NazevMeny.view();
    if (!SameCurrencyCode(s.Currency, code)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// The parameters dialog

namespace {

// Width of the labels; the fields of the dialog start at column 2 + kLabel.
constexpr int kLabel = 28;

bool PickBook(Str& text) { return PickIssuedInvoiceBook(text); }

// A mask field of the period rows, without a label of its own.
TPrvek* PeriodField(TDialogQIR& d, std::uint16_t row, std::uint16_t length, void* data, std::int32_t size,
                    tHelpRoutine help = {}) {
  // Placed at the field column with no label, because the period rows carry their labels
  // separately in columns 2, 20 and 36.
  d.InsertField(nullptr, nullptr, 2 + kLabel, row, length, length, dtString, "/?", data, size, "");
  TPrvek* f = d.LastField;
  if (f && help) f->SetHandler(hkHelp, std::move(help));
  return f;
}

// The item of a currency in the combo list; 0 ("???") when it is not there.
std::int32_t CurrencyItem(const tComboItems& items, std::string_view code) {
  std::int32_t n = 0;
  for (const Str& item : items) {
    if (TrimStr(item) == TrimStr(code).view()) return n;
    ++n;
  }
  return 0;
}

}  // namespace

bool RunIssuedInvoiceParametersDialog(tIssuedInvoiceSelection& s, tIssuedInvoiceDialogForm form) {
  const bool list = form == tIssuedInvoiceDialogForm::List;
  const bool withCurrency = form == tIssuedInvoiceDialogForm::SelectorWithCurrency;
  // The list form is 17 rows high, or 18 with the "Zobrazit" choice; the selector is 10 rows, or
  // 11 with the currency row.
  const int height = list ? (s.OfferShow ? 18 : 17) : (withCurrency ? 11 : 10);
  TDialogQIR d;
  d.Setup(0, 0, 60, height, "Zadejte parametry výběru faktur ke zpracování"_w, "");

  TPrvek* first = MaskField(d, 2, 2, 4, "/?", &s.Book, sizeof s.Book, "Kniha faktur vydaných"_w, kLabel,
                            BookHelp<PickBook>());
  MaskField(d, 2, 3, 10, "/?", &s.Number, sizeof s.Number, "Číslo faktury"_w, kLabel);
  int row = 5;
  tComboItems currencies;
  std::int32_t currencyItem = 0;
  if (!list) {
    MaskField(d, 2, 4, 10, "/?", &s.Ico, sizeof s.Ico, "I Č O"_w, kLabel, AddressHelp<10>(5));
    if (withCurrency) {
      currencies = BuildCurrencyList("???");
      currencyItem = CurrencyItem(currencies, s.Currency);
      // A mask that the currency list does not hold stays on offer.
      if (currencyItem == 0 && !MaskIsOpen(s.Currency)) {
        // The unlisted mask is inserted right after the first item, with a leading space, and
        // preselected so that confirming the dialog keeps it.
        currencies.insert_after(currencies.begin(), " " + TrimStr(s.Currency));
        currencyItem = 1;
      }
      d.InsertComboBoxLabeled(2, 5, 5, currencies, &currencyItem, sizeof currencyItem,
                              PadRight("Měna faktury"_w, kLabel), "");
      row = 6;
    }
  }
  const auto r = [](int n) { return static_cast<std::uint16_t>(n); };
  // The period rows: the order of the parts of the start key in column 20,
  // the fields under the other fields.
  d.InsertLabel(2, r(row), "Účetní období"_w, "");
  d.InsertLabel(2, r(row + 2), "Druh dokladu", "");
  // The labels "[ 1 ]" to "[ 3 ]" in column 20 sit beside year, month and kind, in the order these
  // parts take in the start key.
  for (int n = 1; n <= 3; ++n) d.InsertLabel(20, r(row + n - 1), "[ " + LongToStr(n, 1) + " ]", "");
  PeriodField(d, r(row), 4, &s.Year, sizeof s.Year);
  d.InsertLabel(36, r(row), "rok", "");
  if (s.FiscalYearOnly && FiscalYearIsCalendarYear())
    d.InsertLabel(40, r(row), "(" + WordToStrZ(FiscalYearBounds.FirstYear, 4) + ")", "");
  PeriodField(d, r(row + 1), 2, &s.Month, sizeof s.Month);
  d.InsertLabel(36, r(row + 1), "měsíc"_w, "");
  PeriodField(d, r(row + 2), 4, &s.Kind, sizeof s.Kind, KindHelp());

  // Show and the send-date test are edited in locals and written back only after confirmation.
  std::int32_t show = s.Show;
  bool testDate = s.TestSendDate;
  int buttonsRow = row + 4;
  if (list) {
    InsertPartnerRows(
        d, 2, 9,
        {s.Name, AddressHelp<30>(2), s.Classification, s.CustomerIco, "Testovat datum odeslání"_w, testDate,
         s.SendFrom, s.SendTo, 4, 22, s.OfferShow ? &show : nullptr});
    // The list's buttons sit below the partner rows that start at row 9; the selector's go two
    // rows below the kind row.
    buttonsRow = s.OfferShow ? 17 : 16;
  }
  if (!RunSelectionDialog(d, first, buttonsRow)) return false;

  if (withCurrency) {
    std::int32_t n = 0;
    for (const Str& item : currencies)
      if (n++ == currencyItem) s.Currency = TrimStr(item).view();
    if (TrimStr(s.Currency).empty()) s.Currency = "???";
  }
  s.Show = show;
  s.TestSendDate = testDate;
  // The entered texts are converted once here so that the filter compares longs.
  s.SendFromLong = DateToLong(s.SendFrom);
  s.SendToLong = DateToLong(s.SendTo);
  return true;
}

namespace {

// Steps before and after the dialog that the list and the selector share:
// the presets, the start key of a confirmed dialog and the wildcards of a
// cancelled one.
bool AskParameters(TBrowser& window, tIssuedInvoiceSelection& s, tIssuedInvoiceDialogForm form) {
  // The year is preset from the fiscal year when that is a calendar year. Otherwise the working
  // date's first three year digits plus "?" are used, e.g. "15.03.2024" gives "202?".
  if (s.FiscalYearOnly || s.AskParameters) {
    if (FiscalYearIsCalendarYear())
      s.Year = WordToStrZ(FiscalYearBounds.FirstYear, 4).view();
    else
      s.Year = Str(WorkingDate().view().substr(6, 3)) + "?";
  }
  // OpenYear overrides the preset year.
  if (s.OpenYear) s.Year = "????";
  s.TestSendDate = false;
  const str10 today = WorkingDate();
  // The send range runs from the first of the working month to the working date, e.g. " 1.03.2024"
  // to "15.03.2024".
  s.SendFrom = Str(" 1") + today.view().substr(2);
  s.SendTo = today;
  s.Show = 0;
  // Without the dialog the presets stand and the list opens at once.
  if (!s.AskParameters) return true;

  if (!RunIssuedInvoiceParametersDialog(s, form)) {
    // A cancelled dialog leaves every mask open again before the window gives up.
    s.ClearMasks();
    return false;
  }
  // A start order the descendant set (a prefix index, even without a
  // prefix) stays.
  if (window.StartKey.empty() && window.KeyPrefix.empty() && window.KeyPrefixIndex == 0) {
    window.CurrentIndex = 1;
    const Str prefix = MaskPrefix({s.Year.view(), s.Month.view(), s.Kind.view()}, 10);
    if (!prefix.empty()) {
      window.KeyPrefix = prefix;
      window.KeyPrefixIndex = 1;
    }
  }
  // A message set by a descendant is kept.
  if (window.EmptyListText.empty())
    window.EmptyListText = MessageLines({"Vámi zadaným parametrům "_w, "nevyhověla žádná data."_w});
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// The list

tRolovaniFH::tRolovaniFH(QWidget* parent) : tInvoiceWindowOf(parent) {}
tRolovaniFH::~tRolovaniFH() = default;

bool tRolovaniFH::Init(int width, int rows, std::string_view caption, std::string_view header,
                       std::string_view mode, std::uint16_t windowNumber) {
  // ReadColumns stores the layout in Columns. When it is empty the caller's heading is used;
  // otherwise the configured heading replaces it.
  const Str columns = Side::ReadColumns(*this);
  return TBrowser::Init(width, rows, caption, Columns.empty() ? Str(header) : columns, mode, windowNumber);
}

bool tRolovaniFH::AcceptRecord() {
  // Reset for each record, so that ReadCurrent reads the header of the current key afresh.
  RecordRead = false;
  const tIssuedInvoiceSelection& s = Selection;
  // Every test apart from the period must be open. The period must be open too, or the window must
  // be in key order 1, where the key starts with the identification.
  const bool recordFree = MaskIsOpen(s.Book) && MaskIsOpen(s.Number) && s.UnpaidMode == 0 && !s.TypedOnly &&
                          MaskIsOpen(s.Classification) && MaskIsOpen(s.Name) && MaskIsOpen(s.CustomerIco) &&
                          !s.TestSendDate && s.Show == 0 && (PeriodMasksOpen(s) || CurrentIndex == 1);
  // In key order 1 the key is the identification.
  if (recordFree) return IssuedInvoicePeriodPasses(s, CurrentKey.view().substr(0, 15));
  const TIssuedInvoiceHeaderRec* h = ReadCurrent();
  // A header that cannot be read is refused.
  return h && IssuedInvoiceListPasses(s, *h);
}

void tRolovaniFH::FormatLine(int row, Str& line) {
  const TIssuedInvoiceHeaderRec& h = BufferOfRecord[static_cast<std::size_t>(row)];
  line = IssuedInvoiceListLine(Columns, h);
  // The "!" goes into character 1, just after the leading space of every line, and only when a
  // note file is open.
  if (Notes && line.size() >= 2 && FindNoteByIdent(*Notes, h.Identifikace, 0)) line[1] = '!';
}

bool tRolovaniFH::AskSelectionParameters() {
  return AskParameters(*this, Selection, tIssuedInvoiceDialogForm::List);
}

// ---------------------------------------------------------------------------
// The selector

tSelekceFH::tSelekceFH(QWidget* parent) : tInvoiceWindowOf(parent) {}
tSelekceFH::~tSelekceFH() = default;

bool tSelekceFH::AcceptRecord() {
  RecordRead = false;
  const tIssuedInvoiceSelection& s = Selection;
  // Only keys 3 and 5 carry the paid flag as their first character; other keys, or an empty key,
  // give 0.
  const char keyPaid = (CurrentIndex == 3 || CurrentIndex == 5) && !CurrentKey.empty() ? CurrentKey[0] : 0;
  // Decided by the key alone: the period in key order 1, the paid flag in
  // key orders 3 and 5.
  const bool admitsAll =
      Admission.Kinds.count() >= 4 && Admission.Types.count() >= 3 && Admission.CurrencyMode == 2;
  // Mode 3 can't be decided from the key because it also needs TYP and PRIZNAK_ZAPOCTU from the
  // header.
  const bool recordFree = MaskIsOpen(s.Book) && MaskIsOpen(s.Ico) && MaskIsOpen(s.Number) && !s.TypedOnly &&
                          admitsAll && MaskIsOpen(s.Currency) &&
                          (s.UnpaidMode == 0 || (keyPaid != 0 && s.UnpaidMode != 3)) &&
                          (PeriodMasksOpen(s) || CurrentIndex == 1);
  if (recordFree) {
    if (CurrentIndex == 1 && !IssuedInvoicePeriodPasses(s, CurrentKey.view().substr(0, 15))) return false;
    // On the key path the flag itself decides: '0' is unpaid and '1' is paid.
    if (s.UnpaidMode == 1) return keyPaid == '0';
    if (s.UnpaidMode == 2) return keyPaid == '1';
    return true;
  }
  const TIssuedInvoiceHeaderRec* h = ReadCurrent();
  // The key flag is passed on so that the header filter does not recompute paid status from the
  // amounts.
  return h && IssuedInvoiceSelectorPasses(s, Admission, *h, keyPaid);
}

bool tSelekceFH::RunParameters(tIssuedInvoiceDialogForm form) {
  // The list and the selector share presets, dialog and start key; only the dialog form differs.
  return AskParameters(*this, Selection, form);
}

bool tSelekceFH::AskSelectionParameters() { return RunParameters(tIssuedInvoiceDialogForm::Selector); }

bool tSelekceFH::AskSelectionParametersWithCurrency() {
  return RunParameters(tIssuedInvoiceDialogForm::SelectorWithCurrency);
}

}  // namespace qir
