// The received-invoice browser (tRolovaniLFD, one invoice is picked) and
// selector (tSelekceLFD, several are marked) over the headers of LFHL. Both
// filter by the masks of one dialog, draw an invoice as one line whose
// columns the setting LFD_ROLOVANI_LH may configure, and sort by the eight
// keys of LFHL. They are bases of the received-invoice pickers (the choice
// to pay, the statement import): every step is overridable and the filter
// reads a header at most once per key, and only when the key cannot answer.
//
// Columns (code, default width, heading, alignment "R" = padded on the right):
//   01 13 Doklad  "ú" when integrated, series/number, "*"/"#" by STORNO 1/2,
//         the status mark       02 07 Úč.obd. mm/yyyy (mm/yy in 5)
//   03 04 KFD zero-led to the width   04 VAR_SYM   05 HS_OBJED   06 MATCH_DODAV
//   07 ICO_DOD  08 DIC  09-11 NAZ_FIRM1..3_DOD  12 ADR  13 MESTO  14 PSC  15 STAT
//   16 LIKVIDATOR  17 PREDANO  18-20 PRIJEMCE1..3  21 DATUM_PRIJETI*
//   22 DATUM_SPLATNOSTI*  23 OKAMZIK_DATE*  24 OKAMZIK_TIME  25 payment form
//   26 VYSTAVIL  27 ZAKAZKA  28 CASTKA_CELKEM#  29 CELKEM_BEZ_DPH#  30 currency
//   31 NEZAPLACENO_CIZI_MENA#  32 CASTKA_NEZAPL#  33 CASTKA_PRIKAZU#
//   34 CASTKA_UHRAD#  35 rate (foreign invoices only)  36 DATUM_ZDPLNENI*
//   37 VAT period mm/yyyy  38 DATUM_VYSTAVENI_FA*  39 CISLO_DD  40 BS_DOD/bank
//   41 NAZ_BANKY_DOD  42 STORNO_IDENTIFIKACE  43 STREDISKO (5 digits)
// * a date: dd.mm.yy when the width is 8;  # FormatAmount(14, 2), trimmed.
// At most 43 entries are taken; heading and line are cut to 255 characters.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "invoices/InvoiceListFrame.h"
#include "invoices/ReceivedInvoices.h"
#include "records/InvoiceRecords.h"
#include "records/NoteRecords.h"
#include "ui/a_Select.h"

class QToolButton;

namespace qir {

class TDialogQIR;

inline constexpr std::size_t kMaxReceivedInvoiceColumns = 43;
inline constexpr std::size_t kMaxReceivedInvoiceLine = 255;
// The starting DRUH and TYP sets of the received-invoice choosers (also
// those of the book picker).
inline constexpr std::bitset<8> kReceivedInvoiceKinds{0b111};
inline constexpr std::bitset<8> kReceivedInvoiceTypes{0b111};

// The filter fields of the received-invoice browser and selector; a mask of
// "?" only restricts nothing.
struct tReceivedInvoiceFilter {
  // 0 all, 1 unpaid only, 2 paid only; the selector also 3: unpaid, or a
  // paid advance not yet fully offset.
  std::uint8_t PaymentStateMode = 0;
  str4 KfdMask{"????"};
  str2 PeriodMonthMask{"??"};
  str4 PeriodYearMask{"????"};
  str4 DocKindMask{"????"};
  str10 InvoiceNumberMask{"??????????"};
  str10 ClassificationMask{"??????????"};
  str30 SupplierNameMask{"??????????????????????????????"};
  str10 IcoMask{"??????????"};
  str10 ReceiptDateFrom, ReceiptDateTo;
  std::int32_t ReceiptFromLong = 0, ReceiptToLong = 0;
  bool TestReceiptDate = false;
  bool AllYears = false;
  bool TypedOnly = false;
  bool CurrentFiscalYearOnly = false;
  bool AskSelection = false;
  // Browser only.
  bool ForeignCurrencyOnly = false;
  bool ShowIntegrationChoice = false;
  std::uint8_t IntegrationFilter = 0;  // 0 all, 1 not integrated, 2 integrated
  // Selector only.
  str3 CurrencyMask{"???"};  // empty: the national currency
  std::bitset<8> DruhSet = kReceivedInvoiceKinds;
  std::bitset<8> TypSet = kReceivedInvoiceTypes;
  std::uint8_t CurrencyKind = 2;  // 0 without a currency code, 1 with one, 2 all

  // The starting values; the receipt dates from the working date.
  void ResetFilter();
};

// ---- columns and lines ------------------------------------------------------

inline constexpr std::size_t kReceivedInvoiceColumnCount = 43;
extern const std::array<tInvoiceColumn<TReceivedInvoiceHeaderRec>, kReceivedInvoiceColumnCount>
    kReceivedInvoiceColumns;

// The layout of an LFD_ROLOVANI_LH value (a token without a width gives
// width 0); LoadReceivedInvoiceColumns reads the setting and gives the
// heading line (empty without columns).
tInvoiceColumnLayout ParseReceivedInvoiceColumns(std::string_view value);
Str LoadReceivedInvoiceColumns(tInvoiceColumnLayout& layout);
Str ReceivedInvoiceColumnsHeading(const tInvoiceColumnLayout& layout);
// A space and the configured columns of an invoice.
Str FormatReceivedInvoiceColumns(const tInvoiceColumnLayout& layout, const TReceivedInvoiceHeaderRec& header);
// The built-in heading and line of the browser.
Str ReceivedInvoiceDefaultHeading();
Str ReceivedInvoiceDefaultLine(const TReceivedInvoiceHeaderRec& header);
// The built-in selector line after the mark.
Str ReceivedInvoiceSelectorLine(const TReceivedInvoiceHeaderRec& header);
// The caption of sort order (LFHL key) 1 to 8; key 6 reads shorter while a
// payment-state mode is set.
Str ReceivedInvoiceSortCaption(std::uint16_t index, bool paymentStateSet);

// ---- filters -----------------------------------------------------------------

// The header of the key under test, read when first asked for; null when it
// cannot be read.
using tHeaderSource = std::function<const TReceivedInvoiceHeaderRec*()>;

// The period masks against an identification.
bool ReceivedInvoicePeriodPasses(const tReceivedInvoiceFilter& f, std::string_view ident);
// The filters of the browser and of the selector over the key of sort order
// `order`; the header is asked for only by tests the key cannot answer.
bool ReceivedInvoiceBrowserPasses(const tReceivedInvoiceFilter& f, std::uint16_t order, std::string_view key,
                                  const tHeaderSource& header);
bool ReceivedInvoiceSelectorPasses(const tReceivedInvoiceFilter& f, std::uint16_t order, std::string_view key,
                                   const tHeaderSource& header);

// ---- the selection dialog ------------------------------------------------------

enum class tReceivedInvoiceDialogForm : std::uint8_t { Browser, Selector, SelectorWithCurrency };
// The presets, "Zadejte parametry výběru faktur ke zpracování" while
// AskSelection is set, and the start prefix of a confirmed dialog; false
// (masks reset) when it is cancelled.
bool AskReceivedInvoiceSelection(TBrowser& window, tReceivedInvoiceFilter& f,
                                 tReceivedInvoiceDialogForm form);

// ---- the windows ---------------------------------------------------------------

template <>
struct tInvoiceListSide<tReceivedInvoiceRole> {
  static constexpr std::uint16_t KeyCount = 8;
  template <class W>
  static bool OpenFiles(W& w) {
    return OpenReceivedInvoiceDocumentFiles(w.Headers, w.LinesFile, false);
  }
  template <class W>
  static void CloseFiles(W& w) {
    CloseReceivedInvoiceDocumentFiles(w.Headers, w.LinesFile);
  }
  template <class W>
  static auto& Notes(W& w) {
    return w.NotesFile;
  }
  template <class W>
  static const tInvoiceColumnLayout& Columns(W& w) {
    return w.ColumnTable;
  }
  template <class W>
  static Str ReadColumns(W& w) {
    return LoadReceivedInvoiceColumns(w.ColumnTable);
  }
  template <class W>
  static void ResetFilters(W& w) {
    w.ResetFilter();
  }
  template <class W>
  static bool PaidModeSet(W& w) {
    return w.PaymentStateMode != 0;
  }
  static Str SortCaption(std::uint16_t index, bool paidModeSet) {
    return ReceivedInvoiceSortCaption(index, paidModeSet);
  }
  template <class W>
  static Str SelectorLine(W& w, const TReceivedInvoiceHeaderRec& header) {
    return w.ColumnTable.empty() ? ReceivedInvoiceSelectorLine(header)
                                 : FormatReceivedInvoiceColumns(w.ColumnTable, header);
  }
};

class tRolovaniLFD : public tInvoiceWindowOf<tReceivedInvoiceRole, TBrowser, tRolovaniLFD>,
                     public tReceivedInvoiceFilter {
  Q_OBJECT
 public:
  explicit tRolovaniLFD(QWidget* parent = nullptr);
  ~tRolovaniLFD() override;

  // The column table and heading, the browser, the filters, the notes and
  // the four tool buttons.
  virtual bool Init(std::string_view caption, std::string_view mode, std::uint16_t placementItem);
  using TBrowser::Init;
  bool CanExecute() override;
  bool AcceptRecord() override;
  void FormatLine(int row, Str& line) override;
  virtual void ShowReceivedInvoiceIssueMoment();
  virtual void ShowReceivedInvoiceFlagLegend();
  virtual void ShowReceivedInvoiceAttachments();

  // LFHL and LFPO shared.
  std::unique_ptr<tFileLFPO> LinesFile;
  tInvoiceColumnLayout ColumnTable;
  std::unique_ptr<tNotesFile> NotesFile;
  bool IssueMomentReadOnly = true;
  QToolButton* IssueMomentButton = nullptr;
  QToolButton* LegendButton = nullptr;
  QToolButton* AttachmentsButton = nullptr;
  QToolButton* CalendarButton = nullptr;

 protected:
  // The current row's record into CurrentRecord; false on an empty list.
  bool TakeCurrentRow();

 private:
  // A tool button right of the refresh button, `place` buttons on.
  QToolButton* AddPlacedButton(int index, int place, tPicture picture, std::string_view tip);
};

class tSelekceLFD : public tInvoiceWindowOf<tReceivedInvoiceRole, TSelector, tSelekceLFD>,
                    public tReceivedInvoiceFilter {
  Q_OBJECT
 public:
  explicit tSelekceLFD(QWidget* parent = nullptr);
  ~tSelekceLFD() override;

  bool AcceptRecord() override;
  bool AskSelectionParameters() override;
  bool AskSelectionParametersWithCurrency() override;

  std::unique_ptr<tFileLFPO> LinesFile;
  tInvoiceColumnLayout ColumnTable;
};

}  // namespace qir
