/*
 * Lists the payments of one issued or received invoice in a browser, edits each one in a detail
 * dialog and writes every change together with the invoice header. tInvoicePaymentList holds the
 * shared flow: Run opens the window over the rows whose key starts with the invoice's
 * identification, and after each Execute it re-sums the payments to warn of overpayment. Enter,
 * Insert and Delete go through ZpracujRadek, PridejVetu and ZrusVetu, which run tDialogUF through
 * EditPayment and then write with WriteWithHeader. tPaymentListOf<Role> maps one side's record
 * layout onto the common tPaymentView through member pointers, and tEditujUhradyFa and
 * tEditujUhradyLFD add each side's layout and VAT breakdown, while tPaymentListSide values carry
 * the texts and geometry that differ. The work payment buffer is shared state: each edit first
 * copies a row into it, the dialog's constructor reads it, and a confirmed dialog writes its
 * result back into it.
 */
#include "invoices/InvoicePaymentList.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>
#include <climits>
#include <cstring>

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
#include "invoices/AdvancePaymentVat.h"
#include "invoices/AdvancePaymentViews.h"
#include "invoices/InvoiceFiles_internal.h"
#include "invoices/InvoiceListPort.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ListBuffers.h"
#include "invoices/ReceivedInvoices.h"
#include "records/Engine.h"
#include "records/InvoiceBookRecords.h"
#include "ui/Bmp.h"
#include "ui/DialogControls.h"
#include "ui/Keys.h"
#include "ui/ModalRun.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

Str Home() { return NormalizeCurrencyCode(""); }
// Amounts in the list always carry two decimals, right-aligned in the given width.
Str Amount(int width, double x) { return FormatAmount(width, 2, x); }
// Zero at two decimals, so a leftover below half a unit of the second decimal still counts as
// zero.
bool IsZero(double x) { return SameReal(2, x, 0); }
// Trailing spaces are ignored, so fixed-width padded fields compare equal to their trimmed text.
bool Blank(std::string_view s) { return TrimRightStr(s).empty(); }
bool SameText(std::string_view a, std::string_view b) {
  return TrimRightStr(a).view() == TrimRightStr(b).view();
}
// Cuts or pads the identification to exactly 15 characters, the width of the key prefix that
// FindKey, KeyPrefix and AcceptRecord use; a 6-character identification gets 9 trailing spaces,
// and a 20-character one loses its last 5.
Str Ident15(std::string_view ident) {
  return PadRight(ident.substr(0, std::min<std::size_t>(ident.size(), 15)), 15);
}

// Only the first band's identification is looked at to decide whether the group has a tax
// document.
bool HasTaxDocument(const tPaymentVatGroup& g) { return !Blank(g.Pasmo[0].Identifikace.view()); }
// Any band with a nonzero settled amount marks the whole group as settled.
bool AnySettled(const tPaymentVatGroup& g) {
  for (const auto& b : g.Pasmo)
    if (!IsZero(b.Zapocet_EUR)) return true;
  return false;
}

}  // namespace

// The issued side takes every member at its default initializer.
const tPaymentListSide kIssuedPaymentSide{};

// The received side refuses Insert in view mode, cuts the invoice number to 15 characters, sizes a
// zero home amount's blanks by the code width, lets F10 top up from the year field too, and builds
// the VAT group from the stored bands.
const tPaymentListSide kReceivedPaymentSide{
    .EditLetters = "Z_INS_ENTER_DEL",
    .ViewLetters = "L VYBER",
    .RateHeadingInView = false,
    .OverpaymentNamesHomeCode = false,
    .DuplicateEndMark = false,
    .ZeroHomeGapByCode = true,
    .RefuseInsertInView = true,
    .NumberLength = 15,
    .Caption = "Úhrada faktury došlé"_w,
    .ViewCaption = " Zobrazení detailu úhrady faktury došlé"_w,
    .Rows = 9,
    .Columns = 58,
    .NewInputKind = 4,
    .TopUpInYear = true,
    .VsRow = false,
    .InputKindRow = 6,
    .InputKindWidth = 14,
    .KindRow = 7,
    .KindPad = 8,
    .KindWidth = 37,
    .ButtonsRow = 8,
    .RateRow = 9,
    .ChecksOnConfirm = false,
    .VatGroupByStoredBand = true,
};

// ---------------------------------------------------------------------------
// Texts

Str PaymentRateText(const tPaymentInvoiceView& invoice, double home, double inCurrency, int width) {
  // With either amount zero there is no rate; 31 blanks keep the column width instead of dividing
  // by zero.
  if (IsZero(home) || IsZero(inCurrency)) return Spaces(31);
  // The rate per the invoice's rate units, e.g. home 2500, in currency 100 and units 1 gives
  // 25.000000.
  const double r = home / inCurrency * invoice.MnozstviKurzu;
  return Str(JoinText(FormatAmount(width, 6, r), " ", Home(), " za ",
                      TrimStr(RealToStr(10, 0, invoice.MnozstviKurzu)), " ", invoice.NazevMeny));
}

Str PaymentListLine(const tPaymentListSide& side, const tPaymentInvoiceView& invoice, const tPaymentView& p) {
  // Each row starts with the paying document's identification padded to 18 and its date padded to
  // 10.
  std::string line = JoinText(" ", PadRight(FormatDocIdentByMask(p.IdentifikaceUD.view(), "*").view(), 18),
                              " ", PadRight(p.Datum, 10), " ");
  const Str home = Home();
  // Kinds 3 and 4 may carry only one of the two amounts, so a zero one shows as blanks of the
  // width it would take.
  if (p.DRUH_UHRADY == 3 || p.DRUH_UHRADY == 4) {
    line += IsZero(p.UHRADA_MENA)
                ? Spaces(19).str()
                : JoinText(Amount(14, p.UHRADA_MENA), " ", NormalizeCurrencyCode(p.MENA.view()), " ");
    // With ZeroHomeGapByCode the blanks span the 14-character amount, a space and the code, so a
    // 3-letter code gives 18, the same as the fixed width.
    const int gap = side.ZeroHomeGapByCode ? 15 + static_cast<int>(home.size()) : 18;
    line += IsZero(p.Uhrada) ? Spaces(gap).str() : JoinText(Amount(14, p.Uhrada), " ", home);
  } else {
    line += JoinText(Amount(14, p.UHRADA_MENA), " ", NormalizeCurrencyCode(p.MENA.view()), " ");
    if (!Blank(p.MENA.view())) line += JoinText(Amount(14, p.Uhrada), " ", home);
  }
  // The rate column is added only for an invoice with a currency name.
  if (!Blank(invoice.NazevMeny.view())) line += PaymentRateText(invoice, p.Uhrada, p.UHRADA_MENA, 10).str();
  return Str(line);
}

// ---------------------------------------------------------------------------
// The list frame

tInvoicePaymentList::tInvoicePaymentList(const tPaymentListSide& side, QWidget* parent)
    : TBrowser(parent), Side(side) {}

tInvoicePaymentList::~tInvoicePaymentList() = default;

// Leaves a single nonzero entry in IndexOfOrder, which restricts the sort orders the browser
// offers.
void tInvoicePaymentList::RestrictSortOrders() { IndexOfOrder = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}; }

int tInvoicePaymentList::WindowColumns() const {
  // A foreign-currency invoice needs 70 columns for the second amount and the rate; otherwise 52.
  return IsForeignCurrency(Invoice.NazevMeny.view()) ? 70 : 52;
}

// A payments file passed to Run is used as it is; only without one does the list open its own. The
// result is false when no file ends up set.
bool tInvoicePaymentList::OpenFile() {
  if (!PaymentsFileGiven && !OpenOwnPaymentsFile()) return false;
  TopUpPending = false;
  RestrictSortOrders();
  // Index 1 is the one whose keys begin with the invoice's 15-character identification, matching
  // KeyPrefixIndex in Run.
  CurrentIndex = 1;
  return DataFile != nullptr;
}

void tInvoicePaymentList::CloseFile() {
  // Only a file the list opened itself is freed; a given file stays with the caller.
  if (!PaymentsFileGiven) FreeOwnPaymentsFile();
}

// Under the restricted index the key prefix decides; otherwise the record is read and its invoice
// identification compared without trailing spaces, and a failed read rejects the record.
bool tInvoicePaymentList::AcceptRecord() {
  RecordRead = false;
  const Str ident = Ident15(Invoice.Identifikace.view());
  if (RestrictedIndexCurrent()) return CurrentKey.view().substr(0, 15) == ident.view();
  std::vector<unsigned char> buffer(PaymentSize());
  if (!DataFile->GetRec(CurrentRecNo, buffer.data())) return false;
  return TrimRightStr(ViewOf(buffer.data()).IdentifikaceFa.view()).view() ==
         TrimRightStr(Invoice.Identifikace.view()).view();
}

void tInvoicePaymentList::KeyOfRow(int row, Str& key) {
  key = DataFile->BuildKey(CurrentIndex, RowPayment(row));
}

void tInvoicePaymentList::FormatLine(int row, Str& line) {
  line = PaymentListLine(Side, Invoice, ViewOf(RowPayment(row)));
}

// A foreign-currency total is converted with the invoice's rate and units; a home total is just
// rounded to two decimals.
double tInvoicePaymentList::HomeTotal() const {
  if (IsForeignCurrency(Invoice.NazevMeny.view()))
    return ConvertByRate(Invoice.CastkaCelkem, Invoice.MnozstviKurzu, Invoice.Kurz);
  return Rounded(2, Invoice.CastkaCelkem);
}

// The caption shows the total in the invoice's currency, and for a foreign currency also its home
// equivalent after " tj. ".
Str tInvoicePaymentList::Caption() const {
  std::string suffix;
  if (IsForeignCurrency(Invoice.NazevMeny.view()))
    suffix = JoinText(" tj. ", TrimStr(Amount(17, HomeTotal())), " ", Home());
  return Str(JoinText(" CELKEM K ÚHRADĚ "_w, TrimStr(Amount(17, Invoice.CastkaCelkem)), " ",
                      NormalizeCurrencyCode(Invoice.NazevMeny.view()), suffix));
}

Str tInvoicePaymentList::ColumnHeader(bool edit) const {
  std::string h = JoinText(" Účetní doklad          ze dne"_w, PadLeft("Úhrada"_w, 15),
                           PadLeft("Částka"_w, 19), " ", Home());
  // The rate heading appears in edit mode always, in view mode only when the side asks for it.
  if (edit || Side.RateHeadingInView) h += PadLeft("Kurz úhrady"_w, 14).str();
  return Str(h);
}

Str tInvoicePaymentList::OverpaymentQuestion() const {
  // The received side leaves the home currency code out of the question.
  if (!Side.OverpaymentNamesHomeCode) return Str("Celková úhrada přesahuje celkovou částku k úhradě."_w);
  return Str(
      JoinText("Celková úhrada v "_w, Home().view().substr(0, 20), " přesahuje celkovou částku k úhradě."_w));
}

Str tInvoicePaymentList::DuplicateMessage() const {
  // The issued side appends " ^C" to the message; the received side does not.
  return Str(
      JoinText("Nelze zadat již existující číslo dokladu úhrady."_w, Side.DuplicateEndMark ? " ^C" : ""));
}

// Re-reads all payments of the invoice; PaidHome and PaidInCurrency feed Overpaid, ExtraKeyAction
// and the dialog's unpaid rest.
void tInvoicePaymentList::RecomputeSums() {
  const tPaymentSums s = SumAllPayments();
  PaidHome = s.Paid;
  PaidInCurrency = s.PaidInCurrency;
}

bool tInvoicePaymentList::Overpaid() const {
  const double total = Rounded(2, HomeTotal());
  const double paid = Rounded(2, PaidHome);
  // For a negative total the sign flips: total -500 and paid -600 is overpaid, paid -400 is not.
  return total >= 0 ? paid > total : paid < total;
}

void tInvoicePaymentList::PlaceWindow(int left, int top) {
  PanelNastroju->hide();
  AktualniIndex->hide();
  // A top of INT_MAX centres the window on the screen; any other point places its bottom edge at
  // top, 8 pixels right of left, and takes 8 pixels off the height.
  if (top == INT_MAX) {
    const QSize s = ScreenSize();
    move((s.width() - width()) / 2, (s.height() - height()) / 2);
  } else {
    move(left + 8, top - height());
    resize(width(), height() - 8);
  }
  // Lowering MinHeight keeps the shrunken height allowed.
  MinHeight = std::min(MinHeight, height());
}

void tInvoicePaymentList::resizeEvent(QResizeEvent* event) {
  TBrowser::resizeEvent(event);
  // With the tool panel hidden the parts are laid out again on each resize; the edit buttons exist
  // only after BuildEditButtons.
  if (PanelNastroju->isHidden()) LayoutParts();
  if (TopUpButton) LayoutEditButtons();
}

void tInvoicePaymentList::LayoutParts() {
  Hlavicka->move(Hlavicka->x(), 4);
  // The list keeps its height and spans the width less one pixel on each side, below the header.
  ListBox->setGeometry(1, 23, width() - 2, ListBox->height());
}

void tInvoicePaymentList::BuildEditButtons() {
  TopUpButton = new QPushButton(QStr("Dopočet"_w), PanelButtonu);
  SetPicture(*TopUpButton, tPicture::Generate);
  TopUpButton->setToolTip(QStr("přidání nové úhrady, do výše nezaplacené části faktury <F10>"_w));
  TopUpButton->setFocusPolicy(Qt::NoFocus);
  // The button replays F10 the same way as the key: ExtraKeyAction turns the command into Insert
  // or 0, and ReceivedCommand set to F10 makes tDialogUF::Run fill in the unpaid rest.
  connect(TopUpButton, &QPushButton::clicked, this, [this] {
    Command = vkF10;
    ReceivedCommand = vkF10;
    ExtraKeyAction();
    DoCommand(Command);
  });
  TopUpButton->show();
  // The settlements button is offered only to a VAT payer on an invoice of TYP 2.
  if (DataInstallRecord.PlatceDPH && Invoice.TYP == 2) {
    SettlementsButton = new QPushButton(PanelButtonu);
    SetPicture(*SettlementsButton, tPicture::View);
    SettlementsButton->setToolTip(QStr("seznam zápočtů do běžných faktur"_w));
    SettlementsButton->setFocusPolicy(Qt::NoFocus);
    connect(SettlementsButton, &QPushButton::clicked, this, [this] { ListSettlements(); });
    SettlementsButton->show();
  }
  ButtonPridani->setToolTip(QStr("přidání nové úhrady <Insert>"_w));
  ButtonOprava->setToolTip(QStr("oprava existující úhrady <Enter>"_w));
  ButtonZruseni->setToolTip(QStr("zrušení existující úhrady <Delete>"_w));
  LayoutEditButtons();
}

void tInvoicePaymentList::LayoutEditButtons() {
  // Five equal parts of the panel; with the 25-pixel settlements button each part is 5 pixels
  // narrower, e.g. a 500-pixel panel gives parts of 95, so the exit button ends at 120 plus 4
  // times 95, again 500.
  int w = PanelButtonu->width() / 5;
  if (DataInstallRecord.PlatceDPH && Invoice.TYP == 2) w -= 5;
  const int h = PanelButtonu->height();
  TopUpButton->setGeometry(0, 0, w, h);
  int x = w;
  if (SettlementsButton) {
    SettlementsButton->setGeometry(w, 0, 25, h);
    x = w + 25;
  }
  ButtonPridani->setGeometry(x, ButtonPridani->y(), w, ButtonPridani->height());
  ButtonOprava->setGeometry(x + w, ButtonOprava->y(), w, ButtonOprava->height());
  ButtonZruseni->setGeometry(x + 2 * w, ButtonZruseni->y(), w, ButtonZruseni->height());
  ButtonExit->setGeometry(x + 3 * w, ButtonExit->y(), w, ButtonExit->height());
}

void tInvoicePaymentList::EnableControls(bool enable) {
  TBrowser::EnableControls(enable);
  // The extra buttons follow the browser's enable state; a button that was never built is skipped.
  for (QPushButton* b : {TopUpButton, SettlementsButton})
    if (b) b->setEnabled(enable);
}

void tInvoicePaymentList::ListSettlements() { ListIssuedAdvanceSettlements(*this); }

void tInvoicePaymentList::Run(const tPaymentInvoiceView& invoice, tSoubor* payments, bool edit, int left,
                              int top) {
  Invoice = invoice;
  EditAllowed = edit;
  // Whether a file was given decides in OpenFile and CloseFile who owns it.
  PaymentsFileGiven = payments != nullptr;
  DataFile = payments;
  const int columns = WindowColumns();
  // When Init fails, Run returns without Done and without showing the list.
  if (!Init(columns, 6, Caption().view(), ColumnHeader(edit).view(),
            edit ? Side.EditLetters : Side.ViewLetters, 0))
    return;
  PlaceWindow(left, top);
  LayoutParts();
  // The prefix keeps the browser on this invoice's rows of index 1.
  KeyPrefixIndex = 1;
  KeyPrefix = Ident15(Invoice.Identifikace.view());
  RecomputeSums();
  if (!edit) {
    AccessMode = kAccessViewOnly;
    ButtonVyber->setToolTip(QStr("detail úhrady <Enter>"_w));
    EmptyListText = "Tato faktura dosud nebyla hrazena."_w;
    auto* caption = new QLabel(QStr("   Prohlížení úhrad"_w), PanelButtonu);
    // In view mode a caption fills the panel left of the select button, and F10 is not bound.
    caption->setGeometry(0, 0, std::max(0, ButtonVyber->x() - 2), PanelButtonu->height());
    caption->show();
  } else {
    AccessMode = kAccessFull;
    ExtraKey = vkF10;
    BuildEditButtons();
  }
  // In view mode the loop runs once; in edit mode an overpayment asks, and the first answer
  // reopens the list with FirstLoad set so it reloads, while the second keeps the payments as they
  // are.
  for (;;) {
    Execute();
    RecomputeSums();
    if (!edit || !Overpaid()) break;
    if (!AskYesNo(OverpaymentQuestion().view(), " ~O~pravit ", " ~I~gnorovat ", 1)) break;
    FirstLoad = true;
  }
  Done();
}

// Enter: edit (or show) the row's payment.
void tInvoicePaymentList::ZpracujRadek(int row, Str& key, std::int32_t& recNo) {
  // The row goes into the work buffer first because the detail dialog's constructor reads the
  // payment from there.
  std::memcpy(WorkPayment(), RowPayment(row), PaymentSize());
  recNo = RecordOfRow(row);
  KeyOfRow(row, key);
  // A copy of recNo goes to the lock call, so whatever the call does with its argument leaves
  // recNo the row's number.
  std::int32_t locked = recNo;
  if (!DataFile->LockRecForEdit(locked, WorkPayment())) {
    NothingDone = true;
    return;
  }
  // The record as it was after locking is kept as the key to rewrite and as the amounts to take
  // off the header.
  std::vector<unsigned char> old(PaymentSize());
  std::memcpy(old.data(), WorkPayment(), PaymentSize());
  // A duplicate key shows the message and reopens the dialog with the entered values still in the
  // work buffer; every other outcome, including a failed file lock, ends the loop.
  while (EditPayment(false)) {
    if (!DataFile->Lock(2)) break;
    if (DataFile->FindDuplicateKey(false, old.data(), WorkPayment()) != 0) {
      DataFile->UnLock();
      ShowErrorMessage(DuplicateMessage());
      continue;
    }
    // The record lock is this object's own; the change rewrites the row.
    const bool written = WriteWithHeader(1, old.data(), WorkPayment());
    DataFile->UnLock();
    if (written) {
      // The new key and record number let the browser stay on the changed payment.
      key = DataFile->BuildKey(CurrentIndex, WorkPayment());
      std::int32_t n = 0;
      if (DataFile->FindKey(1, n, DataFile->BuildKey(1, WorkPayment()).view())) recNo = n;
    }
    break;
  }
  // Record locks are released whether or not anything was written.
  DataFile->UnLockAllRecs();
  RecomputeSums();
}

// Insert: a new payment.
void tInvoicePaymentList::PridejVetu(Str& key, std::int32_t& recNo) {
  // In view mode the received side refuses at once; otherwise EditPayment refuses a new payment
  // without edit rights.
  if (!EditAllowed && Side.RefuseInsertInView) {
    NothingDone = true;
    return;
  }
  // The current row is kept as the place to return to; an empty list has none.
  recNo = RecordCount > 0 ? RecordOfRow(CurrentRow) : 0;
  if (RecordCount > 0) KeyOfRow(CurrentRow, key);
  // The new payment starts zeroed, with only the invoice's identification and its number cut to
  // the side's NumberLength.
  std::memset(WorkPayment(), 0, PaymentSize());
  tPaymentView v{};
  v.IdentifikaceFa = Invoice.Identifikace;
  v.CisloFa = Invoice.VAR_SYM.view().substr(0, static_cast<std::size_t>(Side.NumberLength));
  PutView(v, WorkPayment());
  bool added = false;
  while (EditPayment(true)) {
    if (!DataFile->Lock(2)) break;
    if (DataFile->FindDuplicateKey(true, nullptr, WorkPayment()) != 0) {
      DataFile->UnLock();
      ShowErrorMessage(DuplicateMessage());
      continue;
    }
    const bool written = WriteWithHeader(0, nullptr, WorkPayment());
    DataFile->UnLock();
    if (written) {
      added = true;
      key = DataFile->BuildKey(CurrentIndex, WorkPayment());
      std::int32_t n = 0;
      if (DataFile->FindKey(1, n, DataFile->BuildKey(1, WorkPayment()).view())) recNo = n;
    }
    break;
  }
  // NothingDone is set only when nothing was added and the list is still empty.
  if (!added && RecordCount <= 0) NothingDone = true;
  RecomputeSums();
}

void tInvoicePaymentList::ZrusVetu(int row) {
  // The checks run in order: view mode, then kind 3 and settled advance payments below access
  // level 3, then the user's confirmation.
  if (!EditAllowed) {
    NothingDone = true;
    return;
  }
  std::memcpy(WorkPayment(), RowPayment(row), PaymentSize());
  const tPaymentView p = ViewOf(WorkPayment());
  if (p.DRUH_UHRADY == 3 && UserAccessLevel < 3) {
    ShowInfoMessage(
        JoinText("Rušení kurzového rozdílu k rozvahovému dni je v tomto režimu nepřípustné. "_w, "\r\r",
                 "K tomuto účelu slouží speciální chod: Ostatní funkce.Kurzové rozdíly.Revokace !"_w));
    NothingDone = true;
    return;
  }
  if (UserAccessLevel < 3 && p.TYP == 2 && AnySettled(p.DD_ZFa)) {
    ShowInfoMessage(
        "Rušení platby zálohové faktury, která již byla započtena do faktury běžné je nepřípustné !"_w);
    NothingDone = true;
    return;
  }
  if (!ConfirmDeleteRecord()) {
    NothingDone = true;
    return;
  }
  std::int32_t recNo = RecordOfRow(row);
  // The payment is deleted only when both the record lock and the file lock are taken; otherwise
  // the row simply stays.
  if (DataFile->LockRecForEdit(recNo, WorkPayment()) && DataFile->Lock(2)) {
    WriteWithHeader(2, WorkPayment(), nullptr);
    DataFile->UnLock();
  }
  DataFile->UnLockAllRecs();
  RecomputeSums();
}

void tInvoicePaymentList::ExtraKeyAction() {
  if (!EditAllowed) {
    Command = 0;
    return;
  }
  RecomputeSums();
  // Only when both the home and the currency sums equal the invoice's totals at two decimals is
  // the invoice taken as paid and F10 dropped.
  if (SameReal(2, PaidHome, HomeTotal()) && SameReal(2, PaidInCurrency, Invoice.CastkaCelkem)) {
    ShowInfoMessage("Faktura již byla plně uhrazena."_w);
    Command = 0;
    return;
  }
  // Otherwise F10 becomes Insert, and the pending flag makes the new payment open with the unpaid
  // rest.
  TopUpPending = true;
  Command = vkInsert;
}

// op 0 adds payment, op 1 replaces old by payment, any other op deletes old; the header, when
// found, is rewritten in the same change.
bool tInvoicePaymentList::WriteWithHeader(int op, const void* old, const void* payment) {
  std::unique_ptr<tInvoiceHeaderFile> headers = OpenHeaderFile();
  if (!headers) return false;
  // The header file is linked to the payments file that the list works on.
  headers->FileUF = DataFile;
  // The header buffer is at least 4096 bytes, whatever HeaderSize reports.
  std::vector<unsigned char> header(std::max<std::size_t>(HeaderSize(), 4096), 0);
  std::int32_t headerNo = 0;
  bool locked = false;
  bool saved = false;
  {
    tChange change;
    // A header not found by the 15-character identification is not locked or rewritten, but the
    // payment is still written.
    const bool found = headers->FindKey(1, headerNo, Ident15(Invoice.Identifikace.view()).view()) &&
                       headers->GetRec(headerNo, header.data());
    if (found) {
      if (!headers->LockRec(1, headerNo)) {
        // The change is closed with nothing written yet before the message, and nothing is saved.
        change.Commit();
        ShowInfoMessage(HeaderLockedMessage(op == 2));
        return false;
      }
      locked = true;
    }
    bool ok = false;
    tPaymentSums moved;
    // The header moves by the new amounts less the old ones, e.g. an edit from 300 to 500 moves
    // +200 with count 0, an add moves +amount with count 1, and a delete moves -old with count -1.
    if (payment) {
      const tPaymentView p = ViewOf(payment);
      moved = {p.Uhrada, p.UHRADA_MENA, 1};
    }
    if (old) {
      const tPaymentView o = ViewOf(old);
      moved = {moved.Paid - o.Uhrada, moved.PaidInCurrency - o.UHRADA_MENA, moved.Count - 1};
    }
    switch (op) {
      case 0:
        ok = DataFile->AddRecord(payment);
        break;
      case 1:
        ok = DataFile->StoreByKey(old, payment);
        break;
      default:
        ok = DataFile->DeleteByKey(old);
        break;
    }
    // The header is rewritten only after the payment file change succeeded, and the change commits
    // only when both did.
    if (ok && found) ok = headers->RewriteRecord(header.data(), moved);
    if (ok) {
      if (locked) headers->UnLockAllRecs();
      saved = change.Commit();
    }
  }
  // A thrown-away change took the header's lock flag with it.
  if (!saved) headers->HeldLocks.clear();
  return saved;
}

bool tInvoicePaymentList::EditPayment(bool newPayment) {
  if (!EditAllowed && newPayment) return false;
  const std::unique_ptr<tDialogUF> dialog = NewDetailDialog(newPayment);
  const bool confirmed = dialog->Run();
  // Focus returns to the list after the dialog closes.
  activateWindow();
  return confirmed;
}

std::unique_ptr<tDialogUF> tInvoicePaymentList::NewDetailDialog(bool newPayment) {
  return std::make_unique<tDialogUF>(*this, newPayment, this);
}

bool tInvoicePaymentList::OffersVatBreakdown(const tDialogUF& d) const {
  // The base breakdown needs edit mode, a VAT payer, an invoice of TYP 2, a payment dated no
  // earlier than the cutoff, and no band with a line or a settled amount.
  if (!EditAllowed || !DataInstallRecord.PlatceDPH || d.Invoice.TYP != 2) return false;
  if (DateToLong(d.Entry.Date.view()) < 20040501) return false;
  for (const auto& b : d.VatBands.Pasmo)
    if (b.Radek != 0 || !IsZero(b.Zapocet_EUR)) return false;
  return true;
}

// The base list has no breakdown; a false result leaves the dialog's values as they were.
bool tInvoicePaymentList::RunVatBreakdown(tDialogUF&) { return false; }

// ---------------------------------------------------------------------------
// The detail dialog

tDialogUF::tDialogUF(tInvoicePaymentList& list, bool newPayment, QWidget* parent)
    : TDialogQIR(parent), List(list), Side(list.Side) {
  // Everything is copied from the list at construction, so the work buffer must already hold the
  // payment to edit, or the blank new one.
  Invoice = list.Invoice;
  PaymentsFile = list.DataFile;
  StoredPayment = list.ViewOf(list.WorkPayment());
  InvoiceKey = StoredPayment.IdentifikaceFa;
  NewPayment = newPayment;
  EditAllowed = list.EditAllowed;
}

tDialogUF::~tDialogUF() = default;

// The paying document's identification is rebuilt from the four entry fields, with the series
// turned into 4-character text.
str20 tDialogUF::DocIdent() const {
  tDocIdentParts parts;
  parts.Year = Entry.Year;
  parts.Month = Entry.Month;
  parts.Series = str4(LongToStrZ(Entry.Series, 4).view());
  parts.Number = Entry.Number;
  return FormatDocIdent(parts);
}

void tDialogUF::TopUp() {
  // Both amounts take the unpaid rest that Run computed.
  Entry.Amount = UnpaidHome;
  Entry.AmountInCurrency = UnpaidInCurrency;
}

void tDialogUF::Build() {
  const bool foreign = !Blank(Invoice.NazevMeny.view());
  Setup(0, 0, Side.Columns, Side.Rows, EditAllowed ? Side.Caption : Side.ViewCaption, "");
  // The warning appears only when this payment is the invoice's storno document; Storno 1 and any
  // other nonzero value get different texts.
  if (Invoice.Storno != 0 && SameText(StoredPayment.IdentifikaceUD.view(), Invoice.IdStorno.view())) {
    const std::string_view text =
        Invoice.Storno == 1 ? "faktura je stornována fakturou "_w : "faktura stornuje fakturu "_w;
    InsertLabel(1, 1,
                JoinText(UpperStrCz(text), FormatDocIdentByMask(Invoice.IdStorno.view(), "*"), " !    "), "");
    LastLabel->setFont(font());
    LastLabel->setFont(QApplication::font());
    LastLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LastLabel->setGeometry(0, LastLabel->y(), width() - 8, LastLabel->height());
    LastLabel->setObjectName(QStringLiteral("STORNO"));
  }
  auto field = [&](std::uint16_t col, std::uint16_t row, std::string_view label, std::uint16_t length,
                   std::uint16_t decimals, std::uint8_t type, std::string_view picture, void* data,
                   std::int32_t size, std::string_view hint) {
    // An empty label inserts a bare field; every field is enabled only in edit mode.
    if (label.empty())
      InsertField(nullptr, nullptr, col, row, length, decimals, type, picture, data, size, hint);
    else
      InsertPrvek(col, row, length, decimals, type, picture, data, size, label, hint);
    LastField->SetOption(foEnabled, EditAllowed);
    return LastField;
  };
  field(4, 2, PadRight("Identifikace účetního dokladu"_w, 31).view(), 2, 0, dtWord, "/Z", &Entry.Month,
        sizeof(Entry.Month), "");
  InsertLabel(38, 2, "/", "");
  YearField = field(39, 2, "", 4, 0, dtWord, "/R", &Entry.Year, sizeof(Entry.Year), "");
  TPrvek* series = field(45, 2, "", 4, 0, dtWord, "/Z", &Entry.Series, sizeof(Entry.Series), "");
  // A double click picks a document kind through the help and stores it as the series; in view
  // mode it does nothing.
  series->DoubleClickAction = [this, series] {
    if (!EditAllowed) return;
    std::int16_t kind = static_cast<std::int16_t>(Entry.Series);
    if (DocumentKindFieldHelp(kind)) {
      Entry.Series = static_cast<std::uint16_t>(kind);
      series->Refresh();
    }
  };
  InsertLabel(50, 2, "/", "");
  field(51, 2, "", 5, 0, dtLongint, "/Z", &Entry.Number, sizeof(Entry.Number), "");
  field(4, 3, PadRight("Řádek účetního dokladu"_w, 31).view(), 5, 0, dtLongint, "", &Entry.Line,
        sizeof(Entry.Line), "");
  field(4, 4, PadRight("Účetní doklad ze dne"_w, 31).view(), 10, 0, dtDate, "", &Entry.Date,
        sizeof(Entry.Date), "");
  // The VAT button is built only for an existing payment of a VAT payer on an invoice of TYP 2,
  // and is disabled for kinds 3 and 4.
  if (!NewPayment && DataInstallRecord.PlatceDPH && Invoice.TYP == 2) {
    VatButton = new QToolButton(this);
    VatButton->setObjectName(QStringLiteral("DPH"));
    SetPicture(*VatButton, tPicture::View);
    VatButton->setToolTip(QStr("daňová reprezentace úhrady"_w));
    VatButton->setGeometry(54 * kGridColumn, 4 * kGridRow - 17, 22, 21);
    VatButton->setFocusPolicy(Qt::NoFocus);
    VatButton->setEnabled(Entry.Kind != 3 && Entry.Kind != 4);
    connect(VatButton, &QToolButton::clicked, this, [this] { ShowVat(); });
  }
  // Only a foreign-currency invoice gets the currency amount field, and the tab order puts it
  // before the home amount.
  if (foreign) {
    AmountInCurrencyField = field(14, 5, "", 14, 2, dtReal, "", &Entry.AmountInCurrency,
                                  sizeof(Entry.AmountInCurrency), "úhrada v měně fa"_w);
    AmountInCurrencyField->setObjectName(QStringLiteral("UHRADA_MENA"));
    InsertLabel(30, 5, Invoice.NazevMeny.view(), "měna, v níž byla vystavena faktura"_w);
    CurrencyLabel = LastLabel;
  }
  // The caption stands alone, so that the currency amount between it and
  // the home amount stays visible.
  InsertLabel(4, 5, "Úhrada"_w, "");
  AmountField = field(35, 5, "", 14, 2, dtReal, "", &Entry.Amount, sizeof(Entry.Amount), "");
  AmountField->setObjectName(QStringLiteral("UHRADA"));
  if (AmountInCurrencyField) setTabOrder(AmountInCurrencyField, AmountField);
  InsertLabel(51, 5, Home().view(), "");
  HomeCodeLabel = LastLabel;
  HomeCodeLabel->setObjectName(QStringLiteral("MENA_DOMACI"));
  if (Side.VsRow) {
    // The symbol is the payment's own and is never written back: shown only.
    field(4, 6, PadRight("Variabilní symbol"_w, 31).view(), 10, 0, dtString, "/C", &Entry.Vs,
          sizeof(Entry.Vs), "");
    LastField->SetOption(foEnabled, false);
    LastField->setObjectName(QStringLiteral("VS"));
  }
  InsertLabel(4, static_cast<std::uint16_t>(Side.InputKindRow),
              PadRight("Druh vstupu účetního dokladu"_w, 30).view(), "");
  InsertComboBox(nullptr, nullptr, 35, static_cast<std::uint16_t>(Side.InputKindRow),
                 static_cast<std::uint16_t>(Side.InputKindWidth), BuildModuleNameList(), &Entry.InputKind,
                 sizeof(Entry.InputKind), "");
  LastComboBox->setEnabled(EditAllowed);
  InsertComboBoxLabeled(4, static_cast<std::uint16_t>(Side.KindRow),
                        static_cast<std::uint16_t>(Side.KindWidth), SettlementKindItems(), &Entry.Kind,
                        sizeof(Entry.Kind), PadRight("Povaha", Side.KindPad).view(), "");
  LastComboBox->setEnabled(EditAllowed);
  LastComboBox->setFont(QApplication::font());
  LastComboBox->move(LastComboBox->x(), LastComboBox->y() + 4);
  // Confirm buttons exist only in edit mode.
  if (EditAllowed) InsertButtons(0, Side.ButtonsRow, "", "", 0, Side.ButtonsRow, "", "");
  // The rate line is shown only in view mode and only when both amounts are nonzero, as
  // PaymentRateText would otherwise give blanks.
  if (!EditAllowed && foreign && !IsZero(Entry.Amount) && !IsZero(Entry.AmountInCurrency)) {
    InsertLabel(4, static_cast<std::uint16_t>(Side.RateRow),
                JoinText("Kurz úhrady "_w,
                         TrimLeftStr(PaymentRateText(Invoice, Entry.Amount, Entry.AmountInCurrency, 20))),
                "");
    LastLabel->setFont(QApplication::font());
    LastLabel->setObjectName(QStringLiteral("KURZ_UHRADY"));
  }

  // Amounts of a tax-documented or settled payment stay as they are.
  if (HasTaxDocument(StoredPayment.DD_ZFa) || AnySettled(StoredPayment.DD_ZFa)) {
    AmountField->SetOption(foEnabled, false);
    if (AmountInCurrencyField) AmountInCurrencyField->SetOption(foEnabled, false);
  }
  // The off-balance evidence of a foreign-currency payment names its line.
  if (!NewPayment && foreign && AmountInCurrencyField && InvoiceListPort.ReadOffBalanceLine) {
    str15 doc;
    std::int32_t line = 0;
    if (InvoiceListPort.ReadOffBalanceLine(StoredPayment.IdentifikaceUD.view(), StoredPayment.RadekUD, doc,
                                           line) &&
        !Blank(doc.view())) {
      const QString hint =
          QStr(JoinText("podrozvahová evidence úhrady faktury "_w, "\n", "na dokladu "_w,
                        FormatDocIdentByMask(doc.view(), "*"), " ř. "_w, std::to_string(line)));
      AmountInCurrencyField->setToolTip(hint);
      if (CurrencyLabel) CurrencyLabel->setToolTip(hint);
    }
  }
  // The breakdown opens by clicking the home code label; eventFilter catches the click through the
  // property set here.
  if (List.OffersVatBreakdown(*this)) {
    HomeCodeLabel->setCursor(Qt::PointingHandCursor);
    HomeCodeLabel->setToolTip(QStr(JoinText("rozpočet nedaňové platby"_w, "\n", "podle pásem DPH"_w)));
    HomeCodeLabel->installEventFilter(this);
    HomeCodeLabel->setProperty("qirBreakdown", true);
  }
  // Values reach the controls only after every field exists; a view dialog gets a fixed height of
  // Rows plus one grid rows.
  DataToControls();
  FitClientHeight(*this);
  if (!EditAllowed) setFixedHeight((Side.Rows + 1) * kGridRow);
  // Focus starts in the currency amount when it is there and enabled.
  SetFocusControl(AmountInCurrencyField && AmountInCurrencyField->isEnabled() ? AmountInCurrencyField
                                                                              : nullptr);
}

void tDialogUF::ShowVat() {
  // The entries are read first so the VAT view sees the current values.
  ControlsToData();
  bool allowed = EditAllowed;
  ShowAdvancePaymentVat(VatBands, StoredPayment.MENA.view(), StoredPayment.DATUM_VYSTAVENI_DD.view(),
                        allowed);
  ForceActivate();
}

void tDialogUF::KeyDownHook(QObject*, int& key, Qt::KeyboardModifiers shift) {
  // Only F10 without Shift, Ctrl or Alt, in edit mode, in an amount field, or in the year field
  // where the side allows it, tops up.
  if (key != vkF10 || (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0) return;
  if (!EditAllowed) return;
  QWidget* focus = focusWidget();
  const bool inAmount = focus != nullptr && (focus == AmountField || focus == AmountInCurrencyField);
  const bool inYear = Side.TopUpInYear && focus != nullptr && focus == YearField;
  if (!inAmount && !inYear) return;
  ControlsToData();
  TopUp();
  DataToControls();
  if (auto* f = qobject_cast<TPrvek*>(focus)) f->selectAll();
  // Setting the key to 0 consumes it.
  key = 0;
}

bool tDialogUF::ExecuteDone() {
  // Only an OK in edit mode is checked; any other close is accepted.
  if (LastModalResult != mrOk || !EditAllowed) return true;
  QWidget* entered = EnteredControl();
  // The focused field's exit check and the dialog's Valid flag come before reading the controls.
  if (auto* f = qobject_cast<TPrvek*>(entered); f != nullptr && !f->ExitCheck()) return false;
  if (!Valid) return false;
  ControlsToData();
  // The received side accepts here; the further checks run only where ChecksOnConfirm is set.
  if (!Side.ChecksOnConfirm) return true;
  if (DataInstallRecord.PlatceDPH && Invoice.TYP == 2 && HasTaxDocument(VatBands)) {
    // A home-currency invoice has no currency amount field, so the home amount stands in for it in
    // the comparison.
    if (Blank(Invoice.NazevMeny.view())) Entry.AmountInCurrency = Entry.Amount;
    double sum = 0;
    // The bands are summed with rounding after each step and must match the payment at two
    // decimals.
    for (const auto& b : VatBands.Pasmo) sum = Rounded(2, sum + b.Uhrada_EUR);
    if (!SameReal(2, sum, Entry.AmountInCurrency)) {
      ShowInfoMessage("Nesoulad mezi částkou platby a součtem dílčích daňových plateb"_w);
      return false;
    }
  }
  // A test record with the invoice, paying document and line is checked against the stored payment
  // as the old key, so keeping one's own key is no duplicate.
  std::vector<unsigned char> test(List.PaymentSize(), 0);
  tPaymentView t{};
  t.IdentifikaceFa = InvoiceKey;
  t.IdentifikaceUD = DocIdent();
  t.RadekUD = Entry.Line;
  List.PutView(t, test.data());
  std::vector<unsigned char> stored(List.PaymentSize(), 0);
  List.PutView(StoredPayment, stored.data());
  if (PaymentsFile && PaymentsFile->FindDuplicateKey(NewPayment, stored.data(), test.data()) != 0) {
    ShowInfoMessage("Pokoušíte se zadat již existující číslo a řádek účetního dokladu."_w);
    return false;
  }
  return true;
}

bool tDialogUF::eventFilter(QObject* watched, QEvent* event) {
  // Only a mouse release on the marked home code label runs the breakdown; the event is consumed
  // either way.
  if (watched == HomeCodeLabel && HomeCodeLabel->property("qirBreakdown").toBool() &&
      event->type() == QEvent::MouseButtonRelease) {
    ControlsToData();
    if (List.RunVatBreakdown(*this)) {
      DataToControls();
      // The received breakdown sets ClosedByBreakdown, so a completed breakdown closes the dialog
      // as confirmed.
      if (ClosedByBreakdown) done(mrOk);
    }
    ForceActivate();
    return true;
  }
  return TDialogQIR::eventFilter(watched, event);
}

void tDialogUF::StoreInto(tPaymentView& w) const {
  w.IdentifikaceUD = DocIdent();
  w.RadekUD = Entry.Line;
  w.Datum = Entry.Date;
  w.Uhrada = Entry.Amount;
  w.DRUH_VSTUPU = Entry.InputKind;
  w.DRUH_UHRADY = Entry.Kind;
  // For a home-currency invoice the currency is cleared and the currency amount equals the home
  // amount.
  if (Blank(Invoice.NazevMeny.view())) {
    w.MENA.clear();
    w.UHRADA_MENA = Entry.Amount;
  } else {
    w.MENA = Invoice.NazevMeny;
    w.UHRADA_MENA = Entry.AmountInCurrency;
  }
  w.TYP = Invoice.TYP;
  w.PartnerCode = Invoice.PartnerCode;
  w.PartnerName = Invoice.Name1;
  // For a VAT payer on TYP 2 the bands are replaced: a payment without a tax document gets one
  // band carrying the whole payment, otherwise the dialog's bands.
  if (DataInstallRecord.PlatceDPH && w.TYP == 2) {
    // The received side looks only at the stored bands and whether a breakdown closed the dialog;
    // the issued side also looks at the dialog's current bands.
    const bool withoutTaxDocument =
        Side.VatGroupByStoredBand
            ? !HasTaxDocument(StoredPayment.DD_ZFa) && !AnySettled(StoredPayment.DD_ZFa) && !ClosedByBreakdown
            : !HasTaxDocument(StoredPayment.DD_ZFa) && !HasTaxDocument(VatBands) &&
                  !AnySettled(StoredPayment.DD_ZFa);
    if (withoutTaxDocument) {
      w.DD_ZFa = tPaymentVatGroup{};
      w.DD_ZFa.Pasmo[0].Uhrada_VcDPH_Kc = w.Uhrada;
      w.DD_ZFa.Pasmo[0].Uhrada_EUR = w.UHRADA_MENA;
      w.DD_ZFa.Pasmo[0].Uhrada_BezDPH_EUR = w.UHRADA_MENA;
    } else {
      // Only the issued side stores the tax date from the dialog.
      if (!Side.VatGroupByStoredBand) w.DATUM_VYSTAVENI_DD = TaxDate;
      w.DD_ZFa = VatBands;
    }
  }
}

bool tDialogUF::Run() {
  // A new payment takes its month and year from the processed period and its input kind from the
  // side; an existing one is split back from its stored identification.
  if (NewPayment) {
    Entry.Month = ProcessedPeriod.Month;
    Entry.Year = ProcessedPeriod.Year;
    Entry.InputKind = Side.NewInputKind;
    Entry.Currency = Invoice.NazevMeny;
    VatBands = tPaymentVatGroup{};
    TaxDate.clear();
  } else {
    const tDocIdentParts parts = ParseDocIdent(StoredPayment.IdentifikaceUD.view());
    Entry.Month = parts.Month;
    Entry.Year = parts.Year;
    Entry.Series = static_cast<std::uint16_t>(StrToLongSp(parts.Series.view()));
    Entry.Number = parts.Number;
    Entry.Line = StoredPayment.RadekUD;
    Entry.Date = StoredPayment.Datum;
    Entry.Amount = StoredPayment.Uhrada;
    Entry.AmountInCurrency = StoredPayment.UHRADA_MENA;
    Entry.InputKind = StoredPayment.DRUH_VSTUPU;
    Entry.Vs = StoredPayment.VS;
    Entry.Kind = StoredPayment.DRUH_UHRADY;
    Entry.Currency = StoredPayment.MENA;
    VatBands = StoredPayment.DD_ZFa;
    TaxDate = StoredPayment.DATUM_VYSTAVENI_DD;
  }
  // A payment without a paying document gets the working date, moved to the fiscal year's first
  // date when outside it.
  if (Blank(StoredPayment.IdentifikaceUD.view())) {
    Entry.Date = WorkingDate();
    if (DateOutsideFiscalYear(Entry.Date.view(), false)) Entry.Date = FiscalYearBounds.FirstDate;
  }
  // The edited payment is not counted as paid, so the rest makes the
  // invoice whole.
  List.RecomputeSums();
  // E.g. a total of 1000 with 600 paid, 200 of it by this payment, leaves paid 400 and an unpaid
  // rest of 600.
  double paidHome = List.PaidHome, paidInCurrency = List.PaidInCurrency;
  if (!NewPayment) {
    paidHome = Rounded(2, paidHome - StoredPayment.Uhrada);
    paidInCurrency = Rounded(2, paidInCurrency - StoredPayment.UHRADA_MENA);
  }
  UnpaidInCurrency = Rounded(2, Invoice.CastkaCelkem - paidInCurrency);
  UnpaidHome =
      Rounded(2, ConvertByRate(Invoice.CastkaCelkem, Invoice.MnozstviKurzu, Invoice.Kurz) - paidHome);
  // The top-up request is used once and cleared, whether it came from Insert after F10 or from the
  // button.
  if (List.TopUpPending || List.ReceivedCommand == vkF10) TopUp();
  List.TopUpPending = false;
  List.ReceivedCommand = 0;

  Build();
  // A view dialog writes nothing and always reports false.
  if (!EditAllowed) {
    Execute();
    return false;
  }
  if (!Execute()) return false;
  // The stored record is overlaid with the dialog's values, so fields StoreInto leaves alone keep
  // what they held.
  tPaymentView work = List.ViewOf(List.WorkPayment());
  StoreInto(work);
  List.PutView(work, List.WorkPayment());
  return true;
}

// ---------------------------------------------------------------------------
// The sides

namespace {

// Each field of a payment record that the view carries, with its place in
// the view; `copy` is called as copy(view field, record field).
template <class Role, class View, class Payment, class Copy>
void EachPaymentField(View& v, Payment& r, Copy copy) {
  // The Role's member pointers pick the record fields whose names differ between the sides; the
  // rest share their names.
  copy(v.IdentifikaceFa, r.*Role::PaidInvoice);
  copy(v.CisloFa, r.*Role::InvoiceNumber);
  copy(v.IdentifikaceUD, r.*Role::PayingDoc);
  copy(v.RadekUD, r.*Role::PayingLine);
  copy(v.Uhrada, r.*Role::Paid);
  copy(v.Datum, r.*Role::PaidOn);
  copy(v.DRUH_VSTUPU, r.DRUH_VSTUPU);
  copy(v.VS, r.VS);
  copy(v.DRUH_UHRADY, r.DRUH_UHRADY);
  copy(v.MENA, r.MENA);
  copy(v.UHRADA_MENA, r.UHRADA_MENA);
  copy(v.TYP, r.TYP);
  copy(v.PartnerCode, r.*Role::PayerCode);
  copy(v.PartnerName, r.*Role::PayerName);
  copy(v.DATUM_VYSTAVENI_DD, r.DATUM_VYSTAVENI_DD);
  copy(v.DD_ZFa, r.DD_ZFa);
}

}  // namespace

template <class Role>
tPaymentListOf<Role>::tPaymentListOf(const tPaymentListSide& side, const typename Role::Header& invoice,
                                     QWidget* parent)
    : tInvoicePaymentList(side, parent), Header(invoice) {}

template <class Role>
tPaymentListOf<Role>::~tPaymentListOf() = default;

template <class Role>
tPaymentView tPaymentListOf<Role>::ViewOf(const void* payment) const {
  tPaymentView v;
  // Each listed field is assigned from the record into the view.
  EachPaymentField<Role>(v, *static_cast<const Payment*>(payment),
                         [](auto& view, const auto& rec) { view = rec; });
  return v;
}

template <class Role>
void tPaymentListOf<Role>::PutView(const tPaymentView& v, void* payment) const {
  // Each listed field is assigned from the view into the record; other record bytes stay as they
  // were.
  EachPaymentField<Role>(v, *static_cast<Payment*>(payment), [](const auto& view, auto& rec) { rec = view; });
}

template <class Role>
tPaymentInvoiceView tPaymentListOf<Role>::InvoiceView() const {
  const typename Role::Header& h = Header;
  tPaymentInvoiceView v;
  v.Identifikace = h.*Role::Ident;
  v.VAR_SYM = h.VAR_SYM;
  v.TYP = h.TYP;
  v.NazevMeny = h.*Role::Currency;
  v.CastkaCelkem = h.*Role::Total;
  v.Kurz = h.*Role::Rate;
  v.MnozstviKurzu = h.*Role::Units;
  v.Storno = h.*Role::Storno;
  v.IdStorno = h.*Role::StornoIdent;
  v.PartnerCode = h.*Role::PartnerCode;
  // The three partner name lines come from Role::PartnerName.
  v.Name1 = Role::PartnerName(h, 1);
  v.Name2 = Role::PartnerName(h, 2);
  v.Name3 = Role::PartnerName(h, 3);
  return v;
}

// The list runs only over a file that opened.
template <class Role>
bool tPaymentListOf<Role>::OpenOwnPaymentsFile() {
  // DataFile is set only when the own file opened.
  if (!OpenInto(own_, 2)) return false;
  DataFile = own_.get();
  return true;
}

template <class Role>
void tPaymentListOf<Role>::FreeOwnPaymentsFile() {
  // DataFile is cleared only when it points at the own file, so a given file is left alone.
  if (DataFile == own_.get()) DataFile = nullptr;
  own_.reset();
}

template <class Role>
std::unique_ptr<tInvoiceHeaderFile> tPaymentListOf<Role>::OpenHeaderFile() {
  // A header file is opened for each write and closed when the returned pointer goes.
  auto headers = std::make_unique<typename Role::HeaderFile>();
  if (!headers->Init(2, 2)) return nullptr;
  return headers;
}

template <class Role>
tPaymentSums tPaymentListOf<Role>::SumAllPayments() {
  // Without a payments file the sums are zero.
  if (!DataFile) return {};
  return SumInvoicePaymentsIn<Role>(*DataFile, (Header.*Role::Ident).view());
}

template <class Role>
Str tPaymentListOf<Role>::HeaderLockedMessage(bool cancel) const {
  return Str(InvoiceLockedMessage<Role>((Header.*Role::Ident).view(), cancel));
}

template <class Role>
bool tPaymentListOf<Role>::SetLength_BufferOfRecord_BufferOfHash() {
  return SizeListBuffers(*this, Rows);
}

template <class Role>
void tPaymentListOf<Role>::LoadRow(int n) {
  LoadListRecord(*this, Rows, n);
}

template <class Role>
void tPaymentListOf<Role>::CopyRow(int from, int to) {
  CopyListRow(*this, Rows, from, to);
}

// The two roles are instantiated here because the template's members are defined in this file.
template class tPaymentListOf<tIssuedInvoiceRole>;
template class tPaymentListOf<tReceivedInvoiceRole>;

// ---------------------------------------------------------------------------
// The issued side

tEditujUhradyFa::tEditujUhradyFa(const TIssuedInvoiceHeaderRec& invoice, QWidget* parent)
    : tPaymentListOf(kIssuedPaymentSide, invoice, parent) {}

tEditujUhradyFa::~tEditujUhradyFa() = default;

bool tEditujUhradyFa::RunVatBreakdown(tDialogUF& d) {
  TIssuedInvoiceBookRecord book{};
  str10 date = d.TaxDate, dateOfSupply;
  std::uint16_t month = 0, year = 0;
  double national = d.Entry.Amount;
  tPaymentVatGroup bands = d.VatBands;
  ShortStr<60> controlId;
  // The editor works on copies; only a confirmed edit writes the bands, tax date and home amount
  // back, with every band's line cleared.
  if (!EditIssuedAdvancePaymentVat(Header, book, true, d.Entry.AmountInCurrency, "", 0, 0, date, dateOfSupply,
                                   month, year, national, bands, controlId, false))
    return false;
  for (auto& b : bands.Pasmo) b.Radek = 0;
  d.VatBands = bands;
  d.TaxDate = date;
  d.Entry.Amount = national;
  return true;
}

// ---------------------------------------------------------------------------
// The received side

tEditujUhradyLFD::tEditujUhradyLFD(const TReceivedInvoiceHeaderRec& invoice, QWidget* parent)
    : tPaymentListOf(kReceivedPaymentSide, invoice, parent) {}

tEditujUhradyLFD::~tEditujUhradyLFD() = default;

// The width follows the header's own currency field.
int tEditujUhradyLFD::WindowColumns() const { return Blank(Header.NAZEV_MENY.view()) ? 52 : 70; }

void tEditujUhradyLFD::PlaceWindow(int left, int top) {
  PanelNastroju->hide();
  // The received list is centred only in view mode with a top of INT_MAX; otherwise it is 4 pixels
  // narrower and its bottom sits 4 pixels above top, 4 right of left.
  if (top == INT_MAX && ViewOnly()) {
    const QSize s = ScreenSize();
    move((s.width() - width()) / 2, (s.height() - height()) / 2);
  } else {
    MinWidth = std::min(MinWidth, width() - 4);
    resize(width() - 4, height());
    move(left + 4, top - height() - 4);
  }
}

void tEditujUhradyLFD::LayoutParts() {
  // The header sits at y 3, one pixel higher than on the issued side.
  Hlavicka->move(Hlavicka->x(), 3);
  // The list reaches down to the sort-order label and past both edges.
  ListBox->setGeometry(-1, 19, width() + 2, std::max(0, AktualniIndex->y() - 19));
}

// The breakdown of an existing payment whose stored bands are all untaxed,
// unsettled and without a tax document; in edit mode only, so that a list
// that only shows never writes.
bool tEditujUhradyLFD::OffersVatBreakdown(const tDialogUF& d) const {
  if (!EditAllowed || d.NewPayment || !DataInstallRecord.PlatceDPH || d.Invoice.TYP != 2) return false;
  // Any band with a VAT band, a settled amount or an identification rules the breakdown out.
  for (const auto& b : d.StoredPayment.DD_ZFa.Pasmo)
    if (b.PasmoDPH != 0 || !IsZero(b.Zapocet_EUR) || !Blank(b.Identifikace.view())) return false;
  return true;
}

bool tEditujUhradyLFD::RunVatBreakdown(tDialogUF& d) {
  const TReceivedInvoiceBookRecord book{};  // number 0: the invoice's own book
  str10 dateOfSupply;
  std::uint16_t month = 0, year = 0;
  tKindDocIdentParts taxDocument{};
  taxDocument.Month = 65535;  // not shown
  double national = d.Entry.Amount;
  tPaymentVatGroup bands = d.VatBands;
  ShortStr<60> controlId;
  if (!EditReceivedAdvancePaymentVat(Header, book, dateOfSupply, d.Entry.AmountInCurrency, month, year,
                                     taxDocument, national, bands, controlId))
    return false;
  // The bands keep no identification or line, so StoreInto treats them as a payment without a tax
  // document.
  for (auto& b : bands.Pasmo) {
    b.Identifikace.clear();
    b.Radek = 0;
  }
  d.VatBands = bands;
  d.Entry.Amount = national;
  // The flag makes eventFilter close the dialog as confirmed and StoreInto keep the new bands.
  d.ClosedByBreakdown = true;
  return true;
}

void tEditujUhradyLFD::ListSettlements() { ListReceivedAdvanceSettlements(*this); }

std::unique_ptr<tDialogUF> tEditujUhradyLFD::NewDetailDialog(bool newPayment) {
  // The received side's detail dialog is tDialogUFD.
  return std::make_unique<tDialogUFD>(*this, newPayment, this);
}

// Note the order top, left here against left, top in Run; no payments file is passed, so the list
// opens its own.
void tEditujUhradyLFD::RunEdit(tSoubor* headers, int top, int left) {
  InvoiceHeaders = headers;
  Run(InvoiceView(), nullptr, true, left, top);
}

void tEditujUhradyLFD::RunView(tSoubor* payments, int left, int top) {
  Run(InvoiceView(), payments, false, left, top);
}

// ---------------------------------------------------------------------------
// Entry points

void EditReceivedInvoicePayments(const TReceivedInvoiceHeaderRec& invoice, tSoubor* headers, int top,
                                 int left) {
  // The list lives only for its modal run.
  auto list = std::make_unique<tEditujUhradyLFD>(invoice);
  list->RunEdit(headers, top, left);
}

void ViewReceivedInvoicePayments(const TReceivedInvoiceHeaderRec& invoice, tSoubor* payments, int left,
                                 int top) {
  auto list = std::make_unique<tEditujUhradyLFD>(invoice);
  list->RunView(payments, left, top);
}

void ShowIssuedInvoicePayments(const TIssuedInvoiceHeaderRec& invoice, tSoubor* payments, bool edit, int left,
                               int top) {
  auto list = std::make_unique<tEditujUhradyFa>(invoice);
  list->Run(list->InvoiceView(), payments, edit, left, top);
}

bool ReadIssuedInvoiceUnpaid(std::string_view invoiceKey, tSoubor* headers, double& unpaid,
                             str10& variableSymbol, str3& currency, double& unpaidInCurrency) {
  // The outputs are cleared first, so a missing file or invoice leaves zeros and blanks.
  unpaid = 0;
  unpaidInCurrency = 0;
  variableSymbol.clear();
  currency.clear();
  if (!headers) return false;
  TIssuedInvoiceHeaderRec h{};
  // The invoice is found by its 15-character identification on key 1, and its unpaid amounts come
  // from the header as stored.
  if (!FindByKey(*headers, 1, Ident15(invoiceKey).view(), &h)) return false;
  unpaid = h.NezaplacenaCastka;
  variableSymbol = h.VAR_SYM;
  currency = h.NazevMeny;
  unpaidInCurrency = h.NEZAPLACENO_CIZI_MENA;
  return true;
}

bool OpenIssuedInvoicePaymentFiles(std::unique_ptr<tZahlFakt>& headers,
                                   std::unique_ptr<tFileFaUF>& payments) {
  headers.reset();
  payments.reset();
  auto h = std::make_unique<tZahlFakt>();
  // A header file that cannot start or has no records returns true with both pointers empty; only
  // a payments file that cannot open returns false.
  if (!h->Init(2, 2)) return true;
  if (!h->Ok || h->UsedRecs() <= 0) return true;
  if (!OpenIssuedInvoicePaymentsFile(payments)) {
    ShowInfoMessage("Nelze otevřít soubor úhrad faktur vydaných."_w);
    return false;
  }
  headers = std::move(h);
  // On success the header file is linked to the payments file.
  headers->FileUF = payments.get();
  return true;
}

}  // namespace qir
