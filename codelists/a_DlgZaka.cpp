/*
 * Builds and runs the edit dialog of an order: two tab pages, the identification and a
 * recapitulation of invoiced and paid totals, bound to the dialog's order record. Each page's
 * controls are created on the dialog, then reparented by MoveToPage, so a page's controls must be
 * inserted between taking a mark and moving. Customer and supplier names are checked against the
 * partner directories through the partner port, on opening and when their code fields are left.
 * Confirming checks the code, the invoice books and duplicates; EditOrderDialog then copies the
 * order into the list and stamps the time when totals changed.
 */
#include "codelists/a_DlgZaka.h"

#include <QFont>
#include <QPushButton>
#include <QTabWidget>
#include <string>

#include "base/AcctValues.h"
#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/InvoiceBookPort.h"
#include "codelists/PartnerPort.h"
#include "codelists/a_FiDeal.h"
#include "codelists/a_FiZaka.h"
#include "codelists/a_ZakList.h"
#include "records/Files.h"
#include "ui/Bmp.h"
#include "ui/DialogControls.h"
#include "ui/Keys.h"
#include "ui/ModalRun.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

// Wider than the frame's grid dialogs; the constructor fixes the dialog's width and the tab
// widget's width from it.
constexpr int kDialogCols = 96;
// Grid rows of a tab page; the button row goes at kPageRows + 1, under the pages.
constexpr int kPageRows = 16;
// Shown as the name when a typed code has no directory entry; leaving the code field then stores
// it in the order's name.
constexpr std::string_view kNoSuchAddress = "údaj neexistuje !"_w;

// A label that runs an action when clicked.
class tActionLabel : public TLabelQIR {
 public:
  using TLabelQIR::TLabelQIR;
  // Set after construction; the ended-order label uses it to revoke the end.
  std::function<void()> Action;
  void Kliknuti() override {
    if (Action) Action();
  }
};

// A label of a given width in characters at a grid position, in normal weight.
TLabelQIR* TextLabel(TDialogQIR& dialog, std::uint16_t col, std::uint16_t row, int chars,
                     std::string_view text = {}) {
  dialog.InsertLabel(col, row, text, "");
  TLabelQIR* label = dialog.LastLabel;
  // Grid placement gives no useful width, so the label is widened to the given number of grid
  // columns, wide enough for texts set on it later.
  label->resize(chars * kGridColumn, label->height());
  // Plain text, so directory names containing markup characters show as they are.
  label->setTextFormat(Qt::PlainText);
  QFont font = label->font();
  font.setBold(false);
  label->setFont(font);
  return label;
}

void Emphasize(QWidget* label, bool underline) {
  QFont font = label->font();
  font.setBold(true);
  font.setUnderline(underline);
  label->setFont(font);
}

// A field with its label in front (none for an empty label).
TPrvek* LabelledField(TDialogQIR& dialog, std::uint16_t col, std::uint16_t row, std::string_view label,
                      std::uint16_t length, std::uint16_t decimals, std::uint8_t type, std::string_view picture,
                      void* data, std::int32_t size, std::string_view hint = {}) {
  auto fieldCol = col;
  if (!label.empty()) {
    dialog.InsertLabel(col, row, label, hint);
    // The field starts right after its label: "Popis      " at column 4 is 11 characters, so its
    // field starts at column 15, the column that 4 + 11 gives the label-less partner code fields.
    fieldCol = static_cast<std::uint16_t>(col + label.size());
  }
  dialog.InsertField(nullptr, nullptr, fieldCol, row, length, decimals, type, picture, data, size, hint);
  // The buddy lets the label's shortcut put focus on its field.
  if (!label.empty()) dialog.LastLabel->setBuddy(dialog.LastField);
  return dialog.LastField;
}

Str OwnAccountText(const TOwnAddressRecord& address) {
  // The account number, a slash and the bank code in four places, for the supplier's account line.
  return Str(address.BS) + "/" + LongToStrZ(address.ZVL_DISP, 4);
}

Str OwnBankText(const TOwnAddressRecord& address) {
  // The institution name padded to 30 characters, then ", branch" only when a branch name is set.
  Str text = PadRight(address.NAZ_UST, 30);
  if (!TrimStr(address.NAZ_POBOC).empty()) text += ", " + Str(address.NAZ_POBOC);
  return text;
}

// Asks whether the name stored with the order is to be replaced.
bool AskCorrectName(std::string_view first, std::string_view second) {
  // The two lines, a blank line and the question are joined with CR into one message.
  return AskYesNo(MessageLines({first, second, "", "Opravit ?"}, '\r'), "ANO", "<Esc>ne", 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// The dialog

tDialogZakazek::tDialogZakazek(tAktualizaceZakazek& list, bool isNew)
    : TDialogQIR(nullptr), List(list), IsNew(isNew), Order(list.Current()) {
  // kPageRows + 3 grid rows leave room under the tab pages for the button row at kPageRows + 1.
  Setup(0, 0, kDialogCols, kPageRows + 3, "", "");
  // Wider than a grid dialog may be set up: as wide as its pages.
  setFixedSize(kDialogCols * kGridColumn, height());
  // Taken after the widening, so it records the widened size rather than the grid one.
  DesignWidth = width();
  setWindowTitle(QStr(Str("ZAKÁZKA (zakázkový list)"_w) + (isNew ? " - pořízení"_w : std::string_view())));
  // A new order starts with no customer, the supplier code that ChooseOwnPartnerAddress gives for
  // an empty code (untouched when it fails) and payment form 9.
  if (isNew) {
    Customer = tVetaExtAdresa{};
    if (ChooseOwnPartnerAddress("", false, Supplier)) Order.VA_CODE = Supplier.MATCH_CODE;
    Order.FORM_UHR = 9;
  }

  Pages = new QTabWidget(this);
  Pages->setGeometry(0, 0, kDialogCols * kGridColumn, kPageRows * kGridRow + 28);
  // The tab widget stays out of the focus chain; pages switch through KeyDownHook's hot keys or
  // the mouse.
  Pages->setFocusPolicy(Qt::NoFocus);
  auto* identification = new QWidget;
  auto* recapitulation = new QWidget;
  Pages->addTab(identification, QStr(" identifikační údaje "_w));
  Pages->addTab(recapitulation, QStr(" rekapitulace "));

  // Built before the mark below is taken, so the identification page moves its own controls and
  // the recapitulation takes only what follows.
  BuildOrderIdentificationPage(*this, isNew, identification, nullptr);

  // Every control created from here to MoveToPage goes on the recapitulation page.
  std::size_t mark = Components().size();
  RecapTitle = TextLabel(*this, 4, 2, 60, Order.NAZEV_ZAKAZKY);
  QFont titleFont = RecapTitle->font();
  titleFont.setPointSize(13);
  RecapTitle->setFont(titleFont);
  struct tAmountRow {
    std::uint16_t Row;
    std::string_view Label;
    double* Value;
  };
  const tAmountRow amounts[] = {{4, "Fakturováno     "_w, &Order.FAKTUROVANO},
                                {5, "z toho uhrazeno ", &Order.Z_TOHO_UHRAZENO},
                                {6, "Zálohové faktury"_w, &Order.ZALOHY},
                                {7, "z toho uhrazeno ", &Order.UHRADY_ZALOH}};
  // Each total gets a real field of 14 characters with two decimals and the national currency code
  // beside it; rows 4 and 5 are kept for the percent.
  for (const tAmountRow& a : amounts) {
    TPrvek* field = LabelledField(*this, 4, a.Row, a.Label, 14, 2, dtReal, "", a.Value, sizeof(double));
    if (a.Row == 4) InvoicedField = field;
    if (a.Row == 5) PaidField = field;
    TextLabel(*this, 36, a.Row, 4, NationalCurrencyCode);
  }
  // Filled by RefreshPercent with the paid part as a share of the invoiced total.
  PercentLabel = TextLabel(*this, 41, 5, 20);
  // Shown only once DATUM is set, as EditOrderDialog does when a total changes.
  if (!TrimStr(Order.DATUM).empty())
    TextLabel(*this, 40, 7, 40, "Okamžik aktualizace: "_w + Str(Order.DATUM) + " " + Str(Order.CAS));
  MoveToPage(recapitulation, mark);
  RefreshPercent();

  // Inserted after both pages are moved, so the buttons stay on the dialog itself, under the
  // pages.
  InsertButtons(0, kPageRows + 1, "", "", 0, kPageRows + 1, "", "");
  MakeFormResizable(*this);

  // Switching to the recapitulation reads the controls first, so the title and percent reflect
  // what was typed on the identification page.
  connect(Pages, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == 1) {
      ControlsToData();
      RecapTitle->setText(QStr(Order.NAZEV_ZAKAZKY));
      RefreshPercent();
      if (InvoicedField) InvoicedField->setFocus(Qt::OtherFocusReason);
    } else if (CodeField && CodeField->isVisible()) {
      CodeField->setFocus(Qt::OtherFocusReason);
    } else {
      FocusFirstEnabled();
    }
  });

  // With no field given, both refreshes compare the stored names with the directories and may ask
  // to correct them before the dialog shows; DataToControls then shows any correction.
  OrderCustomerRefresh(*this, nullptr);
  OrderSupplierRefresh(*this, nullptr);
  DataToControls();
  // isVisibleTo because the dialog is not shown yet, when isVisible would be false; the field is
  // null when the code is locked.
  if (CodeField && CodeField->isVisibleTo(this)) SetFocusControl(CodeField);
}

// Only direct children of the dialog are moved. setParent hides a widget, so only those visible
// before are shown again, each shifted 4 pixels down on its page.
void tDialogZakazek::MoveToPage(QWidget* page, std::size_t mark) {
  const auto& all = Components();
  for (std::size_t i = mark; i < all.size(); ++i) {
    QWidget* w = all[i];
    if (!w || w->parentWidget() != this) continue;
    const QRect g = w->geometry();
    const bool hidden = w->isHidden();
    w->setParent(page);
    w->setGeometry(g.translated(0, 4));
    if (!hidden) w->show();
  }
}

// Uses the dialog's order, so ControlsToData must run first for typed amounts to count.
void tDialogZakazek::RefreshPercent() {
  if (!PercentLabel) return;
  PercentLabel->setText(
      QStr("tj. " + FormatAmount(8, 2, PercentShare2(Order.Z_TOHO_UHRAZENO, Order.FAKTUROVANO)) + " %"));
}

// Cancelling closes without checks. The tests run in order: the code, trimmed so blanks alone
// count as empty, then the two invoice books, then the duplicate test; each refusal keeps the
// dialog open, and the first two switch back to the identification page.
bool tDialogZakazek::ExecuteDone() {
  if (LastModalResult != mrOk) return true;
  ControlsToData();
  Order.ZAKAZKA = TrimRightStr(Order.ZAKAZKA);
  if (Order.ZAKAZKA.empty()) {
    ShowErrorMessage("Vyplnění označení zakázky je povinné !"_w);
    Pages->setCurrentIndex(0);
    // CodeField is null or hidden when booked items lock the code; then only the page switches.
    if (CodeField && CodeField->isVisible()) RefocusQuietly(CodeField);
    return false;
  }
  if (!CheckOrderInvoiceBooks(*this, nullptr)) {
    Pages->setCurrentIndex(0);
    // Without a field both books are tested, and the refused one is left in RefusedField.
    if (RefusedField) RefocusQuietly(RefusedField);
    return false;
  }
  // The list's current record and the edited order both go to the file's duplicate test, with
  // IsNew telling an insertion from an edit.
  if (List.File->FindDuplicateKey(IsNew, List.CurrentRecord(), &Order) != 0) {
    ShowErrorMessage("Pokoušíte se zadat již existující zakázku."_w);
    return false;
  }
  return true;
}

void tDialogZakazek::KeyDownHook(QObject*, int& key, Qt::KeyboardModifiers shift) {
  // Lets the page hot keys switch tabs whichever control has focus.
  if (Pages) PageControlHotKey(*Pages, key, shift);
}

void tDialogZakazek::FocusPassing(QWidget* from, QWidget* to) {
  // A null source, focus arriving from outside the dialog, needs nothing.
  if (!from) return;
  if (from == CodeField) {
    const Str code = TrimRightStr(CodeField->Text());
    // The trimmed code is shown and stored at once, so later tests and the recapitulation see it
    // without trailing blanks.
    CodeField->ShowText(code);
    Order.ZAKAZKA = code;
    // Confirming tests the code itself; leaving without saving needs no test.
    const bool toButton = to == ConfirmButton || to == BackButton;
    if (code.empty() && !toButton) {
      ShowErrorMessage("Vyplnění označení zakázky je povinné !"_w);
      RefocusQuietly(CodeField);
    }
  } else if (from == CustomerField) {
    // Leaving a partner code field takes the directory's name over the stored one without asking,
    // unlike the refresh on opening.
    OrderCustomerRefresh(*this, CustomerField);
  } else if (from == SupplierField) {
    OrderSupplierRefresh(*this, SupplierField);
  } else if (from == BookField || from == AdvanceBookField) {
    // Only the book of the field left is tested, and focus returns to it when refused.
    CheckOrderInvoiceBooks(*this, static_cast<TPrvek*>(from));
  } else if (from == InvoicedField || from == PaidField) {
    ControlsToData();
    RefreshPercent();
  }
}

bool EditOrderDialog(tAktualizaceZakazek& list, bool isNew) {
  tDialogZakazek dialog(list, isNew);
  if (!dialog.Execute()) return false;
  // A new order is compared with an empty record, so any non-zero total stamps the date and time.
  const TOrderRecord before = isNew ? TOrderRecord{} : list.Current();
  const TOrderRecord& after = dialog.Order;
  const bool totalsChanged = !SameReal(2, before.FAKTUROVANO, after.FAKTUROVANO) ||
                             !SameReal(2, before.Z_TOHO_UHRAZENO, after.Z_TOHO_UHRAZENO) ||
                             !SameReal(2, before.ZALOHY, after.ZALOHY) ||
                             !SameReal(2, before.UHRADY_ZALOH, after.UHRADY_ZALOH);
  list.Current() = after;
  // Only a change in one of the four totals stamps DATUM and CAS, which the recapitulation shows
  // as the update time.
  if (totalsChanged) {
    list.Current().DATUM = TodayStr();
    list.Current().CAS = NowTimeStr(3);
  }
  return true;
}

// ---------------------------------------------------------------------------
// The identification page

void BuildOrderIdentificationPage(tDialogZakazek& d, bool isNew, QWidget* page, tSoubor* jobSheets) {
  // Every field binds straight into the dialog's order, so ControlsToData and DataToControls move
  // values between the two.
  TOrderRecord& o = d.Order;
  // Controls from here to the MoveToPage at the end land on the given page.
  const std::size_t mark = d.Components().size();

  d.CodeField = LabelledField(d, 4, 2, "Označení   "_w, 10, 0, dtString, "/C", &o.ZAKAZKA, sizeof o.ZAKAZKA);
  tComboItems types;
  for (std::string_view t : {"ostatní zakázka"_w, "režijní zakázka"_w, "výrobní zakázka"_w, "běžná zakázka"_w})
    types = AddComboItem(t, std::move(types));
  d.InsertComboBox(nullptr, nullptr, 50, 2, 13, std::move(types), &o.TYP, sizeof o.TYP, "");
  LabelledField(d, 4, 3, "Název      "_w, 30, 0, dtString, "", &o.NAZEV_ZAKAZKY, sizeof o.NAZEV_ZAKAZKY);
  LabelledField(d, 4, 4, "Popis      ", 50, 0, dtString, "", &o.POPIS, sizeof o.POPIS);
  d.InsertLabel(66, 4, "Objednávka"_w, "");
  LabelledField(d, 66, 5, "", 18, 0, dtString, "/C", &o.OBJEDNAVKA, sizeof o.OBJEDNAVKA,
                "číslo objednávky v evidenci odběratele"_w);

  d.InsertLabel(4, 6, "Odběratel  "_w, "");
  Emphasize(d.LastLabel, true);
  d.CustomerField =
      LabelledField(d, 4 + 11, 6, "", 10, 0, dtString, "/C", &o.EA_CODE, sizeof o.EA_CODE);
  // Help on the customer code opens the partner picker at the typed code and, on a choice, fills
  // the dialog's customer record.
  d.CustomerField->SetHandler(hkHelp, tHelpRoutine([&d](void* data, void*) {
                                return ChoosePartnerByCode(*static_cast<str10*>(data), &d.Customer);
                              }));
  TPrvek* nameField = LabelledField(d, 4, 7, "", 30, 0, dtString, "", &o.EA_FIRMA, sizeof o.EA_FIRMA);
  nameField->SetHandler(hkHelp, tHelpRoutine([&d, nameField](void*, void*) {
                          // Reads the controls first, so the search starts from the name just
                          // typed.
                          d.ControlsToData();
                          str30 name = d.Order.EA_FIRMA;
                          tVetaExtAdresa chosen{};
                          if (!SelectPartnerByName(name, &chosen)) return false;
                          // Takes the chosen partner's code and first name line, and its dealer
                          // only when none is set; the refresh without a field then normally finds
                          // the same name and asks nothing.
                          d.Customer = chosen;
                          d.Order.EA_CODE = chosen.MATCH_CODE;
                          d.Order.EA_FIRMA = chosen.NAZ_FIRM[0];
                          if (TrimStr(d.Order.DEALER).empty()) d.Order.DEALER = chosen.DEALER;
                          OrderCustomerRefresh(d, nullptr);
                          d.DataToControls();
                          nameField->selectAll();
                          return true;
                        }));
  // Three address lines under the name, filled by OrderCustomerRefresh.
  for (int i = 0; i < 3; ++i) d.CustomerLines[i] = TextLabel(d, 4, static_cast<std::uint16_t>(8 + i), 44);
  LabelledField(d, 35, 7, "Dealer ", 4, 0, dtString, "/C", &o.DEALER, sizeof o.DEALER)
      ->SetHandler(hkHelp, tHelpRoutine([](void* data, void*) {
                     return SelectDealer(*static_cast<str4*>(data), nullptr);
                   }));

  LabelledField(d, 50, 6, "Zahájení zakázky "_w, 10, 0, dtDate, "", &o.PLATNOST_OD, sizeof o.PLATNOST_OD);
  LabelledField(d, 50, 7, "Předběžný termín "_w, 10, 0, dtDate, "", &o.TERMIN, sizeof o.TERMIN);
  LabelledField(d, 50, 8, "Skutečný termín  "_w, 10, 0, dtDate, "", &o.SKTERMIN, sizeof o.SKTERMIN);
  // An ended order shows a clickable label with its end date that offers to revoke the end; an
  // order still open gets the end button instead.
  if (o.PRIZNAK_UKONCENI == 1) {
    auto* ended = new tActionLabel(&d);
    d.AddComponent(ended);
    ended->setGeometry(49 * kGridColumn, 8 * kGridRow + 3, 40 * kGridColumn, 18);
    ended->SetCaption("Zakázka ukončena ke dni "_w + Str(o.PLATNOST_DO));
    ended->setTextFormat(Qt::PlainText);
    Emphasize(ended, true);
    ended->setCursor(Qt::PointingHandCursor);
    ended->Action = [&d] { RevokeOrderEnd(d); };
    d.EndedLabel = ended;
  } else {
    // An end date is kept only together with the end flag, so a stale one is dropped here.
    o.PLATNOST_DO.clear();
    d.InsertButton(49, 8, 0, 0, "Ukončit zakázku"_w, "");
    d.LastButton->resize(150, d.LastButton->height());
    SetPicture(*d.LastButton, tPicture::Calendar);
    d.LastButton->OnClick = [&d](TButtonQIR&) { EndOrder(d); };
    d.EndButton = d.LastButton;
  }

  d.InsertLabel(4, 11, "Dodavatel  ", "úhrady na účet firmy"_w);
  Emphasize(d.LastLabel, true);
  d.SupplierField = LabelledField(d, 4 + 11, 11, "", 10, 0, dtString, "/C", &o.VA_CODE, sizeof o.VA_CODE,
                                  "úhrady na účet firmy"_w);
  d.SupplierField->SetHandler(hkHelp, tHelpRoutine([&d](void* data, void*) {
                                return SelectOwnPartnerByCode(*static_cast<str10*>(data), &d.Supplier);
                              }));
  d.SupplierName = TextLabel(d, 4, 12, 44);
  d.InsertLabel(4, 13, "Bankovní ústav"_w, "");
  d.SupplierBank = TextLabel(d, 19, 13, 30);
  d.InsertLabel(4, 14, "Číslo účtu"_w, "");
  d.SupplierAccount = TextLabel(d, 19, 14, 30);

  d.InsertLabel(50, 11, "Forma úhrady "_w, "");
  d.InsertComboBox(nullptr, nullptr, 50 + 13, 11, 13, PaymentFormItems({}), &o.FORM_UHR, sizeof o.FORM_UHR, "");
  d.BookField = LabelledField(d, 50, 12, "Kniha faktur vydaných  "_w, 4, 0, dtWord, "", &o.KFV, sizeof o.KFV);
  // Help on each book field opens the book picker through the invoice-book port; with the port
  // empty it answers false.
  d.BookField->SetHandler(hkHelp, tHelpRoutine([](void* data, void*) {
                            return SelectIssuedBookOfKind(1, 2, *static_cast<std::uint16_t*>(data), nullptr);
                          }));
  d.InsertLabel(50, 13, "Kniha zálohových faktur"_w, "");
  d.AdvanceBookField =
      LabelledField(d, 50, 14, "vydaných               "_w, 4, 0, dtWord, "", &o.KFV_ZALOHY, sizeof o.KFV_ZALOHY);
  d.AdvanceBookField->SetHandler(hkHelp, tHelpRoutine([](void* data, void*) {
                                   return SelectIssuedBookOfKind(1, 4, *static_cast<std::uint16_t*>(data),
                                                                 nullptr);
                                 }));

  // A two-line button opening the supplementary data on a copy of the order.
  d.InsertButton(70, 0, 0, 2, "Doplňkové\núdaje"_w, "");
  Emphasize(d.LastButton, false);
  SetPicture(*d.LastButton, tPicture::Edit);
  d.LastButton->OnClick = [&d](TButtonQIR&) { OrderSupplementaryData(d); };

  // An order with costs or invoices booked keeps its code.
  if (!isNew && CountJobSheetItems(o.ZAKAZKA, kAnyJobSheetType, true, jobSheets) > 0) {
    // Created before the move, so it lands on the page in the code field's place.
    d.CodeLabel = TextLabel(d, 4 + 11, 2, 12, o.ZAKAZKA);
    QFont font = d.CodeLabel->font();
    font.setPointSize(12);
    d.CodeLabel->setFont(font);
  }
  d.MoveToPage(page, mark);
  // The code field is hidden only after the move, since MoveToPage shows every moved control that
  // was not hidden; nulling it makes ExecuteDone, FocusPassing and the tab handler skip the code.
  if (d.CodeLabel) {
    d.CodeField->hide();
    d.CodeField = nullptr;
  }
}

// ---------------------------------------------------------------------------
// The handlers

void OrderCustomerRefresh(tDialogZakazek& d, TPrvek* field) {
  // With a field, the user has just left the code field: the directory name replaces the stored
  // one and an empty dealer is filled. Without one, a differing stored name is replaced only if
  // the user agrees; for example a stored "Alfa" against a directory "Alfa a.s." asks on opening.
  // An empty code gives an empty name.
  if (field) d.ControlsToData();
  TOrderRecord& o = d.Order;
  Str name;
  // Cleared first, so the address lines go blank when the code is empty or unknown.
  d.Customer = tVetaExtAdresa{};
  if (!TrimStr(o.EA_CODE).empty()) name = FindPartnerAddress(o.EA_CODE, d.Customer) ? Str(d.Customer.NAZ_FIRM[0]) : Str(kNoSuchAddress);
  if (field) {
    o.EA_FIRMA = name;
    if (TrimStr(o.DEALER).empty()) o.DEALER = d.Customer.DEALER;
    d.DataToControls();
  } else if (!TrimStr(o.EA_FIRMA).empty() && Str(o.EA_FIRMA) != name) {
    if (AskCorrectName("Nesoulad mezi externí adresou (odběratel) zapsanou v zakázkovém listě "_w,
                       "a v číselníku externích adres."_w))
      o.EA_FIRMA = name;
  }
  const tVetaExtAdresa& c = d.Customer;
  // Second and third name lines joined, the street, then town and postal code; trimming leaves no
  // stray blank where a part is missing.
  const Str lines[3] = {TrimStr(Str(c.NAZ_FIRM[1]) + " " + Str(c.NAZ_FIRM[2])), Str(c.ADR_FIRM),
                        TrimStr(Str(c.MESTO_FIRM) + " " + Str(c.PSC_FIRM))};
  for (int i = 0; i < 3; ++i)
    if (d.CustomerLines[i]) d.CustomerLines[i]->setText(QStr(lines[i]));
}

// Works as the customer refresh, with one more case: a supplier code with no stored name takes the
// directory name without asking, as for a new order whose supplier code the constructor preset.
void OrderSupplierRefresh(tDialogZakazek& d, TPrvek* field) {
  if (field) d.ControlsToData();
  TOrderRecord& o = d.Order;
  Str name;
  d.Supplier = TOwnAddressRecord{};
  if (!TrimStr(o.VA_CODE).empty())
    name = GetOwnPartnerAddress(o.VA_CODE, d.Supplier) ? Str(d.Supplier.NAZ_FIRM[0]) : Str(kNoSuchAddress);
  if (field) {
    o.VA_FIRMA = name;
    d.DataToControls();
  } else if (!TrimStr(o.VA_FIRMA).empty() && Str(o.VA_FIRMA) != name) {
    if (AskCorrectName("Nesoulad mezi vlastní adresou zapsanou v zakázkovém listě "_w,
                       "a v číselníku vlastních adres."_w))
      o.VA_FIRMA = name;
  } else if (TrimStr(o.VA_FIRMA).empty() && !TrimStr(o.VA_CODE).empty()) {
    o.VA_FIRMA = name;
  }
  if (d.SupplierName) d.SupplierName->setText(QStr(o.VA_FIRMA));
  // Bank and account lines show only for an own address that was found.
  const bool known = !TrimStr(d.Supplier.MATCH_CODE).empty();
  if (d.SupplierBank) d.SupplierBank->setText(QStr(known ? OwnBankText(d.Supplier) : Str()));
  if (d.SupplierAccount) d.SupplierAccount->setText(QStr(known ? OwnAccountText(d.Supplier) : Str()));
}

// With a field only that field's book is tested; without one both are, as on confirmation. Book 0
// means none and passes. Example: KFV 5 whose book has TYP 2 fails with the message for ordinary
// invoices, since that field needs TYP 1, and RefusedField points at the book field.
bool CheckOrderInvoiceBooks(tDialogZakazek& d, TPrvek* field) {
  if (field) d.ControlsToData();
  d.RefusedField = nullptr;
  struct tBook {
    TPrvek* Field;
    std::uint16_t Number;
    std::uint8_t Kind;
    std::string_view Purpose;
  };
  const tBook books[] = {{d.BookField, d.Order.KFV, 1, "běžných"_w},
                         {d.AdvanceBookField, d.Order.KFV_ZALOHY, 2, "zálohových"_w}};
  for (const tBook& b : books) {
    if (field && field != b.Field) continue;
    if (b.Number == 0) continue;
    TIssuedInvoiceBookRecord book{};
    // A book that cannot be read fails just as one of the wrong type does.
    if (ReadIssuedBook(b.Number, book) && book.TYP == b.Kind) continue;
    ShowErrorMessage("Kniha faktur vydaných "_w + LongToStr(b.Number, 1) + " není určena k evidenci "_w +
                     Str(b.Purpose) + " faktur.");
    d.RefusedField = b.Field;
    if (field) d.RefocusQuietly(field);
    return false;
  }
  return true;
}

// On OK the order is marked ended, its actual term defaults to the end date, and the main dialog
// is confirmed at once, so ending runs the usual checks and closes the dialog when they pass.
void EndOrder(tDialogZakazek& d) {
  d.ControlsToData();
  // The date starts from PLATNOST_DO, which the page build clears for an order that is not ended.
  str10 date = d.Order.PLATNOST_DO;
  TDialogQIR ending(&d);
  ending.Setup(0, 0, 30, 4, "Ukončení zakázky"_w, "");
  ending.InsertPrvek(2, 2, 10, 0, dtDate, "", &date, sizeof date, "kde dni ", "");
  ending.InsertButtons(0, 3, "", "", 0, 3, "", "");
  if (!ending.Execute()) return;
  d.Order.PLATNOST_DO = date;
  d.Order.PRIZNAK_UKONCENI = 1;
  if (TrimStr(d.Order.SKTERMIN).empty()) d.Order.SKTERMIN = date;
  d.DataToControls();
  if (d.ConfirmButton) d.ConfirmButton->click();
}

// After a yes, clears the end date and flag, then confirms the main dialog, so the revocation is
// stored as soon as the checks pass.
void RevokeOrderEnd(tDialogZakazek& d) {
  if (!AskYesNo("Chcete revokovat ukončení zakázky ?"_w, "ANO", "<Esc>ne", 1)) return;
  d.ControlsToData();
  d.Order.PLATNOST_DO.clear();
  d.Order.PRIZNAK_UKONCENI = 0;
  d.DataToControls();
  if (d.ConfirmButton) {
    d.ConfirmButton->setEnabled(true);
    d.ConfirmButton->click();
  }
}

// Works on a copy taken after ControlsToData, so changes typed in the main dialog survive, and the
// copy goes back only on OK. A main dialog whose confirm button is disabled makes this one
// view-only: its fields and OK are disabled too.
void OrderSupplementaryData(tDialogZakazek& d) {
  d.ControlsToData();
  TOrderRecord copy = d.Order;
  // The check box binds a bool, so the flag goes through a local and is written back on OK.
  bool spareParts = copy.NAHRADNI_DILY;
  const bool viewOnly = d.ConfirmButton && !d.ConfirmButton->isEnabled();
  TDialogQIR data(&d);
  data.Setup(0, 0, 54, 10, "Doplňkové údaje"_w, "");
  for (int i = 0; i < 6; ++i) {
    // Each text's label comes from the installation record, padded to 25 characters.
    data.InsertPrvek(4, static_cast<std::uint16_t>(2 + i), 20, 0, dtString, "", &copy.DOPLNKOVE_UDAJE[i],
                     sizeof copy.DOPLNKOVE_UDAJE[i],
                     PadRight(DataInstallRecord.ZL_PopisDoplnkovychUdaju[i], 25), "");
    if (viewOnly) data.LastField->setEnabled(false);
  }
  data.InsertCheckBox(nullptr, nullptr, 4, 8, 48, &spareParts, "Odběratel požaduje vrácení náhradních dílů."_w,
                      "");
  if (viewOnly) data.LastCheckBox->setEnabled(false);
  data.InsertButtons(0, 9, "", "", 0, 9, "", "");
  if (viewOnly && data.ConfirmButton) data.ConfirmButton->setEnabled(false);
  if (!data.Execute()) return;
  copy.NAHRADNI_DILY = spareParts;
  d.Order = copy;
  d.DataToControls();
}

}  // namespace qir
