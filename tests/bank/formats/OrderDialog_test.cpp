/*
 * Drives the order output dialog with a scripted GUI. A tGuiScript queues inspections, typed text
 * and keys, which are played against the dialog once RunOrderOutputDialog shows it. Each test then
 * checks the returned flag and what was written into tOrderOutputValues. Escape ends with false,
 * F2 confirms, and Return in the date field moves to the next field. The fixture fixes the program
 * date and the name parts, so the default file name is "0503PRIK.TXT": day 05, month 03, then
 * prefix and extension.
 */
#include "bank/formats/OrderDialog.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <string>
#include <vector>

#include "bank/formats/WriterFrame.h"
#include "base/Cp1250.h"
#include "base/Dates.h"
#include "tests/support/FakeUi.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Prvek.h"

namespace qir {
namespace {

using test::tGuiScript;

// The input fields of the dialog in the order they were inserted.
std::vector<TPrvek*> Fields(QDialog& w) {
  std::vector<TPrvek*> fields;
  // The dynamic_cast to a reference throws std::bad_cast if the dialog is not a TDialogQIR.
  // Components that are not TPrvek are left out.
  for (const auto& c : dynamic_cast<TDialogQIR&>(w).Components())
    if (auto* f = qobject_cast<TPrvek*>(c.data())) fields.push_back(f);
  return fields;
}

std::string Text(TPrvek* field) { return ToUtf8(field->Text()); }

class OrderDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The date is set in the padded form that the date field shows and the layout test compares
    // against.
    ProgramDate = " 5. 3.2024";
    SetOrderDialogRunner({});
    values.Prefix = "PRIK";
    values.Extension = "TXT";
    values.NameOrder = tOrderNameOrder::DayMonthPrefix;
    values.Code = "000000";
  }
  test::tFakeUi ui;
  tOrderOutputValues values;
};

TEST_F(OrderDialogTest, LaidOutByTheUnitsRow) {
  struct tCase {
    const char* name;
    const tOrderDialogLayout* layout;
    int cols, rows;
    std::size_t fields;
  };
  const tCase cases[] = {
      {"with the code", &kOrderDialogKb, 68, 10, 3},
      {"without it", &kOrderDialogRaif2, 65, 12, 2},
      {"small", &kOrderDialogCsas, 65, 9, 2},
      {"the direct channel's first number", &kOrderDialogDirect, 75, 12, 3},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    tGuiScript script;
    script.Expect("Zadání hodnot pro výstup do banky")
        .Inspect([&](QDialog& w) {
          // The size comes from the layout's grid: 8 pixels per column, and 21 per row plus 42.
          // For example, 68 columns by 10 rows gives 544 by 252.
          EXPECT_EQ(w.width(), c.cols * 8);
          EXPECT_EQ(w.height(), c.rows * 21 + 42);
          const auto fields = Fields(w);
          ASSERT_EQ(fields.size(), c.fields);
          EXPECT_EQ(Text(fields.front()), " 5. 3.2024");
          EXPECT_EQ(Text(fields.back()), "0503PRIK.TXT");
          // Rows count from 1.
          EXPECT_EQ(fields.front()->y() / 21 + 1, 2);
          EXPECT_EQ(fields.back()->y() / 21 + 1, c.layout->NameFieldRow);
          EXPECT_TRUE(fields.front()->hasFocus());
        })
        .Key(Qt::Key_Escape);
    EXPECT_FALSE(RunOrderOutputDialog(*c.layout, values));
  }
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(OrderDialogTest, LeavingTheDateRebuildsATypedName) {
  tGuiScript script;
  script
      .Inspect([](QDialog& w) {
        // The user first types a name of their own, then goes back to the date.
        Fields(w).back()->setText("vlastni.txt");
        Fields(w).front()->selectAll();
      })
      .Type("24.12.2024")
      .Key(Qt::Key_Return)
      .Inspect([](QDialog& w) {
        // Leaving the date with Return rebuilds the name from the new date, replacing the typed
        // "vlastni.txt", and moves the focus to the code field.
        EXPECT_EQ(Text(Fields(w).back()), "2412PRIK.TXT");
        EXPECT_TRUE(Fields(w)[1]->hasFocus());
      })
      .Type("123456")
      .Key(Qt::Key_F2);
  ASSERT_TRUE(RunOrderOutputDialog(kOrderDialogKb, values));
  EXPECT_EQ(values.Created.view(), "24.12.2024");
  EXPECT_EQ(values.FileName.view(), "2412PRIK.TXT");
  EXPECT_EQ(values.Code.view(), "123456");
}

TEST_F(OrderDialogTest, ConfirmingFromTheDateFieldBuildsTheNameFromTheNewDate) {
  tGuiScript script;
  script.Inspect([](QDialog& w) { Fields(w).front()->selectAll(); }).Type("24.12.2024").Key(Qt::Key_F2);
  ASSERT_TRUE(RunOrderOutputDialog(kOrderDialogRaif2, values));
  EXPECT_EQ(values.Created.view(), "24.12.2024");
  EXPECT_EQ(values.FileName.view(), "2412PRIK.TXT");
}

TEST_F(OrderDialogTest, InvalidDateKeepsTheFocusAndTheName) {
  tGuiScript script;
  script.Inspect([](QDialog& w) { Fields(w).front()->selectAll(); })
      .Type("32.13.2024")
      .Key(Qt::Key_Return)
      .Inspect([](QDialog& w) {
        EXPECT_TRUE(Fields(w).front()->hasFocus());
        // An impossible date keeps the focus in the date field and leaves the name built from the
        // program date.
        EXPECT_EQ(Text(Fields(w).back()), "0503PRIK.TXT");
      })
      .Key(Qt::Key_Escape);
  EXPECT_FALSE(RunOrderOutputDialog(kOrderDialogRaif2, values));
}

TEST_F(OrderDialogTest, CodeFieldTakesDigitsOnly) {
  tGuiScript script;
  // Return first moves the focus from the date field to the code field.
  script.Key(Qt::Key_Return)
      .Inspect([](QDialog& w) { Fields(w)[1]->selectAll(); })
      .Type("12a3b4")
      .Inspect([](QDialog& w) { EXPECT_EQ(Text(Fields(w)[1]), "1234"); })
      .Key(Qt::Key_F2)
      // Four digits are not the code of the day: the dialog comes again.
      .Key(Qt::Key_Return)
      .Inspect([](QDialog& w) { Fields(w)[1]->selectAll(); })
      .Type("567890")
      .Key(Qt::Key_F2);
  ASSERT_TRUE(RunOrderOutputDialog(kOrderDialogKb, values));
  EXPECT_EQ(values.Code.view(), "567890");
  // Only the refused first confirmation is logged.
  EXPECT_EQ(ui.log, std::vector<std::string>{"CHYBA: Položka tajný kód musí být vyplněna na 6 znaků."});
}

TEST_F(OrderDialogTest, FirstNumberOfTheDirectChannel) {
  values.FirstNumber = 7;
  tGuiScript script;
  script.Key(Qt::Key_Return)
      .Inspect([](QDialog& w) {
        const auto fields = Fields(w);
        ASSERT_EQ(fields.size(), 3u);
        EXPECT_TRUE(fields[1]->hasFocus());
        EXPECT_EQ(Text(fields[1]), "7");
        // The first-number field sits on row 4 and shows the preset 7. For the screenshot, only
        // whether it saves is checked.
        EXPECT_EQ(fields[1]->y() / 21 + 1, 4);
        EXPECT_TRUE(
            w.grab().save(QString::fromStdString(test::TestOutputDir() + "/direct_output_dialog.png")));
        fields[1]->selectAll();
      })
      .Type("100")
      .Key(Qt::Key_F2);
  ASSERT_TRUE(RunOrderOutputDialog(kOrderDialogDirect, values));
  EXPECT_EQ(values.FirstNumber, 100);
  EXPECT_EQ(values.FileName.view(), "0503PRIK.TXT");
}

}  // namespace
}  // namespace qir
