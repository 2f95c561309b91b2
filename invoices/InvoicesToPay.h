// What the choices of issued and received invoices to pay share
// (tSelekceFV_Uhrada, invoices/IssuedInvoicesToPay.h; tSelekceFD_Uhrada,
// invoices/ReceivedInvoicesToPay.h): the "Detail fa" button, the unpaid/all
// and attachments tool buttons, what a marked invoice still owes, the running
// totals of the marks per currency and the line of an invoice. A side adds
// its start orders, its filter and its entries.
//
// Line without configured columns: the mark, KFV/KFD (4), period mm/yyyy,
// VAR_SYM (10), the partner's first name line (30), still owed in the invoice
// currency (14) and the code, paid by other documents in the home currency
// (17), the total (15) and the code, for a foreign invoice its total in the
// home currency (14) and the home code (else 18 blanks), the Storno mark with
// series/number, "z" for an advance invoice and the partner code (10). The
// separators between them are the side's (tToPayLineLayout).
#pragma once

#include <QPointer>
#include <cstdint>
#include <string_view>

#include "base/Cp1250.h"
#include "base/Str.h"
#include "base/Text.h"
#include "invoices/InvoiceListFrame.h"
#include "invoices/InvoiceRoles.h"

class QLabel;
class QPushButton;
class QResizeEvent;
class QToolButton;

namespace qir {

class tSoubor;

// The blanks a side's line puts between its fields.
struct tToPayLineLayout {
  std::string_view AfterMark;       // between the mark and the book
  std::string_view AfterOwedCode;   // after the code of the amount owed
  std::string_view AfterTotalCode;  // after the code of the total
  std::string_view BeforeStorno;    // before the Storno mark
  std::string_view Advance;         // after series/number: advance invoice
  std::string_view NotAdvance;      // after series/number: other invoices
  std::string_view End;             // after the partner code
  bool MarkAfterBlank = false;      // " " + mark, else mark + the book part
};
//                                            mark  owed  total storno advance  other  end  blank first
inline constexpr tToPayLineLayout kIssuedToPayLine{" ", " ", " ", " ", " z  ", "    ", "", false};
inline constexpr tToPayLineLayout kReceivedToPayLine{"  ", "", "", "", "z ", "  ", " ", true};

// The frame over a side's selector (tSelekceFH, tSelekceLFD).
template <class Role, class Base>
class tInvoicesToPayOf : public Base {
 public:
  using Header = typename Role::Header;
  using Base::Base;

  // What an invoice still owes in its currency: its total, or with periodic
  // due dates the first InstalmentsDue instalments, less `paidInCurrency`.
  double OwedInCurrency(const Header& header, double paidInCurrency) const;
  // What a marked invoice adds to the totals: NEZAPLACENO_CIZI_MENA, or with
  // periodic due dates the first InstalmentsDue instalments less what is
  // paid in the currency.
  double MarkedAmount(const Header& header) const;
  // The line of an invoice without configured columns; `paid` and
  // `paidInCurrency` are the payments of other documents.
  Str ToPayLine(const Str& mark, const Header& header, double paid, double paidInCurrency) const;

  void AfterMarkChanged(std::int32_t recNo) override;
  void CtrlEnterAction() override { ShowInvoiceDetail(); }
  // The totals label.
  void ShowStatus();
  Str TotalsText() const { return Totals.Text(); }
  // The unpaid/all tool button's hint.
  void UpdateUnpaidHint();
  // The invoice under the cursor with its payments (Ctrl+Enter, "Detail fa").
  virtual void ShowInvoiceDetail() = 0;

  tSoubor* Payments = nullptr;  // FaUF or LFUF, the caller's
  bool UnpaidOnly = true;
  std::uint8_t InstalmentsDue = 0;
  tMarkedTotals Totals;
  QLabel* TotalsLabel = nullptr;
  QPushButton* DetailButton = nullptr;
  QToolButton* UnpaidButton = nullptr;
  QToolButton* AttachmentsButton = nullptr;

 protected:
  // The "Detail fa" button (`caption`), the two tool buttons after the
  // print button and the totals label.
  void BuildToPayControls(std::string_view detailCaption);
  // The totals label: below the list, or (`overButtons`) just above the
  // button panel.
  void PlaceTotalsLabel();
  // The identification of a header padded to 15, and the one that ends a
  // key of the indexes that begin with the paid flag.
  static Str Ident15(const Header& header) { return PadRight(header.*Role::Ident, 15); }
  static std::string_view IdentOfKey(std::string_view key) {
    return key.size() >= 15 ? key.substr(key.size() - 15) : key;
  }
  // The list filled again from its start after a change of mode, the
  // cursor on its first row.
  void RefillList();
  // Where a refilled list starts (the received side positions by name).
  virtual void PositionAtStart() {}
  // An invoice of a foreign currency: its code names another currency than
  // the domestic one, or (ForeignWhenCoded) it has a code at all.
  bool Foreign(const Header& header) const;
  void resizeEvent(QResizeEvent* event) override;

  bool TotalsOverButtons = false;
  bool ForeignWhenCoded = false;
  tToPayLineLayout LineLayout;
  // The mode's tool button was pressed.
  virtual void ToggleUnpaidOnly() = 0;
  // The attached documents of the invoice under the cursor.
  virtual void ShowAttachments(const Header& header) = 0;
};

}  // namespace qir
