/*
 * These tests cover how a bank-statement run starts. StartBankRun reads the bank definition file,
 * in which each "# > " line opens one bank's block. It offers a list only when there is more than
 * one opener, then loads the chosen block's quoted lines into `block`. Any error goes to ui.log
 * and ends the run. Each test writes a definition file with Definition, or writes none, scripts
 * the keys for the list, and then checks the result, formatId, the loaded lines and the log.
 */
#include "bank/workflow/b_Vybery.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QListWidget>
#include <functional>

#include "tests/bank/workflow/WorkflowWorld.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/ModalRun.h"

namespace qir {
namespace {

using test::tGuiScript;

// formatId and block are out-parameters of StartBankRun. Lines gives no lines when no block was
// made.
class BankRunStart : public test::tWorkflowWorld {
 protected:
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    if (block)
      for (const Str& l : block->Lines) lines.push_back(ToUtf8(l));
    return lines;
  }
  std::unique_ptr<TBankParamBlock> block;
  Str formatId;
};

const char* const kTwoFormats =
    "REM dvě banky\r\n"
    "# > 0800/0 Česká spořitelna\r\n"
    "\"Jmeno vstupniho souboru z banky [c]\" \"C:\\VYPISY\\*.GPC\"\r\n"
    "# > 0100/0 Komerční banka\r\n"
    "\"Nazev klienta [C20]\" \"KB\"\r\n"
    "tento řádek nemá uvozovky\r\n";

// Nothing is scripted, so any window that opened would be left pending. The run ends with no
// block, and the status bar shows the run's title.
TEST_F(BankRunStart, WithoutDefinitionFileTheRunEndsBeforeTheList) {
  tGuiScript script;  // no window may open
  EXPECT_FALSE(StartBankRun("Vstup bankovních výpisů"_w, formatId, block));
  EXPECT_EQ(ui.log, std::vector<std::string>{"CHYBA: Neexistuje parametrický soubor [QIR_BANK.INI] definice "
                                             "bankovních ústavů | Funkce končí."});
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(StatusText(), " Vstup bankovních výpisů  [1]");
}

TEST_F(BankRunStart, FileWithoutOpenerHasNoFormat) {
  // A quoted line before any opener is not a bank, and an opener with nothing after "# > " is not
  // counted either. So the file holds no bank at all.
  Definition("REM nic\r\n\"Nazev klienta [C20]\" \"mimo blok\"\r\n# > \r\n");
  tGuiScript script;
  EXPECT_FALSE(StartBankRun("x", formatId, block));
  EXPECT_EQ(ui.log,
            std::vector<std::string>{"CHYBA: Parametrický soubor definice bankovních ústavů "
                                     "[QIR_BANK.INI] neobsahuje jediný bankovní ústav. | Funkce končí."});
}

// An opener of a six-character identifier gave seven characters ending in
// the blank before the bank's name, so its block never loaded.
TEST_F(BankRunStart, SingleFormatIsTakenWithoutTheListAndItsBlockLoads) {
  Definition("# > 0800/0 Česká spořitelna\r\n\"Nazev klienta [C20]\" \"FIRMA\"\r\n");
  tGuiScript script;
  ASSERT_TRUE(StartBankRun("x", formatId, block));
  // The identifier keeps the blank that follows it, giving seven characters.
  EXPECT_EQ(formatId, "0800/0 ");
  EXPECT_EQ(Lines(), std::vector<std::string>{"\"Nazev klienta [C20]\" \"FIRMA\""});
  EXPECT_TRUE(ui.log.empty());
  EXPECT_EQ(script.Opened().size(), 0u);
}

TEST_F(BankRunStart, ListOffersEveryOpenerInFileOrder) {
  Definition(kTwoFormats);
  struct tCase {
    const char* name;
    std::function<void(tGuiScript&)> user;
    bool ok;
    std::string id;
    std::vector<std::string> lines;
    std::vector<std::string> log;
  };
  const tCase cases[] = {
      {"the first line",
       [](tGuiScript& s) { s.Key(Qt::Key_Return); },
       true,
       "0800/0 ",
       {"\"Jmeno vstupniho souboru z banky [c]\" \"C:\\VYPISY\\*.GPC\""},
       {}},
      // The bad line of the second block stops only that block's loading.
      {"the second line",
       [](tGuiScript& s) { s.Key(Qt::Key_Down).Key(Qt::Key_Return); },
       false,
       "0100/0 ",
       {"\"Nazev klienta [C20]\" \"KB\""},
       {"CHYBA: Chybí uvození (\") konstanty parametru na řádku 6 parametrického souboru definice bankovních "
        "ústavů [QIR_BANK.INI]. | Funkce končí."}},
      {"Esc", [](tGuiScript& s) { s.Key(Qt::Key_Escape); }, false, "", {}, {}},
  };
  // The fixture lives through the whole loop, so the log and block are reset before each case to
  // keep one case's result from leaking into the next.
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    block.reset();
    tGuiScript script;
    std::vector<std::string> shown;
    script.Expect(" Výběr bankovního ústavu")
        .Expect("Banka    Název bankovního ústavu")
        .Inspect([&](QDialog& d) {
          auto* list = d.findChild<QListWidget*>();
          ASSERT_NE(list, nullptr);
          for (int i = 0; i < list->count(); ++i) shown.push_back(list->item(i)->text().toStdString());
        });
    c.user(script);
    EXPECT_EQ(StartBankRun("x", formatId, block), c.ok);
    // Each opener is listed with a leading blank, in file order, whatever key is pressed
    // afterwards.
    EXPECT_EQ(shown, (std::vector<std::string>{" 0800/0 Česká spořitelna", " 0100/0 Komerční banka"}));
    EXPECT_EQ(ToUtf8(formatId), c.id);
    EXPECT_EQ(Lines(), c.lines);
    EXPECT_EQ(ui.log, c.log);
    EXPECT_EQ(script.Pending(), 0u);
  }
}

TEST_F(BankRunStart, BadLinesAreCheckedInTheChosenBlockOnly) {
  const char* const file =
      "# > 0100/0 jiná banka\r\n"
      "\"Nazev klienta [C20]\" bez uvozovek\r\n"
      "# konec\r\n"
      "REM vybraný blok\r\n"
      "# > 2010/0 vybraná banka\r\n"
      "\"Nazev klienta [C20]\" \"DOBRY\"\r\n"
      "\"Identifikacni kod banky [N4]\" 2010\"\r\n"
      "\"Cesta vystupnich souboru [c]\" \"nedočteno\"\r\n";
  Definition(file);
  tGuiScript script;
  script.Key(Qt::Key_Down).Key(Qt::Key_Return);
  EXPECT_FALSE(StartBankRun("x", formatId, block));
  EXPECT_EQ(ToUtf8(formatId), "2010/0 ");
  // The lines read before the bad one stay in the block.
  EXPECT_EQ(Lines(), std::vector<std::string>{"\"Nazev klienta [C20]\" \"DOBRY\""});
  EXPECT_EQ(ui.log, std::vector<std::string>{"CHYBA: Chybí uvození (\") hodnoty parametru na řádku 7 "
                                             "parametrického souboru definice bankovních ústavů "
                                             "[QIR_BANK.INI]. | Funkce končí."});
}

TEST_F(BankRunStart, ListOfAMissingFileShowsTheOpenError) {
  tGuiScript script;
  Str id = "stare";
  // Without a definition file the list cannot open. The passed identifier is emptied and the open
  // error is logged.
  EXPECT_FALSE(PickBankInstitution(id));
  EXPECT_TRUE(id.empty());
  EXPECT_EQ(ui.log,
            std::vector<std::string>{"CHYBA: Nelze otevřít parametrický soubor definice bankovních ústavů "
                                     "[QIR_BANK.INI]. | Funkce končí."});
}

}  // namespace
}  // namespace qir
