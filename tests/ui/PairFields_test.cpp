/*
 * Tests the paired input fields of a dialog: the SU/AE account pair built by InsertSUAE, and the
 * rate and quantity pair built by InsertKurzField. Each test makes a dialog with NewDialog,
 * inserts a pair with a help callback, runs it modally through WhileShown or a tGuiScript, and
 * frees it with FreeDialog. The callbacks get the current values and may write new ones. The tests
 * check what a callback was given, what the fields show after it returns, and where the focus ends
 * up.
 */
#include "ui/PairFields.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>
#include <string>

#include "base/Cp1250.h"
#include "base/Text.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/ModalRun.h"

namespace qir {
namespace {

using test::tGuiScript;

// Runs `act` on the dialog while it is shown, then leaves it with Esc.
void WhileShown(TDialogQIR& d, std::function<void(TDialogQIR&)> act) {
  // The script's Inspect runs act while the dialog is open, and Esc then closes it, so the checks
  // in act run inside Execute.
  tGuiScript script;
  script.Inspect([&](QDialog&) { act(d); }).Key(Qt::Key_Escape);
  d.Execute();
}

TEST(SuAePair, StringHalvesWithHelp) {
  TDialogQIR* d = NewDialog(0, 0, 40, 6, "Účet", "");
  str3 su, ae;
  tAccountPair asked;
  // The SU half sits at column 2 and the AE half at column 10. The callback gets a tAccountPair
  // with the current values and returns true to accept what it wrote.
  InsertSUAE(*d, nullptr, dtString, 2, 2, "", &su, "&SU", "", 10, 2, "", &ae, "AE", "",
             [&asked](void* data, void*) {
               auto* pair = static_cast<tAccountPair*>(data);
               asked = *pair;
               pair->Su = 501;
               pair->Ae = 1;
               return true;
             });
  ASSERT_NE(d->SuField, nullptr);
  ASSERT_NE(d->AeField, nullptr);
  auto* suField = static_cast<TPrvekSuAe*>(d->SuField);
  auto* aeField = static_cast<TPrvekSuAe*>(d->AeField);
  // Both halves point at the same SuPart and AePart, so help asked from either half works on the
  // pair.
  EXPECT_EQ(suField->SuPart, suField);
  EXPECT_EQ(suField->AePart, aeField);
  EXPECT_EQ(aeField->SuPart, suField);
  // "&SU" takes two columns: the field follows at column 4.
  EXPECT_EQ(suField->x(), 3 * 8);
  // The label's buddy is the SU field, so the label's hot key focuses it.
  EXPECT_EQ(d->SuLabel->buddy(), suField);
  WhileShown(*d, [&](TDialogQIR&) {
    aeField->setFocus();
    QTest::keyClicks(aeField, "2");
    suField->setFocus();
    suField->selectAll();
    // Typing "5A1" keeps only the digits, so the letter is dropped and "51" remains.
    QTest::keyClicks(suField, "5A1");
    EXPECT_EQ(suField->text(), "51");
    // The help reads 51 and 2 from the fields. It then shows what the callback wrote, the AE half
    // as "001", and moves the focus off the SU field.
    suField->SuAeHelp();
    EXPECT_EQ(asked.Su, 51);
    EXPECT_EQ(asked.Ae, 2);
    EXPECT_EQ(suField->text(), "501");
    EXPECT_EQ(aeField->text(), "001");
    EXPECT_FALSE(suField->hasFocus());
  });
  FreeDialog(d);
}

TEST(SuAePair, WordHalvesShowTheChoice) {
  const struct {
    const char* name;
    const char* aePicture;
    const char* aeShown;
  } cases[] = {
      {"right-aligned", "", "  5"},
      {"zero-filled by /Z", "/Z", "005"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TDialogQIR* d = NewDialog(0, 0, 40, 6, "Účet", "");
    std::uint16_t su = 0, ae = 0;
    InsertSUAE(*d, nullptr, dtWord, 2, 2, "", &su, "SU", "", 10, 2, c.aePicture, &ae, "AE", "",
               [](void* data, void*) {
                 *static_cast<tAccountPair*>(data) = {5, 311};
                 return true;
               });
    WhileShown(*d, [&](TDialogQIR& dlg) {
      // From the AE half: the focus then moves on, away from the AE field.
      dlg.AeField->setFocus();
      static_cast<TPrvekSuAe*>(dlg.AeField)->SuAeHelp();
      EXPECT_FALSE(dlg.AeField->hasFocus());
      EXPECT_EQ(dlg.AeField->text(), c.aeShown);
      // The SU text is trimmed so that padding of the word field does not matter.
      EXPECT_EQ(TrimStr(dlg.SuField->Text()).view(), "311");
    });
    FreeDialog(d);
  }
}

TEST(SuAePair, HelpThatChoosesNothingChangesNothing) {
  TDialogQIR* d = NewDialog(0, 0, 40, 6, "Účet", "");
  // Start values 311 and 100. The callback writes other values but returns false, so both fields
  // keep their text and the focus stays on SU.
  str3 su("311"), ae("100");
  InsertSUAE(*d, nullptr, dtString, 2, 2, "", &su, "", "", 10, 2, "", &ae, "", "",
             [](void* data, void*) {
               *static_cast<tAccountPair*>(data) = {9, 999};
               return false;
             });
  // Empty label texts create no SU label.
  EXPECT_EQ(d->SuLabel, nullptr);
  WhileShown(*d, [&](TDialogQIR& dlg) {
    dlg.SuField->setFocus();
    static_cast<TPrvekSuAe*>(dlg.SuField)->SuAeHelp();
    EXPECT_EQ(dlg.SuField->text(), "311");
    EXPECT_EQ(dlg.AeField->text(), "100");
    EXPECT_TRUE(dlg.SuField->hasFocus());
  });
  FreeDialog(d);
}

// Records the key the rate help was asked with, and how many times it was called.
struct tRateCall {
  std::string key;
  int calls = 0;
};

TEST(KurzPair, HelpKeyByCurrencySourceAndKind) {
  const struct {
    const char* name;
    bool withCombo, withLabel;
    const char* code;
    std::uint8_t kind;
    const char* key;
  } cases[] = {
      {"label, kind 0", false, true, "EUR", 0, "VEUR"},
      {"label, kind 1", false, true, "EUR", 1, "DEUR"},
      {"code only", false, false, "USD", 0, "VUSD"},
      {"combo", true, false, "EUR", 0, "VGBP"},
      {"label wins over the combo", true, true, "EUR", 2, "DEUR"},
      {"code cut to 3", false, false, "CHFX", 0, "VCHF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TDialogQIR* d = NewDialog(0, 0, 60, 6, "Kurz", "");
    std::int32_t comboIndex = 1;
    double rate = 0, quantity = 0;
    TComboBoxQIR* combo = nullptr;
    TLabelQIR* label = nullptr;
    TPrvek_Kurz_Mnozstvi *rateField = nullptr, *quantityField = nullptr;
    // The combo or label sits at column 2, the rate at column 10 and the quantity at column 24,
    // all on row 2.
    InsertKurzField(*d, nullptr, 2, 2, c.withCombo, combo, AddComboItem("EUR", AddComboItem("GBP", {})), &comboIndex,
                    c.withLabel, c.code, label, 10, 2, 24, 2, &rate, &quantity, rateField, quantityField, c.kind,
                    nullptr);
    // The combo and the label are created only when asked for.
    EXPECT_EQ(combo != nullptr, c.withCombo);
    EXPECT_EQ(label != nullptr, c.withLabel);
    ASSERT_NE(rateField, nullptr);
    EXPECT_EQ(rateField->HelpKey().view(), c.key);
    FreeDialog(d);
  }
}

TEST(KurzPair, HelpFillsRateAndQuantity) {
  TDialogQIR* d = NewDialog(0, 0, 60, 6, "Kurz", "");
  double rate = 0, quantity = 1;
  TComboBoxQIR* combo = nullptr;
  TLabelQIR* label = nullptr;
  TPrvek_Kurz_Mnozstvi *rateField = nullptr, *quantityField = nullptr;
  tRateCall call;
  InsertKurzField(*d, nullptr, 2, 2, false, combo, {}, nullptr, true, "HUF", label, 10, 2, 24, 2, &rate, &quantity,
                  rateField, quantityField, 0, [&call](std::string_view key, double& r, double& q) {
                    call.key = std::string(key);
                    ++call.calls;
                    r = 6.4321;
                    q = 100;
                    return true;
                  });
  ASSERT_NE(quantityField, nullptr);
  d->InsertButtons(0, 4, "", "", 0, 4, "", "");
  // The rate field is 10 long with 6 decimals, and the quantity field is 6 long with none.
  EXPECT_EQ(rateField->Length, 10);
  EXPECT_EQ(rateField->Decimals, 6);
  EXPECT_EQ(quantityField->Length, 6);
  EXPECT_EQ(quantityField->Decimals, 0);
  // The two fields are linked both ways.
  EXPECT_EQ(rateField->QuantityField, quantityField);
  EXPECT_EQ(quantityField->RateField, rateField);
  EXPECT_EQ(rateField->toolTip().toStdString(), "nápověda z kurzovního lístku <F7>");
  tGuiScript script;
  script
      .Inspect([&](QDialog&) {
        rateField->setFocus();
        // A double-click asks the rate help with "VHUF", from the label code and kind 0. After
        // filling, the focus moves on to the quantity field.
        rateField->DoubleClickAction();
        EXPECT_EQ(call.key, "VHUF");
        EXPECT_TRUE(quantityField->hasFocus());
        EXPECT_TRUE(d->grab().save(QString::fromStdString(test::TestOutputDir() + "/rate_pair.png")));
      })
      .Key(Qt::Key_F2);
  // F2 ends Execute with true, and the values the help wrote reach the caller's variables.
  EXPECT_TRUE(d->Execute());
  EXPECT_DOUBLE_EQ(rate, 6.4321);
  EXPECT_DOUBLE_EQ(quantity, 100);
  FreeDialog(d);
}

TEST(KurzPair, WithoutQuantityTheRateKeepsTheFocus) {
  TDialogQIR* d = NewDialog(0, 0, 60, 6, "Kurz", "");
  double rate = 0;
  TComboBoxQIR* combo = nullptr;
  TLabelQIR* label = nullptr;
  TPrvek_Kurz_Mnozstvi *rateField = nullptr, *quantityField = nullptr;
  // With no quantity pointer and 255 for its column and row, no quantity field is made.
  InsertKurzField(*d, nullptr, 2, 2, false, combo, {}, nullptr, false, "EUR", label, 10, 2, 255, 255, &rate, nullptr,
                  rateField, quantityField, 0, [](std::string_view, double& r, double&) {
                    r = 25.125;
                    return true;
                  });
  EXPECT_EQ(quantityField, nullptr);
  EXPECT_EQ(rateField->QuantityField, nullptr);
  WhileShown(*d, [&](TDialogQIR&) {
    rateField->setFocus();
    // With no quantity field, the rate keeps the focus and its whole new text is selected.
    rateField->KurzHelp();
    EXPECT_TRUE(rateField->hasFocus());
    EXPECT_EQ(rate, 25.125);
    EXPECT_TRUE(rateField->text().startsWith(QStringLiteral("25")));
    EXPECT_EQ(rateField->selectedText(), rateField->text());
  });
  FreeDialog(d);
}

}  // namespace
}  // namespace qir
