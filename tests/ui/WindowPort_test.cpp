#include "ui/WindowPort.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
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
  test::tRealWindows real_;
};

TEST(WindowPortScopeTest, RealWindowsWhileTheScopeLives) {
  tUiPort* before = &Ui();
  {
    test::tRealWindows real;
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
    EXPECT_EQ(Ui().ShowMessage(c.kind, "Text zprávy"_w, c.second), 2);
    EXPECT_EQ(script.Opened(), std::vector<std::string>{c.caption});
  }
}

TEST_F(WindowPortTest, DecisionAnswersCountNonEmptyOnes) {
  tGuiScript script;
  script.Expect("Uložit změny ?").Click("Ne");
  EXPECT_EQ(Ui().AskDecision("Uložit změny ?"_w, {"~A~no", "", "~N~e", "Storno"}, 1), 2);
}

class ReportTest : public ::testing::Test {
 protected:
  test::tRealWindows real_;
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "qirreportXXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    WorkDir = (dir_.string() + "/").c_str();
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
    EXPECT_EQ(form.Memo1->geometry(), QRect(7, 120, 411, 135));
  });
  script.Click("O.K.");
  Ui().ShowFatalReport(Lines("Table is busy"));
}

TEST_F(ReportTest, FatalReportWithoutExtraTextIsShorter) {
  tGuiScript script;
  script.Inspect([](QDialog& w) {
    auto& form = dynamic_cast<TErrors_Form&>(w);
    EXPECT_FALSE(form.Memo1->isVisible());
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
    EXPECT_EQ(form.height(), 338 - 117);
    EXPECT_EQ(form.Memo1->toPlainText().toStdString(), "Disk je plný.");
  });
  script.Click("O.K.");
  ReportDataWarning("Soubor nelze vytvořit"_w, "Disk je plný."_w);
}

TEST_F(ReportTest, PrintedReportLivesWithTheWindow) {
  std::string report;
  tGuiScript script;
  script.Click("Tisk").Inspect([&report](QDialog& w) {
    report = dynamic_cast<TErrors_Form&>(w).ReportFileName();
    EXPECT_TRUE(fs::exists(NativePath(report)));
  });
  script.Click("O.K.");
  Ui().ShowFatalReport(Lines("Table is busy"));
  ASSERT_EQ(viewed_.size(), 1u);
  EXPECT_EQ(viewed_[0], NativePath(report));
  EXPECT_FALSE(fs::exists(NativePath(report)));
}

TEST_F(WindowPortTest, RecordLockNotice) {
  tGuiScript script;
  script.Expect("Upozornění: VĚTU NELZE ZAMKNOUT")
      .Expect("Klíč")
      .Expect("NOVAK")
      .Expect("Zámek se nepodařilo nastavit.")
      .Click("O.K.");
  ShowRecordLockFailure("NOVAK", "EXAD2024", "/data/C/EXAD2024", "Externí adresy"_w);
  EXPECT_EQ(script.Opened().size(), 1u);
}

TEST(WindowPortDeathTest, TerminateEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(WindowPort().Terminate(7), ::testing::ExitedWithCode(7), "");
}

}  // namespace
}  // namespace qir
