#include "invoices/ReceivedInvoicesToPay.h"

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
#include "records/InvoicePaymentRecords.h"
#include "shell/a_QirCfg.h"
#include "ui/Bmp.h"
#include "ui/Keys.h"
#include "ui/QtText.h"
#include "ui/Screen.h"
#include "ui/SelectionFile.h"

namespace qir {
namespace {

using tHeader = TReceivedInvoiceHeaderRec;

constexpr std::string_view kUnpaidHint = "JSOU ZOBRAZENY POUZE NEZAPLACENÉ FAKTURY"_w;
constexpr std::string_view kAllHint = "JSOU ZOBRAZENY VŠECHNY FAKTURY, bez ohledu na stav uhrazenosti"_w;

Str Ident15(const tHeader& h) { return PadRight(h.IDENTIFIKACE, 15); }

// The identification at the end of a key of LFHL's orders 3 and 6.
std::string_view IdentOfKey(std::string_view key) {
  return key.size() >= 15 ? key.substr(key.size() - 15) : key;
}

double Instalments(const tHeader& h, int n) {
  double sum = 0;
  for (int i = 0; i < n && i < 5; ++i) sum = Rounded(2, sum + h.PS[i].PS_CASTKA);
  return sum;
}

bool HasCurrency(const tHeader& h) { return !TrimStr(h.NAZEV_MENY).empty(); }

}  // namespace

tSelekceFD_Uhrada::tSelekceFD_Uhrada(QWidget* parent) : tSelekceLFD(parent) {}
tSelekceFD_Uhrada::~tSelekceFD_Uhrada() = default;

bool tSelekceFD_Uhrada::Setup(tFileLH* headers, tSoubor* payments, std::string_view supplierName,
                              std::string_view skipDocument, std::uint8_t inputKind, std::uint8_t typFilter,
                              bool singleChoice, std::string_view currency, bool allInvoices,
                              bool byVariableSymbol) {
  const std::string_view caption = allInvoices ? " Úhrada faktur došlých - vyberte faktury k úhradě "_w
                                               : " Úhrada faktur došlých - vyberte neuhrazené faktury "_w;
  const Str heading =
      "    KFD  Úč.obd. Číslo fa   Dodavatel                         Nezaplaceno          Uhrazeno "_w +
      TrimStr(NationalCurrencyCode) + " Faktura celkem                    Číslo dokladu  Zatřídění"_w;
  // The base setup opens the data file: the caller's.
  CallerHeaders = headers;
  PaymentFile = payments;
  // Opening the selection file sets it back to "***": the list is never
  // limited by the caller's currency.
  CurrencyFilter = currency.empty() ? std::string_view("***")
                                    : currency.substr(0, std::min<std::size_t>(currency.size(), 3));
  if (!tSelekceLFD::Setup(caption, heading, 1, 0)) return false;
  TextColumns = 96;
  resize(std::max(width(), 96 * 8 + 16), height());
  EmptyListText =
      MessageLines({"Vámi zadaným parametrům nevyhověla žádná data."_w, "Úhradu faktur nelze provést."_w});
  SupplierName = TrimStr(supplierName.substr(0, std::min<std::size_t>(supplierName.size(), 30))).view();
  SkipDocument = TrimStr(skipDocument.substr(0, std::min<std::size_t>(skipDocument.size(), 20))).view();
  InputKind = inputKind;
  TypFilter = typFilter;
  SingleChoice = singleChoice;
  AllInvoicesAtStart = allInvoices;
  ByVariableSymbol = byVariableSymbol;
  ShowAll = allInvoices;
  ApplyMode(true);

  DetailButton = new QPushButton(QStr("&Detail fa"), PanelButtonu);
  DetailButton->setToolTip(QStr("prohlížení faktury včetně existujících úhrad <CtrlEnter>"_w));
  DetailButton->setFocusPolicy(Qt::NoFocus);
  DetailButton->setGeometry(4, 1, 90, 24);
  DetailButton->show();
  connect(DetailButton, &QPushButton::clicked, this, [this] { ShowInvoiceDetail(); });
  if (SingleChoice) {
    for (QToolButton* b : {ButtonEnter, ButtonZrusVyber, ButtonVyberVse})
      if (b) b->hide();
  }

  SumsLabel = new QLabel(this);
  SumsLabel->setAttribute(Qt::WA_TranslucentBackground);
  if (ListBox) SumsLabel->setFont(ListBox->font());
  PlaceSumsLabel();
  SumsLabel->show();
  UnpaidSums.Clear();
  ShowSums();

  const int toolX = ButtonPrint->x() + ButtonPrint->width() + 4;
  UnpaidToggleButton = AddToolButton(2);
  UnpaidToggleButton->setGeometry(toolX, ButtonPrint->y(), ButtonPrint->width(), ButtonPrint->height());
  SetPicture(*UnpaidToggleButton, tPicture::Filter);
  connect(UnpaidToggleButton, &QToolButton::clicked, this, [this] { ToggleShowAll(); });
  UpdateToggleHint();
  AttachmentsButton = AddToolButton(1);
  AttachmentsButton->setGeometry(toolX + ButtonPrint->width(), ButtonPrint->y(), ButtonPrint->width(),
                                 ButtonPrint->height());
  SetPicture(*AttachmentsButton, tPicture::View);
  AttachmentsButton->setToolTip(QStr("prohlížení připojených dokladů"_w));
  connect(AttachmentsButton, &QToolButton::clicked, this, [this] {
    if (RecordCount > 0 && InvoiceListPort.ShowReceivedInvoiceAttachments)
      InvoiceListPort.ShowReceivedInvoiceAttachments(BufferOfRecord[static_cast<std::size_t>(CurrentRow)]);
    if (ListBox) ListBox->setFocus();
  });
  return true;
}

bool tSelekceFD_Uhrada::OpenInvoiceFiles() {
  DataFile = CallerHeaders;
  IndexOfOrder = {IndexOfOrder[0], 1, 2, 3, 4, 5, 6, 7, 8, 0};
  return DataFile != nullptr;
}

bool tSelekceFD_Uhrada::OpenSelectionFile() {
  if (!CreateSelectionFile() || !OpenInvoiceFiles()) return false;
  BufferOfRecord.clear();
  BufferOfHash.clear();
  CurrencyFilter = "***";
  return true;
}

void tSelekceFD_Uhrada::ApplyMode(bool atStart) {
  const Str trimmed = TrimStr(SupplierName);
  const Str name = CollationKey(trimmed, static_cast<int>(trimmed.size()));
  KeyPrefix.clear();
  KeyPrefixIndex = 0;
  StartText.clear();
  std::uint16_t order = 0;
  if (ShowAll) {
    if (ByVariableSymbol) {
      order = 4;
      AskSelection = false;
    } else {
      order = 7;
      StartText = name;
      AskSelection = InputKind == 5;
    }
  } else if (ByVariableSymbol) {
    order = 6;
    AskSelection = ConfigSwitches.AcctDocInvoiceFilters;
    StartText = "0";
  } else {
    order = 3;
    StartText = "0" + name;
    AskSelection = InputKind == 5 && ConfigSwitches.CashDocInvoiceFilters;
    if (AskSelection) AllYears = true;
  }
  if (!ShowAll && SkipDocument.empty()) {
    KeyPrefix = "0";
    KeyPrefixIndex = static_cast<std::uint8_t>(order);
  }
  if (atStart && AllInvoicesAtStart) AskSelection = InputKind == 5 && !ByVariableSymbol;
  CurrentIndex = order;
  StopOutsidePrefix = !KeyPrefix.empty();
}

void tSelekceFD_Uhrada::PositionAtStart() {
  if (StartText.empty() || RecordCount <= 0 || !DataFile) return;
  Str key = StartText;
  std::int32_t recNo = 0;
  DataFile->ClearKey(CurrentIndex);
  bool accepted = DataFile->SearchKey(CurrentIndex, recNo, key);
  if (accepted) {
    CurrentRecNo = recNo;
    CurrentKey = key;
    accepted = AcceptRecord();
    while (!accepted && Next()) accepted = AcceptRecord();
  }
  if (!accepted) {
    DataFile->ClearKey(CurrentIndex);
    CurrentKey.clear();
    return;
  }
  RelocateKey = CurrentKey;
  RelocateRecord(false);
}

bool tSelekceFD_Uhrada::ZeroRestrictionOn() const {
  return KeyPrefixIndex != 0 && KeyPrefixIndex == CurrentIndex && KeyPrefix == "0";
}

void tSelekceFD_Uhrada::IndexCaption(Str& caption) {
  switch (CurrentIndex) {
    case 2:
      caption = "tříděno dle druhu a čísla dokladu"_w;
      break;
    case 3:
      caption = ZeroRestrictionOn() ? Str("tříděno dle názvu dodavatele"_w)
                                    : Str("tříděno dle nezaplacenosti faktury (0,1) a názvu dodavatele"_w);
      break;
    case 6:
      caption = ZeroRestrictionOn()
                    ? Str("tříděno dle variabilního symbolu"_w)
                    : Str("tříděno dle nezaplacenosti faktury (0,1) a variabilního symbolu"_w);
      break;
    default:
      caption = ReceivedInvoiceSortCaption(CurrentIndex, false);
  }
}

void tSelekceFD_Uhrada::UpdateToggleHint() {
  if (!UnpaidToggleButton) return;
  const Str hint = MessageLines(
      {ShowAll ? kAllHint : kUnpaidHint, "", "implicitně jsou k úhradě nabízeny pouze nezaplacené faktury,"_w,
       "zde se však můžete přepnout do režimu evidence úhrad"_w, "k již zaplaceným fakturám"_w},
      '\r');
  UnpaidToggleButton->setToolTip(QStr(hint).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

void tSelekceFD_Uhrada::ToggleShowAll() {
  ShowAll = !ShowAll;
  ApplyMode(false);
  UpdateToggleHint();
  Str caption;
  IndexCaption(caption);
  if (AktualniIndex) AktualniIndex->setText(QStr(caption));
  RecordCount = 2147483647;
  CurrentRow = 1;
  PrvniNacteni();
  if (RecordCount > 0) FindBoundaryKeys();
  PositionAtStart();
  RedrawList();
  if (ListBox && ListBox->count() > 0) ListBox->setCurrentRow(0);
  if (ListBox) ListBox->setFocus();
}

bool tSelekceFD_Uhrada::DocumentPays(std::string_view ident) {
  if (!PaymentFile || SkipDocument.empty()) return false;
  TReceivedInvoicePaymentRec probe{};
  probe.IDENTIFIKACE_FA = ident.substr(0, std::min<std::size_t>(ident.size(), 15));
  probe.IDENTIFIKACE_UD = SkipDocument.view().substr(0, std::min<std::size_t>(SkipDocument.size(), 15));
  const Str full = PaymentFile->BuildKey(1, &probe);
  const std::string_view prefix = full.view().substr(0, std::min<std::size_t>(full.size(), 30));
  Str key(prefix);
  std::int32_t recNo = 0;
  PaymentFile->ClearKey(1);
  return PaymentFile->SearchKey(1, recNo, key) && key.view().substr(0, prefix.size()) == prefix;
}

bool tSelekceFD_Uhrada::AcceptRecord() {
  if (!tSelekceLFD::AcceptRecord()) return false;
  if (CurrencyFilter != "***") {
    const tHeader* h = ReadCurrent();
    if (!h || !SameCurrencyCode(h->NAZEV_MENY, CurrencyFilter)) return false;
  }
  if (TypFilter != 3) {
    const tHeader* h = ReadCurrent();
    if (!h || h->TYP != TypFilter) return false;
  }
  if (ShowAll) return true;
  const bool keyFlag = (CurrentIndex == 3 || CurrentIndex == 6) && !CurrentKey.empty();
  if (SkipDocument.empty() && ZeroRestrictionOn()) return keyFlag && CurrentKey[0] == '0';
  // A key marked paid stays paid unless the skipped document pays the
  // invoice: decided without reading the header.
  if (keyFlag && CurrentKey[0] == '1' && !DocumentPays(IdentOfKey(CurrentKey.view()))) return false;
  const tHeader* h = ReadCurrent();
  if (!h || h->PLNE_UHRAZENO) return false;
  if (SkipDocument.empty() || !DocumentPays(Ident15(*h)))
    return !AmountIsZero(h->NAZEV_MENY, 0, h->NEZAPLACENO_CIZI_MENA, h->CASTKA_NEZAPL);
  double paid = 0, paidInCurrency = 0;
  SumReceivedInvoicePayments(PaymentFile, Ident15(*h), SkipDocument, paid, paidInCurrency);
  const double unpaid = Rounded(2, ConvertByRate(h->CASTKA_CELKEM, h->MNOZSTVI_KURZU, h->KURZ) - paid);
  const double unpaidInCurrency = Rounded(2, h->CASTKA_CELKEM - paidInCurrency);
  return !AmountIsZero(h->NAZEV_MENY, 0, unpaidInCurrency, unpaid);
}

double tSelekceFD_Uhrada::UnpaidInCurrency(const TReceivedInvoiceHeaderRec& h, double paidInCurrency) const {
  const double base =
      h.PRSPLATNOST && InstalmentCount > 0 ? Instalments(h, InstalmentCount) : h.CASTKA_CELKEM;
  return Rounded(2, base - paidInCurrency);
}

double tSelekceFD_Uhrada::MarkedAmount(const TReceivedInvoiceHeaderRec& h) const {
  if (h.PRSPLATNOST && InstalmentCount > 0)
    return Rounded(2, Instalments(h, InstalmentCount) - (h.CASTKA_CELKEM - h.NEZAPLACENO_CIZI_MENA));
  return h.NEZAPLACENO_CIZI_MENA;
}

void tSelekceFD_Uhrada::FormatLine(int row, Str& line) {
  if (!ColumnTable.empty()) {
    tSelekceLFD::FormatLine(row, line);
    return;
  }
  Str mark;
  GetMark(row, mark);
  const tHeader& h = BufferOfRecord[static_cast<std::size_t>(row)];
  double paid = 0, paidInCurrency = 0;
  SumReceivedInvoicePayments(PaymentFile, Ident15(h), SkipDocument, paid, paidInCurrency);
  const Str shown = PadRight(FormatDocIdentByMask(Ident15(h), "*"), 18);
  const str3 currency = NormalizeCurrencyCode(h.NAZEV_MENY);
  const char storno = h.STORNO == 1 ? '*' : h.STORNO == 2 ? '#' : ' ';
  line = " " + mark + "  " + WordToStrZ(h.KFD, 4).view() + " " + shown.view().substr(0, 7) + " " +
         PadRight(h.VAR_SYM, 10).view() + " " + PadRight(h.NAZ_FIRM_DOD[0], 30).view() + " ";
  line += FormatAmount(14, 2, UnpaidInCurrency(h, paidInCurrency)) + " " + currency.view();
  line += FormatAmount(17, 2, paid) + " ";
  line += FormatAmount(15, 2, h.CASTKA_CELKEM) + " " + currency.view();
  if (HasCurrency(h))
    line += FormatAmount(14, 2, ConvertByRate(h.CASTKA_CELKEM, h.MNOZSTVI_KURZU, h.KURZ)) + " " +
            NormalizeCurrencyCode(NationalCurrencyCode).view();
  else
    line += Spaces(18);
  line += storno;
  line += shown.view().substr(8, 10);
  line += h.TYP == 2 ? "z " : "  ";
  line += PadRight(h.MATCH_DODAV, 10) + " ";
}

// ---------------------------------------------------------------------------
// Sums of the marks

void tSelekceFD_Uhrada::AddToSums(const TReceivedInvoiceHeaderRec& h, double sign) {
  UnpaidSums.Add(!HasCurrency(h), h.NAZEV_MENY.view(), sign * MarkedAmount(h));
}

void tSelekceFD_Uhrada::AfterMarkChanged(std::int32_t recNo) {
  if (!SelectionFile || !DataFile) return;
  tHeader h{};
  RecountMarks(
      recNo, &h, [&] { UnpaidSums.Clear(); }, [&](double sign) { AddToSums(h, sign); });
  ShowSums();
}

Str tSelekceFD_Uhrada::SumsText() const { return UnpaidSums.Text(); }

void tSelekceFD_Uhrada::ShowSums() {
  if (SumsLabel) SumsLabel->setText(QStr(SumsText()));
}

void tSelekceFD_Uhrada::PlaceSumsLabel() {
  if (!SumsLabel) return;
  const int top = PanelButtonu ? PanelButtonu->y() - 20 : height() - 60;
  SumsLabel->setGeometry(8, top, std::max(width() - 16, 100), 18);
  SumsLabel->raise();
}

void tSelekceFD_Uhrada::resizeEvent(QResizeEvent* event) {
  tSelekceLFD::resizeEvent(event);
  PlaceSumsLabel();
}

void tSelekceFD_Uhrada::ShowInvoiceDetail() {
  if (RecordCount > 0 && InvoiceListPort.ShowReceivedInvoiceDetail)
    InvoiceListPort.ShowReceivedInvoiceDetail(BufferOfRecord[static_cast<std::size_t>(CurrentRow)],
                                              CallerHeaders, PaymentFile);
  if (ListBox) ListBox->setFocus();
}

void tSelekceFD_Uhrada::BeforeKey(std::uint16_t& command) {
  if (SingleChoice && command == vkReturn) command = vkF2;
}

// ---------------------------------------------------------------------------
// The entries

bool SelectReceivedInvoicesToPay(std::string_view supplierName, bool singleChoice, tFileLH* headers,
                                 tFileLFUF* payments, std::string_view documentIdent,
                                 std::string_view currency, std::uint8_t inputKind, std::uint8_t typ,
                                 bool allAtStart, bool bySymbol, str15& chosenIdent,
                                 TSelectionFile*& selection, std::unique_ptr<TSelector>& selector,
                                 std::uint8_t instalments, std::uint8_t& sortOrder) {
  chosenIdent = str15();
  selection = nullptr;
  selector.reset();
  if (!headers) {
    ShowInfoMessage("Soubor faktur došlých neexistuje nebo neobsahuje žádný záznam."_w);
    return false;
  }
  auto window = std::make_unique<tSelekceFD_Uhrada>(MainForm());
  if (!window->Setup(headers, payments, supplierName, documentIdent, inputKind, typ, singleChoice, currency,
                     allAtStart, bySymbol))
    return false;
  window->InstalmentCount = instalments;
  if (sortOrder != 0) window->CurrentIndex = sortOrder;
  const bool confirmed = window->Execute();
  bool chosen = false;
  if (confirmed) {
    sortOrder = static_cast<std::uint8_t>(window->CurrentIndex);
    if (singleChoice) {
      const auto row = static_cast<std::size_t>(window->CurrentRow);
      if (window->RecordCount > 0 && row < window->BufferOfRecord.size()) {
        chosenIdent = window->BufferOfRecord[row].IDENTIFIKACE;
        chosen = true;
      }
    } else if (window->SelectionFile && window->SelectionFile->UsedRecs() > 0) {
      selection = window->SelectionFile.get();
      selector = std::move(window);
      return true;
    }
  }
  window->ReleaseSelection();
  return chosen;
}

bool SelectReceivedInvoiceByVs(tFileLH* headers, tFileLFUF* payments, std::string_view varSymbol,
                               TReceivedInvoiceHeaderRec& header) {
  header = TReceivedInvoiceHeaderRec{};
  if (!headers) {
    ShowInfoMessage("Soubor faktur došlých neexistuje nebo neobsahuje žádný záznam."_w);
    return false;
  }
  auto window = std::make_unique<tSelekceFD_Uhrada>(MainForm());
  if (!window->Setup(headers, payments, "", "***", 0, 3, false, "***", false, true)) return false;
  window->InvoiceNumberMask =
      PadRight(varSymbol.substr(0, std::min<std::size_t>(varSymbol.size(), 10)), 10).view();
  window->ShowAll = true;
  window->ApplyMode(false);
  bool found = false;
  if (window->Execute() && window->SelectionFile) {
    // The first mark (the row under the cursor when none was set).
    TSelectionFile& marks = *window->SelectionFile;
    std::int32_t recNo = 0;
    Str key;
    marks.ClearKey(1);
    TSelectionRec mark{};
    if (marks.NextKey(1, recNo, key) && marks.GetRec(recNo, &mark))
      found = ReadReceivedInvoiceHeader(
          mark.KlicSel.view().substr(0, std::min<std::size_t>(mark.KlicSel.size(), 15)), headers, header);
  }
  window->ReleaseSelection();
  return found;
}

}  // namespace qir
