// Banks: the reload from the bank list file, the lookup by code, the three
// pickers and the dialog.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>

#include "base/Numbers.h"
#include "codelists/a_FiBank.h"
#include "records/Files.h"
#include "tests/codelists/CodeListWorld.h"

namespace qir {
namespace {

using test::Pad;
using test::tGuiScript;
using test::tTerminated;

// Captions and messages that the GUI scripts and message checks compare against, kept exactly as
// the program shows them, including the leading space of kPicker.
constexpr const char* kList = "Aktualizace číselníku bankovních ústavů";
constexpr const char* kPicker = " Vyberte z číselníku bankovních ústavů";
// First line of every list written here: the HeaderLineIsNotRead test shows that the reload drops
// the first line whatever it holds, so a list without this line loses its first bank.
constexpr const char* kHeader = "Kód platebního styku;Název;SWIFT;\r\n";
// Error the bank dialog reports when the code typed on insert is already stored, whether it was
// there before or another user stored it meanwhile.
constexpr const char* kTaken = "CHYBA: Pokoušíte se zadat již existující banku.";

// The record is value-initialized first, so any field not set here stays zero and an omitted
// description ends up as an empty text.
TBankRecord Bank(std::uint16_t code, std::string_view name, std::string_view swift,
                 std::string_view description = {}) {
  TBankRecord r{};
  r.KOD = code;
  r.NAZEV = FromUtf8(name);
  r.SWIFT = FromUtf8(swift);
  r.POPIS = FromUtf8(description);
  return r;
}

// "code|name|SWIFT|description" (UTF-8).
std::string Text(const TBankRecord& r) {
  // The code is written as four digits with leading zeros, e.g. 7 gives "0007", so the expected
  // strings can be compared as plain text.
  return ToUtf8(LongToStrZ(r.KOD, 4)) + "|" + ToUtf8(r.NAZEV) + "|" + ToUtf8(r.SWIFT) + "|" + ToUtf8(r.POPIS);
}

class Banks : public test::tCodeListWorld {
 protected:
  void SetUp() override {
    tCodeListWorld::SetUp();
    // Remembered before overwriting; when the variable was unset, savedProgramDir_ stays empty and
    // TearDown unsets it again.
    if (const char* dir = std::getenv("QIR_PROGRAM_DIR")) savedProgramDir_ = dir;
    ::setenv("QIR_PROGRAM_DIR", root.c_str(), 1);
  }
  void TearDown() override {
    if (savedProgramDir_.empty())
      ::unsetenv("QIR_PROGRAM_DIR");
    else
      ::setenv("QIR_PROGRAM_DIR", savedProgramDir_.c_str(), 1);
    tCodeListWorld::TearDown();
  }

  // The bank list of the program directory, UTF-8 as the file is written.
  std::string WriteList(std::string_view utf8) {
    const std::string path = root + "/kody_bank_CR.csv";
    // Binary mode and truncation keep the CRLF line ends of the text byte for byte and replace any
    // list left by an earlier case.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << utf8;
    return path;
  }
  // Every stored bank as Text(); the expectations below list them by ascending code.
  std::vector<std::string> Stored() {
    std::vector<std::string> out;
    for (const TBankRecord& r : Records<TBankRecord>(kBankList)) out.push_back(Text(r));
    return out;
  }
  // The reload's writing part on the list file.
  bool Load(const std::string& path) {
    auto file = OpenCodeListFile(kBankList);
    EXPECT_TRUE(file);
    std::FILE* in = std::fopen(path.c_str(), "rb");
    EXPECT_NE(in, nullptr);
    // The result of LoadBanksFromCsv is returned only after the input stream is closed and the
    // list file is released with Done, so Stored() reads what the load left.
    const bool done = LoadBanksFromCsv(in, *file);
    std::fclose(in);
    file->Done();
    return done;
  }

 private:
  // Value of QIR_PROGRAM_DIR before SetUp; empty when it was unset.
  std::string savedProgramDir_;
};

// ParseBankListLine on single lines: a line is taken only if it has a code of 0 to 9999 and at
// least three ';'; HTML entities in the name are decoded and the name is cut to 50 characters with
// the whole name kept in the description.
TEST_F(Banks, LinesOfTheListGiveBanks) {
  const std::string longName = "Banka s opravdu velmi dlouhým názvem, který přesahuje padesát znaků";
  struct tCase {
    const char* name;
    std::string line;  // UTF-8, as in the file
    bool taken;
    std::string bank;  // Text() of the bank
  };
  const tCase cases[] = {
      {"entities and Czech letters", "5800;J&amp;T &quot;BANKA&quot;, a.s.;JTBPCZPP;", true,
       "5800|J&T \"BANKA\", a.s.|JTBPCZPP|"},
      {"leading zeros", "007;Česká spořitelna;GIBACZPX;", true, "0007|Česká spořitelna|GIBACZPX|"},
      {"text after the third ; is ignored", "0100;Komerční banka;KOMBCZPP;Praha;1", true,
       "0100|Komerční banka|KOMBCZPP|"},
      {"garbage after the digits is ignored", "0300x;ČSOB;CEKOCZPP;", true, "0300|ČSOB|CEKOCZPP|"},
      {"a name over 50 characters: 50 in the name, whole in the description", "2010;" + longName + ";X;", true,
       "2010|" + ToUtf8(FromUtf8(longName).substr(0, 50)) + "|X|" + longName},
      {"a SWIFT over 30 characters is cut", "3030;Air Bank;" + std::string(35, 'A') + ";", true,
       "3030|Air Bank|" + std::string(30, 'A') + "|"},
      {"empty line", "", false, ""},
      {"two ; only", "0600;MONETA;AGBACZPP", false, ""},
      {"one ; only", "0600;MONETA", false, ""},
      {"a code above 9999 would wrap into another bank's", "70800;Cizí;XXXX;", false, ""},
      {"a negative code", "-5;Cizí;XXXX;", false, ""},
      {"the highest code", "9999;Poslední;ZZZZ;", true, "9999|Poslední|ZZZZ|"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Pre-filled with junk in every field, so a taken line has to overwrite all of them; for
    // example the entities case must leave the description empty.
    TBankRecord bank = Bank(1, "smetí", "smetí", "smetí");
    EXPECT_EQ(ParseBankListLine(c.line, bank), c.taken);
    // For a rejected line the record's contents are not checked.
    if (c.taken) {
      EXPECT_EQ(Text(bank), c.bank);
    }
  }
}

// Bank 800 is in both the table and the file, so it is replaced whole and loses its hand-written
// description; 6666 is not in the file and is kept; the empty line and the code 10100 are skipped
// without any message.
TEST_F(Banks, ReloadRewritesTheFilesBanksWholeAndKeepsTheOthers) {
  Add(kBankList, Bank(800, "Spořitelna (stará)", "OLDXCZPP", "popis zapsaný ručně"));
  Add(kBankList, Bank(6666, "Banka mimo soubor", "MIMOCZPP", "zůstane"));
  // The last line has no line end, yet bank 5800 is still loaded.
  const std::string path = WriteList(std::string(kHeader) +
                                     "0800;Česká spořitelna, a.s.;GIBACZPX;\r\n"
                                     "\r\n"
                                     "0100;Komerční banka, a.s.;KOMBCZPP;\r\n"
                                     "10100;Přetečení kódu;WRAPCZPP;\r\n"
                                     "5800;J&amp;T BANKA, a.s.;JTBPCZPP;");
  const std::vector<std::string> expected = {
      "0100|Komerční banka, a.s.|KOMBCZPP|",
      "0800|Česká spořitelna, a.s.|GIBACZPX|",
      "5800|J&T BANKA, a.s.|JTBPCZPP|",
      "6666|Banka mimo soubor|MIMOCZPP|zůstane",
  };
  EXPECT_TRUE(Load(path));
  EXPECT_EQ(Stored(), expected);
  // A second load of the same file gives the same table, so the reload can be repeated.
  EXPECT_TRUE(Load(path)) << "a second reload";
  EXPECT_EQ(Stored(), expected);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(Banks, HeaderLineIsNotRead) {
  // Without kHeader the first bank line takes its place and is dropped; a bare "\n" line end is
  // read as well.
  const std::string path = WriteList("0100;Komerční banka;KOMBCZPP;\r\n0300;ČSOB;CEKOCZPP;\n");
  EXPECT_TRUE(Load(path));
  EXPECT_EQ(Stored(), std::vector<std::string>{"0300|ČSOB|CEKOCZPP|"});
}

// Each bank was its own write, so a failure part-way left half a reload.
TEST_F(Banks, ReloadFailingPartWayLeavesTheListAsItWas) {
  Add(kBankList, Bank(800, "Spořitelna", "GIBACZPX", "ručně"));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((root + "/2024/qir.sqlite").c_str(), &db), SQLITE_OK);
  // The trigger aborts any insert once the table holds two rows, so the reload of three banks
  // fails part-way through its writes.
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TRIGGER full_disk BEFORE INSERT ON \"BANK2024\" "
                         "WHEN (SELECT count(*) FROM \"BANK2024\") >= 2 BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const std::string path = WriteList(std::string(kHeader) +
                                     "0800;Česká spořitelna, a.s.;GIBACZPX;\r\n"
                                     "0100;Komerční banka;KOMBCZPP;\r\n"
                                     "0300;ČSOB;CEKOCZPP;\r\n");
  auto file = OpenCodeListFile(kBankList);
  std::FILE* in = std::fopen(path.c_str(), "rb");
  // The failed write comes out of LoadBanksFromCsv as tTerminated.
  EXPECT_THROW(LoadBanksFromCsv(in, *file), tTerminated);
  std::fclose(in);
  file->Done();
  // Only the bank stored before the reload remains, with its old name and description: neither the
  // rewrite of 800 nor any insert survives.
  EXPECT_EQ(Stored(), std::vector<std::string>{"0800|Spořitelna|GIBACZPX|ručně"});
}

TEST_F(Banks, ReloadAsksAndReportsWhatStopsIt) {
  Add(kBankList, Bank(800, "Spořitelna", "GIBACZPX", "ručně"));
  // Level 2 is the lowest at which the reload button is shown (see
  // OnlySupervisorsGetTheReloadButton).
  UserAccessLevel = 2;
  const std::string path = root + "/kody_bank_CR.csv";
  struct tCase {
    const char* name;
    bool writeFile;
    const char* answer;
    bool held;
    std::vector<std::string> messages;
    std::vector<std::string> banks;
  };
  const tCase cases[] = {
      {"the question answered back", true, "<Esc>zpět", false, {}, {"0800|Spořitelna|GIBACZPX|ručně"}},
      {"no file", false, "ANO", false, {"INFORMACE: Vstupní soubor neexistuje!\r" + path},
       {"0800|Spořitelna|GIBACZPX|ručně"}},
      {"the list held by another user, the wait broken",
       true,
       "ANO",
       true,
       {"INFORMACE: Číselník bank nelze zamčít, jeho naplnění nebude provedeno."},
       {"0800|Spořitelna|GIBACZPX|ručně"}},
      {"reloaded", true, "ANO", false, {}, {"0100|Komerční banka|KOMBCZPP|", "0800|ČS|GIBACZPX|"}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    // The file is removed before every case, so the "no file" case finds none and the other cases
    // write a fresh one.
    std::remove(path.c_str());
    if (c.writeFile) WriteList(std::string(kHeader) + "0800;ČS;GIBACZPX;\r\n0100;Komerční banka;KOMBCZPP;\r\n");
    // A second user's handle on the list; in the held case it takes the lock, and waitBreaks makes
    // the reload's first wait end as broken, so the reload gives up with its message.
    auto other = Other(kBankList);
    if (c.held) {
      ASSERT_TRUE(other->Lock(1));
      ui.waitBreaks = {true};
    }
    std::vector<std::string> rows;
    tGuiScript script;
    script.Expect(kList).Click("CSV");
    script.Expect("Obnovit číselník ze souboru").Expect(path).Click(c.answer);
    // The rows are read after the question, so they show the list as it stands after the reload or
    // the refusal.
    script.Expect(kList).Inspect([&](QDialog& w) { rows = Rows(w); }).Key(Qt::Key_Escape);
    EditBanks();
    other->Done();

    std::vector<std::string> shown;
    // Notices beginning with "ČEKÁNÍ" come from waiting; they are dropped, so only the reported
    // outcome is compared.
    for (const std::string& m : Messages())
      if (m.rfind("ČEKÁNÍ", 0) != 0) shown.push_back(m);
    EXPECT_EQ(shown, c.messages);
    EXPECT_EQ(Stored(), c.banks);
    EXPECT_EQ(rows.size(), c.banks.size()) << "the list shows what is stored";
    EXPECT_EQ(script.Pending(), 0u);
  }
}

// The reload button is found by its tooltip and must be visible at levels 2 and 3 but not at level
// 1.
TEST_F(Banks, OnlySupervisorsGetTheReloadButton) {
  for (const std::uint8_t level : {1, 2, 3}) {
    SCOPED_TRACE(static_cast<int>(level));
    UserAccessLevel = level;
    bool button = false;
    tGuiScript script;
    script.Expect(kList).Inspect([&](QDialog& w) {
      for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->toolTip() == QString::fromUtf8("obnovení číselníku z textového souboru")) button = b->isVisible();
    });
    script.Key(Qt::Key_Escape);
    EditBanks();
    EXPECT_EQ(button, level >= 2);
    EXPECT_EQ(script.Pending(), 0u);
  }
}

// GetBank returns whether the code exists; on a miss it zeroes the whole record and sets only KOD
// to the asked code, and memcmp checks this byte for byte, padding included.
TEST_F(Banks, LookupByCode) {
  Add(kBankList, Bank(800, "Česká spořitelna", "GIBACZPX", "popis"));
  struct tCase {
    const char* name;
    std::uint16_t code;
    bool found;
    std::string bank;
  };
  const tCase cases[] = {
      {"found", 800, true, "0800|Česká spořitelna|GIBACZPX|popis"},
      {"missing: zero but for the code", 801, false, "0801|||"},
      {"missing below every code", 1, false, "0001|||"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Junk in every field, so a miss has to clear them.
    TBankRecord r = Bank(1234, "smetí", "smetí", "smetí");
    EXPECT_EQ(GetBank(c.code, r), c.found);
    EXPECT_EQ(Text(r), c.bank);
    if (!c.found) {
      TBankRecord zero{};
      zero.KOD = c.code;
      EXPECT_EQ(std::memcmp(&r, &zero, sizeof r), 0) << "every byte but the code is zero";
    }
  }
}

// Each picker opens at the row matching the typed value, or at the next row in its order, and
// Return takes that row; for example SWIFT "GZ" sorts after GIBACZPX and before KOMBCZPP, so it
// lands on bank 100.
TEST_F(Banks, PickersOpenInTheirOrderAtTheTypedValue) {
  Add(kBankList, Bank(800, "Česká spořitelna, a.s.", "GIBACZPX"));
  Add(kBankList, Bank(2010, "Fio banka, a.s.", "FIOBCZPP"));
  Add(kBankList, Bank(100, "Komerční banka, a.s.", "KOMBCZPP"));
  Add(kBankList, Bank(5500, "Raiffeisenbank a.s.", "RZBCCZPP"));
  struct tCase {
    const char* name;
    // The pickers get references to code, name and swift captured by the lambdas, so what they
    // write back is still visible after the loop.
    std::function<bool(TBankRecord&)> pick;
    const char* order;
    std::uint16_t chosen;
  };
  std::uint16_t code = 2000;
  str50 name = FromUtf8("K");
  str30 swift = "GZ";  // no bank has it: the next in collation order
  const tCase cases[] = {
      {"by code", [&](TBankRecord& r) { return SelectBankByCode(code, &r); }, "tříděno dle kódu banky", 2010},
      {"by name", [&](TBankRecord& r) { return SelectBankByName(name, &r); }, "tříděno dle názvu a kódu banky",
       100},
      {"by SWIFT", [&](TBankRecord& r) { return SelectBankBySwift(swift, &r); }, "tříděno dle SWIFT a kódu banky",
       100},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    TBankRecord chosen{};
    tGuiScript script;
    script.Expect(kPicker).Expect(c.order).Key(Qt::Key_Return);
    EXPECT_TRUE(c.pick(chosen));
    EXPECT_EQ(chosen.KOD, c.chosen);
    EXPECT_EQ(script.Pending(), 0u);
  }
  // Each picker writes the chosen bank's value back into the variable it was given: 2000 becomes
  // 2010, "K" becomes the full name and "GZ" the full SWIFT.
  EXPECT_EQ(code, 2010);
  EXPECT_EQ(ToUtf8(name), "Komerční banka, a.s.");
  EXPECT_EQ(ToUtf8(swift), "KOMBCZPP");
}

TEST_F(Banks, RowTextAndHeader) {
  tAktualizaceCisBanky list;
  ASSERT_TRUE(list.Init(70, 0, "x", list.HeaderText(), "A", 0));
  // Header columns are as wide as the record fields: code 4, name 50, SWIFT 30, description 100.
  EXPECT_EQ(ToUtf8(list.HeaderText()),
            " " + Pad("Kód", 4) + " " + Pad("Název", 50) + " " + Pad("SWIFT", 30) + " " + Pad("Popis", 100));
  Str row;
  const TBankRecord bank = Bank(7, "Banka", "BANKCZPP", "popis");
  list.FormatRecord(&bank, row);
  EXPECT_EQ(ToUtf8(row), " 0007 " + Pad("Banka", 50) + " " + Pad("BANKCZPP", 30) + " " + Pad("popis", 100));
  EXPECT_EQ(list.File->Name, "BANK2024");
  // Three keys on the file, one for each order the pickers show.
  EXPECT_EQ(list.File->KeyCount, 3);
  list.Done();
}

TEST_F(Banks, DialogRefusesATakenCode) {
  Add(kBankList, Bank(800, "Česká spořitelna", "GIBACZPX"));
  tGuiScript script;
  script.Expect(kList).Key(Qt::Key_Insert);
  // Insert opens an empty dialog; 800 goes into the code field, Return moves to the name, and F2
  // tries to save; the taken code keeps the dialog open, and Escape discards it.
  script.Expect(" BANKA - pořízení").Type("800").Key(Qt::Key_Return).Type("Jiná").Key(Qt::Key_F2);
  script.Expect(" BANKA - pořízení").Key(Qt::Key_Escape);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditBanks();
  EXPECT_EQ(Messages(), std::vector<std::string>{kTaken});
  EXPECT_EQ(Stored(), std::vector<std::string>{"0800|Česká spořitelna|GIBACZPX|"});
  EXPECT_EQ(script.Pending(), 0u);
}

// The name field accepted 100 characters of which the record kept 50.
TEST_F(Banks, NameFieldTakesWhatTheRecordKeeps) {
  tGuiScript script;
  script.Expect(kList).Key(Qt::Key_Insert);
  script.Expect(" BANKA - pořízení").Type("300").Key(Qt::Key_Return);
  // One hundred characters are typed, but the field accepts only 50, so only the N's reach the
  // record.
  script.Type(std::string(50, 'N') + std::string(50, 'x')).Key(Qt::Key_F2);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditBanks();
  EXPECT_EQ(Stored(), std::vector<std::string>{"0300|" + std::string(50, 'N') + "||"});
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(script.Pending(), 0u);
}

// While the save waits for the lock, the other user stores bank 600 and unlocks; the code must be
// checked again under the lock and refused.
TEST_F(Banks, CodeStoredByAnotherUserMeanwhileIsRefusedUnderTheLock) {
  auto other = Other(kBankList);
  ASSERT_TRUE(other);
  ui.onFirstWait = [&] {
    const TBankRecord theirs = Bank(600, "Cizí", "CIZICZPP");
    other->AddRecord(&theirs);
    other->UnLock();
  };
  tGuiScript script;
  script.Expect(kList).Key(Qt::Key_Insert);
  script.Expect(" BANKA - pořízení").Type("600").Key(Qt::Key_Return).Type("Moje");
  // The other handle locks the list just before F2, so the save has to wait, which fires
  // onFirstWait.
  script.Inspect([&](QDialog&) { ASSERT_TRUE(other->Lock(1)); }).Key(Qt::Key_F2);
  script.Expect(" BANKA - pořízení").Key(Qt::Key_Escape);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditBanks();
  other->Done();
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages().back(), kTaken);
  EXPECT_EQ(Stored(), std::vector<std::string>{"0600|Cizí|CIZICZPP|"});
  EXPECT_EQ(script.Pending(), 0u);
}

// The windows, saved for people to look at.
TEST_F(Banks, Screenshots) {
  Add(kBankList, Bank(100, "Komerční banka, a.s.", "KOMBCZPP"));
  Add(kBankList, Bank(800, "Česká spořitelna, a.s.", "GIBACZPX", "hlavní banka demo firmy"));
  Add(kBankList, Bank(5800, "J&T BANKA, a.s.", "JTBPCZPP"));
  UserAccessLevel = 2;
  tGuiScript script;
  // Down then Return opens the second bank in code order for editing.
  script.Expect(kList).Inspect(test::SaveShot("banks_list")).Key(Qt::Key_Down).Key(Qt::Key_Return);
  script.Expect(" BANKA - oprava").Inspect(test::SaveShot("banks_dialog")).Key(Qt::Key_Escape);
  script.Expect(kList).Click("CSV");
  // The question is answered back, so the screenshots leave the list unchanged.
  script.Expect("Obnovit").Inspect(test::SaveShot("banks_reload_question")).Click("<Esc>zpět");
  script.Expect(kList).Key(Qt::Key_Escape);
  EditBanks();
  EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace
}  // namespace qir
