/*
 * Tests the ABO payment-order writers of several banks against an independent checker of the
 * layout and against exact expected files. AboLayoutFaults walks a file's lines as a state machine
 * (accounting file, group, item) and lists each departure from the layout with its 1-based line
 * number. The checker is first proved on published samples and on deliberate faults, and then run
 * on the files the writers make. The AboWriterTest fixture adds order lines, fills and chooses
 * them, sets the bank parameters and calls WriteAboPaymentOrders with one member row. The tests
 * then read the output file, the dialog layouts and code presets recorded, and the messages
 * logged.
 */
#include "bank/formats/AboWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bank/formats/B__CSAS.h"
#include "bank/formats/B__FIO.h"
#include "bank/formats/B__IPB.h"
#include "bank/formats/B__KB.h"
#include "bank/formats/B__UNION.h"
#include "bank/formats/B__WSPK.h"
#include "bank/formats/B__eBank.h"
#include "tests/bank/formats/OrderFixture.h"

QIR_FILE_ENVIRONMENT(new qir::test::tOrderWorld);

namespace qir {
namespace {

using test::tLine;

// ---------------------------------------------------------------------------
// The ABO layout as the banks publish it, checked line by line without the
// writer's code: a file header "UHL1" (alone, or with the date DDMMYY, the
// client's name of 20, the client number of 10, the interval of
// accounting-file numbers, and optionally a key of 6 and a code of 6
// digits); accounting files "1 15kk nnnbbb cccc" (kk 01 payments, 02
// collections; nnn numbered within the interval); groups "2 [account]
// amount date" with their items and "3 +"; "5 +" closing each accounting
// file. An item is [own account] account amount VS bank+KS [SS [text]];
// when the group names no account, the item names both. Accounts are
// "prefix-number" (6 and 10 digits at most) or up to 16 digits; amounts
// are hellers; a group's amount is the sum of its items. Leading zeros of
// numbers do not count towards their width.

bool Digits(std::string_view s) {
  // An empty text is not a number, so an empty field fails every check built on Digits.
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}
// Digits whose value has at most `width` digits.
bool Number(std::string_view s, std::size_t width) {
  if (!Digits(s)) return false;
  // Leading zeros are skipped before the width is measured: "000123" has width 3, and "000" passes
  // any width.
  const std::size_t first = s.find_first_not_of('0');
  return first == std::string_view::npos || s.size() - first <= width;
}
bool Account(std::string_view s) {
  // Only the first dash splits; the prefix must be 1-6 digits and the number 1-10, so "19-2000"
  // passes and "-2000" fails.
  const std::size_t dash = s.find('-');
  if (dash == std::string_view::npos) return Number(s, 16);
  return Number(s.substr(0, dash), 6) && Number(s.substr(dash + 1), 10);
}
bool Ddmmyy(std::string_view s) {
  // Only the ranges are checked, not the month's length, so "310224" passes.
  if (s.size() != 6 || !Digits(s)) return false;
  const int d = std::stoi(std::string(s.substr(0, 2))), m = std::stoi(std::string(s.substr(2, 2)));
  return d >= 1 && d <= 31 && m >= 1 && m <= 12;
}
bool Yyyymmdd(std::string_view s) {
  if (s.size() != 8 || !Digits(s)) return false;
  // In YYYYMMDD the month sits at characters 5-6 and the day at 7-8.
  const int m = std::stoi(std::string(s.substr(4, 2))), d = std::stoi(std::string(s.substr(6, 2)));
  return d >= 1 && d <= 31 && m >= 1 && m <= 12;
}
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    // Every single space separates, so two spaces give an empty field. "2  050 070324" splits into
    // "2", "", "050" and "070324", which is how a group without an account is recognised.
    const std::size_t end = line.find(' ', start);
    fields.push_back(line.substr(start, end - start));
    if (end == std::string::npos) return fields;
    start = end + 1;
  }
}

std::vector<std::string> AboLayoutFaults(const std::vector<std::string>& lines) {
  std::vector<std::string> faults;
  auto fault = [&](std::size_t i, const std::string& what) {
    faults.push_back("line " + std::to_string(i + 1) + ": " + what);
  };
  // An empty input gives exactly one fault, without a line number.
  if (lines.empty()) return {"empty file"};

  const std::string& h = lines[0];
  int first = -1, last = -1;
  // Header fields by 0-based position: date 4-9, name 10-29, client number 30-39 and interval
  // 40-45. The 58-character form adds the key at 46-51 and the code at 52-57.
  if (h.rfind("UHL1", 0) != 0) {
    fault(0, "no UHL1 header");
  } else if (h.size() != 4 && h.size() != 46 && h.size() != 58) {
    fault(0, "header of " + std::to_string(h.size()) + " characters");
  } else if (h.size() != 4) {
    if (!Ddmmyy(h.substr(4, 6))) fault(0, "header date");
    if (!Digits(h.substr(30, 10))) fault(0, "client number");
    if (!Digits(h.substr(40, 3)) || !Digits(h.substr(43, 3))) {
      fault(0, "interval");
    } else {
      // The interval is known only from a long header; otherwise first stays -1 and the range
      // check below is skipped.
      first = std::stoi(h.substr(40, 3));
      last = std::stoi(h.substr(43, 3));
    }
    if (h.size() == 58 && !Digits(h.substr(52, 6))) fault(0, "security code");
  }

  // The state says which kind of line may come next. A faulty line is reported and skipped without
  // changing the state, so one broken header can cause faults on the following lines too.
  enum { kFile, kGroup, kItem } expect = kFile;
  bool groupHasAccount = false;
  long long groupAmount = 0, itemSum = 0;
  int items = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    // The closing lines are accepted with or without the space.
    const bool groupEnd = l == "3 +" || l == "3+";
    const bool fileEnd = l == "5 +" || l == "5+";
    if (expect == kFile) {
      const auto f = Split(l);
      // For "1 1501 005123 0100" this requires the kind 1501 or 1502, six digits whose first three
      // are the file number, and four more digits.
      if (f.size() != 4 || f[0] != "1" || (f[1] != "1501" && f[1] != "1502") || f[2].size() != 6 ||
          !Digits(f[2]) || f[3].size() != 4 || !Digits(f[3])) {
        fault(i, "accounting-file header expected");
        continue;
      }
      const int number = std::stoi(f[2].substr(0, 3));
      // With the interval 005-010, the number 004 is out of range.
      if (first >= 0 && (number < first || number > last))
        fault(i, "accounting-file number " + f[2].substr(0, 3) + " outside " + std::to_string(first) + "-" +
                     std::to_string(last));
      expect = kGroup;
    } else if (expect == kGroup) {
      if (fileEnd) {
        expect = kFile;
        continue;
      }
      const auto f = Split(l);
      if (f[0] != "2" || (f.size() != 3 && f.size() != 4)) {
        fault(i, "group header expected");
        continue;
      }
      // A four-field group with an empty account (two spaces) names none, so its items must carry
      // the own account first.
      groupHasAccount = f.size() == 4 && !f[1].empty();
      if (f.size() == 4 && !f[1].empty() && !Account(f[1])) fault(i, "group account");
      // Amount and date are the last two fields whatever the count, such as "300" and "070324" in
      // "2 19-2000 300 070324".
      const std::string& amount = f[f.size() - 2];
      const std::string& date = f[f.size() - 1];
      if (!Number(amount, 15)) fault(i, "group amount");
      if (!Ddmmyy(date) && !Yyyymmdd(date)) fault(i, "group date");
      // A non-numeric amount becomes -1, which no sum of items can equal, so the group end reports
      // the sum as well.
      groupAmount = Digits(amount) ? std::stoll(amount) : -1;
      itemSum = 0;
      items = 0;
      expect = kItem;
    } else {
      if (groupEnd) {
        // At the group end the item count and the sum are checked; in the good file below, the
        // items give 250 + 50 = 300.
        if (items == 0) fault(i, "group without items");
        if (groupAmount != itemSum) fault(i, "group amount is not the sum of its items");
        expect = kGroup;
        continue;
      }
      const auto f = Split(l);
      std::size_t k = 0;
      bool ok = true;
      // k advances past the own account, so the remaining checks read the same offsets in both
      // shapes.
      if (!groupHasAccount) ok = f.size() > k && Account(f[k++]);
      // After the accounts come the amount (up to 15 digits), the variable symbol (empty or up to
      // 10 digits) and the 8- or 10-digit bank and constant-symbol field.
      ok = ok && f.size() >= k + 4 && Account(f[k]) && Number(f[k + 1], 15) &&
           (f[k + 2].empty() || Number(f[k + 2], 10)) && (f[k + 3].size() == 8 || f[k + 3].size() == 10) &&
           Digits(f[k + 3]);
      // A fifth field must be the specific symbol or an "AV:" text; fields after it, such as the
      // rest of a text with spaces, are not checked.
      if (ok && f.size() > k + 4 && !Number(f[k + 4], 10) && f[k + 4].rfind("AV:", 0) != 0) ok = false;
      if (!ok) {
        fault(i, "item expected");
        continue;
      }
      // Only items that passed add to the sum, so a faulty item also breaks the group's total.
      itemSum += std::stoll(f[k + 1]);
      ++items;
    }
  }
  // A file that stops inside an accounting file is faulted at its last line.
  if (expect != kFile) fault(lines.size() - 1, "file ends inside an accounting file");
  return faults;
}

std::vector<std::string> SampleLines(const std::string& path) {
  // A missing file gives no lines, which the caller asserts against.
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) {
    // The CR is dropped so that CR LF samples compare like LF files.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

TEST(AboLayout, PublishedSamplesFollowIt) {
  const std::string dir = test::OrderSamplesDir("abo-kpc");
  // The samples are optional; without their directory the test is skipped, not failed.
  if (dir.empty()) GTEST_SKIP() << "no ABO samples";
  struct tCase {
    const char* file;
    std::vector<std::string> faults;
  };
  const tCase cases[] = {
      // The description's example numbers its files 000 although its
      // header gives the interval 658 to 999.
      {"csob_ceb_spec_sample_bulk_orders_and_collections.kpc",
       {"line 2: accounting-file number 000 outside 658-999"}},
      {"csob_ceb_spec_sample_single_orders.kpc", {}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.file);
    const auto lines = SampleLines(dir + c.file);
    ASSERT_FALSE(lines.empty());
    // The exact list is compared, so the checker must find the one known fault of the bulk sample
    // and nothing in the single-order one.
    EXPECT_EQ(AboLayoutFaults(lines), c.faults);
  }
}

TEST(AboLayout, FaultsAreFound) {
  // A minimal file in the writer's KB form: a header with the interval 005-010, one payments file
  // and one group with an account and two items of 250 and 50 hellers.
  const std::vector<std::string> good = {
      "UHL1050324FIRMA S.R.O.        1234567890005010ABCDEF654321",
      "1 1501 005123 0100",
      "2 19-2000 300 070324",
      "4567890 250  03000308 99",
      "35-1111 50 55 20100000",
      "3 +",
      "5 +",
  };
  // The base must be free of faults, so each case below reports only the fault it brings.
  ASSERT_TRUE(AboLayoutFaults(good).empty());
  struct tCase {
    const char* name;
    std::size_t line;  // 0-based
    std::string text;  // replaces the line; empty: the line is removed
    std::string fault;
  };
  const tCase cases[] = {
      {"group sum", 2, "2 19-2000 301 070324", "line 6: group amount is not the sum of its items"},
      {"interval", 1, "1 1501 004123 0100", "line 2: accounting-file number 004 outside 5-10"},
      {"kind", 1, "1 1503 005123 0100", "line 2: accounting-file header expected"},
      {"account", 3, "45x7890 250  03000308 99", "line 4: item expected"},
      {"bank and constant symbol", 3, "4567890 250  0300030 99", "line 4: item expected"},
      {"group date", 2, "2 19-2000 300 320324", "line 3: group date"},
      {"header length", 0, "UHL1050324FIRMA S.R.O. 1234567890005010", "line 1: header of 39 characters"},
      {"no group end", 5, "", "line 6: item expected"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto lines = good;
    if (c.text.empty())
      lines.erase(lines.begin() + c.line);
    else
      lines[c.line] = c.text;
    const auto faults = AboLayoutFaults(lines);
    ASSERT_FALSE(faults.empty());
    // Only the first fault is compared, since a broken line can cause later ones too; the missing
    // group end also leaves the file inside an accounting file.
    EXPECT_EQ(faults.front(), c.fault);
  }
}

// ---------------------------------------------------------------------------
// The writers.

class AboWriterTest : public test::tOrderTest {
 protected:
  // Each SetParam adds one parameter line in this order, so the branch code is the tenth line
  // (index 9), which a test removes. first and last give the interval of accounting-file numbers.
  void KbParams(const std::string& first = "005", const std::string& last = "010") {
    SetParam(kParamOutputPath, outDir);
    SetParam(kParamDataFilePart, "PRIK");
    SetParam(kParamDataFileExt, "TXT");
    SetParam(kParamUserLabel, "UHL1");
    SetParam(kParamShortOrgName, "FIRMA S.R.O.        ");
    SetParam(kParamCommitentNumber, "1234567890");
    SetParam(kParamFileNumberFirst, first);
    SetParam(kParamFileNumberLast, last);
    SetParam(kParamFixedKeyPart, "ABCDEF");
    SetParam(kParamBranchCode, "123");
    SetParam(kParamBankIdCode, "0100");
  }
  // Orders of kinds 01, 01, 02, 01, chosen in this order.
  void FourOrders() {
    // Order 1 keeps the fixture's default line values, which the golden file shows as the
    // counter-account 123-4567890 and the variable symbol 1234.
    Add({.order = 1, .line = 1, .amount = 0.5});
    Add({.order = 2,
         .line = 1,
         .counter = "4567890",
         .counterBank = 300,
         .amount = 2.5,
         .varSym = "",
         .konstSym = "308",
         .specSym = "99"});
    Add({.order = 2,
         .line = 2,
         .counter = "35-1111",
         .counterBank = 2010,
         .amount = 1000,
         .varSym = "55",
         .konstSym = ""});
    // The form "Inkaso" makes order 3 a collection of kind 02, which the writer puts in an
    // accounting file of its own.
    Add({.order = 3,
         .line = 1,
         .counter = "7777",
         .counterBank = 100,
         .amount = 12.34,
         .varSym = "777",
         .konstSym = "558",
         .specSym = "1",
         .form = "Inkaso"});
    Add({.order = 4,
         .line = 1,
         .counter = "88",
         .counterBank = 600,
         .amount = 3,
         .varSym = "9",
         .konstSym = "1"});
    ASSERT_TRUE(Fill());
    // Each key is the kind followed by the order number in ten digits. Runs of the same kind share
    // an accounting file, so the export has three, numbered 005, 006 and 007.
    for (const char* key : {"010000100000", "010000200000", "020000300000", "010000400000"}) Choose(key);
  }
  bool Write(tAboMemberIndex member) {
    // Calls the shared writer with one member's row and the fixture's selection, files and
    // parameters; created receives the export date as text.
    return WriteAboPaymentOrders(kAboMembers[member], selected, headers, lines, params, created);
  }
};

// Amounts are written in hellers (0.5 as 050, and 2.5 + 1000 as 100250). Single-line orders get
// groups without an account, and the collection names the counter-account first.
const std::vector<std::string> kGolden = {
    "UHL1050324FIRMA S.R.O.        1234567890005010ABCDEF654321",
    "1 1501 005123 0100",
    "2  050 070324",
    "19-2000 123-4567890 050 1234 08000008",
    "3 +",
    "2 19-2000 100250 070324",
    "4567890 250  03000308 99",
    "35-1111 100000 55 20100000",
    "3 +",
    "5 +",
    "1 1502 006123 0100",
    "2  1234 070324",
    "7777 19-2000 1234 777 01000558 1",
    "3 +",
    "5 +",
    "1 1501 007123 0100",
    "2  300 070324",
    "19-2000 88 300 9 06000001",
    "3 +",
    "5 +",
};

TEST_F(AboWriterTest, KbGoldenFile) {
  FourOrders();
  KbParams();
  ASSERT_TRUE(Write(kAboKb));
  EXPECT_EQ(ReadLines("0503PRIK.TXT"), kGolden);
  EXPECT_EQ(created.view(), " 5. 3.2024");
  // KB is offered the code preset 000000 before the dialog; the IPB cases show the preset depends
  // on the bank id.
  EXPECT_EQ(codePresets, std::vector<std::string>{"000000"});
  EXPECT_EQ(layouts, std::vector<const tOrderDialogLayout*>{&kOrderDialogKb});
  EXPECT_TRUE(ui.log.empty());
  EXPECT_EQ(AboLayoutFaults(ReadLines("0503PRIK.TXT")), std::vector<std::string>{});

  // Nothing keeps the numbers between exports: the same day gives the same file.
  ui.decisions = {1};
  // The second run gets the answer 1 queued for the UI and must produce the identical file.
  ASSERT_TRUE(Write(kAboKb));
  EXPECT_EQ(ReadLines("0503PRIK.TXT"), kGolden);
}

// A group's amount is the sum of its items as the file writes them, in
// hellers, for amounts just below a half heller and the largest ones.
TEST_F(AboWriterTest, GroupSumsAreTheSumsOfTheWrittenItems) {
  // The callback copies the line, sets each amount of test::AmountTable on the copy and turns it
  // into a record.
  AddAmountOrders(test::AmountTable(), [](const tLine& l, double amount) {
    tLine line = l;
    line.amount = amount;
    return test::Record(line);
  });
  ASSERT_TRUE(Fill());
  // Every filled order is chosen by the key that PaymentOrderLineKey builds for it.
  for (const auto& r : Records(headers)) Choose(ToUtf8(PaymentOrderLineKey(r)));
  KbParams();
  // On failure the last logged message is shown.
  ASSERT_TRUE(Write(kAboKb)) << (ui.log.empty() ? "" : ui.log.back());
  const std::vector<std::string> written = ReadLines("0503PRIK.TXT");
  EXPECT_EQ(AboLayoutFaults(written), std::vector<std::string>{});
  // The items of the fixed amounts, as the order list shows them.
  std::set<std::string> amounts;
  for (const std::string& line : written) {
    const auto fields = Split(line);
    // Header lines starting with "1" or "2" are left out. In an item without a specific symbol the
    // amount is the third field from the end, as in "19-2000 123-4567890 050 1234 08000008".
    if (fields.size() >= 4 && fields[0] != "1" && fields[0] != "2") amounts.insert(fields[fields.size() - 3]);
  }
  // Each of these heller texts must appear among the items' amounts, which pins down the rounding
  // of near-half amounts and the writing of the largest ones.
  for (const char* hellers : {"001", "101", "268", "1235", "033", "99999999999"})
    EXPECT_EQ(amounts.count(hellers), 1u) << hellers;
}

TEST_F(AboWriterTest, MembersDifferInTheirRows) {
  struct tCase {
    const char* name;
    tAboMemberIndex member;
    std::vector<std::pair<std::string_view, std::string>> extra;  // after the KB parameters
    const char* file;
    const char* codePreset;  // before the dialog
    const tOrderDialogLayout* layout;
    std::vector<std::string> lines;
  };
  const tCase cases[] = {
      {"IPB, own bank 0100",
       kAboIpb,
       {},
       "0305PRIK.TXT",
       "000000",
       &kOrderDialogIpb,
       {"UHL1050324FIRMA S.R.O.        1234567890005010ABCDEF654321", "1 1501 005123 0100", "2  050 070324",
        "19-2000 123-4567890 050 1234 08000008", "3 +", "5 +"}},
      {"IPB, bank 6000: the other preset",
       kAboIpb,
       {{kParamBankIdCode, "6000"}},
       "0305PRIK.TXT",
       "111111",
       &kOrderDialogIpb,
       {"UHL1050324FIRMA S.R.O.        1234567890005010ABCDEF654321", "1 1501 005123 6000", "2  050 070324",
        "19-2000 123-4567890 050 1234 08000008", "3 +", "5 +"}},
      {"eBank: file number 111 and the partner's name",
       kAboEbank,
       {{kParamFileNumberFirst, "100"}, {kParamFileNumberLast, "200"}},
       "0503PRIK.TXT",
       "111111",
       &kOrderDialogKb,
       {"UHL1050324FIRMA S.R.O.        1234567890100200ABCDEF654321", "1 1501 111123 0100", "2  050 070324",
        "19-2000 123-4567890 050 1234 08000008 0000000000 AV:Dodavatel a.s.", "3 +", "5 +"}},
      {"FIO: no key and no code",
       kAboFio,
       {},
       "0503PRIK.TXT",
       "",
       &kOrderDialogFio,
       {"UHL1050324FIRMA S.R.O.        1234567890005010", "1 1501 005123 0100", "2  050 070324",
        "19-2000 123-4567890 050 1234 08000008", "3 +", "5 +"}},
      {"WSPK: as FIO",
       kAboWspk,
       {},
       "0503PRIK.TXT",
       "",
       &kOrderDialogFio,
       {"UHL1050324FIRMA S.R.O.        1234567890005010", "1 1501 005123 0100", "2  050 070324",
        "19-2000 123-4567890 050 1234 08000008", "3 +", "5 +"}},
      {"CSAS: client name and zeros",
       kAboCsas,
       {{kParamClientName, "KLIENT CSAS         "}},
       "0503PRIK.TXT",
       "",
       &kOrderDialogCsas,
       {"UHL1050324KLIENT CSAS         0000000000000000000000000000", "1 1501 000000 0100", "2  050 070324",
        "19-2000 123-4567890 050 1234 08000008", "3 +", "5 +"}},
      {"UNION: as CSAS",
       kAboUnion,
       {{kParamClientName, "KLIENT UNION        "}},
       "0503PRIK.TXT",
       "",
       &kOrderDialogCsas,
       {"UHL1050324KLIENT UNION        0000000000000000000000000000", "1 1501 000000 0100", "2  050 070324",
        "19-2000 123-4567890 050 1234 08000008", "3 +", "5 +"}},
  };
  // One order of 0.5 is written by every member in turn; the output file is removed after each
  // case, so the next write starts afresh.
  Add({.order = 1, .line = 1, .amount = 0.5});
  ASSERT_TRUE(Fill());
  Choose("010000100000");
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The parameters are rebuilt for each case, so no case's extras carry over into the next.
    params.Lines.clear();
    // A parameter given twice: the first line counts.
    for (const auto& [name, value] : c.extra) SetParam(name, value);
    KbParams();
    codePresets.clear();
    layouts.clear();
    ui.log.clear();
    // Each case queues one answer 1 for the UI.
    ui.decisions = {1};
    ASSERT_TRUE(Write(c.member));
    EXPECT_EQ(codePresets, std::vector<std::string>{c.codePreset});
    EXPECT_EQ(layouts, std::vector<const tOrderDialogLayout*>{c.layout});
    EXPECT_EQ(ReadLines(c.file), c.lines);
    EXPECT_EQ(AboLayoutFaults(ReadLines(c.file)), std::vector<std::string>{});
    EXPECT_TRUE(ui.log.empty());
    std::filesystem::remove(outDir + c.file);
  }
}

TEST_F(AboWriterTest, LinesOfEveryShape) {
  struct tCase {
    const char* name;
    std::vector<tLine> lines;
    std::vector<std::string> group;  // between the accounting-file header and "5 +"
    tAboMemberIndex member = kAboKb;
  };
  const tCase cases[] = {
      {"one-line collection: counter-account first",
       {{.order = 1, .line = 1, .amount = 2.5, .specSym = "12", .form = "INKASO"}},
       {"2  250 070324", "123-4567890 19-2000 250 1234 08000008 12", "3 +"}},
      {"several lines of a collection: counter-accounts only",
       {{.order = 1, .line = 1, .amount = 1, .form = "inkaso"},
        {.order = 1, .line = 2, .counter = "2000", .amount = 2}},
       {"2 19-2000 300 070324", "123-4567890 100 1234 08000008", "2000 200 1234 08000008", "3 +"}},
      {"own account without prefix",
       {{.order = 1, .line = 1, .ownAccount = "0000002000"}},
       {"2  100 070324", "2000 123-4567890 100 1234 08000008", "3 +"}},
      {"eBank: empty name, no text",
       {{.order = 1, .line = 1, .specSym = "5", .partner = ""}},
       {"2  100 070324", "19-2000 123-4567890 100 1234 08000008 5", "3 +"},
       kAboEbank},
      {"eBank: a given specific symbol stays; a line break in the name is a blank",
       {{.order = 1, .line = 1, .specSym = "5", .partner = "Firma\r\nXY"}},
       {"2  100 070324", "19-2000 123-4567890 100 1234 08000008 5 AV:Firma  XY", "3 +"},
       kAboEbank},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // TearDown and SetUp reset the fixture's world, so each case's orders are the only ones.
    TearDown();
    SetUp();
    params.Lines.clear();
    selected.FreeAll();
    // The bank of the eBank writer numbers every accounting file 111.
    if (c.member == kAboEbank)
      KbParams("100", "200");
    else
      KbParams();
    for (const tLine& l : c.lines) Add(l);
    ASSERT_TRUE(Fill());
    // The first header's UhradaInkaso kind prefixes order number 1, so collections and payments
    // are chosen the same way.
    Choose(ToUtf8(Records(headers).front().UhradaInkaso) + "0000100000");
    ASSERT_TRUE(Write(c.member));
    auto out = ReadLines("0503PRIK.TXT");
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(out.begin() + 2, out.end() - 1), c.group);
    EXPECT_EQ(out.back(), "5 +");
    EXPECT_EQ(AboLayoutFaults(out), std::vector<std::string>{});
  }
}

TEST_F(AboWriterTest, FaultsStopTheWriterAndLeaveNoFile) {
  struct tCase {
    const char* name;
    std::vector<std::pair<std::string_view, std::string>> params;  // before the KB parameters
    std::string first = "005", last = "010";
    std::string message;
  };
  // The one-number interval 005-005 fails at the second accounting file, number 6, and negative or
  // non-numeric bounds fail their conversion. An interval starting at 006 is valid and numbers the
  // first file 006.
  const tCase cases[] = {
      {"an interval of one number",
       {},
       "005",
       "005",
       "CHYBA: CHYBA - pořadové číslo souboru (6) neleží | v zadaném intervalu. Funkce končí."},
      {"interval start not a number",
       {},
       "AB5",
       "010",
       "CHYBA: Chyba při převodu povinného parametru na číslo  | "
       "[Pocatek intervalu pridelenych cisel ucetnich souboru [N3]]."},
      {"interval start negative",
       {},
       "-01",
       "010",
       "CHYBA: Chyba při převodu povinného parametru na číslo  | "
       "[Pocatek intervalu pridelenych cisel ucetnich souboru [N3]]."},
      {"interval end not a number",
       {},
       "005",
       "1-0",
       "CHYBA: Chyba při převodu povinného parametru na číslo  | "
       "[Konec intervalu pridelenych cisel ucetnich souboru [N3]]."},
      {"a header parameter of a wrong length",
       {{kParamUserLabel, "UHL"}},
       "005",
       "010",
       "CHYBA: Parametr musí mít délku 4-4[Text oznaceni uzivatelskeho navesti [C4]]."},
      {"interval before the accounting files", {}, "006", "010", ""},
  };
  FourOrders();
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    params.Lines.clear();
    ui.log.clear();
    // Case parameters go in before KbParams so that they take precedence.
    for (const auto& [name, value] : c.params) SetParam(name, value);
    KbParams(c.first, c.last);
    const bool written = Write(kAboKb);
    if (c.message.empty()) {
      EXPECT_TRUE(written);
      EXPECT_EQ(ReadLines("0503PRIK.TXT")[1], "1 1501 006123 0100");
      std::filesystem::remove(outDir + "0503PRIK.TXT");
      continue;
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(ui.log, std::vector<std::string>{c.message});
    // A failed write leaves no file in the output directory.
    EXPECT_TRUE(OutFiles().empty());
  }

  // The branch is read for every accounting file.
  params.Lines.clear();
  ui.log.clear();
  KbParams();
  // This removes the branch code, the tenth line KbParams adds. Its absence is reported while an
  // accounting file is written, and still nothing is left behind.
  params.Lines.erase(params.Lines.begin() + 9);
  EXPECT_FALSE(Write(kAboKb));
  EXPECT_EQ(ui.log, std::vector<std::string>{
                        "CHYBA: Povinný parametr nenalezen [Prvni tri cisla zprava z kodu pobocky [N3]]."});
  EXPECT_TRUE(OutFiles().empty());
}

// An account with an all-zero number used to be reported as making a faulty
// file, and the writer still answered true, so the orders were stamped as
// sent.
TEST_F(AboWriterTest, AllZeroAccountStopsTheWriter) {
  struct tCase {
    const char* name;
    tLine line;
  };
  const tCase cases[] = {
      {"counter-account", {.order = 1, .line = 1, .counter = "000"}},
      {"own account", {.order = 1, .line = 1, .ownAccount = "19-0"}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    params.Lines.clear();
    selected.FreeAll();
    ui.log.clear();
    KbParams();
    Add(c.line);
    ASSERT_TRUE(Fill());
    Choose("010000100000");
    EXPECT_FALSE(Write(kAboKb));
    // The message pads the prefix to 6 and the number to 10 digits: "19-0" appears as
    // 000019-0000000000 and "000" as 000000-0000000000.
    const std::string account = c.line.ownAccount == "19-0" ? "000019-0000000000" : "000000-0000000000";
    EXPECT_EQ(ui.log,
              std::vector<std::string>{"CHYBA: Nesprávné číslo účtu [" + account + "]. | Funkce končí."});
    EXPECT_TRUE(OutFiles().empty());
  }
}

// Every unit's entry function runs its own row: the dialog, the file name
// and the file header tell them apart.
TEST_F(AboWriterTest, UnitEntryFunctionsUseTheirRows) {
  using tWriter = bool (*)(const tCollection&, TPaymentOrderHeadersFile&, TPaymentOrderLinesFile&,
                           const TBankParamBlock&, str10&);
  struct tCase {
    const char* name;
    tWriter writer;
    const tAboMember& member;
    const char* file;
    std::size_t headerLength;
  };
  // FIO and WSPK write the 46-character header without key and code; the others write 58
  // characters.
  const tCase cases[] = {
      {"KB", WritePaymentOrdersAboKb, kAboMembers[kAboKb], "0503PRIK.TXT", 58},
      {"IPB", WritePaymentOrdersAboIpb, kAboMembers[kAboIpb], "0305PRIK.TXT", 58},
      {"eBank", WritePaymentOrdersAboEbank, kAboMembers[kAboEbank], "0503PRIK.TXT", 58},
      {"FIO", WritePaymentOrdersAboFio, kAboMembers[kAboFio], "0503PRIK.TXT", 46},
      {"WSPK", WritePaymentOrdersAboWspk, kAboMembers[kAboWspk], "0503PRIK.TXT", 46},
      {"CSAS", WritePaymentOrdersAboCsas, kAboMembers[kAboCsas], "0503PRIK.TXT", 58},
      {"UNION", WritePaymentOrdersAboUnion, kAboMembers[kAboUnion], "0503PRIK.TXT", 58},
  };
  Add({.order = 1, .line = 1});
  ASSERT_TRUE(Fill());
  Choose("010000100000");
  // A client name is set for the CSAS and UNION rows, which put it in their header.
  SetParam(kParamClientName, "KLIENT              ");
  KbParams("100", "200");
  std::vector<std::string> names;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    layouts.clear();
    // Each unit's entry function is called directly and must pick its own member's dialog layout.
    ASSERT_TRUE(c.writer(selected, headers, lines, params, created));
    EXPECT_EQ(layouts, std::vector<const tOrderDialogLayout*>{c.member.Dialog});
    const auto out = ReadLines(c.file);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0].size(), c.headerLength);
    // The file is removed so that the next entry's output is read, not a leftover.
    std::filesystem::remove(outDir + c.file);
    names.push_back(std::string(c.member.Writer));
  }
  std::sort(names.begin(), names.end());
  // After sorting, no two neighbouring names are equal, so every member row names a different
  // writer.
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  EXPECT_TRUE(ui.log.empty());
}

}  // namespace
}  // namespace qir
