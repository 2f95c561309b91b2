// What the issued- and received-invoice lists (invoices/IssuedInvoiceList,
// invoices/ReceivedInvoiceList) share inside their units: the column
// contents, the sort-order captions, the mask test and the fields of the
// selection dialogs.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/Str.h"
#include "base/Text.h"
#include "codelists/a_FiDrDo.h"
#include "invoices/InvoiceListFrame.h"
#include "partners/a_FiExAd.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/Prvek.h"

namespace qir {

// ---- column contents --------------------------------------------------------

// A date column: dd.mm.yy when it is 8 wide.
inline Str DateColumn(std::string_view date, int width) {
  return width == 8 ? Str(DateByMask(date, "RR").view()) : Str(date);
}
inline Str AmountColumn(double amount) { return TrimStr(FormatAmount(14, 2, amount)); }

// "*" for a cancelled invoice (Storno 1), "#" for a cancelling one (2).
template <class Role>
char StornoMark(const typename Role::Header& h) {
  const auto storno = h.*Role::Storno;
  return storno == 1 ? '*' : storno == 2 ? '#' : ' ';
}
// "ú" for an invoice integrated into the accounts.
template <class Role>
std::string_view IntegratedMark(const typename Role::Header& h) {
  return h.*Role::Integrated != 0 ? "ú"_w : " ";
}
// The identification padded to its 15 characters.
template <class Role>
Str Ident15(const typename Role::Header& h) {
  return PadRight(h.*Role::Ident, 15);
}

// Nothing left unpaid, in the invoice's currency and in the home one.
template <class Role>
bool UnpaidIsZero(const typename Role::Header& h) {
  return AmountIsZero(h.*Role::Currency, 0, h.NEZAPLACENO_CIZI_MENA, h.*Role::Unpaid);
}

// Column contents by field, over the header type tHeader of the unit.
#define QIR_TEXT_COLUMN(field) [](const tHeader& h, int) { return Str(h.field.view()); }
#define QIR_DATE_COLUMN(field) [](const tHeader& h, int w) { return DateColumn(h.field, w); }
#define QIR_AMOUNT_COLUMN(field) [](const tHeader& h, int) { return AmountColumn(h.field); }
#define QIR_ARRAY_COLUMN(field, n) [](const tHeader& h, int) { return Str(h.field[n].view()); }

// ---- sort orders --------------------------------------------------------------

// What a key of the headers sorts by.
enum class tInvoiceSort : std::uint8_t {
  Ident,
  Year,
  PaidName,
  Number,
  DueDate,
  PaidSymbol,
  NameCode,
  Unpaid
};

// The sort orders of a side: what keys 1.. sort by, the partner in the
// captions, whether "by name" reads shorter while a paid mode is set, and
// the words before "částky v".
struct tInvoiceSortCaptions {
  std::array<tInvoiceSort, 8> Keys;
  std::size_t KeyCount;
  std::string_view Partner;
  bool ShortPaidName;
  std::string_view UnpaidAmount;
};

// FAHL keys 1..7 and LFHL keys 1..8.
inline constexpr tInvoiceSortCaptions kIssuedSortCaptions{
    {tInvoiceSort::Ident, tInvoiceSort::Year, tInvoiceSort::PaidName, tInvoiceSort::Number,
     tInvoiceSort::PaidSymbol, tInvoiceSort::NameCode, tInvoiceSort::Unpaid},
    7,
    "odběratele"_w,
    true,
    "výše nezaplacené"_w};
inline constexpr tInvoiceSortCaptions kReceivedSortCaptions{
    {tInvoiceSort::Ident, tInvoiceSort::Year, tInvoiceSort::PaidName, tInvoiceSort::Number,
     tInvoiceSort::DueDate, tInvoiceSort::PaidSymbol, tInvoiceSort::NameCode, tInvoiceSort::Unpaid},
    8,
    "dodavatele",
    false,
    "nezaplacené"_w};

// The caption of sort order `index` (1..); `paidModeSet` shortens the
// orders that begin with the paid flag.
inline Str InvoiceSortCaption(const tInvoiceSortCaptions& side, std::uint16_t index, bool paidModeSet) {
  if (index < 1 || index > side.KeyCount) return {};
  const Str partner(side.Partner);
  switch (side.Keys[index - 1]) {
    using enum tInvoiceSort;
    case Ident:
      return Str("tříděno dle identifikace dokladu (RRRRMMDDDDCCCCC)"_w);
    case Year:
      return Str("tříděno dle příznaku roku (0001-aktuální, 0000-ostatní), druhu a čísla dokladu"_w);
    case PaidName:
      return (paidModeSet && side.ShortPaidName ? "tříděno dle názvu "_w
                                                : "tříděno dle nezaplacenosti faktury (0,1) a názvu "_w) +
             partner;
    case Number:
      return Str("tříděno dle čísla faktury"_w);
    case DueDate:
      return Str("tříděno dle data splatnosti"_w);
    case PaidSymbol:
      return Str(paidModeSet ? "tříděno dle variabilního symbolu"_w
                             : "tříděno dle nezaplacenosti faktury (0,1) a variabilního symbolu"_w);
    case NameCode:
      return "tříděno dle názvu a zatřídění "_w + partner;
    case Unpaid:
      return Str(
          JoinText("tříděno dle "_w, side.UnpaidAmount, " částky v "_w, TrimStr(NationalCurrencyCode)));
  }
  return {};
}

// ---- filters and the selection dialogs ------------------------------------------

// A mask of "?" only passes everything.
inline bool Fits(std::string_view mask, std::string_view text) {
  return MaskIsOpen(mask) || MatchMask(mask, text);
}

template <std::size_t N>
void WithoutMarks(ShortStr<N>& text) {
  text = RemoveChar(text.view(), '?');
}

// A mask field with its label and F7 help; the help sees the field's variable.
inline TPrvek* MaskField(TDialogQIR& d, std::uint16_t col, std::uint16_t row, std::uint16_t length,
                         std::string_view picture, void* data, std::int32_t size, std::string_view label,
                         int labelWidth, tHelpRoutine help = {}) {
  d.InsertPrvek(col, row, length, length, dtString, picture, data, size, PadRight(label, labelWidth), "");
  TPrvek* f = d.LastField;
  if (f && help) f->SetHandler(hkHelp, std::move(help));
  return f;
}

// The help of an external-address field by the key of the address book.
template <std::size_t N>
tHelpRoutine AddressHelp(std::uint8_t key) {
  return [key](void* data, void*) {
    auto& field = *static_cast<ShortStr<N>*>(data);
    Str text = RemoveChar(field.view(), '?');
    if (!SelectExternalAddressField(text, key, nullptr)) return false;
    field = text.view();
    return true;
  };
}

// The help of a book mask: the side's book picker `pick` (over the mask
// without its "?") fills the mask.
template <bool (*Pick)(Str&)>
tHelpRoutine BookHelp() {
  return [](void* data, void*) {
    auto& book = *static_cast<str4*>(data);
    Str text = RemoveChar(book.view(), '?');
    if (!Pick(text)) return false;
    book = text.view();
    return true;
  };
}

// The help of a document-kind mask.
inline tHelpRoutine KindHelp() {
  return [](void* data, void*) {
    auto& kind = *static_cast<str4*>(data);
    WithoutMarks(kind);
    return DocumentKindTextFieldHelp(kind);
  };
}

// The items of "Zobrazit": integrated, not integrated, every document.
inline tComboItems IntegrationItems() {
  tComboItems items;
  for (std::string_view t :
       {"pouze integrované doklady"_w, "pouze neintegrované doklady"_w, "doklady komplet"_w})
    items = AddComboItem(t, std::move(items));
  return items;
}

// The partner rows of a selection dialog: the name, classification and
// IČO masks, the date test and its bounds, and "Zobrazit" when offered.
struct tPartnerRows {
  str30& Name;
  tHelpRoutine NameHelp;
  str10& Classification;
  str10& Ico;
  std::string_view DateTest;  // the check box's text
  bool& TestDate;
  str10& From;
  str10& To;
  std::uint16_t FromCol, ToCol;
  std::int32_t* Show = nullptr;  // the "Zobrazit" item, when offered
};

// The rows from `row` on in column `col`: the masks, the date test two rows
// under them, its bounds in the next row and "Zobrazit" in the row after.
inline void InsertPartnerRows(TDialogQIR& d, std::uint16_t col, std::uint16_t row, const tPartnerRows& p) {
  constexpr int kLabelWidth = 15;
  const auto r = [row](int n) { return static_cast<std::uint16_t>(row + n); };
  MaskField(d, col, row, 30, "/?", &p.Name, sizeof p.Name, "Název firmy"_w, kLabelWidth, p.NameHelp);
  MaskField(d, col, r(1), 10, "/?", &p.Classification, sizeof p.Classification, "Zatřídění"_w, kLabelWidth,
            AddressHelp<10>(3));
  MaskField(d, col, r(2), 10, "/?", &p.Ico, sizeof p.Ico, "IČO"_w, kLabelWidth, AddressHelp<10>(5));
  d.InsertCheckBox(nullptr, nullptr, col, r(4), 30, &p.TestDate, p.DateTest, "");
  d.InsertPrvek(p.FromCol, r(5), 10, 0, dtDate, "", &p.From, sizeof p.From, "od ", "");
  d.InsertPrvek(p.ToCol, r(5), 10, 0, dtDate, "", &p.To, sizeof p.To, "do ", "");
  if (p.Show)
    d.InsertComboBoxLabeled(col, r(6), 28, IntegrationItems(), p.Show, sizeof *p.Show,
                            PadRight("Zobrazit", kLabelWidth), "");
}

// The buttons in `buttonsRow`, the dialog fitted and run from `first`;
// false when it is left.
inline bool RunSelectionDialog(TDialogQIR& d, TPrvek* first, int buttonsRow) {
  d.InsertButtons(0, buttonsRow, "potvrzení"_w, "", 0, buttonsRow, "odchod", "");
  FitClientHeight(d);
  d.FocusControl = first;
  return d.Execute();
}

}  // namespace qir
