// Document kinds: module names, the row, the pickers limited to a module, the
// dialog with its combo boxes, the lookup and the shared instance under the
// open list.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <cstring>

#include "codelists/CodeListPrint.h"
#include "codelists/a_FiDrDo.h"
#include "records/Files.h"
#include "tests/codelists/CodeListWorld.h"
#include "tests/ui/FakeListing.h"

namespace qir {
namespace {

using test::Pad;
using test::tGuiScript;

// Captions the scripts wait for; the insert and edit dialogs differ only in their last word.
constexpr const char* kList = "Aktualizace číselníku druhů dokladu";
constexpr const char* kPicker = " Vyberte si z číselníku druhů dokladu";
constexpr const char* kInsert = " DRUH DOKLADU - pořízení";
constexpr const char* kEdit = " DRUH DOKLADU - oprava";

TDocumentKindRecord Kind(std::uint16_t number, std::string_view description, std::uint8_t module,
                         std::uint8_t numbering = 0) {
  // NAPOCET 0 is shown as numbering within the year and 1 as within the month (see KindRow).
  TDocumentKindRecord r{};
  r.CIS_DR_DOKL = number;
  r.POPIS_DR_DOKL = FromUtf8(description);
  r.DRUH_VSTUPU = module;
  r.NAPOCET = numbering;
  return r;
}

// The row of a kind as the list shows it (UTF-8).
std::string KindRow(std::string_view number, std::string_view description, std::string_view module,
                    bool monthly = false) {
  // Number, description padded to 30, module padded to 11, then the numbering text; the year text
  // is padded to the width of the month text, so every row has the same length.
  return " " + std::string(number) + " " + Pad(description, 30) + "   " + Pad(module, 11) + "    " +
         (monthly ? "v rámci měsíce" : "v rámci roku  ");
}

// The texts of a dialog's combo boxes, in order.
std::vector<std::string> ComboTexts(QDialog& dialog) {
  std::vector<std::string> texts;
  // One entry per combo box in findChildren order: module first, numbering second.
  for (QComboBox* c : dialog.findChildren<QComboBox*>()) texts.push_back(c->currentText().toStdString());
  return texts;
}

class DocumentKinds : public test::tCodeListWorld {
 protected:
  void TearDown() override {
    while (DocumentKindFile()) CloseDocumentKindFile();
    tCodeListWorld::TearDown();
  }
  // "number|description|module|numbering" of every kind in number order.
  std::vector<std::string> Stored() {
    std::vector<std::string> out;
    for (const TDocumentKindRecord& r : Records<TDocumentKindRecord>(kDocumentKindList))
      out.push_back(std::to_string(r.CIS_DR_DOKL) + "|" + ToUtf8(r.POPIS_DR_DOKL) + "|" +
                    std::to_string(r.DRUH_VSTUPU) + "|" + std::to_string(r.NAPOCET));
    return out;
  }
  void AddSamples() {
    // Four kinds in modules 0, 1, 1 and 3; only 22 counts numbers within the month.
    Add(kDocumentKindList, Kind(1, "Interní doklady", 0));
    Add(kDocumentKindList, Kind(21, "Výpisy ČS", 1));
    Add(kDocumentKindList, Kind(22, "Výpisy KB", 1, 1));
    Add(kDocumentKindList, Kind(31, "Vydané faktury", 3));
  }
};

TEST_F(DocumentKinds, ModuleNames) {
  struct tCase {
    int module;
    const char* name;
  };
  // Modules 0 to 7 have names, 8 to 15 the same names prefixed with '@'; 137 is expected to read
  // as 9, while 16 and 255 give eleven '#'. Every result is padded to 11 characters.
  const tCase cases[] = {
      {0, "účetnictví"}, {1, "banka"},   {6, "majetek"},  {7, "externí"},  {8, "@účetnictví"},
      {9, "@banka"},     {15, "@externí"}, {137, "@banka"}, {16, "###########"}, {255, "###########"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.module);
    const ShortStr<11> name = GetModuleName(static_cast<std::uint8_t>(c.module));
    EXPECT_EQ(name.size(), 11u);
    EXPECT_EQ(ToUtf8(name), Pad(c.name, 11));
  }
  std::vector<std::string> listed;
  // The combo list holds all 16 names in module order, compared after trimming.
  for (const Str& item : BuildModuleNameList()) listed.push_back(ToUtf8(TrimStr(item)));
  EXPECT_EQ(listed, (std::vector<std::string>{"účetnictví", "banka", "sklady", "fakturace", "likvidace",
                                              "pokladna", "majetek", "externí", "@účetnictví", "@banka", "@sklady",
                                              "@fakturace", "@likvidace", "@pokladna", "@majetek", "@externí"}));
}

TEST_F(DocumentKinds, RowTextAndHeader) {
  struct tCase {
    const char* name;
    TDocumentKindRecord kind;
    std::string row;
  };
  const tCase cases[] = {
      {"bank module, within the year", Kind(21, "Výpisy ČS", 1), KindRow("0021", "Výpisy ČS", "banka")},
      {"within the month", Kind(5, "Pokladna", 5, 1), KindRow("0005", "Pokladna", "pokladna", true)},
      {"a stored module the dialog does not offer", Kind(7, "Import", 7), KindRow("0007", "Import", "externí")},
      {"a stored module 9", Kind(9999, "Cizí výpisy", 9), KindRow("9999", "Cizí výpisy", "@banka")},
      {"a number out of the modules", Kind(1, "Poškozený", 16), KindRow("0001", "Poškozený", "###########")},
  };
  tAktualizaceDruhuDokl list;
  ASSERT_TRUE(list.Init(0, 0, "x", list.HeaderText(), "A", 0));
  EXPECT_EQ(ToUtf8(list.HeaderText()), " Číslo a popis druhu dokladu           Druh vstupu    Číslování");
  EXPECT_EQ(ToUtf8(list.File->Description), "Číselník druhů dokladu");
  EXPECT_EQ(list.File->Name, "DrDo2024");
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    Str row;
    // The fixed header goes with rows where a module the dialog does not offer, or one out of
    // range, still gets a name or the '#' fill.
    list.FormatRecord(&c.kind, row);
    EXPECT_EQ(ToUtf8(row), c.row);
  }
  list.Done();
}

// At level 3 the picker for the bank module lists only modules-1 kinds; a kind inserted from it
// starts in the bank module, numbered within the year, and becomes the current row, so Return
// chooses 23.
TEST_F(DocumentKinds, PickerOfAModuleListsItsKindsAndInsertsInIt) {
  AddSamples();
  UserAccessLevel = 3;
  std::vector<std::string> rows, combos;
  tGuiScript script;
  script.Expect(kPicker).Inspect([&](QDialog& w) { rows = Rows(w); }).Key(Qt::Key_Insert);
  script.Expect(kInsert).Inspect([&](QDialog& d) { combos = ComboTexts(d); });
  script.Type("23").Key(Qt::Key_Return).Type("Výpisy ČSOB").Key(Qt::Key_F2);
  script.Expect(kPicker).Key(Qt::Key_Return);
  TDocumentKindRecord chosen{};
  EXPECT_TRUE(SelectDocumentKind(kBankModule, 22, chosen));

  EXPECT_EQ(rows, (std::vector<std::string>{Shown(KindRow("0021", "Výpisy ČS", "banka")),
                                            Shown(KindRow("0022", "Výpisy KB", "banka", true))}));
  EXPECT_EQ(combos, (std::vector<std::string>{" banka", " v rámci roku"}));
  EXPECT_EQ(chosen.CIS_DR_DOKL, 23) << "the new kind is the current row";
  EXPECT_EQ(Stored(), (std::vector<std::string>{"1|Interní doklady|0|0", "21|Výpisy ČS|1|0", "22|Výpisy KB|1|1",
                                                "23|Výpisy ČSOB|1|0", "31|Vydané faktury|3|0"}));
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(DocumentKinds, PickersMaintainTheKindsOnlyAtTheHighestLevel) {
  AddSamples();
  for (const std::uint8_t level : {1, 2, 3}) {
    SCOPED_TRACE(static_cast<int>(level));
    UserAccessLevel = level;
    // The mode is "I" only at level 3; in "V" mode Insert, Ctrl+Enter and Delete do nothing and
    // Return chooses the row; at level 3 the edit is escaped and the picker left, so the help
    // returns false.
    EXPECT_EQ(DocumentKindPickerMode(), level == 3 ? "I" : "V");
    bool adds = false;
    tGuiScript script;
    script.Expect(kPicker).Inspect([&](QDialog& w) { adds = ButtonEnabled(w, "Přidání"); });
    if (level == 3) {
      script.Key(Qt::Key_Return, Qt::ControlModifier).Expect(kEdit).Key(Qt::Key_Escape);
      script.Expect(kPicker).Key(Qt::Key_Escape);
    } else {
      // Neither Insert, Ctrl+Enter nor Delete opens anything.
      script.Key(Qt::Key_Insert).Key(Qt::Key_Return, Qt::ControlModifier).Key(Qt::Key_Delete);
      script.Expect(kPicker).Key(Qt::Key_Return);
    }
    std::int16_t kind = 21;
    TDocumentKindRecord chosen{};
    // The help returns true only when a row was chosen, and then writes its number and record
    // back.
    EXPECT_EQ(DocumentKindFieldHelp(kind, &chosen), level != 3);
    EXPECT_EQ(adds, level == 3);
    if (level != 3) {
      EXPECT_EQ(kind, 21);
      EXPECT_EQ(ToUtf8(chosen.POPIS_DR_DOKL), "Výpisy ČS");
    }
    EXPECT_EQ(script.Pending(), 0u);
  }
  // No level added or removed a kind.
  EXPECT_EQ(Stored().size(), 4u);
}

TEST_F(DocumentKinds, FieldHelpsOverEveryModule) {
  AddSamples();
  {
    std::int16_t kind = 30;
    std::vector<std::string> rows;
    tGuiScript script;
    script.Expect(kPicker).Inspect([&](QDialog& w) { rows = Rows(w); }).Key(Qt::Key_Return);
    // The number help lists all four kinds, whatever their module; 30 has no kind, so it opens at
    // 31.
    EXPECT_TRUE(DocumentKindFieldHelp(kind));
    EXPECT_EQ(kind, 31);
    EXPECT_EQ(rows.size(), 4u);
  }
  {
    str4 text = "002";
    TDocumentKindRecord chosen{};
    tGuiScript script;
    script.Expect(kPicker).Key(Qt::Key_Return);
    // The text help starts at "002" and lands on 0021, written back as four digits.
    EXPECT_TRUE(DocumentKindTextFieldHelp(text, &chosen));
    EXPECT_EQ(text, "0021") << "the typed text is the start text";
    EXPECT_EQ(chosen.DRUH_VSTUPU, 1);
  }
}

TEST_F(DocumentKinds, MenuCommandListsEveryModuleAndInsertsInItsModule) {
  AddSamples();
  std::vector<std::string> rows, combos;
  tGuiScript script;
  script.Expect(kList).Inspect([&](QDialog& w) { rows = Rows(w); }).Key(Qt::Key_Insert);
  script.Expect(kInsert).Inspect([&](QDialog& d) { combos = ComboTexts(d); });
  script.Type("24").Key(Qt::Key_Return).Type("Výpisy Fio").Key(Qt::Key_F2);
  script.Expect(kList).Key(Qt::Key_Escape);
  // The menu command lists kinds of every module, yet a kind inserted from it starts in the module
  // it was given, here the bank module.
  EditDocumentKinds(kBankModule);
  EXPECT_EQ(rows.size(), 4u);
  EXPECT_EQ(combos, (std::vector<std::string>{" banka", " v rámci roku"}));
  EXPECT_EQ(Stored()[3], "24|Výpisy Fio|1|0");
  // The status bar must name the code list while it is open.
  EXPECT_NE(StatusText().find("ČÍSELNÍKY - Číselník druhů dokladů"), std::string::npos) << StatusText();
  EXPECT_EQ(script.Pending(), 0u);
}

// Only the number has to be unique: a taken number is refused both on insert and on edit, while a
// description equal to another kind's is stored.
TEST_F(DocumentKinds, DialogTestsTheNumberAlone) {
  Add(kDocumentKindList, Kind(1, "Interní doklady", 0));
  Add(kDocumentKindList, Kind(2, "Opravné doklady", 0));
  struct tCase {
    const char* name;
    Qt::Key key;
    bool changeDescription;  // else the number
    const char* typed;
    std::vector<std::string> messages;
  };
  const tCase cases[] = {
      {"insert of a taken number",
       Qt::Key_Insert,
       false,
       "2",
       {"CHYBA: Pokoušíte se zadat již existující číslo druhu dokladu."}},
      {"edit to a taken number",
       Qt::Key_Return,
       false,
       "2",
       {"CHYBA: Pokoušíte se zadat již existující číslo druhu dokladu."}},
      {"the description of another kind", Qt::Key_Return, true, "Opravné doklady", {}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    const char* caption = c.key == Qt::Key_Insert ? kInsert : kEdit;
    tGuiScript script;
    script.Expect(kList).Key(c.key).Expect(caption);
    if (c.changeDescription)
      script.Key(Qt::Key_Return).Inspect([](QDialog& d) {
        if (auto* edit = qobject_cast<QLineEdit*>(d.focusWidget())) edit->clear();
      });
    script.Type(c.typed).Key(Qt::Key_F2);
    // A refused save keeps the dialog open, and it is escaped without saving.
    if (!c.messages.empty()) script.Expect(caption).Key(Qt::Key_Escape);
    script.Expect(kList).Key(Qt::Key_Escape);
    EditDocumentKinds(0);
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_EQ(script.Pending(), 0u);
  }
  // Only the third case saved anything: kind 1 now carries kind 2's description.
  EXPECT_EQ(Stored(), (std::vector<std::string>{"1|Opravné doklady|0|0", "2|Opravné doklady|0|0"}));
}

TEST_F(DocumentKinds, NumberStoredByAnotherUserMeanwhileIsRefusedUnderTheLock) {
  auto other = Other(kDocumentKindList);
  ASSERT_TRUE(other);
  // The other user stores 40 during the first wait of the save and unlocks; the check made under
  // the lock refuses it with its own message text.
  ui.onFirstWait = [&] {
    const TDocumentKindRecord theirs = Kind(40, "Cizí", 0);
    other->AddRecord(&theirs);
    other->UnLock();
  };
  tGuiScript script;
  script.Expect(kList).Key(Qt::Key_Insert);
  script.Expect(kInsert).Type("40").Key(Qt::Key_Return).Type("Můj");
  script.Inspect([&](QDialog&) { ASSERT_TRUE(other->Lock(1)); }).Key(Qt::Key_F2);
  script.Expect(kInsert).Key(Qt::Key_Escape);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditDocumentKinds(kBankModule);
  other->Done();
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages().back(), "CHYBA: Nelze zadat již existující číslo druhu dokladu.");
  EXPECT_EQ(Stored(), std::vector<std::string>{"40|Cizí|0|0"});
  EXPECT_EQ(script.Pending(), 0u);
}

// The combo box offers the modules 0 to 6; a kind of another module, edited
// without touching it, keeps its module.
TEST_F(DocumentKinds, EditKeepsAModuleTheComboDoesNotOffer) {
  Add(kDocumentKindList, Kind(9, "Cizí výpisy", 9, 1));
  std::vector<std::string> combos;
  tGuiScript script;
  script.Expect(kList).Key(Qt::Key_Return);
  script.Expect(kEdit).Inspect([&](QDialog& d) { combos = ComboTexts(d); });
  // Return moves to the description, and End then " 2" appends to it; the module is not touched.
  script.Key(Qt::Key_Return).Key(Qt::Key_End).Type(" 2").Key(Qt::Key_F2);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditDocumentKinds(kBankModule);
  // The module combo shows nothing for module 9, but F2 still stores 9 and numbering 1.
  EXPECT_EQ(combos, (std::vector<std::string>{"", " v rámci měsíce"}));
  EXPECT_EQ(Stored(), std::vector<std::string>{"9|Cizí výpisy 2|9|1"});
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(DocumentKinds, LookupThroughTheSharedInstance) {
  Add(kDocumentKindList, Kind(21, "Výpisy ČS", 1));
  struct tCase {
    const char* name;
    bool openBefore;
    std::int16_t kind;
    bool found;
    const char* description;
  };
  const tCase cases[] = {
      {"closed: opened for the call", false, 21, true, "Výpisy ČS"},
      {"closed, no such kind", false, 22, false, ""},
      {"open: used and left open", true, 21, true, "Výpisy ČS"},
      {"open, no such kind", true, 3, false, ""},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.openBefore) {
      ASSERT_TRUE(OpenDocumentKindFile());
    }
    TDocumentKindRecord r = Kind(7777, "smetí", 5, 1);
    r.STATUS = 99;
    EXPECT_EQ(GetDocumentKind(c.kind, r), c.found);
    EXPECT_EQ(r.CIS_DR_DOKL, c.kind);
    EXPECT_EQ(ToUtf8(r.POPIS_DR_DOKL), c.description);
    if (!c.found) {
      TDocumentKindRecord zero{};
      zero.CIS_DR_DOKL = static_cast<std::uint16_t>(c.kind);
      EXPECT_EQ(std::memcmp(&r, &zero, sizeof r), 0) << "only the number is set";
    }
    EXPECT_EQ(DocumentKindFile() != nullptr, c.openBefore);
    if (c.openBefore) CloseDocumentKindFile();
  }
}

// The print provider opens and closes the shared instance while the list
// holds it: the list goes on with the same open file.
TEST_F(DocumentKinds, PrintFromTheOpenListLeavesItsFileOpen) {
  AddSamples();
  TDocumentKindFile* held = nullptr;
  tFormRequest asked;
  int printed = 0;
  // The form choice callback is swapped for this one and restored after; it opens the shared
  // instance again while the list holds it, counts the four kinds on key 1 and closes.
  tFormChoice previous = SetCodeListFormChoice([&](const tFormRequest& request) {
    asked = request;
    if (!OpenDocumentKindFile()) return 0;
    TDocumentKindFile& file = *DocumentKindFile();
    file.ClearKey(1);
    std::int32_t recNo = 0;
    Str key;
    while (file.NextKey(1, recNo, key)) ++printed;
    CloseDocumentKindFile();
    return 1;
  });
  tGuiScript script;
  // The list's file is recorded before F4, so it can be checked to be the same one after the
  // print.
  script.Expect(kList).Inspect([&](QDialog&) { held = DocumentKindFile(); }).Key(Qt::Key_F4);
  // Two rows down is kind 22, which is then edited, to show the list still writes through the same
  // file after the print closed its own use.
  script.Key(Qt::Key_Down).Key(Qt::Key_Down).Key(Qt::Key_Return);
  script.Expect(kEdit).Key(Qt::Key_Return).Key(Qt::Key_End).Type(" (KB)").Key(Qt::Key_F2);
  script.Expect(kList).Inspect([&](QDialog&) { EXPECT_EQ(DocumentKindFile(), held); }).Key(Qt::Key_Escape);
  EditDocumentKinds(kBankModule);
  SetCodeListFormChoice(previous);

  ASSERT_NE(held, nullptr);
  EXPECT_EQ(printed, 4);
  EXPECT_EQ(ToUtf8(asked.Title), " Formulář pro opis číselníku druhů dokladu");
  // The request carries form type 33 and the list's own open file.
  EXPECT_EQ(asked.FormType, 33);
  EXPECT_EQ(asked.File, held);
  EXPECT_EQ(Stored()[2], "22|Výpisy KB (KB)|1|1");
  EXPECT_EQ(DocumentKindFile(), nullptr) << "closed with the list";
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(DocumentKinds, TextPrintOfAPickerListsItsModuleOnly) {
  AddSamples();
  UserAccessLevel = 3;
  test::tListingLog log;
  const tTextListingFactory previousFactory =
      SetTextListingFactory([&](int) { return std::make_unique<test::tFakeListing>(log, 60); });
  tGuiScript script;
  script.Expect(kPicker).Key(Qt::Key_F4).Key(Qt::Key_Escape);
  TDocumentKindRecord chosen{};
  EXPECT_FALSE(SelectDocumentKind(kBankModule, 0, chosen));
  SetTextListingFactory(previousFactory);
  EXPECT_TRUE(log.printed);
  std::vector<std::string> rows;
  for (const std::string& line : log.lines)
    if (line.rfind(" 00", 0) == 0) rows.push_back(line);
  EXPECT_EQ(rows, (std::vector<std::string>{KindRow("0021", "Výpisy ČS", "banka"),
                                            KindRow("0022", "Výpisy KB", "banka", true)}));
}

// The windows, saved for people to look at.
TEST_F(DocumentKinds, Screenshots) {
  AddSamples();
  Add(kDocumentKindList, Kind(51, "Pokladna Kč", 5, 1));
  Add(kDocumentKindList, Kind(90, "Převzaté doklady", 9));
  UserAccessLevel = 3;
  tGuiScript script;
  // Down then Return opens the second kind, 21, for the dialog shot.
  script.Expect(kList).Inspect(test::SaveShot("document_kinds_list")).Key(Qt::Key_Down).Key(Qt::Key_Return);
  script.Expect(kEdit).Inspect(test::SaveShot("document_kinds_dialog")).Key(Qt::Key_Escape);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditDocumentKinds(kBankModule);
  TDocumentKindRecord chosen{};
  script.Expect(kPicker).Inspect(test::SaveShot("document_kinds_bank_picker")).Key(Qt::Key_Escape);
  // The picker shot shows only the bank module's kinds; its result is not checked.
  SelectDocumentKind(kBankModule, 0, chosen);
  EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace
}  // namespace qir
