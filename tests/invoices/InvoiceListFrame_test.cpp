// The issued and received invoice lists and selectors, case by case over
// both sides: the column layouts and contents, the headings, the built-in
// line, the sort captions, the list with its notes mark and its choice of a
// row, and the rows of a selector's page. Each case names the texts of its
// side.
#include "invoices/InvoiceListFrame.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <functional>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "invoices/IssuedInvoiceList.h"
#include "invoices/ReceivedInvoiceList.h"
#include "reports/NotesFiles.h"
#include "tests/invoices/InvoiceListWorld.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"

namespace qir {
namespace {

using test::Ident;
using test::tGuiScript;
using test::tIssuedListSide;
using test::tReceivedListSide;

QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-lists-XXXXXX"));

// Turns the windows-1250 text the list code builds into UTF-8, so that the expected texts below
// can be written as UTF-8 literals.
std::string U8(std::string_view cp1250) { return ToUtf8(cp1250); }

// The typed suite runs each case once for each side, and the side's Role chooses which world of
// headers and files the case stores into.
template <class Side>
class InvoiceListTwins : public test::tInvoiceListWorld<typename Side::Role> {};

using Sides = ::testing::Types<tIssuedListSide, tReceivedListSide>;
// Every case below runs twice, once for tIssuedListSide and once for tReceivedListSide.
TYPED_TEST_SUITE(InvoiceListTwins, Sides);

// ---------------------------------------------------------------------------
// The rows of the cases, per side

// The invoice of the column cases in a foreign currency, and a domestic one.
template <class Side>
typename Side::Role::Header Foreign() {
  using Role = typename Side::Role;
  // Uses member pointers from the side's Role, so the same code sets currency, rate and units on
  // either header type. With 25 per 1 unit of EUR, the issued rate column reads " 25.000000 CZK za
  // 1 EUR ".
  auto h = Side::Full(3);
  h.*Role::Currency = "EUR";
  h.*Role::Rate = 25;
  h.*Role::Units = 1;
  return h;
}
template <class Side>
typename Side::Role::Header Home() {
  // Invoice 4 is left unchanged. The domestic rows expect "CZK" as its currency and blanks where a
  // rate would stand.
  return Side::Full(4);
}

// A configured column of the invoice in its foreign currency or of the
// domestic one, and the side's text of it (UTF-8).
struct tColumnRow {
  const char* name;
  // A string of entries such as "02_05", each a column code and a width joined by an underscore.
  const char* layout;
  // Chooses whether the line is built from Foreign<Side>() or from Home<Side>().
  bool foreign;
  // The expected line, including the one space that follows each column.
  const char* line;
};

// A change to the invoice and the text of the built-in line at byte `at`
// (UTF-8, compared in windows-1250); `whole`: the whole line.
template <class Header>
struct tLineRow {
  const char* name;
  // Applied to a fresh Full(12) header before its built-in line is made.
  std::function<void(Header&)> change;
  // Because expect is converted with FromUtf8 before it is compared, this offset counts
  // windows-1250 bytes, not UTF-8 bytes.
  std::size_t at;
  std::string expect;
  // When set, the whole line must equal expect and at is not used.
  bool whole = false;
};

struct tHeadingRow {
  const char* layout;
  const char* heading;
};

struct tCaptionRow {
  std::uint16_t index;
  // Passed as the second argument of SortCaption, which drops the unpaid-first part of some
  // captions.
  bool paidModeSet;
  const char* caption;
};

// Only the specialisations below are defined, so a side without its own rows fails to link instead
// of running empty.
template <class Side>
std::vector<tColumnRow> ColumnRows();
template <class Side>
std::vector<tLineRow<typename Side::Role::Header>> DefaultLineRows();
template <class Side>
std::vector<tHeadingRow> HeadingRows();
template <class Side>
std::vector<tCaptionRow> CaptionRows();

template <>
std::vector<tColumnRow> ColumnRows<tIssuedListSide>() {
  // An amount column of width 4 is cut to "1.23" rather than widened, and a rate column appears
  // only on a foreign invoice.
  return {
      {"period in 5 shows the two-digit year", "02_05", true, "03/24 "},
      {"period in 7 shows the four-digit year", "02_07", true, "03/2024 "},
      {"book led by zeros to the width", "03_06", true, "000007 "},
      {"a date in 8 shows the two-digit year", "28_08", true, " 5. 3.24 "},
      {"a date in 10 stays as stored", "28_10", true, " 5. 3.2024 "},
      {"an amount is trimmed and padded on the left", "35_14", true, "      1.234,50 "},
      {"an amount narrower than its text is cut", "35_04", true, "1.23 "},
      {"a text column is padded on the right", "06_06", true, "ALFA   "},
      {"the rate of a foreign invoice", "40_28", true, " 25.000000 CZK za      1 EUR "},
      {"no rate for a domestic invoice", "40_05", false, "      "},
      {"currency of a domestic invoice", "37_03", false, "CZK "},
      {"instalments only with periodic due dates", "42_05", true, "      "},
  };
}

// The received line begins with a space.
template <>
std::vector<tColumnRow> ColumnRows<tReceivedListSide>() {
  // Every received line starts with a space. A token with no width, "04", still produces that
  // space and the separator.
  return {
      {"period in 5", "02_05", true, " 03/24 "},
      {"period in 7", "02_07", true, " 03/2024 "},
      {"rate of a foreign invoice", "35_28", true, "  25,000000 CZK za      1 EUR "},
      {"no rate for a home invoice", "35_28", false, "                              "},
      {"home currency without a code", "30_03", false, " CZK "},
      {"amount right-aligned", "28_14", false, "       1.234,50 "},
      {"centre in five digits", "43_05", false, " 00000 "},
      {"a token without width", "04", false, "  "},
  };
}

template <>
std::vector<tLineRow<TIssuedInvoiceHeaderRec>> DefaultLineRows<tIssuedListSide>() {
  // Each row checks one mark or part at its offset: accounting import at byte 5, cancellation at
  // 13, penalty at 36, place or customer at 37, currency at 83.
  return {
      {"the start", [](auto&) {}, 0, " 0007 03/2024 12/00012    240012    "},
      {"integrated", [](auto& h) { h.ImportUcto = 1; }, 5, "ú"},
      {"not integrated", [](auto&) {}, 5, " "},
      {"cancelled", [](auto& h) { h.Storno = 1; }, 13, "*"},
      {"cancelling", [](auto& h) { h.Storno = 2; }, 13, "#"},
      {"penalty", [](auto& h) { h.PriznakPenale = 'P'; }, 36, "~"},
      {"place of delivery for kind 3",
       [](auto& h) {
         // Only kind 3 shows MIST_URC at byte 37. The next row sets the same place without kind 3
         // and still expects the customer.
         h.DRUH = 3;
         h.MIST_URC = "Sklad Brno";
       },
       37, "Sklad Brno"},
      {"customer otherwise", [](auto& h) { h.MIST_URC = "Sklad Brno"; }, 37, "Odběratel"},
      {"domestic code without currency", [](auto&) {}, 83, "CZK "},
      {"the invoice currency", [](auto& h) { h.NazevMeny = "EUR"; }, 83, "EUR "},
  };
}

template <>
std::vector<tLineRow<TReceivedInvoiceHeaderRec>> DefaultLineRows<tReceivedListSide>() {
  return {
      {"the whole line",
       [](auto& h) {
         // The date and time are set so that the whole line, including its trailing time columns,
         // can be compared at once.
         h.OKAMZIK_DATE = " 6. 3.2024";
         h.OKAMZIK_TIME = "10:15:00";
       },
       0,
       " 0007 03/2024 12/00012    250012     Dodavatel                           1.234,50 CZK Nováková       "
       "       6. 3.2024 10:15:00           ",
       true},
      {"integrated", [](auto& h) { h.IMPORT_UCTO = 1; }, 5, "ú"},
      {"cancelled", [](auto& h) { h.STORNO = 1; }, 13, "*"},
      {"cancelling", [](auto& h) { h.STORNO = 2; }, 13, "#"},
      {"advance", [](auto& h) { h.TYP = 2; }, 24, "z"},
      {"advance not offered",
       [](auto& h) {
         // Setting Nenabizet_k_zapoctu on an advance turns its "z" mark into "n".
         h.TYP = 2;
         h.Nenabizet_k_zapoctu = true;
       },
       24, "n"},
      {"exported", [](auto& h) { h.EXPORT_OUT = 4; }, 24, "x"},
      {"the invoice currency", [](auto& h) { h.NAZEV_MENY = "EUR"; }, 82, "EUR "},
  };
}

template <>
std::vector<tHeadingRow> HeadingRows<tIssuedListSide>() {
  // Each heading is padded to its column's width plus one space, so "Doklad" fills a column of
  // width 8 and its separator.
  return {{"01_08 35_16 39_16 02_05", "Doklad     Faktura celkem  Nezaplaceno CZK Úč.ob "}};
}
template <>
std::vector<tHeadingRow> HeadingRows<tReceivedListSide>() {
  return {{"32_16 34_13", "  Nezaplaceno CZK  Uhrazeno CZK "}};
}

template <>
std::vector<tCaptionRow> CaptionRows<tIssuedListSide>() {
  // Keys 3 and 5 lose their leading "nezaplacenosti faktury (0,1) a" part when the paid mode is
  // set, while keys 1 and 7 are checked only without it.
  return {
      {1, false, "tříděno dle identifikace dokladu (RRRRMMDDDDCCCCC)"},
      {3, false, "tříděno dle nezaplacenosti faktury (0,1) a názvu odběratele"},
      {3, true, "tříděno dle názvu odběratele"},
      {5, false, "tříděno dle nezaplacenosti faktury (0,1) a variabilního symbolu"},
      {5, true, "tříděno dle variabilního symbolu"},
      {7, false, "tříděno dle výše nezaplacené částky v CZK"},
  };
}
template <>
std::vector<tCaptionRow> CaptionRows<tReceivedListSide>() {
  return {
      {6, false, "tříděno dle nezaplacenosti faktury (0,1) a variabilního symbolu"},
      {6, true, "tříděno dle variabilního symbolu"},
      {8, false, "tříděno dle nezaplacené částky v CZK"},
  };
}

// ---------------------------------------------------------------------------
// Columns, lines and captions

TYPED_TEST(InvoiceListTwins, ConfiguredColumnsKeepKnownCodesInOrder) {
  using Side = TypeParam;
  // The unknown code 99 is dropped and the known entries keep their order, so two entries remain.
  const tInvoiceColumnLayout layout = Side::Parse("01_13 99_10 35_14");
  ASSERT_EQ(layout.size(), 2u);
  EXPECT_EQ(layout[0].Code, 1);
  EXPECT_EQ(layout[1].Code, 35);
  EXPECT_EQ(layout[1].Width, 14);
  EXPECT_TRUE(Side::Parse("").empty());
  // Entries are cut to five characters: "09_301" is column 9 of width 30.
  const tInvoiceColumnLayout cut = Side::Parse("  09_301   04_05 ");
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(cut[0].Width, 30);
  EXPECT_EQ(cut[1].Code, 4);
}

// Further entries are ignored, never written past the side's table.
TYPED_TEST(InvoiceListTwins, EntriesPastTheSidesLimitAreIgnored) {
  using Side = TypeParam;
  std::string value;
  // Builds kMaxColumns entries of code 4 and then six entries of code 37. Only the code 4 entries
  // may survive.
  for (std::size_t i = 0; i < Side::kMaxColumns + 6; ++i)
    value += (i >= Side::kMaxColumns ? "37_03 " : "04_10 ");
  const tInvoiceColumnLayout layout = Side::Parse(value);
  ASSERT_EQ(layout.size(), Side::kMaxColumns);
  for (const auto& e : layout) EXPECT_EQ(e.Code, 4);
}

TYPED_TEST(InvoiceListTwins, ColumnContentsFitTheirWidthOnTheirSide) {
  using Side = TypeParam;
  // Both headers are built once, and each row picks one of them through its foreign flag.
  const auto foreign = Foreign<Side>(), home = Home<Side>();
  for (const tColumnRow& row : ColumnRows<Side>()) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(U8(Side::ColumnsLine(Side::Parse(row.layout), row.foreign ? foreign : home)), row.line);
  }
}

TYPED_TEST(InvoiceListTwins, HeadingsAreAlignedAsTheirColumns) {
  using Side = TypeParam;
  for (const tHeadingRow& row : HeadingRows<Side>()) {
    SCOPED_TRACE(row.layout);
    EXPECT_EQ(U8(Side::ColumnsHeading(Side::Parse(row.layout))), row.heading);
  }
}

TYPED_TEST(InvoiceListTwins, DefaultLineMarksAndParts) {
  using Side = TypeParam;
  for (const auto& row : DefaultLineRows<Side>()) {
    SCOPED_TRACE(row.name);
    // A fresh header for each row keeps the changes of earlier rows from carrying over.
    auto h = Side::Full(12);
    row.change(h);
    const Str line = Side::DefaultLine(h);
    const std::string expect = FromUtf8(row.expect);
    if (row.whole) {
      EXPECT_EQ(std::string(line.view()), expect) << U8(line);
      continue;
    }
    // Stops this row before substr could throw on a line that is too short.
    ASSERT_GE(line.size(), row.at + expect.size());
    EXPECT_EQ(std::string(line.view().substr(row.at, expect.size())), expect) << U8(line);
  }
}

TYPED_TEST(InvoiceListTwins, SortCaptions) {
  using Side = TypeParam;
  for (const tCaptionRow& row : CaptionRows<Side>())
    EXPECT_EQ(U8(Side::SortCaption(row.index, row.paidModeSet)), row.caption) << row.index;
  // Every key from 1 to kKeyCount has a caption, and the key just past them gives an empty one.
  for (std::uint16_t k = 1; k <= Side::kKeyCount; ++k) EXPECT_FALSE(Side::SortCaption(k, false).empty()) << k;
  EXPECT_EQ(Side::SortCaption(Side::kKeyCount + 1, false), "");
}

// ---------------------------------------------------------------------------
// The windows

TYPED_TEST(InvoiceListTwins, ListShowsNotesAndPicksTheRow) {
  using Side = TypeParam;
  using Role = typename Side::Role;
  this->Config(Side::kListSetting);
  auto a = Side::Full(1), b = Side::Full(2), c = Side::Full(3);
  // With the book mask "0007" set below, this invoice of book 9 is filtered out, which is why only
  // two rows are expected.
  c.*Role::Book = 9;
  this->Store({a, b, c});
  {
    // The block ends the notes handle's scope before the list is opened. The note is attached to
    // Ident(2), so the second row should carry the notes mark.
    auto notes = OpenNotesFile(Side::kNotesKind);
    ASSERT_TRUE(notes);
    TNoteRecord n{};
    n.Identifikace = Ident(2);
    n.Poradi = 1;
    n.Typ = 1;
    n.Popis = FromUtf8(Side::kNote);
    ASSERT_TRUE(notes->AddRecord(&n));
  }
  typename Side::List list;
  ASSERT_TRUE(Side::OpenList(list));
  // The mask and full access are set after OpenList and before Execute, so the first page is
  // already filtered.
  Side::BookMask(list, "0007");
  list.AccessMode = kAccessFull;
  std::vector<std::string> rows;
  std::string heading;
  tGuiScript script;
  // Captures the rows and the label containing the heading word while the dialog is still open,
  // and saves a screenshot of it.
  script.Expect(Side::kListCaption).Inspect([&](QDialog& d) {
    rows = this->Rows(d);
    for (QLabel* l : d.findChildren<QLabel*>())
      if (l->text().contains(Side::kHeadingWord)) heading = l->text().toStdString();
    this->Shot(d, Side::kListShot);
  });
  // Down then Return picks the second row. The last check confirms that its record, Ident(2),
  // became CurrentRecord.
  script.Key(Qt::Key_Down).Key(Qt::Key_Return);
  EXPECT_EQ(list.Execute(), mrOk);
  list.Done();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].substr(0, std::string_view(Side::kFirstRow).size()), Side::kFirstRow);
  EXPECT_EQ(rows[1].substr(0, std::string_view(Side::kNotedRow).size()), Side::kNotedRow);
  // The first row must show the invoice amount in its windows-1250 form converted to UTF-8.
  EXPECT_NE(rows[0].find("1.234,50"), std::string::npos);
  EXPECT_EQ(heading.substr(0, Side::kHeadingLength), Side::kHeading);
  EXPECT_EQ(list.CurrentRecord.*Role::Ident, Ident(2));
}

// A page filled around a record after all marks changed loads that record
// without a filter reading it first: each row must still hold the header of
// its own record number.
TYPED_TEST(InvoiceListTwins, RowsHoldTheirOwnRecordsAfterThePageIsFilledAround) {
  using Side = TypeParam;
  using Role = typename Side::Role;
  std::vector<typename Role::Header> invoices;
  // Sixty invoices are enough to need more than one page, so the key sequence below moves away
  // from the first page.
  for (int n = 1; n <= 60; ++n) invoices.push_back(Side::Full(n));
  this->Store(invoices);
  typename Side::Selector selector;
  ASSERT_TRUE(selector.Setup("Výběr faktur"_w, "x", 1, 0));
  // The mask matches every stored invoice, so the filter passes each row.
  Side::BookMask(selector, "0007");  // every row read by the filter
  int checked = 0;
  tGuiScript script;
  script.Expect("Výběr faktur")
      .Key(Qt::Key_PageDown)
      .Key(Qt::Key_PageDown)
      .Key(Qt::Key_Up)
      .Key(Qt::Key_F3)
      .Inspect([&](QDialog&) {
        // Each row's record number in BufferOfHash is read straight from the data file, and its
        // identification must match the header buffered for the same row.
        for (int row = 1; row <= selector.LastRow; ++row) {
          typename Role::Header stored{};
          ASSERT_TRUE(
              selector.DataFile->GetRec(selector.BufferOfHash[static_cast<std::size_t>(row)], &stored));
          EXPECT_EQ(selector.BufferOfRecord[static_cast<std::size_t>(row)].*Role::Ident, stored.*Role::Ident)
              << "row " << row;
          ++checked;
        }
      });
  script.Key(Qt::Key_Escape);
  // Escape closes the selector without a choice, so Execute returns false.
  EXPECT_FALSE(selector.Execute());
  // Releases the selection that the selector built.
  selector.ReleaseSelection();
  // Checking more than ten rows shows the loop ran over a real page and did not pass because the
  // page was empty.
  EXPECT_GT(checked, 10);
}

}  // namespace
}  // namespace qir
