// The accounting helpers: state-order accounts, the PAP partner fill, the
// configurable line of the document list and the search dialog.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <filesystem>
#include <fstream>

#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "codelists/a_FiDrDo.h"
#include "documents/AcctHelpers.h"
#include "records/AcctDocRecs.h"
#include "shell/InstallFiles.h"
#include "shell/a_QirCfg.h"
#include "tests/support/FakeUi.h"
#include "tests/support_gui/GuiScript.h"

namespace qir {
namespace {

using test::tGuiScript;

// Builds a zeroed line record with only the account number (SU) and the payment identification
// (PLATBA_PREDEM) set. The identification defaults to empty, which stands for a line that has
// none.
TAcctDocLineRec LineOf(std::uint16_t su, std::string_view ident = {}) {
  TAcctDocLineRec l{};
  l.SU = su;
  l.PLATBA_PREDEM = ident;
  return l;
}

class Helpers : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so it needs the writable buffer of a local
    // string rather than a literal.
    std::string tmpl = (std::filesystem::temp_directory_path() / "qir-helpers-XXXXXX").string();
    root_ = ::mkdtemp(tmpl.data());
    // The old working directory is kept so TearDown can return to it before the temporary tree is
    // removed.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
    DataInstallRecord = tDataInstallRecord{};
    ConfigSwitches = tConfigSwitches{};
    ModuleDataRecord = TDataInstallRecord{};
    // The national currency code appears in the header captions of the totals and fills the
    // currency column when a document has none.
    NationalCurrencyCode = "Kč"_w;
  }
  void TearDown() override {
    DataInstallRecord = tDataInstallRecord{};
    ConfigSwitches = tConfigSwitches{};
    ModuleDataRecord = TDataInstallRecord{};
    NationalCurrencyCode.clear();
    std::filesystem::current_path(previous_);
    // The error_code overload of remove_all keeps a failed cleanup from throwing out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // Overwrites QIR.CFG with a single line, converted from UTF-8 by FromUtf8 and ended with CR LF.
  // Truncating the file means each case sees only its own setting.
  void Config(const std::string& line) {
    std::ofstream(root_ + "/QIR.CFG", std::ios::binary | std::ios::trunc) << FromUtf8(line) << "\r\n";
  }

  // Fake UI whose log collects the texts of the messages the code under test shows.
  test::tFakeUi ui;

 private:
  std::string root_;
  std::filesystem::path previous_;
};

// FindAccountInPapList is true only when PAP is on, the line's SU is nonzero and appears among the
// orders before the first 0, and, when an identification is required, the line carries one. For
// example, with orders {311, 0, 321} and SU 321 the search stops at the 0 and reports false.
TEST_F(Helpers, StateOrderAccounts) {
  struct tCase {
    const char* name;
    bool pap;
    std::array<std::uint16_t, 10> orders;
    TAcctDocLineRec line;
    bool requireIdent;
    bool found;
  };
  // std::array brace-initialisation pads the missing entries with zeros, so {311, 321} is followed
  // by eight terminating 0s.
  const tCase cases[] = {
      {"a listed account", true, {311, 321}, LineOf(321), false, true},
      {"PAP off", false, {311, 321}, LineOf(321), false, false},
      {"no accounts", true, {}, LineOf(321), false, false},
      {"SU 0 never", true, {311, 321}, LineOf(0), false, false},
      {"an account not listed", true, {311, 321}, LineOf(331), false, false},
      {"identification required and missing", true, {311}, LineOf(311), true, false},
      {"identification required and given", true, {311}, LineOf(311, "SZ-1"), true, true},
      {"the search stops at the first 0", true, {311, 0, 321}, LineOf(321), false, false},
      {"the tenth entry counts", true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 321}, LineOf(321), false, true},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    DataInstallRecord.PAP = c.pap;
    ConfigSwitches.PapOrders = c.orders;
    EXPECT_EQ(FindAccountInPapList(c.line, c.requireIdent), c.found);
  }
}

// Partner 1 gets the identification when the account needs a partner and the kind is 1. With kind
// 0 it gets it only when the code or the extra flag asks for it. Kind 2 never fills it. Partner 2
// is left as it was in every case.
TEST_F(Helpers, FillPapPartners) {
  struct tCase {
    const char* name;
    bool needsP1, codeNeeds;
    std::uint8_t kind;
    bool extra;
    const char* partner1;
  };
  const tCase cases[] = {
      {"asset or liability partner", true, false, 1, false, "12345679"},
      {"transaction partner the code asks for", true, true, 0, false, "12345679"},
      {"transaction partner asked for by extra", true, false, 0, true, "12345679"},
      {"transaction partner nobody asks for", true, false, 0, false, "stary"},
      {"account without a partner", false, true, 1, true, "stary"},
      {"another kind", true, true, 2, true, "stary"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both partners start with non-empty values, so an assignment the case should not make would
    // show up.
    str10 p1 = "stary", p2 = "druhy";
    FillPapPartners(c.needsP1, true, c.codeNeeds, c.kind, c.extra, "12345679", p1, p2);
    EXPECT_EQ(p1, c.partner1);
    EXPECT_EQ(p2, "druhy") << "partner 2 is never filled";
  }
  // A 13-character identification is cut to the 10 characters of str10.
  str10 p1, p2;
  FillPapPartners(true, false, false, 1, false, "1234567890123", p1, p2);
  EXPECT_EQ(p1, "1234567890");
}

// BuildDocumentListLayout reads UCTO_ROLOVANI_UD and keeps only tokens that name a known column.
// The token count goes into entry 0 (empty when there are none) and the tokens into entries 1 to
// 26. The header starts with two spaces, then adds each column's caption padded or cut to its
// width, followed by a space. For example, "05_50" gives "Popis" padded to 50.
TEST_F(Helpers, LayoutAndHeader) {
  struct tCase {
    const char* name;
    const char* setting;
    std::vector<std::string> tokens;
    std::string header;  // UTF-8
  };
  const tCase cases[] = {
      {"nothing configured", "", {}, ""},
      {"an unknown column is dropped",
       "05_50 99_10 15_14",
       {"05_50", "15_14"},
       "  " + std::string("Popis") + std::string(45, ' ') + " " + "  Celkem MD Kč" + " "},
      {"a column without a width", "05", {"05 "}, "   "},
      {"captions cut to the width, the debit and credit totals",
       "12_03 16_20",
       {"12_03", "16_20"},
       "  Vys " + std::string(7, ' ') + "Celkem DAL Kč "},
      {"doubled spaces are no columns", "01_11  02_07", {"01_11", "02_07"}, "  Doklad      Úč.obd. "},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Config(std::string("UCTO_ROLOVANI_UD=") + c.setting);
    TDocumentListLayout layout;
    // Every entry is pre-filled with "xx", so any entry the builder fails to overwrite or clear
    // makes the comparison fail.
    layout.fill("xx");
    // The header starts non-empty to show that it is replaced, not appended to.
    Str header = "staré"_w;
    BuildDocumentListLayout(layout, header, 255);
    EXPECT_EQ(ToUtf8(header), c.header);
    EXPECT_EQ(layout[0], c.tokens.empty() ? std::string() : std::to_string(c.tokens.size()));
    for (std::size_t i = 0; i < 26; ++i)
      EXPECT_EQ(layout[i + 1], i < c.tokens.size() ? c.tokens[i] : std::string()) << i + 1;
  }
  // The third argument caps the header's length. At 10 the two leading spaces and "Popis" padded
  // to its width are cut to "  Popis   ", and the second column is dropped.
  Config("UCTO_ROLOVANI_UD=05_50 15_14");
  TDocumentListLayout layout;
  Str header;
  BuildDocumentListLayout(layout, header, 10);
  EXPECT_EQ(ToUtf8(header), "  Popis   ");
}

// More than 26 tokens wrote past the 27 entries of the layout.
TEST_F(Helpers, LayoutIgnoresTokensAfterTheTwentySixth) {
  // Forty copies of the token are configured. Only the first 26 are kept, and each adds the
  // caption cut to width 1 plus a space.
  std::string setting;
  for (int i = 0; i < 40; ++i) setting += "05_01 ";
  Config("UCTO_ROLOVANI_UD=" + setting);
  TDocumentListLayout layout;
  Str header;
  BuildDocumentListLayout(layout, header, 255);
  EXPECT_EQ(layout[0], "26");
  EXPECT_EQ(layout[26], "05_01");
  std::string expected = "  ";
  for (int i = 0; i < 26; ++i) expected += "P ";
  EXPECT_EQ(ToUtf8(header), expected);
}

// FormatDocumentListLine writes a leading space, then each column's value padded or cut to its
// width and followed by a space. Reversal state 2 marks the identification with '#' and state 1
// with '*'. Width 5 gives the period as MM/YY and width 7 as MM/YYYY, and dates of width 8 drop
// the century.
TEST_F(Helpers, ListLineColumns) {
  TAcctDocHeaderRec h{};
  // The expected identification is computed with FormatDocIdentByMaskW and an empty mask, so the
  // cases pin only the reversal mark and the padding.
  h.IDENTIFIKACE = "202403  2100012";
  h.STORNO = 2;
  // Column 03 shows the module name taken from PRIJEM_ADR, which here is GetModuleName(1).
  h.PRIJEM_ADR = 1;
  h.DATUM = " 5. 3.2024";
  h.OKAMZIK_DATE = " 6. 3.2024";
  h.DATUM_DPH = " 7. 3.2024";
  h.OKAMZIK_TIME = "10:11:12";
  h.POPIS = "Výpis"_w;
  h.CELKEM_MD = 1234.5;
  h.CELKEM_DAL = -2;
  h.OBDOBI_DPH_MM = 3;
  h.OBDOBI_DPH_RRRR = 2024;
  // Index 1 is the second name line, which column 20 shows.
  h.SUBJEKT_DD_NAZ_FIRM[1] = "Druhý"_w;
  h.CISLO_DD = "DD-1";
  const std::string ident = ToUtf8(FormatDocIdentByMaskW(h.IDENTIFIKACE, ""));
  struct tCase {
    const char* name;
    std::vector<std::string> tokens;
    std::string line;  // UTF-8
  };
  const tCase cases[] = {
      {"identification with the reversal mark",
       {"01_11"},
       " " + ToUtf8(PadRight(FromUtf8(ident + "#"), 11)) + " "},
      {"period of width 5", {"02_05"}, " 03/24 "},
      {"period of width 7", {"02_07"}, " 03/2024 "},
      {"module", {"03_11"}, " " + ToUtf8(GetModuleName(1)) + " "},
      {"dates of width 8", {"04_08", "08_08", "13_08"}, "  5. 3.24  6. 3.24  7. 3.24 "},
      {"a date of width 10", {"04_10"}, "  5. 3.2024 "},
      {"text cut to the width", {"05_03"}, " Výp "},
      {"currency: the national one when empty", {"10_03"}, " Kč  "},
      {"VAT period", {"14_07"}, " 03/2024 "},
      {"totals",
       {"15_14", "16_14"},
       " " + ToUtf8(FormatAmount(14, 2, 1234.5)) + " " + ToUtf8(FormatAmount(14, 2, -2)) + " "},
      {"second name line and tax document", {"20_06", "26_04"}, " Druhý  DD-1 "},
      {"a column without a width", {"05"}, "  "},
      {"an entry that is no column adds nothing", {"99_05", "05_02"}, " Vý "},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The layout is filled by hand, with the count in entry 0, so this test does not depend on
    // QIR.CFG.
    TDocumentListLayout layout{};
    layout[0] = std::to_string(c.tokens.size());
    for (std::size_t i = 0; i < c.tokens.size(); ++i) layout[i + 1] = c.tokens[i];
    Str line;
    FormatDocumentListLine(layout, h, line);
    EXPECT_EQ(ToUtf8(line), c.line);
  }
  // With reversal state 1 the mark becomes '*', and width 20 pads the identification further.
  h.STORNO = 1;
  TDocumentListLayout layout{};
  layout[0] = "1";
  layout[1] = "01_20";
  Str line;
  FormatDocumentListLine(layout, h, line);
  EXPECT_EQ(ToUtf8(line), " " + ToUtf8(PadRight(FromUtf8(ident + "*"), 20)) + " ");
}

// The column table must hold 26 definitions. Entry i starts with the number i+1 in two digits,
// followed by underscores at positions 2 and 5. Each definition is at most 30 characters long, and
// each caption starts with "R".
TEST_F(Helpers, ColumnTable) {
  ASSERT_EQ(kDocumentListColumns.size(), 26u);
  for (std::size_t i = 0; i < kDocumentListColumns.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const tDocumentListColumn& c = kDocumentListColumns[i];
    EXPECT_EQ(c.Definition.substr(0, 2), ToUtf8(WordToStrZ(static_cast<std::uint16_t>(i + 1), 2)));
    EXPECT_EQ(c.Definition[2], '_');
    EXPECT_EQ(c.Definition[5], '_');
    EXPECT_LE(c.Definition.size(), 30u);
    EXPECT_EQ(c.Caption.substr(0, 1), "R");
  }
}

// ---------------------------------------------------------------------------
// The search dialog

constexpr const char* kSearch = " Zadejte hledaný údaj";

// The n-th line edit gets the text.
std::function<void(QDialog&)> SetEdit(int n, std::string text) {
  // Line edits are taken in findChildren order. The cases use edit 0 for the search text and edits
  // 1 and 2 for the start and end of the value interval. A failed ASSERT only leaves the lambda.
  return [n, text](QDialog& d) {
    const QList<QLineEdit*> edits = d.findChildren<QLineEdit*>();
    ASSERT_GT(edits.size(), n);
    edits[n]->setText(QString::fromStdString(text));
  };
}
// The dialog must have exactly two radio buttons. The cases use button 0 for a text search and
// button 1 for a number search.
std::function<void(QDialog&)> Radio(int n) {
  return [n](QDialog& d) {
    const QList<QRadioButton*> radios = d.findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 2);
    radios[n]->setChecked(true);
  };
}
// Ticks the n-th check box of that caption (0 the header's, 1 the lines').
std::function<void(QDialog&)> Tick(const char* caption, int nth, bool on = true) {
  // Matching boxes are counted as they are found, and the lambda stops at the nth one. If fewer
  // boxes carry that caption, the step fails instead of silently doing nothing.
  return [caption, nth, on](QDialog& d) {
    int seen = 0;
    for (QCheckBox* b : d.findChildren<QCheckBox*>())
      if (b->text().trimmed() == QString::fromUtf8(caption) && seen++ == nth) {
        b->setChecked(on);
        return;
      }
    ADD_FAILURE() << "no check box " << caption;
  };
}

// Each case fills the dialog, presses F2, expects the dialog to still be open, then presses
// Escape. AskSearchParameters must return false, and the log must hold exactly the listed message.
// A value of 100 with an interval end of 50 is refused with the interval message.
TEST_F(Helpers, SearchDialogRefusals) {
  const std::string area = "INFORMACE: Nekorektní definice oblasti hledání.\rOpravte, prosím.";
  struct tCase {
    const char* name;
    std::vector<std::function<void(QDialog&)>> steps;
    std::vector<std::string> messages;
  };
  const tCase cases[] = {
      {"nothing to search for",
       {},
       {"INFORMACE: Pro zahájení hledání je nutné definovat hledaný údaj hodnotou \ra volbou \"HLEDAT\"."}},
      {"a text without HLEDEJ",
       {SetEdit(0, "abc")},
       {"INFORMACE: Pro zahájení hledání je nutné definovat hledaný údaj hodnotou \ra volbou \"HLEDAT\"."}},
      {"a text search with nothing ticked", {SetEdit(0, "abc"), Radio(0)}, {area}},
      {"a number search with nothing ticked", {SetEdit(1, "100"), Radio(1)}, {area}},
      {"a value above its end",
       {SetEdit(1, "100"), SetEdit(2, "50"), Radio(1), Tick("Dal", 0)},
       {"INFORMACE: Nekorektně zadaný konec intervalu.\rOpravte, prosím."}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is cleared so only this case's messages are compared.
    ui.log.clear();
    tGuiScript script;
    script.Expect(kSearch);
    for (const auto& step : c.steps) script.Inspect(step);
    // The second Expect proves that F2 did not close the dialog. Pending() being 0 confirms that
    // every scripted step was consumed.
    script.Key(Qt::Key_F2).Expect(kSearch).Key(Qt::Key_Escape);
    TSearchParameters p{};
    EXPECT_FALSE(AskSearchParameters(p));
    EXPECT_EQ(ui.log, c.messages);
    EXPECT_EQ(script.Pending(), 0u);
  }
}

// An accepted search returns true and fills in the text or the value interval along with its flag.
// A text search clears the header's text boxes but keeps the header's number boxes as they were
// before the dialog. With a lines' box ticked, Scope becomes 1.
TEST_F(Helpers, SearchDialogAcceptsASearchWithItsArea) {
  struct tCase {
    const char* name;
    std::vector<std::function<void(QDialog&)>> steps;
    std::function<void(const TSearchParameters&)> check;
  };
  const tCase cases[] = {
      {"a text in the lines' variable symbols",
       {SetEdit(0, "abc"), Radio(0), Tick("Variabilní symbol", 1)},
       [](const TSearchParameters& p) {
         EXPECT_EQ(p.Text, "abc");
         EXPECT_TRUE(p.SearchText);
         EXPECT_EQ(p.TextInLines, (std::array<bool, 3>{true, false, false}));
         EXPECT_EQ(p.TextInHeader, (std::array<bool, 4>{})) << "the header's text boxes are cleared";
         EXPECT_EQ(p.NumberInHeader, (std::array<bool, 2>{true, false})) << "kept from before";
         EXPECT_EQ(p.Scope, 1);
       }},
      {"an interval in the debit amounts",
       {SetEdit(1, "50"), SetEdit(2, "100"), Radio(1), Tick("Má dáti", 0)},
       [](const TSearchParameters& p) {
         EXPECT_EQ(p.Value, 50);
         EXPECT_EQ(p.ValueTo, 100);
         EXPECT_TRUE(p.SearchNumber);
         EXPECT_TRUE(p.NumberInLines[0]);
       }},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    tGuiScript script;
    script.Expect(kSearch);
    for (const auto& step : c.steps) script.Inspect(step);
    script.Key(Qt::Key_F2);
    TSearchParameters p{};
    // The flags are preset so the checks can tell which ones the dialog rewrites and which it
    // leaves alone.
    p.TextInHeader = {true, true, true, true};
    p.NumberInHeader = {true, false};
    EXPECT_TRUE(AskSearchParameters(p));
    c.check(p);
    EXPECT_TRUE(ui.log.empty());
    EXPECT_EQ(script.Pending(), 0u);
  }
}

// The header's order box is always disabled. The lines' order box is enabled only when the module
// data keeps orders in accounting documents.
TEST_F(Helpers, SearchDialogOrderBoxesFollowTheDataArea) {
  for (const bool orders : {false, true}) {
    SCOPED_TRACE(orders ? "orders kept" : "no orders");
    ModuleDataRecord.Zakazky_v_UcDok = orders;
    std::vector<bool> enabled;
    tGuiScript script;
    script.Expect(kSearch).Inspect([&](QDialog& d) {
      for (QCheckBox* b : d.findChildren<QCheckBox*>())
        if (b->text().trimmed() == QString::fromUtf8("Zakázka")) enabled.push_back(b->isEnabled());
      // A picture of the dialog is saved to the test output directory.
      d.grab().save(QString::fromStdString(test::TestOutputDir() + "/papcodes-search.png"));
    });
    script.Key(Qt::Key_Escape);
    TSearchParameters p{};
    EXPECT_FALSE(AskSearchParameters(p));
    EXPECT_EQ(enabled, (std::vector<bool>{false, orders})) << "the header's box is always disabled";
    EXPECT_EQ(script.Pending(), 0u);
  }
}

}  // namespace
}  // namespace qir
