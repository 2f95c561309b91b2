/*
 * Shared part of the issued and received invoice-to-pay selectors, written as a template over a
 * role and a base selector. The role names the header fields (total, currency, book, rate,
 * partner) through member pointers, and the base is the side's selector. It works out what an
 * invoice still owes and what a mark adds, lays out an invoice's line with the side's
 * tToPayLineLayout, and adds a detail button, two tool buttons and a totals label. Every change of
 * mark goes AfterMarkChanged → RecountMarks → Totals → ShowStatus, so the label follows the marks
 * per currency. BuildToPayControls needs the base's button panel and print button to exist
 * already; each side supplies the pure virtual actions.
 */
#include "invoices/InvoicesToPay.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>

#include "base/AcctValues.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_FiMena.h"
#include "invoices/IssuedInvoiceList.h"
#include "invoices/ReceivedInvoiceList.h"
#include "ui/Bmp.h"
#include "ui/QtText.h"

namespace qir {
namespace {

constexpr std::string_view kUnpaidHint = "JSOU ZOBRAZENY POUZE NEZAPLACENÉ FAKTURY"_w;
constexpr std::string_view kAllHint = "JSOU ZOBRAZENY VŠECHNY FAKTURY, bez ohledu na stav uhrazenosti"_w;

// The sum of the first n instalments of a periodic due date.
template <class Header>
double Instalments(const Header& h, int n) {
  double sum = 0;
  // At most five instalments are summed, and every partial sum is rounded to 2 decimals. For
  // example, instalments 1000, 500 and 250 with n 2 give 1500, and n 7 sums only the five.
  for (int i = 0; i < n && i < 5; ++i) sum = Rounded(2, sum + h.PS[i].PS_CASTKA);
  return sum;
}

}  // namespace

template <class Role, class Base>
double tInvoicesToPayOf<Role, Base>::OwedInCurrency(const Header& h, double paidInCurrency) const {
  // With periodic due dates (PRSPLATNOST) and a non-zero InstalmentsDue, only the instalments due
  // so far count. For example, three instalments of 1000 with InstalmentsDue 2 and 800 already
  // paid give 2000 - 800 = 1200. Otherwise the whole total counts.
  const double due = h.PRSPLATNOST && InstalmentsDue > 0 ? Instalments(h, InstalmentsDue) : h.*Role::Total;
  return Rounded(2, due - paidInCurrency);
}

template <class Role, class Base>
double tInvoicesToPayOf<Role, Base>::MarkedAmount(const Header& h) const {
  // Total less NEZAPLACENO_CIZI_MENA is what has been paid in the currency. For example, a total
  // of 3000 with 2200 unpaid has 800 paid, so two instalments of 1000 give 1200 to add.
  if (h.PRSPLATNOST && InstalmentsDue > 0)
    return Rounded(2, Instalments(h, InstalmentsDue) - (h.*Role::Total - h.NEZAPLACENO_CIZI_MENA));
  return h.NEZAPLACENO_CIZI_MENA;
}

template <class Role, class Base>
Str tInvoicesToPayOf<Role, Base>::ToPayLine(const Str& mark, const Header& h, double paid,
                                            double paidInCurrency) const {
  const tToPayLineLayout& l = LineLayout;
  // The formatted identification is padded to 18. Its first 7 characters follow the book, and
  // characters 9 to 18 follow the Storno mark.
  const Str shown = PadRight(FormatDocIdentByMask(Ident15(h), "*"), 18);
  const str3 currency = NormalizeCurrencyCode(h.*Role::Currency);
  const std::uint16_t storno = h.*Role::Storno;
  // Sides that set MarkAfterBlank lead with a blank before the mark.
  Str line = l.MarkAfterBlank ? " " + mark : mark;
  line += Str(l.AfterMark) + WordToStrZ(h.*Role::Book, 4).view() + " " + shown.view().substr(0, 7) + " " +
          PadRight(h.VAR_SYM, 10).view() + " " + PadRight(Role::PartnerName(h), 30).view() + " ";
  // The amount owed uses `paidInCurrency`, the payments of other documents passed in, not what the
  // header says is unpaid.
  line += FormatAmount(14, 2, OwedInCurrency(h, paidInCurrency)) + " " + currency.view() + l.AfterOwedCode;
  line += FormatAmount(17, 2, paid) + " ";
  line += FormatAmount(15, 2, h.*Role::Total) + " " + currency.view() + l.AfterTotalCode;
  // A foreign invoice also shows its total converted by its rate and units into the home currency.
  // Otherwise 18 blanks (14 + 1 + 3) keep the later columns in place.
  if (Foreign(h))
    line += FormatAmount(14, 2, ConvertByRate(h.*Role::Total, h.*Role::Units, h.*Role::Rate)) + " " +
            NormalizeCurrencyCode(NationalCurrencyCode).view();
  else
    line += Spaces(18);
  line += l.BeforeStorno;
  // Storno 1 shows "*", storno 2 shows "#", and any other value a blank.
  line += storno == 1 ? '*' : storno == 2 ? '#' : ' ';
  line += shown.view().substr(8, 10);
  // TYP 2 marks an advance invoice and takes the side's Advance separator.
  line += h.TYP == 2 ? l.Advance : l.NotAdvance;
  line += PadRight(h.*Role::PartnerCode, 10) + l.End;
  return line;
}

template <class Role, class Base>
void tInvoicesToPayOf<Role, Base>::BuildToPayControls(std::string_view detailCaption) {
  DetailButton = new QPushButton(QStr(detailCaption), this->PanelButtonu);
  DetailButton->setToolTip(QStr("prohlížení faktury včetně existujících úhrad <CtrlEnter>"_w));
  // The button takes no focus, so clicking it leaves the keyboard in the list.
  DetailButton->setFocusPolicy(Qt::NoFocus);
  DetailButton->setGeometry(4, 1, 90, 24);
  DetailButton->show();
  QObject::connect(DetailButton, &QPushButton::clicked, this, [this] { ShowInvoiceDetail(); });

  // The two tool buttons follow the selector's own.
  QToolButton* print = this->ButtonPrint;
  // The two tool buttons sit right after the print button, the same size and on the same row: the
  // unpaid/all button first, then attachments.
  const int toolX = print->x() + print->width() + 4;
  UnpaidButton = this->AddToolButton(2);
  UnpaidButton->setGeometry(toolX, print->y(), print->width(), print->height());
  SetPicture(*UnpaidButton, tPicture::Filter);
  QObject::connect(UnpaidButton, &QToolButton::clicked, this, [this] { ToggleUnpaidOnly(); });
  // The hint is set now so the button shows the current mode from the start.
  UpdateUnpaidHint();
  AttachmentsButton = this->AddToolButton(1);
  AttachmentsButton->setGeometry(toolX + print->width(), print->y(), print->width(), print->height());
  SetPicture(*AttachmentsButton, tPicture::View);
  AttachmentsButton->setToolTip(QStr("prohlížení připojených dokladů"_w));
  QObject::connect(AttachmentsButton, &QToolButton::clicked, this, [this] {
    // Attachments open only while the list has records; CurrentRow indexes BufferOfRecord.
    if (this->RecordCount > 0)
      ShowAttachments(this->BufferOfRecord[static_cast<std::size_t>(this->CurrentRow)]);
    if (this->ListBox) this->ListBox->setFocus();
  });

  TotalsLabel = new QLabel(this);
  TotalsLabel->setAttribute(Qt::WA_TranslucentBackground);
  // The label takes the list's font.
  if (this->ListBox) TotalsLabel->setFont(this->ListBox->font());
  PlaceTotalsLabel();
  TotalsLabel->show();
  // The totals start empty; the first mark fills them through AfterMarkChanged.
  Totals.Clear();
  ShowStatus();
}

template <class Role, class Base>
void tInvoicesToPayOf<Role, Base>::UpdateUnpaidHint() {
  if (!UnpaidButton) return;
  const Str hint =
      MessageLines({UnpaidOnly ? kUnpaidHint : kAllHint, "",
                    "implicitně jsou k úhradě nabízeny pouze nezaplacené faktury,"_w,
                    "zde se však můžete přepnout do režimu evidence úhrad"_w, "k již zaplaceným fakturám"_w},
                   '\r');
  // MessageLines joins with '\r', which a Qt tooltip needs turned into '\n'.
  UnpaidButton->setToolTip(QStr(hint).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

template <class Role, class Base>
void tInvoicesToPayOf<Role, Base>::RefillList() {
  // The hint and the sort caption are refreshed first, so they describe the new mode before the
  // list is read again.
  UpdateUnpaidHint();
  Str caption;
  this->IndexCaption(caption);
  if (this->AktualniIndex) this->AktualniIndex->setText(QStr(caption));
  // The record count is set to 2147483647, the largest 32-bit int, and the cursor to row 1 before
  // PrvniNacteni reads the list anew.
  this->RecordCount = 2147483647;
  this->CurrentRow = 1;
  this->PrvniNacteni();
  // Boundary keys are looked for only when the read found records.
  if (this->RecordCount > 0) this->FindBoundaryKeys();
  // The side's hook positions the list before it is redrawn; the default does nothing.
  PositionAtStart();
  this->RedrawList();
  if (this->ListBox && this->ListBox->count() > 0) this->ListBox->setCurrentRow(0);
  if (this->ListBox) this->ListBox->setFocus();
}

template <class Role, class Base>
bool tInvoicesToPayOf<Role, Base>::Foreign(const Header& h) const {
  // With ForeignWhenCoded, any non-blank code counts as foreign, even the domestic one; otherwise
  // IsForeignCurrency decides.
  return ForeignWhenCoded ? !TrimStr(h.*Role::Currency).empty() : IsForeignCurrency(h.*Role::Currency);
}

template <class Role, class Base>
void tInvoicesToPayOf<Role, Base>::AfterMarkChanged(std::int32_t recNo) {
  // Both the selection file and the data file are needed to recount; without them the totals stay
  // as they are.
  if (!this->SelectionFile || !this->DataFile) return;
  Header h{};
  // `add` reads `h` by reference, i.e. the header RecountMarks was given to fill. It adds the
  // marked amount, signed by RecountMarks, under the invoice's currency, with a flag for a
  // domestic invoice.
  const auto add = [&](double sign) {
    Totals.Add(!Foreign(h), (h.*Role::Currency).view(), sign * MarkedAmount(h));
  };
  this->RecountMarks(
      recNo, &h, [&] { Totals.Clear(); }, add);
  ShowStatus();
}

template <class Role, class Base>
void tInvoicesToPayOf<Role, Base>::ShowStatus() {
  if (TotalsLabel) TotalsLabel->setText(QStr(TotalsText()));
}

template <class Role, class Base>
void tInvoicesToPayOf<Role, Base>::PlaceTotalsLabel() {
  if (!TotalsLabel) return;
  // In the free row between the list and the sort caption, or just above
  // the buttons.
  int top = this->height() - 60;
  if (TotalsOverButtons && this->PanelButtonu)
    top = this->PanelButtonu->y() - 20;
  else if (!TotalsOverButtons && this->ListBox)
    top = this->ListBox->geometry().bottom() + 3;
  // The label spans the window less 8 pixels on each side, but never less than 100 pixels. raise()
  // keeps it above the list.
  TotalsLabel->setGeometry(8, top, std::max(this->width() - 16, 100), 18);
  TotalsLabel->raise();
}

template <class Role, class Base>
void tInvoicesToPayOf<Role, Base>::resizeEvent(QResizeEvent* event) {
  // The base lays out its widgets first, because the label's place is taken from the list or the
  // button panel.
  Base::resizeEvent(event);
  PlaceTotalsLabel();
}

// One instantiation for each side: issued invoices over tSelekceFH, received ones over
// tSelekceLFD.
template class tInvoicesToPayOf<tIssuedInvoiceRole, tSelekceFH>;
template class tInvoicesToPayOf<tReceivedInvoiceRole, tSelekceLFD>;

}  // namespace qir
