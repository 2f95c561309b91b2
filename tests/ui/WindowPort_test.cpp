/*
 * Tests the window implementation of the UI port that the lower layers call: messages, decisions,
 * the fatal data-error report with its printout, the data warning, the record-lock notice and
 * Terminate. tRealWindows makes Ui() return WindowPort() for as long as it lives, and the fixtures
 * hold one for each whole test. tGuiScript answers each modal window as it opens. ReportTest adds
 * a temporary WorkDir and a file viewer that records paths instead of showing anything, so a
 * printed report can be found and its erasure seen. Lines builds the report's lines: a caption,
 * five fields shown one per row and the extra text for the memo.
 */
#include "ui/WindowPort.h"

#include <gtest/gtest.h>

#include <QtTest/qtestspontaneevent.h>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/UiPort.h"
#include "records/Errors.h"
#include "records/Paths.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/ErrorsForm.h"
#include "ui/Screen.h"

namespace qir {
namespace {

namespace fs = std::filesystem;
using test::tGuiScript;

const std::string kFatal = "CHYBA DATOVÉ PODPORY - program končí";  // UTF-8

class WindowPortTest : public ::testing::Test {
  // A member, so every WindowPortTest runs with real windows and gets the previous port back when
  // the fixture is destroyed.
  test::tRealWindows real_;
};

TEST(WindowPortScopeTest, RealWindowsWhileTheScopeLives) {
  tUiPort* before = &Ui();
  {
    test::tRealWindows real;
    // While the scope lives, Ui() is the window port; on leaving it, the port from before is back.
    EXPECT_EQ(&Ui(), &WindowPort());
  }
  EXPECT_EQ(&Ui(), before);
}

TEST_F(WindowPortTest, MessagesOfTheLowerLayers) {
  const struct {
    const char* name;
    MessageKind kind;
    std::string second;
    std::string caption;
  } cases[] = {
      {"error", MessageKind::Error, "", " CHYBA"},
      {"error with a second text", MessageKind::Error, "Druhy", " CHYBA"},
      {"information", MessageKind::Info, "", " INFORMACE"},
      {"prompt", MessageKind::Prompt, "", " VÝZVA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tGuiScript script;
    script.Expect(c.caption).Expect("Text zprávy");
    if (!c.second.empty()) script.Expect(c.second);
    script.Key(Qt::Key_Return);
    // Every kind returns 2 after Return, and the caption, with its leading blank, is chosen by the
    // kind; a second text, when given, is shown too.
    EXPECT_EQ(Ui().ShowMessage(c.kind, "Text zprávy"_w, c.second), 2);
    EXPECT_EQ(script.Opened(), std::vector<std::string>{c.caption});
  }
}

TEST_F(WindowPortTest, DecisionAnswersCountNonEmptyOnes) {
  tGuiScript script;
  script.Expect("Uložit změny ?").Click("Ne");
  // Empty answers are not counted: "~N~e" is the third entry but the second non-empty one, so
  // clicking "Ne" returns 2.
  EXPECT_EQ(Ui().AskDecision("Uložit změny ?"_w, {"~A~no", "", "~N~e", "Storno"}, 1), 2);
}

class ReportTest : public ::testing::Test {
 protected:
  test::tRealWindows real_;
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "qirreportXXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    // The trailing slash lets the printed report's file name be appended to WorkDir.
    WorkDir = (dir_.string() + "/").c_str();
    // The viewer records each path it is given and returns success, so printing opens no viewer
    // window.
    SetFileViewer([this](const std::string& path) {
      viewed_.push_back(path);
      return true;
    });
  }
  void TearDown() override {
    SetFileViewer({});
    WorkDir.clear();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  static std::vector<std::string> Lines(std::string extra) {
    return {std::string("CHYBA DATOVÉ PODPORY - program končí"_w),
            "BtGetRecord",
            "EXAD2024",
            "",
            "00123",
            "",
            std::move(extra)};
  }
  fs::path dir_;
  std::vector<std::string> viewed_;
};

TEST_F(ReportTest, FatalReportShowsTheValuesGiven) {
  tGuiScript script;
  script.Expect(kFatal).Inspect([](QDialog& w) {
    auto& form = dynamic_cast<TErrors_Form&>(w);
    EXPECT_EQ(form.size(), QSize(440, 338));
    // Rows 2 and 4 have empty values in Lines, so their captions are hidden while every value
    // label stays shown.
    const bool labelShown[] = {true, true, false, true, false};
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(form.Labels[i]->isVisible(), labelShown[i]);
      EXPECT_TRUE(form.TextLabels[i]->isVisible());
    }
    EXPECT_EQ(form.TextLabels[0]->text(), "BtGetRecord");
    EXPECT_EQ(form.Labels[1]->text().toStdString(), "Jméno souboru:");
    EXPECT_TRUE(form.Memo1->isVisible());
    EXPECT_EQ(form.Memo1->toPlainText(), "Table is busy");
    // The memo holds the seventh line, the extra text, and starts at y 120 below the five rows.
    EXPECT_EQ(form.Memo1->geometry(), QRect(7, 120, 411, 135));
  });
  script.Click("O.K.");
  Ui().ShowFatalReport(Lines("Table is busy"));
}

// A full file name longer than its row wraps: its second line was cut off,
// the name of the failing file unreadable.
TEST_F(ReportTest, LongFileNameIsShownWhole) {
  const struct {
    const char* name;
    std::string extra;
  } cases[] = {{"with extra text", "Table is busy"}, {"without extra text", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto lines = Lines(c.extra);
    // kReportFileName and kReportIndex index the lines passed to the report, here to put in a file
    // name long enough to wrap.
    lines[kReportFileName] = "/home/uzivatel/qir/data/BANKA/2024/UDHL2024.DB";
    lines[kReportIndex] = "2";
    tGuiScript script;
    script.Inspect([](QDialog& w) {
      auto& form = dynamic_cast<TErrors_Form&>(w);
      const QLabel& file = *form.TextLabels[1];
      // Taller than the 18 pixels of a single line, and at least the height the label needs at its
      // width when wrapped.
      EXPECT_GT(file.height(), 18);
      EXPECT_GE(file.height(), file.heightForWidth(file.width()));
      // The rows below make room; the memo and the buttons too.
      for (int i = 2; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(form.Labels[i]->y(), file.geometry().bottom());
        EXPECT_GT(form.TextLabels[i]->y(), file.geometry().bottom());
      }
      const int below =
          form.Memo1->isVisible() ? form.Memo1->geometry().bottom() : form.TextLabels[4]->geometry().bottom();
      EXPECT_GT(form.BitBtn_OK->y(), below);
      // However far the rows push it down, the O.K. button keeps 13 pixels to the bottom of the
      // grown form.
      EXPECT_EQ(form.BitBtn_OK->geometry().bottom(), form.height() - 13);
    });
    script.Key(Qt::Key_Return);
    Ui().ShowFatalReport(lines);
  }
}

TEST_F(ReportTest, FatalReportWithoutExtraTextIsShorter) {
  tGuiScript script;
  script.Inspect([](QDialog& w) {
    auto& form = dynamic_cast<TErrors_Form&>(w);
    EXPECT_FALSE(form.Memo1->isVisible());
    // Without extra text the memo is hidden and the form loses its 135-pixel height: 338 - 135 =
    // 203.
    EXPECT_EQ(form.height(), 338 - 135);
  });
  script.Key(Qt::Key_Return);
  Ui().ShowFatalReport(Lines(""));
}

TEST_F(ReportTest, WarningShowsTitleAndText) {
  tGuiScript script;
  script.Expect("Soubor nelze vytvořit").Inspect([](QDialog& w) {
    auto& form = dynamic_cast<TErrors_Form&>(w);
    for (int i = 0; i < 5; ++i) {
      EXPECT_FALSE(form.Labels[i]->isVisible());
      EXPECT_FALSE(form.TextLabels[i]->isVisible());
    }
    EXPECT_EQ(form.Memo1->geometry(), QRect(7, 3, 411, 135));
    // A warning hides all five rows and moves the memo up from y 120 to 3, so the form is 117
    // pixels shorter: 221.
    EXPECT_EQ(form.height(), 338 - 117);
    EXPECT_EQ(form.Memo1->toPlainText().toStdString(), "Disk je plný.");
  });
  script.Click("O.K.");
  ReportDataWarning("Soubor nelze vytvořit"_w, "Disk je plný."_w);
}

TEST_F(ReportTest, PrintedReportLivesWithTheWindow) {
  std::string report;
  tGuiScript script;
  // "Tisk" is clicked before the inspection, so the report file already exists while the window is
  // open.
  script.Click("Tisk").Inspect([&report](QDialog& w) {
    report = dynamic_cast<TErrors_Form&>(w).ReportFileName();
    EXPECT_TRUE(fs::exists(NativePath(report)));
  });
  script.Click("O.K.");
  Ui().ShowFatalReport(Lines("Table is busy"));
  // The viewer got the report's native path once, and after O.K. the file is gone together with
  // the window.
  ASSERT_EQ(viewed_.size(), 1u);
  EXPECT_EQ(viewed_[0], NativePath(report));
  EXPECT_FALSE(fs::exists(NativePath(report)));
}

// Restored from the task bar, the window is shown again by the window
// system: the report it printed must still be erased with it.
TEST_F(ReportTest, RestoredWindowStillErasesItsReport) {
  std::string report;
  {
    TErrors_Form form(Lines("Table is busy"), false);
    form.show();
    form.BitBtn_TiskClick();
    report = form.ReportFileName();
    ASSERT_TRUE(fs::exists(NativePath(report)));
    // A spontaneous show event, as a restore from the task bar sends, must not give the form a new
    // report name that would leave the printed file behind.
    QShowEvent restored;
    QSpontaneKeyEvent::setSpontaneous(&restored);
    static_cast<QObject&>(form).event(&restored);  // as the window system delivers it
    EXPECT_EQ(form.ReportFileName(), report);
  }
  // The form was destroyed at the end of the scope, and the file it printed went with it.
  EXPECT_FALSE(fs::exists(NativePath(report)));
}

TEST_F(WindowPortTest, RecordLockNotice) {
  tGuiScript script;
  script.Expect("Upozornění: VĚTU NELZE ZAMKNOUT")
      .Expect("Klíč")
      .Expect("NOVAK")
      .Expect("Zámek se nepodařilo nastavit.")
      .Inspect([](QDialog& w) {
        // The explanation is shown whole, its last line included.
        QLabel* note = nullptr;
        // The wrapping label is taken to be the explanation; if several wrap, the last one found
        // is checked.
        for (QLabel* l : w.findChildren<QLabel*>())
          if (l->wordWrap()) note = l;
        ASSERT_NE(note, nullptr);
        EXPECT_GE(note->height(), 160);
        EXPECT_GE(note->height(), note->heightForWidth(note->width()));
        EXPECT_LE(note->geometry().bottom(), w.findChild<QPushButton*>()->y());
      })
      .Click("O.K.");
  ShowRecordLockFailure("NOVAK", "EXAD2024", "/data/C/EXAD2024", "Externí adresy"_w);
  EXPECT_EQ(script.Opened().size(), 1u);
}

TEST(WindowPortDeathTest, TerminateEndsTheProgram) {
  // The threadsafe style makes the child process run the test binary again, instead of forking the
  // current process as it stands.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Terminate ends the process with the code it is given, here 7.
  EXPECT_EXIT(WindowPort().Terminate(7), ::testing::ExitedWithCode(7), "");
}

}  // namespace
}  // namespace qir
