/*
 * Tests the document window framework on a test document built over temporary data files: the
 * layout of the ending buttons, the keys that save, print or leave, the order of save steps, line
 * numbering on storage, and refusal of empty or duplicate documents. They also check that a failed
 * save leaves every table unchanged and the window open, and that flags spread to header, lines
 * and window. A tGuiScript queues keys, clicks and checks that the modal windows use up while
 * Run() runs. Run() returns 1 after a save, 2 after leaving, 6 after a view-only print and 0 when
 * no window opens. Tables() snapshots the stored data for comparison.
 */
#include "documents/A_DokOkn.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "tests/documents/DocFixture.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/ModalRun.h"
#include "ui/QtText.h"

namespace qir {
namespace {

using test::DocFixture;
using test::FailAtWrite;
using test::tDocHeadRec;
using test::tDocTable;
using test::tGuiScript;
using test::tTestDocument;

// One temporary world serves every test in the file; the XXXXXX part of the template is filled in
// to make a unique directory.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-docs-XXXXXX"));

constexpr std::string_view kIdent = "202403 ZKU00007";
// The stored key is the identification with a "D" in front, as the save test checks with "D" +
// ident.
constexpr std::string_view kKey = "D202403 ZKU00007";

using DocumentTest = DocFixture;

std::string Utf8(const QString& s) { return s.toStdString(); }

// Buttons are 25 high on the window's last line (372 − 25 = 347) and packed from the right edge.
// Zpět sits at 543, so it ends at 633. Each button to its left starts one width earlier: 453, then
// 363. The wider Předkontace button (106) shifts the others: 437, 347, 257. View-only shows only
// the print and leave buttons.
TEST_F(DocumentTest, EndingButtonsStandRightAlignedInTheBottomLine) {
  const char* kSave = "uložení dokladu bez následného tisku <F2>";
  const char* kSavePrint = "uložení dokladu a jeho následný tisk <F4>";
  const char* kLeave = "okamžité ukončení práce s dokladem bez uložení změn <F3>";
  struct tExpect {
    int which;  // 0 F2, 1 F3, 2 F4, 3 F6
    const char* caption;
    int left, width, tag;
    const char* hint;
  };
  struct Row {
    const char* name;
    std::uint16_t flags;
    const char* hotkeys;
    std::vector<tExpect> buttons;
  };
  const Row rows[] = {
      {"F2_F4_F3",
       0,
       "F2_F4_F3",
       {{0, "O.K.", 363, 90, 1000, kSave},
        {2, "O.K.", 453, 90, 3000, kSavePrint},
        {1, "Zpět", 543, 90, 2000, kLeave}}},
      {"with F6",
       0,
       "F2_F4_F6_F3",
       {{0, "O.K.", 257, 90, 1000, kSave},
        {2, "O.K.", 347, 90, 3000, kSavePrint},
        {3, "Předkontace", 437, 106, 4000, "zobrazení účetního dokladu tj. předkontace věcného dokladu <F6>"},
        {1, "Zpět", 543, 90, 2000, kLeave}}},
      {"view-only",
       dfViewOnly,
       "",
       {{2, "O.K.", 453, 90, 3000, "tisk dokladu <F4>"}, {1, "Zpět", 543, 90, 2000, kLeave}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto doc = tTestDocument::New(*files, row.flags, row.hotkeys);
    ASSERT_TRUE(doc);
    // The array order matches the `which` index: F2, F3, F4, F6. F3 is therefore at index 1 even
    // though it stands last in the hotkey string.
    const QPushButton* buttons[] = {doc->F2Button, doc->F3Button, doc->F4Button, doc->F6Button};
    int made = 0;
    for (const QPushButton* b : buttons) made += b ? 1 : 0;
    EXPECT_EQ(made, static_cast<int>(row.buttons.size()));
    EXPECT_EQ(doc->Window->size(), QSize(640, 372));
    for (const tExpect& e : row.buttons) {
      const QPushButton* b = buttons[e.which];
      ASSERT_TRUE(b) << e.caption;
      EXPECT_EQ(Utf8(b->text()), e.caption);
      EXPECT_EQ(b->geometry(), QRect(e.left, 372 - 25, e.width, 25)) << e.caption;
      EXPECT_EQ(TagOf(b), e.tag);
      EXPECT_EQ(Utf8(b->toolTip()), e.hint);
    }
    doc->Done();
  }
}

// In view-only mode F4 prints once, Run returns 6, and nothing is stored.
TEST_F(DocumentTest, ViewOnlyF4PrintsAndWritesNothing) {
  auto doc = tTestDocument::New(*files, dfViewOnly);
  ASSERT_TRUE(doc);
  doc->SetIdent(kIdent);
  doc->FillLines({{"nájem", 100}});
  tGuiScript script;
  script.Key(Qt::Key_F4);
  EXPECT_EQ(doc->Run(), 6);
  EXPECT_EQ(doc->Printed, 1);
  EXPECT_TRUE(Tables().empty());
  doc->Done();
}

// When the identification cannot be built, Run returns 0 before any window opens.
TEST_F(DocumentTest, NewDocumentWithoutIdentificationShowsNoWindow) {
  auto doc = tTestDocument::New(*files);
  ASSERT_TRUE(doc);
  doc->IdentificationBuilds = false;
  tGuiScript script;
  EXPECT_EQ(doc->Run(), 0);
  EXPECT_TRUE(script.Opened().empty());
  doc->Done();
}

// Esc, Alt+F4 and the close box each ask before leaving; F3 leaves without asking. Esc on the
// question also leaves. "Návrat do dokladu" goes back to the document, and the F3 after it asks
// nothing. Opened windows are the document plus the questions, and every path writes nothing.
TEST_F(DocumentTest, LeavingAsksOnEscAndAltF4ButNotOnF3) {
  const char* kQuestion = "Opravdu chcete ukončit práci s dokladem ?";
  struct Row {
    const char* name;
    std::function<void(tGuiScript&)> steps;
    int questions;
  };
  const Row rows[] = {
      {"Esc, then yes",
       [&](tGuiScript& s) { s.Key(Qt::Key_Escape).Expect(kQuestion).Click("Ano, konec práce"); }, 1},
      {"Esc on the question leaves",
       [&](tGuiScript& s) { s.Key(Qt::Key_Escape).Expect(kQuestion).Key(Qt::Key_Escape); }, 1},
      {"back into the document, then F3",
       [&](tGuiScript& s) { s.Key(Qt::Key_Escape).Click("Návrat do dokladu").Key(Qt::Key_F3); }, 1},
      {"Alt+F4",
       [&](tGuiScript& s) { s.Key(Qt::Key_F4, Qt::AltModifier).Expect(kQuestion).Click("Ano, konec práce"); },
       1},
      {"the close box", [&](tGuiScript& s) { s.Close().Expect(kQuestion).Click("Ano, konec práce"); }, 1},
      {"F3 without a question", [&](tGuiScript& s) { s.Key(Qt::Key_F3); }, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto doc = tTestDocument::New(*files);
    ASSERT_TRUE(doc);
    doc->FillLines({{"a", 1}});
    tGuiScript script;
    row.steps(script);
    EXPECT_EQ(doc->Run(), 2);
    EXPECT_EQ(script.Opened().size(), 1u + row.questions);
    EXPECT_TRUE(Tables().empty());
    doc->Done();
  }
}

// The question has three buttons only with dfWorkInProgress. Answering "Rozpracovaný doklad" keeps
// the lines' work table after Done, while leaving drops it. The table name is read before Done,
// because the document is gone when the check runs.
TEST_F(DocumentTest, WorkInProgressAnswerKeepsTheWorkFile) {
  struct Row {
    const char* name;
    std::uint16_t flags;
    const char* answer;  // null: the question shows two answers, the first is taken
    bool kept;
  };
  const Row rows[] = {
      {"kept as work in progress", dfWorkInProgress, "Rozpracovaný doklad", true},
      {"left with the flag", dfWorkInProgress, "Ano, konec práce", false},
      {"two answers without the flag", 0, nullptr, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto doc = tTestDocument::New(*files, row.flags);
    ASSERT_TRUE(doc);
    doc->FillLines({{"a", 1}});
    const Str table = doc->Lines->WorkSafe->Name;
    tGuiScript script;
    script.Key(Qt::Key_Escape).Inspect([&](QDialog& d) {
      EXPECT_EQ(d.findChildren<TKlep*>().size(), row.flags & dfWorkInProgress ? 3 : 2);
    });
    script.Click(row.answer ? row.answer : "Ano, konec práce");
    EXPECT_EQ(doc->Run(), 2);
    doc->Done();
    EXPECT_EQ(test::WorkTableExists(table), row.kept);
  }
}

// Steps is cleared after filling, so only the F2 steps are compared. A shown F6 without generated
// pre-posting adds GeneratePrepost and a second CheckDocument. dfPrepostDone skips both. Each row
// saves under its own identification, so no save is refused as taken.
TEST_F(DocumentTest, F2RunsTheSaveStepsInOrder) {
  struct Row {
    const char* name;
    const char* hotkeys;
    std::uint16_t flags;
    std::vector<std::string> steps;
  };
  const Row rows[] = {
      {"no F6",
       "F2_F4_F3",
       0,
       {"BuildIdentification", "OpenFiles", "LockFilesBeforeSave", "CheckDocument", "SaveCore"}},
      {"F6 shown",
       "F2_F4_F6_F3",
       0,
       {"BuildIdentification", "OpenFiles", "LockFilesBeforeSave", "CheckDocument", "GeneratePrepost",
        "CheckDocument", "SaveCore"}},
      {"pre-posting generated",
       "F2_F4_F6_F3",
       dfPrepostDone,
       {"BuildIdentification", "OpenFiles", "LockFilesBeforeSave", "CheckDocument", "SaveCore"}},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto doc = tTestDocument::New(*files, row.flags, row.hotkeys);
    ASSERT_TRUE(doc);
    const std::string ident = "202403 ZKU0000" + std::to_string(++n);
    doc->SetIdent(ident);
    doc->FillLines({{"a", 1}});
    doc->Steps.clear();
    tGuiScript script;
    script.Key(Qt::Key_F2);
    EXPECT_EQ(doc->Run(), 1);
    EXPECT_EQ(doc->Steps, row.steps);
    ExpectSavedWhole("D" + ident);
    doc->Done();
  }
}

// The empty middle line is dropped, and the rest are numbered 1 and 2 without a gap. No table
// stays locked after the save.
TEST_F(DocumentTest, StoredLinesAreNumberedWithoutGaps) {
  auto doc = tTestDocument::New(*files);
  ASSERT_TRUE(doc);
  doc->SetIdent(kIdent);
  doc->FillLines({{"nájem", 100}, {"", 0}, {"služby", 25.5}});
  tGuiScript script;
  script.Key(Qt::Key_F2);
  EXPECT_EQ(doc->Run(), 1);
  EXPECT_EQ(StoredLines(kKey), (std::vector<std::string>{"1|nájem|100.0", "2|služby|25.5"}));
  EXPECT_EQ(StoredCount(kKey), 2);
  ExpectSavedWhole(kKey);
  ExpectNoTableLocked();
  doc->Done();
}

// Whether there are no lines or only empty ones, the save shows its error window. Esc closes it,
// F3 leaves, and nothing is written.
TEST_F(DocumentTest, EmptyDocumentIsNotSaved) {
  struct Row {
    const char* name;
    std::vector<std::pair<std::string, double>> lines;
  };
  const Row rows[] = {{"no line", {}}, {"three empty lines", {{"", 0}, {"", 0}, {"", 0}}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto doc = tTestDocument::New(*files);
    ASSERT_TRUE(doc);
    doc->SetIdent(kIdent);
    doc->FillLines(row.lines);
    tGuiScript script;
    script.Key(Qt::Key_F2)
        .Expect(" CHYBA   [Blokujete ostatní uživatele !]")
        .Expect("Ukládání prázdného dokladu není povoleno !")
        .Key(Qt::Key_Escape)
        .Key(Qt::Key_F3);
    EXPECT_EQ(doc->Run(), 2);
    EXPECT_TRUE(Tables().empty());
    ExpectNoTableLocked();
    doc->Done();
  }
}

// A header record already holds the key. Every F2 reports it again (1, then 2) and moves focus to
// the identification, and the tables stay as they were.
TEST_F(DocumentTest, TakenIdentificationIsReportedAtEveryF2AndNothingIsWritten) {
  tDocHeadRec taken{};
  taken.IDENT = kKey;
  std::int32_t recNo = 0;
  ASSERT_TRUE(files->head.AddRec(recNo, &taken));
  const auto before = Tables();
  auto doc = tTestDocument::New(*files);
  ASSERT_TRUE(doc);
  doc->SetIdent(kIdent);
  doc->FillLines({{"a", 1}});
  tGuiScript script;
  script.Key(Qt::Key_F2).Inspect([&](QDialog&) {
    EXPECT_EQ(doc->DuplicateReports, 1);
    EXPECT_EQ(doc->IdentificationFocused, 1);
    EXPECT_TRUE(doc->FailedOnIdentification);
  });
  script.Key(Qt::Key_F2).Inspect([&](QDialog&) { EXPECT_EQ(doc->DuplicateReports, 2); });
  script.Key(Qt::Key_F3);
  EXPECT_EQ(doc->Run(), 2);
  EXPECT_EQ(Tables(), before);
  ExpectNoTableLocked();
  doc->Done();
}

// Saves the document of kIdent with two lines and gives it back loaded, as
// an edited document.
std::unique_ptr<tTestDocument> SavedAndLoaded(test::tDocFiles& files) {
  {
    // The first document is finished before the second one loads the same key.
    auto doc = tTestDocument::New(files);
    doc->SetIdent(kIdent);
    doc->FillLines({{"nájem", 100}, {"služby", 25}});
    tGuiScript script;
    script.Key(Qt::Key_F2);
    EXPECT_EQ(doc->Run(), 1);
    doc->Done();
  }
  auto doc = tTestDocument::New(files);
  EXPECT_TRUE(doc->LoadDocument(kKey));
  return doc;
}

TEST_F(DocumentTest, LoadedDocumentIsSavedAgainUnderItsStoredKey) {
  auto doc = SavedAndLoaded(*files);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->IsNew, 0);
  EXPECT_EQ(doc->StoredKey, kKey);
  EXPECT_EQ(doc->Lines->LineCount, 2);
  doc->L().LoadLine(2);
  EXPECT_EQ(ToUtf8(doc->L().Buf.TEXT), "služby");
  doc->L().Buf.CASTKA = 30;
  doc->L().StoreLine(2);
  doc->L().Buf = {"vratka"_w, -5, {}};
  doc->L().StoreLine(3);
  tGuiScript script;
  script.Key(Qt::Key_F2);
  EXPECT_EQ(doc->Run(), 1);
  EXPECT_EQ(StoredLines(kKey), (std::vector<std::string>{"1|nájem|100.0", "2|služby|30.0", "3|vratka|-5.0"}));
  ExpectSavedWhole(kKey);
  doc->Done();
}

TEST_F(DocumentTest, FailedSaveLeavesTheTablesAsTheyWereAndTheDocumentOpen) {
  // A loaded document re-saved: 5 deletions and 6 writes.
  auto first = SavedAndLoaded(*files);
  ASSERT_TRUE(first);
  first->Done();
  first.reset();
  const auto before = Tables();
  constexpr int kWrites = 11;

  struct Row {
    std::string name;
    std::function<void(tTestDocument&)> arrange;
    std::function<void(tGuiScript&)> answer;  // windows of the refusal
  };
  std::vector<Row> rows;
  for (int n = 1; n <= kWrites; ++n)
    rows.push_back({"write " + std::to_string(n) + " fails", [n](tTestDocument&) { FailAtWrite(n); }, {}});
  rows.push_back({"header check refused", [](tTestDocument& d) { d.H().CheckOk = false; }, {}});
  std::unique_ptr<tDocTable> holder;
  for (tDocTable::tKind kind : {tDocTable::Head, tDocTable::Line, tDocTable::Pay})
    rows.push_back({std::string("lock of ") + std::string(tDocTable::NameOf(kind)) + " refused",
                    [&, kind](tTestDocument&) {
                      // A second handle locks the table, so the document's own lock is refused.
                      // The decision window that follows is closed with Esc.
                      holder = std::make_unique<tDocTable>(kind, kind == tDocTable::Head ? headDir : lineDir);
                      ASSERT_TRUE(holder->Init(2, 1));
                      ASSERT_TRUE(holder->Lock(1));
                    },
                    [](tGuiScript& s) {
                      s.Expect("ROZHODNĚTE O DALŠÍM POSTUPU").Expect("Zkušební doklady").Key(Qt::Key_Escape);
                    }});

  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto doc = tTestDocument::New(*files);
    ASSERT_TRUE(doc);
    ASSERT_TRUE(doc->LoadDocument(kKey));
    doc->L().Buf = {"nové"_w, 7, {}};
    doc->L().StoreLine(3);
    row.arrange(*doc);
    ui.log.clear();
    tGuiScript script;
    script.Key(Qt::Key_F2);
    if (row.answer) row.answer(script);
    // The holder is released first so no lock remains. The window is still open with 3 lines, and
    // the tables equal the snapshot taken before the rows.
    script.Inspect([&](QDialog& d) {
      holder.reset();
      EXPECT_TRUE(d.isVisible());
      EXPECT_EQ(doc->Lines->LineCount, 3);
      EXPECT_EQ(Tables(), before);
      ExpectNoTableLocked();
    });
    script.Key(Qt::Key_F3);
    EXPECT_EQ(doc->Run(), 2);
    // The failing write is set to 0 before the next row arms its own.
    FailAtWrite(0);
    doc->Done();
  }
  // Every write of the save was tried: the next one past them saves.
  auto doc = tTestDocument::New(*files);
  ASSERT_TRUE(doc->LoadDocument(kKey));
  // The failure is set past the last write, so the save succeeds, and gWrites must equal kWrites.
  FailAtWrite(kWrites + 1);
  tGuiScript script;
  script.Key(Qt::Key_F2);
  EXPECT_EQ(doc->Run(), 1);
  EXPECT_EQ(test::gWrites, kWrites);
  ExpectSavedWhole(kKey);
  doc->Done();
}

// A write that fails mid-save shows a single information message, and the document stays open
// until F3.
TEST_F(DocumentTest, FailedWriteTellsTheUserAfterTheChange) {
  auto doc = tTestDocument::New(*files);
  ASSERT_TRUE(doc);
  doc->SetIdent(kIdent);
  doc->FillLines({{"a", 1}});
  FailAtWrite(2);
  tGuiScript script;
  script.Key(Qt::Key_F2).Key(Qt::Key_F3);
  EXPECT_EQ(doc->Run(), 2);
  EXPECT_EQ(ui.log,
            (std::vector<std::string>{
                "INFORMACE: Doklad se nepodařilo uložit, v souborech nebylo nic změněno. Doklad zůstává "
                "otevřen."}));
  doc->Done();
}

TEST_F(DocumentTest, PrepostOfADocumentWithoutLinesIsRefused) {
  auto doc = tTestDocument::New(*files);
  ASSERT_TRUE(doc);
  // Pre-posting of a document without lines returns false and logs an information message.
  EXPECT_FALSE(doc->GeneratePrepostLines(*doc));
  EXPECT_EQ(
      ui.log,
      (std::vector<std::string>{"INFORMACE: Generování předkontace pro prázdný doklad je nepřípustné."}));
  doc->Done();
}

TEST_F(DocumentTest, LinesWithoutAWorkSafeMakeNoDocument) {
  // The flag makes the lines' work file fail to be created, so New returns null and logs the
  // error. The flag is reset at once so later tests build normally.
  test::gNoLineFields = true;
  auto doc = tTestDocument::New(*files);
  test::gNoLineFields = false;
  EXPECT_FALSE(doc);
  EXPECT_EQ(ui.log,
            (std::vector<std::string>{"CHYBA: Problém při zakládání pracovního souboru pro ukládání řádků "
                                      "dokladu. | Doklad nebude aktivován."}));
}

TEST_F(DocumentTest, FlagsReachHeaderLinesAndWindow) {
  auto doc = tTestDocument::New(*files);
  ASSERT_TRUE(doc);
  // One call sets the flags on header, lines and window. dfReadOnlySavable makes them read-only
  // but not view-only.
  doc->SetFlags(dfReadOnlySavable | dfWorkInProgress);
  EXPECT_EQ(doc->Header->Flags, dfReadOnlySavable | dfWorkInProgress);
  EXPECT_EQ(doc->Lines->Flags, dfReadOnlySavable | dfWorkInProgress);
  EXPECT_TRUE(doc->Window->ReadOnly);
  EXPECT_TRUE(doc->Lines->IsReadOnly());
  EXPECT_FALSE(doc->IsViewOnly());
  // The key is split into its parts: the lines get number 7 and the header gets series " ZKU".
  doc->SetIdentificationFromKey(kKey);
  EXPECT_EQ(doc->Key, kKey);
  EXPECT_EQ(doc->Lines->Identification.Number, 7);
  EXPECT_EQ(doc->Header->Identification.Series, " ZKU");
  doc->Done();
}

}  // namespace
}  // namespace qir
