#include "invoices/IssuedInvoicesToPay.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>

#include "base/AcctValues.h"
#include "base/Cp1250.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_FiMena.h"
#include "invoices/InvoiceListPort.h"
#include "invoices/InvoicePayments.h"
#include "shell/a_QirCfg.h"
#include "ui/Bmp.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

using tHeader = TIssuedInvoiceHeaderRec;

constexpr std::string_view kUnpaidHint = "JSOU ZOBRAZENY POUZE NEZAPLACENÉ FAKTURY"_w;
constexpr std::string_view kAllHint = "JSOU ZOBRAZENY VŠECHNY FAKTURY, bez ohledu na stav uhrazenosti"_w;

Str Ident15(const tHeader& h) { return PadRight(h.Identifikace, 15); }

// The identification inside a key of FAHL's key 3 or 5: its last 15
// characters.
std::string_view IdentOfKey(std::string_view key) {
  return key.size() >= 15 ? key.substr(key.size() - 15) : key;
}

// The sum of the first n instalments.
double Instalments(const tHeader& h, int n) {
  double sum = 0;
  for (int i = 0; i < n && i < 5; ++i) sum = Rounded(2, sum + h.PS[i].PS_CASTKA);
  return sum;
}

}  // namespace

tSelekceFV_Uhrada::tSelekceFV_Uhrada(tZahlFakt& headers, tSoubor* payments, QWidget* parent)
    : tSelekceFH(parent), CallerHeaders(headers), Payments(payments) {}

tSelekceFV_Uhrada::~tSelekceFV_Uhrada() = default;

bool tSelekceFV_Uhrada::OpenInvoiceFiles() {
  DataFile = &CallerHeaders;
  IndexOfOrder = {IndexOfOrder[0], 1, 2, 3, 4, 5, 6, 7, 0, 0};
  return true;
}

bool tSelekceFV_Uhrada::OpenSelectionFile() {
  if (!tSelekceFH::OpenSelectionFile()) return false;
  CurrencyRestriction = "***";
  return true;
}

void tSelekceFV_Uhrada::IndexCaption(Str& caption) {
  caption = IssuedInvoiceSortCaption(CurrentIndex, CurrentIndex == StartOrder);
}

bool tSelekceFV_Uhrada::Prepare(std::string_view partnerName, bool bySymbol, bool allInvoices,
                                std::uint8_t documentKind, std::string_view currency,
                                std::string_view documentIdent) {
  PartnerName = TrimStr(partnerName.substr(0, 30)).view();
  BySymbol = bySymbol;
  AllInvoices = allInvoices;
  UnpaidOnly = !allInvoices;
  DocumentKind = documentKind;
  DocumentIdent = TrimStr(documentIdent.substr(0, 20)).view();
  const std::string_view caption = allInvoices ? " Úhrada faktur vydaných - vyberte faktury k úhradě "_w
                                               : " Úhrada faktur vydaných - vyberte neuhrazené faktury "_w;
  const Str heading =
      "   KFV  Úč.obd. Číslo fa   Odběratel                         Nezaplaceno           Uhrazeno "_w +
      NormalizeCurrencyCode(NationalCurrencyCode) +
      " Faktura celkem                     Číslo dokladu  Zatřídění"_w;
  if (!Setup(caption, heading, 1, 0)) return false;
  CurrencyRestriction = currency.empty() ? std::string_view("***") : currency.substr(0, 3);
  TextColumns = 95;
  resize(std::max(width(), 95 * 8 + 16), height());
  EmptyListText =
      MessageLines({"Vámi zadaným parametrům nevyhověly žádné faktury."_w, "Úhradu faktur nelze provést."_w});
  WaitText = "Hledám neuhrazené faktury vydané podle Vámi zadaných parametrů."_w;
  ApplyStartOrder();

  DetailButton = new QPushButton(QStr("Detail fa"), PanelButtonu);
  DetailButton->setToolTip(QStr("prohlížení faktury včetně existujících úhrad <CtrlEnter>"_w));
  DetailButton->setFocusPolicy(Qt::NoFocus);
  DetailButton->setGeometry(4, 1, 90, 24);
  DetailButton->show();
  connect(DetailButton, &QPushButton::clicked, this, [this] { CtrlEnterAction(); });

  // The two tool buttons follow the selector's own.
  const int toolX = ButtonPrint->x() + ButtonPrint->width() + 4;
  UnpaidButton = AddToolButton(2);
  UnpaidButton->setGeometry(toolX, ButtonPrint->y(), ButtonPrint->width(), ButtonPrint->height());
  SetPicture(*UnpaidButton, tPicture::Filter);
  connect(UnpaidButton, &QToolButton::clicked, this, [this] { ToggleUnpaidOnly(); });
  UpdateUnpaidHint();
  AttachmentsButton = AddToolButton(1);
  AttachmentsButton->setGeometry(toolX + ButtonPrint->width(), ButtonPrint->y(), ButtonPrint->width(),
                                 ButtonPrint->height());
  SetPicture(*AttachmentsButton, tPicture::View);
  AttachmentsButton->setToolTip(QStr("prohlížení připojených dokladů"_w));
  connect(AttachmentsButton, &QToolButton::clicked, this, [this] {
    if (RecordCount > 0 && InvoiceListPort.ShowIssuedInvoiceAttachments)
      InvoiceListPort.ShowIssuedInvoiceAttachments(BufferOfRecord[static_cast<std::size_t>(CurrentRow)]);
    ListBox->setFocus();
  });

  TotalsLabel = new QLabel(this);
  TotalsLabel->setAttribute(Qt::WA_TranslucentBackground);
  if (ListBox) TotalsLabel->setFont(ListBox->font());
  PlaceTotalsLabel();
  TotalsLabel->show();
  Totals.Clear();
  ShowStatus();
  return true;
}

void tSelekceFV_Uhrada::ApplyStartOrder() {
  const Str name = CollationKey(PartnerName, static_cast<int>(TrimStr(PartnerName).size()));
  if (UnpaidOnly) {
    if (BySymbol) {
      StartOrder = 5;
      KeyPrefix = DocumentIdent.empty() ? Str("0") : Str();
    } else if (DocumentIdent.empty()) {
      StartOrder = 3;
      KeyPrefix = "0" + name;
    } else {
      // Key 3 puts the paid flag before the name: without the flag as
      // prefix the name bounds the walk in key 6 only.
      StartOrder = 6;
      KeyPrefix = name;
    }
  } else {
    StartOrder = BySymbol ? 4 : 6;
    KeyPrefix = BySymbol ? Str() : name;
  }
  CurrentIndex = StartOrder;
  KeyPrefixIndex = static_cast<std::uint8_t>(StartOrder);
  StopOutsidePrefix = !KeyPrefix.empty();
}

void tSelekceFV_Uhrada::UpdateUnpaidHint() {
  if (!UnpaidButton) return;
  const Str hint =
      MessageLines({UnpaidOnly ? kUnpaidHint : kAllHint, "",
                    "implicitně jsou k úhradě nabízeny pouze nezaplacené faktury,"_w,
                    "zde se však můžete přepnout do režimu evidence úhrad"_w, "k již zaplaceným fakturám"_w},
                   '\r');
  UnpaidButton->setToolTip(QStr(hint).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

void tSelekceFV_Uhrada::ToggleUnpaidOnly() {
  UnpaidOnly = !UnpaidOnly;
  ApplyStartOrder();
  if (UnpaidOnly && !DocumentIdent.empty()) FindDocumentPayments();
  UpdateUnpaidHint();
  Str caption;
  IndexCaption(caption);
  AktualniIndex->setText(QStr(caption));
  RecordCount = 2147483647;
  CurrentRow = 1;
  PrvniNacteni();
  if (RecordCount > 0) FindBoundaryKeys();
  RedrawList();
  if (ListBox->count() > 0) ListBox->setCurrentRow(0);
  ListBox->setFocus();
}

bool tSelekceFV_Uhrada::CanExecute() {
  bool ask = false;
  Selection.OpenYear = false;
  if (AllInvoices) {
    ask = DocumentKind == 5 && !BySymbol;
  } else if (BySymbol) {
    ask = ConfigSwitches.AcctDocInvoiceFilters;
  } else {
    Selection.OpenYear = true;
    ask = DocumentKind == 5 && ConfigSwitches.CashDocInvoiceFilters;
  }
  Selection.AskParameters = ask;
  if (UnpaidOnly && !DocumentIdent.empty()) FindDocumentPayments();
  return AskSelectionParametersWithCurrency();
}

void tSelekceFV_Uhrada::FindDocumentPayments() {
  paidByDocument_.clear();
  documentPaidInFull_ = false;
  if (!Payments || DocumentIdent.empty()) return;
  // Key 1 of FaUF: invoice (15), paying document (15), line.
  const Str doc = PadRight(DocumentIdent.view().substr(0, 15), 15);
  std::int32_t recNo = 0;
  Str key;
  Payments->ClearKey(1);
  while (Payments->NextKey(1, recNo, key))
    if (key.size() >= 30 && key.view().substr(15, 15) == doc.view())
      paidByDocument_.emplace(key.view().substr(0, 15));
  for (const std::string& ident : paidByDocument_) {
    tHeader h{};
    if (FindIssuedInvoiceHeaderIn(ident, &CallerHeaders, h) &&
        (h.PLNE_UHRAZENO || AmountIsZero(h.NazevMeny, 0, h.NEZAPLACENO_CIZI_MENA, h.NezaplacenaCastka))) {
      documentPaidInFull_ = true;
      break;
    }
  }
  // No invoice the document pays is marked paid: the unpaid keys hold the
  // whole list.
  if (BySymbol && StartOrder == 5 && !documentPaidInFull_) KeyPrefix = "0";
  StopOutsidePrefix = !KeyPrefix.empty();
}

bool tSelekceFV_Uhrada::OpenApartFromDocument(const TIssuedInvoiceHeaderRec& h) {
  if (h.PLNE_UHRAZENO) return false;
  if (DocumentIdent.empty())
    return !AmountIsZero(h.NazevMeny, 0, h.NEZAPLACENO_CIZI_MENA, h.NezaplacenaCastka);
  double paidInCurrency = 0;
  const double paid = SumIssuedInvoicePayments(Payments, Ident15(h), DocumentIdent, paidInCurrency);
  const double unpaid = Rounded(2, ConvertByRate(h.CastkaCelkem, h.MnozstviKurzu, h.Kurz) - paid);
  const double unpaidInCurrency = Rounded(2, h.CastkaCelkem - paidInCurrency);
  return !AmountIsZero(h.NazevMeny, 0, unpaidInCurrency, unpaid);
}

bool tSelekceFV_Uhrada::AcceptRecord() {
  if (!tSelekceFH::AcceptRecord()) return false;
  if (CurrencyRestriction != "***" && !SameCurrencyCode(ReadCurrent().NazevMeny, CurrencyRestriction))
    return false;
  if (!UnpaidOnly) return true;
  const bool keyFlag = (CurrentIndex == 3 || CurrentIndex == 5) && !CurrentKey.empty();
  if (DocumentIdent.empty()) {
    if (keyFlag && CurrentIndex == StartOrder) return CurrentKey[0] == '0';
    return OpenApartFromDocument(ReadCurrent()) && RecordRead;
  }
  // An invoice the document does not pay is open exactly as its stored
  // amounts (and its key's paid flag) say.
  if (keyFlag && !paidByDocument_.contains(IdentOfKey(CurrentKey.view()))) return CurrentKey[0] == '0';
  const tHeader& h = ReadCurrent();
  if (!RecordRead) return false;
  if (!paidByDocument_.contains(Ident15(h).view())) {
    return !h.PLNE_UHRAZENO && !AmountIsZero(h.NazevMeny, 0, h.NEZAPLACENO_CIZI_MENA, h.NezaplacenaCastka);
  }
  return OpenApartFromDocument(h);
}

double tSelekceFV_Uhrada::OwedAmount(const TIssuedInvoiceHeaderRec& h, double paidInCurrency) const {
  const double due = h.PRSPLATNOST && InstalmentsDue > 0 ? Instalments(h, InstalmentsDue) : h.CastkaCelkem;
  return Rounded(2, due - paidInCurrency);
}

double tSelekceFV_Uhrada::MarkedAmount(const TIssuedInvoiceHeaderRec& h) const {
  if (h.PRSPLATNOST && InstalmentsDue > 0)
    return Rounded(2, Instalments(h, InstalmentsDue) - (h.CastkaCelkem - h.NEZAPLACENO_CIZI_MENA));
  return h.NEZAPLACENO_CIZI_MENA;
}

Str tSelekceFV_Uhrada::InvoiceLine(const TIssuedInvoiceHeaderRec& h) {
  if (!Columns.empty()) return tSelekceFH::InvoiceLine(h);
  double paidInCurrency = 0;
  const double paid = SumIssuedInvoicePayments(Payments, Ident15(h), DocumentIdent, paidInCurrency);
  const Str shown = PadRight(FormatDocIdentByMask(Ident15(h), "*"), 18);
  const str3 currency = NormalizeCurrencyCode(h.NazevMeny);
  const char storno = h.Storno == 1 ? '*' : h.Storno == 2 ? '#' : ' ';
  Str line = " " + WordToStrZ(h.KnihaVF, 4) + " " + shown.view().substr(0, 7) + " " +
             PadRight(h.VAR_SYM, 10).view() + " " + PadRight(h.ODB1a, 30).view() + " ";
  line += FormatAmount(14, 2, OwedAmount(h, paidInCurrency)) + " " + currency.view() + " ";
  line += FormatAmount(17, 2, paid) + " ";
  line += FormatAmount(15, 2, h.CastkaCelkem) + " " + currency.view() + " ";
  if (IsForeignCurrency(h.NazevMeny))
    line += FormatAmount(14, 2, ConvertByRate(h.CastkaCelkem, h.MnozstviKurzu, h.Kurz)) + " " +
            NormalizeCurrencyCode(NationalCurrencyCode).view();
  else
    line += Spaces(18);
  line += " ";
  line += storno;
  line += shown.view().substr(8, 10);
  line += h.TYP == 2 ? " z  " : "    ";
  line += PadRight(h.Partner, 10);
  return line;
}

// ---------------------------------------------------------------------------
// Totals

void tSelekceFV_Uhrada::AddToTotals(const TIssuedInvoiceHeaderRec& h, double sign) {
  Totals.Add(!IsForeignCurrency(h.NazevMeny), h.NazevMeny.view(), sign * MarkedAmount(h));
}

void tSelekceFV_Uhrada::AfterMarkChanged(std::int32_t recNo) {
  if (!SelectionFile || !DataFile) return;
  tHeader h{};
  RecountMarks(
      recNo, &h, [&] { Totals.Clear(); }, [&](double sign) { AddToTotals(h, sign); });
  ShowStatus();
}

Str tSelekceFV_Uhrada::TotalsText() const { return Totals.Text(); }

void tSelekceFV_Uhrada::ShowStatus() {
  if (TotalsLabel) TotalsLabel->setText(QStr(TotalsText()));
}

void tSelekceFV_Uhrada::PlaceTotalsLabel() {
  if (!TotalsLabel) return;
  // In the free row between the list and the sort caption.
  const int top = ListBox ? ListBox->geometry().bottom() + 3 : height() - 60;
  TotalsLabel->setGeometry(8, top, std::max(width() - 16, 100), 18);
  TotalsLabel->raise();
}

void tSelekceFV_Uhrada::resizeEvent(QResizeEvent* event) {
  tSelekceFH::resizeEvent(event);
  PlaceTotalsLabel();
}

void tSelekceFV_Uhrada::CtrlEnterAction() {
  if (RecordCount > 0 && InvoiceListPort.ShowIssuedInvoiceDetail)
    InvoiceListPort.ShowIssuedInvoiceDetail(BufferOfRecord[static_cast<std::size_t>(CurrentRow)], Payments);
  if (ListBox) ListBox->setFocus();
}

// ---------------------------------------------------------------------------
// The entry

bool SelectIssuedInvoicesToPay(std::string_view partnerName, tZahlFakt* headers, tSoubor* payments,
                               std::uint8_t& sortOrder, std::uint8_t instalmentsDue,
                               std::unique_ptr<tSelekceFV_Uhrada>& selector, TSelectionFile*& selection,
                               bool bySymbol, bool allInvoices, std::uint8_t documentKind,
                               std::string_view currency, std::string_view documentIdent) {
  selector.reset();
  selection = nullptr;
  if (!headers) {
    ShowInfoMessage("Soubor faktur vydaných neexistuje nebo neobsahuje jediný záznam."_w);
    return false;
  }
  auto window = std::make_unique<tSelekceFV_Uhrada>(*headers, payments, MainForm());
  if (!window->Prepare(partnerName, bySymbol, allInvoices, documentKind, currency, documentIdent))
    return false;
  window->InstalmentsDue = instalmentsDue;
  if (sortOrder != 0) window->CurrentIndex = window->StartOrder = sortOrder;
  const bool confirmed = window->Execute();
  if (confirmed && window->SelectionFile && window->SelectionFile->UsedRecs() > 0) {
    sortOrder = static_cast<std::uint8_t>(window->CurrentIndex);
    selection = window->SelectionFile.get();
    selector = std::move(window);
    return true;
  }
  window->ReleaseSelection();
  return false;
}

}  // namespace qir
