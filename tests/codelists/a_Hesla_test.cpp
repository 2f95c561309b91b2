// Passwords of a book: the access test, the dialog and its button.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <filesystem>
#include <fstream>

#include "codelists/a_Hesla.h"
#include "shell/UserLogin.h"
#include "shell/a_QirCfg.h"
#include "tests/codelists/CodeListWorld.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/Prvek.h"

namespace qir {
namespace {

using test::tGuiScript;

// The dialog's caption, blanks included, is the text the script waits for.
constexpr const char* kDialog = " Přístupová práva ";

// Entries fill Heslo from index 0, and slots not given keep the value they get from block{}.
TCodeListPasswords Block(std::initializer_list<std::string_view> entries) {
  TCodeListPasswords block{};
  int i = 0;
  for (std::string_view e : entries) block.Heslo[i++] = e;
  return block;
}

// Every slot is read, empty ones too, so the dialog test can expect exactly ten strings.
std::vector<std::string> Entries(const TCodeListPasswords& block) {
  std::vector<std::string> out;
  for (const str7& e : block.Heslo) out.push_back(std::string(e.view()));
  return out;
}

class Passwords : public test::tCodeListWorld {
 protected:
  // ConfigSwitches and EnteredPassword are globals these tests change. They are saved here and
  // restored in TearDown so later tests see the values from before.
  void SetUp() override {
    tCodeListWorld::SetUp();
    savedSwitches_ = ConfigSwitches;
    savedPassword_ = EnteredPassword;
  }
  void TearDown() override {
    ConfigSwitches = savedSwitches_;
    EnteredPassword = savedPassword_;
    tCodeListWorld::TearDown();
  }

 private:
  tConfigSwitches savedSwitches_;
  str7 savedPassword_;
};

TEST_F(Passwords, AccessTest) {
  struct tCase {
    const char* name;
    bool switchOn;
    TCodeListPasswords block;
    const char* password;
    bool access;
  };
  // Traced from the cases: each entry is compared after its outer blanks are trimmed, whole and
  // case-sensitive. An entry of blanks alone counts as unused, so a block of only such entries
  // grants access just like an empty one.
  const tCase cases[] = {
      {"switch off", false, Block({"abc"}), "xyz", true},
      {"ten empty entries", true, Block({}), "xyz", true},
      {"entries of blanks only are not in use", true, Block({"   ", "       "}), "xyz", true},
      {"the entry without its outer blanks", true, Block({" abc "}), "abc", true},
      {"another letter case", true, Block({" abc "}), "ABC", false},
      {"a password the entry only begins with", true, Block({"abcd"}), "abc", false},
      {"a later entry", true, Block({"", "jiné", "", "", "", "", "", "", "", "abc"}), "abc", true},
      {"no entry matches", true, Block({"jiné", "další"}), "abc", false},
  };
  // Level 1 is used because, as the next test shows, levels 2 and 3 pass whatever the entries are.
  UserAccessLevel = 1;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigSwitches.CodeListPasswords = c.switchOn;
    EnteredPassword = c.password;
    EXPECT_EQ(CheckCodeListAccess(c.block), c.access);
  }
}

TEST_F(Passwords, SupervisorsPassWhateverTheConfigurationSays) {
  namespace fs = std::filesystem;
  const fs::path previous = fs::current_path();
  // ConfigFileName is relative, so the current directory moves to root while the test runs and is
  // put back at the end.
  fs::current_path(root);
  ConfigFileName = "QIR.CFG";
  std::ofstream("QIR.CFG", std::ios::binary) << "QIR_CISELNIKY_DLE_HESLA=ANO\r\n";
  EnteredPassword = "abc";
  const TCodeListPasswords block = Block({"jiné"});
  for (const std::uint8_t level : {1, 2, 3}) {
    SCOPED_TRACE(static_cast<int>(level));
    UserAccessLevel = level;
    // The switch is read from the written file on each pass. With "abc" missing from the block,
    // only level 1 is refused.
    LoadConfigSwitches();
    EXPECT_EQ(CheckCodeListAccess(block), level != 1);
  }
  fs::current_path(previous);
}

TEST_F(Passwords, DialogEditsTheEntriesMaskedAndEscKeepsTheBlock) {
  struct tCase {
    const char* name;
    Qt::Key end;
    bool confirmed;
    std::vector<std::string> entries;
  };
  const tCase cases[] = {
      {"confirmed", Qt::Key_F2, true, {"stare", "nove", "", "", "", "", "", "", "", "posl"}},
      {"Esc after typing", Qt::Key_Escape, false, {"stare", "", "", "", "", "", "", "", "", ""}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    TCodeListPasswords block = Block({"stare"});
    // FILLER gets a value so the test can show that the dialog leaves the rest of the block as it
    // was.
    block.FILLER = "reserva";
    std::vector<std::string> labels;
    int masked = 0, fields = 0;
    tGuiScript script;
    script.Expect(kDialog).Inspect([&](QDialog& d) {
      for (TPrvek* f : d.findChildren<TPrvek*>()) {
        ++fields;
        masked += f->echoMode() == QLineEdit::Password;
      }
      // Entry labels are the only labels ending in ". ". They are numbered " 1. " to "10. ", so
      // the one-digit numbers carry a leading blank.
      for (QLabel* l : d.findChildren<QLabel*>())
        if (l->text().endsWith(QStringLiteral(". "))) labels.push_back(l->text().toStdString());
    });
    // The first Return leaves "stare" in entry 1, and "nove" goes into entry 2. Eight more Returns
    // reach entry 10 for "posl". F2 copies the fields into the block, while Esc leaves the block
    // as it was.
    script.Key(Qt::Key_Return).Type("nove");
    for (int i = 0; i < 8; ++i) script.Key(Qt::Key_Return);
    script.Type("posl").Key(c.end);
    EXPECT_EQ(EditCodeListPasswords(block), c.confirmed);
    EXPECT_EQ(Entries(block), c.entries);
    EXPECT_EQ(block.FILLER, "reserva") << "the rest of the block is carried along";
    EXPECT_EQ(fields, 10);
    EXPECT_EQ(masked, 10) << "every entry is typed and shown masked";
    EXPECT_EQ(labels, (std::vector<std::string>{" 1. ", " 2. ", " 3. ", " 4. ", " 5. ", " 6. ", " 7. ", " 8. ",
                                                " 9. ", "10. "}));
    EXPECT_EQ(script.Pending(), 0u);
  }
}

// A user shut out of a book could open its passwords and add his own.
TEST_F(Passwords, UserShutOutCannotOpenTheDialog) {
  // Level 1, the switch on and "abc" not among the entries deny access. No dialog opens, the block
  // keeps "jiné", and one CHYBA message is the only output.
  UserAccessLevel = 1;
  ConfigSwitches.CodeListPasswords = true;
  EnteredPassword = "abc";
  TCodeListPasswords block = Block({"jiné"});
  EXPECT_FALSE(EditCodeListPasswords(block));
  EXPECT_EQ(Entries(block)[0], "jiné");
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"CHYBA: Přístupová práva může měnit jen uživatel, jehož heslo mezi nimi je."});
}

TEST_F(Passwords, ButtonOfTheDialog) {
  TDialogQIR dialog;
  dialog.Setup(0, 0, 60, 8, "Kniha", "");
  // The button is placed at the given point (12, 100), with a fixed width of 145 and an icon,
  // whatever dialog it goes into.
  TButtonQIR* button = CreateAccessRightsButton(dialog, 12, 100);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text().toStdString(), "&Přístupová práva");
  EXPECT_EQ(button->toolTip().toStdString(), "definice uživatelských hesel");
  EXPECT_EQ(button->geometry().topLeft(), QPoint(12, 100));
  EXPECT_EQ(button->width(), 145);
  EXPECT_FALSE(button->icon().isNull());
}

// The dialog and the button, saved for people to look at.
TEST_F(Passwords, Screenshots) {
  // No image content is checked; the test only saves the shots and requires that every script step
  // was used.
  TCodeListPasswords block = Block({"heslo1", "", "heslo3"});
  tGuiScript script;
  script.Expect(kDialog).Inspect(test::SaveShot("passwords_dialog")).Key(Qt::Key_Escape);
  EditCodeListPasswords(block);
  TDialogQIR dialog;
  dialog.Setup(0, 0, 60, 6, "Pokladna", "");
  CreateAccessRightsButton(dialog, 8, 60);
  dialog.InsertButtons(0, 5, "", "", 0, 5, "", "");
  script.Expect(" Pokladna").Inspect(test::SaveShot("passwords_button")).Key(Qt::Key_Escape);
  dialog.Execute();
  EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace
}  // namespace qir
