/*
 * Lets the payment code pick received invoices to pay, one or several, over the caller's open LFHL
 * and LFUF. Setup stores those files before the base selector setup. ApplyMode then turns the
 * all/unpaid and by-name/by-symbol modes into a key order, a start text and a "0" key prefix,
 * which PositionAtStart, IndexCaption and AcceptRecord read. AcceptRecord tests currency, TYP and
 * unpaid state, reads the header only when the key cannot decide, and recomputes what is unpaid
 * when the skipped document pays the invoice. The two entries run the window with Execute and hand
 * back an identification, a header, or the selection with its window.
 */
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
}  // namespace

tSelekceFD_Uhrada::tSelekceFD_Uhrada(QWidget* parent) : tInvoicesToPayOf(parent) {
  TotalsOverButtons = true;
  ForeignWhenCoded = true;
  LineLayout = kReceivedToPayLine;
}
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
  Payments = payments;
  // Opening the selection file sets it back to "***": the list is never
  // limited by the caller's currency.
  CurrencyFilter = currency.empty() ? std::string_view("***")
                                    : currency.substr(0, std::min<std::size_t>(currency.size(), 3));
  if (!tSelekceLFD::Setup(caption, heading, 1, 0)) return false;
  TextColumns = 96;
  // The window is widened to at least 96 * 8 + 16 = 784 for the 96 text columns; a window that is
  // already wider is kept.
  resize(std::max(width(), 96 * 8 + 16), height());
  EmptyListText =
      MessageLines({"Vámi zadaným parametrům nevyhověla žádná data."_w, "Úhradu faktur nelze provést."_w});
  // The supplier name is cut to 30 characters and the skipped document to 20, then both are
  // trimmed; an empty SkipDocument turns off every payment-by-document test.
  SupplierName = TrimStr(supplierName.substr(0, std::min<std::size_t>(supplierName.size(), 30))).view();
  SkipDocument = TrimStr(skipDocument.substr(0, std::min<std::size_t>(skipDocument.size(), 20))).view();
  InputKind = inputKind;
  TypFilter = typFilter;
  SingleChoice = singleChoice;
  AllInvoicesAtStart = allInvoices;
  ByVariableSymbol = byVariableSymbol;
  // The unpaid-only mode starts as the opposite of allInvoices; ToggleUnpaidOnly can flip it
  // later.
  UnpaidOnly = !allInvoices;
  ApplyMode(true);

  BuildToPayControls("&Detail fa");
  // A single choice hides the marking buttons, and BeforeKey turns Return into F2.
  if (SingleChoice) {
    for (QToolButton* b : {ButtonEnter, ButtonZrusVyber, ButtonVyberVse})
      if (b) b->hide();
  }
  return true;
}

bool tSelekceFD_Uhrada::OpenInvoiceFiles() {
  // No file is opened here: the caller's header file is used, and a null one makes the open fail.
  DataFile = CallerHeaders;
  IndexOfOrder = KeyOrders(IndexOfOrder[0]);
  return DataFile != nullptr;
}

bool tSelekceFD_Uhrada::OpenSelectionFile() {
  if (!CreateSelectionFile() || !OpenInvoiceFiles()) return false;
  BufferOfRecord.clear();
  BufferOfHash.clear();
  // Reset after the files are open, so AcceptRecord reads no header for the currency test.
  CurrencyFilter = "***";
  return true;
}

// Picks the key order, start text, prefix and whether to ask the dialog. All invoices by symbol
// use key 4. All invoices by name use key 7, starting at the supplier's collation key. Unpaid by
// symbol uses key 6, starting at "0". Unpaid by name uses key 3, starting at "0" plus the name.
// Keys 3 and 6 begin with the paid flag 0 or 1, as their captions say.
void tSelekceFD_Uhrada::ApplyMode(bool atStart) {
  const Str trimmed = TrimStr(SupplierName);
  const Str name = CollationKey(trimmed, static_cast<int>(trimmed.size()));
  KeyPrefix.clear();
  KeyPrefixIndex = 0;
  StartText.clear();
  std::uint16_t order = 0;
  if (!UnpaidOnly) {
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
  // Without a skipped document, the unpaid invoices are the keys starting with 0, so the list is
  // held to that prefix. With one, keys starting with 1 must stay reachable for AcceptRecord.
  // Example: unpaid by name gives key 3, KeyPrefix "0" and KeyPrefixIndex 3.
  if (UnpaidOnly && SkipDocument.empty()) {
    KeyPrefix = "0";
    KeyPrefixIndex = static_cast<std::uint8_t>(order);
  }
  // On the first call with all invoices, this overrides the choice above: the dialog is asked only
  // for input kind 5 and never by symbol.
  if (atStart && AllInvoicesAtStart) AskSelection = InputKind == 5 && !ByVariableSymbol;
  CurrentIndex = order;
  StopOutsidePrefix = !KeyPrefix.empty();
}

// Steps with Next from the key SearchKey finds for StartText to the first accepted record. When
// there is none, the key is cleared and the position is left as it was.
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
  // True only while the "0" prefix belongs to the order in use; picking another sort order turns
  // it off without clearing the prefix.
  return KeyPrefixIndex != 0 && KeyPrefixIndex == CurrentIndex && KeyPrefix == "0";
}

void tSelekceFD_Uhrada::IndexCaption(Str& caption) {
  switch (CurrentIndex) {
    case 2:
      caption = "tříděno dle druhu a čísla dokladu"_w;
      break;
    case 3:
      // Under the restriction every shown key starts with 0, so the caption leaves out the paid
      // flag.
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

void tSelekceFD_Uhrada::ToggleUnpaidOnly() {
  UnpaidOnly = !UnpaidOnly;
  // The mode is recomputed without the start-only override, then the list is filled again.
  ApplyMode(false);
  RefillList();
}

bool tSelekceFD_Uhrada::DocumentPays(std::string_view ident) {
  if (!Payments || SkipDocument.empty()) return false;
  TReceivedInvoicePaymentRec probe{};
  probe.IDENTIFIKACE_FA = ident.substr(0, std::min<std::size_t>(ident.size(), 15));
  probe.IDENTIFIKACE_UD = SkipDocument.view().substr(0, std::min<std::size_t>(SkipDocument.size(), 15));
  // Payment key 1 is built from the invoice and document identifications, 15 characters each, and
  // its first 30 characters are searched. A match means a payment of this invoice by this document
  // exists.
  const Str full = Payments->BuildKey(1, &probe);
  const std::string_view prefix = full.view().substr(0, std::min<std::size_t>(full.size(), 30));
  Str key(prefix);
  std::int32_t recNo = 0;
  Payments->ClearKey(1);
  return Payments->SearchKey(1, recNo, key) && key.view().substr(0, prefix.size()) == prefix;
}

bool tSelekceFD_Uhrada::AcceptRecord() {
  if (!tSelekceLFD::AcceptRecord()) return false;
  // Each test reads the header only when it cannot be skipped: "***" takes any currency and
  // TypFilter 3 takes any TYP.
  if (CurrencyFilter != "***") {
    const tHeader* h = ReadCurrent();
    if (!h || !SameCurrencyCode(h->NAZEV_MENY, CurrencyFilter)) return false;
  }
  if (TypFilter != 3) {
    const tHeader* h = ReadCurrent();
    if (!h || h->TYP != TypFilter) return false;
  }
  if (!UnpaidOnly) return true;
  const bool keyFlag = (CurrentIndex == 3 || CurrentIndex == 6) && !CurrentKey.empty();
  // Without a skipped document on a restricted key, the key's first character alone decides; an
  // empty key is refused.
  if (SkipDocument.empty() && ZeroRestrictionOn()) return keyFlag && CurrentKey[0] == '0';
  // A key marked paid stays paid unless the skipped document pays the
  // invoice: decided without reading the header.
  if (keyFlag && CurrentKey[0] == '1' && !DocumentPays(IdentOfKey(CurrentKey.view()))) return false;
  const tHeader* h = ReadCurrent();
  // A fully paid invoice is refused even when the skipped document is among its payments.
  if (!h || h->PLNE_UHRAZENO) return false;
  // Unless the skipped document pays the invoice, the stored unpaid amounts decide.
  if (SkipDocument.empty() || !DocumentPays(Ident15(*h)))
    return !AmountIsZero(h->NAZEV_MENY, 0, h->NEZAPLACENO_CIZI_MENA, h->CASTKA_NEZAPL);
  double paid = 0, paidInCurrency = 0;
  // Otherwise both unpaid amounts are recomputed by the formulas tFileLH writes, from the payments
  // summed with SkipDocument. Example: a total of 500.00 with 500.00 summed in currency gives 0 on
  // that side.
  SumReceivedInvoicePayments(Payments, Ident15(*h), SkipDocument, paid, paidInCurrency);
  const double unpaid = Rounded(2, ConvertByRate(h->CASTKA_CELKEM, h->MNOZSTVI_KURZU, h->KURZ) - paid);
  const double unpaidInCurrency = Rounded(2, h->CASTKA_CELKEM - paidInCurrency);
  return !AmountIsZero(h->NAZEV_MENY, 0, unpaidInCurrency, unpaid);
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
  // The payments are summed again for each drawn row, with SkipDocument as in AcceptRecord.
  SumReceivedInvoicePayments(Payments, Ident15(h), SkipDocument, paid, paidInCurrency);
  line = ToPayLine(mark, h, paid, paidInCurrency);
}

void tSelekceFD_Uhrada::ShowAttachments(const TReceivedInvoiceHeaderRec& h) {
  if (InvoiceListPort.ShowReceivedInvoiceAttachments) InvoiceListPort.ShowReceivedInvoiceAttachments(h);
}

void tSelekceFD_Uhrada::ShowInvoiceDetail() {
  if (RecordCount > 0 && InvoiceListPort.ShowReceivedInvoiceDetail)
    InvoiceListPort.ShowReceivedInvoiceDetail(BufferOfRecord[static_cast<std::size_t>(CurrentRow)],
                                              CallerHeaders, Payments);
  // Focus returns to the list whether or not a detail was shown.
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
  // All outputs are cleared first, so every false return leaves no identification, selection or
  // window.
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
  window->InstalmentsDue = instalments;
  // A nonzero sortOrder chooses the starting order; after a confirmed choice, it receives the
  // order left in use.
  if (sortOrder != 0) window->CurrentIndex = sortOrder;
  const bool confirmed = window->Execute();
  bool chosen = false;
  if (confirmed) {
    sortOrder = static_cast<std::uint8_t>(window->CurrentIndex);
    if (singleChoice) {
      const auto row = static_cast<std::size_t>(window->CurrentRow);
      // The identification is taken only when the list has rows and the cursor row lies inside the
      // buffer.
      if (window->RecordCount > 0 && row < window->BufferOfRecord.size()) {
        chosenIdent = window->BufferOfRecord[row].IDENTIFIKACE;
        chosen = true;
      }
    } else if (window->SelectionFile && window->SelectionFile->UsedRecs() > 0) {
      // The caller gets the selection file together with the window that owns it, so the pointer
      // stays valid while `selector` lives.
      selection = window->SelectionFile.get();
      selector = std::move(window);
      return true;
    }
  }
  // Every other path frees the selection before the window is destroyed.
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
  // A multi-choice selector over invoices of any TYP and currency, sorted by symbol once the
  // unpaid mode is turned off below.
  if (!window->Setup(headers, payments, "", "***", 0, 3, false, "***", false, true)) return false;
  // The symbol, cut to 10 characters and padded on the right to 10, becomes InvoiceNumberMask.
  window->InvoiceNumberMask =
      PadRight(varSymbol.substr(0, std::min<std::size_t>(varSymbol.size(), 10)), 10).view();
  window->UnpaidOnly = false;
  // Recomputed so the list uses key 4 with no start text, no prefix and no dialog.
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
