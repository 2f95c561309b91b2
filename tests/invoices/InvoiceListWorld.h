// The invoice lists and selectors under test, on either side: each side's
// windows, its invoice of the cases and the texts its list shows, and a
// fixture with the run's folder as the current one (QIR.CFG is read from
// it), the settings the windows read, and the side's header file filled
// with invoices.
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
#include "invoices/IssuedInvoiceList.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoiceList.h"
#include "invoices/ReceivedInvoices.h"
#include "reports/NotesFiles.h"
#include "shell/a_QirCfg.h"
#include "tests/invoices/InvoiceWorld.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Screen.h"

namespace qir::test {

// The issued side: the list and selector, the invoice of the cases and what
// the list with the columns "01_13 99_10 35_14" shows.
struct tIssuedListSide {
  using Role = tIssuedInvoiceRole;
  using List = tRolovaniFH;
  using Selector = tSelekceFH;
  static constexpr std::uint16_t kKeyCount = 7;
  static constexpr std::size_t kMaxColumns = 54;
  // The setting line that names this side's columns, 01_13 99_10 35_14. The heading and row
  // constants below are what the list shows under it. The received side has none, because its list
  // shows its built-in line.
  static constexpr const char* kListSetting = "VFV_ROLOVANI_FH=01_13 99_10 35_14";
  // OpenList passes this to OpenNotesFile to open the issued side's notes. The received list opens
  // its own notes.
  static constexpr std::uint8_t kNotesKind = 4;
  static constexpr const char* kNote = "upomínka";
  static constexpr const char* kListCaption = "Faktury vydané";
  // File name of the list's screenshot, which the fixture's Shot saves under the test output
  // folder.
  static constexpr const char* kListShot = "d08-invoice-list.png";
  static constexpr const char* kHeadingWord = "Doklad";
  static constexpr const char* kHeading = " Doklad        ";  // its start
  // 15 is exactly the length of kHeading: one space, the word and eight spaces. So only the
  // heading's start is given here, while the received side uses npos for its full heading.
  static constexpr std::size_t kHeadingLength = 15;
  // A noted row carries '!' where an unnoted one has a space. On this side that is the second
  // character; on the received side it is the first.
  static constexpr const char* kFirstRow = "  12/00001     ";  // the rows' starts
  static constexpr const char* kNotedRow = " !12/00002";

  // Starts from IssuedHeader with the amount 1234.5, then fills KnihaVF, Partner, ICO_ODB,
  // DatumOdeslani and CastkaCelkem so that each configured column has a value to show.
  static TIssuedInvoiceHeaderRec Full(int number) {
    TIssuedInvoiceHeaderRec h = IssuedHeader(number, 1234.5);
    h.KnihaVF = 7;
    h.Partner = "ALFA";
    h.ICO_ODB = "12345678";
    h.DatumOdeslani = " 5. 3.2024";
    h.CastkaCelkem = 1234.5;
    return h;
  }
  // These forwarders give both sides the same static names. Templated tests can then call Parse,
  // ColumnsLine, ColumnsHeading, DefaultLine and SortCaption without knowing which side they run
  // on.
  static tInvoiceColumnLayout Parse(std::string_view value) { return ParseIssuedInvoiceColumns(value); }
  static Str ColumnsLine(const tInvoiceColumnLayout& layout, const TIssuedInvoiceHeaderRec& h) {
    return IssuedInvoiceColumnsLine(layout, h);
  }
  static Str ColumnsHeading(const tInvoiceColumnLayout& layout) {
    return IssuedInvoiceColumnsHeading(layout);
  }
  static Str DefaultLine(const TIssuedInvoiceHeaderRec& h) { return IssuedInvoiceDefaultLine(h); }
  static Str SortCaption(std::uint16_t index, bool paidModeSet) {
    return IssuedInvoiceSortCaption(index, paidModeSet);
  }
  // The list with its notes, shown with configured columns.
  static bool OpenList(List& list) {
    // A failed Init returns before the notes are opened, so a list that failed never gets a notes
    // file.
    if (!list.Init(80, 0, FromUtf8(kListCaption), "hlavička", "V", 0)) return false;
    list.Notes = OpenNotesFile(kNotesKind);
    return true;
  }
  // Sets the book filter in the field each side uses: Selection.Book here and KfdMask on the
  // received side. Any window type that has that field can be passed.
  template <class Window>
  static void BookMask(Window& w, std::string_view mask) {
    w.Selection.Book = mask;
  }
};

// The received side: the same for the built-in line.
struct tReceivedListSide {
  using Role = tReceivedInvoiceRole;
  using List = tRolovaniLFD;
  using Selector = tSelekceLFD;
  static constexpr std::uint16_t kKeyCount = 8;
  static constexpr std::size_t kMaxColumns = kMaxReceivedInvoiceColumns;
  static constexpr const char* kListSetting = "";
  static constexpr std::uint8_t kNotesKind = 6;
  static constexpr const char* kNote = "reklamace";
  static constexpr const char* kListCaption = "Faktury došlé";
  static constexpr const char* kListShot = "v06-browser.png";
  static constexpr const char* kHeadingWord = "Identifikace";
  static constexpr const char* kHeading =
      " KFD  Identifikace        Číslo fa   Dodavatel                          Částka        Vystavil        "
      "  "
      "   "
      "Okamžik vyhotovení dokladu ";
  // npos means the whole heading is given, not just its start.
  static constexpr std::size_t kHeadingLength = std::string::npos;
  static constexpr const char* kFirstRow = " 0007 ";
  static constexpr const char* kNotedRow = "!0007 ";

  // KFD 7 is the value that the rows' starts show as 0007, under the heading's KFD column.
  static TReceivedInvoiceHeaderRec Full(int number) {
    TReceivedInvoiceHeaderRec h = ReceivedHeader(number, 1234.5);
    h.KFD = 7;
    h.MATCH_DODAV = "ALFA";
    h.ICO_DOD = "12345678";
    h.DATUM_PRIJETI = " 5. 3.2024";
    h.VYSTAVIL = "Nováková"_w;
    h.CASTKA_NEZAPL = 1234.5;
    h.NEZAPLACENO_CIZI_MENA = 1234.5;
    return h;
  }
  static tInvoiceColumnLayout Parse(std::string_view value) { return ParseReceivedInvoiceColumns(value); }
  static Str ColumnsLine(const tInvoiceColumnLayout& layout, const TReceivedInvoiceHeaderRec& h) {
    return FormatReceivedInvoiceColumns(layout, h);
  }
  static Str ColumnsHeading(const tInvoiceColumnLayout& layout) {
    return ReceivedInvoiceColumnsHeading(layout);
  }
  static Str DefaultLine(const TReceivedInvoiceHeaderRec& h) { return ReceivedInvoiceDefaultLine(h); }
  static Str SortCaption(std::uint16_t index, bool paidModeSet) {
    return ReceivedInvoiceSortCaption(index, paidModeSet);
  }
  // The list opens its notes itself.
  static bool OpenList(List& list) { return list.Init(FromUtf8(kListCaption), "V", 0); }
  template <class Window>
  static void BookMask(Window& w, std::string_view mask) {
    w.KfdMask = mask;
  }
};

// Fixture for one side. Role must supply the Header and HeaderFile types that Store uses.
template <class Role>
class tInvoiceListWorld : public tInvoiceWorld {
 protected:
  void SetUp() override {
    tInvoiceWorld::SetUp();
    // The current folder is saved before the switch to root, so that TearDown can return to it.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(root);
    // Each test starts without QIR.CFG. Removing a file that is absent is not an error, so this
    // also holds on a fresh run.
    std::filesystem::remove(root + "/QIR.CFG");
    // Switches, screen size and a fiscal year from 1 January to 31 December 2024 are set afresh,
    // so no test inherits another test's values.
    ConfigSwitches = tConfigSwitches{};
    SetScreenSize({1280, 800});
    FiscalYearBounds.FirstDay = 1;
    FiscalYearBounds.LastDay = 31;
    FiscalYearBounds.FirstDate = " 1. 1.2024";
    FiscalYearBounds.LastDate = "31.12.2024";
  }
  void TearDown() override {
    // Undone in reverse order: screen and switches are reset, then the previous folder is restored
    // before the base fixture's own teardown.
    SetScreenSize({});
    ConfigSwitches = tConfigSwitches{};
    std::filesystem::current_path(previous_);
    tInvoiceWorld::TearDown();
  }
  // QIR.CFG of one line.
  void Config(const std::string& line) {
    // FromUtf8 converts the text before it is written. Binary mode keeps the CR LF ending as
    // written, and trunc replaces any earlier line. The temporary stream closes at the end of the
    // statement, so the file is complete before the next call.
    std::ofstream(root + "/QIR.CFG", std::ios::binary | std::ios::trunc) << FromUtf8(line) << "\r\n";
  }
  void Store(const std::vector<typename Role::Header>& invoices) {
    // The file is opened with the arguments 2, 0 and each invoice is appended in order. A failing
    // ASSERT here returns only from this helper, and Done closes the file afterwards.
    typename Role::HeaderFile file;
    ASSERT_TRUE(file.Init(2, 0));
    for (const auto& h : invoices) ASSERT_TRUE(file.AddRecord(&h));
    file.Done();
  }
  // The rows a window shows, as UTF-8.
  static std::vector<std::string> Rows(QDialog& d) {
    // Reads the first QListWidget under the dialog; without one the result is empty. toStdString
    // gives UTF-8.
    std::vector<std::string> rows;
    if (auto* list = d.findChild<QListWidget*>())
      for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
    return rows;
  }
  static void Shot(QDialog& d, const char* name) {
    // The grabbed image is saved under TestOutputDir with the given name, and the name's suffix
    // chooses the image format.
    d.grab().save(QString::fromStdString(TestOutputDir() + "/" + name));
  }

 private:
  // The folder that was current before SetUp, restored in TearDown.
  std::filesystem::path previous_;
};

}  // namespace qir::test
