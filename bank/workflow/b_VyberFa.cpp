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

// The running total after a mark changed (recNo) or all marks
// (kAllMarksChanged), from the unpaid amounts of the marked invoices.
template <class Rec>
void UpdateChooserTotal(TSelector& w, tChooserItemPanel& panel, std::int32_t recNo, double Rec::*unpaid) {
  if (!w.SelectionFile || !w.DataFile) return;
  Rec h{};
  if (recNo == kAllMarksChanged) {
    panel.Total = 0;
    w.ForEachMarkedRecord(&h, [&] { panel.Change(h.*unpaid, true); });
  } else if (w.DataFile->GetRec(recNo, &h)) {
    std::int32_t markNo = 0;
    panel.Change(h.*unpaid, w.SelectionFile->FindMark(recNo, markNo));
  }
  panel.ShowPaymentTotal();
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
  UpdateChooserTotal(*this, Panel, recNo, &TIssuedInvoiceHeaderRec::NezaplacenaCastka);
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
// The received-invoice pick list

tVyberFakturyDosle_VS::tVyberFakturyDosle_VS(QWidget* parent) : tRolovaniLFD(parent) {
  Panel.PartnerCaption = "Dodavatel     : "_w;
}
tVyberFakturyDosle_VS::~tVyberFakturyDosle_VS() = default;

bool tVyberFakturyDosle_VS::Init(int width, int rows, std::string_view caption, std::string_view header,
                                 std::string_view mode, std::uint16_t windowNumber) {
  ColumnTable.clear();
  if (!TBrowser::Init(width, rows, caption, header, mode, windowNumber)) return false;
  ResetFilter();
  ButtonSort->setEnabled(false);
  ButtonShift->setEnabled(false);
  FixChooserWindow(*this);
  return true;
}

bool tVyberFakturyDosle_VS::OpenFile() {
  BufferOfRecord.clear();
  BufferOfHash.clear();
  IndexOfOrder = {0, 6, 0, 0, 0, 0, 0, 0, 0, 0};
  CurrentIndex = 6;
  Panel.CreditNotes = false;
  return true;
}

bool tVyberFakturyDosle_VS::CanExecute() {
  if (!tRolovaniLFD::CanExecute()) return false;
  Panel.BuildLabels(*this, false, ListBox->geometry().bottom());
  return true;
}

bool tVyberFakturyDosle_VS::AcceptRecord() {
  RecordRead = false;
  return ChooserAccepts(*this, Panel.CreditNotes, [this](std::uint8_t& form, std::uint8_t& storno) {
    const TReceivedInvoiceHeaderRec* h = ReadCurrent();
    if (!h) return false;
    form = h->FORM_UHR;
    storno = h->STORNO;
    return true;
  });
}

void tVyberFakturyDosle_VS::FormatLine(int row, Str& line) {
  line = ChooserInvoiceLine(ReceivedChooserInvoice(BufferOfRecord[static_cast<std::size_t>(row)]));
}

void tVyberFakturyDosle_VS::resizeEvent(QResizeEvent* event) {
  tRolovaniLFD::resizeEvent(event);
  KeepChooserList(*this);
}

void tVyberFakturyDosle_VS::showEvent(QShowEvent* event) {
  tRolovaniLFD::showEvent(event);
  setFixedSize(size());
}

// ---------------------------------------------------------------------------
// The received-invoice selector

tSelektujFakturyDosle_VS::tSelektujFakturyDosle_VS(QWidget* parent) : tSelekceLFD(parent) {
  Panel.PartnerCaption = "Dodavatel     : "_w;
}
tSelektujFakturyDosle_VS::~tSelektujFakturyDosle_VS() = default;

bool tSelektujFakturyDosle_VS::Setup(std::string_view caption, std::string_view header,
                                     std::uint16_t markKeyIndex, std::uint16_t placementItem) {
  ColumnTable.clear();
  if (!TSelector::Setup(caption, header, markKeyIndex, placementItem)) return false;
  ResetFilter();
  FixChooserWindow(*this);
  return true;
}

bool tSelektujFakturyDosle_VS::OpenSelectionFile() {
  if (!TSelector::OpenSelectionFile()) return false;
  BufferOfRecord.clear();
  BufferOfHash.clear();
  IndexOfOrder = {IndexOfOrder[0], 6, 0, 0, 0, 0, 0, 0, 0, 0};
  CurrentIndex = 6;
  Panel.CreditNotes = false;
  return true;
}

bool tSelektujFakturyDosle_VS::CanExecute() {
  if (!AskSelectionParameters()) return false;
  Panel.BuildLabels(*this, true, ListBox->geometry().bottom());
  return true;
}

bool tSelektujFakturyDosle_VS::AcceptRecord() {
  RecordRead = false;
  return ChooserAccepts(*this, Panel.CreditNotes, [this](std::uint8_t& form, std::uint8_t& storno) {
    const TReceivedInvoiceHeaderRec* h = ReadCurrent();
    if (!h) return false;
    form = h->FORM_UHR;
    storno = h->STORNO;
    return true;
  });
}

void tSelektujFakturyDosle_VS::FormatLine(int row, Str& line) {
  // The mark, then the pick list's row from its first blank.
  TSelector::FormatLine(row, line);
  line += ChooserInvoiceLine(ReceivedChooserInvoice(BufferOfRecord[static_cast<std::size_t>(row)]));
}

void tSelektujFakturyDosle_VS::AfterMarkChanged(std::int32_t recNo) {
  UpdateChooserTotal(*this, Panel, recNo, &TReceivedInvoiceHeaderRec::CASTKA_NEZAPL);
}

void tSelektujFakturyDosle_VS::resizeEvent(QResizeEvent* event) {
  tSelekceLFD::resizeEvent(event);
  KeepChooserList(*this);
}

void tSelektujFakturyDosle_VS::showEvent(QShowEvent* event) {
  tSelekceLFD::showEvent(event);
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

// What tells the four entries apart.
struct tChooserKind {
  std::string_view CaptionStart, Header, EmptyText;
  std::uint16_t Index;
};

template <class W, class Rec>
bool RunPickList(const tChooserKind& kind, std::string_view variableSymbol, Rec& invoice, tSoubor* invoices,
                 bool creditNotes, const TStatementLineRec& item) {
  if (!invoices) return false;
  auto window = std::make_unique<W>(MainForm());
  const Str caption = ChooserCaption(kind.CaptionStart, creditNotes, variableSymbol);
  if (!window->Init(0, 0, caption, kind.Header, "V", 0)) return false;
  ApplyChooserSettings(*window, variableSymbol, invoices, creditNotes, item, kind.EmptyText, kind.Index);
  const bool chosen = window->Execute() == mrOk;
  if (chosen) invoice = window->CurrentRecord;
  window->Done();
  return chosen;
}

template <class W, class Rec>
bool RunSelector(const tChooserKind& kind, std::string_view variableSymbol, Rec& invoice, tSoubor* invoices,
                 bool creditNotes, const TStatementLineRec& item, tInvoiceSelection& selection) {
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
    if (marks == 1) {
      Rec marked{};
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

}  // namespace

bool PickIssuedInvoiceByVS(std::string_view variableSymbol, TIssuedInvoiceHeaderRec& invoice,
                           tSoubor* invoices, bool creditNotes, const TStatementLineRec& item) {
  return RunPickList<tVyberFakturyVydane_VS>({"Výběr faktury vydané "_w, kIssuedPickHeader, kIssuedEmpty, 5},
                                             variableSymbol, invoice, invoices, creditNotes, item);
}

bool SelectIssuedInvoicesByVS(std::string_view variableSymbol, TIssuedInvoiceHeaderRec& invoice,
                              tSoubor* invoices, bool creditNotes, const TStatementLineRec& item,
                              tInvoiceSelection& selection) {
  return RunSelector<tSelektujFakturyVydane_VS>(
      {"Vyberte faktury vydané "_w, kIssuedSelectHeader, kIssuedEmpty, 5}, variableSymbol, invoice, invoices,
      creditNotes, item, selection);
}

bool PickReceivedInvoiceByVS(std::string_view variableSymbol, TReceivedInvoiceHeaderRec& invoice,
                             tSoubor* invoices, bool creditNotes, const TStatementLineRec& item) {
  return RunPickList<tVyberFakturyDosle_VS>(
      {"Výběr faktury došlé "_w, kReceivedPickHeader, kReceivedEmpty, 6}, variableSymbol, invoice, invoices,
      creditNotes, item);
}

bool SelectReceivedInvoicesByVS(std::string_view variableSymbol, TReceivedInvoiceHeaderRec& invoice,
                                tSoubor* invoices, bool creditNotes, const TStatementLineRec& item,
                                tInvoiceSelection& selection) {
  return RunSelector<tSelektujFakturyDosle_VS>(
      {"Výběr faktury došlé "_w, kReceivedSelectHeader, kReceivedEmpty, 6}, variableSymbol, invoice, invoices,
      creditNotes, item, selection);
}

}  // namespace qir
