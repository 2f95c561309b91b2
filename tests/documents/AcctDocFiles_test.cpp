// The accounting-document files: the key and identifier, numbering, opening
// (also of another area or year), the history snapshot, and the delete of a
// document with the invoice payments and job-sheet items of its lines.
#include "documents/AcctDocFiles.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/Dates.h"
#include "codelists/a_ZakList.h"
#include "invoices/InvoiceFiles.h"
#include "invoices/InvoicePayments.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "records/FileKeys.h"
#include "records/InvoiceRecords.h"
#include "shell/ExtraLogins.h"
#include "shell/UserLogin.h"
#include "tests/documents/AcctDocWorld.h"
#include "tests/support/Station.h"
#include "tests/support/TestProgram.h"

namespace qir {
namespace {

using test::DocIdentOf;
using test::HeaderOf;
using test::LineOf;
using test::tStation;

// The tests of this file share one temporary world made from this directory template, and every
// table the tests open lives under it.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-acctdocs-XXXXXX"));

// ---------------------------------------------------------------------------
// The key

TEST(DocumentKey, IdentifierAndKeys) {
  // Each case pairs a key with its 16-character identifier. For example, {0, 2024, 3, "0012", 7}
  // gives flag "0", year "2024", period "03", series "0012" and the number padded to five digits,
  // "00007".
  struct tCase {
    const char* name;
    TDocumentKey key;
    const char* identifier;
  };
  // The special period packs 'P' in the low byte and 'S' in the high byte, and the expected
  // identifier shows them as "PS" where the month digits stand.
  const std::uint16_t special = static_cast<std::uint16_t>('P' | ('S' << 8));
  const tCase cases[] = {
      {"flag 0, 2024/03, kind 12, number 7", {0, 2024, 3, "0012", 7}, "0202403001200007"},
      {"month 7", {1, 2024, 7, "0012", 99999}, "1202407001299999"},
      {"special period", {2, 2024, special, "0012", 1}, "22024PS001200001"},
      {"short series right-aligned", {0, 2024, 12, "12", 3}, "0202412  1200003"},
  };
  // The last case shows a two-character series padded with blanks on the left to four characters:
  // "12" becomes "  12".
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatDocumentIdentifier(c.key).view(), c.identifier);
  }

  // HeaderOf takes the 15-character identification without the flag, so the first character of the
  // formatted identifier is cut off; the record's flag comes from the first argument.
  TAcctDocHeaderRec h = HeaderOf(0, FormatDocumentIdentifier(cases[0].key).view().substr(1));
  // Key 1 of the header file is the flag followed by the identification, so it equals the full
  // identifier of the first case.
  EXPECT_EQ(BuildFileKey("UDHL", 1, &h).view(), "0202403001200007");
  // Key 2 depends on the fiscal-year bounds. They are set to one calendar year for this single
  // expectation and reset right after, so later tests see the default bounds again.
  FiscalYearBounds.FirstMonth = 1;
  FiscalYearBounds.FirstYear = 2024;
  FiscalYearBounds.LastMonth = 12;
  FiscalYearBounds.LastYear = 2024;
  EXPECT_EQ(BuildFileKey("UDHL", 2, &h).view(), "00001001200007");
  FiscalYearBounds = tFiscalYearBounds{};

  // Character 21 of the line file's key 2 marks the saldo pair. It is "N" while SALDO_PAR.Year is
  // zero and "S" once the year is set, and the variable symbol alone does not change it.
  TAcctDocLineRec line = LineOf(0, h.IDENTIFIKACE.view(), 1, 311, 5);
  line.VS1 = "123";
  EXPECT_EQ(BuildFileKey("UDPO", 2, &line).view().substr(21, 1), "N");
  line.SALDO_PAR.Year = 2024;
  EXPECT_EQ(BuildFileKey("UDPO", 2, &line).view().substr(21, 1), "S");

  // ParseDocIdent splits a 15-character identification into its parts. Copying with true moves the
  // parts into the key but keeps the key's own flag 7, so the identifier starts with "7".
  tDocIdentParts parts = ParseDocIdent("202403  1200042");
  TDocumentKey key{7};
  CopyDocumentKeyParts(parts, key, true);
  EXPECT_EQ(key.Flag, 7);
  EXPECT_EQ(FormatDocumentIdentifier(key).view(), "7202403  1200042");
  tDocIdentParts back;
  // Copying with false runs the other way, from the key into the parts, and FormatDocIdent
  // rebuilds the same 15 characters, blank-padded series included.
  CopyDocumentKeyParts(back, key, false);
  EXPECT_EQ(FormatDocIdent(back).view(), "202403  1200042");
}

TEST(DocumentKey, FieldListOfTheLineUnderEdit) {
  TAcctDocLineFile file("");
  // The list is emptied first so that the positions and the count reflect only what
  // DescribeEditLineFields appends.
  file.Fields.clear();
  DescribeEditLineFields("", file);
  // Gives the position of the first field with that name, or -1 when no field has it.
  auto at = [&](const char* name) {
    for (std::size_t i = 0; i < file.Fields.size(); ++i)
      if (file.Fields[i].Name.view() == name) return static_cast<int>(i);
    return -1;
  };
  EXPECT_EQ(at("UR_PRIZNAK"), 0);
  EXPECT_EQ(at("UR_PDP_VYK"), 46);
  EXPECT_EQ(at("ROZ_STATUS"), 47);
  EXPECT_LT(at("ROZ_Filler"), at("DPH_DRUH_ZDPL"));
  EXPECT_LT(at("DPH_DRUH_ZDPL"), at("DruhMeny"));
  EXPECT_LT(at("MenaFa"), at("DD_ZFa_PasmoDPH0"));
  EXPECT_LT(at("DD_ZFa_Zapocet_BezDphEUR4"), at("DATUM_VYSTAVENI_DD"));
  EXPECT_EQ(at("Evid_Cislo_DD"), static_cast<int>(file.Fields.size()) - 1);
  // The edit record's size is pinned here next to the field order, so adding, removing or resizing
  // a member shows up as a failure in this test.
  EXPECT_EQ(sizeof(tEditUR), 3247u);
}

// ---------------------------------------------------------------------------
// Numbering

class Numbering : public test::tAcctDocWorld {
 protected:
  // Each test starts from an empty header table and a fixed program date in March 2024. TearDown
  // switches the fixed date off again so later tests are not affected.
  void SetUp() override {
    tAcctDocWorld::SetUp();
    headers = std::make_unique<TAcctDocHeaderFile>();
    ASSERT_TRUE(headers->Init(2, 0));
    UseProgramDate = true;
    ProgramDate = "15.03.2024";
  }
  void TearDown() override {
    UseProgramDate = false;
    ProgramDate.clear();
    headers.reset();
    tAcctDocWorld::TearDown();
  }
  // Stores a header of year 2024 with the given number, month and series, as DocIdentOf builds it.
  void Store(int number, int month = 3, std::string_view series = "0012") {
    const TAcctDocHeaderRec h = HeaderOf(0, DocIdentOf(number, month, series).view());
    ASSERT_TRUE(headers->AddRecord(&h));
  }
  // The number given and the result.
  std::pair<std::int32_t, bool> Next(bool withinMonth, std::int32_t proposed = 0, std::string_view date = {},
                                     int month = 3) {
    // The key asks for series "0012" in 2024 and the given month. NextDocumentNumber writes its
    // choice into key.Number and reports whether it found one, and Next returns both.
    TDocumentKey key{0, 2024, static_cast<std::uint16_t>(month), "0012", proposed};
    const bool ok = NextDocumentNumber(withinMonth, date, *headers, 2, 1, key);
    return {key.Number, ok};
  }

  std::unique_ptr<TAcctDocHeaderFile> headers;
};

TEST_F(Numbering, WithinTheMonth) {
  // With an empty table the first number is 1.
  EXPECT_EQ(Next(true), std::pair(1, true));
  for (int n : {1, 2, 5}) Store(n);
  Store(9, 4);
  Store(8, 3, "0013");
  // Month 3 of series "0012" holds 1, 2 and 5, so the next number is 6, one past the highest, and
  // the gap at 3 is not reused. Month 4's 9 and series "0013"'s 8 do not count here.
  EXPECT_EQ(Next(true), std::pair(6, true));
  // In month 4 only the 9 counts, so the next number is 10.
  EXPECT_EQ(Next(true, 0, {}, 4), std::pair(10, true));
  // A free proposed number stays only in the working period.
  EXPECT_EQ(Next(true, 4, "10.03.2024"), std::pair(4, true));
  // The date is accepted with a blank-padded day and month as well as with zero-padded ones.
  EXPECT_EQ(Next(true, 4, " 1. 3.2024"), std::pair(4, true));
  // A date outside March, or no date at all, drops the free proposal 4, and the usual next number
  // 6 is given instead.
  EXPECT_EQ(Next(true, 4, "10.04.2024"), std::pair(6, true));
  EXPECT_EQ(Next(true, 4, ""), std::pair(6, true));
  // A proposal that is already taken (2), or above 99999, is replaced by 6 as well.
  EXPECT_EQ(Next(true, 2, "10.03.2024"), std::pair(6, true));
  EXPECT_EQ(Next(true, 100000, "10.03.2024"), std::pair(6, true));
  // Once the month holds 99999 there is no higher number left, and the call reports failure.
  Store(99999);
  EXPECT_FALSE(Next(true).second);
}

// Within the year, every month of the series counts. Here 3 in January and 8 in May give 9, and
// series "0013"'s 20 is ignored.
TEST_F(Numbering, WithinTheYear) {
  EXPECT_EQ(Next(false), std::pair(1, true));
  Store(3, 1);
  Store(8, 5);
  Store(20, 5, "0013");
  EXPECT_EQ(Next(false), std::pair(9, true));
  // The free proposal 4 is kept here even with no date, unlike in the month scope, where an empty
  // date drops it.
  EXPECT_EQ(Next(false, 4), std::pair(4, true));
  // 8 is taken in May, so the proposal falls back to 9.
  EXPECT_EQ(Next(false, 8), std::pair(9, true));
  // 99999 in July blocks the whole year, not only July.
  Store(99999, 7);
  EXPECT_FALSE(Next(false).second);
}

TEST_F(Numbering, NeverGivesATakenOrTooHighNumber) {
  // The fixed seed makes the 300 draws repeatable. The draws mix both scopes, months 1 to 3,
  // occasional proposals below 120 or close to the 99999 limit, and a March date that is present
  // or absent.
  std::mt19937 random(56);
  std::set<std::pair<int, int>> taken;  // month, number
  std::set<int> takenInYear;
  for (int i = 0; i < 300; ++i) {
    const bool withinMonth = random() % 2 == 0;
    const int month = 1 + static_cast<int>(random() % 3);
    std::int32_t proposed = random() % 3 == 0 ? static_cast<std::int32_t>(random() % 120) : 0;
    if (random() % 20 == 0) proposed = 99990 + static_cast<std::int32_t>(random() % 20);
    const auto [number, ok] = Next(withinMonth, proposed, random() % 2 ? "10.03.2024" : "", month);
    // A refusal is allowed; only the numbers that are actually given are checked.
    if (!ok) continue;
    SCOPED_TRACE(std::to_string(i));
    ASSERT_GE(number, 1);
    ASSERT_LE(number, 99999);
    // A number given in the month scope must not repeat one stored in the same month. A number
    // given in the year scope must not repeat one stored in any month.
    if (withinMonth) {
      ASSERT_FALSE(taken.count({month, number}));
    } else {
      ASSERT_FALSE(takenInYear.count(number));
    }
    // A document of the year series takes the number in every month's scope.
    if (takenInYear.count(number)) continue;
    // Only numbers new to the year reach the table, so each stored number is unique and the two
    // sets stay in step with it.
    taken.insert({month, number});
    takenInYear.insert(number);
    Store(number, month);
  }
}

// ---------------------------------------------------------------------------
// Opening

class Opening : public test::tAcctDocWorld {
 protected:
  // The area log-in hooks are cleared here because a test's lambdas capture its locals by
  // reference and must not be called after the test ends.
  void TearDown() override {
    SetAreaLogin({});
    tAcctDocWorld::TearDown();
  }
  tAcctDocHeaders headers;
  tAcctDocLines lines;
};

TEST_F(Opening, APairIsBothOpenOrBothEmpty) {
  // A plain open of the module's own area gives both objects and leaves AreaLoginResult at 0.
  ASSERT_TRUE(OpenAccountingDocumentFiles(headers, lines, false));
  ASSERT_TRUE(headers && lines);
  EXPECT_EQ(headers->AreaLoginResult, 0);
  // Closing resets both handles, so the pair is empty again.
  CloseAccountingDocumentFiles(headers, lines);
  EXPECT_FALSE(headers || lines);

  // Another station holds the tables open: no exclusive open until the
  // user gives up.
  TAcctDocLineFile other;
  // A second object opens the line table, so the exclusive open cannot take it.
  ASSERT_TRUE(other.Init(2, 0));
  // The question is asked once per scripted answer. After the first answer the open is tried
  // again; after the second it fails and leaves neither object.
  ui.decisions = {1, 2};
  EXPECT_FALSE(OpenAccountingDocumentFiles(headers, lines, true));
  EXPECT_FALSE(headers || lines);
  const std::string question = "ROZHODNUTÍ: Soubory účetních dokladů nelze otevřít pro exkluzivní přístup.";
  EXPECT_EQ(ui.log, (std::vector<std::string>{question, question}));
  // With the other holder closed, the exclusive open succeeds without asking anything.
  other.Done();
  ui.log.clear();
  EXPECT_TRUE(OpenAccountingDocumentFiles(headers, lines, true));
  EXPECT_TRUE(ui.log.empty());
  CloseAccountingDocumentFiles(headers, lines);

  // The history pair follows the same rule: both objects are open together and both are empty
  // after closing.
  tAcctDocHeaderHistory hh;
  tAcctDocLineHistory lh;
  ASSERT_TRUE(OpenDocumentHistoryFiles(hh, lh, false));
  EXPECT_TRUE(hh && lh);
  CloseDocumentHistoryFiles(hh, lh);
  EXPECT_FALSE(hh || lh);
}

TEST_F(Opening, AnotherAreaLogsInAndOutAgain) {
  int logins = 0, logouts = 0;
  std::uint8_t answer = kExtraLoggedIn;
  std::string loggedPath;
  // The log-in hook counts its calls, keeps the path it was given and returns `answer`, which the
  // test changes between the cases. The log-out hook only counts.
  SetAreaLogin({[&](std::string_view path) {
                  ++logins;
                  loggedPath = ToUtf8(path);
                  return answer;
                },
                [&] { ++logouts; }});
  const std::string area = root + "/U";
  ASSERT_TRUE(OpenAccountingDocumentFilesOfArea(FromUtf8(area), "", headers, lines, false, true));
  // An empty year code means the current fiscal-year folder, so the log-in sees the area path with
  // "/2024" appended.
  EXPECT_EQ(loggedPath, area + "/2024");
  // The log-in result is kept in the header object, and closing the pair then logs out once.
  EXPECT_EQ(headers->AreaLoginResult, kExtraLoggedIn);
  CloseAccountingDocumentFiles(headers, lines);
  EXPECT_EQ(logouts, 1);

  // An area of this module's own is not logged out.
  answer = kExtraStandardArea;
  // An explicit "2024" still goes through the log-in hook. With the standard-area answer, closing
  // does not call the log-out hook, so the count stays at 1.
  ASSERT_TRUE(OpenAccountingDocumentFilesOfArea(FromUtf8(area), "2024", headers, lines, false, true));
  CloseAccountingDocumentFiles(headers, lines);
  EXPECT_EQ(logouts, 1);

  // A failed log-in.
  answer = kExtraLoginFailed;
  ui.log.clear();
  // When the log-in fails, the open fails and leaves no object, and one message names the area
  // path.
  EXPECT_FALSE(OpenAccountingDocumentFilesOfArea(FromUtf8(area), "", headers, lines, false, true));
  EXPECT_FALSE(headers || lines);
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0], "INFORMACE: Není možné přihlásit cestu\x0e<" + area +
                           ">\x0eSoubor účetních dokladů dokladů nelze otevřít.");

  // Another fiscal year: its folder, its tables, no log-in.
  std::filesystem::create_directories(area + "/2023");
  // The counter is reset so the next open can show that a year other than the current one never
  // calls the log-in hook.
  logins = 0;
  ASSERT_TRUE(OpenAccountingDocumentFilesOfArea(FromUtf8(area), "2023", headers, lines, false, true));
  EXPECT_EQ(logins, 0);
  EXPECT_EQ(headers->AreaLoginResult, kExtraStandardArea);
  CloseAccountingDocumentFiles(headers, lines);
  // Opening another year's folder leaves the global year folder name at "2024" after closing.
  EXPECT_EQ(FiscalYearDirName.view(), "2024");
  // The tables of that year carry its number in their names and are created in its folder's
  // database.
  EXPECT_EQ(tStation(area + "/2023/").Value("SELECT count(*) FROM sqlite_master WHERE name='UDHL2023'"), 1);
}

TEST_F(Opening, MissingTablesOfAnotherArea) {
  SetAreaLogin({[](std::string_view) { return kExtraLoggedIn; }, [] {}});
  const std::string area = root + "/U";
  // Only the header table exists: the pair is not opened.
  {
    // The inner scope closes this object right after its header table has been created, so that
    // table is the only one in the area.
    TAcctDocHeaderFile only;
    ASSERT_TRUE(only.Init(2, 0));
  }
  EXPECT_FALSE(OpenAccountingDocumentFilesOfArea(FromUtf8(area), "", headers, lines, false, false));
  EXPECT_FALSE(headers || lines);
  EXPECT_EQ(ui.log.back(), "CHYBA: Soubory účetních dokladů neexistují nebo je nelze otevřít. | Akce končí.");
  std::filesystem::create_directories(root + "/X/2024");
  // The X area has a year folder but no tables. This call also differs from the one above in its
  // fifth argument, and the error text it gives differs too.
  EXPECT_FALSE(OpenAccountingDocumentFilesOfArea(FromUtf8(root + "/X"), "", headers, lines, true, false));
  EXPECT_EQ(ui.log.back(), "CHYBA: Soubory účetních dokladů neexistují. | Akce končí.");
}

TEST_F(Opening, BadYearCodesAndLongPathsAreRefusedNotCut) {
  SetAreaLogin({[](std::string_view) { return kExtraStandardArea; }, [] {}});
  const std::string area = root + "/U";
  // Each code is refused with exactly one error and no open objects: too short, a slash, a
  // parent-folder step, and a trailing blank.
  for (const char* code : {"24", "20/4", "../x", "2024 "}) {
    SCOPED_TRACE(code);
    ui.log.clear();
    EXPECT_FALSE(OpenAccountingDocumentFilesOfArea(FromUtf8(area), code, headers, lines, false, true));
    EXPECT_FALSE(headers || lines);
    ASSERT_EQ(ui.log.size(), 1u);
    EXPECT_EQ(ui.log[0].rfind("CHYBA: Chybný kód účetního roku", 0), 0u) << ui.log[0];
  }
  ui.log.clear();
  // A path of 77 characters is refused with its own error rather than cut to fit.
  const std::string longPath = "/" + std::string(76, 'x');
  EXPECT_FALSE(OpenAccountingDocumentFilesOfArea(longPath, "", headers, lines, false, true));
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0].rfind("CHYBA: Cesta k datovému souboru je příliš dlouhá:", 0), 0u) << ui.log[0];
}

// ---------------------------------------------------------------------------
// Reading one line, history

class Stored : public test::tAcctDocWorld {
 protected:
  // Both the document pair and the history pair are open for every test. The issuer name set here
  // is what the snapshots write into UH_VYSTAVIL.
  void SetUp() override {
    tAcctDocWorld::SetUp();
    ASSERT_TRUE(OpenAccountingDocumentFiles(headers, lines, false));
    ASSERT_TRUE(OpenDocumentHistoryFiles(headerHistory, lineHistory, false));
    CurrentIssuerName = "Novák"_w;
  }
  void TearDown() override {
    CurrentIssuerName.clear();
    CloseDocumentHistoryFiles(headerHistory, lineHistory);
    CloseAccountingDocumentFiles(headers, lines);
    tAcctDocWorld::TearDown();
  }
  // A document of `count` lines; the lines' kinds from `kinds` when given.
  void StoreDocument(std::uint8_t flag, std::string_view ident, int count, bool withHeader = true) {
    if (withHeader) {
      const TAcctDocHeaderRec h = HeaderOf(flag, ident, count);
      ASSERT_TRUE(headers->AddRecord(&h));
    }
    // Lines are numbered from 1 and booked to account 311 with a debit of 100 times the row
    // number, so row 2 holds 200.
    for (int r = 1; r <= count; ++r) {
      const TAcctDocLineRec l = LineOf(flag, ident, r, 311, 0, 100.0 * r);
      ASSERT_TRUE(lines->AddRecord(&l));
    }
  }
  // Counts rows straight in the U area's database with SQL, bypassing the file objects. The
  // default condition "1" counts every row.
  long long Count(const char* table, const std::string& where = "1") {
    return tStation(Dir("U")).Value(std::string("SELECT count(*) FROM \"") + table + "\" WHERE " + where);
  }

  tAcctDocHeaders headers;
  tAcctDocLines lines;
  tAcctDocHeaderHistory headerHistory;
  tAcctDocLineHistory lineHistory;
};

TEST_F(Stored, ReadsOneLine) {
  StoreDocument(0, DocIdentOf(1).view(), 3);
  // Each check runs twice: once with the open line file and once with a null file. Both find row 2
  // and both fail on row 4, which does not exist.
  for (tSoubor* file : {static_cast<tSoubor*>(lines.get()), static_cast<tSoubor*>(nullptr)}) {
    // The record passed in carries only the key parts. Its zero account and amounts are replaced
    // by the stored row's values.
    TAcctDocLineRec l = LineOf(0, DocIdentOf(1).view(), 2, 0, 0);
    ASSERT_TRUE(ReadDocumentLine(file, l));
    EXPECT_EQ(l.SU, 311);
    EXPECT_DOUBLE_EQ(l.MA_DATI, 200);
    TAcctDocLineRec missing = LineOf(0, DocIdentOf(1).view(), 4);
    EXPECT_FALSE(ReadDocumentLine(file, missing));
  }
}

TEST_F(Stored, HistorySnapshotsShareANewNumber) {
  const str15 ident = DocIdentOf(1);
  StoreDocument(0, ident.view(), 2);
  // A document under flag 1 has the same identification, but only the flag-0 document is copied
  // into the snapshot.
  StoreDocument(1, ident.view(), 1);  // the same identification under another flag
  // Two calls give snapshot numbers 1 and 2. Each copies the header, with its count of 2 lines,
  // and both lines.
  for (int i = 0; i < 2; ++i)
    WriteDocumentHistory(0, ident.view(), 1, lineHistory.get(), headerHistory.get(), nullptr, lines.get(),
                         headers.get());
  tStation station(Dir("U"));
  EXPECT_EQ(station.Rows("SELECT UH_PRIZNAK, UH_IDENTIFIKACE, PORADI, Povaha, UH_VYSTAVIL, UH_POCET_RADKU "
                         "FROM \"UDHH2024\" ORDER BY PORADI"),
            (std::vector<std::string>{"0|202403001200001|1|1|Novák|2", "0|202403001200001|2|1|Novák|2"}));
  EXPECT_EQ(station.Rows("SELECT UR_PRIZNAK, UR_RADEK, PORADI, UR_MA_DATI FROM \"UDPH2024\" ORDER BY 3, 2"),
            (std::vector<std::string>{"0|1|1|100.0", "0|2|1|200.0", "0|1|2|100.0", "0|2|2|200.0"}));
  // UlozenoDne holds today's date string, so both snapshots carry it.
  EXPECT_EQ(station.Value("SELECT count(*) FROM \"UDHH2024\" WHERE UlozenoDne='" + ToUtf8(TodayStr()) + "'"),
            2);
}

TEST_F(Stored, LineSnapshotsAheadOfTheHeadersPushTheNumber) {
  const str15 ident = DocIdentOf(2);
  StoreDocument(0, ident.view(), 1);
  // A line snapshot numbered 5 already exists without a matching header snapshot.
  TAcctDocLineHistoryRec ahead{};
  ahead.UR = LineOf(0, ident.view(), 1);
  ahead.PORADI = 5;
  ASSERT_TRUE(lineHistory->AddRecord(&ahead));
  // The new number is one past the highest in either history table, 5 + 1 = 6, and the header and
  // its lines share it.
  WriteDocumentHistory(0, ident.view(), 1, lineHistory.get(), headerHistory.get(), nullptr, lines.get(),
                       headers.get());
  EXPECT_EQ(Count("UDHH2024", "PORADI=6"), 1);
  EXPECT_EQ(Count("UDPH2024", "PORADI=6"), 1);
}

TEST_F(Stored, MissingHeaderStillGivesASnapshot) {
  const str15 ident = DocIdentOf(3);
  // Flag 2 and no header record: only the two lines are stored.
  StoreDocument(2, ident.view(), 2, false);
  WriteDocumentHistory(2, ident.view(), 1, lineHistory.get(), headerHistory.get(), nullptr, lines.get(),
                       headers.get());
  // The header snapshot is built from the flag, the identification and the issuer even though no
  // header exists, and both lines take snapshot number 1.
  EXPECT_EQ(
      tStation(Dir("U")).Rows("SELECT UH_PRIZNAK, UH_IDENTIFIKACE, PORADI, UH_VYSTAVIL FROM \"UDHH2024\""),
      (std::vector<std::string>{"2|202403001200003|1|Novák"}));
  EXPECT_EQ(Count("UDPH2024", "PORADI=1"), 2);
  // Without all four files nothing is written.
  WriteDocumentHistory(2, ident.view(), 1, nullptr, headerHistory.get(), nullptr, lines.get(), headers.get());
  EXPECT_EQ(Count("UDHH2024"), 1);
}

// ---------------------------------------------------------------------------
// Deleting a document

class Deleting : public Stored {
 protected:
  void SetUp() override {
    Stored::SetUp();
    // A file object takes its folder when it is made: after the paths.
    issuedFile = std::make_unique<tZahlFakt>();
    issuedPaymentsFile = std::make_unique<tFileFaUF>();
    receivedFile = std::make_unique<tFileLH>();
    receivedPaymentsFile = std::make_unique<tFileLFUF>();
    // The four invoice files are created empty in their own areas before the invoices are added.
    for (tSoubor* f : InvoiceFiles()) ASSERT_TRUE(f->Init(2, 0));
    // The issued invoice 50/02/"0001" has a total of 1000 and an order amount of 1000. The
    // received invoice 60/02/"0002" has a total of 800 and an order amount left at zero.
    TIssuedInvoiceHeaderRec fv{};
    fv.Identifikace = DocIdentOf(50, 2, "0001");
    fv.TYP = 1;
    fv.FORM_UHR = 2;
    fv.CastkaCelkem = 1000;
    fv.CASTKA_PRIKAZU = 1000;
    ASSERT_TRUE(issuedFile->AddRecord(&fv));
    TReceivedInvoiceHeaderRec fd{};
    fd.IDENTIFIKACE = DocIdentOf(60, 2, "0002");
    fd.TYP = 1;
    fd.CASTKA_CELKEM = 800;
    ASSERT_TRUE(receivedFile->AddRecord(&fd));
  }
  void TearDown() override {
    receivedPaymentsFile.reset();
    receivedFile.reset();
    issuedPaymentsFile.reset();
    issuedFile.reset();
    Stored::TearDown();
  }
  // The same four files in the same order, once as a list for Init and once as the delete's
  // parameter.
  std::vector<tSoubor*> InvoiceFiles() {
    return {issuedFile.get(), issuedPaymentsFile.get(), receivedFile.get(), receivedPaymentsFile.get()};
  }
  tDocInvoiceFiles Invoices() {
    return {issuedFile.get(), issuedPaymentsFile.get(), receivedFile.get(), receivedPaymentsFile.get()};
  }

  // Line `row` of the paying document that pays invoice `invoice` with
  // input kind `kind` (payment-order mark `order`); the payment is written.
  void PayingLine(int row, std::uint8_t kind, std::uint8_t order, double amount) {
    // Kinds 1, 2 and 9 point to the issued invoice; any other kind points to the received one.
    const bool issuedSide = kind == 1 || kind == 2 || kind == 9;
    TAcctDocLineRec l = LineOf(0, doc.view(), row, 311, 0, 0, amount);
    l.DRUH_VSTUPU = kind;
    l.PRIZNAK_FDsPU = order;
    l.KLICVSTUPU = issuedSide ? DocIdentOf(50, 2, "0001").view() : DocIdentOf(60, 2, "0002").view();
    ASSERT_TRUE(lines->AddRecord(&l));
    // The line is stored first and its payment written after it. The mark decides the issued
    // call's flag when it is 2 and the received call's flag when it is 1.
    if (issuedSide) {
      ASSERT_TRUE(WriteIssuedInvoicePayment(issuedFile.get(), issuedPaymentsFile.get(), l.KLICVSTUPU.view(),
                                            "1", doc.view(), row, amount, amount, "", "10.03.2024", 1, 0,
                                            order == 2, "", {}, nullptr, false));
    } else {
      ASSERT_TRUE(WriteReceivedInvoicePayment(receivedFile.get(), receivedPaymentsFile.get(),
                                              l.KLICVSTUPU.view(), "1", doc.view(), row, amount, amount, "",
                                              "10.03.2024", 3, 0, order == 1, "", {}, nullptr));
    }
  }
  TIssuedInvoiceHeaderRec Issued() {
    TIssuedInvoiceHeaderRec h{};
    EXPECT_TRUE(FindIssuedInvoiceHeaderIn(DocIdentOf(50, 2, "0001").view(), issuedFile.get(), h));
    return h;
  }
  TReceivedInvoiceHeaderRec Received() {
    TReceivedInvoiceHeaderRec h{};
    EXPECT_TRUE(ReadReceivedInvoiceHeader(DocIdentOf(60, 2, "0002").view(), receivedFile.get(), h));
    return h;
  }
  // Counts the rows of one payment table in the "F" or "L" area's database.
  long long Payments(const char* area, const char* table) {
    return tStation(Dir(area)).Value(std::string("SELECT count(*) FROM \"") + table + "\"");
  }

  // The paying document is number 7 of March in series "0021".
  const str15 doc = DocIdentOf(7, 3, "0021");
  std::unique_ptr<tZahlFakt> issuedFile;
  std::unique_ptr<tFileFaUF> issuedPaymentsFile;
  std::unique_ptr<tFileLH> receivedFile;
  std::unique_ptr<tFileLFUF> receivedPaymentsFile;
};

TEST_F(Deleting, CancelsThePaymentsOfItsLines) {
  const TAcctDocHeaderRec h = HeaderOf(0, doc.view(), 6);
  ASSERT_TRUE(headers->AddRecord(&h));
  PayingLine(1, 9, 2, 100);  // issued, with the payment-order mark
  PayingLine(2, 1, 0, 50);   // issued, without it
  PayingLine(3, 10, 1, 30);  // received, with the mark
  PayingLine(4, 3, 0, 20);   // received, without it
  TAcctDocLineRec plain = LineOf(0, doc.view(), 5, 221, 0, 200);
  ASSERT_TRUE(lines->AddRecord(&plain));
  // A line of an invoice that is gone: nothing left to cancel.
  TAcctDocLineRec gone = LineOf(0, doc.view(), 6, 311, 0, 0, 10);
  gone.DRUH_VSTUPU = 2;
  gone.KLICVSTUPU = DocIdentOf(99, 2, "0001").view();
  ASSERT_TRUE(lines->AddRecord(&gone));
  StoreDocument(0, DocIdentOf(8, 3, "0021").view(), 1);  // another document stays
  EXPECT_DOUBLE_EQ(Issued().CASTKA_PRIKAZU, 900);
  EXPECT_DOUBLE_EQ(Received().CASTKA_PRIKAZU, 30);
  EXPECT_DOUBLE_EQ(Issued().NezaplacenaCastka, 850);

  EXPECT_TRUE(DeleteAccountingDocument(doc.view(), 0, headers.get(), lines.get(), Invoices()));
  EXPECT_EQ(Count("UDHL2024", "IDENTIFIKACE='" + ToUtf8(doc) + "'"), 0);
  EXPECT_EQ(Count("UDPO2024", "IDENTIFIKACE='" + ToUtf8(doc) + "'"), 0);
  EXPECT_EQ(Count("UDPO2024"), 1);
  EXPECT_EQ(Count("UDHL2024"), 1);
  // Both payment tables end up empty, and the issued invoice is back at 1000 for both amounts
  // while the received order amount returns to 0.
  EXPECT_EQ(Payments("F", "FaUF2024"), 0);
  EXPECT_EQ(Payments("L", "LFUF2024"), 0);
  EXPECT_DOUBLE_EQ(Issued().CASTKA_PRIKAZU, 1000);
  EXPECT_DOUBLE_EQ(Issued().NezaplacenaCastka, 1000);
  EXPECT_DOUBLE_EQ(Received().CASTKA_PRIKAZU, 0);
  // Nothing happens without the document files.
  EXPECT_TRUE(DeleteAccountingDocument(DocIdentOf(8, 3, "0021").view(), 0, nullptr, lines.get(), Invoices()));
  EXPECT_EQ(Count("UDPO2024"), 1);
}

TEST_F(Deleting, StopsWhenAPaymentCannotBeCancelled) {
  const TAcctDocHeaderRec h = HeaderOf(0, doc.view(), 2);
  ASSERT_TRUE(headers->AddRecord(&h));
  PayingLine(1, 3, 0, 20);
  PayingLine(2, 1, 0, 50);
  // Another station edits the issued invoice.
  tZahlFakt other;
  ASSERT_TRUE(other.Init(2, 0));
  std::int32_t recNo = 0;
  ASSERT_TRUE(other.FindKey(1, recNo, DocIdentOf(50, 2, "0001").view()));
  ASSERT_TRUE(other.LockRec(1, recNo));

  {
    tChange save;  // the caller's change goes down with it
    EXPECT_FALSE(DeleteAccountingDocument(doc.view(), 0, headers.get(), lines.get(), Invoices()));
  }
  other.UnLockAllRecs();
  other.Done();
  EXPECT_EQ(Count("UDHL2024"), 1);
  EXPECT_EQ(Count("UDPO2024"), 2);
  EXPECT_EQ(Payments("F", "FaUF2024"), 1);
  EXPECT_EQ(Payments("L", "LFUF2024"), 1);
  EXPECT_DOUBLE_EQ(Issued().NezaplacenaCastka, 950);

  // Free again: the delete goes through.
  EXPECT_TRUE(DeleteAccountingDocument(doc.view(), 0, headers.get(), lines.get(), Invoices()));
  EXPECT_EQ(Count("UDPO2024"), 0);
  EXPECT_EQ(Payments("F", "FaUF2024") + Payments("L", "LFUF2024"), 0);
}

TEST_F(Deleting, JobSheetItemsOfOrderedLinesOnly) {
  auto jobs = OpenJobSheetFile(2, 0);
  ASSERT_TRUE(jobs);
  const TAcctDocHeaderRec h = HeaderOf(0, doc.view(), 4);
  struct tLine {
    const char* order;
    std::uint8_t type;
  };
  // Three lines of order Z1 with types 3, 4 and 2, plus one line with no order, whose item is
  // filed under Z2.
  const tLine made[] = {{"Z1", 3}, {"Z1", 4}, {"Z1", 2}, {"", 3}};
  int row = 0;
  for (const tLine& m : made) {
    TAcctDocLineRec l = LineOf(0, doc.view(), ++row);
    l.ZAKAZKA = m.order;
    l.TYP_VETY_ZL = m.type;
    ASSERT_TRUE(lines->AddRecord(&l));
    Str key;
    ASSERT_TRUE(
        AddJobSheetItem(*jobs, std::string_view(m.order).empty() ? "Z2" : m.order, m.type, key, h, l));
  }
  DeleteJobSheetItemsOfDocument(doc.view(), 0, lines.get(), jobs.get());
  // One of Z1's three items is left, so the line type decides which items go. The Z2 item is not
  // touched, because its line names no order.
  EXPECT_EQ(CountJobSheetItems("Z1", kAnyJobSheetType, false, jobs.get()), 1);
  EXPECT_EQ(CountJobSheetItems("Z2", kAnyJobSheetType, false, jobs.get()), 1);
  // The call must also be usable with no job-sheet file.
  DeleteJobSheetItemsOfDocument(doc.view(), 0, lines.get(), nullptr);
}

}  // namespace
}  // namespace qir
