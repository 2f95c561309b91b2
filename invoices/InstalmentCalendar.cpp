/*
 * Loads one invoice's instalments from a keyed instalment file into a work file keyed by due date,
 * and edits that work file in the tSplatkovyKalendar browser. ShowInstalmentCalendar creates the
 * work file when missing, runs the window over it and then sums PLATBA over every record. OpenFile
 * points DataFile at WorkFile, so generating, adding, editing and deleting change only the work
 * file, and CalendarChanged records whether any of them succeeded. Because the work key is the due
 * date alone, two instalments can never share a date. An instalment with payment orders issued
 * (PRIKAZY_K_UHRADE_KC non-zero at 2 decimals) cannot be deleted, and its date and VS cannot be
 * edited.
 */
#include "invoices/InstalmentCalendar.h"

#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include "base/AcctValues.h"
#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_FiMena.h"
#include "invoices/ListBuffers.h"
#include "ui/Bmp.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/Keys.h"
#include "ui/ModalRun.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"
#include "ui/Validators.h"

namespace qir {
namespace {

// Work records are whole TInstalmentRec values, so the record length is the struct size.
constexpr int kInstalmentSize = static_cast<int>(sizeof(TInstalmentRec));
// Matches the width LongToStrZ pads the date number to in InstalmentWorkKey.
constexpr int kWorkKeyLength = 10;

std::string Home() { return NormalizeCurrencyCode("").str(); }
// An invoice counts as foreign when its currency name is not blank after trimming.
bool Foreign(const TReceivedInvoiceHeaderRec& invoice) { return !TrimStr(invoice.NAZEV_MENY.view()).empty(); }
std::string CurrencyOf(const TReceivedInvoiceHeaderRec& invoice) {
  return NormalizeCurrencyCode(invoice.NAZEV_MENY.view()).str();
}

// A label right-aligned after a field of `length` characters at `col`.
void CurrencyLabel(TDialogQIR& d, int col, int row, std::string_view code) {
  d.InsertLabel(static_cast<std::uint16_t>(col), static_cast<std::uint16_t>(row), code, "");
  d.LastLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// A dialog whose confirmation takes the entered field's value and then asks
// Check; a refusal keeps it open.
class tCheckedDialog : public TDialogQIR {
 public:
  using TDialogQIR::TDialogQIR;
  // Left empty, confirmation succeeds once the entered field passes its exit check.
  std::function<bool()> Check;
  bool ExecuteDone() override {
    // Any result other than Ok closes the dialog without checks.
    if (LastModalResult != mrOk) return true;
    // The field still being typed in is validated first, so a value not yet left is not skipped; a
    // failure keeps the dialog open.
    if (auto* field = qobject_cast<TPrvek*>(EnteredControl()); field != nullptr && !field->ExitCheck())
      return false;
    // Moves the control values into their buffers before Check, so Check sees the values just
    // entered.
    ControlsToData();
    return !Check || Check();
  }
};

}  // namespace

Str InstalmentWorkKey(const TInstalmentRec& instalment) {
  // DateToLong of DATUM is zero-padded to 10 characters, so an 8-digit yyyymmdd value gets two
  // leading zeros and keys sort by date.
  return LongToStrZ(DateToLong(instalment.DATUM.view()), kWorkKeyLength);
}

std::unique_ptr<tWorkFile> CreateInstalmentWorkFile() {
  return CreateWorkFile(
      kInstalmentSize, kWorkKeyLength, 0,
      [](const void* record, Str& key) {
        // Each record added to the work file is keyed by its own due date.
        key = InstalmentWorkKey(*static_cast<const TInstalmentRec*>(record));
      },
      [](std::string_view prefix, tSoubor& file) { DescribeInstalmentFields(prefix, file); });
}

std::unique_ptr<tWorkFile> LoadInstalmentWorkFile(std::string_view ident, tSoubor* instalments) {
  // Only the first 15 characters take part, the same prefix the scan below compares.
  ident = ident.substr(0, std::min<std::size_t>(ident.size(), 15));
  // Unlike an empty identification, which yields an empty work file, a missing source file with a
  // real identification gives nothing.
  if (!ident.empty() && instalments == nullptr) return nullptr;
  auto work = CreateInstalmentWorkFile();
  if (work == nullptr || ident.empty()) return work;
  Str key(ident);
  std::int32_t recNo = 0;
  bool found = instalments->SearchKey(1, recNo, key);
  // The calls return the key found in `key`, and the scan stops at the first key whose prefix is
  // no longer the identification.
  while (found && key.view().substr(0, ident.size()) == ident) {
    TInstalmentRec instalment{};
    // A record that cannot be read is skipped; the scan goes on.
    if (instalments->GetRec(recNo, &instalment)) work->AddRecord(&instalment);
    found = instalments->NextKey(1, recNo, key);
  }
  return work;
}

std::vector<str10> RegularPaymentDates(std::string_view first, int count, int monthsApart) {
  std::vector<str10> dates;
  if (count <= 0) return dates;
  int day = 0, month = 0, year = 0;
  DecodeDateStr(first, day, month, year);
  // The first date is kept exactly as passed, without the month-end clamp.
  dates.push_back(str10(first));
  for (int n = 1; n < count; ++n) {
    // The month grows from the first date's month while `day` stays the first day, so a clamp does
    // not carry on: day 31 monthly gives 31, then 28 or 29, then 31 again.
    month += monthsApart;
    // Handles steps of 12: month 12 plus 12 is 24, which becomes 12 of the next year.
    while (month > 12) {
      month -= 12;
      ++year;
    }
    const int shown = std::min(day, DaysInMonth(month, year));
    dates.push_back(MakeDateStr(static_cast<std::uint16_t>(shown), static_cast<std::uint16_t>(month),
                                static_cast<std::uint16_t>(year)));
  }
  return dates;
}

Str InstalmentListLine(const TInstalmentRec& instalment, const TReceivedInvoiceHeaderRec& invoice) {
  const bool foreign = Foreign(invoice);
  Str line(" ");
  // Without a currency column, these 8 spaces plus the leading one line up with the 9 spaces in
  // front of the shorter header.
  if (!foreign) line += std::string_view("        ");
  line += PadRight(instalment.DATUM.view(), 10).view();
  line += " ";
  line += FormatAmount(14, 2, instalment.PLATBA).view();
  line += " ";
  line += NormalizeCurrencyCode(instalment.MENA.view()).view();
  line += " ";
  if (foreign) {
    // The conversion uses the invoice's rate and units, not anything stored in the instalment.
    line +=
        FormatAmount(14, 2, ConvertByRate(instalment.PLATBA, invoice.MNOZSTVI_KURZU, invoice.KURZ)).view();
    line += " ";
    line += std::string_view(Home());
    line += " ";
  }
  // Payment orders are kept in national currency, so they always carry the home code.
  line += FormatAmount(14, 2, instalment.PRIKAZY_K_UHRADE_KC).view();
  line += " ";
  line += std::string_view(Home());
  line += " ";
  line += PadRight(instalment.VS.view(), 10).view();
  return line;
}

Str InstalmentListHeader(bool foreign) {
  Str header(foreign ? " Datum splatnosti  Splátka                     Příkazy k úhradě "_w
                     : "         Datum splatnosti  Splátka   Příkazy k úhradě "_w);
  header += std::string_view("    ");
  header += PadRight("VS", 10).view();
  return header;
}

// ---------------------------------------------------------------------------
// The window

tSplatkovyKalendar::tSplatkovyKalendar(QWidget* parent) : TBrowser(parent) {}

tSplatkovyKalendar::~tSplatkovyKalendar() = default;

bool tSplatkovyKalendar::OpenFile() {
  // Every buffer, the invoice header and the change flag start empty, and the browser reads and
  // writes the work file the caller owns.
  BufferOfRecord.clear();
  BufferOfHash.clear();
  InvoiceHeader = TReceivedInvoiceHeaderRec{};
  CalendarChanged = false;
  DataFile = WorkFile;
  return true;
}

bool tSplatkovyKalendar::SetLength_BufferOfRecord_BufferOfHash() {
  return SizeListBuffers(*this, BufferOfRecord);
}

// Nothing to close: the work file belongs to the caller's unique_ptr.
void tSplatkovyKalendar::CloseFile() {}

void tSplatkovyKalendar::ApplyAccessRights() {
  // Shown for an invoice, the calendar is view-only.
  AccessMode = ForInvoice ? kAccessViewOnly : kAccessFull;
  TBrowser::ApplyAccessRights();
}

void tSplatkovyKalendar::IndexCaption(Str& caption) { caption = "tříděno dle data splatnosti"_w; }

void tSplatkovyKalendar::LoadRow(int n) {
  if (CurrentRecNo > 0) LoadListRecord(*this, BufferOfRecord, n);
}

void tSplatkovyKalendar::CopyRow(int from, int to) { CopyListRow(*this, BufferOfRecord, from, to); }

void tSplatkovyKalendar::FormatLine(int row, Str& line) {
  line = InstalmentListLine(BufferOfRecord[static_cast<std::size_t>(row)], InvoiceHeader);
}

void tSplatkovyKalendar::KeyOfRow(int row, Str& key) {
  key = InstalmentWorkKey(BufferOfRecord[static_cast<std::size_t>(row)]);
}

bool tSplatkovyKalendar::RowInstalment(TInstalmentRec& instalment) const {
  // Rows are 1-based indexes into BufferOfRecord; an empty list or a row outside 1..LastRow gives
  // no instalment.
  if (RecordCount <= 0 || CurrentRow < 1 || CurrentRow > LastRow) return false;
  instalment = BufferOfRecord[static_cast<std::size_t>(CurrentRow)];
  return true;
}

// NothingDone stays true unless something was stored; key and recNo tell the browser where to
// reposition.
void tSplatkovyKalendar::ZpracujRadek(int row, Str& key, std::int32_t& recNo) {
  key.clear();
  recNo = 0;
  NothingDone = true;
  // A hidden Oprava button means editing is not allowed here.
  if (ButtonOprava->isHidden() || DataFile == nullptr) return;
  TInstalmentRec current{};
  const bool haveRow = RowInstalment(current);
  if (Command == cmCtrlEnter) {
    // A regular payment, unless the current instalment belongs to an
    // invoice of a period outside the fiscal year.
    if (haveRow && !TrimStr(current.IDENTIFIKACE.view()).empty() &&
        DocOutsideFiscalYear(current.IDENTIFIKACE.view(), false))
      return;
    // After generation, recNo is found from the key of the first instalment added, so the list
    // lands on it.
    NothingDone = !GenerateRegularPayments(key);
    if (!NothingDone) DataFile->FindKey(1, recNo, key.view());
    return;
  }
  if (!haveRow) return;
  // CurrentRecord becomes the dialog's working copy, while `current` keeps the stored version that
  // StoreByKey must find and replace.
  CurrentRecord = current;
  for (;;) {
    if (!EditInstalment(false)) return;
    // A non-zero result means another instalment already has the edited date; the dialog reopens
    // with the values just entered.
    if (DataFile->FindDuplicateKey(false, &current, &CurrentRecord) != 0) {
      ShowErrorMessage("Nelze zadat již existující datum splatnosti."_w);
      continue;
    }
    // A failed store leaves NothingDone true and the list unchanged.
    if (!DataFile->StoreByKey(&current, &CurrentRecord)) return;
    break;
  }
  CalendarChanged = true;
  NothingDone = false;
  // Rebuilt from the edited record because its date, and so its key, may have changed.
  key = InstalmentWorkKey(CurrentRecord);
  DataFile->FindKey(1, recNo, key.view());
}

bool tSplatkovyKalendar::AddInstalment(const TInstalmentRec& instalment, Str& key, std::int32_t& recNo) {
  // PridejVetu treats any refusal here as an existing due date.
  if (!DataFile->AddRecord(&instalment)) return false;
  key = InstalmentWorkKey(instalment);
  DataFile->FindKey(1, recNo, key.view());
  return true;
}

void tSplatkovyKalendar::PridejVetu(Str& key, std::int32_t& recNo) {
  key.clear();
  recNo = 0;
  NothingDone = true;
  if (ButtonPridani->isHidden() || DataFile == nullptr) return;
  TInstalmentRec start{};
  // Alt+F7 copies the current row as a template; the date is reset to the working date either way.
  if (Command == cmAltF7) RowInstalment(start);
  start.DATUM = WorkingDate();
  CurrentRecord = start;
  for (;;) {
    if (!EditInstalment(true)) return;
    // On failure, the loop reopens the dialog on CurrentRecord, which already holds the values
    // just entered.
    if (AddInstalment(CurrentRecord, key, recNo)) break;
    ShowErrorMessage("Nelze zadat již existující datum splatnosti."_w);
  }
  CalendarChanged = true;
  NothingDone = false;
}

void tSplatkovyKalendar::ZrusVetu(int row) {
  NothingDone = true;
  TInstalmentRec instalment{};
  if (ButtonZruseni->isHidden() || DataFile == nullptr || !RowInstalment(instalment)) return;
  // Compared at 2 decimals: any non-zero order value blocks deletion.
  if (!SameReal(2, 0, instalment.PRIKAZY_K_UHRADE_KC)) {
    ShowPromptMessage(MessageLines({"Splátku nelze zrušit."_w, "", "Byl vystaven příkaz k úhradě."_w}));
    return;
  }
  if (!ConfirmDeleteRecord()) return;
  if (!DataFile->DeleteByKey(&instalment)) return;
  CalendarChanged = true;
  NothingDone = false;
}

void tSplatkovyKalendar::ExtraKeyAction() {
  // An empty list turns every key into Insert: Ctrl+Enter stays itself, so
  // that an empty calendar can be generated.
  if (ReceivedCommand == cmCtrlEnter) Command = cmCtrlEnter;
}

bool tSplatkovyKalendar::GenerateRegularPayments(Str& firstKey) {
  str10 first = WorkingDate();
  std::int32_t count = 0;
  double amount = 0;
  std::int32_t frequency = 0;
  TDialogQIR d(this);
  // Setup and the controls take the address and size of these locals, and Execute writes the
  // entered values back into them.
  d.Setup(0, 0, 50, 7, "Pravidelná platba"_w, "");
  d.InsertPrvek(2, 1, 10, 0, dtDate, "", &first, sizeof(first), "Datum první platby"_w, "");
  d.LastField->setObjectName(QStringLiteral("DATUM"));
  d.SetFocusControl(d.LastField);
  d.InsertPrvek(2, 2, 5, 0, dtLongint, "", &count, sizeof(count), "Počet splátek     "_w, "");
  d.LastField->setObjectName(QStringLiteral("POCET"));
  d.InsertPrvek(2, 3, 14, 2, dtReal, "", &amount, sizeof(amount), "Výše splátky      "_w, "");
  d.LastField->setObjectName(QStringLiteral("CASTKA"));
  CurrencyLabel(d, 2 + 19 + 15, 3, CurrencyOf(InvoiceHeader));
  tComboItems items;
  for (const char* word : {"rok", "čtvrtletí", "měsíc"})
    items = AddComboItem(FromUtf8(word), std::move(items));
  d.InsertComboBoxLabeled(2, 4, 12, items, &frequency, sizeof(frequency), "Frekvence splátek "_w, "");
  d.InsertButtons(0, 6, "", "", 0, 6, "", "");
  FitClientHeight(d);
  // Cancel, a count of zero or less, or an amount of 0 at 2 decimals adds nothing.
  if (!d.Execute() || count <= 0 || SameReal(2, 0, amount)) return false;

  static constexpr int kMonthsApart[] = {1, 3, 12};
  // An index outside 0..2 is clamped before it selects the month step.
  const int apart = kMonthsApart[std::clamp(frequency, 0, 2)];
  TInstalmentRec instalment{};
  instalment.PLATBA = amount;
  // Every generated instalment shares the amount and currency; only DATUM changes in the loop.
  instalment.MENA = InvoiceHeader.NAZEV_MENY;
  bool added = false;
  for (const str10& date : RegularPaymentDates(first.view(), count, apart)) {
    instalment.DATUM = date;
    // An existing date asks whether to stop: an answer of 1 ends the generation, and any other
    // answer skips only that date.
    if (DataFile->FindDuplicateKey(true, nullptr, &instalment) != 0) {
      const std::string question = MessageLines(
          {std::string("Splátka k datu "_w) + TrimStr(date.view()).str() + std::string(" už existuje."_w), "",
           "Ukončit generování splátkového kalendáře ?"_w});
      if (Ui().AskDecision(question, {"ANO", std::string("<Esc>ne, pokračovat"_w)}, 1) == 1) break;
      continue;
    }
    // A refused add is skipped without a message.
    if (!DataFile->AddRecord(&instalment)) continue;
    // firstKey is the date of the first instalment actually added, not of the first date offered.
    if (!added) firstKey = InstalmentWorkKey(instalment);
    added = true;
  }
  if (added) CalendarChanged = true;
  return added;
}

bool tSplatkovyKalendar::EditInstalment(bool isNew) {
  // `old` is the instalment as stored; `edited` is the dialog buffer, copied to CurrentRecord only
  // on acceptance.
  const TInstalmentRec old = CurrentRecord;
  TInstalmentRec edited = CurrentRecord;
  const std::string code = CurrencyOf(InvoiceHeader);
  // With orders issued, date and VS become plain labels and focus moves to the amount.
  const bool ordersIssued = !SameReal(2, 0, old.PRIKAZY_K_UHRADE_KC);
  // An instalment of an invoice whose period is outside the fiscal year shows its amount as text
  // only.
  const bool amountFixed =
      !TrimStr(old.IDENTIFIKACE.view()).empty() && DocOutsideFiscalYear(old.IDENTIFIKACE.view(), false);

  tCheckedDialog d(this);
  const std::string title =
      UpperStrCz(StrOf(windowTitle()).view()).str() + std::string(isNew ? " - pořízení"_w : " - oprava"_w);
  d.Setup(0, 0, 44, 6, TrimStr(title).view(), "");
  auto text = [&](int row, std::string_view caption, std::string_view value) {
    d.InsertLabel(2, static_cast<std::uint16_t>(row), caption, "");
    d.InsertLabel(20, static_cast<std::uint16_t>(row), value, "");
  };
  if (ordersIssued) {
    text(1, "Datum splatnosti "_w, old.DATUM.view());
    text(2, "Variabilní symbol"_w, old.VS.view());
  } else {
    d.InsertPrvek(2, 1, 10, 0, dtDate, "", &edited.DATUM, sizeof(edited.DATUM), "Datum splatnosti "_w, "");
    d.LastField->setObjectName(QStringLiteral("DATUM"));
    d.SetFocusControl(d.LastField);
    d.InsertPrvek(2, 2, 10, 0, dtString, "/C", &edited.VS, sizeof(edited.VS), "Variabilní symbol"_w, "");
    d.LastField->setObjectName(QStringLiteral("VS"));
  }
  if (amountFixed) {
    text(3, "Splátka          "_w, TrimStr(FormatAmount(14, 2, old.PLATBA)).str() + " " + code);
  } else {
    d.InsertPrvek(2, 3, 14, 2, dtReal, "/0", &edited.PLATBA, sizeof(edited.PLATBA), "Splátka          "_w,
                  "");
    d.LastField->setObjectName(QStringLiteral("PLATBA"));
    if (ordersIssued) d.SetFocusControl(d.LastField);
    CurrencyLabel(d, 2 + 18 + 15, 3, code);
  }
  d.InsertButtons(0, 5, "", "Uložení změn do souboru."_w, 0, 5, "", "Odchod bez uložení změn."_w);
  FitClientHeight(d);
  d.Check = [&] {
    if (!isNew && ordersIssued) {
      const double national = ConvertByRate(edited.PLATBA, InvoiceHeader.MNOZSTVI_KURZU, InvoiceHeader.KURZ);
      // An edited instalment with orders may not fall below their national value by more than
      // 2-decimal rounding: orders of 1000.00 refuse an amount converting to 999.50, but accept
      // exactly 1000.00.
      if (national < old.PRIKAZY_K_UHRADE_KC && !SameReal(2, national, old.PRIKAZY_K_UHRADE_KC)) {
        // The message shows the order value converted back into the invoice currency, the same
        // currency as the amount field.
        const double orders =
            ConvertByRateInv(old.PRIKAZY_K_UHRADE_KC, InvoiceHeader.MNOZSTVI_KURZU, InvoiceHeader.KURZ);
        ShowPromptMessage(
            std::string("Splátka nesmí být nižší než hodnota vystavených příkazů k úhradě.\r"_w) +
            FormatAmount(14, 2, orders).str() + " " + code);
        return false;
      }
    }
    // Same duplicate test as the callers, so a clash is reported while the dialog is still open.
    if (DataFile->FindDuplicateKey(isNew, &old, &edited) != 0) {
      ShowErrorMessage("Pokoušíte se zadat již existující datum splatnosti."_w);
      return false;
    }
    return true;
  };
  if (!d.Execute()) return false;
  CurrentRecord = edited;
  return true;
}

void tSplatkovyKalendar::EditInstalmentOrderValue() {
  TInstalmentRec current{};
  // Not available in view mode, and only with a current row.
  if (ForInvoice || DataFile == nullptr || !RowInstalment(current)) return;
  TInstalmentRec edited = current;
  tCheckedDialog d(this);
  d.Setup(0, 0, 50, 4, "Úprava hodnoty je v zodpovědnosti uživatele !"_w, "");
  d.InsertPrvek(2, 1, 14, 2, dtReal, "", &edited.PRIKAZY_K_UHRADE_KC, sizeof(edited.PRIKAZY_K_UHRADE_KC),
                "Příkaz k úhradě vystaven na"_w, "");
  TPrvek* field = d.LastField;
  field->setObjectName(QStringLiteral("PRIKAZY"));
  // `range` must stay alive through Execute because the field keeps only its raw pointer; it
  // allows 0 up to the instalment's PLATBA.
  auto range = RangeValidator::Init(0, current.PLATBA);
  field->Validator = range.get();
  d.SetFocusControl(field);
  CurrencyLabel(d, 2 + 28 + 15, 1, Home());
  d.InsertButtons(0, 3, "", "", 0, 3, "", "");
  FitClientHeight(d);
  // The edited copy replaces the stored one by key, and the list then moves to its key.
  if (d.Execute() && DataFile->StoreByKey(&current, &edited)) {
    CalendarChanged = true;
    RelocateAfterAction(InstalmentWorkKey(edited), BufferOfHash[static_cast<std::size_t>(CurrentRow)]);
  }
  // Focus returns to the list whether or not the dialog was accepted.
  ListBox->setFocus();
}

// "Pravidelná platba" at the left edge; the other action buttons keep their
// order from "Zpět" leftwards.
void tSplatkovyKalendar::PlaceChooseButton() {
  if (ButtonVyber == nullptr || ButtonVyber->isHidden()) return;
  // The button sits at x 1 with width 149, and the others stop at 150, so they never cover it.
  // With Zpět at 400 and buttons of width 100, they go to 300, 200 and then 150 instead of 100.
  ButtonVyber->setGeometry(1, ButtonVyber->y(), 149, ButtonVyber->height());
  int x = ButtonExit->x();
  for (QPushButton* b : {ButtonPridani, ButtonOprava, ButtonZruseni}) {
    if (b->isHidden()) continue;
    x -= b->width();
    b->move(std::max(x, 150), b->y());
  }
}

void tSplatkovyKalendar::resizeEvent(QResizeEvent* event) {
  TBrowser::resizeEvent(event);
  // Runs after the base layout, so this placement is the one that stays.
  PlaceChooseButton();
}

void tSplatkovyKalendar::SetUpButtons() {
  ButtonVyber->setText(QStr("Pravidelná platba"_w));
  ButtonVyber->setToolTip(QStr("generování splátkového kalendáře dle zadaných údajů <Ctrl Enter>"_w));
  // Drops every existing connection of the button, so a click only starts generation.
  ButtonVyber->disconnect();
  connect(ButtonVyber, &QPushButton::clicked, this, [this] {
    ListBox->setFocus();
    // Setting ReceivedCommand lets ExtraKeyAction keep Ctrl+Enter when the list is empty.
    ReceivedCommand = cmCtrlEnter;
    DoCommand(cmCtrlEnter);
  });
  ButtonOprava->setToolTip(QStr("oprava splátky <Enter>"_w));
  ButtonOprava->disconnect();
  connect(ButtonOprava, &QPushButton::clicked, this, [this] { DoCommand(vkReturn); });
  QWidget::setTabOrder(ButtonVyber, ListBox);
  PlaceChooseButton();
  ExtraKey = vkInsert;
  OrderValueButton = AddToolButton(1);
  // Placed just right of the refresh button, with the same size.
  OrderValueButton->setGeometry(ButtonRefresh->x() + ButtonRefresh->width() + 4, ButtonRefresh->y(),
                                ButtonRefresh->width(), ButtonRefresh->height());
  OrderValueButton->setObjectName(QStringLiteral("PRIKAZY_K_UHRADE"));
  OrderValueButton->setIcon(Picture(tPicture::Edit));
  OrderValueButton->setToolTip(QStr("Úprava hodnoty vystavených příkazů k úhradě"_w));
  // A view only throws its work file away: a correction there would be lost.
  OrderValueButton->setEnabled(!ForInvoice);
  connect(OrderValueButton, &QToolButton::clicked, this, [this] { EditInstalmentOrderValue(); });
}

void ShowInstalmentCalendar(const TReceivedInvoiceHeaderRec& invoice, bool forInvoice,
                            std::unique_ptr<tWorkFile>& workFile, double& total, bool& changed) {
  // Reset first, so every early return reports 0 and no change.
  total = 0;
  changed = false;
  // Created into the caller's pointer, so the caller keeps the new work file too.
  if (workFile == nullptr) workFile = CreateInstalmentWorkFile();
  if (workFile == nullptr) return;
  const bool foreign = Foreign(invoice);
  Str caption("Splátkový kalendář"_w);
  Str mode("Z");
  if (forInvoice) {
    caption += std::string_view("  (faktura: ");
    caption += FormatDocIdentByMaskW(invoice.IDENTIFIKACE.view(), "*").view();
    caption += std::string_view("  VS: ");
    caption += invoice.VAR_SYM.view();
    caption += std::string_view(")");
  } else {
    const bool outside = !TrimStr(invoice.IDENTIFIKACE.view()).empty() &&
                         DocOutsideFiscalYear(invoice.IDENTIFIKACE.view(), false);
    // Outside the fiscal year, only ENTER is offered besides Z.
    mode += std::string_view(outside ? " ENTER" : " VYBER INS ENTER DEL");
  }
  {
    // Scoped so the window is gone before the work file is summed.
    tSplatkovyKalendar window(MainForm());
    window.ForInvoice = forInvoice;
    window.WorkFile = workFile.get();
    // The foreign layout is wider because of its extra converted column.
    if (window.Init(foreign ? 70 : 65, 10, caption.view(), InstalmentListHeader(foreign).view(), mode.view(),
                    0)) {
      window.InvoiceHeader = invoice;
      window.SetUpButtons();
      window.CurrentIndex = 1;
      window.Execute();
      window.Done();
      // `changed` is taken only when Init succeeded; otherwise it stays false.
      changed = window.CalendarChanged;
    }
  }
  Str key;
  std::int32_t recNo = 0;
  // An empty key starts the scan at the beginning of index 1, so every record is summed.
  bool found = workFile->SearchKey(1, recNo, key);
  while (found) {
    TInstalmentRec instalment{};
    // Rounded after each addition, so 0.1 plus 0.2 gives 0.30 and no binary remainder builds up.
    if (workFile->GetRec(recNo, &instalment)) total = Rounded(2, total + instalment.PLATBA);
    found = workFile->NextKey(1, recNo, key);
  }
}

}  // namespace qir
