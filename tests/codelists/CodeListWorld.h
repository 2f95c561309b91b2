// The code-list tests' world: a temporary folder that is the data path of
// the code lists and of the warehouse and the work directory, fiscal year
// 2024, the recording fake for the messages of the lower layers, and a rights
// decision that forbids the rights names a test names.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "codelists/CodeListFrame.h"
#include "records/Engine.h"
#include "records/Paths.h"
#include "tests/support/FakeUi.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/QtText.h"
#include "ui/Screen.h"
#include "ui/a_Browse.h"

namespace qir::test {

// The fake of the lower layers' windows with one action run when the first
// wait for a busy file begins: another user finishing its work.
class tWaitingUi : public tFakeUi {
 public:
  std::function<void()> onFirstWait;
  bool WaitForFileAccess(std::string_view waitText, std::string_view fileLine, bool breakable) override {
    if (onFirstWait) std::exchange(onFirstWait, {})();
    return tFakeUi::WaitForFileAccess(waitText, fileLine, breakable);
  }
};

class tCodeListWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qir-codelists-XXXXXX").string();
    root = ::mkdtemp(tmpl.data());
    std::filesystem::create_directories(root + "/2024");
    CodeListDataPath = FromUtf8(root + "/");
    WarehouseDataPath = FromUtf8(root + "/");
    WorkDir = FromUtf8(root + "/");
    FiscalYearDirName = "2024";
    UserAccessLevel = 1;
    ForgetCodeListRights();
    // A menu command runs in a level of the status text.
    statusBar = std::make_unique<TStatusBar>(4);
    HeadStatusBar = statusBar.get();
    StatusLevel = 0;
    PushStatusText("");
    previousRights_ = SetCodeListRightsCheck([this](std::string_view name, std::uint8_t& state) {
      if (state == 0) state = forbidden.count(std::string(name)) ? 2 : 1;
    });
  }
  void TearDown() override {
    SetCodeListRightsCheck(previousRights_);
    ForgetCodeListRights();
    HeadStatusBar = nullptr;
    StatusLevel = 0;
    statusBar.reset();
    tEngine::Get().Shutdown();
    UserAccessLevel = 1;
    FiscalYearDirName.clear();
    CodeListDataPath.clear();
    WarehouseDataPath.clear();
    WorkDir.clear();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  // Another user's file object of a list: a second open of its table.
  static std::unique_ptr<tCodeListFile> Other(const tCodeListDef& def) { return OpenCodeListFile(def, 2, 0); }

  // Adds a record as another user would; its record number.
  static std::int32_t AddBytes(const tCodeListDef& def, const void* record) {
    auto file = Other(def);
    EXPECT_TRUE(file);
    if (!file) return 0;
    file->AddRecord(record);
    const std::int32_t recNo = file->RecNo;
    file->Done();
    return recNo;
  }
  template <class Rec>
  static std::int32_t Add(const tCodeListDef& def, const Rec& record) {
    return AddBytes(def, &record);
  }

  // The records of a list in the order of key n.
  template <class Rec>
  static std::vector<Rec> Records(const tCodeListDef& def, int index = 1) {
    std::vector<Rec> records;
    auto file = Other(def);
    if (!file) return records;
    file->ClearKey(index);
    std::int32_t recNo = 0;
    Str key;
    while (file->NextKey(index, recNo, key)) {
      Rec r{};
      file->GetRec(recNo, &r);
      records.push_back(r);
    }
    file->Done();
    return records;
  }

  // A row text as the list window shows it: the browser adds three blanks.
  static std::string Shown(const std::string& row) { return row + "   "; }
  // The rows a list window shows (UTF-8), and its current row.
  static std::vector<std::string> Rows(QDialog& window) {
    std::vector<std::string> rows;
    if (auto* list = window.findChild<QListWidget*>())
      for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
    return rows;
  }
  static std::string CurrentRowText(QDialog& window) {
    auto* list = window.findChild<QListWidget*>();
    return list && list->currentItem() ? list->currentItem()->text().toStdString() : std::string();
  }
  // The enabled state of the window's button of that caption; false when none.
  static bool ButtonEnabled(QDialog& window, const char* caption) {
    for (QPushButton* b : window.findChildren<QPushButton*>())
      if (b->text() == QString::fromUtf8(caption) && !b->isHidden()) return b->isEnabled();
    return false;
  }

  // The text of the command's level in the status bar (UTF-8).
  std::string StatusText() const { return statusBar->PanelText(2).toStdString(); }

  // The messages the lower layers showed, UTF-8.
  std::vector<std::string> Messages() const { return ui.log; }

  tWaitingUi ui;
  std::unique_ptr<TStatusBar> statusBar;
  std::string root;
  std::set<std::string> forbidden;  // rights names that are view-only

 private:
  tCodeListRightsCheck previousRights_;
};

// A step that saves the window as <name>.png in the tests' output folder.
inline std::function<void(QDialog&)> SaveShot(const char* name) {
  return [name](QDialog& w) {
    EXPECT_TRUE(w.grab().save(QString::fromStdString(TestOutputDir() + "/" + name + ".png")));
  };
}

// windows-1250 of a UTF-8 literal, padded or cut to a width.
inline std::string Pad(std::string_view utf8, int width) { return ToUtf8(PadRight(FromUtf8(utf8), width)); }

}  // namespace qir::test
