/*
 * Builds the bank module's main window and runs its start-up and close. The constructor lays out
 * the menu, a hidden tool panel and a three-panel status bar, registers the window and a
 * system-info callback, and installs the form as an application-wide event filter. Each menu item
 * and tool button wraps one MainCommands entry in RunCommand and Call. The first paint queues
 * FormPaint, which runs the start-up, checks the module's right, opens two vaults and applies
 * rights, recording its progress in StartupDone and the two vault flags. CloseQuery reads those
 * flags so that it undoes only the steps that succeeded.
 */
#include "shell/BANKA.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include "base/Cp1250.h"
#include "shell/AccessRights.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"
#include "shell/SuiteModules.h"
#include "shell/Trezor.h"
#include "shell/UserLogin.h"
#include "shell/a_QirCfg.h"
#include "shell/a_Start.h"
#include "ui/Bmp.h"
#include "ui/Fonts.h"
#include "ui/Keys.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {

namespace {

// The path index whose access rights apply: it is passed to IsMenuCodeAllowed, ApplyRightsToMenu,
// SetRightsContext and ApplyRightsToButton.
constexpr std::uint8_t kBankPath = 1;  // the module's own data path

// The status bracket of a command.
template <class F>
void RunCommand(F&& entry) {
  PushStatusText("");
  entry();
  PopStatusText();
}

// A is deduced both from the stored function's signature and from the arguments, so each argument
// must already have the parameter's exact type (true for bool, 1 for int). An empty function is
// skipped, which is how a command whose subsystem is not built does nothing.
template <class... A>
void Call(const std::function<void(A...)>& entry, A... args) {
  if (entry) entry(args...);
}

QString Q(std::string_view cp1250) { return QStr(cp1250); }

// Builds a fresh snapshot from the globals on every call; once registered through
// SetSystemInfoSource, callers see the current fiscal year, user and paths, not those at
// construction.
tSystemInfo ShellSystemInfo() {
  tSystemInfo info;
  const TProgramInstallRecord& p = ProgramInstallRecord;
  info.FiscalYearCode = CurrentFiscalYear.Dir;
  // Data paths 0 to 6 are copied by index; the common, continuous and forms paths come from their
  // own fields of the install record.
  for (int i = 0; i < 7; ++i) info.ModulePaths[static_cast<std::size_t>(i)] = DataPath(p, i);
  info.CommonPath = p.CA_C_Cesta;
  info.ContinuousPath = p.CA_QIR_Cesta;
  info.FormsPath = p.CA_T_Cesta;
  info.ConfigFileName = ConfigFileName;
  info.UserName = CurrentUserName;
  info.UserDescription = CurrentIssuerName;
  info.ChartName = ChartFileCode;
  info.StationNumber = p.CisloStanice;
  info.FirmDescription = p.PopisFirmy;
  info.NationalCurrency = p.ZnakMeny;
  return info;
}

}  // namespace

TBanka_Form::TBanka_Form(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Banka_Form"));
  SetColorScheme(1);
  setWindowTitle(Q(" Banka QIR"));
  setFont(SystemFont("MS Sans Serif", PointsToPixels(8), false));
  resize(640, 424);

  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("Client"));
  setCentralWidget(client);
  // The central widget must exist before BuildToolPanel, which parents the panel to
  // centralWidget().
  BuildMenu();
  BuildToolPanel();

  // Panel 0 later shows the fiscal year and panel 1 the firm description, both written by
  // FormPaint; panel 2 takes the remaining width.
  StatusBar = new TStatusBar(3, this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->Panel(0)->setFixedWidth(80);
  StatusBar->Panel(0)->setAlignment(Qt::AlignCenter);
  StatusBar->Panel(1)->setFixedWidth(200);
  StatusBar->Panel(2)->setMinimumWidth(50);
  setStatusBar(StatusBar);

  SetMainForm(this);
  SetSystemInfoSource(&ShellSystemInfo);
  // The application-wide filter gives the form its key preview in eventFilter; the destructor
  // removes it.
  qApp->installEventFilter(this);

  std::int32_t top = 0, left = 0;
  // Without a saved slot the window goes to the top edge, centred horizontally: on a
  // 1024-pixel-wide screen with the 640-pixel width, left is (1024 - 640) / 2 = 192.
  if (!LoadWindowSlot(top, left)) {
    top = 0;
    left = (ScreenSize().width() - width()) / 2;
  }
  move(left, top);
}

TBanka_Form::~TBanka_Form() {
  qApp->removeEventFilter(this);
  // The main-form registration is cleared only while it still points at this window, so another
  // form registered meanwhile keeps it.
  if (MainForm() == this) SetMainForm(nullptr);
  SetSystemInfoSource({});
}

void TBanka_Form::BuildMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu"));
  // The object name is what MenuItem searches for. Connecting with this as context ends the
  // connection when the form is destroyed.
  const auto item = [this](QWidget* menu, const char* name, std::string_view caption, auto action) {
    auto* a = new QAction(Q(caption), menu);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, action);
    menu->addAction(a);
    return a;
  };
  // The name goes on the submenu's menu action, so MenuItem finds submenus as well as items.
  const auto submenu = [](QWidget* parent, const char* name, std::string_view caption) {
    auto* m = new QMenu(Q(caption), parent);
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    parent->addAction(m->menuAction());
    return m;
  };
  // The lambdas capture a reference to the global MainCommands and read the entry only when
  // triggered, so entries filled after the window is built still take effect.
  const tMainCommands& c = MainCommands;

  // Both payment-order items call the same entry; the argument is the domestic flag, true here and
  // false for the foreign one.
  item(bar, "PrikUhrad", "&Tuzemské příkazy k úhradě"_w,
       [&c] { RunCommand([&] { Call(c.RunPaymentOrderExport, true); }); });
  item(bar, "PrikUhradZahr", "&Zahraniční příkazy k úhradě"_w,
       [&c] { RunCommand([&] { Call(c.RunPaymentOrderExport, false); }); });
  item(bar, "BankVypisy", "&Bankovní výpisy"_w, [&c] { RunCommand([&] { Call(c.RunStatementImport); }); });

  QMenu* outputs = submenu(bar, "VystupniSestavy", "&Výstupní sestavy"_w);
  QAction* print = item(outputs, "BankVypisy_Opis", "&Opis bankovního výpisu"_w,
                        [&c] { RunCommand([&] { Call(c.RunStatementPrint); }); });
  print->setIcon(Picture(tPicture::Print));
  item(outputs, "UzivDefVyst", "&Uživatelsky definované výstupy"_w,
       [&c] { RunCommand([&] { Call(c.ShowUserSqlOutputs); }); });

  QMenu* lists = submenu(bar, "Ciselniky", "Čí&selníky"_w);
  QMenu* acct = submenu(lists, "Ciselniky_Ucetnictvi", "&Modul ÚČETNICTVÍ"_w);
  item(acct, "Ciselniky_Ucetnictvi_Rozvrh", "Účtový &rozvrh"_w,
       [&c] { RunCommand([&] { Call(c.EditChartOfAccounts); }); });
  item(acct, "Ciselniky_Ucetnictvi_Strediska", "Číselník &středisek"_w,
       [&c] { RunCommand([&] { Call(c.EditCostCentres); }); });
  item(acct, "Ciselniky_Ucetnictvi_DrDok", "Číselník &druhů dokladů"_w,
       [&c] { RunCommand([&] { Call(c.EditDocumentKinds, 1); }); });
  item(acct, "Ciselniky_Ucetnictvi_ZdPl", "Číselník druhů &zdanitelných plnění"_w,
       [&c] { RunCommand([&] { Call(c.EditVatKinds, 0); }); });
  item(acct, "Ciselniky_Ucetnictvi_Zakazky", "Číselník za&kázek"_w,
       [&c] { RunCommand([&] { Call(c.EditOrders); }); });
  item(acct, "Ciselniky_Ucetnictvi_PAPkody", "Číselník kódů transakce (PAP)"_w,
       [&c] { RunCommand([&] { Call(c.EditPapCodes); }); });

  QMenu* currencies = submenu(lists, "Ciselniky_CiziMeny", "&Cizí měny"_w);
  item(currencies, "Ciselniky_CiziMeny_CisMen", "Číselník &měn"_w,
       [&c] { RunCommand([&] { Call(c.EditCurrencies); }); });
  item(currencies, "Ciselniky_CiziMeny_KurzListek", "&Kurzovní lístek"_w,
       [&c] { RunCommand([&] { Call(c.EditExchangeRates); }); });

  QMenu* addresses = submenu(lists, "Ciselniky_Adresy", "&Adresy"_w);
  item(addresses, "Ciselniky_Adresy_Externi", "Číselník &externích adres"_w,
       [&c] { RunCommand([&] { Call(c.EditExternalAddresses); }); });
  item(addresses, "Ciselniky_Adresy_Vlastni", "Číselník &vlastních adres"_w,
       [&c] { RunCommand([&] { Call(c.EditOwnAddresses, 0); }); });
  item(addresses, "Ciselniky_Adresy_PSC", "Číselník poštovních směrovacích čísel"_w,
       [&c] { RunCommand([&] { Call(c.EditPostalCodes); }); });
  item(addresses, "Ciselniky_Adresy_Region", "Číselník regionů"_w,
       [&c] { RunCommand([&] { Call(c.EditRegions); }); });
  item(addresses, "Ciselniky_Adresy_Staty", "Číselník států"_w,
       [&c] { RunCommand([&] { Call(c.EditStates); }); });
  item(addresses, "Ciselniky_Adresy_Banky", "Číselník bank"_w,
       [&c] { RunCommand([&] { Call(c.EditBanks); }); });

  QMenu* bank = submenu(lists, "Ciselniky_Banka", "Modul &BANKA"_w);
  item(bank, "Ciselnik_Bankovni_Pripady", "Číselník &bankovních případů"_w,
       [&c] { RunCommand([&] { Call(c.RunBankCaseEditor); }); });

  // Closing goes through closeEvent and CloseQuery, so the exit can still be refused.
  item(bar, "Konec", "&Konec"_w, [this] { close(); });
}

// The panel stays hidden until FormPaint has finished the start-up. Its height of 34 leaves 3
// pixels above and below each 28-pixel button.
void TBanka_Form::BuildToolPanel() {
  auto* panel = new QFrame(centralWidget());
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  PanelNastroju = panel;
  PanelNastroju->setObjectName(QStringLiteral("PanelNastroju"));
  PanelNastroju->setToolTip(Q("panel nástrojů"_w));
  PanelNastroju->setAutoFillBackground(true);
  PanelNastroju->setGeometry(0, 0, width(), 34);
  PanelNastroju->hide();

  // The pictures are 16 x 16, as the menu item's.
  const auto button = [this](const char* name, int left, std::string_view hint, tPicture picture, auto action) {
    auto* b = new QPushButton(PanelNastroju);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(left, 3, 28, 28);
    b->setToolTip(Q(hint));
    // Without focus, a click on a tool button leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    SetPicture(*b, picture, 16);
    // A button whose name yields no rights code gets no rights property.
    const std::string_view code = ToolButtonRightsCode(name);
    if (!code.empty()) b->setProperty(kRightsCodeProperty, QString::fromStdString(ToUtf8(code)));
    connect(b, &QPushButton::clicked, this, action);
    return b;
  };
  const tMainCommands& c = MainCommands;
  // The buttons sit 28 pixels apart (3, 31, 59, 87, 115), so they touch each other.
  Button_PrikUhrad =
      button("Button_PrikUhrad", 3, "vytvoření komunikačního souboru tuzemských příkazů k úhradě"_w,
             tPicture::DomesticOrders, [&c] { RunCommand([&] { Call(c.RunPaymentOrderExport, true); }); });
  Button_PrikUhradZahr =
      button("Button_PrikUhradZahr", 31, "vytvoření komunikačního souboru zahraničních příkazů k úhradě"_w,
             tPicture::ForeignOrders, [&c] { RunCommand([&] { Call(c.RunPaymentOrderExport, false); }); });
  Button_ZauctBankVyp = button("Button_ZauctBankVyp", 59, "zaúčtování bankovního výpisu"_w, tPicture::PostStatement,
                               [&c] { RunCommand([&] { Call(c.RunStatementImport); }); });
  Button_OpisBankVyp = button("Button_OpisBankVyp", 87, "opis bankovního výpisu"_w, tPicture::Print,
                              [&c] { RunCommand([&] { Call(c.RunStatementPrint); }); });
  Button_Datum = button("Button_Datum", 115, "nastavení data jen pro daný modul QIR"_w, tPicture::Calendar,
                        [] { ChangeModuleDate(); });
  // The leave button is placed 31 pixels from the right edge (28 wide plus a 3-pixel margin);
  // resizeEvent keeps it there.
  Button_Odchod = button("Button_Odchod", width() - 31, "konec práce v modulu BANKA"_w, tPicture::Leave,
                         [this] { close(); });
}

// The search is recursive over every action under the menu bar, including submenu actions, and
// returns the first match, or null when none has the name.
QAction* TBanka_Form::MenuItem(std::string_view name) const {
  const QString n = QString::fromLatin1(name.data(), static_cast<int>(name.size()));
  for (QAction* a : menuBar()->findChildren<QAction*>())
    if (a->objectName() == n) return a;
  return nullptr;
}

QPushButton* TBanka_Form::ToolButton(std::string_view name) const {
  // Returns null for a name that no button on the panel has.
  return PanelNastroju->findChild<QPushButton*>(QString::fromLatin1(name.data(), static_cast<int>(name.size())));
}

void TBanka_Form::paintEvent(QPaintEvent* event) {
  QMainWindow::paintEvent(event);
  // The start-up opens modal windows: it runs after the paint, not inside it.
  if (!FirstPaintDone) QTimer::singleShot(0, this, &TBanka_Form::FormPaint);
}

void TBanka_Form::FormPaint() {
  if (FirstPaintDone) return;
  FirstPaintDone = true;
  // The flags are cleared before any step, so CloseQuery undoes only what this run actually did.
  StartupDone = DocumentVaultOpen = ParameterVaultOpen = false;
  // Closed between the paint and this call (Esc typed ahead): nothing would
  // undo a start-up now.
  if (closed_) return;

  // When the start-up fails, StartupDone stays false, so CloseQuery does not call EndStartup.
  if (!RunStartup()) {
    close();
    return;
  }
  StartupDone = true;
  PanelNastroju->show();
  SetWindowColors(*this, ColorTable.DialogColor, ColorTable.DialogTextColor);
  // The menu keeps the system's colours, as a window's menu does: on the
  // dark blue of the second scheme its captions would be lost.
  QPalette system = QApplication::palette();
  for (int role = 0; role < QPalette::NColorRoles; ++role)
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      system.setBrush(group, static_cast<QPalette::ColorRole>(role),
                      system.brush(group, static_cast<QPalette::ColorRole>(role)));  // marked as its own
  menuBar()->setPalette(system);
  HeadStatusBar = StatusBar;
  CreateAboutButton(*centralWidget());
  PanelNastroju->raise();
  StatusBar->SetPanelText(0, Q("Rok: " + Str(CurrentFiscalYear.Dir)));
  StatusBar->SetPanelText(1, Q(" " + Str(ProgramInstallRecord.PopisFirmy)));
  for (QPushButton* b : PanelNastroju->findChildren<QPushButton*>()) b->setToolTipDuration(HintHidePause);

  LoadConfigSwitches();
  // This check runs after StartupDone is set, so a refused user still gets EndStartup at close.
  if (!IsMenuCodeAllowed("B", kBankPath)) {
    ShowErrorMessage("Dle Vašeho přihlášení a nastavení přístupových práv nelze používat tento modul."_w);
    close();
    return;
  }
  // Each vault flag is set right after its own vault opens; if the parameter vault fails,
  // CloseQuery still closes the document vault.
  if (!OpenVault(DocumentVault, kDocumentVault)) {
    ShowErrorMessage("Nelze vytvořit pomocný trezorový soubor pro doklady QIR."_w);
    close();
    return;
  }
  DocumentVaultOpen = true;
  if (!OpenVault(ParameterVault, kParameterVault)) {
    ShowErrorMessage("Nelze vytvořit pomocný trezorový soubor pro parametry QIR."_w);
    close();
    return;
  }
  ParameterVaultOpen = true;
  // Placement is loaded only after the parameter vault opens, and CloseQuery saves it only while
  // ParameterVaultOpen is true.
  LoadMainWindowPlacement(*this);

  ApplyRightsToMenu("B", menuBar(), kBankPath);
  SetRightsContext(kBankPath, PathLoginTable);
  // The date and leave buttons are left out, so rights never restrict them.
  for (QPushButton* b : {Button_PrikUhrad, Button_PrikUhradZahr, Button_ZauctBankVyp, Button_OpisBankVyp})
    ApplyRightsToButton(b, kBankPath);

  // The PAP item is only hidden here, never shown, and only when the rights pass left it visible,
  // so an item that rights hid stays hidden.
  if (QAction* pap = MenuItem("Ciselniky_Ucetnictvi_PAPkody"); pap && pap->isVisible())
    pap->setVisible(ModuleDataRecord.PAP);
  if (MainCommands.LoadPapCodeKinds) MainCommands.LoadPapCodeKinds();
  if (MainCommands.UpdateRatesFromCnbAtStart) MainCommands.UpdateRatesFromCnbAtStart();
}

bool TBanka_Form::CloseQuery() {
  // A second close request after teardown returns true without undoing anything twice.
  if (closed_) return true;
  if (StatusLevel > 0) {
    const std::string question = std::string("Před ukončením aplikace je nutno ukončit všechny procesy. "_w) +
                                 '\x0E' + std::string("Násilné ukončení může mít za následek havárii programu či dat."_w) +
                                 '\x0E' + '\x0E' + std::string("Jste si jisti, že žádný proces není aktívní ?"_w);
    // Refusing the question keeps the program running, with nothing torn down.
    if (!AskYesNo(question, " ~A~no, program bude ukončen "_w, " <~Esc~> pokračování v běhu programu "_w, 2))
      return false;
  }
  // Set before teardown, so FormPaint, if still queued, returns early and a repeated close is a
  // no-op.
  closed_ = true;
  // Placement is saved while the parameter vault is still open, before the vaults are closed.
  if (ParameterVaultOpen) SaveMainWindowPlacement(*this);
  if (DocumentVaultOpen) CloseVault(DocumentVault);
  if (ParameterVaultOpen) CloseVault(ParameterVault);
  DocumentVaultOpen = ParameterVaultOpen = false;
  if (StartupDone) EndStartup();
  StartupDone = false;
  FreeWindowSlot();
  return true;
}

void TBanka_Form::closeEvent(QCloseEvent* event) {
  if (CloseQuery())
    event->accept();
  else
    event->ignore();
}

void TBanka_Form::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (PanelNastroju) {
    // The panel follows the central widget's width, and the leave button stays 31 pixels from the
    // panel's right edge.
    PanelNastroju->setGeometry(0, 0, centralWidget()->width(), 34);
    if (Button_Odchod) Button_Odchod->move(PanelNastroju->width() - 31, 3);
  }
  if (centralWidget()) PlaceAboutButton(*centralWidget());
}

bool TBanka_Form::FormKeyDown(const QKeyEvent& event) {
  // Only Esc with no modifier and no mouse button held closes the window; any other key returns
  // false and goes on to normal handling.
  if (VirtualKeyOf(event) != vkEscape) return false;
  if (ShiftStateOf(event.modifiers()) != tShiftState::None) return false;
  if (QApplication::mouseButtons() != Qt::NoButton) return false;
  close();
  return true;
}

void TBanka_Form::keyPressEvent(QKeyEvent* event) {
  if (!FormKeyDown(*event)) QMainWindow::keyPressEvent(event);
}

bool TBanka_Form::eventFilter(QObject* watched, QEvent* event) {
  // Key preview: the form sees the keys of its controls first.
  if (event->type() == QEvent::KeyPress && watched != this && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this)
    return FormKeyDown(*static_cast<QKeyEvent*>(event));
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace qir
