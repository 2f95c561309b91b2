// Books of issued invoices: the item mappings of the dialog, new books and
// copies, the checks, the list with its passwords, and the dialog's refusals.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>

#include "base/Dates.h"
#include "invoices/BookDialogKit.h"
#include "invoices/CashDesks.h"
#include "invoices/IssuedInvoiceBooks.h"
#include "invoices/IssuedInvoices.h"
#include "shell/UserLogin.h"
#include "tests/invoices/BookWorld.h"
#include "tests/support/TestProgram.h"

namespace qir {
namespace {

QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-issuedbooks-XXXXXX"));

using test::tGuiScript;

// The captions the GUI script waits for: the list window of books, then its insert and edit
// dialogs; Expect matches them as they stand, so a change of a dialog title has to be made here
// too.
constexpr const char* kList = "Aktualizace knih faktur vydaných";
constexpr const char* kInsert = "KNIHA FAKTUR VYDANÝCH - pořízení";
constexpr const char* kEdit = "KNIHA FAKTUR VYDANÝCH - oprava";

// Builds a book on top of the new-book values from StartNewIssuedBook; number, name, document kind
// 31 and type 1 are set after the start so it cannot reset them. Kind 31 is the one tests register
// with AddDocumentKind(31, 3) when they need a book the checks accept.
TIssuedInvoiceBookRecord BookNo(std::uint16_t number, std::string_view name = "Kniha") {
  TIssuedInvoiceBookRecord b{};
  StartNewIssuedBook(b);
  b.Cislo = number;
  b.Nazev = FromUtf8(name);
  b.DruhDokladu = 31;
  b.TYP = 1;
  return b;
}

class IssuedBooks : public test::tBookWorld {
 protected:
  // Reads every book of kIssuedBookList back in stored order, so an inserted copy shows up after
  // the book it came from.
  std::vector<TIssuedInvoiceBookRecord> Stored() {
    return Records<TIssuedInvoiceBookRecord>(kIssuedBookList);
  }
};

TEST(IssuedBookItems, RoundingReverseChargeAndValidityMapBothWays) {
  struct tRounding {
    int code, item;
  };
  // Rounding codes map to dialog items one to one: code 2 is item 0, 1 is 1, 50 is 2, 0 is 3, and
  // each way back returns the same code.
  for (const tRounding r : {tRounding{2, 0}, {1, 1}, {50, 2}, {0, 3}}) {
    EXPECT_EQ(TotalRoundingItem(r.code), r.item) << r.code;
    EXPECT_EQ(TotalRoundingCode(r.item), r.code) << r.item;
  }
  // Values outside the table fall back to the first pair: the unknown code 7 gives item 0 and the
  // unknown item 9 gives code 2.
  EXPECT_EQ(TotalRoundingItem(7), 0);
  EXPECT_EQ(TotalRoundingCode(9), 2);
  struct tBand {
    int band, item;
  };
  // Reverse-charge bands 1, 2 and 3 take items 0 to 2, and band 0 takes the last item, 3.
  for (const tBand b : {tBand{1, 0}, {2, 1}, {3, 2}, {0, 3}}) {
    EXPECT_EQ(ReverseChargeBandItem(static_cast<std::uint8_t>(b.band)), b.item) << b.band;
    EXPECT_EQ(ReverseChargeBandOfItem(b.item), b.band) << b.item;
  }
  // An unknown band such as 9 lands on item 3, the same item as band 0.
  EXPECT_EQ(ReverseChargeBandItem(9), 3);
  struct tValidity {
    std::int32_t value, month, year;
  };
  // A validity is year * 100 + month: 202512 splits into month 12 and year 2025, and 999999 gives
  // month 99 of 9999, the open end new books get.
  for (const tValidity v :
       {tValidity{202401, 1, 2024}, {202512, 12, 2025}, {199001, 1, 1990}, {999999, 99, 9999}}) {
    std::int32_t month = 0, year = 0;
    SplitValidity(v.value, month, year);
    EXPECT_EQ(month, v.month) << v.value;
    EXPECT_EQ(year, v.year) << v.value;
    EXPECT_EQ(JoinValidity(v.month, v.year), v.value);
  }
}

TEST_F(IssuedBooks, NewBooksCopiesAndTheDialogsInsertDefaults) {
  TIssuedInvoiceBookRecord fresh{};
  fresh.Nazev = "zbytek";
  // Start plus the insert defaults empties even a name set beforehand, then fills the dates, the
  // number pattern and the rounding codes checked below.
  StartNewIssuedBook(fresh);
  ApplyIssuedBookInsertDefaults(fresh);
  EXPECT_TRUE(fresh.Nazev.empty());
  EXPECT_TRUE(fresh.PredplnVynosy);
  EXPECT_EQ(fresh.ZeDne, " 1. 1.1990");
  EXPECT_EQ(fresh.PlatiOd, 199001);
  EXPECT_EQ(fresh.PlatiDo, 999999);
  EXPECT_EQ(fresh.TvarCislaFa, "DDRRMMCCCC");
  EXPECT_EQ(fresh.Zao, 2);
  EXPECT_EQ(fresh.JakZao, 1);
  EXPECT_EQ(fresh.JakZaoDPH, 2);
  EXPECT_EQ(fresh.JakaFaCastka, 1);

  // A copy keeps every value but the last number, its date, the validity,
  // the due days and the four checked due days.
  TIssuedInvoiceBookRecord source = BookNo(5, "Zdroj");
  source.PoslDoklad = 77;
  source.ZeDne = "31.12.2024";
  source.PlatiOd = 202401;
  source.PlatiDo = 202412;
  source.Splatnost = 30;
  for (int i = 0; i < 5; ++i) source.KontrolaSpl[i] = static_cast<std::uint16_t>(i + 1);
  source.DPH.DPH[1] = 11;
  source.Zao = 0;
  source.TvarCislaFa = "RRCCCC";
  source.ODB = {311, 2, 9};
  TIssuedInvoiceBookRecord copy = source;
  // The copy goes through the same insert defaults as a new book, so only the fields reset by the
  // copy or the defaults may differ from the source.
  StartIssuedBookCopy(copy);
  ApplyIssuedBookInsertDefaults(copy);
  TIssuedInvoiceBookRecord expected = source;
  expected.PoslDoklad = 0;
  expected.ZeDne = " 1. 1.1990";
  expected.PlatiOd = 199001;
  expected.PlatiDo = 999999;
  expected.Splatnost = 14;
  // The first four checked due days return to 14, 30, 45 and 60; the fifth keeps the source's 5.
  expected.KontrolaSpl[0] = 14;
  expected.KontrolaSpl[1] = 30;
  expected.KontrolaSpl[2] = 45;
  expected.KontrolaSpl[3] = 60;
  // A byte comparison of the whole record proves no other field changed; both records start as
  // copies of the same source, so their padding bytes agree as well.
  EXPECT_EQ(std::memcmp(&copy, &expected, sizeof(copy)), 0);
}

TEST_F(IssuedBooks, DialogValuesAreWrittenBack) {
  DataInstallRecord.PlatceDPH = false;
  TIssuedInvoiceBookRecord b = BookNo(3);
  b.DPH.DPH[1] = 11;
  b.DPH_Naklad.DPH[2] = 12;
  b.POD[4].Ucet = {315, 1, 2};
  b.IMPLICITNI_PASMO_PDP = 2;
  // Band 2 of IMPLICITNI_PASMO_PDP loads as item 1 by the band mapping tested above.
  tIssuedBookItems items = LoadIssuedBookItems(b);
  EXPECT_EQ(items.ReverseCharge, 1);
  items.FromMonth = 1;
  items.FromYear = 2024;
  items.ToMonth = 12;
  items.ToYear = 2025;
  items.Advance = true;
  // Rounding item 2 is stored as code 50 and the advance flag as TYP 2, as the checks after
  // StoreIssuedBookItems show.
  items.TotalRounding = 2;
  items.Intro[0] = "Fakturujeme";
  items.Intro[1] = "za sluzby";
  StoreIssuedBookItems(items, b);
  EXPECT_EQ(b.PlatiOd, 202401);
  EXPECT_EQ(b.PlatiDo, 202512);
  EXPECT_EQ(b.TYP, 2);
  EXPECT_EQ(b.Zao, 50);
  EXPECT_EQ(b.IMPLICITNI_PASMO_PDP, 2);
  // An off-balance entry without a currency is cleared with its account.
  EXPECT_EQ(b.POD[4].Ucet.Su, 0);
  // A firm that is no VAT payer keeps no VAT kinds.
  EXPECT_EQ(b.DPH.DPH[1], 0);
  EXPECT_EQ(b.DPH_Naklad.DPH[2], 0);
  EXPECT_EQ(b.UvodPolozkoveCasti.size(), 250u);
  EXPECT_EQ(b.UvodPolozkoveCasti.view().substr(50, 9), "za sluzby");
  // Loading again splits the slots back into lines; slot 2, never filled, comes back empty.
  const tIssuedBookItems again = LoadIssuedBookItems(b);
  EXPECT_EQ(again.Intro[1], "za sluzby");
  EXPECT_TRUE(again.Intro[2].empty());
}

TEST_F(IssuedBooks, DocumentKindsAndCashDesksAreChecked) {
  DataInstallRecord.PlatceDPH = true;
  // Kind 31 with input 3 is the invoicing kind books accept, kind 11 with input 0 the one advance
  // tax documents accept, and kind 41 with input 4 belongs to another input and is refused.
  AddDocumentKind(31, 3);
  AddDocumentKind(11, 0);
  AddDocumentKind(41, 4);
  // Desk 1 takes cash and desk 2 is cashless; the cash slot must name a cash desk, the card slot a
  // cashless one, and 0 leaves a slot unset.
  TCashDeskRecord cash{}, card{};
  cash.Pokladna = 1;
  card.Pokladna = 2;
  card.BEZHOTOVOSTNE = true;
  AddTo(kCashDeskList, cash);
  AddTo(kCashDeskList, card);
  struct tCase {
    const char* name;
    std::uint16_t kind, taxKind;
    bool advance;
    std::uint16_t cash, card;
    const char* message;
    const char* field;
  };
  const tCase cases[] = {
      {"sound", 31, 0, false, 1, 2, "", ""},
      {"no kind", 0, 0, false, 0, 0, "Vámi zadaný druh dokladu neexistuje !", "DruhDokladu"},
      {"kind of another input", 41, 0, false, 0, 0,
       "Pro knihu faktur vydaných je přípustný pouze druh dokladu se zadaným druhem vstupu FAKTURACE !",
       "DruhDokladu"},
      {"advance book without a tax-document kind", 31, 0, true, 0, 0, "Vámi zadaný druh dokladu neexistuje !",
       "DD_UhradZaloh"},
      {"advance book with an invoicing kind for tax documents", 31, 31, true, 0, 0,
       "Pro daňové doklady úhrad zálohových faktur je přípustný pouze druh dokladu se zadaným druhem vstupu "
       "ÚČETNICTVÍ !",
       "DD_UhradZaloh"},
      {"advance book", 31, 11, true, 0, 0, "", ""},
      {"missing cash desk", 31, 0, false, 9, 0, "Pokladna 9 neexistuje v číselníku pokladen.",
       "POKLADNA_CASH"},
      {"cashless desk for cash", 31, 0, false, 2, 0,
       "Pokladna 2 je určena k evidenci bezhovostních plateb např. kartou.", "POKLADNA_CASH"},
      {"cash desk for cards", 31, 0, false, 0, 1,
       "Pokladna 1 NENÍ určena k evidenci bezhovostních plateb např. kartou.", "POKLADNA_CARD"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    TIssuedInvoiceBookRecord b = BookNo(1);
    b.DruhDokladu = c.kind;
    b.DD_UhradZaloh = c.taxKind;
    Str field;
    // The document kinds are checked first and the cash desks only when those pass; field receives
    // the name of the field to focus, and both stay empty when all is sound.
    Str message = CheckIssuedBookDocumentKinds(b, c.advance, &field);
    if (message.empty()) message = CheckBookCashDesks(c.cash, c.card, &field);
    EXPECT_EQ(ToUtf8(message), c.message);
    EXPECT_EQ(ToUtf8(field), c.field);
  }
}

TEST_F(IssuedBooks, RowsShowKindCurrencyTypeAndForms) {
  TIssuedInvoiceBookRecord b = BookNo(12, "Export");
  b.DRUH = 2;
  b.TYP = 2;
  b.ImplicitniMena = "EUR";
  b.TISK_FRM = "FAKTURA";
  // The number is right-aligned in five places and followed by a space, the name padded to 30,
  // then the kind, the currency, the type and the print form.
  EXPECT_EQ(ToUtf8(IssuedBookRow(b)), "   12 " + std::string("Export") + std::string(24, ' ') +
                                          "   Ostatní vývoz    EUR  Zálohová faktura     FAKTURA ");
  b.ImplicitniMena.clear();
  b.DRUH = 9;
  // An unknown kind shows "?" at offset 39, and an empty currency is shown as CZK.
  EXPECT_EQ(ToUtf8(IssuedBookRow(b)).substr(39, 22), "?                CZK  ");
}

TEST_F(IssuedBooks, InsertRefusesNumberZeroAndAnExistingNumber) {
  DataInstallRecord.PlatceDPH = false;
  AddDocumentKind(31, 3);
  AddTo(kIssuedBookList, BookNo(5));
  std::string focused;
  tGuiScript script;
  script.Expect(kList).Key(Qt::Key_Insert);
  // The first F2 is refused because the number is still 0; the dialog stays open with the number
  // field focused.
  script.Expect(kInsert).Inspect(test::Shot("issued-book")).Key(Qt::Key_F2);
  script.Expect(kInsert).Inspect([&](QDialog& d) { focused = FocusedText(d); });
  // The number field has the focus: the typed number replaces the 0.
  script.Inspect([](QDialog&) {
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (edit) edit->setText("5");
  });
  // The document kind is refused next, with its field focused.
  std::string kindFocused;
  // With number 5 typed, the next refusal is the document kind, still 0 from the new book, with
  // its field focused.
  script.Key(Qt::Key_F2).Expect(kInsert).Inspect([&](QDialog& d) { kindFocused = FocusedText(d); });
  script.Inspect([](QDialog&) {
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (edit) edit->setText("31");
  });
  // With kind 31 the number 5 is refused as existing, so the dialog is left with Escape and the
  // list keeps one book.
  script.Key(Qt::Key_F2).Expect(kInsert).Key(Qt::Key_Escape);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditIssuedInvoiceBooks(0);
  EXPECT_TRUE(Shown("Doplňte prosím číslo KFV."));
  EXPECT_EQ(focused, "0");
  EXPECT_TRUE(Shown("Vámi zadaný druh dokladu neexistuje !"));
  EXPECT_EQ(kindFocused, "0");
  EXPECT_TRUE(Shown("Pokoušíte se zadat již existující knihu faktur vydaných ! "));
  EXPECT_EQ(Stored().size(), 1u);
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(IssuedBooks, ACopyKeepsTheSourcesValues) {
  DataInstallRecord.PlatceDPH = false;
  AddDocumentKind(31, 3);
  TIssuedInvoiceBookRecord source = BookNo(5, "Zdroj");
  source.PoslDoklad = 12;
  source.ODB = {311, 4, 0};
  source.Splatnost = 21;
  AddTo(kIssuedBookList, source);
  tGuiScript script;
  // Alt+F7 opens the insert dialog filled from the book under the cursor, which is 5 because the
  // list opens at the number passed to EditIssuedInvoiceBooks.
  script.Expect(kList).Key(Qt::Key_F7, Qt::AltModifier);
  script.Expect(kInsert).Inspect([](QDialog&) {
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (edit) edit->setText("6");
  });
  script.Key(Qt::Key_F2).Expect(kList).Key(Qt::Key_Escape);
  EditIssuedInvoiceBooks(5);
  const auto books = Stored();
  ASSERT_EQ(books.size(), 2u);
  const TIssuedInvoiceBookRecord& copy = books[1];
  EXPECT_EQ(copy.Cislo, 6);
  EXPECT_EQ(ToUtf8(copy.Nazev), "Zdroj");
  // The copy starts its numbering at 0 and gets the due days of a new book, while the source keeps
  // its last number 12.
  EXPECT_EQ(copy.PoslDoklad, 0);
  EXPECT_EQ(copy.ODB.Ae, 4);
  EXPECT_EQ(copy.Splatnost, 14);
  EXPECT_EQ(copy.KontrolaSpl[3], 60);
  EXPECT_EQ(books[0].PoslDoklad, 12);
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(IssuedBooks, KindDocumentOfUseForcesDomesticAndNoAdvance) {
  DataInstallRecord.PlatceDPH = true;
  AddDocumentKind(31, 3);
  TIssuedInvoiceBookRecord b = BookNo(4);
  b.DRUH = 3;
  b.TYP = 2;
  AddTo(kIssuedBookList, b);
  bool advanceEnabled = true, currencyEnabled = true;
  tGuiScript script;
  script.Expect(kList).Key(Qt::Key_Return);
  script.Expect(kEdit).Inspect([&](QDialog& d) {
    for (QCheckBox* c : d.findChildren<QCheckBox*>())
      if (c->text().trimmed() == QString::fromUtf8("Zálohová faktura"))
        advanceEnabled = c->isEnabled() || c->isChecked();
    const auto combos = d.findChildren<QComboBox*>();
    for (QComboBox* c : combos)
      if (c->currentText().trimmed() == "CZK") currencyEnabled = c->isEnabled();
  });
  script.Key(Qt::Key_F2).Expect(kList).Key(Qt::Key_Escape);
  EditIssuedInvoiceBooks(4);
  EXPECT_FALSE(advanceEnabled);
  EXPECT_FALSE(currencyEnabled);
  const auto books = Stored();
  ASSERT_EQ(books.size(), 1u);
  // Saving a book of kind 3 writes TYP 1 and clears the currency, even though it was stored with
  // TYP 2.
  EXPECT_EQ(books[0].TYP, 1);
  EXPECT_TRUE(books[0].ImplicitniMena.empty());
}

TEST_F(IssuedBooks, PasswordsHideBooksAndRestrictTheModes) {
  TIssuedInvoiceBookRecord open = BookNo(1, "Volna");
  TIssuedInvoiceBookRecord mine = BookNo(2, "Moje");
  // Book 2 carries the entered password in slot 3 and book 3 a different one in slot 0; book 1 has
  // none.
  mine.Prava.Heslo[3] = "ABC";
  TIssuedInvoiceBookRecord other = BookNo(3, "Cizi");
  other.Prava.Heslo[0] = "XYZ";
  for (const auto& b : {open, mine, other}) AddTo(kIssuedBookList, b);
  EnteredPassword = "ABC";
  ConfigSwitches.CodeListPasswords = true;
  for (const int level : {1, 2}) {
    SCOPED_TRACE(level);
    UserAccessLevel = static_cast<std::uint8_t>(level);
    EXPECT_EQ(CodeListEditorMode(), level == 1 ? "Z_ENTER" : "A");
    EXPECT_EQ(CodeListPickerMode("I"), level == 1 ? "V" : "I");
    std::vector<std::string> rows;
    tGuiScript script;
    script.Expect(kList).Inspect([&](QDialog& w) { rows = Rows(w); });
    // At level 1 Insert and Delete do nothing: their buttons are not offered.
    if (level == 1) script.Key(Qt::Key_Insert).Key(Qt::Key_Delete);
    script.Expect(kList).Key(Qt::Key_Escape);
    EditIssuedInvoiceBooks(0);
    // Level 1 hides the book whose password differs from the one entered; level 2 lists all three.
    EXPECT_EQ(rows.size(), level == 1 ? 2u : 3u);
  }
  // The Insert and Delete keys pressed at level 1 changed nothing in the stored list.
  EXPECT_EQ(Stored().size(), 3u);
  // EnteredPassword is a global, so it is cleared to keep later tests from seeing it.
  EnteredPassword.clear();
}

TEST_F(IssuedBooks, ABookThatInvoicesNameIsNeitherDeletedNorRenumbered) {
  DataInstallRecord.PlatceDPH = false;
  AddDocumentKind(31, 3);
  AddTo(kIssuedBookList, BookNo(5));
  {
    tZahlFakt headers;
    ASSERT_TRUE(headers.Init(2, 0));
    TIssuedInvoiceHeaderRec h = test::IssuedHeader(1, 100);
    h.KnihaVF = 5;
    headers.AddRecord(&h);
    // The scope ends the header file with Done before IssuedBookUse and the dialog read it; the
    // single header points at book 5 through KnihaVF.
    headers.Done();
  }
  EXPECT_EQ(IssuedBookUse(5), tBookUse::Used);
  EXPECT_EQ(IssuedBookUse(6), tBookUse::Unused);
  tGuiScript script;
  script.Expect(kList).Key(Qt::Key_Delete);
  // The delete is confirmed, yet it is refused afterwards because invoices name the book.
  script.Expect("Opravdu chcete tuto větu zrušit ?").Key(Qt::Key_Return);
  script.Expect(kList).Key(Qt::Key_Return);
  script.Expect(kEdit).Inspect([](QDialog&) {
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (edit) edit->setText("8");
  });
  // Renumbering to 8 is refused the same way, and the edit dialog stays open until Escape.
  script.Key(Qt::Key_F2).Expect(kEdit).Key(Qt::Key_Escape);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditIssuedInvoiceBooks(5);
  EXPECT_TRUE(Shown("Knihu, do níž jsou již vystaveny faktury, nelze zrušit."));
  EXPECT_TRUE(Shown("Knihu, do níž jsou již vystaveny faktury, nelze přečíslovat."));
  const auto books = Stored();
  ASSERT_EQ(books.size(), 1u);
  EXPECT_EQ(books[0].Cislo, 5);
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(IssuedBooks, ThePickerOpensAtTheTypedNumberAndWritesFourDigits) {
  for (std::uint16_t n : {3, 5, 12}) AddTo(kIssuedBookList, BookNo(n));
  tGuiScript script;
  // The picker opens on the typed number, so Return chooses book 5, and the text is written back
  // padded to four digits.
  script.Expect(" Vyberte knihu faktur vydaných ").Key(Qt::Key_Return);
  Str text = "5";
  TIssuedInvoiceBookRecord chosen{};
  EXPECT_TRUE(PickIssuedInvoiceBook(text, &chosen));
  EXPECT_EQ(text, "0005");
  EXPECT_EQ(chosen.Cislo, 5);
  EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace
}  // namespace qir
