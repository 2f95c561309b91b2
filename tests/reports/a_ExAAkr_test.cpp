// The print providers of the external addresses: their acronyms as tables,
// the filters and the progress bar of the list print, the notes block, the
// addresses several to a row, and the forms object of the code-list windows
// printing a named form through them.
#include "reports/a_ExAAkr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QPixmap>
#include <QWidget>
#include <iostream>
#include <string>
#include <vector>

#include "base/Numbers.h"
#include "base/Text.h"
#include "reports/TextListing.h"
#include "tests/reports/CodeListPrintCheck.h"
#include "tests/reports/FormsWorld.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Progress.h"
#include "ui/SelectionFile.h"

namespace qir {
namespace {

using test::AcronymsOf;
using test::ExpectValues;
using test::Form;
using test::tLines;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Builds a minimal address: the match code, the first firm-name line "Firma " + code, and the
// notes converted from UTF-8. Every other field keeps its default, and the tests set the ones they
// check. Address("K1") has the name "Firma K1".
tExtAddress Address(std::string_view code, std::string_view notesUtf8 = "") {
  tExtAddress a;
  a.Veta.MATCH_CODE = code;
  a.Veta.NAZ_FIRM[0] = "Firma " + std::string(code);
  a.Notes = FromUtf8(notesUtf8);
  return a;
}

// CR LF, a lone LF and a lone CR each end a line. A break at the very end adds no empty line, but
// an empty line between two breaks is kept: "a\r\n\r\nb" gives "a", "" and "b".
TEST(ExtAddressNotes, SplitAtLineBreaks) {
  struct tCase {
    const char* name;
    std::string notes;
    std::vector<std::string> lines;
  };
  const tCase cases[] = {
      {"empty", "", {}},
      {"one line", "abc", {"abc"}},
      {"CR LF", "a\r\nb\r\nc", {"a", "b", "c"}},
      {"LF and CR alone", "a\nb\rc", {"a", "b", "c"}},
      {"a break at the end opens no line", "a\r\n", {"a"}},
      {"empty lines between count", "a\r\n\r\nb", {"a", "", "b"}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> got;
    // SplitNotesLines yields Str values; str() turns them into std::string so the whole vector
    // compares with one EXPECT_EQ.
    for (const Str& l : SplitNotesLines(c.notes)) got.push_back(l.str());
    EXPECT_EQ(got, c.lines);
  }
}

// One record is read through the single-column and the multi-column definition. Where they format
// the same field differently, both forms are pinned down: PC gets a leading space in the
// multi-column one, OSOBA is in mixed case there, and SLV uses 12 instead of 8 as FormatAmount's
// first argument. Names absent from the multi-column table are checked only in the single-column
// case.
TEST(ExtAddressAcronyms, SingleAndMultiColumnDifferWhereTheyShould) {
  tExtAddress a = Address("K1");
  a.Veta.ZVL_DISP = 8;
  a.Veta.TypPC = 0;
  a.Veta.OSOBA = 0;
  a.Veta.PLATNOST = 0;
  a.Veta.POVAHA = 0;
  a.Veta.SLEVY[0].PROCENTO = 12.5;
  a.Veta.POZN[13] = "Posledni";
  a.Veta.EMail[2].KOMU = "Novak";
  a.Veta.Splatnost = 14;
  // LIMITNI_DLUH is expected to show only the leading number of FILLER, "15000.00", in both
  // definitions; the text after it is not part of the value.
  a.Veta.FILLER = "   15000.00         zbytek";
  struct tCase {
    const char* name;
    const tCodeListPrintDef& def;
    test::tValues values;
  };
  const tCase cases[] = {
      {"single column",
       kExtAddressPrint,
       {{"KB", "   8"},
        {"PC", "@"},
        {"PLA", "  PLATNÁ"},
        {"OSOBA", "PRÁVNICKÁ"},
        {"SLV", ToUtf8(FormatAmount(8, 2, 12.5))},
        {"POVAHA", "NEURČENO"},
        {"S", " 14"},
        {"POZNN", "Posledni"},
        {"KOMU3", "Novak"},
        {"EXPOZNBLOK", "NE"},
        {"POZNBLOKEND", "NE"},
        {"POZNBLOKLINE", ""},
        {"LIMITNI_DLUH", "15000.00"}}},
      {"multi-column",
       kExtAddressColumnsPrint,
       {{"KB", "   8"},
        {"PC", " @"},
        {"OSOBA", "Právnická"},
        {"SLV", ToUtf8(FormatAmount(12, 2, 12.5))},
        {"POVAHA", "NEURČENO"},
        {"KOMU3", "Novak"},
        {"LIMITNI_DLUH", "15000.00"}}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectValues(AcronymsOf(c.def, &a), c.values);
  }
  // Flipping validity, person kind, PC type and nature, and giving non-empty notes, changes only
  // the acronyms checked below. Notes turn EXPOZNBLOK from "NE" to "ANO".
  a.Veta.PLATNOST = 1;
  a.Veta.OSOBA = 1;
  a.Veta.TypPC = 2;
  a.Veta.POVAHA = 2;
  a.Notes = "x";
  ExpectValues(AcronymsOf(kExtAddressPrint, &a), {{"PLA", "NEPLATNÁ"},
                                                  {"OSOBA", "FYZICKÁ  "},
                                                  {"PC", "B"},
                                                  {"POVAHA", "DODAVATEL"},
                                                  {"EXPOZNBLOK", "ANO"}});
  // The multi-column forms keep their own shape after the flip too: mixed case for OSOBA and the
  // leading space for PC.
  ExpectValues(AcronymsOf(kExtAddressColumnsPrint, &a), {{"OSOBA", "Fyzická  "}, {"PC", " B"}});
}

// The address book in the fiscal-year folder of the forms world.
class tAddressWorld : public test::tFormsWorld {
 protected:
  // CodeListDataPath points at the forms world's data/c folder so that tExtAdresy opens the book
  // there; TearDown clears it so later tests start without it.
  void SetUp() override {
    tFormsWorld::SetUp();
    CodeListDataPath = root_ + "/data/c/";
  }
  // Notes are written through NotesToWrite, which is pointed at each address's Notes before its
  // AddRec. That way every record is stored with its own notes, and an address without notes gets
  // an empty string.
  void Add(std::initializer_list<tExtAddress> addresses) {
    tExtAdresy file;
    file.Init(2, 0);
    ASSERT_TRUE(file.Ok);
    for (const tExtAddress& a : addresses) {
      file.NotesToWrite = &a.Notes;
      std::int32_t recNo = 0;
      ASSERT_TRUE(file.AddRec(recNo, &a.Veta));
    }
    file.Done();
  }
  // Both external-address definitions are passed as members, and the entry's Typ picks the one
  // that prints. The caller's context is copied whole, but Listing always goes to the test's line
  // collector. The acronyms and the script are kept in the fixture so tests can inspect them after
  // the print.
  void Print(std::uint8_t type, const std::vector<Str>& form, const tCodeListPrintContext& more = {}) {
    tCodeListPrintContext context = more;
    context.Listing = &listing;
    tFormListEntry entry;
    entry.Typ = type;
    const tCodeListPrintDef* const members[] = {&kExtAddressPrint, &kExtAddressColumnsPrint};
    PrintCodeListByFormType(members, context, "", form, &acronyms, &script, entry);
  }
  std::string Value(std::string_view name) const {
    const tAcronymEntry* e = acronyms.Find(name);
    return e ? ToUtf8(e->Value) : "<none>";
  }
  void TearDown() override {
    // The fake UI's messages are echoed to stderr so that a failing test shows what the user was
    // told.
    for (const std::string& l : ui.log) std::cerr << "log: " << l << "\n";
    CodeListDataPath.clear();
    tFormsWorld::TearDown();
  }
  tLines listing;
  tAcronymCollection acronyms;
  std::vector<Str> script;
  test::tFakeUi ui;
};

using ExtAddressList = tAddressWorld;

TEST_F(ExtAddressList, EmptyBookIsToldWithNothingPrinted) {
  // An empty book prints nothing at all, not even the head and foot sections, and tells the user
  // once.
  Print(36, Form({".HLAVASESTAVY", "Hlava", ".KONEC", ".RADEK", "$CISLO", ".KONEC"}));
  EXPECT_TRUE(listing.lines.empty());
  EXPECT_THAT(ui.log, ElementsAre(HasSubstr("Číselník externích adres je prázdný.")));
}

// Among the four addresses, B and D are invalid and C alone has notes, nature 3 and type 1. That
// makes each filter drop a known subset.
TEST_F(ExtAddressList, FiltersSkipAddressesAndEveryReadStepsTheBar) {
  tExtAddress a = Address("A");
  tExtAddress b = Address("B");
  b.Veta.PLATNOST = 1;
  tExtAddress c = Address("C", "pozn");
  c.Veta.POVAHA = 3;
  c.Veta.TYP = 1;
  tExtAddress d = Address("D");
  d.Veta.PLATNOST = 1;
  Add({a, b, c, d});
  const std::vector<Str> form = Form(
      {".HLAVASESTAVY", "Hlava", ".KONEC", ".RADEK", "$CISLO", ".KONEC", ".PATASESTAVY", "Pata", ".KONEC"});
  struct tCase {
    const char* name;
    tCodeListFilters filters;
    std::vector<std::string> lines;
  };
  // Validity 1 keeps PLATNOST 0 and validity 2 keeps PLATNOST 1; any other value keeps all.
  // NatureFilter holds one flag per nature, so false at index 3 drops only C. When no address
  // passes, head and foot still print and no empty-book message appears, unlike an empty book.
  const tCase cases[] = {
      {"every address", {}, {"Hlava", "A", "B", "C", "D", "Pata"}},
      {"valid only", {.ValidityFilter = 1}, {"Hlava", "A", "C", "Pata"}},
      {"invalid only", {.ValidityFilter = 2}, {"Hlava", "B", "D", "Pata"}},
      {"another validity value passes all", {.ValidityFilter = 7}, {"Hlava", "A", "B", "C", "D", "Pata"}},
      {"with notes", {.NotesOnlyFilter = true}, {"Hlava", "C", "Pata"}},
      {"not of nature 3", {.NatureFilter = {true, true, true, false}}, {"Hlava", "A", "B", "D", "Pata"}},
      {"type 1", {.TypeFilter = 1}, {"Hlava", "C", "Pata"}},
      {"none passes: frame only, no message", {.ValidityFilter = 1, .TypeFilter = 5}, {"Hlava", "Pata"}},
  };
  QWidget parent;
  for (const tCase& t : cases) {
    SCOPED_TRACE(t.name);
    listing.lines.clear();
    // Each case gets a fresh bar so its position counts only this print. The same position of 3
    // with any filter shows that skipped addresses move the bar just as printed ones do.
    auto bar = TProgressBarPanel::Init(&parent, 0, 0, 100, 10, 4, "");
    ASSERT_TRUE(bar);
    Print(36, form, {.ProgressBar = bar.get(), .Filters = t.filters});
    EXPECT_EQ(listing.lines, t.lines);
    // Every key step that found an address, skipped or printed.
    EXPECT_EQ(bar->Position(), 3);
  }
  EXPECT_TRUE(ui.log.empty());
}

// The .POZNBLOK section repeats once per notes line right after its record's row. RO counts the
// lines from 1, POZNBLOKEND is "NE" except on the last line, and EXPOZNBLOK says whether the
// record has notes. B has none, so no block lines follow it.
TEST_F(ExtAddressList, NotesBlockPrintsOnceForEveryLine) {
  Add({Address("A", "první\r\ndruhá\r\ntřetí"), Address("B")});
  Print(36, Form({".RADEK", "$CISLO $EXPOZNBLOK", ".KONEC", ".POZNBLOK",
                  "$RO $POZNBLOKLINE::::: $POZNBLOKEND", ".KONEC"}));
  EXPECT_THAT(listing.lines,
              ElementsAre("A      ANO", "1   první              NE", "2   druhá              NE",
                          "3   třetí              ANO", "B      NE"));
  // A block whose header is followed by its end prints nothing.
  listing.lines.clear();
  Print(36, Form({".RADEK", "$CISLO", ".KONEC", ".POZNBLOK", ".KONEC"}));
  EXPECT_THAT(listing.lines, ElementsAre("A", "B"));
}

// LinesKeptWithRecord counts the notes lines only when the form has a notes block: 2 for "a\nb".
// Without a block it is 0 even though SOUVISLYRADEK is set, and empty notes give 0 either way.
TEST_F(ExtAddressList, NotesLinesKeptWithTheRecordOnlyWithABlock) {
  struct tCase {
    const char* name;
    std::vector<Str> form;
    std::uint16_t kept;
  };
  const tCase cases[] = {
      {"no block", Form({".SPEC", "SOUVISLYRADEK", ".KONEC", ".RADEK", "$CISLO", ".KONEC"}), 0},
      {"block", Form({".RADEK", "$CISLO", ".KONEC", ".POZNBLOK", "$POZNBLOKLINE", ".KONEC"}), 2},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    tAkroOpisPtr holder(new tAkroOpisExtAdresy(kExtAddressPrint));
    // The reader is owned by tAkroOpisPtr; the cast back reaches Record and LinesKeptWithRecord.
    // Record is set directly, so no file is read.
    auto& reader = static_cast<tAkroOpisExtAdresy&>(*holder);
    reader.Init(nullptr, 8, c.form, &listing, nullptr, nullptr, tFormListEntry{});
    reader.Record = Address("A", "a\nb");
    EXPECT_EQ(reader.LinesKeptWithRecord(), c.kept);
    reader.Record.Notes.clear();
    EXPECT_EQ(reader.LinesKeptWithRecord(), 0);
  }
  // "SOUVISLYRADEK" counts only as the line stands.
  for (const auto& [line, keep] : {std::pair{"SOUVISLYRADEK", true}, std::pair{" SOUVISLYRADEK", false}}) {
    tAkroOpisPtr holder(new tAkroOpisExtAdresy(kExtAddressPrint));
    holder->Init(nullptr, 8, Form({".SPEC", line, ".KONEC", ".RADEK", "x", ".KONEC"}), &listing, nullptr,
                 nullptr, tFormListEntry{});
    EXPECT_EQ(holder->KeepRecordTogether, keep) << line;
  }
}

// Sort index 2 orders by name, so Z, named "Alfa", prints before A, named "Firma A". A work file
// holding one record prints just that record. Asking it for sort index 4 walks nothing.
TEST_F(ExtAddressList, OneAddressFromItsWorkFileInTheSortOrderOfTheList) {
  tExtAddress z = Address("Z");
  z.Veta.NAZ_FIRM[0] = "Alfa";
  Add({Address("A"), z});
  tExtAdresy book;
  book.Init(2, 0);
  ASSERT_TRUE(book.Ok);
  Print(36, Form({".RADEK", "$CISLO", ".KONEC"}), {.File = &book, .SortIndex = 2});
  EXPECT_THAT(listing.lines, ElementsAre("Z", "A"));  // index 2: by name
  book.Done();

  const Str name = MakeTempFileName(WorkDir, "EA");
  // The work file has the record size of tVetaExtAdresa and the external-address key and field
  // descriptions; DeleteFile at the end removes it from WorkDir.
  auto one =
      OpenWorkFile(name, sizeof(tVetaExtAdresa), 10, 0, ExtAddressWorkKey, DescribeExternalAddressFields);
  ASSERT_TRUE(one);
  ASSERT_TRUE(one->AddRecord(&z.Veta));
  listing.lines.clear();
  Print(36, Form({".RADEK", "$CISLO $NAZEVA", ".KONEC"}), {.File = one.get()});
  EXPECT_THAT(listing.lines, ElementsAre("Z      Alfa"));
  // A work file without the index walks nothing (no fatal error).
  listing.lines.clear();
  Print(36, Form({".RADEK", "$CISLO", ".KONEC"}), {.File = one.get(), .SortIndex = 4});
  EXPECT_TRUE(listing.lines.empty());
  one->DeleteFile();
}

// Several addresses to a row, chosen in a selection work file.
class ExtAddressColumns : public tAddressWorld {
 protected:
  // Each selection record holds the address's key 3 in the given order, with Poradi and Hash
  // running 1, 2, and so on. PrintColumns passes HeaderKeyIndex 3, the same index, and the tests
  // call Add first so the book holds the addresses the keys name.
  std::unique_ptr<TSelectionFile> Select(const std::vector<tExtAddress>& addresses) {
    auto selection = TSelectionFile::Create();
    tExtAdresy book;
    book.Init(2, 0);
    std::int32_t n = 0;
    for (const tExtAddress& a : addresses) {
      TSelectionRec s;
      s.Poradi = ++n;
      s.Hash = n;
      s.KlicSel = book.BuildKey(3, &a.Veta);
      selection->AddRecord(&s);
    }
    book.Done();
    return selection;
  }
  void PrintColumns(TSelectionFile* selection, const std::vector<Str>& form) {
    // Form type 9 with the selection as Extra.
    Print(9, form, {.Extra = selection, .HeaderKeyIndex = 3});
  }
};

// Three columns and four addresses give a row of A, B and C and a row of D, where empty records
// fill columns 2 and 3. The trailing digit picks the column: KOMU31 is KOMU3 of column 1 and
// OFIRMA1_3 is OFIRMA1 of column 3. Afterwards the acronyms hold the last row. The empty column's
// CISLO2 is a single space, while coded fields such as PLA, OSOBA and POVAHA show what a default
// record gives, and POZNBLOKEND has no per-column form.
TEST_F(ExtAddressColumns, ALastRowTakesEmptyRecordsAndNamesCarryTheColumn) {
  tExtAddress a = Address("A");
  a.Veta.EMail[2].KOMU = "Novak";
  tExtAddress c = Address("C");
  c.Veta.Obalka.OBALKA_Firma[0] = "Obalka C";
  const std::vector<tExtAddress> all = {a, Address("B"), c, Address("D")};
  Add({all[0], all[1], all[2], all[3]});
  auto selection = Select(all);
  PrintColumns(selection.get(), Form({".SPEC", "POCET_SLOUPCU=3", ".KONEC", ".RADEK",
                                      "$CISLO1 $CISLO2 $CISLO3 $KOMU31::: $OFIRMA1_3:::", ".KONEC"}));
  EXPECT_THAT(listing.lines, ElementsAre("A       B       C       Novak      Obalka C", "D"));
  // The values of the last row.
  EXPECT_EQ(Value("CISLO1"), "D");
  EXPECT_EQ(Value("CISLO2"), " ");
  EXPECT_EQ(Value("PLA2"), "  PLATNÁ");
  EXPECT_EQ(Value("OSOBA2"), "Právnická");
  EXPECT_EQ(Value("EXPOZNBLOK2"), "NE");
  EXPECT_EQ(Value("POVAHA2"), "NEURČENO");
  EXPECT_EQ(Value("POZNBLOKEND2"), "<none>");
}

// The block runs as many lines as the longest notes in the row, here B's five. A column whose
// notes ran out prints an empty padded field, and POZNBLOKEND turns "ANO" only on the block's last
// line.
TEST_F(ExtAddressColumns, NotesOfTheRowSideBySide) {
  const std::vector<tExtAddress> all = {Address("A", "a1\na2"), Address("B", "b1\nb2\nb3\nb4\nb5")};
  Add({all[0], all[1]});
  auto selection = Select(all);
  PrintColumns(selection.get(),
               Form({".SPEC", "POCET_SLOUPCU=2", ".KONEC", ".RADEK", "$CISLO1 $CISLO2", ".KONEC", ".POZNBLOK",
                     "[$POZNBLOKLINE1] [$POZNBLOKLINE2] $POZNBLOKEND", ".KONEC"}));
  EXPECT_THAT(listing.lines,
              ElementsAre("A       B", "[a1            ] [b1            ] NE",
                          "[a2            ] [b2            ] NE", "[              ] [b3            ] NE",
                          "[              ] [b4            ] NE", "[              ] [b5            ] ANO"));
  // Without the block no notes lines, whatever the notes.
  listing.lines.clear();
  // A new selection file is built for the second print.
  selection = Select(all);
  PrintColumns(selection.get(),
               Form({".SPEC", "POCET_SLOUPCU=2", ".KONEC", ".RADEK", "$CISLO1 $CISLO2", ".KONEC"}));
  EXPECT_THAT(listing.lines, ElementsAre("A       B"));
}

// With seven columns only columns 1 to 6 count for the notes block. G's three lines in column 7
// neither lengthen the block nor print, so the block runs the single line of F's note and
// POZNBLOKLINE7 stays a single space.
TEST_F(ExtAddressColumns, TheSeventhColumnsNotesAreNeitherCountedNorPrinted) {
  std::vector<tExtAddress> all;
  for (const char* code : {"A", "B", "C", "D", "E", "F"}) all.push_back(Address(code));
  all[5].Notes = "f1";
  all.push_back(Address("G", "g1\ng2\ng3"));
  tExtAdresy book;
  book.Init(2, 0);
  for (const tExtAddress& a : all) {
    book.NotesToWrite = &a.Notes;
    std::int32_t recNo = 0;
    ASSERT_TRUE(book.AddRec(recNo, &a.Veta));
  }
  book.Done();
  auto selection = Select(all);
  PrintColumns(selection.get(), Form({".SPEC", "POCET_SLOUPCU=7", ".KONEC", ".RADEK", "$CISLO7", ".KONEC",
                                      ".POZNBLOK", "$POZNBLOKLINE6 $POZNBLOKEND", ".KONEC"}));
  EXPECT_THAT(listing.lines, ElementsAre("G", "f1             ANO"));
  EXPECT_EQ(Value("POZNBLOKLINE7"), " ");  // as the empty record line of a column
}

TEST_F(ExtAddressColumns, WithoutASelectionNothingIsPrinted) {
  Add({Address("A")});
  // Without a selection the column print outputs nothing, not even the head, and tells the user
  // nothing.
  PrintColumns(nullptr, Form({".HLAVASESTAVY", "Hlava", ".KONEC", ".RADEK", "$CISLO1", ".KONEC"}));
  EXPECT_TRUE(listing.lines.empty());
  EXPECT_TRUE(ui.log.empty());
}

// The forms object of the windows prints a named form through the member of
// its type, with the sort order and filters the creator set.
TEST_F(ExtAddressList, TheFormsObjectHandsItsSortOrderAndFilters) {
  tExtAddress b = Address("B");
  b.Veta.PLATNOST = 1;
  tExtAddress z = Address("Z");
  z.Veta.NAZ_FIRM[0] = "Alfa";
  Add({Address("A"), b, z});
  AddForm(36, "SEZNAM", 0, ".RADEK\r\n$CISLO\r\n.KONEC\r\n", "seznam adres");
  AddForm(36, "NAZVY", 0, ".RADEK\r\n$NAZEVA\r\n.KONEC\r\n", "názvy firem");
  tExtAdresy book;
  book.Init(2, 0);
  const tCodeListPrintDef* const members[] = {&kExtAddressPrint, &kExtAddressColumnsPrint};
  // The forms object takes the same member list. After Init it reports notes kind 0 and sort index
  // 1, and the test then sets sort index 2 and validity filter 1. The final check shows
  // OpenNamedForm handing both on: B is invalid and dropped, and Z ("Alfa") prints before A.
  TCodeListFormFile forms(members);
  ASSERT_TRUE(forms.Init(&book, nullptr, nullptr, nullptr));
  EXPECT_EQ(forms.NotesKind(), 0);
  EXPECT_EQ(forms.SortIndex, 1);
  forms.SortIndex = 2;
  forms.ValidityFilter = 1;
  // The window asks for the form's name first, then prints it by name.
  Str name;
  {
    // The script answers the form-choice dialog with Down and Return, which the check below
    // expects to land on SEZNAM; Inspect saves a picture of the dialog.
    test::tGuiScript script;
    script.Inspect([](QDialog& d) { d.grab().save("/tmp/r05b-form-choice.png"); });
    script.Key(Qt::Key_Down).Key(Qt::Key_Return);
    forms.GetFormTitle(" Vyberte formulář pro opis externí adresy"_w, 36, name, 0);
  }
  // The chosen name comes back padded, so it is trimmed before the comparison.
  EXPECT_EQ(TrimStr(name), "SEZNAM");
  forms.OpenNamedForm(name, 36, 0, " titulek ", "");
  forms.Done();
  book.Done();
  EXPECT_THAT(printed, ElementsAre("Z", "A", "<PRINTED>"));
}

}  // namespace
}  // namespace qir
