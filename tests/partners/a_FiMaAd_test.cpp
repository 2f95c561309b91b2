// Own addresses and tax offices: the code proposal, the rows and lines, the
// two modes of the list, the account check, the look-ups and the dialog with
// its checks, field handlers and register buttons.
#include "partners/a_FiMaAd.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QComboBox>
#include <QTabWidget>
#include <filesystem>

#include "codelists/CodeListPrint.h"
#include "codelists/PartnerPort.h"
#include "codelists/a_FiBank.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_FiRozv.h"
#include "codelists/a_FiStat.h"
#include "partners/Partners.h"
#include "partners/a_ARES.h"
#include "shell/BANKA.h"
#include "shell/Trezor.h"
#include "shell/UserLogin.h"
#include "shell/a_QirCfg.h"
#include "tests/codelists/CodeListWorld.h"
#include "tests/support_net/LoopbackServer.h"
#include "ui/DialogControls.h"
#include "ui/Prvek.h"

namespace qir {
namespace {

using test::Pad;
using test::tGuiScript;

// Separator character placed between message lines in the expected texts.
constexpr char kBr = '\x0e';
constexpr const char* kNewOwn = " ČÍSELNÍK VLASTNÍCH ADRES - pořízení";
constexpr const char* kEditOwn = " ČÍSELNÍK VLASTNÍCH ADRES - oprava";
constexpr const char* kEditOffice = " ČÍSELNÍK FINANČNÍCH ÚŘADŮ - oprava";
// Expected text when the typed classification already exists, whether the dialog's own check finds
// it or the check under the table lock does.
const std::string kDuplicate =
    std::string("CHYBA: Pokoušíte se zadat již existující zatřídění vlastní adresy.") + kBr + kBr +
    "Opravte prosím.";

// Builds an own address: su and ae fill SE_UCTU_BANKA and AE_UCTU_BANKA, and kind fills
// DRUH_DOK_UCTU_BANKA. An empty currency leaves MENA blank.
TOwnAddressRecord Own(std::string_view code, std::string_view name, std::string_view account = {},
                      std::uint16_t bank = 0, std::uint16_t su = 0, std::uint16_t ae = 0,
                      std::uint16_t kind = 0, std::string_view currency = {}) {
  TOwnAddressRecord r{};
  r.MATCH_CODE = FromUtf8(code);
  r.NAZ_FIRM[0] = FromUtf8(name);
  r.BS = account;
  r.ZVL_DISP = bank;
  r.SE_UCTU_BANKA = su;
  r.AE_UCTU_BANKA = ae;
  r.DRUH_DOK_UCTU_BANKA = kind;
  r.MENA = currency;
  return r;
}

// A tax office: FIN_URAD is set and the street and city are fixed, so the address columns are
// filled.
TOwnAddressRecord Office(std::string_view code, std::string_view name) {
  TOwnAddressRecord r = Own(code, name);
  r.FIN_URAD = true;
  r.ADR_FIRM = FromUtf8("Štěpánská 28");
  r.MESTO_FIRM = "Praha";
  return r;
}

// A chart entry with AKT_PAS 'A'. An empty currency leaves MENA blank, and the dialog tests accept
// such an account as the national equivalent.
tVetaRozvrh Account(std::uint16_t su, std::uint16_t ae, std::string_view name,
                    std::string_view currency = {}) {
  tVetaRozvrh r{};
  r.SE = su;
  r.AE = ae;
  r.NAZ_UCT = FromUtf8(name);
  r.AKT_PAS = 'A';
  r.MENA = currency;
  return r;
}

// dynamic_cast on a reference throws std::bad_cast when the window is not a TDialogVA, so a wrong
// window fails the test at once.
TDialogVA& Dialog(QDialog& w) { return dynamic_cast<TDialogVA&>(w); }

// Puts a text into a field and leaves it for the next one.
void TypeAndLeave(QDialog& w, TPrvek* field, const char* text) {
  // Focus is set before the text so that FocusNextControl moves focus out of this very field.
  // Leaving the field is what fills the companion fields in the handler tests.
  field->setFocus();
  field->setText(QString::fromUtf8(text));
  FocusNextControl(w);
}

// The rows of a list window that hold a record.
std::vector<std::string> FilledRows(QDialog& w) {
  std::vector<std::string> rows;
  if (auto* list = w.findChild<QListWidget*>())
    for (int i = 0; i < list->count(); ++i) {
      const std::string r = list->item(i)->text().toStdString();
      // Rows made only of spaces pad the list and hold no record.
      if (r.find_first_not_of(' ') != std::string::npos) rows.push_back(r);
    }
  return rows;
}

class OwnAddresses : public test::tCodeListWorld {
 protected:
  // Each test runs inside the world's root, with both the working directory and QIR_PROGRAM_DIR
  // pointing there. The partner files are installed, the national currency is CZK and the switches
  // start from their defaults.
  void SetUp() override {
    tCodeListWorld::SetUp();
    previousDir_ = std::filesystem::current_path();
    std::filesystem::current_path(root);
    ::setenv("QIR_PROGRAM_DIR", root.c_str(), 1);
    InstallPartners();
    NationalCurrencyCode = "CZK";
    ChartOfAccountsCode = "Rozp";
    ConfigSwitches = tConfigSwitches{};
    // The previous form chooser is kept for TearDown. {} clears it unless a test sets its own.
    previousForms_ = SetCodeListFormChoice({});
  }
  // Undoes SetUp and whatever the tests opened: the chooser, the document vault, every
  // chart-of-accounts opening, the user and the station. The directory is restored before the
  // world's own TearDown.
  void TearDown() override {
    SetCodeListFormChoice(previousForms_);
    // The following loop repeats CloseChartOfAccounts while ChartOfAccountsFile() still returns a
    // file, so every opening is closed, however many a test left.
    CloseVault(DocumentVault);
    while (ChartOfAccountsFile()) CloseChartOfAccounts();
    ConfigSwitches = tConfigSwitches{};
    NationalCurrencyCode.clear();
    CurrentUserName.clear();
    StationNumber = 0;
    ::unsetenv("QIR_PROGRAM_DIR");
    std::filesystem::current_path(previousDir_);
    tCodeListWorld::TearDown();
  }

  std::vector<TOwnAddressRecord> Stored() { return Records<TOwnAddressRecord>(kOwnAddressList); }
  std::int32_t AddOwn(const TOwnAddressRecord& r) { return Add(kOwnAddressList, r); }

  // Runs the dialog on a file object whose buffer holds `r`.
  bool RunDialog(const TOwnAddressRecord& r, bool isNew, TOwnAddressRecord& out, bool* print = nullptr) {
    // The dialog works on the file's Buffer. TaxOffices is set from FIN_URAD first, so the dialog
    // takes the matching mode. Buffer is copied out even when the dialog is cancelled.
    auto file = OpenOwnAddressFile();
    EXPECT_TRUE(file);
    if (!file) return false;
    file->TaxOffices = r.FIN_URAD;
    file->Buffer = r;
    bool printed = false;
    const bool ok = RunOwnAddressDialog(*file, isNew, printed);
    out = file->Buffer;
    if (print) *print = printed;
    file->Done();
    return ok;
  }

  // Substring search over every logged ui line.
  bool LogHas(const std::string& text) const {
    for (const std::string& line : ui.log)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  std::filesystem::path previousDir_;
  tFormChoice previousForms_;
};

// ---------------------------------------------------------------------------
// The code proposal, rows and lines

TEST_F(OwnAddresses, NextCodeFollowsTheLastCodeInTextOrder) {
  // The proposal keeps the width (005 and 017 give 018), grows a digit (99 gives 100) and is ten
  // digits on an empty file. A non-numeric last code gives none. With 10 and 9, 9 sorts last, so
  // 9+1 = 10 is proposed but already taken: the call returns false while still handing 10 back.
  struct tCase {
    const char* name;
    std::vector<const char*> codes;
    const char* proposal;
    bool free;
  };
  const tCase cases[] = {
      {"empty file", {}, "0000000001", true},
      {"keeps the width", {"005", "017"}, "018", true},
      {"grows by a digit", {"99"}, "100", true},
      {"no number: no proposal", {"A1"}, "", false},
      {"10 sorts before 9: the proposal 10 exists", {"10", "9"}, "10", false},
      {"a tax office counts too", {"007", "009"}, "010", true},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = OpenOwnAddressFile();
    ASSERT_TRUE(file);
    // Each case starts from an empty file: every stored record is found through its key 1 and
    // deleted.
    for (const auto& r : Stored()) {
      std::int32_t recNo = 0;
      file->FindKey(1, recNo, file->BuildKey(1, &r));
      file->DeleteRec(recNo);
    }
    for (const char* code : c.codes) {
      const TOwnAddressRecord r = Own(code, "Firma");
      file->AddRecord(&r);
    }
    // A stale value shows that the code is always overwritten, and emptied when there is no
    // proposal.
    str10 code = "stale";
    EXPECT_EQ(NextOwnAddressCode(*file, code), c.free);
    EXPECT_EQ(ToUtf8(code), c.proposal);
    file->Done();
  }
}

TEST_F(OwnAddresses, RowsHeadersAndListingLinesOfBothModes) {
  EXPECT_EQ(ToUtf8(OwnAddressHeader(false)),
            " Bankovní spojení         Měna Druh Název firmy                    " + Pad("Adresa", 57) +
                "Zatřídění");
  EXPECT_EQ(ToUtf8(OwnAddressHeader(true)),
            " Název finančního úřadu         " + Pad("Adresa", 57) + "Zatřídění");

  // Account 19-123457 at bank 100, ledger 221/1 and document kind 5; the postcode appears only in
  // the listing.
  TOwnAddressRecord own = Own("001", "Alfa s.r.o.", "19-123457", 100, 221, 1, 5);
  own.ADR_FIRM = FromUtf8("Dlouhá 1");
  own.MESTO_FIRM = "Praha";
  own.PSC_FIRM = "110 00";
  // Name and street are padded to 31 in both rows and listings. The row pads the city to 26 and
  // the code to 10, while the listing pads the city to 31 and ends with the 6-wide postcode.
  const std::string tail = Pad("Alfa s.r.o.", 31) + Pad("Dlouhá 1", 31);
  // An empty currency shows the national one.
  EXPECT_EQ(ToUtf8(OwnAddressRow(own, false)),
            " " + Pad("19-123457", 18) + "/0100  CZK     5 " + tail + Pad("Praha", 26) + Pad("001", 10));
  // The listing shows a foreign currency in brackets and puts the bank code after the account
  // without a slash.
  own.MENA = "EUR";
  EXPECT_EQ(ToUtf8(OwnAddressListingLine(own, false)),
            Pad("19-123457", 19) + "0100 [EUR] " + tail + Pad("Praha", 31) + Pad("110 00", 6));
  // In tax-office mode the listing gives nothing for an own address.
  EXPECT_EQ(ToUtf8(OwnAddressListingLine(own, true)), "") << "not a tax office";

  // Tax-office rows drop the account, currency and kind columns, and their listing ends with an
  // empty postcode column.
  const TOwnAddressRecord office = Office("FU1", "Finanční úřad pro Prahu");
  EXPECT_EQ(
      ToUtf8(OwnAddressRow(office, true)),
      " " + Pad("Finanční úřad pro Prahu", 31) + Pad("Štěpánská 28", 31) + Pad("Praha", 26) + Pad("FU1", 10));
  EXPECT_EQ(ToUtf8(OwnAddressListingLine(office, true)),
            Pad("Finanční úřad pro Prahu", 31) + Pad("Štěpánská 28", 31) + Pad("Praha", 31) + Pad("", 6));
}

// ---------------------------------------------------------------------------
// The list in its two modes

TEST_F(OwnAddresses, EachModeShowsOnlyItsOwnKind) {
  // Mode 0 lists the two own addresses and mode 1 only the office. Each mode leaves its own status
  // text behind.
  AddOwn(Own("001", "Alfa s.r.o.", "123", 100, 221, 1, 5));
  AddOwn(Office("002", "Finanční úřad Brno"));
  AddOwn(Own("003", "Beta a.s.", "456", 800, 221, 2, 6));
  {
    tGuiScript script;
    script.Expect(" Aktualizace číselníku vlastních adres").Inspect([](QDialog& w) {
      const auto rows = FilledRows(w);
      ASSERT_EQ(rows.size(), 2u);
      EXPECT_NE(rows[0].find("Alfa s.r.o."), std::string::npos);
      EXPECT_NE(rows[1].find("Beta a.s."), std::string::npos);
    });
    script.Inspect(test::SaveShot("ownaddr-list-own")).Key(Qt::Key_Escape);
    EditOwnAddresses(0);
    EXPECT_EQ(script.Pending(), 0u);
  }
  EXPECT_NE(StatusText().find("ČÍSELNÍKY - Číselník vlastních adres"), std::string::npos) << StatusText();
  {
    tGuiScript script;
    script.Expect(" Aktualizace číselníku finančních úřadů").Inspect([](QDialog& w) {
      const auto rows = FilledRows(w);
      ASSERT_EQ(rows.size(), 1u);
      EXPECT_NE(rows[0].find("Finanční úřad Brno"), std::string::npos);
    });
    script.Inspect(test::SaveShot("ownaddr-list-offices")).Key(Qt::Key_Escape);
    EditOwnAddresses(1);
  }
  EXPECT_NE(StatusText().find("ČÍSELNÍKY - Číselník finančních úřadů"), std::string::npos) << StatusText();
  {
    tGuiScript script;
    script.Expect(" Vyberte finanční úřad ").Key(Qt::Key_Return);
    // A picker set up directly in picking mode for tax offices returns 1 from Execute when Return
    // takes the only row.
    tVyberVlAdresu picker;
    picker.Picking = true;
    ASSERT_TRUE(picker.Setup(true, "I", 5));
    EXPECT_EQ(picker.Execute(), 1);
    EXPECT_EQ(ToUtf8(picker.Current().NAZ_FIRM[0]), "Finanční úřad Brno");
    picker.Done();
  }

  // The look-ups find both kinds by code, and the first of a kind.
  TOwnAddressRecord r{};
  // GetOwnAddress finds either kind by code. FindOwnAddressOfKind gives the first record of a kind
  // in code order: 002 for offices, 001 for own addresses.
  EXPECT_TRUE(GetOwnAddress("002", r));
  EXPECT_TRUE(r.FIN_URAD);
  EXPECT_FALSE(GetOwnAddress("004", r));
  EXPECT_TRUE(FindOwnAddressOfKind(true, r));
  EXPECT_EQ(ToUtf8(r.MATCH_CODE), "002");
  EXPECT_TRUE(FindOwnAddressOfKind(false, r));
  EXPECT_EQ(ToUtf8(r.MATCH_CODE), "001");

  // The port of the code lists reaches the same look-ups.
  EXPECT_TRUE(GetOwnPartnerAddress("003", r));
  EXPECT_EQ(ToUtf8(r.NAZ_FIRM[0]), "Beta a.s.");
  // EditOwnAddresses is registered in MainCommands once SetUp has installed the partners.
  EXPECT_TRUE(MainCommands.EditOwnAddresses);
}

TEST_F(OwnAddresses, PrintOfTheListOffersTheFormsOfItsMode) {
  AddOwn(Own("001", "Alfa s.r.o."));
  AddOwn(Office("002", "Finanční úřad Brno"));
  std::vector<std::pair<std::string, int>> asked;
  // The chooser records each request as its title plus FormType*10+Kind and returns 1.
  SetCodeListFormChoice([&](const tFormRequest& r) {
    asked.emplace_back(ToUtf8(r.Title), r.FormType * 10 + r.Kind);
    return 1;
  });
  for (int mode : {0, 1}) {
    tGuiScript script;
    // F4 in the own list asks for form type 37 kind 2 (372) and in the office list for kind 4
    // (374); Escape then leaves.
    script.Key(Qt::Key_F4).Key(Qt::Key_Escape);
    EditOwnAddresses(mode);
  }
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], std::make_pair(std::string(" Formulář pro opis číselníku vlastních adres "), 372));
  EXPECT_EQ(asked[1], std::make_pair(std::string(" Formulář pro opis číselníku finančních úřadů "), 374));
}

// ---------------------------------------------------------------------------
// The account check

TEST_F(OwnAddresses, AccountConflictsAreReportedFromEachSide) {
  // The account with its bank code, padded to 23.
  const std::string acc123 = Pad("123/0100", 23);
  struct tCase {
    const char* name;
    std::vector<TOwnAddressRecord> records;
    std::string text;
  };
  TOwnAddressRecord office = Office("009", "Úřad");
  office.BS = "123";
  office.ZVL_DISP = 100;
  office.SE_UCTU_BANKA = 221;
  office.AE_UCTU_BANKA = 9;
  // Each conflict is reported once from each record's side, so every text holds two mirrored lines
  // with the AE printed in three digits. In the last case the office (ledger 221/9) and the
  // address with ledger 0/0 take no part, so there is no text. CheckOwnAddressAccounts then
  // returns true without a question.
  const tCase cases[] = {
      {"one account with two ledger accounts",
       {Own("001", "A", "123", 100, 221, 1, 5), Own("002", "B", "123", 100, 221, 2, 6)},
       "U čísla účtu " + acc123 + kBr + "jsou použity různé SE/AE 221/001 a 221/002." + kBr +
           "U čísla účtu " + acc123 + kBr + "jsou použity různé SE/AE 221/002 a 221/001." + kBr},
      {"one ledger account on two accounts",
       {Own("001", "A", "123", 100, 221, 1, 5), Own("002", "B", "456", 100, 221, 1, 5)},
       std::string("Účet SE/AE 221/001 je použit u více čísel bankovních účtů.") + kBr +
           "Účet SE/AE 221/001 je použit u více čísel bankovních účtů." + kBr},
      {"one document kind with two ledger accounts",
       {Own("001", "A", "123", 100, 221, 1, 5), Own("002", "B", "456", 100, 221, 2, 5)},
       std::string("U druhu dokladu 0005") + kBr + " jsou použity různé SE/AE 221/001 a 221/002." + kBr +
           "U druhu dokladu 0005" + kBr + " jsou použity různé SE/AE 221/002 a 221/001." + kBr},
      {"one ledger account for two document kinds",
       {Own("001", "A", "123", 100, 221, 1, 5), Own("002", "B", "123", 100, 221, 1, 6)},
       std::string("Účet SE/AE 221/001 je použit pro více druhů dokladů.") + kBr +
           "Účet SE/AE 221/001 je použit pro více druhů dokladů." + kBr},
      {"SE and AE 0 and tax offices take no part",
       {Own("001", "A", "123", 100, 221, 1, 5), Own("002", "B", "123", 100, 0, 0, 5), office},
       ""},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = OpenOwnAddressFile();
    ASSERT_TRUE(file);
    for (const auto& r : Stored()) {
      std::int32_t recNo = 0;
      file->FindKey(1, recNo, file->BuildKey(1, &r));
      file->DeleteRec(recNo);
    }
    for (const auto& r : c.records) file->AddRecord(&r);
    EXPECT_EQ(ToUtf8(OwnAddressAccountConflicts(*file)), c.text);
    if (c.text.empty()) EXPECT_TRUE(CheckOwnAddressAccounts(*file)) << "no question";
    file->Done();
  }
}

// The check kept 50 entries: the own addresses after the fiftieth were
// never compared.
TEST_F(OwnAddresses, EveryOwnAddressWithAnAccountIsChecked) {
  // Sixty own addresses with distinct accounts, ledgers 221/i and kinds i, except that the
  // sixtieth reuses account 1. The only conflict is therefore 221/001 against 221/060, which holds
  // only if the last record is compared too.
  for (int i = 1; i <= 60; ++i) {
    const std::string code = std::to_string(1000 + i);
    AddOwn(Own(code, "Firma", i == 60 ? "1" : std::to_string(i), 100, 221, static_cast<std::uint16_t>(i),
               static_cast<std::uint16_t>(i)));
  }
  auto file = OpenOwnAddressFile();
  ASSERT_TRUE(file);
  const std::string text = ToUtf8(OwnAddressAccountConflicts(*file));
  file->Done();
  EXPECT_EQ(text, "U čísla účtu " + Pad("1/0100", 23) + kBr + "jsou použity různé SE/AE 221/001 a 221/060." +
                      kBr + "U čísla účtu " + Pad("1/0100", 23) + kBr +
                      "jsou použity různé SE/AE 221/060 a 221/001." + kBr);
}

TEST_F(OwnAddresses, LeavingTheListWithConflictsAsksForTheCorrection) {
  AddOwn(Own("001", "A", "123", 100, 221, 1, 5));
  AddOwn(Own("002", "B", "123", 100, 221, 2, 6));
  {
    tGuiScript script;
    // Escaping the own list with a conflict asks whether to correct now and shows the conflicts.
    // ANO reopens the list, and the second answer leaves without a correction.
    script.Expect(" Aktualizace číselníku vlastních adres").Key(Qt::Key_Escape);
    script.Expect("Budete provádět nyní opravu ?").Expect("U čísla účtu").Click("ANO");
    script.Expect(" Aktualizace číselníku vlastních adres").Key(Qt::Key_Escape);
    script.Expect("Budete provádět nyní opravu ?").Click("<Esc>ne, zpět");
    EditOwnAddresses(0);
    EXPECT_EQ(script.Pending(), 0u);
  }
  {
    // Tax offices are not checked; at level 3 neither are own addresses.
    tGuiScript script;
    script.Expect(" Aktualizace číselníku finančních úřadů").Key(Qt::Key_Escape);
    EditOwnAddresses(1);
    UserAccessLevel = 3;
    script.Expect(" Aktualizace číselníku vlastních adres").Key(Qt::Key_Escape);
    EditOwnAddresses(0);
    // Opened counts the windows this script saw: the two lists and no question.
    EXPECT_EQ(script.Opened().size(), 2u);
  }
}

// ---------------------------------------------------------------------------
// The look-ups of documents

TEST_F(OwnAddresses, ChooseOwnAddressForADocument) {
  TOwnAddressRecord r{};
  // The information shown when there is no own address; a file holding only a tax office counts as
  // having none.
  const std::string none =
      std::string("INFORMACE: Pro práci s dokladem potřebujete aspoň jednu vlastní adresu.") + kBr + kBr +
      "Doplňte do číselníku vlastních adres !";
  // No file, then a file with a tax office only.
  EXPECT_FALSE(ChooseOwnAddress("", false, r));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages().back(), none);
  AddOwn(Office("001", "Úřad"));
  EXPECT_FALSE(ChooseOwnAddress("", true, r));
  EXPECT_EQ(Messages().size(), 2u);

  // One own address: no window.
  AddOwn(Own("005", "Jediná"));
  // A single own address is returned without any window.
  EXPECT_TRUE(ChooseOwnAddress("", false, r));
  EXPECT_EQ(ToUtf8(r.MATCH_CODE), "005");

  // Several: takeFirst gives the first in code order, else the picker.
  AddOwn(Own("003", "První"));
  // takeFirst picks 003, first in code order although it was added later.
  EXPECT_TRUE(ChooseOwnAddress("", true, r));
  EXPECT_EQ(ToUtf8(r.MATCH_CODE), "003");
  {
    tGuiScript script;
    script.Expect(" Vyberte vlastní adresu").Key(Qt::Key_Return);
    // Through the code lists' port the picker opens, and Return yields 005, the code passed in,
    // rather than the first row 003.
    EXPECT_TRUE(ChooseOwnPartnerAddress("005", false, r));
    EXPECT_EQ(ToUtf8(r.MATCH_CODE), "005");
    script.Expect(" Vyberte vlastní adresu").Key(Qt::Key_Escape);
    // Escape in the picker gives false without adding a message, so the count stays at 2.
    EXPECT_FALSE(ChooseOwnAddress("", false, r));
  }
  EXPECT_EQ(Messages().size(), 2u);

  // The pickers by code and by name.
  {
    tGuiScript script;
    script.Expect(" Vyberte vlastní adresu").Key(Qt::Key_Return);
    str10 code = "004";
    // 004 does not exist; the taken code is written back into the argument.
    EXPECT_TRUE(SelectOwnPartnerByCode(code, &r));
    EXPECT_EQ(ToUtf8(code), "005") << "opens at the next code";
    script.Expect(" Vyberte vlastní adresu").Key(Qt::Key_Return);
    str30 name = FromUtf8("Jed");
    // The name prefix Jed leads to Jediná, and the full name is written back.
    EXPECT_TRUE(SelectOwnAddressByName(name, &r));
    EXPECT_EQ(ToUtf8(name), "Jediná");
    EXPECT_EQ(ToUtf8(r.MATCH_CODE), "005");
  }
}

// ---------------------------------------------------------------------------
// Storing

TEST_F(OwnAddresses, DuplicateCodesAreRefusedInTheDialogAndUnderTheLock) {
  AddOwn(Own("0000000001", "Alfa"));
  auto file = OpenOwnAddressFile();
  ASSERT_TRUE(file);
  std::int32_t recNo = 0;
  TOwnAddressRecord r{};
  {
    tGuiScript script;
    // The new-record dialog proposes 0000000002. Confirming the existing code shows kDuplicate,
    // returns to the first page and focuses the code field. B is then accepted and stored as an
    // own address.
    script.Expect(kNewOwn).Inspect([](QDialog& w) {
      TDialogVA& d = Dialog(w);
      EXPECT_EQ(d.CodeField->text().toStdString(), "0000000002") << "the proposal";
      d.CodeField->setText("0000000001");
      d.NameField->setText("Beta");
    });
    script.Key(Qt::Key_F2).Inspect([this](QDialog& w) {
      TDialogVA& d = Dialog(w);
      EXPECT_EQ(Messages().back(), kDuplicate);
      EXPECT_EQ(d.Pages->currentIndex(), 0);
      EXPECT_TRUE(d.CodeField->hasFocus());
      d.CodeField->setText("B");
    });
    script.Key(Qt::Key_F2);
    file->TaxOffices = false;
    ASSERT_TRUE(EditOwnAddressRecord(*file, 0, recNo, r));
  }
  EXPECT_EQ(ToUtf8(r.MATCH_CODE), "B");
  EXPECT_EQ(ToUtf8(r.NAZ_FIRM[0]), "Beta");
  EXPECT_FALSE(r.FIN_URAD);
  EXPECT_EQ(Stored().size(), 2u);

  // Another user stores the code while this one waits for the table.
  auto other = Other(kOwnAddressList);
  ASSERT_TRUE(other->Lock(0));
  ui.onFirstWait = [&] {
    const TOwnAddressRecord foreign = Own("C", "Cizí");
    other->AddRecord(&foreign);
    other->UnLock();
  };
  {
    tGuiScript script;
    script.Expect(kNewOwn).Inspect([](QDialog& w) {
      Dialog(w).CodeField->setText("C");
      Dialog(w).NameField->setText("Gama");
    });
    script.Key(Qt::Key_F2).Expect(kNewOwn).Inspect([this](QDialog& w) {
      EXPECT_EQ(Messages().back(), kDuplicate);
      EXPECT_EQ(Dialog(w).CodeField->text().toStdString(), "C") << "the typed values";
      EXPECT_EQ(Dialog(w).NameField->text().toStdString(), "Gama");
    });
    script.Key(Qt::Key_Escape);
    EXPECT_FALSE(EditOwnAddressRecord(*file, 0, recNo, r));
  }
  EXPECT_EQ(Stored().size(), 3u);
  other->Done();
  file->Done();
}

TEST_F(OwnAddresses, EscDuringTheLockWaitStoresNothingAndFreesTheRecord) {
  const std::int32_t stored = AddOwn(Own("001", "Alfa"));
  auto file = OpenOwnAddressFile();
  auto other = Other(kOwnAddressList);
  ASSERT_TRUE(file && other);
  std::int32_t recNo = stored;
  TOwnAddressRecord r = Own("001", "Alfa");
  tGuiScript script;
  // Another user takes the table while this one edits; Esc breaks the wait
  // for it, and the other user's work ends while the record lock is freed.
  script.Expect(kEditOwn).Inspect([&](QDialog& w) {
    Dialog(w).NameField->setText("Změněno");
    ASSERT_TRUE(other->Lock(0));
    // waitBreaks makes the first wait end as broken, and the nested onFirstWait unlocks the table
    // only at the second wait. Together these give two waits and a failed edit with the name still
    // Alfa.
    ui.waitBreaks = {true};
    ui.onFirstWait = [&] { ui.onFirstWait = [&] { other->UnLock(); }; };
  });
  script.Key(Qt::Key_F2);
  EXPECT_FALSE(EditOwnAddressRecord(*file, 2, recNo, r));
  EXPECT_EQ(ui.waits, 2);
  EXPECT_EQ(ToUtf8(Stored()[0].NAZ_FIRM[0]), "Alfa");
  other->UnLock();
  // Locking the same record from the other handle succeeds only because the failed edit released
  // its record lock.
  EXPECT_TRUE(other->LockRec(1, stored)) << "the record lock is free";
  other->UnLockRec(stored);
  other->Done();
  file->Done();
}

TEST_F(OwnAddresses, F4StoresAndPrintsTheOneRecord) {
  std::vector<std::string> printed;
  // The chooser checks that the printed file holds exactly one record, the one being stored, and
  // logs its title, FormType, Kind and name.
  SetCodeListFormChoice([&](const tFormRequest& req) {
    printed.push_back(ToUtf8(req.Title) + "|" + std::to_string(req.FormType) + "|" +
                      std::to_string(req.Kind));
    TOwnAddressRecord r{};
    EXPECT_EQ(req.File->UsedRecs(), 1);
    EXPECT_TRUE(req.File->GetRec(1, &r));
    printed.push_back(ToUtf8(r.NAZ_FIRM[0]));
    return 1;
  });
  AddOwn(Own("001", "Alfa"));
  auto file = OpenOwnAddressFile();
  std::int32_t recNo = 0;
  TOwnAddressRecord r{};
  tGuiScript script;
  // F4 in the new-record dialog stores Tisk, prints it with form type 37 kind 2 and closes the
  // dialog with success.
  script.Expect(kNewOwn).Inspect([](QDialog& w) { Dialog(w).NameField->setText("Tisk"); }).Key(Qt::Key_F4);
  ASSERT_TRUE(EditOwnAddressRecord(*file, 0, recNo, r));
  file->TaxOffices = true;
  r = Office("FU", "Úřad");
  AddOwn(r);
  recNo = 0;
  file->ClearKey(1);
  std::int32_t n = 0;
  Str key;
  while (file->NextKey(1, n, key)) recNo = n;  // "FU" is last
  // In tax-office mode, clicking PrintButton on the last record FU likewise stores and prints,
  // with kind 4.
  script.Expect(kEditOffice).Inspect([](QDialog& w) {
    ASSERT_NE(Dialog(w).PrintButton, nullptr);
    Dialog(w).PrintButton->click();
  });
  ASSERT_TRUE(EditOwnAddressRecord(*file, 2, recNo, r));
  file->Done();
  EXPECT_EQ(printed,
            (std::vector<std::string>{" Vyberte formulář pro opis vlastní adresy |37|2", "Tisk",
                                      " Vyberte formulář pro opis údajů finančního úřadu |37|4", "Úřad"}));
}

// ---------------------------------------------------------------------------
// The dialog's checks on confirmation

class OwnAddressDialog : public OwnAddresses {
 protected:
  void SetUp() override {
    OwnAddresses::SetUp();
    // The chart holds 221/0, 221/2 kept in EUR and 221/3 without a currency. EUR is added to the
    // currency list and becomes the combo's item 1.
    Add(kChartList, Account(221, 0, "Banka"));
    Add(kChartList, Account(221, 2, "Banka EUR", "EUR"));
    Add(kChartList, Account(221, 3, "Banka CZK"));
    TCurrencyRecord eur{};
    eur.Mena = "EUR";
    Add(kCurrencyList, eur);
  }
};

TEST_F(OwnAddressDialog, AccountsAreCheckedAgainstTheChartAndTheCurrency) {
  struct tCase {
    const char* name;
    std::uint16_t su, ae, suKc, aeKc;
    int currency;         // combo item: 0 national, 1 EUR
    std::string message;  // empty: accepted
    bool nationalPair;    // the focus goes to the equivalent pair
  };
  const std::string missing = std::string("CHYBA: Účet 221 001 není v účetním rozvrhu. ") + kBr + kBr +
                              "Prosím doplňte účetní rozvrh." + kBr + "<F7>účetní rozvrh" + kBr +
                              "<Ins>přidání věty";
  // A refused case logs its message and reopens the dialog on page 1 with focus on the pair at
  // fault: the national-equivalent pair when that one is wrong, else the bank account pair. Escape
  // then cancels. Accepted cases log nothing.
  const tCase cases[] = {
      {"missing from the chart", 221, 1, 0, 0, 0, missing, false},
      {"an EUR account for the national currency", 221, 2, 0, 0, 0,
       std::string(
           "CHYBA: Nesoulad mezi měnou definovanou účtem u bankovního ústavu a měnou vybraného účtu (SÚ, "
           "AE) dle účetního rozvrhu.") +
           kBr + kBr + "Prosím opravte.",
       false},
      {"the equivalent kept in EUR", 221, 2, 221, 2, 1,
       std::string(
           "CHYBA: Účet (SÚ, AE) pro zaúčtování korunového ekvivalentu je dle účetního rozvrhu evidován v "
           "jiné než národní měně.") +
           kBr + kBr + "Prosím opravte.",
       true},
      {"the equivalent missing from the chart", 221, 2, 221, 1, 1, missing, true},
      {"0/0 is never looked up", 0, 0, 0, 0, 0, "", false},
      {"an EUR account in EUR with its equivalent", 221, 2, 221, 3, 1, "", false},
      {"a synthetic account with analytics", 221, 0, 0, 0, 0, "", false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    // Every case edits code 001 with account 123 at bank 100 and kind 5, using the case's two
    // pairs.
    TOwnAddressRecord r = Own("001", "Alfa", "123", 100, c.su, c.ae, 5);
    r.SE_UCTU_BANKA_KC = c.suKc;
    r.AE_UCTU_BANKA_KC = c.aeKc;
    tGuiScript script;
    script.Expect(kEditOwn).Inspect(
        [&c](QDialog& w) { Dialog(w).CurrencyCombo->setCurrentIndex(c.currency); });
    script.Key(Qt::Key_F2);
    if (!c.message.empty()) {
      script.Expect(kEditOwn).Inspect([&](QDialog& w) {
        TDialogVA& d = Dialog(w);
        ASSERT_FALSE(ui.log.empty());
        EXPECT_EQ(ui.log.back(), c.message);
        EXPECT_EQ(d.Pages->currentIndex(), 1);
        EXPECT_TRUE((c.nationalPair ? d.NationalSu : d.AccountSu)->hasFocus());
      });
      script.Key(Qt::Key_Escape);
    }
    TOwnAddressRecord out{};
    EXPECT_EQ(RunDialog(r, false, out), c.message.empty());
    if (c.message.empty()) EXPECT_TRUE(ui.log.empty()) << ui.log.front();
  }
}

TEST_F(OwnAddressDialog, BackToTheNationalCurrencyClearsTheForeignSettings) {
  // A foreign address with its equivalent pair and the GENERUJ flag. The equivalent pair is
  // visible only while a foreign currency is chosen. Switching to item 0 hides it, and on storing
  // MENA, the flag and the pair are emptied while SE_UCTU_BANKA keeps 221.
  TOwnAddressRecord r = Own("001", "Alfa", "123", 100, 221, 3, 5, "EUR");
  r.SE_UCTU_BANKA_KC = 221;
  r.AE_UCTU_BANKA_KC = 3;
  r.GENERUJ_PODROZVAHU_221 = true;
  tGuiScript script;
  script.Expect(kEditOwn).Inspect([](QDialog& w) {
    TDialogVA& d = Dialog(w);
    EXPECT_EQ(d.CurrencyCombo->currentIndex(), 1);
    EXPECT_TRUE(d.NationalSu->isVisibleTo(d.Pages->widget(1)));
    d.Pages->setCurrentIndex(1);
    test::SaveShot("ownaddr-own-page2-eur")(w);
    d.CurrencyCombo->setCurrentIndex(0);
    EXPECT_FALSE(d.NationalSu->isVisibleTo(d.Pages->widget(1)));
  });
  script.Key(Qt::Key_F2);
  TOwnAddressRecord out{};
  ASSERT_TRUE(RunDialog(r, false, out));
  EXPECT_EQ(ToUtf8(out.MENA), "");
  EXPECT_FALSE(out.GENERUJ_PODROZVAHU_221);
  EXPECT_EQ(out.SE_UCTU_BANKA_KC, 0);
  EXPECT_EQ(out.AE_UCTU_BANKA_KC, 0);
  EXPECT_EQ(out.SE_UCTU_BANKA, 221);

  // And to a foreign one: the code of the item.
  script.Expect(kEditOwn).Inspect([](QDialog& w) { Dialog(w).CurrencyCombo->setCurrentIndex(1); });
  script.Key(Qt::Key_F2);
  r = Own("001", "Alfa", "123", 100, 221, 2, 5);
  ASSERT_TRUE(RunDialog(r, false, out));
  EXPECT_EQ(ToUtf8(out.MENA), "EUR");
}

TEST_F(OwnAddressDialog, TaxOfficesHaveNoCompanyOrAccountFields) {
  // For a tax office the dialog builds no company, currency, account or register controls, only
  // PrintButton. Storing empties the preset EUR and keeps FIN_URAD.
  TOwnAddressRecord r = Office("FU1", "Finanční úřad pro Prahu");
  r.MENA = "EUR";
  tGuiScript script;
  script.Expect(kEditOffice).Inspect([](QDialog& w) {
    TDialogVA& d = Dialog(w);
    EXPECT_EQ(d.Pages->tabText(0).toStdString(), "      Název a adresa finančního úřadu  ");
    EXPECT_EQ(d.IcoField, nullptr);
    EXPECT_EQ(d.DicField, nullptr);
    EXPECT_EQ(d.EuCodeField, nullptr);
    EXPECT_EQ(d.CurrencyCombo, nullptr);
    EXPECT_EQ(d.AccountSu, nullptr);
    EXPECT_EQ(d.AresButton, nullptr);
    EXPECT_EQ(d.VatButton, nullptr);
    EXPECT_NE(d.PrintButton, nullptr);
    for (int page = 0; page < 3; ++page) {
      d.Pages->setCurrentIndex(page);
      test::SaveShot(("ownaddr-office-page" + std::to_string(page + 1)).c_str())(w);
    }
    d.Pages->setCurrentIndex(0);
  });
  script.Key(Qt::Key_F2);
  TOwnAddressRecord out{};
  ASSERT_TRUE(RunDialog(r, false, out));
  EXPECT_EQ(ToUtf8(out.MENA), "");
  EXPECT_TRUE(out.FIN_URAD);
}

TEST_F(OwnAddressDialog, PagesTurnRoundWithPageDownAndPageUp) {
  tGuiScript script;
  script.Expect(kNewOwn).Inspect([](QDialog& w) {
    TDialogVA& d = Dialog(w);
    EXPECT_EQ(d.Pages->tabText(0).toStdString(), "      Název firmy, adresa  ");
    for (int page = 0; page < 3; ++page) {
      d.Pages->setCurrentIndex(page);
      test::SaveShot(("ownaddr-own-page" + std::to_string(page + 1)).c_str())(w);
    }
    d.Pages->setCurrentIndex(0);
  });
  // Pages turn round: PageUp on the first of three pages goes to the last, and PageDown on the
  // last returns to the first.
  script.Key(Qt::Key_PageUp).Inspect([](QDialog& w) { EXPECT_EQ(Dialog(w).Pages->currentIndex(), 2); });
  script.Key(Qt::Key_PageDown).Inspect([](QDialog& w) { EXPECT_EQ(Dialog(w).Pages->currentIndex(), 0); });
  script.Key(Qt::Key_PageDown).Inspect([](QDialog& w) { EXPECT_EQ(Dialog(w).Pages->currentIndex(), 1); });
  script.Key(Qt::Key_Escape);
  TOwnAddressRecord out{};
  // Escape on a new record stores nothing and returns false.
  EXPECT_FALSE(RunDialog(Own("001", "Alfa"), true, out));
}

// ---------------------------------------------------------------------------
// Field handlers and register buttons

TEST_F(OwnAddressDialog, StateAndBankFieldsFillTheirCompanions) {
  // The state list maps SK to Slovensko, and the bank list maps code 100 to a name and a SWIFT
  // code.
  TStateRecord sk{};
  sk.Nazev = "Slovensko";
  sk.ZkratkaDoDIC = "SK";
  Add(kStateList, sk);
  TBankRecord kb{};
  kb.KOD = 100;
  kb.NAZEV = FromUtf8("Komerční banka");
  kb.SWIFT = "KOMBCZPP";
  Add(kBankList, kb);

  tGuiScript script;
  // Leaving the EU-code field with SK fills the state name and puts the prefix into the DIČ field.
  script.Expect(kNewOwn).Inspect([](QDialog& w) { TypeAndLeave(w, Dialog(w).EuCodeField, "SK"); });
  script.Inspect([](QDialog& w) {
    TDialogVA& d = Dialog(w);
    EXPECT_EQ(d.StateField->text().toStdString(), "Slovensko");
    EXPECT_EQ(d.DicField->text().toStdString(), "SK");
    d.Pages->setCurrentIndex(1);
    d.BankNameField->setText("Moje banka");
    // Leaving the bank code 0100 fills SWIFT but keeps the bank name already typed; the code is
    // stored as 100.
    TypeAndLeave(w, d.BankCodeField, "0100");
  });
  script.Inspect([](QDialog& w) {
    TDialogVA& d = Dialog(w);
    EXPECT_EQ(d.BankNameField->text().toStdString(), "Moje banka") << "a filled field stays";
    EXPECT_EQ(d.SwiftField->text().toStdString(), "KOMBCZPP");
  });
  script.Key(Qt::Key_F2);
  TOwnAddressRecord out{};
  ASSERT_TRUE(RunDialog(Own("", ""), true, out));
  EXPECT_EQ(ToUtf8(out.STAT_FIRM), "Slovensko");
  EXPECT_EQ(ToUtf8(out.STAT_ZKRATKA), "SK");
  EXPECT_EQ(ToUtf8(out.DIC_FIRM), "SK");
  EXPECT_EQ(out.ZVL_DISP, 100);
  EXPECT_EQ(ToUtf8(out.NAZ_UST), "Moje banka");
  EXPECT_EQ(ToUtf8(out.SWIFT), "KOMBCZPP");
}

TEST_F(OwnAddressDialog, AresFillsTheCompanyFromTheDic) {
  test::tLoopbackServer server;
  // The loopback server answers the register's GET for this IČO, and PointConfigAt writes QIR.CFG
  // so the program's requests reach it.
  server.ServeGet("/ekonomicke-subjekty-v-be/rest/ekonomicke-subjekty/25596641",
                  {200, "application/json",
                   R"({"ico": "25596641", "obchodniJmeno": "Stavební společnost Jankovcova s.r.o.",
                       "sidlo": {"kodStatu": "CZ", "nazevStatu": "Česká republika", "nazevObce": "Praha",
                       "nazevUlice": "Jankovcova", "cisloDomovni": 1522, "cisloOrientacni": 53, "psc": 17000},
                       "dic": "CZ25596641"})"});
  test::PointConfigAt(server, "QIR.CFG");
  tGuiScript script;
  script.Expect(kNewOwn).Inspect([](QDialog& w) {
    TDialogVA& d = Dialog(w);
    // Only the DIČ is typed. The button asks to look up the IČO taken from it, ANO sends exactly
    // one GET, and the reply fills the company.
    d.DicField->setText("CZ25596641");
    ASSERT_NE(d.AresButton, nullptr);
    d.AresButton->click();
  });
  script.Expect("Dohledat partnera s IČO").Expect("25596641").Click("ANO");
  script.Key(Qt::Key_F2);
  TOwnAddressRecord out{};
  ASSERT_TRUE(RunDialog(Own("", ""), true, out));
  EXPECT_EQ(server.HitCount(), 1u);
  str30 lines[4];
  // The expected name is wrapped by the same WrapCompanyName, and its first three lines are
  // compared.
  WrapCompanyName(FromUtf8("Stavební společnost Jankovcova s.r.o."), lines);
  EXPECT_EQ(ToUtf8(out.ICO), "25596641");
  EXPECT_EQ(ToUtf8(out.DIC_FIRM), "CZ25596641");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(out.NAZ_FIRM[i], lines[i]);
  // Street, house number and orientation number are joined as street house/orientation. psc 17000
  // is stored as 170 00 and the state code as CZ.
  EXPECT_EQ(ToUtf8(out.ADR_FIRM), "Jankovcova 1522/53");
  EXPECT_EQ(ToUtf8(out.MESTO_FIRM), "Praha");
  EXPECT_EQ(ToUtf8(out.PSC_FIRM), "170 00");
  EXPECT_EQ(ToUtf8(out.STAT_FIRM), "Česká republika");
  EXPECT_EQ(ToUtf8(out.STAT_ZKRATKA), "CZ");

  // The switch hides the button.
  ConfigSwitches.AresCompanyDataOff = true;
  ConfigSwitches.UnreliablePayerCheckOff = true;
  script.Expect(kNewOwn).Inspect([](QDialog& w) {
    EXPECT_EQ(Dialog(w).AresButton, nullptr);
    EXPECT_EQ(Dialog(w).VatButton, nullptr);
  });
  script.Key(Qt::Key_Escape);
  EXPECT_FALSE(RunDialog(Own("", ""), true, out));
}

class OwnAddressVatRegister : public OwnAddressDialog {
 protected:
  void SetUp() override {
    // Adds a user name, station 1 and an opened document vault, which TearDown closes. Bank 100
    // lets a taken-over account fill the bank name and SWIFT.
    OwnAddressDialog::SetUp();
    CurrentUserName = "SPRAVCE";
    StationNumber = 1;
    ASSERT_TRUE(OpenVault(DocumentVault, kDocumentVault));
    TBankRecord kb{};
    kb.KOD = 100;
    kb.NAZEV = FromUtf8("Komerční banka");
    kb.SWIFT = "KOMBCZPP";
    Add(kBankList, kb);
    test::PointConfigAt(server, "QIR.CFG");
  }
  // The register publishes one account of the payer.
  void Publish(const std::string& prefix, const std::string& number) {
    // Serves the reply to StatusNespolehlivyPlatceRequest, listing one published account with the
    // given prefix and number at bank code 0100.
    server.ServeSoap(
        "StatusNespolehlivyPlatceRequest",
        {200, "text/xml",
         R"(<?xml version="1.0" encoding="utf-8"?><soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/"><soapenv:Body>)"
         R"(<StatusNespolehlivyPlatceResponse xmlns="http://adis.mfcr.cz/rozhraniCRPDPH/"><status odpovedGenerovana="2024-03-05" statusCode="0" statusText="OK"/>)"
         R"(<statusPlatceDPH dic="12345679" nespolehlivyPlatce="NE" cisloFu="451"><zverejneneUcty>)"
         R"(<ucet datumZverejneni="2013-04-09"><standardniUcet predcisli=")" +
             prefix + R"(" cislo=")" + number +
             R"(" kodBanky="0100"/></ucet></zverejneneUcty></statusPlatceDPH></StatusNespolehlivyPlatceResponse></soapenv:Body></soapenv:Envelope>)"});
  }
  // Presses the register button with the record's values and takes the account over.
  void TakeOver(tGuiScript& script) {
    // Clicks the register button with the record as it is, then the account button named UCET01.
    // With a DIČ already filled, no confirmation question comes between the two clicks.
    script.Expect(kEditOwn).Inspect([](QDialog& w) {
      ASSERT_NE(Dialog(w).VatButton, nullptr);
      Dialog(w).VatButton->click();
    });
    script.Inspect([](QDialog& w) {
      auto* button = w.findChild<QPushButton*>("UCET01");
      ASSERT_NE(button, nullptr);
      button->click();
    });
  }
  test::tLoopbackServer server;
};

TEST_F(OwnAddressVatRegister, APublishedAccountBecomesTheBankConnection) {
  // With the DIČ empty, the button asks to check CZ followed by the IČO. The taken account
  // 19-123457 fills the connection, bank 100 fills its name and SWIFT, and the dialog turns to
  // page 1. SPEC_SYM stays empty.
  Publish("19", "123457");
  TOwnAddressRecord r = Own("001", "Alfa");
  r.ICO = "12345679";
  tGuiScript script;
  script.Expect(kEditOwn).Inspect([](QDialog& w) { Dialog(w).VatButton->click(); });
  script.Expect("Ověřit plátce s DIČ").Expect("CZ12345679").Click("ANO");
  script.Inspect([](QDialog& w) { w.findChild<QPushButton*>("UCET01")->click(); });
  script.Inspect([](QDialog& w) { EXPECT_EQ(Dialog(w).Pages->currentIndex(), 1); }).Key(Qt::Key_F2);
  TOwnAddressRecord out{};
  ASSERT_TRUE(RunDialog(r, false, out));
  EXPECT_EQ(ToUtf8(out.DIC_FIRM), "CZ12345679");
  EXPECT_EQ(ToUtf8(out.BS), "19-123457");
  EXPECT_EQ(out.ZVL_DISP, 100);
  EXPECT_EQ(ToUtf8(out.NAZ_UST), "Komerční banka");
  EXPECT_EQ(ToUtf8(out.SWIFT), "KOMBCZPP");
  EXPECT_EQ(ToUtf8(out.SPEC_SYM), "");
}

TEST_F(OwnAddressVatRegister, AFilledConnectionIsReplacedOnlyWhenTheUserAgrees) {
  Publish("19", "123457");
  // Taking an account over a filled connection warns that the old connection will be cleared.
  // Refusing keeps account 111, bank 800 and the bank name. Agreeing writes 19-123457 and clears
  // the rest of the old connection, SPEC_SYM included.
  TOwnAddressRecord r = Own("001", "Alfa", "111", 800);
  r.DIC_FIRM = "CZ12345679";
  r.NAZ_UST = FromUtf8("Stará banka");
  r.SPEC_SYM = "77";
  tGuiScript script;
  TakeOver(script);
  script.Expect("Při zápisu zvoleného účtu budou smazány všechny údaje")
      .Expect("původního bankovního spojení")
      .Expect("(název banky, IBAN, SWIFT atd.)!")
      .Click("<Esc>účet nezapisovat");
  script.Key(Qt::Key_F2);
  TOwnAddressRecord out{};
  ASSERT_TRUE(RunDialog(r, false, out));
  EXPECT_EQ(ToUtf8(out.BS), "111");
  EXPECT_EQ(out.ZVL_DISP, 800);
  EXPECT_EQ(ToUtf8(out.NAZ_UST), "Stará banka");

  TakeOver(script);
  script.Expect("Při zápisu zvoleného účtu").Click("ANO, pokračovat");
  script.Key(Qt::Key_F2);
  ASSERT_TRUE(RunDialog(r, false, out));
  EXPECT_EQ(ToUtf8(out.BS), "19-123457");
  EXPECT_EQ(ToUtf8(out.SPEC_SYM), "") << "cleared with the old connection";
}

// A prefix that did not fit beside the number went into the specific
// symbol, which later payments then carried.
TEST_F(OwnAddressVatRegister, AnAccountLongerThanTheConnectionIsRefused) {
  // Prefix 123456 and a 13-digit number do not fit the connection. An error naming the account is
  // logged, and the account, bank 800 and SPEC_SYM 77 keep their values while the dialog still
  // stores.
  Publish("123456", "1234567890123");
  TOwnAddressRecord r = Own("001", "Alfa", "111", 800);
  r.DIC_FIRM = "CZ12345679";
  r.SPEC_SYM = "77";
  tGuiScript script;
  TakeOver(script);
  script.Key(Qt::Key_F2);
  TOwnAddressRecord out{};
  ASSERT_TRUE(RunDialog(r, false, out));
  EXPECT_TRUE(LogHas("CHYBA: Zveřejněný účet 123456-1234567890123")) << (ui.log.empty() ? "" : ui.log.back());
  EXPECT_EQ(ToUtf8(out.BS), "111");
  EXPECT_EQ(out.ZVL_DISP, 800);
  EXPECT_EQ(ToUtf8(out.SPEC_SYM), "77");
}

}  // namespace
}  // namespace qir
