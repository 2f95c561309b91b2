/*
 * Tests the forms-file object that opens the shared forms file, builds the choice list of stored
 * forms and Windows templates, lets the user pick from it and prints a form by name.
 * tRecordingFormFile replaces the real printing with a record of each PrintForm call, so the tests
 * can see which form was printed and with what text. The fixture adds forms and templates through
 * the test world before Init and reads the current list through ListLines. Init must succeed
 * before any list, choice or print call, and CloseReportFilesAtEnd closes the shared file that the
 * objects' Done leaves open.
 */
#include "reports/r_ForFil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>

#include "base/Numbers.h"
#include "base/Text.h"
#include "reports/TemplateList.h"
#include "tests/reports/FormsWorld.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/A_RolMem.h"
#include "ui/QtText.h"

namespace qir {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A forms-file object that records what it is asked to print.
class tRecordingFormFile : public TFormFile {
 public:
  // One PrintForm call, with every string converted to UTF-8 so the tests can compare it with
  // plain literals.
  struct tCall {
    std::string rest;
    std::vector<std::string> lines;
    std::string name;
    int type = 0;
  };
  // Records the call and then writes "form <name>" to the listing when one is given. The listing
  // line shows where the print happens relative to other output: the type-four test expects its
  // page line before "form OZNAMENI".
  void PrintForm(std::string_view rest, const std::vector<Str>& formLines, const tFormListEntry& entry,
                 TTextListing* listing, tAcronymCollection*, std::vector<Str>*) override {
    tCall c;
    c.rest = ToUtf8(rest);
    for (const Str& l : formLines) c.lines.push_back(ToUtf8(l));
    c.name = ToUtf8(entry.Nazev);
    c.type = entry.Typ;
    calls.push_back(c);
    if (listing) listing->WriteLine("form " + entry.Nazev);
  }
  // Holds the calls in the order they were made. An unchanged size proves that a choice or a
  // lookup printed nothing.
  std::vector<tCall> calls;
};

class FormFileTest : public test::tFormsWorld {
 protected:
  // Renders the entries of the most recent BuildFormList through FormListLine, in list order, so a
  // whole list can be compared at once.
  std::vector<std::string> ListLines() {
    std::vector<std::string> out;
    for (const tFormListEntry& e : forms.Entries) out.push_back(ToUtf8(FormListLine(e)));
    return out;
  }
  test::tFakeUi ui;
  tRecordingFormFile forms;
};

TEST_F(FormFileTest, AFormsFileThatCannotBeOpenedGivesNoObject) {
  // A data path so long that the fiscal-year folder cannot be named.
  ProgramInstallRecord.CA_C_Cesta = "/" + std::string(76, 'x') + "/";
  EXPECT_FALSE(forms.Init(nullptr, nullptr, nullptr, nullptr));
  EXPECT_THAT(ui.log, ElementsAre("CHYBA: Nelze otevřít soubor formulářů. Funkce tisku nebude provedena"));
  EXPECT_FALSE(FormsFileOpen);
}

// A second object's Init reuses the first one's shared file, and neither object's Done closes it.
// The template list is built before the close so that the null check at the end shows the close
// also drops it.
TEST_F(FormFileTest, TheFormsFileIsSharedAndClosedAtTheEndOfTheRun) {
  ASSERT_TRUE(forms.Init(nullptr, nullptr, nullptr, nullptr));
  EXPECT_TRUE(FormsFileOpen);
  tFormsFile* shared = OpenSharedFormsFile();
  tRecordingFormFile second;
  ASSERT_TRUE(second.Init(nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(OpenSharedFormsFile(), shared);
  EXPECT_EQ(shared->Name, "FORM2024");
  EXPECT_EQ(ToUtf8(shared->Description), "Soubor tiskových formulářů systému QIR");
  // Init creates the fiscal-year folder "c/2024" under the data path.
  EXPECT_TRUE(std::filesystem::exists(root_ + "/data/c/2024"));
  second.Done();
  forms.Done();
  EXPECT_TRUE(FormsFileOpen) << "the objects leave the shared file open";
  ASSERT_TRUE(BuildTemplateList());
  // The end-of-run close hook must already be installed when this point is reached.
  ASSERT_TRUE(CloseReportFilesAtEnd);
  CloseReportFilesAtEnd();
  EXPECT_FALSE(FormsFileOpen);
  EXPECT_EQ(TemplateList(), nullptr);
}

TEST_F(FormFileTest, AFormIsReadWithItsTextAndFoundByItsKeys) {
  AddForm(10, "Vypis", 0, "řádek 1\r\nřádek 2", "popis jedna", "popis dvě");
  ASSERT_TRUE(forms.Init(nullptr, nullptr, nullptr, nullptr));
  tFormListEntry entry;
  ASSERT_TRUE(forms.FindFormEntry(10, "vypis", entry)) << "names compare by their collation keys";
  EXPECT_EQ(entry.Typ, 10);
  EXPECT_EQ(ToUtf8(entry.Popis2), "popis dvě");
  // The same name under type 9 is not found, so the type is part of the lookup as well as the
  // name.
  EXPECT_FALSE(forms.FindFormEntry(9, "VYPIS", entry));
  tFormsFile* file = OpenSharedFormsFile();
  std::int32_t recNo = 0;
  // Key 1 is two collation keys of widths 20 and 30 for the type word and the name. Key 4 is the
  // type as five digits ("00010"), a five-character field from WordToStrZ(0, 5), and then the name
  // key.
  ASSERT_TRUE(file->FindKey(1, recNo, (CollationKey("BANKA", 20) + CollationKey("VYPIS", 30)).view()));
  ASSERT_TRUE(file->FindKey(4, recNo, ("00010" + WordToStrZ(0, 5) + CollationKey("VYPIS", 30)).view()));
  tVetaFormular r{};
  // The record holds the descriptions, while the form's text is read into the file's Obsah.
  ASSERT_TRUE(file->GetRec(recNo, &r));
  EXPECT_EQ(ToUtf8(file->Obsah), "řádek 1\r\nřádek 2");
  EXPECT_EQ(ToUtf8(r.Popis1), "popis jedna");
}

// ---- The list of a choice ----

TEST_F(FormFileTest, TheListHoldsTheFormsOfTheTypeWhoseKindIsAsked) {
  // Type 3 has forms of kinds 0, 2 and 8, and type 10 has one. The type 10 form must never appear
  // in a type 3 list.
  AddForm(3, "obecna", 0, "x", "pro", "vše");
  AddForm(3, "upominka", 2, "x", "upomínka", "");
  AddForm(3, "cizi", 8, "x");
  AddForm(10, "vypis", 0, "x");
  ASSERT_TRUE(forms.Init(nullptr, nullptr, nullptr, nullptr));
  struct tCase {
    const char* what;
    std::uint16_t mask;
    std::vector<std::string> lines;
  } const cases[] = {
      {"kind 2: the form of kind 0 and the reminder",
       2,
       {" FAKTURA              OBECNA pro vše", " FAKTURA              UPOMINKA upomínka "}},
      {"no kind asked: only kind 0", 0, {" FAKTURA              OBECNA pro vše"}},
      {"kinds 2 and 8",
       10,
       {" FAKTURA              CIZI  ", " FAKTURA              OBECNA pro vše",
        " FAKTURA              UPOMINKA upomínka "}},
  };
  // Kind 0 is listed under every mask. Mask 2 adds kind 2, and mask 10 (2 + 8) adds kinds 2 and 8.
  // Lines come out sorted by name (CIZI, OBECNA, UPOMINKA), and a form without descriptions ends
  // in two blanks.
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(forms.BuildFormList(3, c.mask, true, true), c.lines.size());
    EXPECT_EQ(ListLines(), c.lines);
  }
  // Forms only when asked for.
  EXPECT_EQ(forms.BuildFormList(3, 2, false, true), 0u);
}

// The list is also written to the document vault, one blob per entry, in group kFormListGroup from
// item 0. The fourth argument false leaves templates out.
TEST_F(FormFileTest, TheListIsKeptInGroupElevenOfTheVaultFromItemZero) {
  AddForm(3, "a", 0, "x");
  AddForm(3, "b", 0, "x");
  AddForm(3, "c", 0, "x");
  AddForm(10, "VYPIS", 0, "x");
  ASSERT_TRUE(forms.Init(nullptr, nullptr, nullptr, nullptr));
  ASSERT_EQ(forms.BuildFormList(3, 0, true, false), 3u);
  const std::int32_t group = MakeVaultKey(kFormListGroup, kAllItems);
  EXPECT_EQ(VaultCountBlobs(DocumentVault.get(), group), 3);
  // Every list deletes the one before.
  ASSERT_EQ(forms.BuildFormList(10, 0, true, false), 1u);
  // The three type 3 blobs are gone, leaving only the type 10 entry at item 0.
  EXPECT_EQ(VaultCountBlobs(DocumentVault.get(), group), 1);
  tFormListEntry stored;
  ASSERT_TRUE(VaultRead(DocumentVault.get(), MakeVaultKey(kFormListGroup, 0), &stored, sizeof stored));
  EXPECT_EQ(stored.Typ, 10);
  EXPECT_EQ(stored.Nazev, "VYPIS");
  ASSERT_EQ(forms.BuildFormList(5, 0, true, false), 0u);
  // A type with no forms empties the group.
  EXPECT_EQ(VaultCountBlobs(DocumentVault.get(), group), 0);
}

// A template is chosen by its first word as the type and its second word as the kind. The
// extension case, the duplicate key, the other second words, the .txt file and the directory named
// like a template are all left out of the bank lists.
TEST_F(FormFileTest, TemplatesAreOfferedByTheirSecondWord) {
  AddTemplate("FAKTURA.pts");
  AddTemplate("BANKA VYPIS.pts");
  AddTemplate("BANKA  prazdne.pts");
  AddTemplate("BANKA PREDKONTACE mesic.PTS");
  AddTemplate("banka predkontace mesic.pts");  // the same key as the one before
  AddTemplate("BANKA DOTAZ SQL.PTS");
  AddTemplate("BANKA PREDKONTACE.txt");
  AddTemplate("PRIKAZKUHRADE HROMADNY.pts");
  std::filesystem::create_directories(root_ + "/tpl/BANKA PREDKONTACE.pts");
  ASSERT_TRUE(forms.Init(nullptr, nullptr, nullptr, nullptr));
  struct tCase {
    const char* what;
    std::uint8_t type;
    std::uint16_t mask;
    std::vector<std::string> lines;
  } const cases[] = {
      {"bank, every kind: the empty second word and the preposting kind",
       10,
       0xFFFF,
       {" formulář Windows     BANKA  prazdne.pts", " formulář Windows     BANKA PREDKONTACE mesic.PTS"}},
      {"bank, kind 2: only the empty second word", 10, 2, {" formulář Windows     BANKA  prazdne.pts"}},
      {"invoice: its second word is the extension", 3, 0xFFFF, {}},
      {"payment orders, kind 2", 12, 2, {" formulář Windows     PRIKAZKUHRADE HROMADNY.pts"}},
      {"payment orders, kind 4", 12, 4, {}},
  };
  // For bank mask 0xFFFF, the double blank gives an empty second word and kind 1, and
  // "PREDKONTACE" gives the preposting kind. Mask 2 keeps only the empty word. For payment orders,
  // "HROMADNY" passes mask 2 but not mask 4.
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    forms.BuildFormList(c.type, c.mask, true, true);
    EXPECT_EQ(ListLines(), c.lines);
  }
  forms.BuildFormList(10, 0xFFFF, true, true);
  ASSERT_EQ(forms.Entries.size(), 2u);
  EXPECT_EQ(forms.Entries[0].Typ, kWindowsFormType);
  EXPECT_EQ(forms.Entries[0].Druh, 1) << "the empty kind name";
  EXPECT_EQ(forms.Entries[1].Druh, kKindPreposting);
  // The template list is built once per run: a later file is not seen.
  AddTemplate("BANKA  pozdejsi.pts");
  // With forms off and templates on, the two entries read at the first build still count, and the
  // new file is not seen.
  EXPECT_EQ(forms.BuildFormList(10, 0xFFFF, false, true), 2u);
  EXPECT_EQ(forms.BuildFormList(10, 0xFFFF, false, false), 0u);
}

// ---- The choice ----

TEST_F(FormFileTest, ATypeWithOneFormPrintsItWithoutTheList) {
  // With one form of the type, ChooseForm prints it directly and passes the rest argument "navic"
  // through. The printed output holds the recorder's listing line followed by the print marker.
  AddForm(10, "VYPIS", 0, "text");
  ASSERT_TRUE(forms.Init(nullptr, nullptr, nullptr, nullptr));
  test::tGuiScript script;  // no window may open
  EXPECT_TRUE(forms.ChooseForm("Tisk", 10, "navic", 0));
  EXPECT_THAT(script.Opened(), IsEmpty());
  ASSERT_EQ(forms.calls.size(), 1u);
  EXPECT_EQ(forms.calls[0].name, "VYPIS");
  EXPECT_EQ(forms.calls[0].rest, "navic");
  EXPECT_EQ(printed, (std::vector<std::string>{"form VYPIS", "<PRINTED>"}));
  EXPECT_TRUE(forms.WindowsFormName.empty());
}

// Mask 0xFFFF with no forms and no templates still finds nothing, so the info message is shown and
// false is returned.
TEST_F(FormFileTest, NoFormAndNoTemplateTellsSoAndPrintsNothing) {
  ASSERT_TRUE(forms.Init(nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(forms.ChooseForm("Tisk", 10, "", 0xFFFF));
  EXPECT_THAT(ui.log, ElementsAre("INFORMACE: Požadovaný typ tiskového formuláře dosud neexistuje"));
  EXPECT_THAT(printed, IsEmpty());
}

// The dialog title is the caption passed in. The list holds the two forms sorted by name and the
// template last, under a header label.
TEST_F(FormFileTest, TheUserChoosesAFormFromTheList) {
  AddForm(10, "PRVNI", 0, "x", "první popis");
  AddForm(10, "DRUHY", 0, "x", "druhý popis");
  AddTemplate("BANKA  sablona.pts");
  ASSERT_TRUE(forms.Init(nullptr, nullptr, nullptr, nullptr));
  {
    test::tGuiScript script;
    script.Expect("Tisk výpisu").Inspect([](QDialog& d) {
      auto* list = d.findChild<QListWidget*>();
      ASSERT_NE(list, nullptr);
      ASSERT_EQ(list->count(), 3);
      EXPECT_EQ(list->item(0)->text().toStdString(), " BANKA                DRUHY druhý popis ");
      EXPECT_EQ(list->item(2)->text().toStdString(), " formulář Windows     BANKA  sablona.pts");
      bool header = false;
      for (QLabel* l : d.findChildren<QLabel*>())
        header = header || l->text().toStdString() == " Formulář             název, popř. popis";
      EXPECT_TRUE(header);
    });
    // Down moves to the second row (PRVNI), and Return chooses it and prints it.
    script.Key(Qt::Key_Down).Key(Qt::Key_Return);
    EXPECT_TRUE(forms.ChooseForm("Tisk výpisu"_w, 10, "", 0));
    // Every scripted key must have been consumed by the dialog.
    EXPECT_EQ(script.Pending(), 0u);
  }
  ASSERT_EQ(forms.calls.size(), 1u);
  EXPECT_EQ(forms.calls[0].name, "PRVNI");
  {
    // Esc chooses nothing.
    test::tGuiScript script;
    script.Key(Qt::Key_Escape);
    EXPECT_FALSE(forms.ChooseForm("Tisk výpisu"_w, 10, "", 0));
    EXPECT_EQ(forms.calls.size(), 1u);
  }
  {
    // A template is returned by name and not printed.
    test::tGuiScript script;
    // End selects the template row. Choosing a template returns false, prints nothing and leaves
    // the file name in WindowsFormName.
    script.Key(Qt::Key_End).Key(Qt::Key_Return);
    EXPECT_FALSE(forms.ChooseForm("Tisk výpisu"_w, 10, "", 0));
    EXPECT_EQ(ToUtf8(forms.WindowsFormName), "BANKA  sablona.pts");
    EXPECT_EQ(forms.calls.size(), 1u);
  }
  {
    test::tGuiScript script;
    script.Key(Qt::Key_End).Key(Qt::Key_Return);
    Str out;
    // GetFormTitle shows the same dialog but only reports the chosen name and entry, without
    // printing.
    forms.GetFormTitle("Tisk výpisu"_w, 10, out, 0);
    EXPECT_EQ(ToUtf8(out), "BANKA  sablona.pts");
    EXPECT_EQ(forms.ChosenEntry.Typ, kWindowsFormType);
  }
  {
    test::tGuiScript script;
    script.Key(Qt::Key_Return);
    Str out;
    forms.GetFormTitle("Tisk výpisu"_w, 10, out, 0);
    // Choosing a stored form clears the template name left by the earlier choice.
    EXPECT_EQ(ToUtf8(out), "DRUHY");
    EXPECT_TRUE(forms.WindowsFormName.empty());
  }
  EXPECT_EQ(forms.calls.size(), 1u);
}

// OpenNamedForm prints a form whose name matches in any letter case without opening a window. For
// an unknown name it falls back to the choice dialog.
TEST_F(FormFileTest, ANamedFormPrintsWithoutAskingElseTheUserChooses) {
  AddForm(10, "PRVNI", 0, "x");
  AddForm(10, "DRUHY", 0, "x");
  ASSERT_TRUE(forms.Init(nullptr, nullptr, nullptr, nullptr));
  {
    test::tGuiScript script;
    forms.OpenNamedForm("druhy", 10, 0, "Tisk", "r");
    EXPECT_THAT(script.Opened(), IsEmpty());
  }
  {
    test::tGuiScript script;
    script.Key(Qt::Key_Down).Key(Qt::Key_Return);
    forms.OpenNamedForm("neni", 10, 0, "Tisk", "r");
  }
  ASSERT_EQ(forms.calls.size(), 2u);
  EXPECT_EQ(forms.calls[0].name, "DRUHY");
  EXPECT_EQ(forms.calls[1].name, "PRVNI");
}

// ---- Printing a form by name ----

TEST_F(FormFileTest, AFormsTextBecomesTrimmedLinesAndEmptyLinesOneBlank) {
  // The text mixes CRLF and LF line ends, trailing blanks, an empty line and a blank-only line.
  AddForm(10, "vypis", 0, "prvni   \r\n\r\n  druhy\n   \ntreti");
  ASSERT_TRUE(forms.Init(nullptr, nullptr, nullptr, nullptr));
  test::tMemoryListing listing;
  forms.PrintNamedForm(10, "VYPIS", "zbytek", &listing, nullptr, nullptr);
  ASSERT_EQ(forms.calls.size(), 1u);
  // Trailing blanks are cut and leading blanks kept. An empty or blank-only line becomes a single
  // space, so "   " and "" both give " ".
  EXPECT_THAT(forms.calls[0].lines, ElementsAre("prvni", " ", "  druhy", " ", "treti"));
  EXPECT_EQ(forms.calls[0].rest, "zbytek");
}

TEST_F(FormFileTest, AMissingFormIsOneLineOfTheListing) {
  ASSERT_TRUE(forms.Init(nullptr, nullptr, nullptr, nullptr));
  test::tMemoryListing listing;
  forms.PrintNamedForm(10, "NENI", "", &listing, nullptr, nullptr);
  forms.PrintNamedForm(-1, "JINY", "", &listing, nullptr, nullptr);
  // A missing form, even under type -1, writes one "Nebyl nalezen formulář :<name>" line and never
  // reaches PrintForm.
  EXPECT_THAT(listing.lines, ElementsAre("Nebyl nalezen formulář :NENI", "Nebyl nalezen formulář :JINY"));
  EXPECT_THAT(forms.calls, IsEmpty());
}

TEST_F(FormFileTest, ATypeFourFormPrintsOnePageThenPrintForm) {
  // The .HLAVASTRANY block holds a placeholder $A::: whose value comes from the line A=jedna in
  // the .EXTERNI block.
  AddForm(4, "OZNAMENI", 0, ".HLAVASTRANY\r\nHlava $A:::\r\n.KONEC\r\n.EXTERNI\r\nA=jedna\r\n.KONEC");
  ASSERT_TRUE(forms.Init(nullptr, nullptr, nullptr, nullptr));
  test::tMemoryListing listing;
  forms.PrintNamedForm(4, "OZNAMENI", "", &listing, nullptr, nullptr);
  // The header page is written first with the placeholder filled ("Hlava jedna"), and only then is
  // PrintForm called.
  EXPECT_THAT(listing.lines, ElementsAre("Hlava jedna", "form OZNAMENI"));
}

TEST_F(FormFileTest, NthWordSplitsAtBlanksAndPeriods) {
  struct tCase {
    int n;
    const char* text;
    const char* word;
  } const cases[] = {
      {1, "banka vypis.pts", "BANKA"},
      {2, "banka vypis.pts", "VYPIS"},
      {3, "banka vypis.pts", "PTS"},
      {2, "FAKTURA.pts", "PTS"},
      {2, "BANKA  X.pts", ""},
      {4, "BANKA.pts", ""},
      {1, "", ""},
  };
  // NthWord upper-cases the text and splits it at blanks and full stops. Two blanks in a row give
  // an empty word, and asking beyond the last word gives an empty string.
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NthWord(c.n, c.text), c.word) << c.n;
  }
}

TEST(TemplateNames, AreSplitIntoKindTypeKindAndRest) {
  struct tCase {
    const char* name;
    int kindCode;
    const char* word1;
    const char* word2;
    const char* rest;
    int type;
  } const cases[] = {
      {"FAKTURA.pts", 12, "FAKTURA", "pts", "", 3},
      {"BANKA VYPIS.pts", 0, "BANKA", "VYPIS", "pts", 10},
      {"  faktura zaloha mesicni prehled.pts", 12, "faktura", "zaloha", "mesicni prehled", 3},
      {"OBALY X.pts", 0, "OBALY", "X", "pts", -1},
      {"ZAVAZKY.PTS", 30, "ZAVAZKY", "PTS", "", 30},
      {"LANDSCAPLONG A.pts", 3, "LANDSCAPLONG", "A", "pts", -1},
  };
  // Leading blanks are skipped. A one-word name has its extension as the second word and an empty
  // rest, while longer names are checked word by word as listed. TypeNumber gives -1 for a first
  // word it does not know.
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint8_t code = 99;
    Str w1, w2, rest;
    SplitTemplateName(c.name, code, w1, w2, rest);
    EXPECT_EQ(code, c.kindCode);
    EXPECT_EQ(TemplateKindCode(c.name), c.kindCode);
    EXPECT_EQ(w1, c.word1);
    EXPECT_EQ(w2, c.word2);
    EXPECT_EQ(rest, c.rest);
    EXPECT_EQ(TypeNumber(w1), c.type);
  }
  tTemplateRecord r;
  r.Typ = 10;
  r.Radek = "Banka vypis.pts";
  // The key is the type as five digits followed by the upper-cased name without its extension.
  EXPECT_EQ(TemplateListKey(r), "00010BANKA VYPIS");
}

}  // namespace
}  // namespace qir
