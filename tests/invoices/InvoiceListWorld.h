// The invoice lists and selectors under test, on either side: the run's
// folder as the current one (QIR.CFG is read from it), the settings the
// windows read, and the side's header file filled with invoices.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QListWidget>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "invoices/InvoiceRoles.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "shell/a_QirCfg.h"
#include "tests/invoices/InvoiceWorld.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Screen.h"

namespace qir::test {

template <class Role>
class tInvoiceListWorld : public tInvoiceWorld {
 protected:
  void SetUp() override {
    tInvoiceWorld::SetUp();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(root);
    std::filesystem::remove(root + "/QIR.CFG");
    ConfigSwitches = tConfigSwitches{};
    SetScreenSize({1280, 800});
    FiscalYearBounds.FirstDay = 1;
    FiscalYearBounds.LastDay = 31;
    FiscalYearBounds.FirstDate = " 1. 1.2024";
    FiscalYearBounds.LastDate = "31.12.2024";
  }
  void TearDown() override {
    SetScreenSize({});
    ConfigSwitches = tConfigSwitches{};
    std::filesystem::current_path(previous_);
    tInvoiceWorld::TearDown();
  }
  // QIR.CFG of one line.
  void Config(const std::string& line) {
    std::ofstream(root + "/QIR.CFG", std::ios::binary | std::ios::trunc) << FromUtf8(line) << "\r\n";
  }
  void Store(const std::vector<typename Role::Header>& invoices) {
    typename Role::HeaderFile file;
    ASSERT_TRUE(file.Init(2, 0));
    for (const auto& h : invoices) ASSERT_TRUE(file.AddRecord(&h));
    file.Done();
  }
  // The rows a window shows, as UTF-8.
  static std::vector<std::string> Rows(QDialog& d) {
    std::vector<std::string> rows;
    if (auto* list = d.findChild<QListWidget*>())
      for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
    return rows;
  }
  static void Shot(QDialog& d, const char* name) {
    d.grab().save(QString::fromStdString(TestOutputDir() + "/" + name));
  }

 private:
  std::filesystem::path previous_;
};

}  // namespace qir::test
