// The keys of the accounting-document lines: the refusals by line kind and
// key, the keys that pass on to the window, the commands of the lines
// themselves (Ctrl S, Ctrl K, F6, Ctrl L), and that every command key
// reaches its operation (through the lines' seam, and a few for real).
#include "documents/LineKeys.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/Cp1250.h"
#include "documents/AcctRow.h"
#include "documents/LineTools.h"
#include "partners/a_FiMaAd.h"
#include "shell/a_QirCfg.h"
#include "tests/documents/AcctDocHost.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Keys.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"

namespace qir {
namespace {

QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-linekeys-XXXXXX"));

using test::tAcctHostDocument;
using test::tGuiScript;
using Op = tLineOperation;

// Function keys are offsets of vkF1, F(n) being vkF1 + n - 1; F7 and F10 are used as vkF7 and
// vkF10.
constexpr int kF3 = vkF1 + 2, kF5 = vkF1 + 4, kF6 = vkF1 + 5, kF8 = vkF1 + 7, kF9 = vkF1 + 8;
constexpr auto kNone = Qt::NoModifier;
constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kShift = Qt::ShiftModifier;
constexpr auto kAlt = Qt::AltModifier;

// SetUp points ConfigFileName at this file and deletes it, so a test sees only what Config writes;
// TearDown restores the old name and deletes the file again.
constexpr char kCfg[] = "d10keys.cfg";

// What a key became.
struct tPressed {
  bool taken = false;
  int key = 0;
  Qt::KeyboardModifiers shift;
  std::int32_t row = 0;
};

// Row 0 stands for the header; row 1 and up are the rows of the lines.
tPressed Dispatch(TAcctDocLines& l, std::int32_t row, int key, Qt::KeyboardModifiers shift) {
  tPressed p{false, key, shift, row};
  p.taken = l.KeyDispatcher(p.row, p.key, p.shift);
  return p;
}

// Works the same for KeyFilter, which these tests show taking only F6 and Ctrl D.
tPressed Filter(TAcctDocLines& l, std::int32_t row, int key, Qt::KeyboardModifiers shift) {
  tPressed p{false, key, shift, row};
  p.taken = l.KeyFilter(p.row, p.key, p.shift);
  return p;
}

class LineKeys : public test::tAcctHostWorld {
 protected:
  void SetUp() override {
    tAcctHostWorld::SetUp();
    // The install, runtime and switch records are reset here and in TearDown, so a test that turns
    // PlatceDPH off or sets CharakterFirmy can't leak into the next. By default the firm pays VAT
    // and PartnerByIcoOnF7 is on.
    DataInstallRecord = tDataInstallRecord{};
    DataInstallRecord.PlatceDPH = true;
    DataRuntimeRecord = tDataRuntimeRecord{};
    ConfigSwitches = tConfigSwitches{};
    ConfigSwitches.PartnerByIcoOnF7 = true;
    savedConfig_ = ConfigFileName;
    ConfigFileName = kCfg;
    std::filesystem::remove(kCfg);
    // These accounts serve the line kinds below: two bank accounts, one of them in EUR, the
    // partner accounts 311 and 321, and an ordinary 518.
    AddAccountOf(221, 1, "Banka"_w);
    AddAccountOf(221, 2, "Banka EUR"_w, "EUR");
    AddAccountOf(311, 0, "Odběratelé"_w, "", true);
    AddAccountOf(321, 0, "Dodavatelé"_w, "", true);
    AddAccountOf(518, 0, "Služby"_w);
  }
  void TearDown() override {
    ConfigFileName = savedConfig_;
    std::filesystem::remove(kCfg);
    ConfigSwitches = tConfigSwitches{};
    DataRuntimeRecord = tDataRuntimeRecord{};
    DataInstallRecord = tDataInstallRecord{};
    tAcctHostWorld::TearDown();
  }
  // Binary mode keeps the text byte for byte.
  static void Config(std::string_view text) { std::ofstream(kCfg, std::ios::binary) << text; }

  // A document of the lines, line 1 current; the operations recorded.
  tAcctHostDocument& Doc(const std::vector<tEditUR>& ls, const tAcctLineSettings& s = {}) {
    auto& d = NewDoc(s);
    d.Fill(ls);
    Record(d);
    return d;
  }
  void Record(tAcctHostDocument& d) {
    // Each operation is only appended to ops and answered with answer, read at call time, so a
    // test can change answer between two keys on one document.
    d.L().LineOperations = [this](Op op) {
      ops.push_back(op);
      return answer;
    };
  }
  static tEditUR Kind(tEditUR l, std::uint8_t druhVstupu) {
    l.UR_.DRUH_VSTUPU = druhVstupu;
    // JeFak follows the kind: a nonzero DRUH_VSTUPU marks an invoice line.
    l.JeFak = druhVstupu != 0;
    return l;
  }
  static TAcctDocLineRec LineAt(tAcctHostDocument& d, std::int32_t n) {
    d.L().LoadLine(n);
    const TAcctDocLineRec r = d.L().Line.UR_;
    // Reloads the current line, so reading a record doesn't change the line the next key works on.
    d.L().LoadLine(d.L().CurrentLine);
    return r;
  }

  std::vector<Op> ops;
  // Operations answer false unless a test sets this.
  bool answer = false;

 private:
  str20 savedConfig_;
};

// ---------------------------------------------------------------------------
// Command codes

TEST(LineKeyCodes, CtrlKeysBecomeTheirCodesUnlessWithheld) {
  struct Row {
    int key;
    bool vatPayer, freeLine;
    int code;
  };
  // Each row gives the key, whether the firm pays VAT, whether the line is free, and the expected
  // code; 0 means the key is withheld. D, G and Z give 0 for a firm that pays no VAT, F and R give
  // a code only on a free line, and 'A' and 'T' come back unchanged.
  const Row rows[] = {
      {'B', true, true, 12290},     {'L', true, true, 9484},      {'K', true, true, 9483},
      {'D', true, false, 8196},     {'D', false, true, 0},        {'G', false, true, 0},
      {'Z', false, true, 0},        {'Z', true, false, 11290},    {'F', true, true, 8454},
      {'F', true, false, 0},        {'R', false, false, 0},       {'R', false, true, 4882},
      {vkF1 + 4, true, true, 9908}, {vkF1 + 6, true, true, 9928}, {vkF1 + 7, true, true, 25856},
      {'A', true, true, 'A'},       {'T', false, false, 'T'},
  };
  for (const Row& r : rows) {
    // Three traces make a failing row show all its inputs.
    SCOPED_TRACE(r.key);
    SCOPED_TRACE(r.vatPayer);
    SCOPED_TRACE(r.freeLine);
    EXPECT_EQ(LineCommandCode(r.key, r.vatPayer, r.freeLine), r.code);
  }
}

// ---------------------------------------------------------------------------
// Refusals

// Each refusal is an information with the key consumed and no line changed;
// a line received from another address takes Ctrl B, I, U, K and Z silently.
TEST_F(LineKeys, RefusalsByLineAndKey) {
  tEditUR plain = LineWith(518, 0, 100, 0);
  // A kind-1 line with a SALDO_PAR year; Ctrl S refuses it just as it refuses an ordinary line.
  tEditUR paired = Kind(LineWith(311, 0, 0, 100), 1);
  paired.UR_.SALDO_PAR.Year = 2024;
  // A kind-1 line with a KLICVSTUPU is the payment of an invoice.
  tEditUR payment = Kind(LineWith(311, 0, 0, 100), 1);
  payment.UR_.KLICVSTUPU = "202403001200004";
  tEditUR received = LineWith(518, 0, 100, 0);
  // A line with PRIJEM_ADR set takes Ctrl B, I, U, K and Z silently.
  received.UR_.PRIJEM_ADR = 3;
  tEditUR equivalent = LineWith(518, 0, 100, 0);
  // JeUhradou 7 marks a line that has an equivalent, and 2 the off-balance evidence of a payment.
  equivalent.JeUhradou = 7;
  tEditUR evidence = LineWith(518, 0, 100, 0);
  evidence.JeUhradou = 2;
  tEditUR noAccount = LineWith(0, 0, 0, 100);
  tEditUR foreign = LineWith(221, 2, 0, 100);
  foreign.UR_.MENA = "EUR";
  tEditUR prepaid = LineWith(221, 1, 0, 100);
  // A filled PLATBA_PREDEM marks a prepayment already recorded; its refusal shows the year and
  // number.
  prepaid.UR_.PLATBA_PREDEM = "120240000000001";
  // Ctrl L takes only a received payment on DAL; a payment on MA_DATI and a line without an amount
  // each get their own refusal.
  tEditUR given = LineWith(221, 1, 100, 0);
  tEditUR empty = LineWith(221, 1, 0, 0);

  // One refusal is shared by the line kinds that can't carry a prepayment: a payment line, a
  // received line and an account in a currency.
  const std::string prepaymentKinds =
      "INFORMACE: Platby předem jsou bez existence zálohových faktur jsou možné pouze na běžném účetním "
      "záznamu "
      "(druh vstupu účetnictví nebo banka), který není úhradou faktury, nevznikl přepočtem z cizí měny ani "
      "není "
      "podrozvahovou evidencí.";
  struct Row {
    const char* name;
    tEditUR line;
    int key;
    Qt::KeyboardModifiers shift;
    std::int32_t row;
    const char* message;  // empty: silent
    bool prepayments = false;
  };
  const Row rows[] = {
      {"Ctrl I on a received line", received, 'I', kCtrl, 1, ""},
      {"Ctrl U on a received line", received, 'U', kCtrl, 1, ""},
      {"Ctrl K on a received line", received, 'K', kCtrl, 1, ""},
      {"Ctrl Z on a received line", received, 'Z', kCtrl, 1, ""},
      {"Ctrl B on a received line", received, 'B', kCtrl, 1, ""},
      {"Ctrl S on a paired line", paired, 'S', kCtrl, 1,
       "INFORMACE: Zrušení spojení tohoto řádku s úhradou faktury je nepřípustné."},
      {"Ctrl S on an ordinary line", plain, 'S', kCtrl, 1,
       "INFORMACE: Zrušení spojení tohoto řádku s úhradou faktury je nepřípustné."},
      {"Ctrl F5 on a payment line", payment, kF5, kCtrl, 1,
       "INFORMACE: Přepsání údajů na aktuálním řádku není přípustné."},
      {"Ctrl F5 on an equivalent", equivalent, kF5, kCtrl, 1,
       "INFORMACE: Přepsání údajů na aktuálním řádku není přípustné."},
      {"Ctrl I on an equivalent", equivalent, 'I', kCtrl, 1,
       "INFORMACE: Vložení řádku na pozici řádku k němuž existuje jeho ekvivalent je nepřípustné."},
      {"Ctrl I on off-balance evidence", evidence, 'I', kCtrl, 1,
       "INFORMACE: Vložení řádku na pozici podrozvahové evidence úhrady faktury vystavené v cizí měně, která "
       "je "
       "měnou účetního dokladu, je nepřípustné."},
      {"Ctrl I with a prepayment", plain, 'I', kCtrl, 1,
       "INFORMACE: Vložení řádku na dokladu s platbou předem je nepřípustné.", true},
      {"Ctrl U with a prepayment", plain, 'U', kCtrl, 1,
       "INFORMACE: Zrušení řádku na dokladu s platbou předem je nepřípustné. Nejdříve zrušte platby předem.",
       true},
      {"Ctrl T outside a contributory organisation", plain, 'T', kCtrl, 1,
       "INFORMACE: Zadání dotačního titulu má smysl pouze u příspěvkových organizací."},
      {"Ctrl E without a bank", plain, 'E', kCtrl, 1,
       "INFORMACE: Výpočet ZAÚČTOVANÉHO KREDITU / DEBETU má smysl pouze pokud jde o výpis z banky\x0e"
       "a není o něm účtováno manuálně."},
      {"Ctrl F7 on the header", plain, vkF7, kCtrl, 0,
       "INFORMACE: Kopie dokladu je možná pouze v položkové části."},
      {"Ctrl F on the header", plain, 'F', kCtrl, 0,
       "INFORMACE: Hromadná platba faktur je přípustná pouze na řádku - podrozvahové evidenci cizí měny."},
      {"Ctrl R on the header", plain, 'R', kCtrl, 0,
       "INFORMACE: Hromadná platba faktur je přípustná pouze na řádku - podrozvahové evidenci cizí měny."},
      {"Ctrl K on an ordinary line", plain, 'K', kCtrl, 1,
       "INFORMACE: Příznak fiktivního vystavení příznaku k úhradě má smysl pouze na řádcích\x0e"
       "a) úhradách faktur došlých\x0e"
       "b) úhradách vydaných dobropisů."},
      {"Ctrl L on a payment line", payment, 'L', kCtrl, 1, prepaymentKinds.c_str()},
      {"Ctrl L on a received line", received, 'L', kCtrl, 1, prepaymentKinds.c_str()},
      {"Ctrl L on an account in a currency", foreign, 'L', kCtrl, 1, prepaymentKinds.c_str()},
      {"Ctrl L without an account", noAccount, 'L', kCtrl, 1,
       "INFORMACE: Platba předem s vystavením daňového dokladu je možná pouze na okontovaném řádku dokladu s "
       "vyplněnou hodnotou platby."},
      {"Ctrl L on the header", plain, 'L', kCtrl, 0,
       "INFORMACE: Platba předem s vystavením daňového dokladu je možná pouze na okontovaném řádku dokladu s "
       "vyplněnou hodnotou platby."},
      {"Ctrl L on a recorded prepayment", prepaid, 'L', kCtrl, 1,
       "INFORMACE: Platba předem již byla evidována.\x0e"
       "2024/    1"},
      {"Ctrl L on a given payment", given, 'L', kCtrl, 1,
       "INFORMACE: Poskytnutá platba předem s vystavením daňového dokladu bude možná až v následující verzi."
       "\x0e\x0ePro přijatou platbu předem vyplňte hodnotu na straně DAL."},
      {"Ctrl L without an amount", empty, 'L', kCtrl, 1,
       "INFORMACE: Platba předem s vystavením daňového dokladu je možná pouze na řádku dokladu s vyplněnou "
       "hodnotou platby."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto& d = Doc({r.line, LineWith(221, 1, 0, 100)});
    d.L().HasPrepayments = r.prepayments;
    d.L().LoadLine(1);
    ui.log.clear();
    ops.clear();
    // Every refusal consumes the key (taken, key 0), leaves the row at the current row and runs no
    // operation, whether it shows a message or not.
    const tPressed p = Dispatch(d.L(), r.row, r.key, r.shift);
    EXPECT_TRUE(p.taken);
    EXPECT_EQ(p.key, 0);
    EXPECT_EQ(p.row, d.L().CurrentRow);
    if (*r.message)
      EXPECT_EQ(ui.log, std::vector<std::string>{r.message});
    else
      EXPECT_TRUE(ui.log.empty()) << ::testing::PrintToString(ui.log);
    EXPECT_TRUE(ops.empty());
    EXPECT_EQ(d.L().LineCount, 2);
    const TAcctDocLineRec after = LineAt(d, 1);
    EXPECT_EQ(after.SU, r.line.UR_.SU);
    EXPECT_EQ(after.DRUH_VSTUPU, r.line.UR_.DRUH_VSTUPU);
    EXPECT_EQ(after.PRIZNAK_FDsPU, r.line.UR_.PRIZNAK_FDsPU);
    EXPECT_DOUBLE_EQ(after.MA_DATI, r.line.UR_.MA_DATI);
    EXPECT_DOUBLE_EQ(after.DAL, r.line.UR_.DAL);
  }
}

// Keys the lines leave to the window: the generic insert, delete and copy of
// the line above, Page Down in the lines, keys of no command.
TEST_F(LineKeys, KeysLeftToTheWindowStayAsTheyWere) {
  struct Row {
    const char* name;
    int key;
    Qt::KeyboardModifiers shift;
    std::int32_t row;
    std::vector<Op> ran;
  };
  // Only Ctrl U runs an operation before passing the key on: ConfirmDeleteInvoiceLines answering
  // false lets the window's own delete go on.
  const Row rows[] = {
      {"Ctrl I on an ordinary line", 'I', kCtrl, 1, {}},
      {"Ctrl U when no invoice line objects", 'U', kCtrl, 1, {Op::ConfirmDeleteInvoiceLines}},
      {"Ctrl F5 on an ordinary line", kF5, kCtrl, 1, {}},
      {"Page Down in the lines", vkNext, kNone, 1, {}},
      {"Ctrl Enter", vkReturn, kCtrl, 1, {}},
      {"Ctrl N", 'N', kCtrl, 1, {}},
      {"F9 on the header", kF9, kNone, 0, {}},
      {"Ctrl S on the header", 'S', kCtrl, 0, {}},
      {"Ctrl D on the header", 'D', kCtrl, 0, {}},
      {"F7 outside the partner field", vkF7, kNone, 1, {}},
      {"Shift F9 without the compensation button", kF9, kShift, 1, {}},
      {"F3 with the question off", kF3, kNone, 1, {}},
  };
  // One document serves all rows, since none of these keys changes it.
  auto& d = Doc({LineWith(518, 0, 100, 0), LineWith(221, 1, 0, 100)});
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ops.clear();
    ui.log.clear();
    const tPressed p = Dispatch(d.L(), r.row, r.key, r.shift);
    // The key, modifiers and row must come back exactly as pressed for the window to handle them.
    EXPECT_FALSE(p.taken);
    EXPECT_EQ(p.key, r.key);
    EXPECT_EQ(p.shift, r.shift);
    EXPECT_EQ(ops, r.ran);
    EXPECT_TRUE(ui.log.empty()) << ::testing::PrintToString(ui.log);
  }
  // ConfirmDeleteInvoiceLines that handled the line itself ends the key.
  answer = true;
  EXPECT_TRUE(Dispatch(d.L(), 1, 'U', kCtrl).taken);
  // Page Down from the header goes into the lines.
  EXPECT_TRUE(Dispatch(d.L(), 0, vkNext, kNone).taken);
}

// ---------------------------------------------------------------------------
// The commands of the keys

struct tReach {
  const char* name;
  int key;
  Qt::KeyboardModifiers shift;
  std::int32_t row;
  Op op;
  bool answer;        // what the operation answers
  bool down = false;  // the key becomes Down
};

TEST_F(LineKeys, EveryCommandKeyReachesItsOperation) {
  // Rows marked down are the operations whose true answer turns the key into Down instead of
  // consuming it: Alt F8, Ctrl D and Ctrl G. A false answer consumes those keys too.
  const tReach rows[] = {
      {"F8", kF8, kNone, 1, Op::PrefillFromOpenItemsWithPayments, true},
      {"Ctrl F8", kF8, kCtrl, 1, Op::PrefillFromOpenItems, true},
      {"F9", kF9, kNone, 1, Op::PayIssuedInvoices, true},
      {"Alt F9", kF9, kAlt, 1, Op::PayReceivedInvoices, true},
      {"Shift F5", kF5, kShift, 1, Op::PrefillFromPaymentOrder, true},
      {"Alt F8 confirmed", kF8, kAlt, 1, Op::TransferToOffBalance, true, true},
      {"Alt F8 left", kF8, kAlt, 1, Op::TransferToOffBalance, false},
      {"Alt F10 on the header", vkF10, kAlt, 0, Op::BalanceOffBalanceAccounts, true},
      {"Ctrl F6", kF6, kCtrl, 1, Op::GenerateEquivalentLine, true},
      {"Ctrl F7", vkF7, kCtrl, 1, Op::CopyDocumentFromYear, true},
      {"Ctrl B", 'B', kCtrl, 0, Op::DetermineBank, true},
      {"Ctrl A", 'A', kCtrl, 1, Op::ReduceVatBySettlement, true},
      {"Ctrl C", 'C', kCtrl, 1, Op::ReduceVatByEntered, true},
      {"Ctrl J", 'J', kCtrl, 1, Op::ReduceVatByProportional, true},
      {"Ctrl P on the header", 'P', kCtrl, 0, Op::ShowBankAccountState, true},
      {"Ctrl F", 'F', kCtrl, 1, Op::BulkPaymentSplit, true},
      {"Ctrl R", 'R', kCtrl, 1, Op::BulkPayment, true},
      {"Ctrl D confirmed", 'D', kCtrl, 1, Op::EditLineVat, true, true},
      {"Ctrl D left", 'D', kCtrl, 1, Op::EditLineVat, false},
      {"Ctrl G confirmed", 'G', kCtrl, 1, Op::CorrectLineVat, true, true},
      {"Ctrl G left", 'G', kCtrl, 1, Op::CorrectLineVat, false},
      {"Ctrl Z", 'Z', kCtrl, 1, Op::CancelLineVat, true},
  };
  for (const tReach& r : rows) {
    SCOPED_TRACE(r.name);
    auto& d = Doc({LineWith(518, 0, 100, 0), LineWith(221, 1, 0, 100)});
    ops.clear();
    answer = r.answer;
    const tPressed p = Dispatch(d.L(), r.row, r.key, r.shift);
    // Each key runs its one operation, and the modifiers come back cleared whether the key is
    // consumed or passed on as Down.
    EXPECT_EQ(ops, std::vector<Op>{r.op});
    EXPECT_EQ(p.taken, !r.down);
    EXPECT_EQ(p.key, r.down ? vkDown : 0);
    EXPECT_EQ(p.shift, kNone);
    EXPECT_EQ(p.row, d.L().CurrentRow);
  }
}

// The keys whose operation depends on the line, the header or a setting.
TEST_F(LineKeys, CommandsUnderTheirConditions) {
  {
    SCOPED_TRACE("a line from another address is not paid or prefilled");
    tEditUR l = LineWith(518, 0, 100, 0);
    l.UR_.PRIJEM_ADR = 1;
    auto& d = Doc({l});
    // F9, Alt F9, F8 and Shift F5 are consumed without any operation on a line from another
    // address.
    for (const auto& [key, shift] : {std::pair{kF9, kNone}, {kF9, kAlt}, {kF8, kNone}, {kF5, kShift}})
      EXPECT_TRUE(Dispatch(d.L(), 1, key, shift).taken);
    EXPECT_TRUE(ops.empty());
  }
  {
    SCOPED_TRACE("Shift F9 with the header's compensation button");
    auto& d = Doc({LineWith(518, 0, 100, 0)});
    // The button is a child of the window. With it among the header's tool buttons, Shift F9 on
    // the header reaches PrefillFromCompensation; KeysLeftToTheWindowStayAsTheyWere passes the key
    // on without one.
    auto* button = new QPushButton(d.Window.get());
    button->setToolTip(QStr("předplnění z vystavené kompenzace <Shift F9>"_w));
    d.H().ToolButtons.emplace_back(button);
    ops.clear();
    EXPECT_TRUE(Dispatch(d.L(), 0, kF9, kShift).taken);
    EXPECT_EQ(ops, std::vector<Op>{Op::PrefillFromCompensation});
  }
  {
    SCOPED_TRACE("Ctrl E on a bank statement");
    auto& d = Doc({LineWith(221, 1, 100, 0)});
    // The header's kind 12 matches the own address's bank kind, and that bank's account 221/1 is
    // the line's account, so Ctrl E shows the turnover instead of refusing.
    d.H().Kind = 12;
    d.H().OwnAddress = {};
    d.H().OwnAddress.DRUH_DOK_UCTU_BANKA = 12;
    d.H().OwnAddress.SE_UCTU_BANKA = 221;
    d.H().OwnAddress.AE_UCTU_BANKA = 1;
    ops.clear();
    EXPECT_TRUE(Dispatch(d.L(), 1, 'E', kCtrl).taken);
    EXPECT_EQ(ops, std::vector<Op>{Op::ShowBankAccountTurnover});
  }
  {
    SCOPED_TRACE("Ctrl T in a contributory organisation");
    // CharakterFirmy 3 enables Ctrl T. On the header the key is still consumed but answered with
    // one message; the value is reset at the end for the later blocks.
    DataInstallRecord.CharakterFirmy = 3;
    auto& d = Doc({LineWith(518, 0, 100, 0)});
    ops.clear();
    EXPECT_TRUE(Dispatch(d.L(), 1, 'T', kCtrl).taken);
    EXPECT_EQ(ops, std::vector<Op>{Op::EditSubsidyTitle});
    ui.log.clear();
    EXPECT_TRUE(Dispatch(d.L(), 0, 'T', kCtrl).taken) << "only on a line";
    EXPECT_EQ(ui.log.size(), 1u);
    DataInstallRecord.CharakterFirmy = 0;
  }
  {
    SCOPED_TRACE("the PAP partner field: Ctrl A, and F7 with UCTO_UD_F7_PARTNER_ICO = NE");
    tAcctLineSettings pap;
    // In PAP mode each row gets a partner field. With focus there, Ctrl A edits the partner, and
    // F7 goes to the field's own picker until PartnerByIcoOnF7 is turned off.
    pap.Pap = true;
    auto& d = Doc({LineWith(518, 0, 100, 0)}, pap);
    ASSERT_TRUE(d.Row(1).Partner);
    d.Row(1).Partner->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(d.Window->focusWidget(), d.Row(1).Partner);
    ops.clear();
    EXPECT_TRUE(Dispatch(d.L(), 1, 'A', kCtrl).taken);
    EXPECT_FALSE(Dispatch(d.L(), 1, vkF7, kNone).taken) << "the field's own picker";
    ConfigSwitches.PartnerByIcoOnF7 = false;
    EXPECT_TRUE(Dispatch(d.L(), 1, vkF7, kNone).taken);
    EXPECT_EQ(ops, (std::vector<Op>{Op::EditPapPartner, Op::PartnerHelp}));
    // With focus back on the MD field, Ctrl A does its usual VAT reduction.
    d.Row(1).Md->setFocus(Qt::OtherFocusReason);
    ops.clear();
    EXPECT_TRUE(Dispatch(d.L(), 1, 'A', kCtrl).taken);
    EXPECT_EQ(ops, std::vector<Op>{Op::ReduceVatBySettlement});
  }
  {
    SCOPED_TRACE("Ctrl F and Ctrl R only on a line of no payment");
    tEditUR l = LineWith(518, 0, 100, 0);
    // An equivalent line (EUR1, JeUhradou 7): Ctrl F and Ctrl R pass on without running the bulk
    // payments.
    l.UR_.KLICVSTUPU = "EUR1";
    l.JeUhradou = 7;
    auto& d = Doc({l});
    ops.clear();
    for (int key : {'F', 'R'}) EXPECT_FALSE(Dispatch(d.L(), 1, key, kCtrl).taken);
    EXPECT_TRUE(ops.empty());
  }
}

TEST_F(LineKeys, CtrlBTurnsTheOffBalanceTotalsToTheHeaderCurrency) {
  auto& d = Doc({LineWith(518, 0, 100, 0)});
  // Ctrl B always runs DetermineBank, but switches Totals.Mode from 1 to 2 only once the header
  // has a foreign currency.
  EXPECT_TRUE(Dispatch(d.L(), 1, 'B', kCtrl).taken);
  EXPECT_EQ(d.L().Totals.Mode, 1) << "home currency: the mode stays";
  d.H().CurrencyIndex = 1;
  EXPECT_TRUE(Dispatch(d.L(), 1, 'B', kCtrl).taken);
  EXPECT_EQ(d.L().Totals.Mode, 2);
  EXPECT_EQ(ops, (std::vector<Op>{Op::DetermineBank, Op::DetermineBank}));
}

// Shift F7 copies an accounting case only into an empty document, from the
// header as from the line.
TEST_F(LineKeys, ShiftF7NeedsAnEmptyDocument) {
  const std::string refusal =
      "INFORMACE: Kopie účetního případu je přípustná pouze na záhlaví prázdného účetního dokladu.";
  struct Row {
    const char* name;
    std::vector<tEditUR> lines;
    std::int32_t row;
    bool copies;
  };
  const Row rows[] = {
      {"an amount on line 1, from the header", {LineWith(0, 0, 100, 0)}, 0, false},
      {"an amount on line 1, from the line", {LineWith(0, 0, 100, 0)}, 1, false},
      {"two lines, the first empty", {LineWith(0, 0, 0, 0), LineWith(518, 0, 5, 0)}, 0, false},
      {"one empty line, from the header", {LineWith(0, 0, 0, 0)}, 0, true},
      {"one empty line, from the line", {LineWith(0, 0, 0, 0)}, 1, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto& d = Doc(r.lines);
    ops.clear();
    ui.log.clear();
    EXPECT_TRUE(Dispatch(d.L(), r.row, vkF7, kShift).taken);
    EXPECT_EQ(ops, r.copies ? std::vector<Op>{Op::PrefillFromAccountingCase} : std::vector<Op>{});
    EXPECT_EQ(ui.log, r.copies ? std::vector<std::string>{} : std::vector<std::string>{refusal});
  }
  {
    SCOPED_TRACE("subsidy-title mode");
    auto& d = Doc({LineWith(0, 0, 0, 0)});
    // In subsidy-title mode even an empty document refuses the copy, with its own message.
    d.L().SubsidyTitles = true;
    ops.clear();
    ui.log.clear();
    EXPECT_TRUE(Dispatch(d.L(), 0, vkF7, kShift).taken);
    EXPECT_TRUE(ops.empty());
    EXPECT_EQ(
        ui.log,
        std::vector<std::string>{
            "INFORMACE: Kopie účetního případu je nepřípustná v režimu zadávání dotačních titulů (PO)."});
  }
}

// Ctrl S turns an unpaired invoice line into an ordinary one and moves down;
// the Ctrl S button of the tool bar does the same and stays on the row.
TEST_F(LineKeys, CtrlSUnpairsAnUnpairedPaymentLine) {
  for (bool button : {false, true}) {
    SCOPED_TRACE(button ? "button" : "key");
    // A kind-1 line without KLICVSTUPU or SALDO_PAR is an invoice line tied to no payment.
    auto& d = Doc({Kind(LineWith(311, 0, 0, 100), 1), LineWith(221, 1, 100, 0)});
    if (button) {
      // Through the button, PassButtonKey returns true and the row stays; through the key, it
      // comes back as Down with no modifiers.
      EXPECT_TRUE(d.L().PassButtonKey(
          "zrušení spojení mezi řádkem účetního dokladu a fakturou (úhradou) <Ctrl S>"_w));
    } else {
      const tPressed p = Dispatch(d.L(), 1, 'S', kCtrl);
      EXPECT_FALSE(p.taken);
      EXPECT_EQ(p.key, vkDown);
      EXPECT_EQ(p.shift, kNone);
    }
    EXPECT_TRUE(ui.log.empty()) << ::testing::PrintToString(ui.log);
    EXPECT_EQ(LineAt(d, 1).DRUH_VSTUPU, 0);
    d.L().LoadLine(1);
    EXPECT_EQ(d.L().Line.JeFak, 0);
    EXPECT_DOUBLE_EQ(d.L().Line.UR_.DAL, 100);
  }
}

TEST_F(LineKeys, CtrlKSetsAndClearsThePaymentOrderMark) {
  struct Row {
    const char* name;
    std::uint8_t kind, mark;
    int answer;
    const char* question;
    std::uint8_t after;
  };
  // answer is the queued decision, 1 confirming and 2 being Esc. Received invoices (kinds 3, 4)
  // set the mark to 1, and issued credit notes (kinds 1, 2) set it to 2. Clearing writes 0, and
  // Esc leaves the mark as it was.
  const Row rows[] = {
      {"received, set", 3, 0, 1,
       "Nastavit příznak vystaveného příkazu k úhradě \x0e"
       "faktury došlé ?",
       1},
      {"received, cleared", 4, 1, 1,
       "Zrušit příznak vystaveného příkazu k úhradě \x0e"
       "faktury došlé ?",
       0},
      {"received, Esc", 3, 0, 2,
       "Nastavit příznak vystaveného příkazu k úhradě \x0e"
       "faktury došlé ?",
       0},
      {"issued credit note, set", 1, 0, 1,
       "Nastavit příznak vystaveného příkazu k úhradě \x0e"
       "vydaného dobropisu ?",
       2},
      {"issued credit note, cleared", 2, 2, 1,
       "Zrušit příznak vystaveného příkazu k úhradě \x0e"
       "vydaného dobropisu ?",
       0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    tEditUR l = Kind(LineWith(321, 0, 100, 0), r.kind);
    l.UR_.PRIZNAK_FDsPU = r.mark;
    auto& d = Doc({l});
    ui.log.clear();
    // The question is answered from ui.decisions and logged with its text.
    ui.decisions = {r.answer};
    EXPECT_TRUE(Dispatch(d.L(), 1, 'K', kCtrl).taken);
    EXPECT_EQ(ui.log, std::vector<std::string>{std::string("ROZHODNUTÍ: ") + r.question});
    EXPECT_EQ(LineAt(d, 1).PRIZNAK_FDsPU, r.after);
  }
}

// F6 toggles the off-balance totals from the filter and from the dispatcher;
// the filter leaves every other key but Ctrl D alone.
TEST_F(LineKeys, FilterTakesF6AndCtrlD) {
  auto& d = Doc({LineWith(518, 0, 100, 0)});
  // With a foreign-currency header, F6 switches Totals.Mode: the filter turns it to 2, and the
  // dispatcher, from the header, turns it back to 1.
  d.H().CurrencyIndex = 1;
  EXPECT_TRUE(Filter(d.L(), 1, kF6, kNone).taken);
  EXPECT_EQ(d.L().Totals.Mode, 2);
  EXPECT_TRUE(Dispatch(d.L(), 0, kF6, kNone).taken);
  EXPECT_EQ(d.L().Totals.Mode, 1);
  // These keys go past the filter untouched, Ctrl F6 included.
  for (const auto& [key, shift] : {std::pair{kF9, kNone}, {'I', kCtrl}, {'Z', kCtrl}, {kF6, kCtrl}})
    EXPECT_FALSE(Filter(d.L(), 1, key, shift).taken);
  EXPECT_FALSE(Filter(d.L(), 0, 'D', kCtrl).taken) << "Ctrl D only on a line";
  EXPECT_TRUE(ops.empty());
  // Ctrl D on a line runs EditLineVat from the filter: a true answer turns the key into Down, a
  // false one consumes it.
  answer = true;
  const tPressed p = Filter(d.L(), 1, 'D', kCtrl);
  EXPECT_FALSE(p.taken);
  EXPECT_EQ(p.key, vkDown);
  answer = false;
  const tPressed left = Filter(d.L(), 1, 'D', kCtrl);
  EXPECT_TRUE(left.taken);
  EXPECT_EQ(left.key, 0);
  EXPECT_EQ(ops, (std::vector<Op>{Op::EditLineVat, Op::EditLineVat}));
}

// A firm that is no VAT payer: Ctrl D, G and Z do nothing here, Ctrl L is
// refused.
TEST_F(LineKeys, NoVatPayer) {
  // For a firm that pays no VAT, Ctrl D, G and Z pass through both handlers unchanged and run
  // nothing, while Ctrl L is refused with a message of its own.
  DataInstallRecord.PlatceDPH = false;
  auto& d = Doc({LineWith(221, 1, 0, 100)});
  for (int key : {'D', 'G', 'Z'}) {
    SCOPED_TRACE(key);
    const tPressed p = Dispatch(d.L(), 1, key, kCtrl);
    EXPECT_FALSE(p.taken);
    EXPECT_EQ(p.key, key);
    EXPECT_FALSE(Filter(d.L(), 1, key, kCtrl).taken);
  }
  EXPECT_TRUE(ops.empty());
  EXPECT_TRUE(ui.log.empty());
  EXPECT_TRUE(Dispatch(d.L(), 1, 'L', kCtrl).taken);
  EXPECT_EQ(ui.log, std::vector<std::string>{
                        "INFORMACE: Platby předem jsou bez existence zálohových faktur v režimu neplátců DPH "
                        "nepřípustné."});
}

// Ctrl L on a received payment: the prepayment dialog; confirmed, the line
// is left forward.
TEST_F(LineKeys, CtrlLOnAReceivedPaymentOpensThePrepaymentDialog) {
  for (bool confirmed : {false, true}) {
    SCOPED_TRACE(confirmed);
    auto& d = Doc({LineWith(221, 1, 0, 100), LineWith(518, 0, 100, 0)});
    answer = confirmed;
    ops.clear();
    ui.log.clear();
    EXPECT_TRUE(Dispatch(d.L(), 1, 'L', kCtrl).taken);
    EXPECT_EQ(ops, std::vector<Op>{Op::ReceivedPrepaymentVat});
    EXPECT_TRUE(ui.log.empty());
    EXPECT_EQ(d.L().CurrentLine, confirmed ? 2 : 1);
  }
}

// ---------------------------------------------------------------------------
// The real operations behind the seam

class LineKeysReal : public LineKeys {
 protected:
  // Without Record the lines keep their real operations.
  tAcctHostDocument& RealDoc(const std::vector<tEditUR>& ls) {
    auto& d = NewDoc();
    d.Fill(ls);
    return d;
  }
};

TEST_F(LineKeysReal, PaymentsChooseTheirSideOfInvoices) {
  auto& d = RealDoc({LineWith(221, 1, 100, 0)});
  std::vector<bool> chosen;
  // Choose records which invoices were asked for and then cancels, so nothing is written: F9 asks
  // for issued invoices and Alt F9 for received ones.
  d.L().PaymentWindows.Choose = [&](bool issued, std::vector<str15>&) {
    chosen.push_back(issued);
    return false;
  };
  EXPECT_TRUE(Dispatch(d.L(), 1, kF9, kNone).taken);
  EXPECT_TRUE(Dispatch(d.L(), 1, kF9, kAlt).taken);
  EXPECT_EQ(chosen, (std::vector<bool>{true, false}));
}

TEST_F(LineKeysReal, VatKeysWorkOnTheRow) {
  tEditUR vat = LineWith(518, 0, 100, 0);
  vat.UR_.TYP_DPH = 5;
  vat.UR_.ZAKLAD_MD = 500;
  auto& d = RealDoc({vat, LineWith(518, 0, 100, 0)});
  EXPECT_TRUE(Dispatch(d.L(), 1, 'Z', kCtrl).taken);
  EXPECT_EQ(LineAt(d, 1).TYP_DPH, 0);
  EXPECT_DOUBLE_EQ(LineAt(d, 1).ZAKLAD_MD, 0);
  ui.log.clear();
  EXPECT_TRUE(Dispatch(d.L(), 1, 'G', kCtrl).taken) << "no VAT data to correct: consumed";
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_NE(ui.log[0].find("Řádek nenese daňové údaje."), std::string::npos);
}

TEST_F(LineKeysReal, AltF10AndCtrlF6ReportTheirOwnRefusals) {
  auto& d = RealDoc({LineWith(518, 0, 100, 0)});
  // Without configured off-balance accounts and without a foreign currency, both operations
  // refuse, each with its own message, and both keys stay consumed.
  EXPECT_TRUE(Dispatch(d.L(), 0, vkF10, kAlt).taken);
  EXPECT_TRUE(Dispatch(d.L(), 1, kF6, kCtrl).taken);
  EXPECT_EQ(ui.log, (std::vector<std::string>{
                        "INFORMACE: V datovém instalačním souboru nejsou definovány povinné podrozvahy.",
                        "CHYBA: V hlavičce dokladu není zadaná cizí měna !"}));
}

// Ctrl P keeps its cache in the lines: a second Ctrl P reads no stored line.
TEST_F(LineKeysReal, CtrlPShowsTheStateFromTheLinesCache) {
  const auto addOwn = [](std::uint16_t kind) {
    // Writes one own address whose bank account 221/1 opens at 1000; kind 12 gets match code
    // BANKA, any other kind JINA.
    TOwnAddressRecord own{};
    own.MATCH_CODE = kind == 12 ? "BANKA" : "JINA";
    own.DRUH_DOK_UCTU_BANKA = kind;
    own.SE_UCTU_BANKA = 221;
    own.AE_UCTU_BANKA = 1;
    own.POCATECNI_STAV_UCTU = 1000;
    auto file = OpenCodeListFile(kOwnAddressList, 2, 0);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->AddRecord(&own));
    file->Done();
  };
  // With an own address of kind 13 only, the state, which looks for kind 12, is refused.
  addOwn(13);
  {
    SCOPED_TRACE("no own address of the kind");
    auto& d = RealDoc({LineWith(221, 1, 100, 0)});
    d.H().Key.Year = 2024;
    d.H().Key.Month = 3;
    d.H().Key.Series = "0012";
    EXPECT_TRUE(Dispatch(d.L(), 1, 'P', kCtrl).taken);
    EXPECT_EQ(ui.log,
              std::vector<std::string>{
                  "INFORMACE: Nebyla nalezena vlastní adresa na níž by byl definován druh dokladu pro "
                  "banku číslo 12.\x0e\x0eZobrazení stavu na účtu nebude provedeno."});
  }
  addOwn(12);
  // Stores one line of a document in the given month on 221/1 with MD md, straight into the lines
  // file.
  const auto stored = [&](int month, int number, double md) {
    const str15 ident = test::DocIdentOf(number, month, "0012");
    auto l = test::LineOf(1, ident.view(), 1, 221, 1, md, 0);
    ASSERT_TRUE(lines->AddRecord(&l));
  };
  stored(2, 1, 300);
  auto& d = RealDoc({LineWith(221, 1, 100, 0)});
  d.H().Key.Year = 2024;
  d.H().Key.Month = 3;
  d.H().Key.Series = "0012";
  d.H().Key.Number = 1;
  // Opens the state window, collects its label texts and closes it with Esc; Pending 0 shows that
  // every step of the script ran.
  const auto shown = [&] {
    std::vector<std::string> texts;
    tGuiScript script;
    script.Expect("Stav bankovního účtu").Inspect([&](QDialog& w) {
      for (QLabel* l : w.findChildren<QLabel*>()) texts.push_back(l->text().trimmed().toStdString());
    });
    script.Key(Qt::Key_Escape);
    EXPECT_TRUE(Dispatch(d.L(), 1, 'P', kCtrl).taken);
    EXPECT_EQ(script.Pending(), 0u);
    return texts;
  };
  const auto has = [](const std::vector<std::string>& texts, const char* text) {
    return std::find(texts.begin(), texts.end(), std::string(text)) != texts.end();
  };
  // 1000 from the own address plus 300 on 221/1 in February give 1300.
  EXPECT_TRUE(has(shown(), "1.300,00 CZK")) << "the own address and February";
  EXPECT_TRUE(d.L().BankStateCache.Built);
  // A later February line adds 50, but the second Ctrl P reads the cache built by the first and
  // still shows 1300, not 1350.
  stored(2, 2, 50);
  const std::vector<std::string> again = shown();
  EXPECT_TRUE(has(again, "1.300,00 CZK")) << "from the cache";
  EXPECT_FALSE(has(again, "1.350,00 CZK"));
}

// ---------------------------------------------------------------------------
// Through the window

// F3 with UD_F3_DOTAZ on asks; "<Esc>zpět" keeps the document open, "ANO"
// leaves it.
TEST_F(LineKeys, F3AsksBeforeLeavingWithTheSwitchOn) {
  // UD_F3_DOTAZ=ANO turns the leaving question on; the decisions answer 2 to keep the document
  // open and 1 to leave.
  Config("UD_F3_DOTAZ=ANO\n");
  auto& d = NewDoc();
  d.Fill({LineWith(518, 0, 100, 0)});
  ui.decisions = {2, 1};
  bool stillOpen = false;
  tGuiScript script;
  // Focus goes to row 1 before F3, so the key reaches the lines; the inspection after the first F3
  // checks that the document window is still the active dialog.
  script.Inspect([&](QDialog&) { d.Row(1).FocusFirstField(); })
      .Key(Qt::Key_F3)
      .Inspect([&](QDialog& w) { stillOpen = &w == d.Window.get(); })
      .Key(Qt::Key_F3);
  // Two F3 presses ask the question twice; Run gives 2 once the second answer leaves the document.
  EXPECT_EQ(d.Run(), 2);
  EXPECT_TRUE(stillOpen);
  const std::string question = "ROZHODNUTÍ:    OPRAVDU CHCETE OPUSTIT   \x0e   DOKLAD BEZ ULOŽENÍ?   ";
  EXPECT_EQ(ui.log, (std::vector<std::string>{question, question}));
}

// The delete key asks the invoice-line questions once: the dispatcher asks,
// the window's delete does not ask again.
TEST_F(LineKeys, CtrlUAsksTheAdvanceQuestionOnce) {
  tEditUR advance = LineWith(311, 0, 0, 100);
  advance.UR_.DAN_DOK_PL_ZAL = "202403ZDD 00001";
  auto& d = NewDoc();
  d.Fill({advance, LineWith(221, 1, 100, 0)});
  std::int32_t count = 0;
  std::size_t opened = 0;
  tGuiScript script;
  script.Inspect([&](QDialog&) { d.Row(1).FocusFirstField(); })
      .Key(Qt::Key_U, Qt::ControlModifier)
      .Expect("Řádek je platbou zálohy")
      .Click("ANO")
      .Inspect([&](QDialog& w) {
        EXPECT_EQ(&w, d.Window.get()) << "a second question";
        count = d.L().LineCount;
        opened = script.Opened().size();
      })
      .Key(Qt::Key_F3);
  EXPECT_EQ(d.Run(), 2);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(opened, 2u) << "the document and one question";
}

// The tool-bar buttons that stand for keys go to the window's key handler of
// its mode: a read-only document takes no Ctrl Z from its button.
TEST_F(LineKeys, KeyButtonsFollowTheWindowsMode) {
  // This is the Ctrl Z hint of the tool bar; in a read-only savable document the window's mode
  // handler doesn't run CancelLineVat for it.
  const std::string_view hint = "zrušení DPH <Ctrl Z>"_w;
  for (bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly);
    auto& d = NewDoc({}, readOnly ? dfReadOnlySavable : 0);
    d.Fill({LineWith(518, 0, 100, 0)});
    Record(d);
    ops.clear();
    // Focus goes on row 1 so the button's key works on that row.
    d.Row(1).setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(d.Window->RowOfControl(d.Window->focusWidget()), 1);
    // PassButtonKey returns true in both modes; only ops shows whether the key ran.
    EXPECT_TRUE(d.L().PassButtonKey(hint));
    EXPECT_EQ(ops, readOnly ? std::vector<Op>{} : std::vector<Op>{Op::CancelLineVat});
  }
}

}  // namespace
}  // namespace qir
