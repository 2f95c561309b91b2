// The issued-invoice list (tRolovaniFH, one invoice is picked) and selector
// (tSelekceFH, several are marked) over the headers of FAHL. Both filter by
// the parameters of one dialog, draw an invoice as one line whose columns the
// setting VFV_ROLOVANI_FH may configure, and sort by the seven keys of FAHL.
// They are bases: the invoice pickers of the statement import and the choice
// of invoices to pay derive from them and call their operations as
// inherited; the defaults of the flags a descendant sets are all off.
//
// Columns (code, default width, heading, alignment, content):
//   01 13 Doklad L  "ú" when integrated, series/number (10), "*"/"#" by
//                   Storno 1/2, status mark        02 07 Úč.obd. L  mm/yyyy (mm/yy in 5)
//   03 04 KFV R  book, zero-led to the width      04 10 VAR_SYM   05 18 HS_OBJEDN
//   06 10 Partner   07 10 ICO_ODB   08 15 DIC_ODB   09-12 30 ODB1a..ODB1d
//   13 30 ODB2   14 25 ODB_MESTO   15 10 ODB_PSC   16 30 ODB_STAT   17 04 DEALER
//   18-21 20 PRIJEM1..4   22-24 20 KON_PRIJM1..3   25 20 ZP_DOPR   26 20 ORG_JEDN
//   27 20 MIST_URC   28 10 DatumOdeslani*   29 10 "průb.spl." or DatumSplatnosti*
//   30 10 OKAMZIK_DATE*   31 12 OKAMZIK_TIME   32 15 payment form   33 20 Vystavil
//   34 10 ZAKAZKOVY_LIST   35 14 CastkaCelkem# R   36 14 CELKEM_BEZ_DPH# R
//   37 03 currency   38 14 NEZAPLACENO_CIZI_MENA# R   39 15 NezaplacenaCastka# R
//   40 28 rate (foreign invoices only)   41-50 10/14 instalment date*/amount# R
//   (periodic due dates only)   51 10 DATUM_DPH*   52 07 VAT period mm/yyyy
//   53 60 CISLO_DD   54 15 IdStorno
// * a date: dd.mm.yy when the width is 8;  # FormatAmount(14, 2), trimmed.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "invoices/InvoiceListFrame.h"
#include "invoices/IssuedInvoices.h"
#include "records/InvoiceRecords.h"
#include "records/NoteRecords.h"
#include "ui/a_Select.h"

namespace qir {

// The parameters an issued-invoice list is filtered by. A mask of "?" only
// restricts nothing.
struct tIssuedInvoiceSelection {
  str4 Book{"????"};
  str10 Number{"??????????"};
  str10 Ico{"??????????"};  // selector
  str4 Year{"????"};
  str2 Month{"??"};
  str4 Kind{"????"};                             // the series of the identification
  str30 Name{"??????????????????????????????"};  // list
  str10 Classification{"??????????"};            // list
  str10 CustomerIco{"??????????"};               // list
  str3 Currency{"???"};                          // selector
  // 0 all, 1 unpaid only, 2 paid only; the selector also 3: unpaid and the
  // paid advance invoices in no compensation.
  std::uint8_t UnpaidMode = 0;
  bool TestSendDate = false;
  str10 SendFrom, SendTo;  // as entered
  std::int32_t SendFromLong = 0, SendToLong = 0;
  // "Zobrazit": 0 every invoice, 1 not integrated only, 2 integrated only.
  std::int32_t Show = 0;
  // Set by descendants.
  bool AskParameters = false;   // show the dialog
  bool FiscalYearOnly = false;  // periods outside the fiscal year refused
  bool OpenYear = false;        // the year mask forced to "????"
  bool TypedOnly = false;       // TYP 0 refused
  bool OfferShow = false;       // the "Zobrazit" choice in the dialog

  // Every mask back to its wildcards, the send-date test off.
  void ClearMasks();
};

// What the selector admits besides the masks.
struct tIssuedInvoiceAdmission {
  std::bitset<8> Kinds{0b1111};  // DRUH 0 to 3
  std::bitset<8> Types{0b111};   // TYP 0 to 2
  // 0 only invoices in the domestic currency, 1 only foreign ones, 2 all.
  std::uint8_t CurrencyMode = 2;
};

// ---- columns and lines ------------------------------------------------------

inline constexpr std::size_t kIssuedInvoiceColumnCount = 54;
extern const std::array<tInvoiceColumn<TIssuedInvoiceHeaderRec>, kIssuedInvoiceColumnCount>
    kIssuedInvoiceColumns;

// The layout of a VFV_ROLOVANI_FH value; ReadIssuedInvoiceColumns reads the
// setting.
tInvoiceColumnLayout ParseIssuedInvoiceColumns(std::string_view value);
tInvoiceColumnLayout ReadIssuedInvoiceColumns();
// The configured columns of an invoice and their heading line.
Str IssuedInvoiceColumnsLine(const tInvoiceColumnLayout& layout, const TIssuedInvoiceHeaderRec& header);
Str IssuedInvoiceColumnsHeading(const tInvoiceColumnLayout& layout);
// The fixed line of an invoice when no columns are configured.
Str IssuedInvoiceDefaultLine(const TIssuedInvoiceHeaderRec& header);
// The line of an invoice in the list: a space and the configured columns, or
// the default line (which begins with a space).
Str IssuedInvoiceListLine(const tInvoiceColumnLayout& layout, const TIssuedInvoiceHeaderRec& header);
// The description of sort order (FAHL key) 1 to 7; keys 3 and 5 read shorter
// while an unpaid mode is set.
Str IssuedInvoiceSortCaption(std::uint16_t index, bool unpaidModeSet);

// ---- filters -----------------------------------------------------------------

// The period masks (month, year, kind) against an identification; with the
// fiscal-year restriction a period outside the fiscal year fails too.
bool IssuedInvoicePeriodPasses(const tIssuedInvoiceSelection& s, std::string_view ident);
// The list's filter of a header, test by test.
bool IssuedInvoiceListPasses(const tIssuedInvoiceSelection& s, const TIssuedInvoiceHeaderRec& h);
// The selector's filter of a header; `keyPaidFlag` is the first character of
// a key 3 or 5 ("0" unpaid, "1" paid), or 0 to take it from the amounts.
bool IssuedInvoiceSelectorPasses(const tIssuedInvoiceSelection& s, const tIssuedInvoiceAdmission& a,
                                 const TIssuedInvoiceHeaderRec& h, char keyPaidFlag);

// ---- the parameters dialog ---------------------------------------------------

enum class tIssuedInvoiceDialogForm : std::uint8_t { List, Selector, SelectorWithCurrency };
// "Zadejte parametry výběru faktur ke zpracování" in one of its forms over
// the masks; true when confirmed (the send-date bounds then converted).
bool RunIssuedInvoiceParametersDialog(tIssuedInvoiceSelection& s, tIssuedInvoiceDialogForm form);

// ---- the windows ---------------------------------------------------------------

template <>
struct tInvoiceListSide<tIssuedInvoiceRole> {
  static constexpr std::uint16_t KeyCount = 7;
  template <class W>
  static bool OpenFiles(W& w) {
    return OpenIssuedInvoiceDocumentFiles(w.Headers, w.Lines, w.ItemLines);
  }
  template <class W>
  static void CloseFiles(W& w) {
    CloseIssuedInvoiceDocumentFiles(w.Headers, w.Lines, w.ItemLines);
  }
  template <class W>
  static auto& Notes(W& w) {
    return w.Notes;
  }
  template <class W>
  static const tInvoiceColumnLayout& Columns(W& w) {
    return w.Columns;
  }
  template <class W>
  static Str ReadColumns(W& w) {
    w.Columns = ReadIssuedInvoiceColumns();
    return w.Columns.empty() ? Str() : " " + IssuedInvoiceColumnsHeading(w.Columns);
  }
  template <class W>
  static void ResetFilters(W& w) {
    w.Selection.ClearMasks();
    w.Selection.UnpaidMode = 0;
    w.Admission = tIssuedInvoiceAdmission{};
  }
  template <class W>
  static bool PaidModeSet(W& w) {
    return w.Selection.UnpaidMode != 0;
  }
  static Str SortCaption(std::uint16_t index, bool paidModeSet) {
    return IssuedInvoiceSortCaption(index, paidModeSet);
  }
  template <class W>
  static Str SelectorLine(W& w, const TIssuedInvoiceHeaderRec& header) {
    return IssuedInvoiceListLine(w.Columns, header);
  }
};

// The list: Enter picks the row's invoice into CurrentRecord.
class tRolovaniFH : public tInvoiceWindowOf<tIssuedInvoiceRole, TBrowser, tRolovaniFH> {
  Q_OBJECT
 public:
  explicit tRolovaniFH(QWidget* parent = nullptr);
  ~tRolovaniFH() override;

  // Reads the column layout; a configured one replaces the heading.
  bool Init(int width, int rows, std::string_view caption, std::string_view header, std::string_view mode,
            std::uint16_t windowNumber) override;
  bool CanExecute() override { return AskSelectionParameters(); }
  bool AcceptRecord() override;
  void FormatLine(int row, Str& line) override;
  // The dialog while AskParameters is set; true at once otherwise.
  virtual bool AskSelectionParameters();

  // FAHL, FAPO and FAFP (OpenIssuedInvoiceDocumentFiles).
  std::unique_ptr<tFileFAPO> Lines;
  std::unique_ptr<tFileFAFP> ItemLines;
  tInvoiceColumnLayout Columns;
  tIssuedInvoiceSelection Selection;
  // Document notes of the invoices: "!" marks an invoice with a note.
  std::unique_ptr<tNotesFile> Notes;
};

// The selector: marks under key `markKeyIndex` of Setup.
class tSelekceFH : public tInvoiceWindowOf<tIssuedInvoiceRole, TSelector, tSelekceFH> {
  Q_OBJECT
 public:
  explicit tSelekceFH(QWidget* parent = nullptr);
  ~tSelekceFH() override;

  bool AcceptRecord() override;
  bool AskSelectionParameters() override;
  bool AskSelectionParametersWithCurrency() override;

  std::unique_ptr<tFileFAPO> Lines;
  std::unique_ptr<tFileFAFP> ItemLines;
  tInvoiceColumnLayout Columns;
  tIssuedInvoiceSelection Selection;
  tIssuedInvoiceAdmission Admission;

 protected:
  bool RunParameters(tIssuedInvoiceDialogForm form);
};

}  // namespace qir
