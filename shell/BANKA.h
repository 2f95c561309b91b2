// The main window of the bank module: the menu and the tool buttons are the
// only way into the module's work. Every command opens a level of the status
// text, calls one entry function and closes the level when it returns. The
// first paint runs the start-up and the steps that need a logged-in user;
// the close undoes them in reverse order.
#pragma once

#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <string_view>

class QAction;
class QMenu;
class QPushButton;

namespace qir {

class TStatusBar;

// The entry functions of the subsystems above the shell. The program fills
// those that are built; a command whose function is missing does nothing.
struct tMainCommands {
  std::function<void(bool domestic)> RunPaymentOrderExport;
  std::function<void()> RunStatementImport;
  std::function<void()> RunStatementPrint;
  std::function<void()> ShowUserSqlOutputs;
  std::function<void()> EditChartOfAccounts;
  std::function<void()> EditCostCentres;
  std::function<void(int module)> EditDocumentKinds;
  std::function<void(int kind)> EditVatKinds;
  std::function<void()> EditOrders;
  std::function<void()> EditPapCodes;
  std::function<void()> EditCurrencies;
  std::function<void()> EditExchangeRates;
  std::function<void()> EditExternalAddresses;
  std::function<void(int mode)> EditOwnAddresses;
  std::function<void()> EditPostalCodes;
  std::function<void()> EditRegions;
  std::function<void()> EditStates;
  std::function<void()> EditBanks;
  std::function<void()> RunBankCaseEditor;
  // The last steps of the first paint.
  std::function<void()> LoadPapCodeKinds;
  std::function<void()> UpdateRatesFromCnbAtStart;
};
inline tMainCommands MainCommands;

// The first-paint sequence runs once per run; the program entry clears it.
inline bool FirstPaintDone = false;

class TBanka_Form : public QMainWindow {
  Q_OBJECT
 public:
  explicit TBanka_Form(QWidget* parent = nullptr);  // FormCreate
  ~TBanka_Form() override;

  // The first-paint sequence (the first paint queues it).
  void FormPaint();
  // The close sequence; false when the close is refused.
  bool CloseQuery();

  // The menu item or tool button of that object name; none for another name.
  QAction* MenuItem(std::string_view name) const;
  QPushButton* ToolButton(std::string_view name) const;

  TStatusBar* StatusBar = nullptr;
  QWidget* PanelNastroju = nullptr;
  QPushButton* Button_PrikUhrad = nullptr;
  QPushButton* Button_PrikUhradZahr = nullptr;
  QPushButton* Button_ZauctBankVyp = nullptr;
  QPushButton* Button_OpisBankVyp = nullptr;
  QPushButton* Button_Datum = nullptr;
  QPushButton* Button_Odchod = nullptr;

  bool StartupDone = false;
  bool DocumentVaultOpen = false;
  bool ParameterVaultOpen = false;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenu();
  void BuildToolPanel();
  // Esc alone closes the window; true when the key was taken.
  bool FormKeyDown(const QKeyEvent& event);
  bool closed_ = false;
};

}  // namespace qir
