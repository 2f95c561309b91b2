// The open-item choice in the harness: the pre-filled filter, what the list
// shows for each filter, the sums of the marks and the two messages.
#include "documents/OpenItemChoice.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <memory>
#include <string>
#include <vector>

#include "documents/AcctDocFiles.h"
#include "tests/documents/AcctDocWorld.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

using test::DocIdentOf;
using test::LineOf;
using test::tGuiScript;

// Tests the open-item choice through a scripted GUI. Each test stores account-document lines in a
// temporary lines file. Listed then queues the answers for the filter dialog, the list and the
// marking before it calls ChooseOpenItems, which opens those windows and consumes the script in
// order. The fixture keeps what the windows showed (the pre-filled filter fields and the sums
// label) and the chooser the call fills, so tests check them after the call; the chooser is reset
// between runs so each one starts anew. OpenItemPrefix checks the key prefix and the pairing-state
// texts without any window.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-openitems-XXXXXX"));

// What the user changes in the filter dialog before F2: the six fields in
// tab order (nullptr keeps one) and the combo item (-1 keeps it).
struct tFilterEdit {
  // Applied by position to the TPrvek children in the order findChildren returns them; entries
  // beyond the number of fields are ignored.
  std::vector<const char*> fields;
  // Index set on the dialog's combo box. In the cases below, 1 lists only paired lines and 2 lists
  // both, while the untouched item lists the unpaired ones.
  int pairing = -1;
};

class OpenItems : public test::tAcctDocWorld {
 protected:
  void SetUp() override {
    // Accounts 311 and 321 get the flag set and 221 does not; lines on 221 never appear in the
    // lists below. The lines file must open, since every test stores into it.
    tAcctDocWorld::SetUp();
    SetScreenSize({1024, 768});
    AddAccount(311, 0, true);
    AddAccount(321, 0, true);
    AddAccount(221, 0, false);
    lines = std::make_unique<TAcctDocLineFile>();
    ASSERT_TRUE(lines->Init(2, 0));
  }
  void TearDown() override {
    chooser.reset();
    lines.reset();
    SetScreenSize({});
    tAcctDocWorld::TearDown();
  }
  void Add(int doc, int row, std::uint16_t su, const char* vs, double md, double dal, const char* note,
           bool paired = false) {
    // A line of document `doc` on account su with MD md and DAL dal. Setting SALDO_PAR.Year is
    // what makes a line paired, so only such lines show under the paired-only filter.
    TAcctDocLineRec l = LineOf(0, DocIdentOf(doc).view(), row, su, 0, md, dal);
    l.VS1 = vs;
    l.POZNAMKA = FromUtf8(note);
    if (paired) l.SALDO_PAR.Year = 2024;
    ASSERT_TRUE(lines->AddRecord(&l));
  }
  void AddWorld() {
    // Six lines chosen so that the default filter leaves out two of them: the paired DAL line of
    // document 2 and the line on 221. The list comes out ordered by account, then symbol, so 1003
    // on 321 precedes 2001 although it was added later.
    Add(1, 1, 311, "1001", 100, 0, "ALFA s.r.o.");
    Add(1, 2, 311, "1002", 250, 0, "BETA");
    Add(2, 1, 311, "1001", 0, 100, "ALFA s.r.o.", true);
    Add(2, 2, 221, "1001", 100, 0, "ALFA s.r.o.");
    Add(3, 1, 321, "2001", 50, 100, "GAMA");
    Add(3, 2, 321, "1003", 0, 100, "Alfa dodavatel");
  }

  // Runs the choice from a line; the rows of the list (its variable symbols
  // and amounts, trimmed of the mark) or none when it did not open.
  std::vector<std::string> Listed(std::int16_t su, double md, double dal, const tFilterEdit& edit,
                                  std::function<void(QDialog&)> inList = {}, bool confirm = false) {
    std::vector<std::string> rows;
    tGuiScript script;
    script.Expect(" Zadání parametrů pro vyhledání saldokont").Inspect([&](QDialog& d) {
      // Cleared and refilled with each field's pre-filled text before any edit is applied, so it
      // holds what the dialog offered.
      dialogFields.clear();
      const auto fields = d.findChildren<TPrvek*>();
      for (TPrvek* f : fields) dialogFields.push_back(TextOf(f->text()));
      for (std::size_t i = 0; i < edit.fields.size() && i < static_cast<std::size_t>(fields.size()); ++i)
        if (edit.fields[i]) fields[static_cast<int>(i)]->setText(QString::fromUtf8(edit.fields[i]));
      if (edit.pairing >= 0) d.findChild<QComboBox*>()->setCurrentIndex(edit.pairing);
      d.grab().save(QString::fromStdString(test::TestOutputDir() + "/d03-openitem-filter.png"));
    });
    // F2 accepts the filter; the list window is queued next only when some line is expected to
    // match.
    script.Key(Qt::Key_F2);
    if (listOpens) {
      script.Expect(" Vyberte saldokontní údaje").Inspect([&](QDialog& d) {
        auto* list = d.findChild<QListWidget*>();
        for (int i = 0; list && i < list->count(); ++i) rows.push_back(TextOf(list->item(i)->text()));
        if (inList) inList(d);
      });
      if (confirm) {
        // F3 marks every row, then Return on the first row unmarks it, which is what
        // SumsOfTheMarks counts on; the label is read before F2 confirms the list.
        script.Key(Qt::Key_F3).Key(Qt::Key_Return).Inspect([&](QDialog& d) {
          for (QLabel* l : d.findChildren<QLabel*>())
            if (l->text().contains("MD-DAL")) sumsLabel = TextOf(l->text());
          d.grab().save(QString::fromStdString(test::TestOutputDir() + "/d03-openitems.png"));
        });
        script.Key(Qt::Key_F2);
      } else {
        // Escape leaves the list unconfirmed, so ChooseOpenItems returns false, as
        // FiltersOfTheList expects.
        script.Key(Qt::Key_Escape);
      }
    }
    // The windows open inside this call, which is why the whole script is queued first.
    result = ChooseOpenItems(su, 0, "", "", md, dal, 1, chooser, withFile ? lines.get() : nullptr, nullptr);
    // Zero pending steps means every expected window appeared and every queued key was used.
    EXPECT_EQ(script.Pending(), 0u);
    return rows;
  }
  // The variable symbols of the rows, in order.
  static std::vector<std::string> Symbols(const std::vector<std::string>& rows) {
    std::vector<std::string> out;
    // Columns 9 to 23 of a row hold the symbol padded with spaces: " 311 000 1001   ..." gives
    // "1001" after trimming.
    for (const std::string& r : rows) out.push_back(Trimmed(r.substr(9, 15)));
    return out;
  }
  // Only trailing spaces are removed; leading ones stay.
  static std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

  std::unique_ptr<TAcctDocLineFile> lines;
  // Filled by ChooseOpenItems with the marks, their sums and the selection file.
  std::unique_ptr<tVyberSaldoUD> chooser;
  std::vector<std::string> dialogFields;
  std::string sumsLabel;
  // Cleared when the filter is expected to match nothing, so no list window is queued.
  bool listOpens = true;
  bool withFile = true;
  bool result = false;
};

TEST_F(OpenItems, FiltersOfTheList) {
  AddWorld();
  struct tCase {
    const char* name;
    std::int16_t su;
    double md, dal;
    tFilterEdit edit;
    std::vector<std::string> symbols;
  };
  const tCase cases[] = {
      {"no account: every unpaired saldo line", 0, 0, 0, {}, {"1001", "1002", "1003", "2001"}},
      {"MD and DAL pre-fill the range with DAL", 0, 50, -100, {}, {"1001", "1003"}},
      {"both states", 0, 0, 0, {{}, 2}, {"1001", "1001", "1002", "1003", "2001"}},
      {"paired only", 0, 0, 0, {{}, 1}, {"1001"}},
      {"one account", 311, 0, 0, {}, {"1001", "1002"}},
      {"lower-case name inside", 0, 0, 0, {{nullptr, nullptr, nullptr, "alfa"}}, {"1001", "1003"}},
      {"range 100 to 100", 0, 0, 0, {{nullptr, nullptr, nullptr, nullptr, "100", "100"}}, {"1001", "1003"}},
      {"short symbol mask", 0, 0, 0, {{"321", nullptr, "10"}}, {"1003"}},
      {"symbol mask with ?", 0, 0, 0, {{nullptr, nullptr, "1??2"}}, {"1002"}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> rows = Listed(c.su, c.md, c.dal, c.edit);
    EXPECT_EQ(Symbols(rows), c.symbols);
    // Each case leaves the list with Escape, so none is confirmed.
    EXPECT_FALSE(result);
    // A fresh chooser for the next case.
    chooser.reset();
  }
}

TEST_F(OpenItems, PrefilledFilterAndRowLayout) {
  AddWorld();
  std::vector<std::string> rows = Listed(0, 0, 0, {});
  EXPECT_EQ(dialogFields[0], "???");
  EXPECT_EQ(dialogFields[1], "???");
  ASSERT_FALSE(rows.empty());
  // A row holds the account, AE, symbol, MD and DAL with a decimal comma, then the period, the
  // document ident and the padded note.
  EXPECT_EQ(rows[0],
            " 311 000 1001                   100,00           0,00 03/2024 0012/00001 ALFA s.r.o."
            "                       ");
  // Given an account, SU is pre-filled with it and AE with "000".
  Listed(311, 0, -250, {});
  EXPECT_EQ(dialogFields[0], "311");
  EXPECT_EQ(dialogFields[1], "000");
}

TEST_F(OpenItems, SumsOfTheMarks) {
  AddWorld();
  const std::vector<std::string> rows = Listed(0, 0, 0, {{}, 2}, {}, true);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_TRUE(result);
  ASSERT_TRUE(chooser);
  // Everything marked, then the first row (311 1001, MD 100) unmarked.
  EXPECT_DOUBLE_EQ(chooser->SumMD, 300);
  // Of the five rows, MD sums to 100+250+50 = 400 and DAL to 100+100+100 = 300. Unmarking the
  // first row takes 100 off MD, leaving 300 and 300 and a difference of 0.
  EXPECT_DOUBLE_EQ(chooser->SumDAL, 300);
  EXPECT_EQ(sumsLabel, "        300,00         300,00 MD-DAL:           0,00 ");
  // The selection file holds the four rows still marked.
  EXPECT_EQ(chooser->SelectionFile->UsedRecs(), 4);
}

TEST_F(OpenItems, Messages) {
  AddWorld();
  listOpens = false;
  // "omega" is in no note, so no list opens and only the information is logged.
  Listed(0, 0, 0, {{nullptr, nullptr, nullptr, "omega"}});
  EXPECT_FALSE(result);
  EXPECT_EQ(ui.log.back(),
            "INFORMACE: Soubor účetních dokladů neobsahuje žádné saldokontní údaje pro selekci, které by "
            "odpovídaly Vámi zadaným kriteriím.");
}

TEST_F(OpenItems, NoLinesFile) {
  std::unique_ptr<tVyberSaldoUD> none;
  // An empty file, then none at all.
  EXPECT_FALSE(ChooseOpenItems(0, 0, "", "", 0, 0, 1, none, lines.get(), nullptr));
  // With nullptr for the file, and the installation path pointing to a directory that holds no
  // lines file, the call fails with the same information as for the empty file.
  std::filesystem::create_directories(root + "/V/2024");
  ProgramInstallRecord.CA_U_Cesta = FromUtf8(root + "/V");
  EXPECT_FALSE(ChooseOpenItems(0, 0, "", "", 0, 0, 1, none, nullptr, nullptr));
  const std::string message =
      "INFORMACE: Soubor účetních dokladů neexistuje na Vašem počítači nebo nelze otevřít.";
  EXPECT_EQ(ui.log, (std::vector<std::string>{message, message}));
}

TEST(OpenItemPrefix, StartOfTheWalk) {
  struct tCase {
    const char *su, *ae, *vs, *prefix;
  };
  const tCase cases[] = {
      {"???", "???", "", ""},    {"311", "000", "12", "31100012"}, {"311", "000", "12345", "311000123"},
      {"31?", "000", "1", "31"}, {"311", "0?0", "1", "3110"},      {"311", "000", "1?3", "3110001"},
  };
  for (const tCase& c : cases) {
    tOpenItemFilter f;
    f.SU = c.su;
    f.AE = c.ae;
    f.VS1 = c.vs;
    EXPECT_EQ(OpenItemKeyPrefix(f).view(), c.prefix) << c.su << c.ae << c.vs;
  }
  // The texts of states 1 and 3 are padded to the same twelve characters; state 4 has no text.
  EXPECT_EQ(ToUtf8(PairingStateText(1)), "nevypárované");
  EXPECT_EQ(ToUtf8(PairingStateText(3)), "oboje       ");
  EXPECT_TRUE(PairingStateText(4).empty());
}

}  // namespace
}  // namespace qir
