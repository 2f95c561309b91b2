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

void tSelectionEraser::operator()(TSelectionFile* file) const {
  if (!file) return;
  file->DeleteFile();
  delete file;
}

Str OpenInvoiceKeyPrefix(std::string_view variableSymbol) {
  Str prefix = "0";
  prefix += CollationKey(variableSymbol.substr(0, 10), 10);
  return prefix;
}

// ---------------------------------------------------------------------------
// Rows, captions and the item panel

namespace {

constexpr int kChooserRows = 6;
constexpr int kListHeight = kChooserRows * 20 + 20;
constexpr int kInfoColumn = 8, kInfoRow = 19;
constexpr std::int32_t kInfoLabelTag = 9;

constexpr std::string_view kIssuedEmpty = "Řádek bankovního výpisu nebude spojen s fakturou vydanou."_w;
constexpr std::string_view kIssuedPickHeader =
    " KFV  Úč.obd. Číslo fa  Odběratel                            Nezaplaceno  Faktura celkem                "
    "     Číslo dokladu Spec. sym."_w;
constexpr std::string_view kIssuedSelectHeader =
    "x KFV  Úč.obd. Číslo fa   Odběratel                            Nezaplaceno  Faktura celkem              "
    "       Číslo dokladu Spec. sym."_w;

Str DomesticCode() { return PadRight(NationalCurrencyCode, 3); }

// The text with its carriage returns as line breaks of a label.
QString LabelText(std::string_view text) { return QStr(text).replace(QLatin1Char('\r'), QLatin1Char('\n')); }

// A label on the text grid of the window: column and row from 1.
TLabelQIR* AddInfoLabel(QWidget& window, int column, int row, int top, std::string_view text,
                        bool dialogFont) {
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

void MoveUpLeft(QWidget& w) { w.move(w.x() - 4, w.y() - 8); }

// The list of a chooser: six rows, 140 pixels high, one pixel narrower than
// the window, whatever the browser's resizing would fit in.
void KeepChooserList(TBrowser& w) {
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
  w.MinWidth = w.width();
  w.MinHeight = w.height();
  KeepChooserList(w);
}

// The chooser's filter: the symbol's open invoices; in credit-note mode only
// credit notes that are not cancelled (read by `read`, false when unread).
template <class Read>
bool ChooserAccepts(const TBrowser& w, bool creditNotes, Read read) {
  if (w.CurrentKey.view().substr(0, 11) != w.KeyPrefix.view()) return false;
  if (!creditNotes) return true;
  std::uint8_t form = 0, storno = 0;
  return read(form, storno) && form == 2 && storno == 0;
}

}  // namespace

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

Str ChooserInvoiceLine(const tChooserInvoice& c) {
  const Str shown = PadRight(FormatDocIdentByMask(c.Ident, "*").view(), 18);
  const Str currency = PadRight(c.Currency, 3);
  const bool noCurrency = currency.view() == "   ";
  Str line = " " + WordToStrZ(c.Book, 4) + " " + shown.view().substr(0, 7) + " " +
             AlignStr(c.VarSym, 10, ' ', 0) + " " + AlignStr(c.Name, 30, ' ', 0) + " ";
  line += FormatAmount(14, 2, c.Unpaid) + " " + DomesticCode() + " ";
  line += FormatAmount(14, 2, c.Total) + " " + (noCurrency ? DomesticCode() : currency) + " ";
  if (noCurrency)
    line += Spaces(18);
  else
    line += FormatAmount(14, 2, ConvertByRate(c.Total, c.Quantity, c.Rate)) + " " +
            NormalizeCurrencyCode(NationalCurrencyCode).view();
  line += c.Storno == 1 ? '*' : c.Storno == 2 ? '#' : ' ';
  line += shown.view().substr(8, 10);
  line += c.Type == 2 ? 'z' : ' ';
  line += AlignStr(c.SpecSym, 10, ' ', 0);
  return line;
}

Str ChooserCaption(std::string_view start, bool creditNotes, std::string_view variableSymbol) {
  Str caption(start);
  if (creditNotes) caption += "- DOBROPISU ";
  caption += "pro danou platbu [ variabilní symbol "_w;
  caption += variableSymbol.substr(0, std::min<std::size_t>(variableSymbol.size(), 10));
  caption += " ]";
  return caption;
}

Str PaymentTotalText(double total) {
  return "Úhrady celkem : "_w + FormatAmount(14, 2, total) + " " + DomesticCode();
}

void tChooserItemPanel::BuildLabels(QWidget& window, bool selector, int listBottom) {
  if (LabelsBuilt) return;
  LabelsBuilt = true;
  // The grid's rows 11 on lie under the list.
  const int top = std::max(0, listBottom + 4 - (10 * kInfoRow + 2 - 8));
  TLabelQIR* title = AddInfoLabel(window, 3, 11, top, "Ú H R A D A"_w, selector);
  QFont bold = title->font();
  bold.setBold(true);
  bold.setUnderline(true);
  title->setFont(bold);
  title->adjustSize();
  MoveUpLeft(*title);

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

  if (selector) {
    Total = 0;
    const Str total = PaymentTotalText(0);
    TotalLabel = AddInfoLabel(window, 42, 13, top, total, true);
  }
}

void tChooserItemPanel::ShowPaymentTotal() {
  if (TotalLabel) TotalLabel->setText(QStr(PaymentTotalText(Total)));
}

void tChooserItemPanel::Change(double amount, bool marked) {
  Total = Rounded(2, marked ? Total + amount : Total - amount);
}

// ---------------------------------------------------------------------------
// The issued-invoice pick list

tVyberFakturyVydane_VS::tVyberFakturyVydane_VS(QWidget* parent) : tRolovaniFH(parent) {
  Panel.PartnerCaption = "Odběratel     : "_w;
}
tVyberFakturyVydane_VS::~tVyberFakturyVydane_VS() = default;

bool tVyberFakturyVydane_VS::Init(int width, int rows, std::string_view caption, std::string_view header,
                                  std::string_view mode, std::uint16_t windowNumber) {
  Columns.clear();
  if (!TBrowser::Init(width, rows, caption, header, mode, windowNumber)) return false;
  ButtonSort->setEnabled(false);
  ButtonShift->setEnabled(false);
  FixChooserWindow(*this);
  return true;
}

bool tVyberFakturyVydane_VS::OpenFile() {
  BufferOfRecord.clear();
  BufferOfHash.clear();
  IndexOfOrder = {0, 5, 0, 0, 0, 0, 0, 0, 0, 0};
  CurrentIndex = 5;
  Panel.CreditNotes = false;
  return true;
}

bool tVyberFakturyVydane_VS::CanExecute() {
  if (!AskSelectionParameters()) return false;
  Panel.BuildLabels(*this, false, ListBox->geometry().bottom());
  return true;
}

bool tVyberFakturyVydane_VS::AcceptRecord() {
  RecordRead = false;
  return ChooserAccepts(*this, Panel.CreditNotes, [this](std::uint8_t& form, std::uint8_t& storno) {
    const TIssuedInvoiceHeaderRec& h = ReadCurrent();
    form = h.FORM_UHR;
    storno = h.Storno;
    return RecordRead;
  });
}

void tVyberFakturyVydane_VS::FormatLine(int row, Str& line) {
  line = ChooserInvoiceLine(IssuedChooserInvoice(BufferOfRecord[static_cast<std::size_t>(row)]));
}

void tVyberFakturyVydane_VS::resizeEvent(QResizeEvent* event) {
  tRolovaniFH::resizeEvent(event);
  KeepChooserList(*this);
}

void tVyberFakturyVydane_VS::showEvent(QShowEvent* event) {
  tRolovaniFH::showEvent(event);
  setFixedSize(size());
}

// ---------------------------------------------------------------------------
// The issued-invoice selector

tSelektujFakturyVydane_VS::tSelektujFakturyVydane_VS(QWidget* parent) : tSelekceFH(parent) {
  Panel.PartnerCaption = "Odběratel     : "_w;
}
tSelektujFakturyVydane_VS::~tSelektujFakturyVydane_VS() = default;

bool tSelektujFakturyVydane_VS::Setup(std::string_view caption, std::string_view header,
                                      std::uint16_t markKeyIndex, std::uint16_t placementItem) {
  Columns.clear();
  if (!TSelector::Setup(caption, header, markKeyIndex, placementItem)) return false;
  Selection.ClearMasks();
  Selection.UnpaidMode = 0;
  Admission = tIssuedInvoiceAdmission{};
  FixChooserWindow(*this);
  return true;
}

bool tSelektujFakturyVydane_VS::OpenSelectionFile() {
  if (!TSelector::OpenSelectionFile()) return false;
  BufferOfRecord.clear();
  BufferOfHash.clear();
  IndexOfOrder = {IndexOfOrder[0], 5, 0, 0, 0, 0, 0, 0, 0, 0};
  CurrentIndex = 5;
  Panel.CreditNotes = false;
  return true;
}

bool tSelektujFakturyVydane_VS::CanExecute() {
  if (!AskSelectionParameters()) return false;
  Panel.BuildLabels(*this, true, ListBox->geometry().bottom());
  return true;
}

bool tSelektujFakturyVydane_VS::AcceptRecord() {
  RecordRead = false;
  return ChooserAccepts(*this, Panel.CreditNotes, [this](std::uint8_t& form, std::uint8_t& storno) {
    const TIssuedInvoiceHeaderRec& h = ReadCurrent();
    form = h.FORM_UHR;
    storno = h.Storno;
    return RecordRead;
  });
}

Str tSelektujFakturyVydane_VS::InvoiceLine(const TIssuedInvoiceHeaderRec& header) {
  // After the mark: a blank, then the pieces of the pick list's row.
  return ChooserInvoiceLine(IssuedChooserInvoice(header));
}

void tSelektujFakturyVydane_VS::AfterMarkChanged(std::int32_t recNo) {
  if (!SelectionFile || !DataFile) return;
  TIssuedInvoiceHeaderRec h{};
  if (recNo == kAllMarksChanged) {
    Panel.Total = 0;
    ForEachMarkedRecord(&h, [&] { Panel.Change(h.NezaplacenaCastka, true); });
  } else if (DataFile->GetRec(recNo, &h)) {
    std::int32_t markNo = 0;
    Panel.Change(h.NezaplacenaCastka, SelectionFile->FindMark(recNo, markNo));
  }
  Panel.ShowPaymentTotal();
}

void tSelektujFakturyVydane_VS::resizeEvent(QResizeEvent* event) {
  tSelekceFH::resizeEvent(event);
  KeepChooserList(*this);
}

void tSelektujFakturyVydane_VS::showEvent(QShowEvent* event) {
  tSelekceFH::showEvent(event);
  setFixedSize(size());
}

// ---------------------------------------------------------------------------
// The entries

namespace {

// The settings every chooser takes before it runs.
template <class W>
void ApplyChooserSettings(W& w, std::string_view variableSymbol, tSoubor* invoices, bool creditNotes,
                          const TStatementLineRec& item, std::string_view emptyText, std::uint16_t index) {
  w.Panel.Item = item;
  w.Panel.LabelsBuilt = false;
  w.DataFile = invoices;
  w.EmptyListText = MessageLines({"Žádná data nevyhověla parametrům."_w, emptyText});
  w.CurrentIndex = index;
  w.KeyPrefix = OpenInvoiceKeyPrefix(variableSymbol);
  w.KeyPrefixIndex = static_cast<std::uint8_t>(index);
  if (creditNotes) w.Panel.CreditNotes = true;
}

// A selector is 8 pixels per heading character wide (and 20 more), no
// wider than the screen.
void SizeSelector(TSelector& w) {
  int width = static_cast<int>(w.HeaderLine.size()) * 8 + 20;
  if (width > ScreenSize().width()) width = ScreenSize().width() - 10;
  w.setFixedSize(width, w.height());
  w.MinWidth = width;
  w.TextColumns = static_cast<int>(w.HeaderLine.size());
  KeepChooserList(w);
}

}  // namespace

bool PickIssuedInvoiceByVS(std::string_view variableSymbol, TIssuedInvoiceHeaderRec& invoice,
                           tSoubor* invoices, bool creditNotes, const TStatementLineRec& item) {
  if (!invoices) return false;
  auto window = std::make_unique<tVyberFakturyVydane_VS>(MainForm());
  const Str caption = ChooserCaption("Výběr faktury vydané "_w, creditNotes, variableSymbol);
  if (!window->Init(0, 0, caption, kIssuedPickHeader, "V", 0)) return false;
  ApplyChooserSettings(*window, variableSymbol, invoices, creditNotes, item, kIssuedEmpty, 5);
  const bool chosen = window->Execute() == mrOk;
  if (chosen) invoice = window->CurrentRecord;
  window->Done();
  return chosen;
}

bool SelectIssuedInvoicesByVS(std::string_view variableSymbol, TIssuedInvoiceHeaderRec& invoice,
                              tSoubor* invoices, bool creditNotes, const TStatementLineRec& item,
                              tInvoiceSelection& selection) {
  invoice = TIssuedInvoiceHeaderRec{};
  selection.reset();
  if (!invoices) return false;
  auto window = std::make_unique<tSelektujFakturyVydane_VS>(MainForm());
  const Str caption = ChooserCaption("Vyberte faktury vydané "_w, creditNotes, variableSymbol);
  if (!window->Setup(caption, kIssuedSelectHeader, 1, 0)) return false;
  ApplyChooserSettings(*window, variableSymbol, invoices, creditNotes, item, kIssuedEmpty, 5);
  SizeSelector(*window);
  bool result = false;
  if (window->Execute() && window->SelectionFile) {
    const std::int32_t marks = window->SelectionFile->UsedRecs();
    if (marks == 1) {
      TIssuedInvoiceHeaderRec marked{};
      window->ForEachMarkedRecord(&marked, [&] {
        invoice = marked;
        result = true;
      });
    } else if (marks > 1) {
      selection.reset(window->SelectionFile.release());
      result = true;
    }
  }
  // A selection not handed over goes with the window.
  window->ReleaseSelection();
  return result;
}

// The received-invoice windows come with the received-invoice list and
// selector they derive from; until then nothing is shown and nothing chosen.

bool PickReceivedInvoiceByVS(std::string_view, TReceivedInvoiceHeaderRec&, tSoubor*, bool,
                             const TStatementLineRec&) {
  return false;
}

bool SelectReceivedInvoicesByVS(std::string_view, TReceivedInvoiceHeaderRec& invoice, tSoubor*, bool,
                                const TStatementLineRec&, tInvoiceSelection& selection) {
  invoice = TReceivedInvoiceHeaderRec{};
  selection.reset();
  return false;
}

}  // namespace qir
