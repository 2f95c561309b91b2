/*
 * Tests the external address code list. It covers the line and header a picker shows, the address
 * file's definition and reading with notes, the refusal of a too-long data path, the picker window
 * and ChooseExtAddress. ExtAddressTest makes a temporary code-list path with a 2024 fiscal-year
 * directory. Add writes each address through tAddressWriter, which supplies the notes of the
 * record. Address fills a record with fixed values for everything but code, firm, account, bank
 * and notes. Each file opened is closed with Done, and TearDown clears the path and shuts the
 * engine down before removing the directory.
 */
#include "ui/a_Anc_EA.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QListWidget>
#include <QPixmap>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "records/Engine.h"
#include "records/Paths.h"
#include "tests/support/FakeUi.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/ModalRun.h"

namespace qir {
namespace {

using test::tGuiScript;

// The address file that also writes the notes of the record it adds.
class tAddressWriter : public tExtAdresy {
 public:
  std::string notes;  // windows-1250

 protected:
  // Gives text only for the field named NOTES and only when notes are set; for any other field, or
  // with no notes, it returns false with no text.
  bool MemoText(int field, const void*, std::string& utf8Text) override {
    if (Fields[static_cast<std::size_t>(field)].Name != "NOTES" || notes.empty()) return false;
    // The notes are kept in windows-1250, and the hook hands them over as UTF-8.
    utf8Text = ToUtf8(notes);
    return true;
  }
};

tExtAddress Address(std::string_view code, std::string_view firm, std::string_view account = "",
                    std::uint16_t bank = 0, std::string_view notes = "") {
  // The firm name, bank name and notes are converted from UTF-8, since the record holds
  // windows-1250 text.
  tExtAddress a;
  a.Veta.MATCH_CODE = code;
  a.Veta.NAZ_FIRM[0] = FromUtf8(firm);
  a.Veta.ICO = "12345678";
  a.Veta.BS = account;
  a.Veta.ZVL_DISP = bank;
  a.Veta.MESTO_FIRM = "Brno";
  a.Veta.DIC_FIRM = "CZ12345678";
  a.Veta.NAZ_UST = FromUtf8("Komerční banka");
  a.Notes = FromUtf8(notes);
  return a;
}

// One code-list path per test with the address file of fiscal year 2024.
class ExtAddressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qir-exad-XXXXXX";
    dir_ = std::string(::mkdtemp(tmpl)) + "/";
    std::filesystem::create_directories(dir_ + "2024");
    WorkDir = dir_;
    FiscalYearDirName = "2024";
    CodeListDataPath = dir_;
  }
  void TearDown() override {
    CodeListDataPath.clear();
    tEngine::Get().Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::int32_t Add(const tExtAddress& a) {
    tAddressWriter file;
    file.Init(2, 0);
    EXPECT_TRUE(file.Ok);
    file.notes = a.Notes;
    std::int32_t recNo = 0;
    EXPECT_TRUE(file.AddRec(recNo, &a.Veta));
    file.Done();
    return recNo;
  }
  test::tFakeUi ui_;
  std::string dir_;
};

TEST(ExtAddressLine, Columns) {
  // The columns after the account are the city padded to 26, the tax number to 16 and the bank
  // name to 18.
  const std::string rest =
      PadRight("Brno", 26).str() + PadRight("CZ12345678", 16).str() + PadRight("Komerční banka"_w, 18).str();
  // The columns before the account are the firm padded to 31, the code to 11 and the company
  // number to 11, after a one-character mark column.
  const std::string lead =
      PadRight("Alfa a.s.", 31).str() + PadRight("ALFA", 11).str() + PadRight("12345678", 11).str();
  struct Row {
    const char* name;
    tExtAddress address;
    std::string expected;
  };
  // The account column is 24 characters wide. A bank code is shown as "/" and 4 digits at its 19th
  // character; 100 becomes "/0100". Only for "123456789/0100" is the account's own "/0100"
  // dropped. Every other account here keeps its whole text, padded to 18. A bank code with no
  // account shows nothing, and a record with notes starts with "!".
  const Row rows[] = {
      {"notes mark the first column", Address("ALFA", "Alfa a.s.", "", 0, "pozor"),
       "!" + lead + std::string(24, ' ') + rest},
      {"account with its own bank code after the slash", Address("ALFA", "Alfa a.s.", "123456789/0100", 100),
       " " + lead + "123456789         /0100 " + rest},
      {"account without a bank code", Address("ALFA", "Alfa a.s.", "19-2000145399", 0),
       " " + lead + "19-2000145399           " + rest},
      {"bank code without an account", Address("ALFA", "Alfa a.s.", "", 800),
       " " + lead + std::string(24, ' ') + rest},
      {"another code after the slash keeps the whole account", Address("ALFA", "Alfa a.s.", "1234/5678", 100),
       " " + lead + "1234/5678         /0100 " + rest},
      {"the code met before the slash keeps the whole account",
       Address("ALFA", "Alfa a.s.", "100200/0100", 100), " " + lead + "100200/0100       /0100 " + rest},
      {"a slash in front keeps the whole account", Address("ALFA", "Alfa a.s.", "/0100", 100),
       " " + lead + "/0100             /0100 " + rest},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Both sides are converted to UTF-8, so a failure prints readable text.
    EXPECT_EQ(ToUtf8(ExtAddressLine(row.address)), ToUtf8(row.expected));
  }
}

TEST(ExtAddressLine, HeaderNamesStandOverTheirColumns) {
  const std::string header = ToUtf8(kExtAddressHeader);
  for (const auto& [name, column] : std::vector<std::pair<std::string, std::size_t>>{{"Firma", 2},
                                                                                     {"Zatřídění", 33},
                                                                                     {"IČO", 44},
                                                                                     {"Bankovní spojení", 55},
                                                                                     {"Město", 79},
                                                                                     {"DIČ", 105}}) {
    SCOPED_TRACE(name);
    // find counts from 0 and the columns from 1, hence the + 1: "Firma" found at index 1 stands
    // over column 2.
    EXPECT_EQ(kExtAddressHeader.find(FromUtf8(name)) + 1, column);
  }
  EXPECT_NE(header.find("Bankovní ústav"), std::string::npos);
}

TEST_F(ExtAddressTest, FileDefinitionAndReadingWithNotes) {
  const std::int32_t withNotes = Add(Address("ALFA", "Alfa a.s.", "", 0, "Platí zálohou"));
  const std::int32_t without = Add(Address("BETA", "Beta s.r.o."));
  tExtAdresy file;
  file.Init(1, 0);
  ASSERT_TRUE(file.Ok);
  EXPECT_EQ(file.Name, "EXAD2024");
  EXPECT_EQ(file.Description, "Číselník externích adres"_w);
  EXPECT_EQ(file.RecordLength, 4259);
  EXPECT_EQ(file.KeyCount, 9);
  // The year directory is the code-list path plus the fiscal year and a backslash.
  EXPECT_EQ(file.YearDir, dir_ + "2024\\");

  tExtAddress a;
  ASSERT_TRUE(file.ReadAddress(withNotes, a));
  EXPECT_EQ(a.Veta.MATCH_CODE, "ALFA");
  // ReadAddress also fills Notes from the record's NOTES field.
  EXPECT_EQ(a.Notes, "Platí zálohou"_w);
  // The buffer is cleared first: nothing of the record read before stays.
  std::memset(static_cast<void*>(&a.Veta), 'Z', sizeof a.Veta);
  ASSERT_TRUE(file.ReadAddress(without, a));
  EXPECT_EQ(a.Veta.MATCH_CODE, "BETA");
  EXPECT_EQ(a.Veta.SIPO.size(), 0u);
  EXPECT_EQ(a.Notes, "");
  // A record number past those added cannot be read.
  EXPECT_FALSE(file.ReadAddress(without + 10, a));
  file.Done();
}

TEST_F(ExtAddressTest, TooLongCodeListPathIsRefusedNotCut) {
  // 78 characters plus "2024" and its separator pass 79. The path is refused with one error
  // message rather than cut, and PathRefused is set at construction.
  CodeListDataPath = std::string(78, 'p');
  tExtAdresy file;
  EXPECT_TRUE(file.PathRefused);
  ASSERT_EQ(ui_.log.size(), 1u);
  EXPECT_EQ(ui_.log[0].rfind("CHYBA: Cesta k datům hospodářského roku je delší než 79 znaků [", 0), 0u)
      << ui_.log[0];
  Ancestor_tVyberExtAdresy picker;
  // The picker cannot open over a refused path.
  EXPECT_FALSE(picker.InitPicker("Výběr"_w, kExtAddressHeader, "V", 0));
}

TEST_F(ExtAddressTest, PickerOpensInFirmNameOrder) {
  Add(Address("C1", "Cyril"));
  Add(Address("A1", "Bořek", "", 0, "poznámka"));
  Add(Address("B1", "Adam"));
  Ancestor_tVyberExtAdresy picker;
  ASSERT_TRUE(picker.InitPicker("Výběr partnera"_w, kExtAddressHeader, "V", 0));
  // Index 2 is the firm-name order: Adam, Bořek, Cyril, whatever order their codes have.
  EXPECT_EQ(picker.CurrentIndex, 2);
  Str caption;
  picker.IndexCaption(caption);
  EXPECT_EQ(caption, "tříděno dle názvu firmy"_w);
  tGuiScript script;
  script.Inspect([&](QDialog& d) {
    ASSERT_EQ(picker.ListBox->count(), 3);
    EXPECT_EQ(picker.ListBox->item(0)->text().left(6).toStdString(), " Adam ");
    // "!" in the first column marks Bořek's record, the one with notes.
    EXPECT_EQ(picker.ListBox->item(1)->text().left(6).toStdString(), "!Bořek");
    d.grab().save(QString::fromStdString(test::TestOutputDir() + "/address_picker.png"));
  });
  // Down then Return picks the second row, Bořek, whose code is A1, with its notes read along.
  script.Key(Qt::Key_Down).Key(Qt::Key_Return);
  EXPECT_EQ(picker.Execute(), mrOk);
  EXPECT_EQ(picker.SelectedAddress.Veta.MATCH_CODE, "A1");
  EXPECT_EQ(picker.SelectedAddress.Notes, "poznámka"_w);
  picker.Done();
  // Done closes the data file and clears the pointer.
  EXPECT_EQ(picker.DataFile, nullptr);
}

TEST_F(ExtAddressTest, ChooseExtAddress) {
  Add(Address("ZETA", "Alfa"));
  Add(Address("BETA", "Beta"));
  Add(Address("ALFA", "Zeta"));
  Add(Address("GAMA0123456", "Gama"));
  struct Row {
    const char* name;
    std::string key;
    bool escape;
    bool chosen;
    const char* code;
  };
  // The key is compared with codes cut to 10 characters, so "GAMA0123456" is stored and shown as
  // "GAMA012345". "C" opens at the first code not below it: BETA sorts before C, and GAMA012345
  // comes next.
  const Row rows[] = {
      {"an empty key opens at the first classification code", "", false, true, "ALFA"},
      {"a key opens at the first code not below it", "C", false, true, "GAMA012345"},
      {"only the first 10 characters of the key count", "GAMA0123459999", false, true, "GAMA012345"},
      {"Esc leaves the record untouched", "BETA", true, false, "untouched"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The record is prefilled so that the Esc case can show it untouched.
    tExtAddress out = Address("untouched", "x");
    tGuiScript script;
    script.Expect("Výběr adresáta").Key(row.escape ? Qt::Key_Escape : Qt::Key_Return);
    EXPECT_EQ(ChooseExtAddress("Výběr adresáta"_w, row.key, out), row.chosen);
    EXPECT_EQ(TrimRightStr(out.Veta.MATCH_CODE), row.code);
  }
}

// O.K. in an empty picker closed it as chosen and handed back a blank address.
TEST_F(ExtAddressTest, OkInAnEmptyPickerChoosesNothing) {
  tExtAddress out = Address("untouched", "x");
  tGuiScript script;
  // O.K. in the empty picker leaves it open; Esc then closes it, and false is returned with out
  // unchanged.
  script.Expect("Výběr adresáta").Click("O.K.").Key(Qt::Key_Escape);
  EXPECT_FALSE(ChooseExtAddress("Výběr adresáta"_w, "", out));
  EXPECT_EQ(TrimRightStr(out.Veta.MATCH_CODE), "untouched");
}

}  // namespace
}  // namespace qir
