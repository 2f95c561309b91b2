/*
 * Drives the main window of the bank module, TBanka_Form, through start-up, commands and closing
 * in a prepared demo installation. The command line gives the user and the year, and the form's
 * start-up then runs from its first paint. That start-up logs the user in, opens the document and
 * parameter vaults, applies the user's rights to the menu items and tool buttons, and takes a
 * window slot from the station file. The tests check what is left after each way of ending: a
 * normal close, a failed start, a forbidden module, or a close asked for while a command is
 * running. A scripted dialog helper answers, or rejects, every dialog that appears.
 */
#include "shell/BANKA.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "base/Cp1250.h"
#include "shell/AccessRights.h"
#include "shell/InstallFiles.h"
#include "shell/Trezor.h"
#include "shell/UserLogin.h"
#include "shell/a_Start.h"
#include "tests/shell/ShellWorld.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Bmp.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

using test::tGuiScript;
namespace fs = std::filesystem;

constexpr const char* kYearParam = "/U202403202405.03.2024";

// Adds to the world fixture helpers for captions, for the login state and for seeding or reading
// the station file of window slots.
class MainWindowTest : public test::tMainWindowWorld {
 protected:

  // Converts UTF-8 literals to QString so they can be compared with captions and panel texts.
  static QString Text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size())); }
  bool LoggedIn(std::string_view user) { return User(user).Prihl_UzivatelPrihlasen != 0; }
  // Writes one raw tStationWindowRecord over the station file, marking the first `taken` slots as
  // used, so a test controls which slot the form will find free.
  void WriteStation(std::int32_t top, std::int32_t left, std::uint8_t direction, int taken) {
    tStationWindowRecord r{};
    r.BaseTop = top;
    r.BaseLeft = left;
    r.CascadeDirection = direction;
    for (int i = 0; i < taken; ++i) r.SlotInUse[i] = 1;
    std::ofstream out(StationWindowFileName(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&r), sizeof r);
  }
  // Reads back the same raw record, so a test can see which slots the form marked or freed.
  tStationWindowRecord ReadStation() {
    tStationWindowRecord r{};
    std::ifstream in(StationWindowFileName(), std::ios::binary);
    in.read(reinterpret_cast<char*>(&r), sizeof r);
    return r;
  }
};

TEST_F(MainWindowTest, OpensLoggedInFromTheCommandLineWithoutDialogs) {
  // The user name and year parameter let the start-up log in without the password dialog.
  SetCommandLineParams({"spravce", kYearParam});
  tGuiScript script;  // no step: any dialog fails the test
  {
    TBanka_Form form;
    EXPECT_EQ(form.windowTitle(), Text(" Banka QIR"));
    EXPECT_EQ(form.size(), QSize(640, 424));
    Open(form);
    ASSERT_TRUE(form.StartupDone);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.PanelNastroju->isVisible());
    EXPECT_TRUE(form.DocumentVaultOpen && form.ParameterVaultOpen);
    EXPECT_EQ(form.StatusBar->PanelText(0), Text("Rok: 2024"));
    EXPECT_EQ(form.StatusBar->PanelText(1), Text(" Demo firma s.r.o."));
    // The shared status-bar pointer must point at this form's status bar once start-up is done.
    EXPECT_EQ(HeadStatusBar, form.StatusBar);
    EXPECT_TRUE(ui.log.empty());
    EXPECT_TRUE(LoggedIn("SPRAVCE"));
    for (QPushButton* b : form.PanelNastroju->findChildren<QPushButton*>()) {
      SCOPED_TRACE(b->objectName().toStdString());
      EXPECT_TRUE(b->isEnabled());
      // Every tool button must be enabled for this user, 28 × 28 pixels in size, and keep its
      // tooltip shown for 10 seconds.
      EXPECT_EQ(b->size(), QSize(28, 28));
      EXPECT_EQ(b->toolTipDuration(), 10000);
    }
    // The exit button's right edge stands 4 pixels inside the tool panel.
    EXPECT_EQ(form.Button_Odchod->geometry().right(), form.PanelNastroju->width() - 4);
    form.grab().save(QString::fromStdString(test::TestOutputDir() + "/main_window.png"));

    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
  }
  // After a normal exit: the log-in is cleared, the PROGRAM file and the
  // vaults released, the placement kept for the next run.
  EXPECT_FALSE(LoggedIn("SPRAVCE"));
  // Once the form is closed, the global handles of the program install file and of both vaults are
  // back to null.
  EXPECT_EQ(ProgramInstallFile, nullptr);
  EXPECT_EQ(ParameterVault, nullptr);
  EXPECT_EQ(DocumentVault, nullptr);
  // Reopening the parameter vault as the same user proves it was released; loading the 17-byte
  // placement record then succeeds only if the close saved the window's placement.
  CurrentUserName = "SPRAVCE";
  ASSERT_TRUE(OpenVault(ParameterVault, kParameterVault));
  std::uint8_t placement[17];
  EXPECT_TRUE(VaultLoadParams(507, 0, placement, sizeof placement));
  EXPECT_TRUE(ui.log.empty());
}

// The tool buttons show the pictures of their commands, 16 x 16 as the menu
// item's, in either colour scheme of the installation.
TEST_F(MainWindowTest, ToolButtonsShowThePicturesOfTheirCommands) {
  for (const std::uint8_t scheme : {1, 2}) {
    SCOPED_TRACE(scheme);
    // The colour scheme is written into the program install record before the form is created, so
    // start-up picks it up.
    ChangeProgram([scheme](TProgramInstallRecord& r) { r.NastaveniBarev = scheme; });
    SetCommandLineParams({"spravce", kYearParam});
    // Reset so that this loop's new form runs its start-up from its own first paint.
    FirstPaintDone = false;
    tGuiScript script;
    TBanka_Form form;
    Open(form);
    ASSERT_TRUE(form.StartupDone);
    const struct {
      QPushButton* button;
      tPicture role;
    } rows[] = {
        {form.Button_PrikUhrad, tPicture::DomesticOrders}, {form.Button_PrikUhradZahr, tPicture::ForeignOrders},
        {form.Button_ZauctBankVyp, tPicture::PostStatement}, {form.Button_OpisBankVyp, tPicture::Print},
        {form.Button_Datum, tPicture::Calendar},             {form.Button_Odchod, tPicture::Leave},
    };
    for (const auto& r : rows) {
      SCOPED_TRACE(r.button->objectName().toStdString());
      EXPECT_TRUE(r.button->text().isEmpty());
      EXPECT_EQ(r.button->iconSize(), QSize(16, 16));
      // Compares images rather than QIcon objects, so the check is about the pixels shown.
      EXPECT_EQ(r.button->icon().pixmap(16).toImage(), PicturePixmap(r.role, 16).toImage());
    }
    EXPECT_EQ(form.MenuItem("BankVypisy_Opis")->icon().pixmap(16).toImage(),
              PicturePixmap(tPicture::Print, 16).toImage());
    // The menu stood in the form's dark blue with black captions.
    EXPECT_EQ(form.menuBar()->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
    EXPECT_EQ(form.menuBar()->palette().color(QPalette::ButtonText),
              QApplication::palette().color(QPalette::ButtonText));
    form.grab().save(QString::fromStdString(test::TestOutputDir() + "/main_window_scheme" + std::to_string(scheme) +
                                            ".png"));
    form.close();
  }
  // Puts scheme 1 back, so later tests do not inherit scheme 2 from the loop's last pass.
  SetColorScheme(1);
  ColorSchemeNumber = 1;
}

TEST_F(MainWindowTest, TakesTheFirstFreeWindowSlotAndFreesItAtTheEnd) {
  // Base position top 100, left 50, with slots 1 and 2 already taken.
  WriteStation(100, 50, 1, 2);
  SetCommandLineParams({"spravce", kYearParam});
  tGuiScript script;
  {
    TBanka_Form form;
    // The form takes slot 3 and stands at (90, 140), 40 pixels right of and below the base
    // position.
    EXPECT_EQ(form.pos(), QPoint(90, 140));
    EXPECT_EQ(WindowSlot, 3);
    EXPECT_EQ(ReadStation().SlotInUse[2], 1);
    Open(form);
    form.close();
  }
  // Closing frees only its own slot 3; slot 2, taken before by another window, stays marked.
  EXPECT_EQ(ReadStation().SlotInUse[2], 0);
  EXPECT_EQ(ReadStation().SlotInUse[1], 1);
}

TEST_F(MainWindowTest, WithoutSlotTheWindowStandsCentredAtTheTop) {
  SetScreenSize(QSize(1000, 800));
  TBanka_Form form;
  // With no slot the window is centred horizontally: (1000 − 640) / 2 = 180, at the top edge.
  EXPECT_EQ(form.pos(), QPoint(180, 0));
  EXPECT_EQ(WindowSlot, 0);
}

TEST_F(MainWindowTest, FailedStartClosesWithoutMessageAndFreesTheSlot) {
  WriteStation(0, 0, 8, 0);
  tGuiScript script;
  // Three spaces and F2 in the password dialog give a start that fails; the test expects the form
  // to end without showing any message.
  script.Expect(" Zadání hesla").Type("   ").Key(Qt::Key_F2);
  {
    TBanka_Form form;
    Open(form);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.StartupDone);
    EXPECT_FALSE(form.ParameterVaultOpen);
  }
  EXPECT_TRUE(ui.log.empty());
  // No slot was taken before, so the form took slot 1 (index 0), and the failed start frees it
  // again.
  EXPECT_EQ(ReadStation().SlotInUse[0], 0);
  EXPECT_EQ(ProgramInstallFile, nullptr);
  EXPECT_EQ(script.Pending(), 0u);
}

// The first paint queues the start-up; a close that came before it ran left
// the start-up to run on the closed window, and nobody logged out after it.
TEST_F(MainWindowTest, WindowClosedBeforeItsStartupRanStartsNothing) {
  SetCommandLineParams({"spravce", kYearParam});
  tGuiScript script;
  {
    TBanka_Form form;
    form.show();
    // A zero-delay timer queues FormPaint the way a first paint would, and the Escape key then
    // closes the form before that queued call runs.
    QTimer::singleShot(0, &form, &TBanka_Form::FormPaint);  // as the first paint queues it
    QTest::keyClick(&form, Qt::Key_Escape);
    ASSERT_FALSE(form.isVisible());
    // Waits up to 60 seconds for the queued call to finish; the call must find the window closed
    // and start nothing.
    EXPECT_TRUE(QTest::qWaitFor([] { return FirstPaintDone; }, 60'000));
    QApplication::processEvents();
    EXPECT_FALSE(form.StartupDone);
    EXPECT_FALSE(form.ParameterVaultOpen);
  }
  EXPECT_FALSE(LoggedIn("SPRAVCE"));
  EXPECT_EQ(ProgramInstallFile, nullptr);
  EXPECT_EQ(ParameterVault, nullptr);
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(MainWindowTest, ClosingWhileACommandRunsAsksFirst) {
  SetCommandLineParams({"spravce", kYearParam});
  TBanka_Form form;
  Open(form);
  ASSERT_TRUE(form.StartupDone);
  tGuiScript script;
  // The close asks for confirmation with four lines, and Escape answers "keep running".
  script.Expect("Před ukončením aplikace je nutno ukončit všechny procesy.")
      .Expect("Jste si jisti, že žádný proces není aktívní ?")
      .Expect("Ano, program bude ukončen")
      .Expect("Esc> pokračování v běhu programu")
      .Key(Qt::Key_Escape);
  int seenLevel = -1;
  // The command hook records the status level it runs at and asks the form to close while the
  // command is still inside it.
  MainCommands.RunStatementImport = [&] {
    seenLevel = StatusLevel;
    form.close();
  };
  form.MenuItem("BankVypisy")->trigger();
  // A command runs at status level 1, and the level drops back to 0 once the command returns.
  EXPECT_EQ(seenLevel, 1);
  EXPECT_EQ(StatusLevel, 0);
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.StartupDone);
  EXPECT_TRUE(LoggedIn("SPRAVCE"));
  EXPECT_EQ(script.Pending(), 0u);
  // With no command running the close asks nothing.
  EXPECT_TRUE(form.close());
  EXPECT_FALSE(LoggedIn("SPRAVCE"));
}

TEST_F(MainWindowTest, ClosingWhileACommandRunsEndsOnYes) {
  SetCommandLineParams({"spravce", kYearParam});
  TBanka_Form form;
  Open(form);
  tGuiScript script;
  // The key A takes the "yes, end" answer, so the close goes through even with a command running.
  script.Expect("Před ukončením aplikace").Key(Qt::Key_A);
  MainCommands.RunPaymentOrderExport = [&](bool domestic) {
    // The foreign-orders button calls the export with domestic false.
    EXPECT_FALSE(domestic);
    form.close();
  };
  form.Button_PrikUhradZahr->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(LoggedIn("SPRAVCE"));
}

TEST_F(MainWindowTest, ModuleForbiddenToTheUser) {
  ChangeData([](TDataInstallRecord&) {});
  // The demo opened the vault once to write the user's output settings.
  fs::remove(NativePath(demo_.ProgramDir + "~SPRAVCE.lck"));
  {
    tUserInstallFile file;
    ASSERT_TRUE(file.InitInDir(demo_.YearDir, 1, 0));
    TUserInstallRecord r{};
    ASSERT_TRUE(file.GetRec(1, &r));
    // The first forbidden entry of the user's record is set to "U.1 B"; the expected message below
    // shows that this entry bars the user from the whole module.
    r.ZakazaneCinnosti[0] = "U.1 B";
    std::int32_t n = 1;
    // PutRec takes the record number through a variable, hence n.
    ASSERT_TRUE(file.PutRec(n, &r));
    file.Done();
  }
  SetCommandLineParams({"spravce", kYearParam});
  TBanka_Form form;
  Open(form);
  ASSERT_EQ(ui.log.size(), 1u);
  // The refusal is logged as an error; the form never shows, and the login and the program file
  // are undone.
  EXPECT_EQ(ui.log[0], "CHYBA: Dle Vašeho přihlášení a nastavení přístupových práv nelze používat tento modul.");
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(form.ParameterVaultOpen);
  EXPECT_FALSE(LoggedIn("SPRAVCE"));
  EXPECT_EQ(ProgramInstallFile, nullptr);
  // No vault was opened, so no placement was saved.
  EXPECT_FALSE(fs::exists(NativePath(demo_.ProgramDir + "~SPRAVCE.lck")));
}

TEST_F(MainWindowTest, ForbiddenDomesticOrdersDisableTheirItemAndButtonOnly) {
  SetCommandLineParams({"ucetni", kYearParam});
  TBanka_Form form;
  Open(form);
  ASSERT_TRUE(form.StartupDone);
  // Only the B.1 item and its button are disabled for this user; the foreign orders, the
  // statements and the date stay usable.
  EXPECT_FALSE(form.MenuItem("PrikUhrad")->isEnabled());
  EXPECT_FALSE(form.Button_PrikUhrad->isEnabled());
  EXPECT_TRUE(form.Button_PrikUhradZahr->isEnabled());
  EXPECT_TRUE(form.MenuItem("PrikUhradZahr")->isEnabled());
  EXPECT_TRUE(form.Button_ZauctBankVyp->isEnabled());
  EXPECT_TRUE(form.Button_Datum->isEnabled());
  form.close();
}

TEST_F(MainWindowTest, MenuTreeCarriesItsRightsCodes) {
  struct tItem {
    const char* name;
    const char* code;
  };
  const tItem items[] = {
      {"PrikUhrad", "B.1"},
      {"PrikUhradZahr", "B.2"},
      {"BankVypisy", "B.3"},
      {"VystupniSestavy", "B.4"},
      {"BankVypisy_Opis", "B.4.1"},
      {"UzivDefVyst", "B.4.2"},
      {"Ciselniky", "B.5"},
      {"Ciselniky_Ucetnictvi", "B.5.1"},
      {"Ciselniky_Ucetnictvi_Rozvrh", "B.5.1.1"},
      {"Ciselniky_Ucetnictvi_Strediska", "B.5.1.2"},
      {"Ciselniky_Ucetnictvi_DrDok", "B.5.1.3"},
      {"Ciselniky_Ucetnictvi_ZdPl", "B.5.1.4"},
      {"Ciselniky_Ucetnictvi_Zakazky", "B.5.1.5"},
      {"Ciselniky_Ucetnictvi_PAPkody", "B.5.1.6"},
      {"Ciselniky_CiziMeny", "B.5.2"},
      {"Ciselniky_CiziMeny_CisMen", "B.5.2.1"},
      {"Ciselniky_CiziMeny_KurzListek", "B.5.2.2"},
      {"Ciselniky_Adresy", "B.5.3"},
      {"Ciselniky_Adresy_Externi", "B.5.3.1"},
      {"Ciselniky_Adresy_Vlastni", "B.5.3.2"},
      {"Ciselniky_Adresy_PSC", "B.5.3.3"},
      {"Ciselniky_Adresy_Region", "B.5.3.4"},
      {"Ciselniky_Adresy_Staty", "B.5.3.5"},
      {"Ciselniky_Adresy_Banky", "B.5.3.6"},
      {"Ciselniky_Banka", "B.5.4"},
      {"Ciselnik_Bankovni_Pripady", "B.5.4.1"},
      {"Konec", "B.6"},
  };
  SetCommandLineParams({"spravce", kYearParam});
  TBanka_Form form;
  Open(form);
  ASSERT_TRUE(form.StartupDone);
  for (const tItem& item : items) {
    SCOPED_TRACE(item.name);
    QAction* a = form.MenuItem(item.name);
    ASSERT_NE(a, nullptr);
    // Each action carries its rights code as a Qt property; the codes follow the menu tree, for
    // example B.5.1.3 is the third item under B.5.1.
    EXPECT_EQ(a->property(kRightsCodeProperty).toString(), QString::fromLatin1(item.code));
  }
  // The demo's data area keeps no PAP statements: the item is hidden.
  EXPECT_FALSE(form.MenuItem("Ciselniky_Ucetnictvi_PAPkody")->isVisible());
  // The ampersand marks the mnemonic letter in the caption.
  EXPECT_EQ(form.MenuItem("PrikUhrad")->text(), Text("&Tuzemské příkazy k úhradě"));
  EXPECT_EQ(form.MenuItem("Ciselniky")->text(), Text("Čí&selníky"));
  form.close();
}

TEST_F(MainWindowTest, PapItemFollowsTheDataArea) {
  // With PAP switched on in the data area the item is shown; the test before this one has it
  // hidden when PAP is off.
  ChangeData([](TDataInstallRecord& r) { r.PAP = true; });
  SetCommandLineParams({"spravce", kYearParam});
  TBanka_Form form;
  Open(form);
  EXPECT_TRUE(form.MenuItem("Ciselniky_Ucetnictvi_PAPkody")->isVisible());
  form.close();
}

TEST_F(MainWindowTest, CommandsRunInTheStatusBracketAndUnbuiltOnesDoNothing) {
  SetCommandLineParams({"spravce", kYearParam});
  TBanka_Form form;
  Open(form);
  ASSERT_TRUE(form.StartupDone);
  // No subsystem is installed: every command opens and closes its level only.
  for (const char* name : {"PrikUhrad", "PrikUhradZahr", "BankVypisy", "BankVypisy_Opis", "UzivDefVyst",
                           "Ciselniky_Ucetnictvi_Rozvrh", "Ciselniky_Ucetnictvi_DrDok", "Ciselniky_Ucetnictvi_ZdPl",
                           "Ciselniky_Adresy_Vlastni", "Ciselnik_Bankovni_Pripady"}) {
    SCOPED_TRACE(name);
    // The level must be back at 0 after each command, and the form must still be open.
    form.MenuItem(name)->trigger();
    EXPECT_EQ(StatusLevel, 0);
    EXPECT_TRUE(form.isVisible());
  }
  // Installed ones get their arguments.
  std::vector<std::string> calls;
  MainCommands.EditDocumentKinds = [&](int module) { calls.push_back("kinds " + std::to_string(module)); };
  MainCommands.EditVatKinds = [&](int kind) { calls.push_back("vat " + std::to_string(kind)); };
  MainCommands.EditOwnAddresses = [&](int mode) { calls.push_back("own " + std::to_string(mode)); };
  MainCommands.RunPaymentOrderExport = [&](bool domestic) { calls.push_back(domestic ? "domestic" : "foreign"); };
  MainCommands.RunStatementPrint = [&] { calls.push_back("print " + std::to_string(StatusLevel)); };
  form.MenuItem("Ciselniky_Ucetnictvi_DrDok")->trigger();
  form.MenuItem("Ciselniky_Ucetnictvi_ZdPl")->trigger();
  form.MenuItem("Ciselniky_Adresy_Vlastni")->trigger();
  form.Button_PrikUhrad->click();
  form.Button_OpisBankVyp->click();
  // The expected arguments: document kinds for module 1, VAT kind 0, own addresses in mode 0,
  // domestic orders from the button, and a print run at status level 1.
  EXPECT_EQ(calls, (std::vector<std::string>{"kinds 1", "vat 0", "own 0", "domestic", "print 1"}));
  form.close();
}

TEST_F(MainWindowTest, EscAloneClosesAndASecondPaintRunsNothing) {
  SetCommandLineParams({"spravce", kYearParam});
  TBanka_Form form;
  Open(form);
  ASSERT_TRUE(form.StartupDone);
  // Calling FormPaint directly and repainting must not repeat the start-up; an empty log shows
  // that nothing ran a second time.
  form.FormPaint();
  form.repaint();
  QApplication::processEvents();
  EXPECT_TRUE(ui.log.empty());
  // Escape with Ctrl held does not close the form.
  QTest::keyClick(&form, Qt::Key_Escape, Qt::ControlModifier);
  EXPECT_TRUE(form.isVisible());
  QTest::keyClick(form.Button_Datum, Qt::Key_Escape);  // key preview: a control's key
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(LoggedIn("SPRAVCE"));
}

}  // namespace
}  // namespace qir
