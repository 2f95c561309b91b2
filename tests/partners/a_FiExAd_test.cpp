/*
 * Tests the external-address book: parsing of the column setting into letter and width pairs, and
 * the header and row texts built from those columns. It also covers look-ups by classification
 * code and the list window in its editing and picking roles. GUI tests queue expected titles,
 * inspections and keys on a tGuiScript before calling the entry point. They check the result
 * through the test world's stored records and the ui log. The window is cast to tVyberExtAdresy to
 * set filters or to call its operations directly.
 */
#include "partners/a_FiExAd.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPixmap>
#include <QToolButton>

#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/PartnerPort.h"
#include "shell/BANKA.h"
#include "tests/partners/ExAdWorld.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/DialogControls.h"
#include "ui/Keys.h"
#include "ui/a_Browse.h"

namespace qir {
namespace {

using test::Address;
using test::tGuiScript;

constexpr const char* kBook = "Číselník externích adres - aktualizace";
constexpr const char* kPicker = " Vyberte si z číselníku externích adres ";

std::vector<std::string> Rows(QDialog& window) {
  std::vector<std::string> rows;
  auto* list = window.findChild<QListWidget*>();
  for (int i = 0; list && i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
  return rows;
}

// Cuts the 30-wide firm column after the one-character lead that holds the note mark.
std::string Firm(const std::string& row) { return row.substr(1, 30); }

TEST(ExtAddressColumns, TokensOfTheSetting) {
  struct tCase {
    const char* name;
    std::string value;
    std::vector<tExtAddressColumn> columns;
  };
  std::string many;
  // 35 identical tokens, of which only the first 30 survive.
  for (int i = 0; i < 35; ++i) many += "A5 ";
  // Tokens are split on spaces. A letter without digits gets width 0, while unknown letters and
  // empty tokens are dropped. Lowercase letters stay distinct from uppercase ones.
  const tCase cases[] = {
      {"four columns in order", "B30 A10 J11 U24", {{'B', 30}, {'A', 10}, {'J', 11}, {'U', 24}}},
      {"unknown letter and empty tokens dropped", "B30  x5  A10", {{'B', 30}, {'A', 10}}},
      {"letters are case-sensitive", "a20 b7", {{'a', 20}, {'b', 7}}},
      {"a token without width", "A", {{'A', 0}}},
      {"empty value", "", {}},
      {"beyond thirty valid tokens ignored", many, std::vector<tExtAddressColumn>(30, {'A', 5})},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseExtAddressColumns(c.value), c.columns);
  }
}

TEST(ExtAddressColumns, HeaderAndRowsFollowTheColumns) {
  const auto columns = ParseExtAddressColumns("B30 A10 J11 U24");
  const std::string header = ToUtf8(ExtAddressColumnsHeader(columns));
  // The header uses the same widths as the rows. The B caption fills 13+17 = 30 characters. The 17
  // spaces after ICO are J's own padding of 8, one separator and 8 more that right-align the
  // 16-character U caption in its 24.
  EXPECT_EQ(header, " " + std::string("Název firmy 1") + std::string(17, ' ') + " Zatřídění  ICO" +
                        std::string(17, ' ') + "Bankovní spojení ");
  tExtAddress a = Address("ABC", "Alfa");
  a.Veta.ICO = "123";
  a.Veta.BS = "19-123457";
  a.Veta.ZVL_DISP = 800;
  // Row traced: lead, then Alfa padded to 30, then each column after one separator space. ABC pads
  // to 10 and 123 to 11. U is right-aligned, so the 14 characters of 19-123457/0800 get 10 spaces
  // in front to fill 24. Bank code 800 prints as four digits.
  EXPECT_EQ(ToUtf8(ExtAddressColumnsLine(columns, a)), " " + ToUtf8(PadRight("Alfa", 30)) +
                                                           " ABC        123         " + std::string(10, ' ') +
                                                           "19-123457/0800 ");
  a.Notes = "pozor";
  EXPECT_EQ(ExtAddressColumnsLine(columns, a).view().front(), '!');
  EXPECT_EQ(ExtAddressLine(a).view().front(), '!') << "the default row marks notes too";
}

TEST(ExtAddressColumns, FieldTexts) {
  tVetaExtAdresa r{};
  // U joins the account and a four-digit bank code: both empty gives nothing, and bank 100 alone
  // gives /0100.
  EXPECT_EQ(ExtAddressColumnText('U', r), "") << "no account and bank code 0";
  r.ZVL_DISP = 100;
  EXPECT_EQ(ExtAddressColumnText('U', r), "/0100");
  r.POVAHA = 2;
  // L gives the name of nature 2, and Z reads the city from the envelope part of the record.
  EXPECT_EQ(ToUtf8(ExtAddressColumnText('L', r)), "dodavatel");
  r.Obalka.OBALKA_Mesto = "Zlin";
  EXPECT_EQ(ExtAddressColumnText('Z', r), "Zlin");
}

class ExAdList : public test::tExAdWorld {};

// Look-ups ignore case but need the whole code. The search for AB stops on ABC and is refused, and
// the refused call leaves the record cleared.
TEST_F(ExAdList, LookUpByClassification) {
  Add(Address("ABC", "Alfa"));
  Add(Address("ABCD", "Beta"));
  tVetaExtAdresa r{};
  EXPECT_TRUE(FindExternalAddress("abc", r));
  EXPECT_EQ(ToUtf8(r.NAZ_FIRM[0]), "Alfa");
  EXPECT_TRUE(FindPartnerAddress("ABC", r)) << "through the code lists' port";
  EXPECT_FALSE(FindExternalAddress("AB", r)) << "the search lands on ABC, which is not AB";
  EXPECT_EQ(r.MATCH_CODE, "") << "cleared";
  EXPECT_FALSE(FindExternalAddress("", r));
  tExtAdresy file;
  file.Init(2, 0);
  // FindExternalAddressIn searches the caller's opened file; without a file it finds nothing.
  EXPECT_TRUE(FindExternalAddressIn("abcd", &file, r));
  EXPECT_EQ(ToUtf8(r.NAZ_FIRM[0]), "Beta");
  EXPECT_FALSE(FindExternalAddressIn("ABCDE", &file, r));
  EXPECT_FALSE(FindExternalAddressIn("ABC", nullptr, r));
  file.Done();
}

// Even with ABCD as the only candidate, abc is not accepted as a prefix match.
TEST_F(ExAdList, OnlyABCDExists) {
  Add(Address("ABCD", "Beta"));
  tVetaExtAdresa r{};
  EXPECT_FALSE(FindExternalAddress("abc", r));
}

// Sort items 10 and 0 lie outside the table. Each call fails and logs one CHYBA line naming its
// number.
TEST_F(ExAdList, SortItemOutsideTheTableIsRefused) {
  Add(Address("ABC", "Alfa"));
  tVetaExtAdresa r{};
  Str text = "x";
  EXPECT_FALSE(SelectExternalAddressBySortKey(10, "x", r));
  EXPECT_FALSE(SelectExternalAddressField(text, 0, &r));
  const std::string message =
      "CHYBA: Třídící údaj číslo 10: je v číselníku externích adres nereálné, prosím opravte !";
  ASSERT_EQ(ui.log.size(), 2u);
  EXPECT_EQ(ui.log[0], message);
  EXPECT_EQ(ui.log[1],
            "CHYBA: Třídící údaj číslo 0: je v číselníku externích adres nereálné, prosím opravte !");
}

// The EXTADRESY_F7 setting replaces the default columns of the book window. The row then opens
// with the note mark directly before the name.
TEST_F(ExAdList, ConfiguredColumnsShowInTheList) {
  Config("EXTADRESY_F7=B30 A10 J11 U24\r\n");
  Add(Address("ABC", "Alfa", "poznámka"));
  tGuiScript script;
  std::vector<std::string> rows;
  script.Expect(kBook).Inspect([&](QDialog& w) { rows = Rows(w); }).Key(Qt::Key_Escape);
  EditExternalAddresses();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0].substr(0, 5), "!Alfa");
  EXPECT_NE(rows[0].find(" ABC "), std::string::npos);
}

// Three addresses: valid, invalid (PLATNOST 1), and a supplier with a note and TYP 1. Validity 1
// keeps the two with PLATNOST 0 and validity 2 the invalid one. The notes toggle keeps the one
// with a note, and kinds 1 and 0 split the addresses by TYP. Firms are compared in name order.
TEST_F(ExAdList, FiltersHideAddresses) {
  tExtAddress valid = Address("A1", "Platná");
  tExtAddress invalid = Address("A2", "Neplatná");
  invalid.Veta.PLATNOST = 1;
  tExtAddress supplier = Address("A3", "Dodavatel", "s poznámkou");
  supplier.Veta.POVAHA = 2;
  supplier.Veta.TYP = 1;
  Add(valid);
  Add(invalid);
  Add(supplier);
  struct tCase {
    const char* name;
    std::function<void(tVyberExtAdresy&)> set;
    std::vector<std::string> firms;
  };
  const tCase cases[] = {
      {"valid only", [](tVyberExtAdresy& l) { l.SetValidityFilter(1); }, {"Dodavatel", "Platná"}},
      {"invalid only", [](tVyberExtAdresy& l) { l.SetValidityFilter(2); }, {"Neplatná"}},
      {"notes", [](tVyberExtAdresy& l) { l.ToggleNotesFilter(); }, {"Dodavatel"}},
      {"kmenová", [](tVyberExtAdresy& l) { l.SetKindFilter(1); }, {"Dodavatel"}},
      {"běžná", [](tVyberExtAdresy& l) { l.SetKindFilter(0); }, {"Neplatná", "Platná"}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    tGuiScript script;
    std::vector<std::string> firms;
    // The first step presses no key: the setter itself raises the information box that the next
    // step expects and Return acknowledges.
    script.Expect(kBook).Inspect([&](QDialog& w) { c.set(static_cast<tVyberExtAdresy&>(w)); });
    script.Expect("Filtr byl nastaven.").Key(Qt::Key_Return);
    script.Inspect([&](QDialog& w) {
      // The firm column is trimmed so the names compare without padding.
      for (const std::string& row : Rows(w)) firms.push_back(ToUtf8(TrimStr(FromUtf8(Firm(row)))));
    });
    script.Key(Qt::Key_Escape);
    EditExternalAddresses();
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_EQ(firms, c.firms);
  }
}

TEST_F(ExAdList, NoNatureLeftGivesAnEmptyListAndTheInformation) {
  Add(Address("A1", "Alfa"));
  tGuiScript script;
  // Starting with one row proves that the inspection ran when the result is empty.
  std::vector<std::string> rows{"x"};
  script.Expect(kBook).Inspect([&](QDialog& w) {
    auto& list = static_cast<tVyberExtAdresy&>(w);
    // With every nature switched off, SetKindFilter refreshes the list to blank rows only and logs
    // the information that nothing matched.
    list.NatureFilter = {false, false, false, false};
    list.SetKindFilter(2);
    rows = Rows(w);
    // Blank padding rows trim to empty strings and are erased.
    for (std::string& r : rows) r = TrimStr(FromUtf8(r)).str();
    rows.erase(std::remove(rows.begin(), rows.end(), std::string()), rows.end());
  });
  script.Key(Qt::Key_Escape);
  EditExternalAddresses();
  EXPECT_TRUE(rows.empty());
  ASSERT_FALSE(ui.log.empty());
  EXPECT_EQ(ui.log.back(),
            "INFORMACE: Filtr byl nastaven.\x0e\x0eVámi zadaným parametrům \x0enevyhověla žádná data.");
}

// At access level 1 the book's entry logs one refusal and opens nothing. SelectExternalAddress
// still opens the picker, in view-only mode.
TEST_F(ExAdList, WithoutTheRightTheMenuRefusesAndPickersOnlyChoose) {
  UserAccessLevel = 1;
  Add(Address("A1", "Alfa"));
  EditExternalAddresses();
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0], "INFORMACE: Nemáte oprávnění pracovat s číselníkem externích adres!");

  // Insert, Alt+F7, Delete, Ctrl+Enter and F4 reach the operations of the
  // picker, which refuse them.
  tGuiScript script;
  bool printEnabled = true;
  std::uint8_t access = 0;
  script.Expect(kPicker)
      .Inspect([&](QDialog& w) {
        auto& list = static_cast<tVyberExtAdresy&>(w);
        printEnabled = list.ButtonPrint->isEnabled() || list.ButtonPrintScreen->isEnabled();
        access = list.AccessMode;
        // Command is set before each direct call, so each operation sees the key that would reach
        // it; NothingDone stays true after each one.
        list.Command = vkInsert;
        Str key;
        std::int32_t recNo = 0;
        list.PridejVetu(key, recNo);
        EXPECT_TRUE(list.NothingDone);
        list.Command = cmCtrlEnter;
        list.ZpracujRadek(list.CurrentRow, key, recNo);
        EXPECT_TRUE(list.NothingDone);
        list.ZrusVetu(list.CurrentRow);
        EXPECT_TRUE(list.NothingDone);
        list.PrintList();
      })
      .Key(Qt::Key_Insert)
      .Key(Qt::Key_Delete)
      .Key(Qt::Key_Escape);
  str30 name = "Alfa";
  EXPECT_FALSE(SelectExternalAddress(name, nullptr));
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_FALSE(printEnabled);
  EXPECT_EQ(access, kAccessViewOnly);
  // After the Insert and Delete keys the book still holds only A1.
  EXPECT_EQ(Codes(), std::vector<std::string>{"A1"});
}

// Each picker opens on the given value, and Return takes the row under the cursor. The three
// values are the name Beta, the lowercase code b2 and the field text 1B2?. That field text is
// replaced with Beta's full SPZvozu.
TEST_F(ExAdList, PickersHandBackTheChoice) {
  Add(Address("A1", "Alfa"));
  tExtAddress b = Address("B2", "Beta");
  b.Veta.SPZvozu = "1B2 3456";
  Add(b);
  {
    tGuiScript script;
    script.Expect(kPicker).Key(Qt::Key_Return);
    str30 name = "Beta";
    EXPECT_TRUE(SelectExternalAddress(name, nullptr));
    EXPECT_EQ(ToUtf8(name), "Beta");
  }
  {
    tGuiScript script;
    script.Expect(kPicker).Key(Qt::Key_Return);
    str10 code = "b2";
    tVetaExtAdresa r{};
    EXPECT_TRUE(ChoosePartnerByCode(code, &r)) << "through the code lists' port";
    EXPECT_EQ(ToUtf8(r.NAZ_FIRM[0]), "Beta");
  }
  {
    tGuiScript script;
    script.Expect(kPicker).Key(Qt::Key_Return);
    Str text = "1B2?";
    EXPECT_TRUE(SelectExternalAddressField(text, 8, nullptr));
    EXPECT_EQ(text, "1B2 3456");
  }
}

// Alt+F7 copies the current row into a new address, while Insert starts from the preset. The new
// records get codes 0000000002 and then 0000000003. The stored copy of the preset has
// RizeniEditace back at 0, so kPresetMark never reaches the file.
TEST_F(ExAdList, PresetIsOfferedOnInsertAndNeverCopied) {
  Add(Address("0000000001", "Alfa"));
  tVetaExtAdresa preset{};
  preset.NAZ_FIRM[0] = FromUtf8("Nový partner");
  preset.ICO = "25596641";
  preset.RizeniEditace = kPresetMark;
  tGuiScript script;
  script.Expect(kPicker).Key(Qt::Key_F7, Qt::AltModifier);
  script.Expect("ČÍSELNÍK EXTERNÍCH ADRES - přidání nové adresy").Key(Qt::Key_F2);
  script.Expect(kPicker).Key(Qt::Key_Insert);
  script.Expect("ČÍSELNÍK EXTERNÍCH ADRES - přidání nové adresy").Key(Qt::Key_F2);
  script.Expect(kPicker).Key(Qt::Key_Escape);
  str30 name = "Alfa";
  SelectExternalAddress(name, &preset);
  EXPECT_EQ(script.Pending(), 0u);
  const auto all = All();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(ToUtf8(all[1].Veta.NAZ_FIRM[0]), "Alfa") << "Alt+F7 copies the row, not the preset";
  EXPECT_EQ(all[1].Veta.MATCH_CODE, "0000000002");
  EXPECT_EQ(ToUtf8(all[2].Veta.NAZ_FIRM[0]), "Nový partner");
  EXPECT_EQ(all[2].Veta.ICO, "25596641");
  EXPECT_EQ(all[2].Veta.MATCH_CODE, "0000000003");
  EXPECT_EQ(all[2].Veta.RizeniEditace, 0);
}

// Delete asks for confirmation, Return agrees, and the list returns without A1.
TEST_F(ExAdList, DeleteRemovesTheAddress) {
  Add(Address("A1", "Alfa"));
  Add(Address("B1", "Beta"));
  tGuiScript script;
  script.Expect(kBook).Key(Qt::Key_Delete);
  script.Expect("Opravdu chcete tuto větu zrušit ?").Key(Qt::Key_Return);
  script.Expect(kBook).Key(Qt::Key_Escape);
  EditExternalAddresses();
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_EQ(Codes(), std::vector<std::string>{"B1"});
}

// Five configured columns with the unreliable-payer check switched on. The command is reached
// through MainCommands after InstallExternalAddressBook, and the window is expected to carry nine
// tool buttons.
TEST_F(ExAdList, MenuCommandAndScreenshot) {
  Config("EXTADRESY_F7=B30 A10 J11 F20 U24\r\n");
  ConfigSwitches.UnreliablePayerCheckOff = false;
  InstallExternalAddressBook();
  for (int i = 1; i <= 5; ++i) {
    tExtAddress a =
        Address("000000000" + std::to_string(i), "Firma " + std::to_string(i), i == 2 ? "pozor" : "");
    a.Veta.BS = "123456789";
    a.Veta.ZVL_DISP = 100;
    Add(a);
  }
  tGuiScript script;
  std::size_t tools = 0;
  script.Expect(kBook)
      .Inspect([&](QDialog& w) {
        tools = static_cast<tVyberExtAdresy&>(w).ToolButtons.size();
        w.grab().save(QString::fromStdString(test::TestOutputDir() + "/extaddr-list.png"));
      })
      .Key(Qt::Key_Escape);
  ASSERT_TRUE(MainCommands.EditExternalAddresses);
  MainCommands.EditExternalAddresses();
  EXPECT_EQ(tools, 9u);
}

// Without a dialog no button is made. On a dialog the button starts hidden, square and without
// text, carrying only its tooltip.
TEST_F(ExAdList, PartnerInfoButtonIsSquareHiddenAndHinted) {
  EXPECT_EQ(CreatePartnerInfoButton(nullptr, nullptr, 10, 3), nullptr);
  TDialogQIR dialog;
  dialog.Setup(0, 0, 60, 8, "x", "");
  TButtonQIR* b = CreatePartnerInfoButton(&dialog, nullptr, 10, 3);
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->isVisibleTo(&dialog));
  EXPECT_EQ(b->width(), b->height());
  EXPECT_EQ(b->text(), QString());
  EXPECT_EQ(b->toolTip().toStdString(), "podrobné informace o partnerovi viz. číselník externích adres");
}

}  // namespace
}  // namespace qir
