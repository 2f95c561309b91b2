/*
 * Lets the user pair a statement item with invoices of one variable symbol. A pick list returns
 * one invoice; a selector lets several be marked and hands back either the single marked invoice
 * or the whole selection file. Both are templates over an issued or a received role, and both
 * accept only records whose key begins with OpenInvoiceKeyPrefix; in credit-note mode they also
 * require uncancelled credit notes of payment form 2. tChooserInvoice brings both record kinds to
 * one row format, and tChooserItemPanel draws the item's details under the list and, in the
 * selector, the running total of unpaid amounts. The entry functions at the end create a window,
 * apply the shared settings after Init or Setup, run it and copy out the result.
 */
#include "bank/workflow/b_VyberFa.h"

#include <QFont>
#include <QListWidget>
#include <QResizeEvent>
#include <QShowEvent>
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
#include "ui/Dial_Anc.h"
#include "ui/DialogControls.h"
#include "ui/ModalRun.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {

// Erases the selection file on disk, then frees its object. A null pointer is ignored, so dropping
// an empty selection does nothing.
void tSelectionEraser::operator()(TSelectionFile* file) const {
  if (!file) return;
  file->DeleteFile();
  delete file;
}

// "0" followed by the collation key, width 10, of at most the first 10 characters of the symbol.
// The choosers compare the first 11 characters of each key with this prefix.
Str OpenInvoiceKeyPrefix(std::string_view variableSymbol) {
  Str prefix = "0";
  prefix += CollationKey(variableSymbol.substr(0, 10), 10);
  return prefix;
}

// ---------------------------------------------------------------------------
// Rows, captions and the item panel

namespace {

// The list always shows six rows; at 20 pixels per row plus 20, that gives a list height of 140
// pixels.
constexpr int kChooserRows = 6;
constexpr int kListHeight = kChooserRows * 20 + 20;
// Pixel size of one cell of the text grid on which the item labels are placed.
constexpr int kInfoColumn = 8, kInfoRow = 19;
// Tag that marks the labels added under the list.
constexpr std::int32_t kInfoLabelTag = 9;

constexpr std::string_view kReceivedEmpty = "Řádek bankovního výpisu nebude spojen s fakturou došlou."_w;
constexpr std::string_view kReceivedPickHeader =
    " KFD  Úč.obd. Číslo fa   Dodavatel                            Nezaplaceno  Faktura celkem               "
    "      Číslo dokladu Spec. sym."_w;
constexpr std::string_view kReceivedSelectHeader =
    "  KFD  Úč.obd. Číslo fa   Dodavatel                            Nezaplaceno  Faktura celkem              "
    "       Číslo dokladu Spec. sym."_w;
constexpr std::string_view kIssuedEmpty = "Řádek bankovního výpisu nebude spojen s fakturou vydanou."_w;
constexpr std::string_view kIssuedPickHeader =
    " KFV  Úč.obd. Číslo fa  Odběratel                            Nezaplaceno  Faktura celkem                "
    "     Číslo dokladu Spec. sym."_w;
constexpr std::string_view kIssuedSelectHeader =
    "x KFV  Úč.obd. Číslo fa   Odběratel                            Nezaplaceno  Faktura celkem              "
    "       Číslo dokladu Spec. sym."_w;

// Domestic currency code, padded to the three characters of the currency column.
Str DomesticCode() { return PadRight(NationalCurrencyCode, 3); }

// The text with its carriage returns as line breaks of a label.
QString LabelText(std::string_view text) { return QStr(text).replace(QLatin1Char('\r'), QLatin1Char('\n')); }

// A label on the text grid of the window: column and row from 1.
TLabelQIR* AddInfoLabel(QWidget& window, int column, int row, int top, std::string_view text,
                        bool dialogFont) {
  // Placed at x = (column - 1) * 8 and y = top + (row - 1) * 19 + 2, 8 pixels wide per character
  // and 18 high. For example, column 3, row 12 lands at x 16, y top + 211.
  auto* label = new TLabelQIR(&window);
  label->setFont(window.font());
  SetWindowColors(*label, ColorTable.LabelColor, ColorTable.LabelTextColor);
  SetTag(label, kInfoLabelTag);
  if (dialogFont) label->UseDialogFont();
  label->setGeometry((column - 1) * kInfoColumn, top + (row - 1) * kInfoRow + 2,
                     static_cast<int>(text.size()) * kInfoColumn, 18);
  label->setText(LabelText(text));
  label->show();
  return label;
}

// Applied after adjustSize to pull a label 4 pixels left and 8 up.
void MoveUpLeft(QWidget& w) { w.move(w.x() - 4, w.y() - 8); }

// The list of a chooser: six rows, 140 pixels high, one pixel narrower than
// the window, whatever the browser's resizing would fit in.
void KeepChooserList(TBrowser& w) {
  // Whenever the browser's own resizing changes the page, it is forced back to six rows (HalfPage
  // 4). The rows are refreshed only when the window is already shown.
  if (w.PageSize != kChooserRows) {
    w.PageSize = kChooserRows;
    w.HalfPage = kChooserRows / 2 + 1;
    if (w.isVisible()) w.ButtonRefreshClick();
  }
  w.ListBox->setGeometry(w.ListBox->x(), w.ListBox->y(), w.width() - 1, kListHeight);
}

// Single border, the system menu only, no resizing; the index caption hidden.
void FixChooserWindow(TBrowser& w) {
  w.setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  w.setSizeGripEnabled(false);
  w.AktualniIndex->hide();
  // The minimum size is the size at this moment, so the layout cannot be shrunk.
  w.MinWidth = w.width();
  w.MinHeight = w.height();
  KeepChooserList(w);
}

// The running total after a mark changed (recNo) or all marks
// (kAllMarksChanged), from the unpaid amounts of the marked invoices.
template <class Rec>
void UpdateChooserTotal(TSelector& w, tChooserItemPanel& panel, std::int32_t recNo, double Rec::*unpaid) {
  // RecountMarks reads each affected record into h. The first callback zeroes Total; the second
  // adds h's unpaid amount when the sign is positive and subtracts it otherwise. The label then
  // shows the new sum.
  Rec h{};
  w.RecountMarks(
      recNo, &h, [&] { panel.Total = 0; }, [&](double sign) { panel.Change(h.*unpaid, sign > 0); });
  panel.ShowPaymentTotal();
}

}  // namespace

// Brings an issued invoice header to the common form, so one row formatter serves both sides.
tChooserInvoice IssuedChooserInvoice(const TIssuedInvoiceHeaderRec& h) {
  tChooserInvoice c;
  c.Book = h.KnihaVF;
  c.Ident = h.Identifikace.view();
  c.VarSym = h.VAR_SYM.view();
  c.Name = h.ODB1a.view();
  c.Unpaid = h.NezaplacenaCastka;
  c.Total = h.CastkaCelkem;
  c.Currency = h.NazevMeny.view();
  c.Rate = h.Kurz;
  c.Quantity = h.MnozstviKurzu;
  c.Storno = h.Storno;
  c.Type = h.TYP;
  c.SpecSym = h.SPEC_SYM.view();
  return c;
}

// The name is the supplier's first name line, and the specific symbol is the supplier's.
tChooserInvoice ReceivedChooserInvoice(const TReceivedInvoiceHeaderRec& h) {
  tChooserInvoice c;
  c.Book = h.KFD;
  c.Ident = h.IDENTIFIKACE.view();
  c.VarSym = h.VAR_SYM.view();
  c.Name = h.NAZ_FIRM_DOD[0].view();
  c.Unpaid = h.CASTKA_NEZAPL;
  c.Total = h.CASTKA_CELKEM;
  c.Currency = h.NAZEV_MENY.view();
  c.Rate = h.KURZ;
  c.Quantity = h.MNOZSTVI_KURZU;
  c.Storno = h.STORNO;
  c.Type = h.TYP;
  c.SpecSym = h.SPEC_SYM_DOD.view();
  return c;
}

Str ChooserInvoiceLine(const tChooserInvoice& c) {
  // The formatted identifier, padded to 18 characters, feeds two columns: characters 0 to 6 after
  // the book, and characters 8 to 17 after the storno mark. Character 7 is not shown.
  const Str shown = PadRight(FormatDocIdentByMask(c.Ident, "*").view(), 18);
  const Str currency = PadRight(c.Currency, 3);
  const bool noCurrency = currency.view() == "   ";
  Str line = " " + WordToStrZ(c.Book, 4) + " " + shown.view().substr(0, 7) + " " +
             AlignStr(c.VarSym, 10, ' ', 0) + " " + AlignStr(c.Name, 30, ' ', 0) + " ";
  line += FormatAmount(14, 2, c.Unpaid) + " " + DomesticCode() + " ";
  // A blank currency shows the total with the domestic code and puts 18 blanks where the converted
  // amount would be (14 characters, a blank and a 3-letter code), so later columns stay aligned.
  line += FormatAmount(14, 2, c.Total) + " " + (noCurrency ? DomesticCode() : currency) + " ";
  if (noCurrency)
    line += Spaces(18);
  else
    line += FormatAmount(14, 2, ConvertByRate(c.Total, c.Quantity, c.Rate)) + " " +
            NormalizeCurrencyCode(NationalCurrencyCode).view();
  // Storno 1 is shown as '*', 2 as '#', and any other value as a blank; TYP 2 gets a 'z' further
  // on.
  line += c.Storno == 1 ? '*' : c.Storno == 2 ? '#' : ' ';
  line += shown.view().substr(8, 10);
  line += c.Type == 2 ? 'z' : ' ';
  line += AlignStr(c.SpecSym, 10, ' ', 0);
  return line;
}

// For example, start "Výběr faktury vydané ", credit notes on and symbol "123" give "Výběr faktury
// vydané - DOBROPISU pro danou platbu [ variabilní symbol 123 ]". A longer symbol is cut to 10
// characters.
Str ChooserCaption(std::string_view start, bool creditNotes, std::string_view variableSymbol) {
  Str caption(start);
  if (creditNotes) caption += "- DOBROPISU ";
  caption += "pro danou platbu [ variabilní symbol "_w;
  caption += variableSymbol.substr(0, std::min<std::size_t>(variableSymbol.size(), 10));
  caption += " ]";
  return caption;
}

// The total in a 14-character field with 2 decimals, followed by the domestic code.
Str PaymentTotalText(double total) {
  return "Úhrady celkem : "_w + FormatAmount(14, 2, total) + " " + DomesticCode();
}

void tChooserItemPanel::BuildLabels(QWidget& window, bool selector, int listBottom) {
  // Labels are built once per run: the flag is set before any label exists, and
  // ApplyChooserSettings clears it.
  if (LabelsBuilt) return;
  LabelsBuilt = true;
  // The grid's rows 11 on lie under the list.
  const int top = std::max(0, listBottom + 4 - (10 * kInfoRow + 2 - 8));
  // top equals listBottom - 180, so the row-11 title starts at listBottom + 12 and, after
  // MoveUpLeft, at listBottom + 4, just under the list. When listBottom is below 180, top is held
  // at 0.
  TLabelQIR* title = AddInfoLabel(window, 3, 11, top, "Ú H R A D A"_w, selector);
  QFont bold = title->font();
  bold.setBold(true);
  bold.setUnderline(true);
  title->setFont(bold);
  title->adjustSize();
  MoveUpLeft(*title);

  // The item label is first created for its first line alone (caption and short name, cut to 46
  // characters). It then gets the account, amount, symbols and document number as further lines
  // and is sized again.
  Str text = Str(PartnerCaption) + Item.ZKR_NAZ.view();
  text = text.view().substr(0, std::min<std::size_t>(text.size(), 46));
  TLabelQIR* item = AddInfoLabel(window, 3, 12, top, text, selector);
  item->adjustSize();
  text += "\rČíslo účtu    : "_w;
  text += Item.CISLO_UCTU_2.view();
  text += "/" + WordToStrZ(Item.SMER_KOD_UCTU, 4);
  text += "\rČástka        : "_w + TrimStr(FormatAmount(18, 2, Item.CASTKA));
  text += "\rKonst.symbol  : " + Str(Item.KONST_SYM.view());
  text += "\rSpecif.symbol : " + Str(Item.SPECIF_SYM.view());
  text += "\rČíslo dokladu : "_w;
  text += Item.CISLO_DOKLADU.view();
  item->setText(LabelText(text));
  item->adjustSize();
  MoveUpLeft(*item);

  // Only the selector has a running total. It restarts at 0 on each run, 42 columns in on row 13.
  if (selector) {
    Total = 0;
    const Str total = PaymentTotalText(0);
    TotalLabel = AddInfoLabel(window, 42, 13, top, total, true);
  }
}

void tChooserItemPanel::ShowPaymentTotal() {
  // TotalLabel stays null in a pick list, so nothing is shown there.
  if (TotalLabel) TotalLabel->setText(QStr(PaymentTotalText(Total)));
}

void tChooserItemPanel::Change(double amount, bool marked) {
  // Rounding to 2 decimals at each step keeps repeated marking and unmarking free of stray
  // fractions; marking 0.10 and then 0.20 gives 0.30.
  Total = Rounded(2, marked ? Total + amount : Total - amount);
}

// ---------------------------------------------------------------------------
// The pick list

namespace {

// Caption before the partner's name: the customer for issued invoices, the supplier for received
// ones.
std::string_view PartnerCaption(bool issued) { return issued ? "Odběratel     : "_w : "Dodavatel     : "_w; }

// The current record of a chooser, null when it cannot be read (the
// received lists answer a pointer, the issued ones a record and RecordRead).
template <class Rec>
const Rec* CurrentOf(const Rec* record, bool) {
  return record;
}
template <class Rec>
const Rec* CurrentOf(const Rec& record, bool read) {
  return read ? &record : nullptr;
}

// The chooser's filter: the symbol's open invoices; in credit-note mode only
// credit notes of payment form 2 that are not cancelled (read by `current`).
template <class Role, class Current>
bool ChooserAccepts(const TBrowser& w, bool creditNotes, Current current) {
  // Only the first 11 characters of the key are compared, and records outside the prefix are
  // rejected without being read.
  if (w.CurrentKey.view().substr(0, 11) != w.KeyPrefix.view()) return false;
  if (!creditNotes) return true;
  // The record is read only here, in credit-note mode. An unreadable record is rejected.
  const typename Role::Record* h = current();
  return h && h->FORM_UHR == 2 && Role::Invoice(*h).Storno == 0;
}

}  // namespace

template <class Role>
tInvoicePickList<Role>::tInvoicePickList(QWidget* parent) : Base(parent) {
  // The item panel names the partner by the role's side.
  Panel.PartnerCaption = PartnerCaption(Role::Issued);
}

template <class Role>
bool tInvoicePickList<Role>::Init(int width, int rows, std::string_view caption, std::string_view header,
                                  std::string_view mode, std::uint16_t windowNumber) {
  // Each role keeps its own column list, emptied before the base Init.
  if constexpr (Role::Issued)
    this->Columns.clear();
  else
    this->ColumnTable.clear();
  if (!TBrowser::Init(width, rows, caption, header, mode, windowNumber)) return false;
  if constexpr (!Role::Issued) this->ResetFilter();
  // With sort and shift off, the user stays on Role::Index, whose keys the filter compares.
  this->ButtonSort->setEnabled(false);
  this->ButtonShift->setEnabled(false);
  FixChooserWindow(*this);
  return true;
}

template <class Role>
bool tInvoicePickList<Role>::OpenFile() {
  // DataFile is not set here; ApplyChooserSettings points it at the caller's invoice file.
  // Role::Index takes the second place of the order, and credit-note mode starts off.
  this->BufferOfRecord.clear();
  this->BufferOfHash.clear();
  this->IndexOfOrder = {0, Role::Index, 0, 0, 0, 0, 0, 0, 0, 0};
  this->CurrentIndex = Role::Index;
  Panel.CreditNotes = false;
  return true;
}

template <class Role>
bool tInvoicePickList<Role>::CanExecute() {
  if (!Base::CanExecute()) return false;
  // The labels are placed from the bottom edge of the list; a pick list gets no total.
  Panel.BuildLabels(*this, false, this->ListBox->geometry().bottom());
  return true;
}

template <class Role>
bool tInvoicePickList<Role>::AcceptRecord() {
  // RecordRead is cleared for each record, so a read of an earlier record cannot count for this
  // one.
  this->RecordRead = false;
  return ChooserAccepts<Role>(*this, Panel.CreditNotes, [this] {
    const auto& record = this->ReadCurrent();
    return CurrentOf(record, this->RecordRead);
  });
}

template <class Role>
void tInvoicePickList<Role>::FormatLine(int row, Str& line) {
  line = ChooserInvoiceLine(Role::Invoice(this->BufferOfRecord[static_cast<std::size_t>(row)]));
}

template <class Role>
void tInvoicePickList<Role>::resizeEvent(QResizeEvent* event) {
  Base::resizeEvent(event);
  KeepChooserList(*this);
}

template <class Role>
void tInvoicePickList<Role>::showEvent(QShowEvent* event) {
  Base::showEvent(event);
  // Once shown, the window keeps its size.
  this->setFixedSize(this->size());
}

// ---------------------------------------------------------------------------
// The selector

template <class Role>
tInvoiceSelector<Role>::tInvoiceSelector(QWidget* parent) : Base(parent) {
  Panel.PartnerCaption = PartnerCaption(Role::Issued);
}

template <class Role>
bool tInvoiceSelector<Role>::Setup(std::string_view caption, std::string_view header,
                                   std::uint16_t markKeyIndex, std::uint16_t placementItem) {
  if constexpr (Role::Issued)
    this->Columns.clear();
  else
    this->ColumnTable.clear();
  if (!TSelector::Setup(caption, header, markKeyIndex, placementItem)) return false;
  // The issued selector starts with no masks, unpaid mode 0 and default admission; the received
  // one resets its filter.
  if constexpr (Role::Issued) {
    this->Selection.ClearMasks();
    this->Selection.UnpaidMode = 0;
    this->Admission = tIssuedInvoiceAdmission{};
  } else {
    this->ResetFilter();
  }
  FixChooserWindow(*this);
  return true;
}

template <class Role>
bool tInvoiceSelector<Role>::OpenSelectionFile() {
  if (!TSelector::OpenSelectionFile()) return false;
  this->BufferOfRecord.clear();
  this->BufferOfHash.clear();
  // Keeps the first place of the order as the base left it and puts Role::Index second.
  this->IndexOfOrder = {this->IndexOfOrder[0], Role::Index, 0, 0, 0, 0, 0, 0, 0, 0};
  this->CurrentIndex = Role::Index;
  Panel.CreditNotes = false;
  return true;
}

template <class Role>
bool tInvoiceSelector<Role>::CanExecute() {
  // The base CanExecute is not called. The selector asks its selection parameters and stops when
  // that returns false, then builds labels with the running total.
  if (!this->AskSelectionParameters()) return false;
  Panel.BuildLabels(*this, true, this->ListBox->geometry().bottom());
  return true;
}

template <class Role>
bool tInvoiceSelector<Role>::AcceptRecord() {
  this->RecordRead = false;
  return ChooserAccepts<Role>(*this, Panel.CreditNotes, [this] {
    const auto& record = this->ReadCurrent();
    return CurrentOf(record, this->RecordRead);
  });
}

template <class Role>
void tInvoiceSelector<Role>::FormatLine(int row, Str& line) {
  // The mark, then the pick list's row from its first blank.
  TSelector::FormatLine(row, line);
  line += ChooserInvoiceLine(Role::Invoice(this->BufferOfRecord[static_cast<std::size_t>(row)]));
}

template <class Role>
void tInvoiceSelector<Role>::AfterMarkChanged(std::int32_t recNo) {
  // Each change of a mark updates the total from the role's unpaid field.
  UpdateChooserTotal(*this, Panel, recNo, Role::Unpaid);
}

template <class Role>
void tInvoiceSelector<Role>::resizeEvent(QResizeEvent* event) {
  Base::resizeEvent(event);
  KeepChooserList(*this);
}

template <class Role>
void tInvoiceSelector<Role>::showEvent(QShowEvent* event) {
  Base::showEvent(event);
  this->setFixedSize(this->size());
}

// The template members are defined only in this file, so the four windows are instantiated here
// for use elsewhere.
template class tInvoicePickList<tIssuedChooserRole>;
template class tInvoicePickList<tReceivedChooserRole>;
template class tInvoiceSelector<tIssuedChooserRole>;
template class tInvoiceSelector<tReceivedChooserRole>;

// ---------------------------------------------------------------------------
// The entries

namespace {

// The settings every chooser takes before it runs.
template <class W>
void ApplyChooserSettings(W& w, std::string_view variableSymbol, tSoubor* invoices, bool creditNotes,
                          const TStatementLineRec& item, std::string_view emptyText, std::uint16_t index) {
  // Applied after Init or Setup. The key prefix and its index come from the symbol and the side: 5
  // for issued, 6 for received.
  w.Panel.Item = item;
  w.Panel.LabelsBuilt = false;
  w.DataFile = invoices;
  w.EmptyListText = MessageLines({"Žádná data nevyhověla parametrům."_w, emptyText});
  w.CurrentIndex = index;
  w.KeyPrefix = OpenInvoiceKeyPrefix(variableSymbol);
  w.KeyPrefixIndex = static_cast<std::uint8_t>(index);
  // Credit-note mode is only ever switched on here; OpenFile and OpenSelectionFile switch it off.
  if (creditNotes) w.Panel.CreditNotes = true;
}

// A selector is 8 pixels per heading character wide (and 20 more), no
// wider than the screen.
void SizeSelector(TSelector& w) {
  // Eight pixels per heading character plus 20. For example, a 130-character heading gives 1060
  // pixels, and on a screen 1024 wide the selector becomes 1014.
  int width = static_cast<int>(w.HeaderLine.size()) * 8 + 20;
  if (width > ScreenSize().width()) width = ScreenSize().width() - 10;
  w.setFixedSize(width, w.height());
  w.MinWidth = width;
  w.TextColumns = static_cast<int>(w.HeaderLine.size());
  KeepChooserList(w);
}

// What tells the four entries apart.
struct tChooserKind {
  // What the four entries differ in: caption start, column heading, empty-list text and key index.
  std::string_view CaptionStart, Header, EmptyText;
  std::uint16_t Index;
};

template <class W, class Rec>
bool RunPickList(const tChooserKind& kind, std::string_view variableSymbol, Rec& invoice, tSoubor* invoices,
                 bool creditNotes, const TStatementLineRec& item) {
  // Without an invoice file, no window is made and false is returned.
  if (!invoices) return false;
  auto window = std::make_unique<W>(MainForm());
  const Str caption = ChooserCaption(kind.CaptionStart, creditNotes, variableSymbol);
  if (!window->Init(0, 0, caption, kind.Header, "V", 0)) return false;
  ApplyChooserSettings(*window, variableSymbol, invoices, creditNotes, item, kind.EmptyText, kind.Index);
  // invoice changes only on OK; otherwise it keeps the caller's value.
  const bool chosen = window->Execute() == mrOk;
  if (chosen) invoice = window->CurrentRecord;
  window->Done();
  return chosen;
}

template <class W, class Rec>
bool RunSelector(const tChooserKind& kind, std::string_view variableSymbol, Rec& invoice, tSoubor* invoices,
                 bool creditNotes, const TStatementLineRec& item, tInvoiceSelection& selection) {
  // Both outputs are emptied first, so a false result leaves them empty. Dropping an earlier
  // selection erases its file.
  invoice = Rec{};
  selection.reset();
  if (!invoices) return false;
  auto window = std::make_unique<W>(MainForm());
  const Str caption = ChooserCaption(kind.CaptionStart, creditNotes, variableSymbol);
  if (!window->Setup(caption, kind.Header, 1, 0)) return false;
  ApplyChooserSettings(*window, variableSymbol, invoices, creditNotes, item, kind.EmptyText, kind.Index);
  SizeSelector(*window);
  bool result = false;
  if (window->Execute() && window->SelectionFile) {
    const std::int32_t marks = window->SelectionFile->UsedRecs();
    // One mark: the marked record is read into the output, and invoice is set.
    if (marks == 1) {
      Rec marked{};
      window->ForEachMarkedRecord(&marked, [&] {
        invoice = marked;
        result = true;
      });
    } else if (marks > 1) {
      // Several marks: ownership of the file moves to selection, and invoice stays empty. The
      // caller tells one mark from several by whether selection is set. No mark gives false.
      selection.reset(window->SelectionFile.release());
      result = true;
    }
  }
  // A selection not handed over goes with the window.
  window->ReleaseSelection();
  return result;
}

}  // namespace

// Pick list of the symbol's open issued invoices, ordered by index 5.
bool PickIssuedInvoiceByVS(std::string_view variableSymbol, TIssuedInvoiceHeaderRec& invoice,
                           tSoubor* invoices, bool creditNotes, const TStatementLineRec& item) {
  return RunPickList<tVyberFakturyVydane_VS>({"Výběr faktury vydané "_w, kIssuedPickHeader, kIssuedEmpty, 5},
                                             variableSymbol, invoice, invoices, creditNotes, item);
}

// Selector over the symbol's open issued invoices, ordered by index 5.
bool SelectIssuedInvoicesByVS(std::string_view variableSymbol, TIssuedInvoiceHeaderRec& invoice,
                              tSoubor* invoices, bool creditNotes, const TStatementLineRec& item,
                              tInvoiceSelection& selection) {
  return RunSelector<tSelektujFakturyVydane_VS>(
      {"Vyberte faktury vydané "_w, kIssuedSelectHeader, kIssuedEmpty, 5}, variableSymbol, invoice, invoices,
      creditNotes, item, selection);
}

// Pick list of the symbol's open received invoices, ordered by index 6.
bool PickReceivedInvoiceByVS(std::string_view variableSymbol, TReceivedInvoiceHeaderRec& invoice,
                             tSoubor* invoices, bool creditNotes, const TStatementLineRec& item) {
  return RunPickList<tVyberFakturyDosle_VS>(
      {"Výběr faktury došlé "_w, kReceivedPickHeader, kReceivedEmpty, 6}, variableSymbol, invoice, invoices,
      creditNotes, item);
}

// Selector over the symbol's open received invoices, ordered by index 6.
bool SelectReceivedInvoicesByVS(std::string_view variableSymbol, TReceivedInvoiceHeaderRec& invoice,
                                tSoubor* invoices, bool creditNotes, const TStatementLineRec& item,
                                tInvoiceSelection& selection) {
  return RunSelector<tSelektujFakturyDosle_VS>(
      {"Výběr faktury došlé "_w, kReceivedSelectHeader, kReceivedEmpty, 6}, variableSymbol, invoice, invoices,
      creditNotes, item, selection);
}

}  // namespace qir
