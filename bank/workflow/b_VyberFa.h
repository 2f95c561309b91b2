// The invoice choosers of a statement item's variable symbol: a pick list
// of one invoice or a selector of several, over the open invoices of the
// symbol in the caller's invoice file (FAHL index 5, LFHL index 6). Beside
// the list they show the statement item being paired; they edit nothing.
//
// The windows derive from the issued- and received-invoice lists and
// selectors (invoices/IssuedInvoiceList.h, invoices/ReceivedInvoiceList.h)
// and share their row, caption and item panel. The settling operations
// (bank/workflow/b_ParFak.h) reach the choosers only through InvoiceChoosers.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "bank/formats/StatementFiles.h"
#include "invoices/IssuedInvoiceList.h"
#include "invoices/ReceivedInvoiceList.h"
#include "records/InvoiceRecords.h"
#include "ui/SelectionFile.h"

class QLabel;
class QResizeEvent;
class QShowEvent;

namespace qir {

class tSoubor;
class TLabelQIR;

// A selection work file handed from a selector to the settling operations.
// It is erased from the disk whenever the object goes, so a sequence that a
// caller abandons leaves nothing behind.
struct tSelectionEraser {
  void operator()(TSelectionFile* file) const;
};
using tInvoiceSelection = std::unique_ptr<TSelectionFile, tSelectionEraser>;

// "0" + CollationKey(VS, 10): the keys of the open invoices of a symbol in
// FAHL index 5 and LFHL index 6.
Str OpenInvoiceKeyPrefix(std::string_view variableSymbol);

// ---- what the four choosers share -------------------------------------------

// The fields of an invoice that a chooser's row shows.
struct tChooserInvoice {
  std::uint16_t Book = 0;
  std::string_view Ident;
  std::string_view VarSym;
  std::string_view Name;
  double Unpaid = 0;  // in the domestic currency
  double Total = 0;   // in the invoice's currency
  std::string_view Currency;
  double Rate = 1, Quantity = 1;
  std::uint8_t Storno = 0;
  std::uint8_t Type = 0;
  std::string_view SpecSym;
};
tChooserInvoice IssuedChooserInvoice(const TIssuedInvoiceHeaderRec& h);
tChooserInvoice ReceivedChooserInvoice(const TReceivedInvoiceHeaderRec& h);

// The row of an invoice: a blank (after the mark in the selectors), book,
// period, symbol, partner, unpaid and domestic code, total and currency, the
// total converted for an invoice with a currency (else 18 blanks), Storno
// mark, document number, "z" for an advance invoice and the specific symbol.
Str ChooserInvoiceLine(const tChooserInvoice& invoice);

// "<start>[- DOBROPISU ]pro danou platbu [ variabilní symbol <VS> ]".
Str ChooserCaption(std::string_view start, bool creditNotes, std::string_view variableSymbol);

// "Úhrady celkem : " + the total (14) + " " + the domestic code.
Str PaymentTotalText(double total);

// The window state a chooser keeps beside its list: the statement item, the
// information labels about it and, in the selectors, the running total of
// the marked invoices' unpaid amounts.
class tChooserItemPanel {
 public:
  TStatementLineRec Item{};
  bool LabelsBuilt = false;
  bool CreditNotes = false;
  double Total = 0;
  QLabel* TotalLabel = nullptr;
  std::string_view PartnerCaption;  // "Odběratel     : " or "Dodavatel     : "

  // The labels, once per window: "Ú H R A D A", the item (partner, account,
  // amount, symbols, document number) and in a selector the total.
  void BuildLabels(QWidget& window, bool selector, int listBottom);
  void ShowPaymentTotal();
  // The running total after a mark changed by `amount`: added when marked.
  void Change(double amount, bool marked);
};

// What tells the issued choosers from the received ones: the base lists,
// the record, its index by symbol (FAHL 5, LFHL 6) and its unpaid amount.
struct tIssuedChooserRole {
  static constexpr bool Issued = true;
  using Record = TIssuedInvoiceHeaderRec;
  using PickBase = tRolovaniFH;
  using SelectBase = tSelekceFH;
  static constexpr std::uint16_t Index = 5;
  static constexpr double Record::*Unpaid = &Record::NezaplacenaCastka;
  static tChooserInvoice Invoice(const Record& h) { return IssuedChooserInvoice(h); }
};
struct tReceivedChooserRole {
  static constexpr bool Issued = false;
  using Record = TReceivedInvoiceHeaderRec;
  using PickBase = tRolovaniLFD;
  using SelectBase = tSelekceLFD;
  static constexpr std::uint16_t Index = 6;
  static constexpr double Record::*Unpaid = &Record::CASTKA_NEZAPL;
  static tChooserInvoice Invoice(const Record& h) { return ReceivedChooserInvoice(h); }
};

// The pick list of one invoice: the base list with fixed columns, no sort
// or shift buttons, the symbol's open invoices only.
template <class Role>
class tInvoicePickList : public Role::PickBase {
 public:
  using Base = typename Role::PickBase;
  explicit tInvoicePickList(QWidget* parent = nullptr);

  bool Init(int width, int rows, std::string_view caption, std::string_view header, std::string_view mode,
            std::uint16_t windowNumber) override;
  void SetPageSize() override { this->PageSize = 6; }
  bool OpenFile() override;
  // The invoice file is the caller's.
  void CloseFile() override {}
  bool CanExecute() override;
  bool AcceptRecord() override;
  // No index caption: the chooser has one order.
  void IndexCaption(Str& caption) override { caption.clear(); }
  void FormatLine(int row, Str& line) override;

  tChooserItemPanel Panel;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
};

// The selector of invoices with the running total of the marks.
template <class Role>
class tInvoiceSelector : public Role::SelectBase {
 public:
  using Base = typename Role::SelectBase;
  explicit tInvoiceSelector(QWidget* parent = nullptr);

  // The heading as given: the configured columns are not used.
  bool Setup(std::string_view caption, std::string_view header, std::uint16_t markKeyIndex,
             std::uint16_t placementItem) override;
  void SetPageSize() override { this->PageSize = 6; }
  bool OpenSelectionFile() override;
  void CloseDataFiles() override {}
  bool CanExecute() override;
  bool AcceptRecord() override;
  void FormatLine(int row, Str& line) override;
  void AfterMarkChanged(std::int32_t recNo) override;
  void AfterIndexChange() override { Panel.ShowPaymentTotal(); }
  void IndexCaption(Str& caption) override { caption.clear(); }

  tChooserItemPanel Panel;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
};

extern template class tInvoicePickList<tIssuedChooserRole>;
extern template class tInvoicePickList<tReceivedChooserRole>;
extern template class tInvoiceSelector<tIssuedChooserRole>;
extern template class tInvoiceSelector<tReceivedChooserRole>;

using tVyberFakturyVydane_VS = tInvoicePickList<tIssuedChooserRole>;
using tSelektujFakturyVydane_VS = tInvoiceSelector<tIssuedChooserRole>;
using tVyberFakturyDosle_VS = tInvoicePickList<tReceivedChooserRole>;
using tSelektujFakturyDosle_VS = tInvoiceSelector<tReceivedChooserRole>;

// The pick lists: true when the user chose a row, the chosen invoice then
// in `invoice`; false leaves `invoice` as it was. In credit-note mode only
// credit notes that are not cancelled are offered. Up to 10 characters of
// `variableSymbol` are used.
bool PickIssuedInvoiceByVS(std::string_view variableSymbol, TIssuedInvoiceHeaderRec& invoice,
                           tSoubor* invoices, bool creditNotes, const TStatementLineRec& item);
bool PickReceivedInvoiceByVS(std::string_view variableSymbol, TReceivedInvoiceHeaderRec& invoice,
                             tSoubor* invoices, bool creditNotes, const TStatementLineRec& item);

// The selectors: `invoice` is cleared and `selection` emptied first. True
// when the user confirmed with a mark: one mark puts that invoice into
// `invoice`, several hand the selection work file over in `selection`
// (records in the order of marking, KlicSel = key 1 of the invoice).
bool SelectIssuedInvoicesByVS(std::string_view variableSymbol, TIssuedInvoiceHeaderRec& invoice,
                              tSoubor* invoices, bool creditNotes, const TStatementLineRec& item,
                              tInvoiceSelection& selection);
bool SelectReceivedInvoicesByVS(std::string_view variableSymbol, TReceivedInvoiceHeaderRec& invoice,
                                tSoubor* invoices, bool creditNotes, const TStatementLineRec& item,
                                tInvoiceSelection& selection);

// The choosers the settling operations call: the four entry points above
// unless a test puts its own answers here.
struct tInvoiceChoosers {
  std::function<bool(std::string_view, TIssuedInvoiceHeaderRec&, tSoubor*, bool, const TStatementLineRec&)>
      PickIssued = PickIssuedInvoiceByVS;
  std::function<bool(std::string_view, TIssuedInvoiceHeaderRec&, tSoubor*, bool, const TStatementLineRec&,
                     tInvoiceSelection&)>
      SelectIssued = SelectIssuedInvoicesByVS;
  std::function<bool(std::string_view, TReceivedInvoiceHeaderRec&, tSoubor*, bool, const TStatementLineRec&)>
      PickReceived = PickReceivedInvoiceByVS;
  std::function<bool(std::string_view, TReceivedInvoiceHeaderRec&, tSoubor*, bool, const TStatementLineRec&,
                     tInvoiceSelection&)>
      SelectReceived = SelectReceivedInvoicesByVS;
};
inline tInvoiceChoosers InvoiceChoosers;

}  // namespace qir
