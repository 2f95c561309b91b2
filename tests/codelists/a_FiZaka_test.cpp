// Orders: the next code, the lookup, the billing update, the row, the
// deletion rules and the copy of an order.
#include <gtest/gtest.h>

#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "codelists/CodeListPrint.h"
#include "codelists/PartnerPort.h"
#include "codelists/a_FiZaka.h"
#include "codelists/a_ZakList.h"
#include "records/Files.h"
#include "tests/codelists/CodeListWorld.h"

namespace qir {
namespace {

using test::tGuiScript;

// Tests the order code list. NextOrderCode proposes a code from the last stored one, and GetOrder
// looks an order up through a shared instance that it closes again. AddOrderBillingAmounts adds
// rounded billing amounts and stamps the date and time, with or without taking the record lock.
// The list class formats rows to the header's width, while EditOrders drives deletion, copy and
// print and SelectOrderByCode drives the picker. The fixture sets the domestic currency and in
// TearDown closes the shared instance until it reports null and resets the partner port and the
// currency. The lock tests use extra handles, each released with UnLockRec and Done.
constexpr const char* kList = "Aktualizace číselníku zakázek";

TOrderRecord Order(std::string_view code, std::string_view name = "Stavba") {
  TOrderRecord r{};
  r.ZAKAZKA = code;
  r.NAZEV_ZAKAZKY = FromUtf8(name);
  return r;
}

class Orders : public test::tCodeListWorld {
 protected:
  void SetUp() override {
    tCodeListWorld::SetUp();
    NationalCurrencyCode = "CZK";
  }
  void TearDown() override {
    while (OrderFile()) CloseOrderFile();
    PartnerPort = tPartnerPort{};
    NationalCurrencyCode.clear();
    tCodeListWorld::TearDown();
  }
  std::vector<TOrderRecord> All() { return Records<TOrderRecord>(kOrderList); }
  // The item's PORADI is the count of the order's items of that type plus one, so items of one
  // type are numbered 1, 2 and so on. The file is closed at once so the editor sees the items.
  static void AddItem(std::string_view order, std::uint8_t type) {
    auto file = OpenJobSheetFile(2, 0);
    ASSERT_TRUE(file);
    tVetaZakazkaPolozky item{};
    item.ZAKAZKA = order;
    item.TYP = type;
    item.PORADI = CountJobSheetItems(order, type, false, file.get()) + 1;
    file->AddRecord(&item);
    file->Done();
  }
};

TEST_F(Orders, NextCodeFollowsTheLastCode) {
  struct tCase {
    const char* name;
    std::vector<const char*> codes;
    bool proposed;
    const char* code;
  };
  // "099" becomes "100" and "009" becomes "010", keeping the width. An empty file gives ten
  // digits. "00_7" drops the underscore and gives "008". A non-number fails and clears the code.
  // For "10" and "9", "9" sorts last as text and 9 + 1 = 10 is taken, so the call fails with "10"
  // left in code.
  const tCase cases[] = {
      {"empty file", {}, true, "0000000001"},
      {"not a number", {"Z-12"}, false, ""},
      {"099", {"099"}, true, "100"},
      {"009", {"009"}, true, "010"},
      {"zero", {"0"}, true, "1"},
      {"zeros", {"000"}, true, "001"},
      {"underscores go", {"00_7"}, true, "008"},
      {"last in text order, taken", {"10", "9"}, false, "10"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = OpenCodeListFile(kOrderList);
    ASSERT_TRUE(file);
    for (const char* code : c.codes) {
      const TOrderRecord o = Order(code);
      file->AddRecord(&o);
    }
    // The starting value shows that every case overwrites the code.
    str10 code = "x";
    EXPECT_EQ(NextOrderCode(*file, code), c.proposed);
    EXPECT_EQ(code, c.code);
    // The same file is reused by every row. ClearKey resets the position, so each NextKey returns
    // the first record until none is left.
    while (file->UsedRecs() > 0) {
      std::int32_t recNo = 0;
      Str key;
      file->ClearKey(1);
      file->NextKey(1, recNo, key);
      file->DeleteRec(recNo);
    }
    file->Done();
  }
}

TEST_F(Orders, LookupByCode) {
  // A miss clears the whole record, and the prefilled "junk" code is what shows it.
  TOrderRecord r = Order("junk");
  EXPECT_EQ(GetOrder("Z1", r), kOrderFileMissing);
  EXPECT_EQ(OpenCodeListFile(kOrderList, 1), nullptr) << "the lookup never creates the file";
  EXPECT_EQ(OrderFile(), nullptr);
  Add(kOrderList, Order("Z1", "Most"));
  EXPECT_EQ(GetOrder("Z1", r), kOrderRead);
  EXPECT_EQ(ToUtf8(r.NAZEV_ZAKAZKY), "Most");
  EXPECT_EQ(GetOrder("Z2", r), kOrderMissing);
  EXPECT_EQ(r.ZAKAZKA, "") << "the record is cleared";
  EXPECT_EQ(OrderFile(), nullptr) << "the shared instance was closed again";
}

TEST_F(Orders, BillingAmountsAreAddedRoundedAndStamped) {
  TOrderRecord o = Order("Z1");
  o.FAKTUROVANO = 100;
  Add(kOrderList, o);
  // The shared instance is closed: it is opened for the call.
  AddOrderBillingAmounts("Z1", false, 10.004, 5.006, 1.5, 0.25);
  EXPECT_EQ(OrderFile(), nullptr);
  TOrderRecord r{};
  ASSERT_EQ(GetOrder("Z1", r), kOrderRead);
  EXPECT_DOUBLE_EQ(r.FAKTUROVANO, 110);
  EXPECT_DOUBLE_EQ(r.Z_TOHO_UHRAZENO, 5.01);
  EXPECT_DOUBLE_EQ(r.ZALOHY, 1.5);
  EXPECT_DOUBLE_EQ(r.UHRADY_ZALOH, 0.25);
  EXPECT_EQ(r.DATUM, TodayStr());
  // The time has eight characters, in the form of "10:00:00" used further down.
  EXPECT_EQ(r.CAS.size(), 8u);
  auto other = OpenCodeListFile(kOrderList);
  std::int32_t recNo = 0;
  ASSERT_TRUE(other->FindKey(1, recNo, OrderKey(1, &r)));
  // Another handle can lock the record afterwards only if the update released its own lock.
  EXPECT_TRUE(other->LockRec(1, recNo)) << "the record lock was released";
  other->UnLockRec(recNo);
  other->Done();

  AddOrderBillingAmounts("Z9", false, 1, 1, 1, 1);  // no such order: nothing happens
  EXPECT_TRUE(Messages().empty());
}

TEST_F(Orders, BillingUpdateOfALockedOrderIsRefused) {
  Add(kOrderList, Order("Z1"));
  auto other = OpenCodeListFile(kOrderList);
  std::int32_t recNo = 0;
  TOrderRecord key = Order("Z1");
  ASSERT_TRUE(other->FindKey(1, recNo, OrderKey(1, &key)));
  ASSERT_TRUE(other->LockRec(1, recNo));
  // The shared instance is opened beforehand, so the update uses it and leaves it open for
  // TearDown to close.
  ASSERT_TRUE(OpenOrderFile());
  {
    tGuiScript script;
    // All three lines of the refusal come in one window, and one Return dismisses it. The order is
    // left without the amount or the date stamp.
    script.Expect("Zakázku Z1 nelze zamknout.")
        .Expect("Nebude provedena aktualizace stavu fakturace.")
        .Expect("Pro nápravu použijte dávkový chod v modulu FAKTURACE !")
        .Key(Qt::Key_Return);
    AddOrderBillingAmounts("Z1", false, 10, 0, 0, 0);
    EXPECT_EQ(script.Pending(), 0u);
  }
  TOrderRecord r{};
  ASSERT_EQ(GetOrder("Z1", r), kOrderRead);
  EXPECT_DOUBLE_EQ(r.FAKTUROVANO, 0);
  EXPECT_EQ(r.DATUM, "");

  // noLock neither locks nor unlocks: the other user's lock stays.
  AddOrderBillingAmounts("Z1", true, 10, 0, 0, 0);
  ASSERT_EQ(GetOrder("Z1", r), kOrderRead);
  EXPECT_DOUBLE_EQ(r.FAKTUROVANO, 10);
  auto third = OpenCodeListFile(kOrderList);
  EXPECT_FALSE(third->LockRec(1, recNo)) << "still locked by the other user";
  third->Done();
  other->UnLockRec(recNo);
  other->Done();
}

// A row is a two-character mark, the code padded to 10, the customer padded to 30 and the
// valid-from date. Two empty 10-character columns follow, then the name padded to 30 and 50
// blanks. Last come four amounts, each with two decimals and " CZK", right-aligned to 18 and
// followed by a space. A carried-over order's mark is "> ".
TEST_F(Orders, RowAndHeader) {
  tAktualizaceZakazek list;
  TOrderRecord o = Order("Z1", "Most");
  o.EA_FIRMA = "Alfa";
  o.PLATNOST_OD = " 1. 2.2024";
  o.FAKTUROVANO = 1234.5;
  Str line;
  list.FormatRecord(&o, line);
  const std::string amount = ToUtf8(PadLeft(FormatAmount(14, 2, 1234.5) + " CZK", 18));
  const std::string zero = ToUtf8(PadLeft(FormatAmount(14, 2, 0) + " CZK", 18));
  EXPECT_EQ(ToUtf8(line), "  " + test::Pad("Z1", 10) + " " + test::Pad("Alfa", 30) + " " + " 1. 2.2024" + " " +
                              test::Pad("", 10) + " " + test::Pad("", 10) + " " + test::Pad("Most", 30) + " " +
                              test::Pad("", 50) + " " + amount + " " + zero + " " + zero + " " + zero + " ");
  o.PREVEDENO_DO_NOVEHO_ROKU = true;
  list.FormatRecord(&o, line);
  EXPECT_EQ(line.view().substr(0, 2), "> ");
  EXPECT_EQ(ToUtf8(OrderListHeader()).rfind("  Zakázka    Odběratel", 0), 0u);
  EXPECT_EQ(OrderListHeader().size(), line.size());
}

TEST_F(Orders, DeletionRules) {
  TOrderRecord carried = Order("Z1");
  carried.PREVEDENO_DO_NOVEHO_ROKU = true;
  struct tCase {
    const char* name;
    TOrderRecord order;
    std::vector<std::uint8_t> itemTypes;
    std::vector<std::string> messages;
    bool deleted;
  };
  // The carry-over is checked first. Items of type 1 alone allow deletion only in the job-sheet
  // mode, while any item of another type, here 3, refuses it outright. MessageLines joins the
  // lines, and an empty string gives a blank line.
  const std::vector<tCase> cases = {
      {"carried over",
       carried,
       {},
       {"INFORMACE: " + ToUtf8(MessageLines({FromUtf8("Zakázka již byla převedena do dalšího roku."), "",
                                            FromUtf8("Zrušení je nepřípustné.")}))},
       false},
      {"costs booked",
       Order("Z2"),
       {1, 3},
       {"INFORMACE: " +
        ToUtf8(MessageLines({FromUtf8("Na zakázku již byly evidovány náklady, popř. byla dílem vyfakturována."),
                             FromUtf8("Zrušení je nepřípustné.")}))},
       false},
      {"type-1 items only",
       Order("Z3"),
       {1, 1},
       {"INFORMACE: " +
        ToUtf8(MessageLines({FromUtf8("Na zakázku již byly evidovány dílčí položky zakázkového listu. "),
                             FromUtf8("Zrušení je přípustné pouze v režimu \"Zakázkový list\".")}))},
       false},
      {"no items", Order("Z4"), {}, {}, true},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    Add(kOrderList, c.order);
    for (std::uint8_t type : c.itemTypes) AddItem(c.order.ZAKAZKA, type);
    tGuiScript script;
    script.Expect(kList).Key(Qt::Key_Delete);
    script.Expect("Opravdu chcete tuto větu zrušit ?").Key(Qt::Key_Return);
    script.Expect(kList).Key(Qt::Key_Escape);
    EditOrders();
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_EQ(Messages(), c.messages);
    const std::vector<TOrderRecord> all = All();
    EXPECT_EQ(all.empty(), c.deleted);
    // A refused order is removed by hand, after checking that the refused deletion left no record
    // lock, so the next row starts from an empty list.
    if (!all.empty()) {
      auto file = OpenCodeListFile(kOrderList);
      std::int32_t recNo = 0;
      ASSERT_TRUE(file->FindKey(1, recNo, OrderKey(1, &all[0])));
      EXPECT_TRUE(file->LockRec(1, recNo)) << "no lock is left behind";
      file->UnLockRec(recNo);
      file->DeleteRec(recNo);
      file->Done();
    }
  }
}

// Alt+F7 copied the invoicing totals, their stamp and the carry-over into the
// new order, which then showed invoicing it never had and could not be
// deleted: the copy starts without them.
TEST_F(Orders, CopyStartsWithoutInvoicing) {
  // The next code after "0000000007" is "0000000008". TYP 2 opens the job-sheet variant of the
  // new-order dialog.
  TOrderRecord o = Order("0000000007", "Most");
  o.POPIS = "Popis";
  o.EA_CODE = "";
  o.FAKTUROVANO = 100;
  o.Z_TOHO_UHRAZENO = 50;
  o.ZALOHY = 20;
  o.UHRADY_ZALOH = 10;
  o.DATUM = " 1. 1.2024";
  o.CAS = "10:00:00";
  o.PREVEDENO_DO_NOVEHO_ROKU = true;
  o.TYP = 2;
  Add(kOrderList, o);
  tGuiScript script;
  script.Expect(kList).Key(Qt::Key_F7, Qt::AltModifier);
  script.Expect("ZAKÁZKA (zakázkový list) - pořízení").Key(Qt::Key_F2);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditOrders();
  EXPECT_EQ(script.Pending(), 0u);
  const std::vector<TOrderRecord> all = All();
  ASSERT_EQ(all.size(), 2u);
  const TOrderRecord& copy = all[1];
  EXPECT_EQ(copy.ZAKAZKA, "0000000008") << "the next code";
  EXPECT_EQ(ToUtf8(copy.NAZEV_ZAKAZKY), "Most");
  EXPECT_EQ(copy.POPIS, "Popis");
  EXPECT_EQ(copy.TYP, 2);
  EXPECT_DOUBLE_EQ(copy.FAKTUROVANO, 0);
  EXPECT_DOUBLE_EQ(copy.Z_TOHO_UHRAZENO, 0);
  EXPECT_DOUBLE_EQ(copy.ZALOHY, 0);
  EXPECT_DOUBLE_EQ(copy.UHRADY_ZALOH, 0);
  EXPECT_EQ(copy.DATUM, "");
  EXPECT_EQ(copy.CAS, "");
  EXPECT_FALSE(copy.PREVEDENO_DO_NOVEHO_ROKU);
  EXPECT_DOUBLE_EQ(all[0].FAKTUROVANO, 100) << "the template stays";
}

TEST_F(Orders, PrintOffersFormType35) {
  Add(kOrderList, Order("Z1"));
  tFormRequest asked;
  TOrderRecord askedRecord{};
  // The hook answers 1, so a form is chosen and no listing is printed. The request asks for form
  // type 35 on the current order.
  tFormChoice previous = SetCodeListFormChoice([&](const tFormRequest& request) {
    asked = request;
    askedRecord = *static_cast<const TOrderRecord*>(request.Record);
    return 1;
  });
  tGuiScript script;
  script.Expect(kList).Key(Qt::Key_F4).Key(Qt::Key_Escape);
  EditOrders();
  SetCodeListFormChoice(previous);
  EXPECT_EQ(asked.FormType, 35);
  EXPECT_EQ(ToUtf8(asked.Title), " Formulář pro opis číselníku zakázek ");
  EXPECT_EQ(askedRecord.ZAKAZKA, "Z1");
  EXPECT_NE(StatusText().find("ČÍSELNÍKY - Číselník zakázek"), std::string::npos);
}

TEST_F(Orders, PickerHandsOutTheChosenOrder) {
  Add(kOrderList, Order("A1", "Alfa"));
  Add(kOrderList, Order("B1", "Beta"));
  // The partial code "B" opens the picker at "B1", the first code not below it. Return takes that
  // row, so the code is overwritten and chosen receives the order.
  str10 code = "B";
  TOrderRecord chosen{};
  tGuiScript script;
  script.Expect(" Vyberte si z číselníku zakázek").Key(Qt::Key_Return);
  EXPECT_TRUE(SelectOrderByCode(code, &chosen));
  EXPECT_EQ(code, "B1");
  EXPECT_EQ(ToUtf8(chosen.NAZEV_ZAKAZKY), "Beta");
}

TEST_F(Orders, WorkFileKeysOrdersByCode) {
  auto work = CreateOrderWorkFile();
  ASSERT_TRUE(work);
  // "a" is found first although its byte value is above "B", so the key's order is not plain byte
  // order. Done closes the file before DeleteFile removes it.
  const TOrderRecord b = Order("B"), a = Order("a");
  work->AddRecord(&b);
  work->AddRecord(&a);
  work->ClearKey(1);
  std::int32_t recNo = 0;
  Str key;
  ASSERT_TRUE(work->NextKey(1, recNo, key));
  TOrderRecord r{};
  work->GetRec(recNo, &r);
  EXPECT_EQ(r.ZAKAZKA, "a");
  work->Done();
  work->DeleteFile();
}

}  // namespace
}  // namespace qir

