/*
 * Tests for showing and opening attached documents. Each test writes a QIR.CFG under the temporary
 * root and runs with a recording viewer in place of the global one. It queues dialog steps in a
 * tGuiScript before calling ShowAttachedDocuments or OpenAttachment. It then checks the returned
 * flag, the list's Paths, the recorded viewer calls and the messages in the fixture's tFakeUi log.
 * The fixture creates a fresh viewer and UI for each test, and the viewer puts the earlier one
 * back when it is destroyed.
 */
#include "documents/Attachments.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFileDialog>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "tests/support/FakeUi.h"
#include "tests/support/TempWorld.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/DialogControls.h"
#include "ui/Prvek.h"

namespace qir {
namespace {

using test::tGuiScript;
using test::tTempWorld;
namespace fs = std::filesystem;

// The tests write their QIR.CFG and their sample files under tTempWorld::root. The relative paths
// and the current-directory expectations below depend on that root.
QIR_FILE_ENVIRONMENT(new tTempWorld("/tmp/qir-attach-XXXXXX"));

// Records what would have been started (UTF-8 for readable failures).
struct tRecordingViewer final : tDocumentViewer {
  // SetDocumentViewer returns the viewer it displaced. Keeping it in previous and restoring it in
  // the destructor limits the replacement to one fixture's lifetime.
  tRecordingViewer() { previous = SetDocumentViewer(this); }
  ~tRecordingViewer() override { SetDocumentViewer(previous); }
  // Each argument is written in its own brackets, so a test sees where one argument ends. A path
  // with spaces or quotes stays one bracketed item. Returning true lets the caller go on as if the
  // program had started.
  bool Start(std::string_view program, const std::vector<std::string>& arguments) override {
    std::string line = "start " + ToUtf8(program);
    for (const std::string& a : arguments) line += " [" + ToUtf8(a) + "]";
    calls.push_back(line);
    return true;
  }
  // The code under test takes this path when no viewer program is configured.
  bool OpenFile(std::string_view path) override {
    calls.push_back("open [" + ToUtf8(path) + "]");
    return true;
  }
  std::vector<std::string> calls;
  tDocumentViewer* previous = nullptr;
};

class AttachmentsTest : public ::testing::Test {
 protected:
  // An empty QIR.CFG means no keys are configured unless a test calls Config itself. TearDown
  // removes the file so the next test starts again from nothing.
  void SetUp() override { Config({}); }
  void TearDown() override { fs::remove(tTempWorld::root + "/QIR.CFG"); }
  // QIR.CFG of the current directory with these lines.
  void Config(const std::vector<std::string>& lines) {
    // Binary mode keeps the written "\r\n" endings exactly as given. Each line goes through
    // FromUtf8 before it is written.
    std::ofstream out(tTempWorld::root + "/QIR.CFG", std::ios::binary);
    for (const std::string& line : lines) out << FromUtf8(line) << "\r\n";
  }
  // The file has real content on disk, because the desktop-open branch is only taken for a path
  // that exists.
  std::string File(const std::string& name) {
    const std::string path = tTempWorld::root + "/" + name;
    std::ofstream(path) << "%PDF-1.4";
    return path;
  }
  test::tFakeUi ui;
  tRecordingViewer viewer;
};

// Only the listed slots are set, keyed by their index. For example, {{3, scan}} fills Paths[3] and
// leaves every other slot as default-constructed.
tAttachmentList ListOf(std::initializer_list<std::pair<int, std::string>> entries) {
  tAttachmentList list;
  for (const auto& [index, path] : entries) list.Paths[index] = FromUtf8(path);
  return list;
}

// A view-only list with exactly one entry never opens the window; script.Opened() stays empty. The
// entry goes straight to OpenFile, and the function returns false.
TEST_F(AttachmentsTest, ViewOnlyWithOneEntryOpensItAtOnce) {
  const std::string scan = File("sken.pdf");
  tAttachmentList list = ListOf({{3, scan}});
  tGuiScript script;
  EXPECT_FALSE(ShowAttachedDocuments(list, true));
  EXPECT_TRUE(script.Opened().empty());
  EXPECT_EQ(viewer.calls, (std::vector<std::string>{"open [" + scan + "]"}));
}

TEST_F(AttachmentsTest, TwoEntriesOrAnEditableListShowTheWindow) {
  struct Row {
    const char* name;
    tAttachmentList list;
    bool viewOnly;
  };
  // All three rows must open the window: two entries, an editable list, and an empty list even
  // when it is view-only.
  const Row rows[] = {
      {"two entries, view-only", ListOf({{0, "/a.pdf"}, {4, "/b.pdf"}}), true},
      {"one entry, editable", ListOf({{3, "/a.pdf"}}), false},
      {"no entry, view-only", ListOf({}), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    tAttachmentList list = row.list;
    tGuiScript script;
    // The window must show both expected texts. For each of the five rows, the field is enabled
    // and the pick button visible only when the list is editable, while the preview button is
    // always visible with its tooltip.
    script.Expect("Připojené dokumenty").Expect("Vyberte dokumenty").Inspect([&](QDialog& d) {
      const auto* w = static_cast<tDialogDOKUMENTY*>(&d);
      for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(w->Fields[i]->isEnabled(), !row.viewOnly);
        EXPECT_EQ(w->PickButtons[i]->isVisible(), !row.viewOnly);
        EXPECT_TRUE(w->PreviewButtons[i]->isVisible());
        EXPECT_EQ(w->PreviewButtons[i]->toolTip().toStdString(), "Náhled dokumentu");
      }
      EXPECT_EQ(w->PickButtons[0]->toolTip().toStdString(), "nápověda, předplnění dle vybraného adresáře");
      d.grab().save(QString::fromStdString(test::TestOutputDir() + "/attachments_" +
                                           (row.viewOnly ? "view" : "edit") + ".png"));
    });
    // Esc closes the window without confirming, so the function returns false and nothing reaches
    // the viewer.
    script.Key(Qt::Key_Escape);
    EXPECT_FALSE(ShowAttachedDocuments(list, row.viewOnly));
    EXPECT_TRUE(viewer.calls.empty());
  }
}

// "odchod" returns false and leaves the list as it was. "uložit" returns true and copies the
// fields into Paths: Paths[1] takes the typed text and Paths[0] keeps its stored value.
TEST_F(AttachmentsTest, OdchodKeepsTheListAndUlozitTakesTheFields) {
  struct Row {
    const char* name;
    const char* button;
    bool confirmed;
    std::string second;
  };
  const Row rows[] = {{"odchod", "odchod", false, ""}, {"uložit", "uložit", true, "/doklady/nový.pdf"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    tAttachmentList list = ListOf({{0, "/doklady/první.pdf"}});
    tGuiScript script;
    script.Inspect([](QDialog& d) {
      auto* w = static_cast<tDialogDOKUMENTY*>(&d);
      w->Fields[1]->setFocus();
      w->Fields[1]->ShowText("/doklady/nový.pdf"_w);
    });
    script.Click(row.button);
    EXPECT_EQ(ShowAttachedDocuments(list, false), row.confirmed);
    EXPECT_EQ(ToUtf8(list.Paths[0]), "/doklady/první.pdf");
    EXPECT_EQ(ToUtf8(list.Paths[1]), row.second);
  }
}

// Previewing row 2, which holds no path, must neither call the viewer nor log any message.
TEST_F(AttachmentsTest, PreviewOfAnEmptyFieldDoesNothing) {
  tAttachmentList list = ListOf({{0, "/a.pdf"}, {1, "/b.pdf"}});
  tGuiScript script;
  script.Inspect([](QDialog& d) { static_cast<tDialogDOKUMENTY*>(&d)->PreviewButtons[2]->click(); });
  script.Key(Qt::Key_Escape);
  ShowAttachedDocuments(list, true);
  EXPECT_TRUE(viewer.calls.empty());
  EXPECT_TRUE(ui.log.empty());
}

// The first pick button opens a file chooser in the CestaDokumentu directory from QIR.CFG, with
// *.pdf as its only filter.
TEST_F(AttachmentsTest, PickerStartsInTheDocumentsDirectoryWithPdf) {
  const std::string dir = tTempWorld::root + "/doklady";
  fs::create_directories(dir);
  Config({"CestaDokumentu=" + dir});
  tAttachmentList list;
  tGuiScript script;
  script.Inspect([](QDialog& d) { static_cast<tDialogDOKUMENTY*>(&d)->PickButtons[0]->click(); });
  script.Expect(" Vyberte soubor").Inspect([&](QDialog& d) {
    auto& chooser = static_cast<QFileDialog&>(d);
    EXPECT_EQ(chooser.directory().absolutePath().toStdString(), dir);
    EXPECT_EQ(chooser.nameFilters(), QStringList{QStringLiteral("*.pdf")});
  });
  // The first Esc closes the file chooser and the second closes the attachments window.
  script.Key(Qt::Key_Escape).Key(Qt::Key_Escape);
  ShowAttachedDocuments(list, false);
}

// With ProhlizecDokumentu set, the path reaches the viewer as exactly one argument. A path with
// quotes and spaces passes unchanged. A path starting with '-' gets the current directory in
// front, so "-o výstup…" becomes cwd + "/-o výstup…". Backslashes become forward slashes.
TEST_F(AttachmentsTest, ViewerGetsThePathAsOneArgumentThatIsNoOption) {
  struct Row {
    const char* name;
    std::string stored;
    std::string argument;
  };
  const std::string cwd = fs::current_path().string();
  const Row rows[] = {
      {"quote and space", "/doklady/faktura \"A\" 1.pdf", "/doklady/faktura \"A\" 1.pdf"},
      {"leading minus", "-o výstup \"x\".pdf", cwd + "/-o výstup \"x\".pdf"},
      {"backslashes", "\\\\server\\sken.pdf", "//server/sken.pdf"},
  };
  Config({"ProhlizecDokumentu=/usr/bin/prohlizec"});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    viewer.calls.clear();
    OpenAttachment(FromUtf8(row.stored));
    EXPECT_EQ(viewer.calls, (std::vector<std::string>{"start /usr/bin/prohlizec [" + row.argument + "]"}));
  }
}

// With no viewer configured, an existing file goes to OpenFile. For a missing path the viewer gets
// no call, and exactly one error message naming the path is logged.
TEST_F(AttachmentsTest, WithoutAViewerTheDesktopOpensTheFileOrTheUserIsTold) {
  const std::string scan = File("sken2.pdf");
  OpenAttachment(FromUtf8(scan));
  EXPECT_EQ(viewer.calls, (std::vector<std::string>{"open [" + scan + "]"}));
  viewer.calls.clear();
  OpenAttachment("/nikde/chybi.pdf");
  EXPECT_TRUE(viewer.calls.empty());
  EXPECT_EQ(ui.log, (std::vector<std::string>{"CHYBA: Připojený dokument /nikde/chybi.pdf nebyl nalezen."}));
}

}  // namespace
}  // namespace qir
