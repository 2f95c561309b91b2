#include "invoices/InvoiceOverview.h"

#include <QApplication>
#include <QFont>
#include <algorithm>

#include "base/AcctValues.h"
#include "base/Cp1250.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "codelists/a_FiMena.h"
#include "invoices/InvoiceListPort.h"
#include "invoices/InvoicePaymentList.h"
#include "invoices/InvoiceViews.h"
#include "ui/Bmp.h"
#include "ui/DialogControls.h"
#include "ui/ModalRun.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"

namespace qir {
namespace {

template <class... Parts>
std::string Join(const Parts&... parts) {
  std::string out;
  (out.append(std::string_view(parts)), ...);
  return out;
}

std::string Cut(std::string s, std::size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

}  // namespace

Str IssuedInvoiceOverviewCaption(const TIssuedInvoiceHeaderRec& h, bool edit) {
  const std::string code =
      TrimStr(h.NazevMeny).empty() ? NormalizeCurrencyCode("").str() : std::string(h.NazevMeny.view());
  const std::string bracket =
      Cut(Join("(faktura celkem ", TrimLeftStr(FormatAmount(17, 2, h.CastkaCelkem)), " ", code, ")"), 78);
  return Str(Cut(
      Join(edit ? " Doplnění úhrad faktury vydané "_w : " Prohlížení úhrad faktury vydané "_w, bracket), 78));
}

TDialogUhrad::TDialogUhrad(const TIssuedInvoiceHeaderRec& invoice, tSoubor* payments, bool edit,
                           QWidget* parent)
    : TDialogQIR(parent), Invoice(invoice), Shown(invoice), PaymentsFile(payments), EditAllowed(edit) {
  const std::string_view ident = Invoice.Identifikace.view();
  auto number = [&](std::size_t from, std::size_t n) {
    return from < ident.size() ? StrToLongSp(ident.substr(from, n)) : 0;
  };
  Series = static_cast<std::uint16_t>(number(6, 4));
  Number = number(10, 5);
  Month = static_cast<std::uint16_t>(number(4, 2));
  Year = static_cast<std::uint16_t>(number(0, 4));

  Setup(0, 0, 80, 18, IssuedInvoiceOverviewCaption(Invoice, edit).view(), "");
  auto title = [&](std::uint16_t col, std::uint16_t row, std::string_view text, std::string_view hint = {}) {
    InsertLabel(col, row, text, hint);
    QFont f = LastLabel->font();
    f.setBold(true);
    f.setUnderline(true);
    LastLabel->setFont(f);
    return LastLabel;
  };
  auto panel = [&](std::uint16_t col, std::uint16_t row, std::uint16_t cols, std::uint16_t rows,
                   std::string_view hint) {
    InsertPanel(col, row, cols, rows + 1, hint);
    LastPanel->SetBevelOuter(1);
    LastPanel->lower();
  };
  auto field = [&](std::uint16_t col, std::uint16_t row, std::string_view label, std::uint16_t length,
                   std::uint8_t type, std::string_view picture, void* data, std::int32_t size,
                   std::uint16_t decimals = 0) {
    if (label.empty())
      InsertField(nullptr, nullptr, col, row, length, decimals, type, picture, data, size, "");
    else
      InsertPrvek(col, row, length, decimals, type, picture, data, size, label, "");
    return LastField;
  };

  // Customer (left).
  panel(0, 0, 39, 9, "údaje o odběrateli (nápověda číselník externích adres)"_w);
  title(2, 1, "Odběratel"_w);
  field(17, 1, "Zatřídění "_w, 10, dtString, "/C", &Shown.Partner, sizeof(Shown.Partner));
  field(17, 2, "IČO       "_w, 10, dtString, "/C", &Shown.ICO_ODB, sizeof(Shown.ICO_ODB));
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
  field(42, 10, PadRight(Invoice.PRSPLATNOST ? "Průběžná splatnost do"_w : "Datum splatnosti"_w, 25).view(),
        10, dtDate, "/D", &Shown.DatumSplatnosti, sizeof(Shown.DatumSplatnosti));
  field(42, 11, PadRight("Datum vystavení"_w, 25).view(), 10, dtDate, "/D", &Shown.DatumOdeslani,
        sizeof(Shown.DatumOdeslani));
  field(42, 12, "Datum zdanitelného plnění"_w, 10, dtDate, "/D", &Shown.DATUM_DPH, sizeof(Shown.DATUM_DPH));
  InsertComboBoxLabeled(42, 13, 14, PaymentFormItems({}), &Shown.FORM_UHR, sizeof(Shown.FORM_UHR),
                        "Forma úhrady   "_w, "");

  // Currency (right).
  if (!TrimStr(Invoice.NazevMeny).empty()) {
    panel(40, 14, 40, 2, "");
    InsertLabel(42, 15, Join("Faktura vystavena v "_w, Invoice.NazevMeny), "");
    LastLabel->setObjectName(QStringLiteral("MENA"));
    field(42, 16, "Kurz ", 10, dtReal, "", &Shown.Kurz, sizeof(Shown.Kurz), 6);
    field(59, 16, Join(NormalizeCurrencyCode(""), " za"), 6, dtReal, "", &Shown.MnozstviKurzu,
          sizeof(Shown.MnozstviKurzu), 0);
    InsertLabel(74, 16, Invoice.NazevMeny.view(), "");
  }

  // Buttons.
  const std::uint16_t row = 17;
  InsertButton(0, row, 0, 0,
               edit ? " Aktualizace úhrad zvolené faktury "_w : " Prohlížení úhrad zvolené faktury "_w,
               edit ? "režim přidání, opravy a rušení úhrad"_w : "");
  PaymentsButton = LastButton;
  PaymentsButton->setFixedWidth(250);
  SetPicture(*PaymentsButton, edit ? tPicture::Edit : tPicture::View);
  connect(PaymentsButton, &QPushButton::clicked, this, [this] { ShowPayments(); });
  const bool orders = Invoice.FORM_UHR == 2;
  InsertButton(orders ? 34 : 52, row, 0, 0, " Řádky "_w, "prohlížení řádků faktury"_w);
  LinesButton = LastButton;
  LinesButton->setFixedWidth(110);
  SetPicture(*LinesButton, tPicture::View);
  connect(LinesButton, &QPushButton::clicked, this, [this] {
    ShowIssuedInvoiceLines(Invoice.Identifikace.view());
    ForceActivate();
  });
  if (orders) {
    InsertButton(48, row, 0, 0, " Příkazy k úhradě "_w, "prohlížení příkazů k úhradě faktury"_w);
    OrdersButton = LastButton;
    OrdersButton->setFixedWidth(140);
    connect(OrdersButton, &QPushButton::clicked, this, [this] {
      ShowInvoicePaymentOrders(Invoice.Identifikace.view(), Invoice.CASTKA_PRIKAZU);
      ForceActivate();
    });
  }
  DataToControls();
  setFixedSize(80 * kGridColumn, PaymentsButton->y() + PaymentsButton->height() + 6);
  SetFocusControl(PaymentsButton);
}

TDialogUhrad::~TDialogUhrad() = default;

void TDialogUhrad::ShowPayments() {
  const QRect frame = frameGeometry();
  ShowIssuedInvoicePayments(Invoice, PaymentsFile, EditAllowed, frame.left(), frame.bottom());
  done(mrBack);
}

bool ShowIssuedInvoiceOverview(const TIssuedInvoiceHeaderRec& invoice, tSoubor* payments, bool edit) {
  TDialogUhrad dialog(invoice, payments, edit);
  dialog.Execute();
  return true;
}

void InstallInvoiceOverviews() {
  InvoiceListPort.ShowIssuedInvoiceDetail = [](const TIssuedInvoiceHeaderRec& header, tSoubor* payments) {
    ShowIssuedInvoiceOverview(header, payments, false);
  };
}

}  // namespace qir
