// The world of the book and cash-desk code lists: the invoice world's data
// paths, the cash-desk path, the code lists (document kinds, VAT kinds,
// currencies) in a folder of their own, full rights to every list, and a
// status bar for the menu commands.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "codelists/a_FiDrDo.h"
#include "codelists/a_Hesla.h"
#include "records/CodeListRecords.h"
#include "records/Engine.h"
#include "shell/a_QirCfg.h"
#include "tests/invoices/InvoiceWorld.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Screen.h"
#include "ui/a_Browse.h"

namespace qir::test {

class tBookWorld : public tInvoiceWorld {
 protected:
  void SetUp() override {
    tInvoiceWorld::SetUp();
    // Both areas get a subfolder for the same year that ProcessedPeriod sets below.
    for (const char* area : {"P", "C"}) std::filesystem::create_directories(root + "/" + area + "/2024");
    ProgramInstallRecord.CA_P_Cesta = FromUtf8(root + "/P");
    CodeListDataPath = FromUtf8(root + "/C/");
    WorkDir = FromUtf8(root + "/");
    DataInstallRecord = tDataInstallRecord{};
    ConfigSwitches = tConfigSwitches{};
    ProcessedPeriod = {3, 2024};
    // This is called again in TearDown, so each test both starts and ends with no remembered
    // code-list rights.
    ForgetCodeListRights();
    // The fixture owns the status bar and HeadStatusBar only points at it. That is why TearDown
    // nulls the pointer before the bar is destroyed.
    statusBar = std::make_unique<TStatusBar>(4);
    HeadStatusBar = statusBar.get();
    StatusLevel = 0;
    PushStatusText("");
    // The replacement check raises a state of 0 to 1 for any list name and leaves every other
    // state as it is. The check in place before it is kept so TearDown can restore it.
    previousRights_ = SetCodeListRightsCheck([](std::string_view, std::uint8_t& state) {
      if (state == 0) state = 1;
    });
  }
  void TearDown() override {
    SetCodeListRightsCheck(previousRights_);
    ForgetCodeListRights();
    while (DocumentKindFile()) CloseDocumentKindFile();
    HeadStatusBar = nullptr;
    StatusLevel = 0;
    statusBar.reset();
    // The engine is shut down only after the status bar is gone, and before the install records
    // and paths are reset.
    tEngine::Get().Shutdown();
    DataInstallRecord = tDataInstallRecord{};
    ConfigSwitches = tConfigSwitches{};
    ProcessedPeriod = {};
    CodeListDataPath.clear();
    WorkDir.clear();
    tInvoiceWorld::TearDown();
  }

  // Appends one document kind with a fixed description. The assertion returns from this void
  // helper on a failed open, so nothing is added then.
  static void AddDocumentKind(std::uint16_t number, std::uint8_t module) {
    auto file = OpenCodeListFile(kDocumentKindList, 2, 0);
    ASSERT_TRUE(file);
    TDocumentKindRecord r{};
    r.CIS_DR_DOKL = number;
    r.POPIS_DR_DOKL = "Druh";
    r.DRUH_VSTUPU = module;
    file->AddRecord(&r);
    file->Done();
  }

  template <class Rec>
  static void AddTo(const tCodeListDef& def, const Rec& record) {
    // Opens the list, appends the one record and closes the list again, so each call is a separate
    // open.
    auto file = OpenCodeListFile(def, 2, 0);
    ASSERT_TRUE(file);
    file->AddRecord(&record);
    file->Done();
  }
  template <class Rec>
  static std::vector<Rec> Records(const tCodeListDef& def) {
    std::vector<Rec> records;
    auto file = OpenCodeListFile(def, 2, 0);
    if (!file) return records;
    file->ClearKey(1);
    std::int32_t recNo = 0;
    Str key;
    while (file->NextKey(1, recNo, key)) {
      Rec r{};
      file->GetRec(recNo, &r);
      records.push_back(r);
    }
    file->Done();
    return records;
  }

  static std::vector<std::string> Rows(QDialog& window) {
    std::vector<std::string> rows;
    // Reads the first list widget found in the window and returns no rows when there is none.
    if (auto* list = window.findChild<QListWidget*>())
      for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
    return rows;
  }
  // The text of the focused control of the window on top.
  static std::string FocusedText(QDialog& window) {
    // Asks the application for its focus widget rather than searching the window. Anything other
    // than a line edit gives an empty string.
    QWidget* w = QApplication::focusWidget();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text().trimmed().toStdString();
    (void)window;
    return {};
  }
  // The messages shown, UTF-8.
  bool Shown(std::string_view text) const {
    // Matches any part of any logged line, so a message can be checked by a piece of its text.
    for (const std::string& line : ui.log)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  std::unique_ptr<TStatusBar> statusBar;

 private:
  // Holds the rights check that was in place before SetUp; TearDown puts it back first.
  tCodeListRightsCheck previousRights_;
};

// A step that saves the window as /tmp/d12-<name>.png.
inline std::function<void(QDialog&)> Shot(const char* name) {
  // The lambda keeps the name pointer, so the string must outlive the step; a string literal does.
  return [name](QDialog& w) { w.grab().save(QString("/tmp/d12-") + name + ".png"); };
}

}  // namespace qir::test
