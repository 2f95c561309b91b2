/*
 * Builds the two invoice overview dialogs, one over an issued invoice and one over a received
 * invoice. Both derive from tInvoiceOverviewFrame, which adds titled labels, labelled fields and
 * the payments, lines and payment-order buttons. Each dialog copies the header into Shown and
 * splits the identification into series, number, month and year. It then lays out its panels,
 * calls DataToControls and finally FitToButtons, which sizes the frame to end just under its
 * lowest button. InstallInvoiceOverviews puts both dialogs into InvoiceListPort with edit off, so
 * the invoice lists open them that way.
 */
#include "invoices/InvoiceOverview.h"

#include <QApplication>
#include <QFont>
#include <algorithm>
#include <climits>

#include "base/AcctValues.h"
#include "base/Cp1250.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_FiMena.h"
#include "invoices/InstalmentCalendar.h"
#include "invoices/InvoiceListPort.h"
#include "invoices/InvoicePaymentList.h"
#include "invoices/InvoiceViews.h"
#include "invoices/ReceivedInvoiceLines.h"
#include "records/WorkFiles.h"
#include "ui/Bmp.h"
#include "ui/DialogControls.h"
#include "ui/ModalRun.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"

namespace qir {
namespace {

// Keeps at most n chars of the std::string. A shorter string comes back unchanged.
std::string Cut(std::string s, std::size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

// The caption: the mode's words, then the bracketed total, each cut to 78.
Str OverviewCaption(std::string_view words, std::string_view bracketHead, double total,
                    std::string_view currency, std::string_view bracketTail) {
  // A blank currency name is replaced by NormalizeCurrencyCode(""). The dialogs below print the
  // same code before " za" in their rate fields.
  const std::string code =
      TrimStr(currency).empty() ? NormalizeCurrencyCode("").str() : std::string(currency);
  // The amount is formatted 17 wide and its left padding is trimmed. The bracket is cut to 78 on
  // its own, then the whole caption is cut to 78 again. For example, words of 40 chars and a
  // bracket of 50 give 90, so the last 12 chars of the bracket, its closing ")" among them, are
  // lost.
  const std::string bracket =
      Cut(JoinText(bracketHead, TrimLeftStr(FormatAmount(17, 2, total)), " ", code, bracketTail), 78);
  return Str(Cut(JoinText(words, bracket), 78));
}

}  // namespace

// ---------------------------------------------------------------------------
// The frame

tInvoiceOverviewFrame::tInvoiceOverviewFrame(bool edit, QWidget* parent)
    : TDialogQIR(parent), EditAllowed(edit) {}

tInvoiceOverviewFrame::~tInvoiceOverviewFrame() = default;

// Inserts the label, then reads it back through LastLabel, which InsertLabel sets, to make it bold
// and underlined.
TLabelQIR* tInvoiceOverviewFrame::Title(std::uint16_t col, std::uint16_t row, std::string_view text,
                                        std::string_view hint) {
  InsertLabel(col, row, text, hint);
  QFont f = LastLabel->font();
  f.setBold(true);
  f.setUnderline(true);
  LastLabel->setFont(f);
  return LastLabel;
}

// With an empty label the control goes in through InsertField and gets no caption. Otherwise
// InsertPrvek gives it the label. Either way LastField is returned, so callers can rename or move
// the control.
TPrvek* tInvoiceOverviewFrame::Field(std::uint16_t col, std::uint16_t row, std::string_view label,
                                     std::uint16_t length, std::uint8_t type, std::string_view picture,
                                     void* data, std::int32_t size, std::uint16_t decimals) {
  if (label.empty())
    InsertField(nullptr, nullptr, col, row, length, decimals, type, picture, data, size, "");
  else
    InsertPrvek(col, row, length, decimals, type, picture, data, size, label, "");
  return LastField;
}

// The caption, hint and picture follow EditAllowed. A click runs the dialog's own ShowPayments.
void tInvoiceOverviewFrame::InsertPaymentsButton(std::uint16_t col, std::uint16_t row) {
  InsertButton(col, row, 0, 0,
               EditAllowed ? " Aktualizace úhrad zvolené faktury "_w : " Prohlížení úhrad zvolené faktury "_w,
               EditAllowed ? "režim přidání, opravy a rušení úhrad"_w : "");
  // Kept for FitToButtons and as the control that gets focus first.
  PaymentsButton = LastButton;
  PaymentsButton->setFixedWidth(250);
  SetPicture(*PaymentsButton, EditAllowed ? tPicture::Edit : tPicture::View);
  connect(PaymentsButton, &QPushButton::clicked, this, [this] { ShowPayments(); });
}

void tInvoiceOverviewFrame::InsertLinesButton(std::uint16_t col, std::uint16_t row, int width,
                                              std::string_view ident, bool received) {
  InsertButton(col, row, 0, 0, " Řádky "_w, "prohlížení řádků faktury"_w);
  LinesButton = LastButton;
  LinesButton->setFixedWidth(width);
  SetPicture(*LinesButton, tPicture::View);
  // The lambda holds its own copy of the identification, so it does not depend on how long the
  // viewed text lives. After the lines viewer returns, ForceActivate brings this dialog back.
  connect(LinesButton, &QPushButton::clicked, this, [this, id = std::string(ident), received] {
    if (received)
      ShowReceivedInvoiceLines(id);
    else
      ShowIssuedInvoiceLines(id);
    ForceActivate();
  });
}

void tInvoiceOverviewFrame::InsertOrdersButton(std::uint16_t col, std::uint16_t row, std::string_view ident,
                                               double amount) {
  InsertButton(col, row, 0, 0, " Příkazy k úhradě "_w, "prohlížení příkazů k úhradě faktury"_w);
  OrdersButton = LastButton;
  OrdersButton->setFixedWidth(140);
  // The identification and amount are copied into the lambda when the button is built. A later
  // change to the record does not reach the orders shown.
  connect(OrdersButton, &QPushButton::clicked, this, [this, id = std::string(ident), amount] {
    ShowInvoicePaymentOrders(id, amount);
    ForceActivate();
  });
}

// Only the buttons that were inserted count; null ones are skipped. For example, a payments button
// at y 340 that is 25 high gives a height of 371. Anything placed below the lowest button falls
// outside the fixed size.
void tInvoiceOverviewFrame::FitToButtons(int columns) {
  int bottom = 0;
  for (TButtonQIR* b : {PaymentsButton, LinesButton, OrdersButton})
    if (b) bottom = std::max(bottom, b->y() + b->height());
  setFixedSize(columns * kGridColumn, bottom + 6);
}

// ---------------------------------------------------------------------------
// The issued overview

Str IssuedInvoiceOverviewCaption(const TIssuedInvoiceHeaderRec& h, bool edit) {
  // The words depend on edit. The bracket holds the invoice total and its currency name.
  return OverviewCaption(edit ? " Doplnění úhrad faktury vydané "_w : " Prohlížení úhrad faktury vydané "_w,
                         "(faktura celkem ", h.CastkaCelkem, h.NazevMeny.view(), ")");
}

// The identification is read as year in chars 0–3, month in 4–5, series in 6–9 and number in
// 10–14. A part whose start lies past the end of the text is 0. For example, 202403001200345 gives
// 2024, 03, 0012 and 00345 as StrToLongSp reads them.
TDialogUhrad::TDialogUhrad(const TIssuedInvoiceHeaderRec& invoice, tSoubor* payments, bool edit,
                           QWidget* parent)
    : tInvoiceOverviewFrame(edit, parent), Invoice(invoice), Shown(invoice), PaymentsFile(payments) {
  const std::string_view ident = Invoice.Identifikace.view();
  auto number = [&](std::size_t from, std::size_t n) {
    return from < ident.size() ? StrToLongSp(ident.substr(from, n)) : 0;
  };
  Series = static_cast<std::uint16_t>(number(6, 4));
  Number = number(10, 5);
  Month = static_cast<std::uint16_t>(number(4, 2));
  Year = static_cast<std::uint16_t>(number(0, 4));

  // The grid is 80 columns by 18 rows. FitToButtons replaces the size at the end.
  Setup(0, 0, 80, 18, IssuedInvoiceOverviewCaption(Invoice, edit).view(), "");
  auto title = [this](std::uint16_t col, std::uint16_t row, std::string_view text,
                      std::string_view hint = {}) { return Title(col, row, text, hint); };
  auto panel = [&](std::uint16_t col, std::uint16_t row, std::uint16_t cols, std::uint16_t rows,
                   std::string_view hint) {
    // The panel is made one row taller than asked. It is lowered so the labels and fields inserted
    // over it stay above it in the stacking order.
    InsertPanel(col, row, cols, rows + 1, hint);
    LastPanel->SetBevelOuter(1);
    LastPanel->lower();
  };
  auto field = [this](std::uint16_t col, std::uint16_t row, std::string_view label, std::uint16_t length,
                      std::uint8_t type, std::string_view picture, void* data, std::int32_t size,
                      std::uint16_t decimals = 0) {
    return Field(col, row, label, length, type, picture, data, size, decimals);
  };

  // Customer (left).
  panel(0, 0, 39, 9, "údaje o odběrateli (nápověda číselník externích adres)"_w);
  title(2, 1, "Odběratel"_w);
  field(17, 1, "Zatřídění "_w, 10, dtString, "/C", &Shown.Partner, sizeof(Shown.Partner));
  field(17, 2, "IČO       "_w, 10, dtString, "/C", &Shown.ICO_ODB, sizeof(Shown.ICO_ODB));
  // The DIČ row appears only for a VAT payer. Its object name lets it be found by name.
  if (DataInstallRecord.PlatceDPH) {
    field(2, 3, "DIČ "_w, 15, dtString, "/C", &Shown.DIC_ODB, sizeof(Shown.DIC_ODB));
    LastField->setObjectName(QStringLiteral("DIC_ODB"));
  }
  field(2, 4, "", 30, dtString, "", &Shown.ODB1a, sizeof(Shown.ODB1a));
  field(2, 5, "", 30, dtString, "", &Shown.ODB1b, sizeof(Shown.ODB1b));
  field(2, 6, "", 30, dtString, "", &Shown.ODB1c, sizeof(Shown.ODB1c));
  field(2, 7, "", 30, dtString, "", &Shown.ODB2, sizeof(Shown.ODB2));
  field(2, 8, "", 10, dtString, "/L6\\", &Shown.ODB_PSC, sizeof(Shown.ODB_PSC));
  field(11, 8, "", 25, dtString, "", &Shown.ODB_MESTO, sizeof(Shown.ODB_MESTO));
  // The order number is shown as plain labels, not as a field bound to Shown. The row is left out
  // when ZAKAZKOVY_LIST is blank.
  if (!TrimStr(Invoice.ZAKAZKOVY_LIST).empty()) {
    InsertLabel(2, 9, "Zakázka"_w, "globální zakázka"_w);
    QFont f = LastLabel->font();
    f.setUnderline(true);
    LastLabel->setFont(f);
    InsertLabel(11, 9, Invoice.ZAKAZKOVY_LIST.view(), "globální zakázka"_w);
  }

  // Recipients (left).
  panel(0, 10, 39, 3, "");
  title(2, 11, "Příjemce"_w);
  // Rows 11–13 show PRIJEM[0..2].
  for (int i = 0; i < 3; ++i)
    field(18, static_cast<std::uint16_t>(11 + i), "", 30, dtString, "/L20\\", &Shown.PRIJEM[i],
          sizeof(Shown.PRIJEM[i]));
  panel(0, 14, 39, 2, "");
  title(2, 15, "Konečný příjemce"_w);
  field(18, 15, "", 20, dtString, "", &Shown.KON_PRIJM1, sizeof(Shown.KON_PRIJM1));
  field(18, 16, "", 20, dtString, "", &Shown.KON_PRIJM2, sizeof(Shown.KON_PRIJM2));

  // Identification (right).
  panel(40, 0, 40, 7, "");
  title(42, 1, "Identifikační údaje faktury"_w);
  // These fields are bound to the members split from the identification in the constructor, not to
  // record fields.
  field(42, 2, "Doklad číslo        "_w, 4, dtWord, "/Z", &Series, sizeof(Series));
  InsertLabel(67, 2, "/", "");
  field(68, 2, "", 5, dtLongint, "/Z", &Number, sizeof(Number));
  field(42, 3, "Účetní období       "_w, 2, dtWord, "/Z", &Month, sizeof(Month));
  InsertLabel(65, 3, "/ ", "");
  field(67, 3, "", 4, dtWord, "", &Year, sizeof(Year));
  field(42, 4, "Faktura číslo (VS)  "_w, 10, dtString, "/M0123456789/C", &Shown.VAR_SYM,
        sizeof(Shown.VAR_SYM));
  field(42, 5, "Konstantní symbol   "_w, 4, dtString, "/M0123456789/C", &Shown.KONST_S,
        sizeof(Shown.KONST_S));
  InsertLabel(42, 6, "Hospodářská smlouva / Objednávka"_w, "");
  field(56, 7, "", 18, dtString, "", &Shown.HS_OBJEDN, sizeof(Shown.HS_OBJEDN));

  // Delivery terms (right).
  panel(40, 8, 40, 5, "Dodací podmínky"_w);
  title(42, 9, "Dodací podmínky"_w, "Dodací podmínky"_w);
  // The caption follows PRSPLATNOST. The first two labels are padded to 25 so their fields line up
  // with the taxable-supply date, whose label is 25 chars on its own.
  field(42, 10, PadRight(Invoice.PRSPLATNOST ? "Průběžná splatnost do"_w : "Datum splatnosti"_w, 25).view(),
        10, dtDate, "/D", &Shown.DatumSplatnosti, sizeof(Shown.DatumSplatnosti));
  field(42, 11, PadRight("Datum vystavení"_w, 25).view(), 10, dtDate, "/D", &Shown.DatumOdeslani,
        sizeof(Shown.DatumOdeslani));
  field(42, 12, "Datum zdanitelného plnění"_w, 10, dtDate, "/D", &Shown.DATUM_DPH, sizeof(Shown.DATUM_DPH));
  // FORM_UHR is the selected index in the payment-form items.
  InsertComboBoxLabeled(42, 13, 14, PaymentFormItems({}), &Shown.FORM_UHR, sizeof(Shown.FORM_UHR),
                        "Forma úhrady   "_w, "");

  // Currency (right).
  if (!TrimStr(Invoice.NazevMeny).empty()) {
    panel(40, 14, 40, 2, "");
    InsertLabel(42, 15, JoinText("Faktura vystavena v "_w, Invoice.NazevMeny), "");
    LastLabel->setObjectName(QStringLiteral("MENA"));
    field(42, 16, "Kurz ", 10, dtReal, "", &Shown.Kurz, sizeof(Shown.Kurz), 6);
    field(59, 16, JoinText(NormalizeCurrencyCode(""), " za"), 6, dtReal, "", &Shown.MnozstviKurzu,
          sizeof(Shown.MnozstviKurzu), 0);
    InsertLabel(74, 16, Invoice.NazevMeny.view(), "");
  }

  // Buttons.
  const std::uint16_t row = 17;
  InsertPaymentsButton(0, row);
  // When FORM_UHR is 2, the orders button is added at column 48 and the lines button moves from
  // column 52 to 34.
  const bool orders = Invoice.FORM_UHR == 2;
  InsertLinesButton(orders ? 34 : 52, row, 110, Invoice.Identifikace.view(), false);
  if (orders) InsertOrdersButton(48, row, Invoice.Identifikace.view(), Invoice.CASTKA_PRIKAZU);
  // DataToControls must come after every bound control exists, and FitToButtons after every
  // button, or the missing ones stay empty or outside the frame.
  DataToControls();
  FitToButtons(80);
  SetFocusControl(PaymentsButton);
}

TDialogUhrad::~TDialogUhrad() = default;

void TDialogUhrad::ShowPayments() {
  // The payment list gets the frame's left edge and bottom, so it opens from the overview's
  // position. CloseAfterPayments then runs.
  const QRect frame = frameGeometry();
  ShowIssuedInvoicePayments(Invoice, PaymentsFile, EditAllowed, frame.left(), frame.bottom());
  CloseAfterPayments();
}

// Returns true whatever Execute returns.
bool ShowIssuedInvoiceOverview(const TIssuedInvoiceHeaderRec& invoice, tSoubor* payments, bool edit) {
  TDialogUhrad dialog(invoice, payments, edit);
  dialog.Execute();
  return true;
}

// ---------------------------------------------------------------------------
// The received overview

Str ReceivedInvoiceOverviewCaption(const TReceivedInvoiceHeaderRec& h, bool edit) {
  // The received caption's bracket starts with "(celkem " and ends with ") ", trailing space
  // included.
  return OverviewCaption(edit ? " Doplnění úhrad faktury došlé "_w : " Prohlížení úhrad faktury došlé "_w,
                         "(celkem ", h.CASTKA_CELKEM, h.NAZEV_MENY.view(), ") ");
}

// The heading is followed by two "\r". Then each PS entry with a non-blank date adds one line: the
// date, "  -->  ", the amount with two decimals and left padding trimmed, the normalized currency
// code and "\r". When every date is blank, only the heading remains.
Str PeriodicDueText(const TReceivedInvoiceHeaderRec& h) {
  std::string text = JoinText("PRŮBĚŽNÁ SPLATNOST"_w, "\r\r");
  for (const tPeriodicDue& due : h.PS) {
    if (TrimStr(due.PS_DATUM.view()).empty()) continue;
    text += JoinText(due.PS_DATUM.view(), "  -->  ", TrimLeftStr(FormatAmount(14, 2, due.PS_CASTKA)), " ",
                     NormalizeCurrencyCode(h.NAZEV_MENY.view()), "\r");
  }
  return Str(text);
}

namespace received {

// The series is read straight from chars 6–9, and a text of 6 chars or fewer gives 0. Number,
// month and year come from ParseDocIdent.
TDialogUhrad::TDialogUhrad(const TReceivedInvoiceHeaderRec& invoice, tSoubor* headers, tSoubor* payments,
                           bool edit, QWidget* parent)
    : tInvoiceOverviewFrame(edit, parent),
      Invoice(invoice),
      Shown(invoice),
      InvoiceHeadersFile(headers),
      PaymentsFile(payments) {
  const std::string_view ident = Invoice.IDENTIFIKACE.view();
  const tDocIdentParts parts = ParseDocIdent(ident);
  Series = static_cast<std::uint16_t>(ident.size() > 6 ? StrToLongSp(ident.substr(6, 4)) : 0);
  Number = parts.Number;
  Month = parts.Month;
  Year = parts.Year;
  const bool vatPayer = DataInstallRecord.PlatceDPH;

  Setup(0, 0, 80, 17, ReceivedInvoiceOverviewCaption(Invoice, edit).view(), "");
  resize(640, 372);
  // A panel at (col, row) of the dialog; its controls stand at (col + c,
  // row + r) for their places (c, r) inside it.
  std::uint16_t pc = 0, pr = 0;
  // Unlike the issued panel, this lambda takes rows before cols and adds no extra row. It also
  // records the panel's corner, which at() then adds to each place.
  auto panel = [&](std::uint16_t col, std::uint16_t row, std::uint16_t rows, std::uint16_t cols,
                   std::string_view hint) {
    InsertPanel(col, row, cols, rows, hint);
    LastPanel->SetBevelOuter(1);
    LastPanel->lower();
    pc = col;
    pr = row;
  };
  // For example, after panel(42, 10, …), at(4, 1) gives column 46, row 11.
  auto at = [&](std::uint16_t c, std::uint16_t r) {
    return std::pair<std::uint16_t, std::uint16_t>(static_cast<std::uint16_t>(pc + c),
                                                   static_cast<std::uint16_t>(pr + r));
  };
  // The titles' accelerators have nothing to focus in inert panels.
  auto title = [&](std::string_view text) {
    // The '&' accelerators are stripped, because nothing in these panels can take focus.
    const auto [c, r] = at(2, 1);
    std::string shown(text);
    std::erase(shown, '&');
    Title(c, r, shown);
  };
  auto field = [&](std::uint16_t col, std::uint16_t row, std::string_view label, std::uint16_t length,
                   std::uint8_t type, std::string_view picture, void* data, std::int32_t size,
                   std::uint16_t decimals = 0) {
    const auto [c, r] = at(col, row);
    return Field(c, r, label, length, type, picture, data, size, decimals);
  };
  auto label = [&](std::uint16_t col, std::uint16_t row, std::string_view text) {
    const auto [c, r] = at(col, row);
    InsertLabel(c, r, text, "");
    return LastLabel;
  };
  // A longer caption over a label whose stored spaces placed the field.
  auto recaption = [&](std::string_view text) {
    // The field was placed by the label's padded text. Only the caption is lengthened here; the
    // field keeps its column. For example, "Číslo faktury" padded with spaces becomes "Číslo
    // faktury (variabil.symbol)".
    LastLabel->SetCaption(text);
    LastLabel->adjustSize();
  };

  // 1. Supplier.
  panel(0, 0, 10, 42, "údaje o dodavateli (viz. externí adresa)"_w);
  title("1. Dodavatel");
  field(23, 1, "Zatřídění"_w, 10, dtString, "", &Shown.MATCH_DODAV, sizeof(Shown.MATCH_DODAV));
  field(23, 2, "IČO      "_w, 10, dtString, "", &Shown.ICO_DOD, sizeof(Shown.ICO_DOD));
  for (int i = 0; i < 3; ++i)
    field(12, static_cast<std::uint16_t>(3 + i), "", 30, dtString, "", &Shown.NAZ_FIRM_DOD[i],
          sizeof(Shown.NAZ_FIRM_DOD[i]));
  field(12, 6, "", 30, dtString, "", &Shown.ADR_FIRM_DOD, sizeof(Shown.ADR_FIRM_DOD));
  field(4, 7, "", 10, dtString, "/L7\\", &Shown.PSC_FIRM_DOD, sizeof(Shown.PSC_FIRM_DOD));
  field(12, 7, "", 25, dtString, "", &Shown.MESTO_FIRM_DOD, sizeof(Shown.MESTO_FIRM_DOD));
  if (vatPayer) field(4, 8, "DIČ "_w, 15, dtString, "", &Shown.DIC, sizeof(Shown.DIC))->setObjectName("DIC");
  field(25, 8, "Spec.s.", 10, dtString, "", &Shown.SPEC_SYM_DOD, sizeof(Shown.SPEC_SYM_DOD));
  field(4, 9, "Bankovní ústav "_w, 4, dtWord, "/Z", &Shown.KOD_BANKY_DOD, sizeof(Shown.KOD_BANKY_DOD));
  field(24, 9, "", 50, dtString, "/L18\\", &Shown.NAZ_BANKY_DOD, sizeof(Shown.NAZ_BANKY_DOD));
  field(4, 10, "Číslo bankovního účtu"_w, 18, dtString, "", &Shown.BS_DOD, sizeof(Shown.BS_DOD));

  // 2. Identification.
  panel(42, 0, 10, 36, "");
  title("&2. Identifikační údaje faktury"_w);
  field(4, 2, "Kniha faktur došlých       "_w, 4, dtWord, "/Z", &Shown.KFD, sizeof(Shown.KFD));
  field(4, 3, "Doklad číslo        "_w, 4, dtWord, "/Z", &Series, sizeof(Series));
  label(30, 3, "/");
  field(31, 3, "", 5, dtLongint, "/Z", &Number, sizeof(Number));
  field(4, 4, "Účetní období         "_w, 2, dtWord, "/Z", &Month, sizeof(Month));
  label(30, 4, "/ ");
  field(32, 4, "", 4, dtWord, "", &Year, sizeof(Year));
  field(4, 5, "Číslo faktury        "_w, 10, dtString, "/M0123456789/C", &Shown.VAR_SYM,
        sizeof(Shown.VAR_SYM));
  recaption("Číslo faktury (variabil.symbol)"_w);
  field(4, 6, "Konstantní symbol          "_w, 4, dtString, "/M0123456789/C", &Shown.KONST_S,
        sizeof(Shown.KONST_S));
  label(4, 7, "Hospodářská smlouva / Objednávka"_w);
  field(18, 8, "", 18, dtString, "", &Shown.HS_OBJED, sizeof(Shown.HS_OBJED));
  // The currency combo appears only when CheckForeignCurrency reports more than 0. CurrencyIndex
  // becomes the position of the last item equal to the trimmed NAZEV_MENY. With no match it keeps
  // its prior value.
  if (CheckForeignCurrency(Invoice.NAZEV_MENY.view()) > 0) {
    const auto [c, r] = at(4, 9);
    const tComboItems currencies = BuildCurrencyList(NormalizeCurrencyCode("").view());
    std::int32_t i = 0;
    for (const Str& item : currencies) {
      if (TrimStr(item.view()).view() == TrimStr(Invoice.NAZEV_MENY.view()).view()) CurrencyIndex = i;
      ++i;
    }
    InsertComboBoxLabeled(c, r, 4, currencies, &CurrencyIndex, sizeof(CurrencyIndex),
                          "Faktura vystavena v "_w, "");
    LastComboBox->setObjectName("NAZEV_MENY");
    field(4, 10, "Kurz ", 10, dtReal, "", &Shown.KURZ, sizeof(Shown.KURZ), 6)->setObjectName("KURZ");
    field(20, 10, JoinText(NormalizeCurrencyCode(""), " za"), 6, dtReal, "", &Shown.MNOZSTVI_KURZU,
          sizeof(Shown.MNOZSTVI_KURZU), 0);
    label(33, 10, Invoice.NAZEV_MENY.view());
  }

  // 3. Dates.
  panel(42, 10, 3, 36, "");
  title("&3.");
  field(4, 1, "Datum přijetí        "_w, 10, dtDate, "", &Shown.DATUM_PRIJETI, sizeof(Shown.DATUM_PRIJETI));
  // Under periodic due, an underlined label named PRSPLATNOST replaces the due-date field.
  if (Invoice.PRSPLATNOST) {
    TLabelQIR* periodic = label(4, 2, "PRŮBĚŽNÁ SPLATNOST"_w);
    QFont f = periodic->font();
    f.setUnderline(true);
    periodic->setFont(f);
    periodic->adjustSize();
    periodic->setObjectName("PRSPLATNOST");
  } else {
    field(4, 2, "Datum splatnosti     "_w, 10, dtDate, "", &Shown.DATUM_SPLATNOSTI,
          sizeof(Shown.DATUM_SPLATNOSTI))
        ->setObjectName("DATUM_SPLATNOSTI");
    // For a VAT payer with an instalment calendar, the due-date label gets two lines and is
    // centred on the field. For example, a field at y 100 that is 24 high and a label 32 high put
    // the label at y 96.
    if (vatPayer && Invoice.SPLATKOVY_KALENDAR) {
      LastLabel->setText(QStr(JoinText("Datum rozhodné pro "_w, "\n", "výpočet DPH"_w)));
      LastLabel->adjustSize();
      LastLabel->move(LastLabel->x(), LastField->y() + (LastField->height() - LastLabel->height()) / 2);
    }
  }
  // The taxable-supply date appears only for a VAT payer and when TYP is not 2.
  if (vatPayer && Invoice.TYP != 2) {
    field(4, 3, "Datum zdan.plnění    "_w, 10, dtDate, "", &Shown.DATUM_ZDPLNENI,
          sizeof(Shown.DATUM_ZDPLNENI))
        ->setObjectName("DATUM_ZDPLNENI");
    recaption("Datum zdanitelného plnění"_w);
  }

  // 4. Others.
  panel(0, 10, 3, 42, "");
  title("4. Ostatní"_w);
  {
    const auto [c, r] = at(4, 2);
    InsertComboBoxLabeled(c, r, 14, PaymentFormItems({}), &Shown.FORM_UHR, sizeof(Shown.FORM_UHR),
                          "Forma úhrady        "_w, "");
  }

  // Nothing in the panels takes input.
  for (TPrvek* f : findChildren<TPrvek*>()) {
    f->setReadOnly(true);
    f->setFocusPolicy(Qt::NoFocus);
  }
  for (TComboBoxQIR* c : findChildren<TComboBoxQIR*>()) {
    c->setFocusPolicy(Qt::NoFocus);
    c->setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  // Buttons.
  if (Invoice.SPLATKOVY_KALENDAR || Invoice.PRSPLATNOST) {
    InsertButton(43, 14, 0, 1, Invoice.SPLATKOVY_KALENDAR ? "Splátkový kalendář"_w : "Průběžná splatnost"_w,
                 JoinText("výše a data splatnosti "_w, "\r", "jednotlivých splátek"_w));
    CalendarButton = LastButton;
    CalendarButton->setFixedWidth(160);
    connect(CalendarButton, &QPushButton::clicked, this, [this] {
      if (Invoice.SPLATKOVY_KALENDAR)
        ShowCalendar();
      else
        ShowPeriodicDue();
    });
  }
  InsertPaymentsButton(1, 15);
  InsertLinesButton(36, 15, 90, Invoice.IDENTIFIKACE.view(), true);
  // Unlike the issued side, the orders button is always present here.
  InsertOrdersButton(48, 15, Invoice.IDENTIFIKACE.view(), Invoice.CASTKA_PRIKAZU);
  DataToControls();
  FitToButtons(80);
  SetFocusControl(PaymentsButton);
}

TDialogUhrad::~TDialogUhrad() = default;

void TDialogUhrad::ShowPayments() {
  const QRect frame = frameGeometry();
  // Editing goes through the headers file and passes bottom before left. Viewing goes through the
  // payments file and passes left before bottom.
  if (EditAllowed)
    EditReceivedInvoicePayments(Invoice, InvoiceHeadersFile, frame.bottom(), frame.left());
  else
    ViewReceivedInvoicePayments(Invoice, PaymentsFile, frame.left(), frame.bottom());
  CloseAfterPayments();
}

void TDialogUhrad::ShowCalendar() {
  // When Init(2, 0) fails, no calendar is shown and only ForceActivate runs. Otherwise the
  // invoice's instalments are loaded into a work file and shown; the total and changed results are
  // not used. The work file, when one was made, is deleted before instalments.Done.
  tFileLSPK instalments;
  if (instalments.Init(2, 0)) {
    std::unique_ptr<tWorkFile> work = LoadInstalmentWorkFile(Invoice.IDENTIFIKACE.view(), &instalments);
    double total = 0;
    bool changed = false;
    ShowInstalmentCalendar(Invoice, true, work, total, changed);
    if (work) work->DeleteFile();
    instalments.Done();
  }
  ForceActivate();
}

void TDialogUhrad::ShowPeriodicDue() {
  // Shows the text from PeriodicDueText in an info message, then brings the dialog back.
  ShowInfoMessage(PeriodicDueText(Invoice));
  ForceActivate();
}

}  // namespace received

bool ShowReceivedInvoiceOverview(const TReceivedInvoiceHeaderRec& invoice, tSoubor* headers,
                                 tSoubor* payments, bool edit) {
  // Like the issued entry point, it returns true whatever Execute returns.
  received::TDialogUhrad dialog(invoice, headers, payments, edit);
  dialog.Execute();
  return true;
}

// Fills only the two detail entries, both with edit false. The attachment and off-balance entries
// of the port are left as they are. The lists can only open these dialogs once this has run.
void InstallInvoiceOverviews() {
  InvoiceListPort.ShowIssuedInvoiceDetail = [](const TIssuedInvoiceHeaderRec& header, tSoubor* payments) {
    ShowIssuedInvoiceOverview(header, payments, false);
  };
  InvoiceListPort.ShowReceivedInvoiceDetail = [](const TReceivedInvoiceHeaderRec& header, tSoubor* headers,
                                                 tSoubor* payments) {
    ShowReceivedInvoiceOverview(header, headers, payments, false);
  };
}

}  // namespace qir
