/*
 * Tests the demo forms file in a scratch demo world. SetUp writes the demo forms, reads the
 * installation record, sets the fiscal-year and user globals the start-up would set, and opens the
 * document vault. It also swaps the text-listing factory for one that collects every printed line
 * in printed. The tests count the forms listed per code-list type and drive the form choice by
 * scripted keys. TearDown undoes each global so later tests see the previous factory and cleared
 * settings.
 */
#include "reports/DemoForms.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QPixmap>

#include "reports/r_ForFil.h"
#include "shell/Trezor.h"
#include "tests/reports/FormsWorld.h"
#include "tests/shell/DemoWorld.h"
#include "tests/support_gui/GuiScript.h"

namespace qir {
namespace {

using ::testing::ElementsAre;

class DemoFormsTest : public test::tDemoWorld {
 protected:
  void SetUp() override {
    EnterWorld("qir-demoforms-XXXXXX", true);
    // A fatal failure inside EnterWorld only ends that helper, so SetUp must stop here itself
    // rather than write forms into a world that was not made.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WriteDemoForms(demo_));
    // The demo's installation record, as the start-up reads it.
    tProgramInstallFile file;
    ASSERT_TRUE(file.InitInDir(demo_.ProgramDir, 1, 0));
    ASSERT_TRUE(file.GetRec(1, &ProgramInstallRecord));
    file.Done();
    InstallPageLengthPortrait = ProgramInstallRecord.MaxFPMRadekPortrait;
    // Guards that the record just read is the demo's own, pointing at the demo data path.
    ASSERT_EQ(ProgramInstallRecord.CA_C_Cesta, demo_.DataPath);
    FiscalYearDirName = "2024";
    CurrentFiscalYear = {"2024", "2023", "2025"};
    CurrentUserName = "SPRAVCE";
    StationNumber = 1;
    ASSERT_TRUE(OpenVault(DocumentVault, kDocumentVault));
    // Every listing opened during a test appends to printed; the factory that was in place is kept
    // in previous_ for TearDown to put back.
    previous_ =
        SetTextListingFactory([this](int) { return std::make_unique<test::tMemoryListing>(&printed); });
  }
  void TearDown() override {
    CloseReportFiles();
    CloseReportFilesAtEnd = nullptr;
    CloseVault(DocumentVault);
    SetTextListingFactory(previous_);
    FiscalYearDirName = {};
    InstallPageLengthPortrait = 0;
    StationNumber = 0;
    LeaveWorld();
  }
  std::vector<std::string> printed;
  tTextListingFactory previous_;
  test::tFakeUi ui;
};

TEST_F(DemoFormsTest, EveryCodeListTypeHasItsForm) {
  TFormFile forms;
  ASSERT_TRUE(forms.Init(nullptr, nullptr, nullptr, nullptr));
  // In the demo each of these types lists exactly one form and type 4 lists two; the other
  // arguments are the same for every call.
  for (const int type : {9, 31, 32, 33, 34, 35, 36, 37, 38}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(forms.BuildFormList(static_cast<std::uint8_t>(type), 0xFFFF, true, true), 1u);
  }
  EXPECT_EQ(forms.BuildFormList(4, 0xFFFF, true, true), 2u);
  forms.Done();
}

// The print command of a type: the user chooses the form that runs a
// script, which prints another form twice into the one listing.
TEST_F(DemoFormsTest, AChosenFormPrintsThroughItsScript) {
  TFormFile forms;
  ASSERT_TRUE(forms.Init(nullptr, nullptr, nullptr, nullptr));
  {
    test::tGuiScript script;
    script.Inspect([](QDialog& d) { d.grab().save("/tmp/formsfile-choice.png"); });
    // Down then Return picks the second entry of the choice list.
    script.Key(Qt::Key_Down).Key(Qt::Key_Return);
    EXPECT_TRUE(forms.ChooseForm("Tisk oznámení"_w, 4, "", 0));
  }
  ASSERT_FALSE(printed.empty());
  std::vector<std::string> notices;
  // Keeps only notice lines, page breaks shown as <FF> and the line starting with the summary
  // word, so headings and blanks do not upset the order check.
  for (const std::string& l : printed)
    if (l.find("Oznámení:") != std::string::npos || l == "<FF>" || l.rfind("Souhrn", 0) == 0)
      notices.push_back(l);
  EXPECT_THAT(notices, ElementsAre("Souhrn: následují dvě oznámení", "Oznámení: Demonstrační tisk bez dat",
                                   "<FF>", "Oznámení: Demonstrační tisk bez dat"))
      << ::testing::PrintToString(printed);
  EXPECT_EQ(printed.back(), "<PRINTED>") << ::testing::PrintToString(printed);
  // Both prints of the inner form went into one listing, which was printed once, at its end.
  EXPECT_EQ(std::count(printed.begin(), printed.end(), "<PRINTED>"), 1) << "one listing";
  forms.Done();
}

}  // namespace
}  // namespace qir
