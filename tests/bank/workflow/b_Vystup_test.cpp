/*
 * Tests the payment-order export to bank files. It covers the table of writers keyed by
 * bank-format identifiers, the dispatch from an identifier to exactly one writer, and the full run
 * over an LBPU order file: list the orders, write a file through a writer, ask the stamp question,
 * then stamp the exported lines as sent. A global writer hook replaces or wraps the real writer,
 * so a test can act in the writer's turn before or after the real write: change, lock or delete
 * lines through a second handle, add lines, or run a nested export. The hook, the dialog runner,
 * the stamp fault and the progress settings are globals, so each fixture restores them in
 * TearDown. The two-process tests spawn a disabled test as the other station and pace both
 * stations with marker files in the shared data folder.
 */
#include "bank/workflow/b_Vystup.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <pugixml.hpp>
#include <iterator>
#include <set>

#include "bank/formats/BankParams.h"
#include "bank/formats/WriterFrame.h"
#include "bank/workflow/BankWorkflow.h"
#include "base/Dates.h"
#include "base/Objects.h"
#include "records/FileKeys.h"
#include "shell/BANKA.h"
#include "shell/DemoBankFiles.h"
#include "shell/DemoInstall.h"
#include "shell/Trezor.h"
#include "tests/bank/workflow/DemoWorkflowWorld.h"
#include "tests/bank/workflow/WorkflowWorld.h"
#include "tests/shell/ShellWorld.h"
#include "tests/support/ChildProcess.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Screen.h"

namespace qir {
namespace {

using test::tGuiScript;

// The payment-order lines of an LBPU as "order/line:sent:date", key order.
std::vector<std::string> Stamps(tSoubor& file) {
  std::vector<std::string> out;
  std::int32_t recNo = 0;
  Str key;
  // Reset key 1 so that the NextKey walk begins at the first key.
  file.ClearKey(1);
  while (file.NextKey(1, recNo, key)) {
    TPaymentOrderRec r{};
    file.GetRec(recNo, &r);
    out.push_back(std::string(key.view().substr(0, 5)) + "/" + std::to_string(r.RADEK_BPU) + ":" +
                  std::to_string(r.IMPORT_BANKA) + ":" + ToUtf8(r.DATUM_BANKA));
  }
  return out;
}

// ---------------------------------------------------------------------------
// The writer table

TEST(PaymentOrderWriterTable, EveryRowIsReachedByItsOwnIdentifiers) {
  std::set<std::string> identifiers;
  for (const tPaymentOrderWriterRow& row : PaymentOrderWriters()) {
    SCOPED_TRACE(std::string(row.Identifier));
    EXPECT_TRUE(identifiers.insert(std::string(row.Identifier)).second);
    EXPECT_EQ(row.Identifier.size(), row.Length);
    EXPECT_NE(row.Write, nullptr);
    // Trailing characters after the part a row compares still reach it.
    const std::string id =
        row.Length == 4 ? std::string(row.Identifier) + "/Q " : std::string(row.Identifier) + " ";
    EXPECT_EQ(FindPaymentOrderWriter(id), &row);
  }
  // The row count is pinned, so adding or removing a writer row means changing this number.
  EXPECT_EQ(PaymentOrderWriters().size(), 61u);
}

// Replaces every writer with a hook that records "Writer(code)" and reports success, so routing is
// checked without writing any file. The hook ignores the write function it is given. The files,
// params and selection stay default-constructed because only the choice of writer matters here.
class DispatchWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPaymentOrderWriterHook(
        [this](const tPaymentOrderWriterRow& row, std::string_view code, const std::function<bool()>&) {
          // The code is whatever dispatch passes on. It is empty for writers that take none, which
          // gives e.g. "WritePaymentOrdersFixedCiti()".
          calls.push_back(std::string(row.Writer) + "(" + std::string(code) + ")");
          return true;
        });
  }
  // Clearing the hook puts the real writers back for later tests.
  void TearDown() override { SetPaymentOrderWriterHook({}); }
  test::tFakeUi ui;
  tCollection selected;
  TPaymentOrderHeadersFile headers;
  TPaymentOrderLinesFile lines;
  TBankParamBlock params;
  str10 created;
  std::vector<std::string> calls;
};

TEST_F(DispatchWriter, IdentifiersGoToOneWriterEach) {
  struct tCase {
    const char* id;
    const char* call;  // empty: no writer
  };
  // The cases pair identifiers that differ only by trailing text ("2700/S1" and "2700/S", "0800/0
  // ") and identifiers of known banks that have no writer ("8080/0", "0100/9", "7500/1").
  const tCase cases[] = {
      {"2700/S1", "WritePaymentOrdersSepaPain00102(2700)"},
      {"0800/S1", "WritePaymentOrdersSepaPain00103(0800)"},
      {"2700/S", "WritePaymentOrdersSepaPain00102(2700)"},
      {"0300/S", "WritePaymentOrdersSepaPain00103(0300)"},
      {"0100/S", "WritePaymentOrdersSepaPain00103(0100)"},
      {"0300/3", "WritePaymentOrdersTaggedCob2(0300)"},
      {"7500/7", "WritePaymentOrdersTaggedCob2(7500)"},
      {"2600/3", "WritePaymentOrdersCsvCiti2()"},
      {"2600/0", "WritePaymentOrdersFixedCiti()"},
      {"2600/9", "WritePaymentOrdersFixedCiti()"},
      {"3500/0", "WritePaymentOrdersTaggedIng()"},
      {"3500/3", "WritePaymentOrdersTaggedIng()"},
      {"2700/4", "WritePaymentOrdersTaggedHvb2()"},
      {"3100/1", "WritePaymentOrdersTaggedVolk4()"},
      {"0100/3", "WritePaymentOrdersDirectKb2()"},
      {"0100/4", "WritePaymentOrdersDirectKb3()"},
      {"0800/0 ", "WritePaymentOrdersAboCsas()"},
      {"6800/7", "WritePaymentOrdersAboKb()"},
      {"8040/4", "WritePaymentOrdersTaggedOberMc(8040)"},
      {"8080/0", ""},
      {"0100/9", ""},
      {"7500/1", ""},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.id);
    calls.clear();
    ui.log.clear();
    const bool result = DispatchPaymentOrderWriter(c.id, selected, headers, lines, params, created);
    // An empty call means no writer: dispatch must return false, call no hook and log exactly one
    // error that names the identifier.
    if (*c.call == '\0') {
      EXPECT_FALSE(result);
      EXPECT_TRUE(calls.empty());
      EXPECT_EQ(ui.log, std::vector<std::string>{"CHYBA: Není algoritmus pro zpracování vstupu " +
                                                 std::string(c.id) + ". | Funkce končí."});
    } else {
      EXPECT_TRUE(result);
      EXPECT_EQ(calls, std::vector<std::string>{c.call});
      EXPECT_TRUE(ui.log.empty());
    }
  }
}

// ---------------------------------------------------------------------------
// The export over a small LBPU of the tagged-line format "3500/0"

class ExportTest : public test::tWorkflowWorld {
 protected:
  void SetUp() override {
    tWorkflowWorld::SetUp();
    // This date becomes the stamp date and part of the output name. PRIK0305.TXT is the prefix,
    // then "03" and "05"; the run dated the 6th yields PRIK0306.TXT.
    ProgramDate = " 5. 3.2024";
    // The other station of a two-process test works on the first one's data.
    if (const char* first = std::getenv("QIR_TEST_EXPORT_DATA")) {
      data = first;
      ProgramInstallRecord.CA_B_Cesta = FromUtf8(data + "/");
    } else {
      data = root;
      std::filesystem::create_directories(data + "/2024");
      std::filesystem::create_directories(data + "/out");
      // The bank definition for "3500/0" sets the output folder, the file-name prefix PRIK and the
      // extension TXT, as CRLF-terminated lines.
      Definition("# > 3500/0 ING\r\n\"Cesta vystupnich souboru [c]\" \"" + data +
                 "/out/\"\r\n\"Prefix jmena vystupniho souboru [c4]\" \"PRIK\"\r\n"
                 "\"Pripona jmena vystupniho souboru [c3]\" \"TXT\"\r\n");
    }
    // LBPU lives in the fiscal-year folder "2024" under the data folder.
    orders = std::make_unique<tKeyedFile>("LBPU", data + "/2024/");
    ASSERT_TRUE(orders->Init(2, 0));
    // The output dialog is replaced by a function returning dialogAnswer, so setting it false acts
    // like Esc in that dialog.
    SetOrderDialogRunner([this](const tOrderDialogLayout&, tOrderOutputValues&) { return dialogAnswer; });
  }
  // Every global changed by a test is restored here: no order dialog runner, the real writer, no
  // stamp fault, a progress threshold of 2000 and no progress callback.
  void TearDown() override {
    SetOrderDialogRunner({});
    SetPaymentOrderWriterHook({});
    SetStampWriteFault(0);
    ExportProgressThreshold = 2000;
    ExportProgressOpened = nullptr;
    orders->Done();
    orders.reset();
    tWorkflowWorld::TearDown();
  }

  // An order line of the own account 19-2000145399 at bank 3500.
  void Add(int order, int line, double amount, std::string_view currency = {}) {
    TPaymentOrderRec r{};
    r.CISLO_BPU = "202403  PU0000" + std::to_string(order);
    r.RADEK_BPU = line;
    r.CISLO_FA = std::to_string(1000 + order * 10 + line);
    r.BS_ODB = "19-2000145399";
    r.KOD_BANKY_ODB = 3500;
    r.UHRADA = amount;
    r.DATUM_SPLATNOSTI = " 7. 3.2024";
    r.DATUM_VYSTAVENI = " 1. 3.2024";
    r.NAZ_FIRM1_DOD = "Dodavatel";
    r.BS_DOD = "123-4567890";
    r.KOD_BANKY_DOD = 800;
    r.FORMULAR = "Prikaz";
    r.MENA = currency;
    // A currency makes the line foreign with a foreign amount of amount/25; for example 400 EUR
    // gives 16. The domestic run (RunPaymentOrderExport(true)) leaves such lines out.
    r.UHRADA_CIZI_MENA = currency.empty() ? 0 : amount / 25;
    // ASSERT inside this helper returns only from Add, so the calling test goes on after a failed
    // insert.
    ASSERT_TRUE(orders->AddRecord(&r));
  }
  // Order 1 of two lines, order 2 of one.
  void ThreeLines() {
    Add(1, 1, 100);
    Add(1, 2, 200);
    Add(2, 1, 300);
  }
  // The record number of an order's line in LBPU.
  std::int32_t RecNo(int order, int line) {
    std::int32_t recNo = 0;
    char key[16];
    std::snprintf(key, sizeof key, "%05d%05d", order, line);
    // A missing line fails the test but still returns recNo 0.
    EXPECT_TRUE(orders->FindKey(1, recNo, key));
    return recNo;
  }
  // The order list answered: everything marked and confirmed.
  static void MarkAll(tGuiScript& script) {
    script.Expect("Vyberte platby na zvolených bankovních účtech").Key(Qt::Key_F3).Key(Qt::Key_F2);
  }
  std::vector<std::string> OutFiles() const {
    std::vector<std::string> names;
    // The directory order is unspecified. Callers compare against at most one name, so the order
    // does not matter.
    for (const auto& e : std::filesystem::directory_iterator(data + "/out"))
      names.push_back(e.path().filename().string());
    return names;
  }

  // A marker file of the two-process tests: made, awaited.
  void Signal(const std::string& name) const { std::ofstream(data + "/" + name) << "x"; }
  // Blocks until the other process creates the marker file.
  void Await(const std::string& name) const { test::WaitForFile(data + "/" + name); }
  // The creation dates (YYMMDD) of the "HD:" lines of a bank file.
  std::set<std::string> FileDates(const std::string& name) const {
    std::set<std::string> dates;
    std::ifstream in(data + "/out/" + name);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("HD:", 0) == 0) dates.insert(line.substr(6, 6));
    return dates;
  }

  std::string data;  // the data folder: the bank data path, LBPU, the output folder
  std::unique_ptr<tSoubor> orders;
  // What the replaced output dialog answers; false stands for Esc.
  bool dialogAnswer = true;
};

// With three domestic lines and one in EUR, exactly the three domestic lines get flag 1 and the
// run's date. The EUR line stays "00003/1:0:", one file is written and no work file is left.
TEST_F(ExportTest, StampsExactlyTheExportedLines) {
  ThreeLines();
  Add(3, 1, 400, "EUR");  // foreign: not in the domestic run
  tGuiScript script;
  MarkAll(script);
  RunPaymentOrderExport(true);
  EXPECT_EQ(ui.log, (std::vector<std::string>{
                        "ROZHODNUTÍ: Aktualizovat zpracované příkazy o datum vyslání do bankovního ústavu ?",
                        "INFORMACE: Funkce vytvoření příkazů do banky byla úspěšně provedena."}));
  EXPECT_EQ(Stamps(*orders), (std::vector<std::string>{"00001/1:1: 5. 3.2024", "00001/2:1: 5. 3.2024",
                                                       "00002/1:1: 5. 3.2024", "00003/1:0:"}));
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"PRIK0305.TXT"});
  EXPECT_EQ(StatusText(), " Výstup příkazů k úhradě/inkasu  [1]");
  EXPECT_TRUE(WorkFiles().empty());
  EXPECT_EQ(script.Pending(), 0u);
}

// The stamp set every line that followed an order's number: a line sent
// earlier got a new date, and one added after the filling was marked sent
// though no file carried it.
TEST_F(ExportTest, LinesOutsideTheFileKeepTheirState) {
  Add(1, 1, 100);
  TPaymentOrderRec sent{};
  std::int32_t recNo = RecNo(1, 1);
  Add(1, 2, 200);
  orders->GetRec(RecNo(1, 2), &sent);
  sent.IMPORT_BANKA = 1;
  sent.DATUM_BANKA = " 1. 2.2024";
  recNo = RecNo(1, 2);
  ASSERT_TRUE(orders->PutRec(recNo, &sent));
  dialogAnswer = true;
  SetPaymentOrderWriterHook(
      [this](const tPaymentOrderWriterRow&, std::string_view, const std::function<bool()>& write) {
        // A line added to the order while the user was choosing.
        Add(1, 3, 50);
        return write();
      });
  tGuiScript script;
  MarkAll(script);
  RunPaymentOrderExport(true);
  EXPECT_EQ(Stamps(*orders),
            (std::vector<std::string>{"00001/1:1: 5. 3.2024", "00001/2:1: 1. 2.2024", "00001/3:0:"}));
  EXPECT_EQ(ui.log.back(), "INFORMACE: Funkce vytvoření příkazů do banky byla úspěšně provedena.");
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"PRIK0305.TXT"});
}

TEST_F(ExportTest, NoAtTheQuestionNamesTheFileAndStampsNothing) {
  ThreeLines();
  // The stamp question is answered with choice 2, "No". The file stays, but no line is stamped.
  ui.decisions = {2};
  {
    tGuiScript script;
    MarkAll(script);
    RunPaymentOrderExport(true);
  }
  EXPECT_EQ(ui.log.back(), "INFORMACE: Funkce vytvoření příkazů do banky byla úspěšně provedena.");
  EXPECT_EQ(Stamps(*orders), (std::vector<std::string>{"00001/1:0:", "00001/2:0:", "00002/1:0:"}));
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"PRIK0305.TXT"});
  // The orders come again.
  std::vector<std::string> rows;
  tGuiScript again;
  // With nothing stamped, the order list of the next run offers the rows again. Escape closes the
  // list, so that run writes nothing.
  again.Expect("Vyberte platby").Inspect([&](QDialog& d) {
    auto* list = d.findChild<QListWidget*>();
    for (int i = 0; list && i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
  });
  again.Key(Qt::Key_Escape);
  RunPaymentOrderExport(true);
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_TRUE(WorkFiles().empty());
}

// Each case fails after the order list, either in the writer's turn or in the stamping. No line
// may then carry this run's date, and no output file or work file may remain, except the foreign
// file in the last case.
TEST_F(ExportTest, FailuresStampNothingAndLeaveNoFile) {
  struct tCase {
    const char* name;
    std::function<void()> before;  // in the writer's turn, before it writes
    std::function<void()> after;   // after it wrote
    std::vector<std::string> log;  // from the stamp question on
    bool question;
  };
  const std::string nothing = " | Příkazy nebyly označeny jako odeslané a výstupní soubor byl zrušen.";
  const std::string question =
      "ROZHODNUTÍ: Aktualizovat zpracované příkazy o datum vyslání do bankovního ústavu ?";
  std::unique_ptr<tSoubor> other;
  // Opens a second handle on the same LBPU, which acts as another station holding locks or
  // changing lines.
  const auto otherFile = [&other, this] {
    other = std::make_unique<tKeyedFile>("LBPU", data + "/2024/");
    other->Init(1, 0);
    return other.get();
  };
  // The first two cases end before the stamp question, so their log is empty. The others fail
  // after it: a file lock held elsewhere, a changed amount, a stamp set elsewhere, a record lock,
  // a deletion, an injected write fault, and a foreign file put at the output name after the
  // write.
  const tCase cases[] = {
      {"the writer fails", nullptr, nullptr, {}, false},
      {"Esc in the output dialog", [this] { dialogAnswer = false; }, nullptr, {}, false},
      {"the lock refused",
       [&] {
         ASSERT_TRUE(otherFile()->Lock(1));
         // The lock wait logs a "ČEKÁNÍ" line, and the break answer true ends the wait without the
         // lock.
         ui.waitBreaks = {true};
       },
       nullptr,
       {question, "ČEKÁNÍ", "CHYBA: Soubor příkazů k úhradě nelze zamknout." + nothing},
       true},
      {"a line changed elsewhere",
       [&] {
         TPaymentOrderRec r{};
         std::int32_t recNo = RecNo(2, 1);
         otherFile()->GetRec(recNo, &r);
         r.UHRADA = 301;
         other->PutRec(recNo, &r);
       },
       nullptr,
       {question, "CHYBA: Příkaz č.2, řádek č.1 byl mezitím změněn nebo odeslán." + nothing},
       true},
      {"a line stamped elsewhere",
       [&] {
         TPaymentOrderRec r{};
         std::int32_t recNo = RecNo(1, 2);
         otherFile()->GetRec(recNo, &r);
         r.IMPORT_BANKA = 1;
         other->PutRec(recNo, &r);
       },
       nullptr,
       {question, "CHYBA: Příkaz č.1, řádek č.2 byl mezitím změněn nebo odeslán." + nothing},
       true},
      {"a line being edited elsewhere",
       [&] { ASSERT_TRUE(otherFile()->LockRec(1, RecNo(2, 1))); },
       nullptr,
       {question, "CHYBA: Příkaz č.2, řádek č.1 právě opravuje jiný uživatel." + nothing},
       true},
      {"a line deleted elsewhere",
       [&] { ASSERT_TRUE(otherFile()->DeleteRec(RecNo(1, 1))); },
       nullptr,
       {question, "CHYBA: Příkaz č.1, řádek č.1 byl mezitím zrušen." + nothing},
       true},
      {"a write error",
       [] { SetStampWriteFault(2); },
       nullptr,
       {question, "CHYBA: Chyba při zápisu do souboru příkazů k úhradě." + nothing},
       true},
      {"the name taken meanwhile",
       nullptr,
       [this] { std::ofstream(data + "/out/PRIK0305.TXT") << "cizi"; },
       {question,
        "CHYBA: Výstupní soubor [" + data + "/out/PRIK0305.TXT] nelze uložit pod jeho jménem." + nothing},
       true},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case closes LBPU, empties the output folder, reopens the file and adds the three lines
    // again.
    orders->Done();
    std::filesystem::remove_all(data + "/out");
    std::filesystem::create_directories(data + "/out");
    orders = std::make_unique<tKeyedFile>("LBPU", data + "/2024/");
    ASSERT_TRUE(orders->Init(3, 0));
    ThreeLines();
    ui.log.clear();
    ui.waitBreaks.clear();
    dialogAnswer = true;
    SetStampWriteFault(0);
    // Only the first case skips the real write, so its writer turn returns false.
    const bool writes = std::string_view(c.name) != "the writer fails";
    SetPaymentOrderWriterHook(
        [&](const tPaymentOrderWriterRow&, std::string_view, const std::function<bool()>& write) {
          if (c.before) c.before();
          // When writes is false the short-circuit skips write(), so no file is made at all.
          const bool written = writes && write();
          if (c.after) c.after();
          return written;
        });
    {
      tGuiScript script;
      MarkAll(script);
      RunPaymentOrderExport(true);
    }
    std::vector<std::string> log;
    // The wait line carries more text after its "ČEKÁNÍ" prefix; it is cut to the prefix so the
    // case logs can be compared.
    for (const std::string& line : ui.log) log.push_back(line.rfind("ČEKÁNÍ", 0) == 0 ? "ČEKÁNÍ" : line);
    EXPECT_EQ(log, c.log);
    // The second handle is closed and dropped, so the next case's otherFile opens a new one.
    if (other) other->Done();
    other.reset();
    // Nothing carries this run's stamp.
    for (const std::string& line : Stamps(*orders))
      EXPECT_EQ(line.find(" 5. 3.2024"), std::string::npos) << line;
    // The foreign content "cizi" must survive as the only file, untouched by the failed export.
    if (std::string_view(c.name) == "the name taken meanwhile") {
      EXPECT_EQ(OutFiles(), std::vector<std::string>{"PRIK0305.TXT"});
      std::ifstream in(data + "/out/PRIK0305.TXT");
      std::string text;
      std::getline(in, text);
      EXPECT_EQ(text, "cizi");
    } else {
      EXPECT_TRUE(OutFiles().empty());
    }
    EXPECT_TRUE(WorkFiles().empty());
  }
}

// Two exports of the same orders at once: the one that stamps first keeps
// its file; the other's stamp is refused and its file removed.
TEST_F(ExportTest, OfTwoExportsAtOnceOneStamps) {
  ThreeLines();
  // The nested run calls this same hook, so the flag keeps it from nesting once more.
  bool inner = false;
  SetPaymentOrderWriterHook(
      [&](const tPaymentOrderWriterRow&, std::string_view, const std::function<bool()>& write) {
        if (!inner) {
          inner = true;
          // The other station exports the same orders on the 6th while this one
          // is at its writer.
          ProgramDate = " 6. 3.2024";
          RunPaymentOrderExport(true);
          ProgramDate = " 5. 3.2024";
        }
        return write();
      });
  tGuiScript script;
  MarkAll(script);
  // Two order lists appear, one for the inner run and one for the outer run, and both are answered
  // the same way.
  MarkAll(script);
  RunPaymentOrderExport(true);
  EXPECT_EQ(Stamps(*orders), (std::vector<std::string>{"00001/1:1: 6. 3.2024", "00001/2:1: 6. 3.2024",
                                                       "00002/1:1: 6. 3.2024"}));
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"PRIK0306.TXT"});
  EXPECT_EQ(
      ui.log.back(),
      "CHYBA: Příkaz č.1, řádek č.1 byl mezitím změněn nebo odeslán. | Příkazy nebyly označeny jako odeslané "
      "a výstupní soubor byl zrušen.");
  EXPECT_TRUE(WorkFiles().empty());
}

// The other station of the two-process tests. It exports the orders the
// first station put into the shared data folder, with the creation date of
// the 6th under the file name of the 5th, and meets the first station at
// its writer: "at-once" writes its file before the first one stamps and
// stamps after it; "after" writes only once the first one is done, so its
// overwrite question finds the first one's file.
TEST_F(ExportTest, DISABLED_OtherStationRole) {
  const std::string mode = std::getenv("QIR_TEST_EXPORT_MODE");
  // Only the creation date changes to the 6th. ProgramDate stays the 5th, so the name is still
  // PRIK0305.TXT and its "HD:" date tells which station's content is in the file.
  SetOrderDialogRunner([](const tOrderDialogLayout&, tOrderOutputValues& values) {
    values.Created = " 6. 3.2024";
    return true;
  });
  SetPaymentOrderWriterHook(
      [&](const tPaymentOrderWriterRow&, std::string_view, const std::function<bool()>& write) {
        Signal("other-at-writer");
        // In "after" mode the writer starts only once the first station has written and stamped,
        // so it meets the first station's file at the overwrite question.
        if (mode == "after") Await("first-done");
        const bool written = write();
        Signal("other-written");
        // In "at-once" mode this station's file exists before the first one stamps, and its own
        // stamp comes only after the first station is done, so it is refused.
        if (mode == "at-once") Await("first-done");
        return written;
      });
  tGuiScript script;
  MarkAll(script);
  RunPaymentOrderExport(true);
  const std::vector<std::string> refused = {
      "ROZHODNUTÍ: Aktualizovat zpracované příkazy o datum vyslání do bankovního ústavu ?",
      "CHYBA: Příkaz č.1, řádek č.1 byl mezitím změněn nebo odeslán. | Příkazy nebyly označeny jako "
      "odeslané a výstupní soubor byl zrušen."};
  std::vector<std::string> expected = refused;
  // In "after" mode the overwrite question for the first station's file comes before the stamp
  // question.
  if (mode == "after")
    expected.insert(expected.begin(), "ROZHODNUTÍ: Výstupní soubor " + data + "/out/PRIK0305.TXT existuje");
  EXPECT_EQ(ui.log, expected);
}

// Two stations export the same unsent orders, at once and one after the
// other. The second used to erase the first one's file at its overwrite
// question and then have its stamp refused: the orders stayed stamped as
// sent and no file carried them.
TEST_F(ExportTest, TwoStationsExportingTheSameOrdersLeaveEachOrderInOneFile) {
  // Per mode, the output folder and the marker files of the previous mode are removed, so no stale
  // marker satisfies a wait.
  for (const std::string mode : {"at-once", "after"}) {
    SCOPED_TRACE(mode);
    orders->Done();
    std::filesystem::remove_all(data + "/out");
    std::filesystem::create_directories(data + "/out");
    for (const char* marker : {"other-at-writer", "other-written", "first-done"})
      std::filesystem::remove(data + "/" + marker);
    orders = std::make_unique<tKeyedFile>("LBPU", data + "/2024/");
    ASSERT_TRUE(orders->Init(3, 0));
    ThreeLines();
    ui.log.clear();
    // Runs the disabled role test by name in a child process, with the shared folder and the mode
    // in its environment.
    const pid_t other = test::SpawnTest("ExportTest.DISABLED_OtherStationRole",
                                        {"QIR_TEST_EXPORT_DATA=" + data, "QIR_TEST_EXPORT_MODE=" + mode});
    ASSERT_GT(other, 0);
    SetPaymentOrderWriterHook(
        [&](const tPaymentOrderWriterRow&, std::string_view, const std::function<bool()>& write) {
          // In "at-once" mode this writer waits until the other station has written its file; in
          // "after" mode it waits until the other has only reached its writer. In both modes this
          // station stamps first.
          Await(mode == "at-once" ? "other-written" : "other-at-writer");
          return write();
        });
    {
      tGuiScript script;
      MarkAll(script);
      RunPaymentOrderExport(true);
    }
    // Releases the other station, which waits for this marker in both modes.
    Signal("first-done");
    // A zero exit status means the child's own expectations held.
    EXPECT_EQ(test::WaitExit(other), 0) << "the other station's expectations";
    EXPECT_EQ(ui.log, (std::vector<std::string>{
                          "ROZHODNUTÍ: Aktualizovat zpracované příkazy o datum vyslání do bankovního ústavu ?",
                          "INFORMACE: Funkce vytvoření příkazů do banky byla úspěšně provedena."}));
    // Every order stamped once, by the first station, and in its file.
    EXPECT_EQ(Stamps(*orders), (std::vector<std::string>{"00001/1:1: 5. 3.2024", "00001/2:1: 5. 3.2024",
                                                         "00002/1:1: 5. 3.2024"}));
    EXPECT_EQ(OutFiles(), std::vector<std::string>{"PRIK0305.TXT"});
    // Only the date 240305 of this station appears. The other station's content, created on the
    // 6th, did not replace the file.
    EXPECT_EQ(FileDates("PRIK0305.TXT"), std::set<std::string>{"240305"});
  }
  SetPaymentOrderWriterHook({});
}

// A later export under the same file name whose stamp is refused keeps the
// file it was to replace, with the orders stamped for it.
TEST_F(ExportTest, ARefusedStampKeepsTheFileItWasToReplace) {
  Add(1, 1, 100);
  {
    tGuiScript script;
    MarkAll(script);
    RunPaymentOrderExport(true);
  }
  ASSERT_EQ(OutFiles(), std::vector<std::string>{"PRIK0305.TXT"});
  // The file is read in binary mode so that it can be compared byte for byte after the refused
  // run.
  std::ifstream in(data + "/out/PRIK0305.TXT", std::ios::binary);
  const std::string first((std::istreambuf_iterator<char>(in)), {});
  Add(2, 1, 200);
  ui.log.clear();
  // The hook changes order 2's amount through a second handle before the real write, so the stamp
  // of the second run is refused.
  SetPaymentOrderWriterHook(
      [this](const tPaymentOrderWriterRow&, std::string_view, const std::function<bool()>& write) {
        // Another station changes the order while this one writes it.
        std::unique_ptr<tSoubor> other = std::make_unique<tKeyedFile>("LBPU", data + "/2024/");
        other->Init(1, 0);
        TPaymentOrderRec r{};
        std::int32_t recNo = RecNo(2, 1);
        other->GetRec(recNo, &r);
        r.UHRADA = 201;
        other->PutRec(recNo, &r);
        other->Done();
        return write();
      });
  {
    tGuiScript script;
    MarkAll(script);
    RunPaymentOrderExport(true);
  }
  // The existing file brings the overwrite question first, then the stamp question, then the
  // refusal.
  EXPECT_EQ(ui.log, (std::vector<std::string>{
                        "ROZHODNUTÍ: Výstupní soubor " + data + "/out/PRIK0305.TXT existuje",
                        "ROZHODNUTÍ: Aktualizovat zpracované příkazy o datum vyslání do bankovního ústavu ?",
                        "CHYBA: Příkaz č.2, řádek č.1 byl mezitím změněn nebo odeslán. | Příkazy nebyly označeny "
                        "jako odeslané a výstupní soubor byl zrušen."}));
  EXPECT_EQ(Stamps(*orders), (std::vector<std::string>{"00001/1:1: 5. 3.2024", "00002/1:0:"}));
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"PRIK0305.TXT"});
  std::ifstream again(data + "/out/PRIK0305.TXT", std::ios::binary);
  // The replaced file must be back exactly as the first run wrote it, since it carries order 1's
  // stamp.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), first);
}

// Each case ends before any writer runs, so there is no output or work file and every scripted
// step is used up.
TEST_F(ExportTest, RefusalsBeforeTheWriter) {
  struct tCase {
    const char* name;
    std::function<void()> arrange;
    std::function<void(tGuiScript&)> user;
    std::vector<std::string> log;
  };
  const tCase cases[] = {
      {"no order of the bank",
       [] {},
       [](tGuiScript&) {},
       {"CHYBA: V souboru příkazů k úhradě/inkasu není jediná platba k vybrané bance. | Funkce končí."}},
      {"only foreign orders in the domestic run",
       [this] { Add(1, 1, 100, "EUR"); },
       [](tGuiScript&) {},
       {"INFORMACE: Nebyla nalezena jediná platba na vybraných účtech."}},
      {"Esc in the order list",
       [this] { Add(1, 1, 100); },
       [](tGuiScript& s) { s.Expect("Vyberte platby").Key(Qt::Key_Escape); },
       {}},
      {"a line numbered 0",
       [this] { Add(1, 0, 100); },
       [](tGuiScript&) {},
       {"CHYBA: CHYBA - Příkaz č.1 má řádek č.0, který nelze zpracovat. | Funkce končí."}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    orders->Done();
    orders = std::make_unique<tKeyedFile>("LBPU", data + "/2024/");
    ASSERT_TRUE(orders->Init(3, 0));
    ui.log.clear();
    c.arrange();
    tGuiScript script;
    c.user(script);
    RunPaymentOrderExport(true);
    EXPECT_EQ(ui.log, c.log);
    EXPECT_TRUE(OutFiles().empty());
    EXPECT_TRUE(WorkFiles().empty());
    // Pending 0 shows that the expected dialog appeared or, in the cases without a script, that no
    // dialog was answered wrongly.
    EXPECT_EQ(script.Pending(), 0u);
  }
}

TEST_F(ExportTest, LargeOrderFileShowsTheProgress) {
  ThreeLines();
  // A threshold of 2 makes the three-line run open both progress windows, which are recorded with
  // their maxima of 1 and 3.
  ExportProgressThreshold = 2;
  std::vector<std::string> opened;
  ExportProgressOpened = [&](std::string_view text, std::int32_t maximum) {
    opened.push_back(ToUtf8(text) + " (" + std::to_string(maximum) + ")");
  };
  tGuiScript script;
  MarkAll(script);
  RunPaymentOrderExport(true);
  EXPECT_EQ(opened, (std::vector<std::string>{"Příprava příkazů k úhradě/inkasu (1)",
                                              "Aktualizace příkazů k úhradě/inkasu (3)"}));
}

TEST_F(ExportTest, SeveralOwnAccountsAreChosenInTheirList) {
  Add(1, 1, 100);
  TPaymentOrderRec r{};
  orders->GetRec(RecNo(1, 1), &r);
  r.CISLO_BPU = "202403  PU00002";
  r.BS_ODB = "2000145400";
  ASSERT_TRUE(orders->AddRecord(&r));
  std::vector<std::string> accounts, orderRows;
  tGuiScript script;
  // The accounts are listed padded, "000000-2000145400" before "000019-2000145399". Down and F2
  // pick the second row, so only order 1 is offered and stamped.
  script.Expect("Vyberte bankovní účet")
      .Inspect([&](QDialog& d) {
        auto* list = d.findChild<QListWidget*>();
        for (int i = 0; list && i < list->count(); ++i)
          accounts.push_back(list->item(i)->text().toStdString());
        EXPECT_TRUE(
            d.grab().save(QString::fromStdString(test::TestOutputDir() + "/export_account_list.png")));
      })
      .Key(Qt::Key_Down)
      .Key(Qt::Key_F2);
  script.Expect("Vyberte platby")
      .Inspect([&](QDialog& d) {
        auto* list = d.findChild<QListWidget*>();
        for (int i = 0; list && i < list->count(); ++i)
          orderRows.push_back(list->item(i)->text().toStdString());
      })
      .Key(Qt::Key_F2);
  RunPaymentOrderExport(true);
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(accounts[0].substr(0, 26), "  000000-2000145400 /3500 ");
  EXPECT_EQ(accounts[1].substr(0, 26), "  000019-2000145399 /3500 ");
  ASSERT_EQ(orderRows.size(), 1u);
  EXPECT_EQ(orderRows[0].substr(0, 22), "   000019-2000145399 /");
  // Order 2, at the account that was not chosen, stays unsent.
  EXPECT_EQ(Stamps(*orders), (std::vector<std::string>{"00001/1:1: 5. 3.2024", "00002/1:0:"}));
}

// ---------------------------------------------------------------------------
// End to end: the program on the demo installation

class DemoPaymentOrderExport : public test::tDemoWorkflowWorld {
 protected:
  std::vector<std::string> DemoStamps() {
    // Sets the global fiscal-year folder name to the demo year before reading. The handle is
    // opened, read and closed here each time it is called.
    FiscalYearDirName = kDemoFiscalYear;
    tKeyedFile file("LBPU", demo_.YearDir);
    EXPECT_TRUE(file.Init(1, 0));
    auto stamps = Stamps(file);
    file.Done();
    return stamps;
  }
  // The rows of the order list.
  static std::function<void(QDialog&)> Rows(std::vector<std::string>& rows, std::string& header) {
    return [&rows, &header](QDialog& d) {
      auto* list = d.findChild<QListWidget*>();
      ASSERT_NE(list, nullptr);
      rows.clear();
      // Rows without the blanks that fill them to the list's width.
      for (int i = 0; i < list->count(); ++i) {
        std::string row = list->item(i)->text().toStdString();
        // A row made only of blanks becomes empty, because npos + 1 wraps to 0.
        row.erase(row.find_last_not_of(' ') + 1);
        rows.push_back(row);
      }
      // The header is the label that holds the column title "Číslo účtu"; the domestic and the
      // foreign runs differ in its spacing.
      for (auto* label : d.findChildren<QLabel*>())
        if (label->text().contains(QString::fromUtf8("Číslo účtu"))) header = label->text().toStdString();
    };
  }
};

TEST_F(DemoPaymentOrderExport, BothMenuCommandsRunToABankFileAndItsStamp) {
  SetCommandLineParams({"spravce", "/U202403202405.03.2024"});
  TBanka_Form form;
  Open(form);
  ASSERT_TRUE(form.StartupDone);
  // This bank's file name is "0503" followed by PRIK.KPC, in the demo order folder under the data
  // path.
  const std::string file = ToUtf8(demo_.DataPath) + std::string(kDemoOrderFolder) + "0503PRIK.KPC";
  std::vector<std::string> rows;
  std::string header;

  // Domestic: one own account, so no account list; two of three orders.
  {
    tGuiScript script;
    script.Expect(" Výběr bankovního ústavu").Key(Qt::Key_Return);
    // The two Returns mark the first two rows and F2 confirms them. They stamp order 1 and all
    // three lines of order 2, while orders 3 to 6 stay unsent.
    script.Expect("Vyberte platby na zvolených bankovních účtech")
        .Inspect(Rows(rows, header))
        .Inspect([](QDialog& d) {
          EXPECT_TRUE(
              d.grab().save(QString::fromStdString(test::TestOutputDir() + "/export_order_list.png")));
        })
        .Key(Qt::Key_Return)
        .Key(Qt::Key_Return)
        .Key(Qt::Key_F2);
    script.Expect("Zadání hodnot pro výstup do banky").Key(Qt::Key_F2);
    form.MenuItem("PrikUhrad")->trigger();
    EXPECT_EQ(script.Pending(), 0u);
  }
  EXPECT_EQ(header, "   Číslo účtu        /kód  ÚH Dat.splat. Přík    Částka Dat.vystavení");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], "   000019-2000145399 /0800 01 2024/03/06 J      3200.50 2024/03/01");
  EXPECT_EQ(rows[1], "   000019-2000145399 /0800 01 2024/03/08 H     16100.00 2024/03/01");
  EXPECT_EQ(rows[2], "   000019-2000145399 /0800 02 2024/03/11 J     12500.00 2024/03/01");
  EXPECT_EQ(ui.log, (std::vector<std::string>{
                        "ROZHODNUTÍ: Aktualizovat zpracované příkazy o datum vyslání do bankovního ústavu ?",
                        "INFORMACE: Funkce vytvoření příkazů do banky byla úspěšně provedena."}));
  EXPECT_EQ(DemoStamps(),
            (std::vector<std::string>{"00001/1:1: 5. 3.2024", "00002/1:1: 5. 3.2024", "00002/2:1: 5. 3.2024",
                                      "00002/3:1: 5. 3.2024", "00003/1:0:", "00004/1:0:", "00005/1:0:",
                                      "00006/1:0:"}));
  {
    std::ifstream in(file, std::ios::binary);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first.substr(0, 10), "UHL1050324");
  }

  // The next run offers only the third.
  ui.log.clear();
  // The file is removed so that the next run meets no overwrite question.
  std::filesystem::remove(file);
  {
    tGuiScript script;
    script.Expect(" Výběr bankovního ústavu").Key(Qt::Key_Return);
    script.Expect("Vyberte platby").Inspect(Rows(rows, header)).Key(Qt::Key_F2);
    script.Expect("Zadání hodnot pro výstup do banky").Key(Qt::Key_F2);
    form.MenuItem("PrikUhrad")->trigger();
    EXPECT_EQ(script.Pending(), 0u);
  }
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].substr(0, 30), "   000019-2000145399 /0800 02 ");

  // Foreign: only the order in EUR; the progress window as a large file
  // would show it.
  ui.log.clear();
  std::filesystem::remove(file);
  // A threshold of 0 opens the progress window for any size; the callback pumps events so that the
  // grabbed form shows it.
  ExportProgressThreshold = 0;
  ExportProgressOpened = [&form](std::string_view, std::int32_t) {
    QApplication::processEvents();
    EXPECT_TRUE(form.grab().save(QString::fromStdString(test::TestOutputDir() + "/export_progress.png")));
  };
  {
    tGuiScript script;
    script.Expect(" Výběr bankovního ústavu").Key(Qt::Key_Return);
    script.Expect("Vyberte platby").Inspect(Rows(rows, header)).Key(Qt::Key_F2);
    script.Expect("Zadání hodnot pro výstup do banky").Key(Qt::Key_F2);
    form.MenuItem("PrikUhradZahr")->trigger();
    EXPECT_EQ(script.Pending(), 0u);
  }
  EXPECT_EQ(header, "   Číslo účtu        /kód  ÚH Dat.splat. Přík        Částka Dat.vystavení");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], "   000019-2000145399 /0800 01 2024/03/12 J      1200.00 EUR 2024/03/01");
  EXPECT_EQ(ui.log.back(), "INFORMACE: Funkce vytvoření příkazů do banky byla úspěšně provedena.");
  // The defaults are restored so the following run opens no progress window.
  ExportProgressThreshold = 2000;
  ExportProgressOpened = nullptr;

  // None left.
  ui.log.clear();
  {
    tGuiScript script;
    script.Expect(" Výběr bankovního ústavu").Key(Qt::Key_Return);
    form.MenuItem("PrikUhrad")->trigger();
    EXPECT_EQ(script.Pending(), 0u);
  }
  // With everything at 0800 sent, the run stops after the bank choice with this error. The stamps
  // then show orders 5 and 6, at the SEPA blocks' banks, still unsent.
  EXPECT_EQ(ui.log,
            std::vector<std::string>{
                "CHYBA: V souboru příkazů k úhradě/inkasu není jediná platba k vybrané bance. | Funkce "
                "končí."});
  // The orders of the account at the SEPA blocks' banks are not the 0800 run's.
  for (const std::string& stamp : DemoStamps())
    EXPECT_EQ(stamp.substr(stamp.find(':')), stamp.starts_with("00005") || stamp.starts_with("00006")
                                                  ? ":0:"
                                                  : ":1: 5. 3.2024");
  EXPECT_TRUE(form.close());
}

// The demo's SEPA file of bank 2700 named the demo bank's account
// (CZ65 0800 …, GIBACZPX) as the debtor of orders paid from the account at
// 2700.
TEST_F(DemoPaymentOrderExport, SepaFileNamesTheExportedAccountAsItsDebtor) {
  // Four Downs move to the fifth bank row, which is checked to be the 2700 SEPA entry before
  // Return.
  SetCommandLineParams({"spravce", "/U202403202405.03.2024"});
  TBanka_Form form;
  Open(form);
  ASSERT_TRUE(form.StartupDone);
  std::vector<std::string> rows;
  std::string header;
  {
    tGuiScript script;
    script.Expect(" Výběr bankovního ústavu")
        .Key(Qt::Key_Down)
        .Key(Qt::Key_Down)
        .Key(Qt::Key_Down)
        .Key(Qt::Key_Down)
        .Inspect([](QDialog& d) {
          auto* list = d.findChild<QListWidget*>();
          ASSERT_NE(list, nullptr);
          EXPECT_EQ(list->currentItem()->text().toStdString(), " 2700/S UniCredit Bank - převody SEPA");
        })
        .Key(Qt::Key_Return);
    script.Expect("Vyberte platby").Inspect(Rows(rows, header)).Key(Qt::Key_F2);
    script.Expect("Zadání hodnot pro výstup do banky").Key(Qt::Key_F2);
    form.MenuItem("PrikUhradZahr")->trigger();
    EXPECT_EQ(script.Pending(), 0u);
  }
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].substr(0, 27), "   000000-2108154713 /2700 ");
  EXPECT_EQ(ui.log.back(), "INFORMACE: Funkce vytvoření příkazů do banky byla úspěšně provedena.");
  std::vector<std::string> files;
  const std::string folder = ToUtf8(demo_.DataPath) + std::string(kDemoOrderFolder);
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string().rfind("SEPA_", 0) == 0) files.push_back(e.path().string());
  ASSERT_EQ(files.size(), 1u);
  // The single SEPA_ file is parsed and its payment block is checked for the debtor IBAN and BIC
  // of the 2700 account and for the amount.
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(files[0].c_str()));
  const auto block = doc.child("Document").child("pain.001.001.02").child("PmtInf");
  EXPECT_EQ(std::string(block.child("DbtrAcct").child("Id").child_value("IBAN")), "CZ8727000000002108154713");
  EXPECT_EQ(std::string(block.child("DbtrAgt").child("FinInstnId").child_value("BIC")), "BACXCZPP");
  EXPECT_EQ(std::string(block.child("CdtTrfTxInf").child("Amt").child_value("InstdAmt")), "1000.00");
  const char* samples = std::getenv("QIR_SAMPLES_DIR");
  // The schema check runs only when QIR_SAMPLES_DIR names a folder that holds the schema and
  // xmllint can be run; otherwise it is skipped.
  const std::string schema = samples ? std::string(samples) + "/iso20022-pain001/xsd/pain.001.001.02.xsd" : "";
  if (!schema.empty() && std::filesystem::exists(schema) && std::system("xmllint --version >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("xmllint --noout --schema '" + schema + "' '" + files[0] + "' 2>/dev/null").c_str()),
              0);
  }
  EXPECT_TRUE(form.close());
}

}  // namespace
}  // namespace qir
