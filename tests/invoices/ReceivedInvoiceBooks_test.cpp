// Books of received invoices: new books, the values written back, the checks
// and the dialog's refusals.
#include <gtest/gtest.h>

#include "invoices/IssuedInvoiceBooks.h"
#include "invoices/ReceivedInvoiceBooks.h"
#include "tests/invoices/BookWorld.h"
#include "tests/support/TestProgram.h"

namespace qir {
namespace {

// Every test in this file runs inside a tTempWorld built from this directory template, where
// XXXXXX is the usual placeholder that gets a unique suffix.
QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-receivedbooks-XXXXXX"));

using test::tGuiScript;

// Window titles that the GUI scripts wait for: the book list, the insert dialog and the edit
// dialog.
constexpr const char* kList = "Aktualizace číselníku knih faktur došlých";
constexpr const char* kInsert = "KNIHA FAKTUR DOŠLÝCH - pořízení";
constexpr const char* kEdit = "KNIHA FAKTUR DOŠLÝCH - oprava";

class ReceivedBooks : public test::tBookWorld {
 protected:
  // Reads back every record of kReceivedBookList in stored order, so a test checks what the dialog
  // actually saved rather than its in-memory copy.
  std::vector<TReceivedInvoiceBookRecord> Stored() {
    return Records<TReceivedInvoiceBookRecord>(kReceivedBookList);
  }
  // Types into whichever line edit holds focus when the script inspects the dialog; if focus is on
  // any other widget, nothing changes and the later check catches it.
  static void SetFocused(const char* text) {
    if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())) edit->setText(text);
  }
};

TEST_F(ReceivedBooks, NewBooksAndCopies) {
  TReceivedInvoiceBookRecord b{};
  StartNewReceivedBook(b);
  EXPECT_TRUE(b.PREDPLN_NAKLADY);
  EXPECT_EQ(b.NAKLADY.Su, 500);
  EXPECT_EQ(b.ZAO_NAKLAD.Su, 548);
  EXPECT_EQ(b.ZAO_VYNOSY.Su, 648);
  // Validity bounds are year*100+month numbers, as the next test shows with 2024/1 becoming
  // 202401; a new book spans 199001 to 999999.
  EXPECT_EQ(b.PLATI_OD, 199001);
  EXPECT_EQ(b.PLATI_DO, 999999);
  // The insert defaults are applied on top of the new-book values and add 14 due days and 60 in
  // KONTROLA[3].
  ApplyReceivedBookInsertDefaults(b);
  EXPECT_EQ(b.SPLATNOST, 14);
  EXPECT_EQ(b.KONTROLA[3], 60);
  // A copy keeps the source's due days.
  b.CISLO = 4;
  b.SPLATNOST = 30;
  b.POSL_DOKLAD = 9;
  // The copy keeps SPLATNOST at 30 through the insert defaults but resets POSL_DOKLAD from 9 to 0.
  StartReceivedBookCopy(b);
  ApplyReceivedBookInsertDefaults(b);
  EXPECT_EQ(b.SPLATNOST, 30);
  EXPECT_EQ(b.POSL_DOKLAD, 0);
}

TEST_F(ReceivedBooks, ValuesWrittenBack) {
  // Inputs (payer, advance, instalments, kind, band) and the values expected after storing, plus
  // whether the VAT kinds in b.DPH survive.
  struct tCase {
    const char* name;
    bool payer, advance, instalments;
    std::uint8_t kind, band;
    std::uint8_t storedKind, storedType, storedBand;
    bool storedInstalments;
    bool kindsKept;
  };
  // Row one: instalments with an advance store DRUH 0 although kind 2 was chosen; row two: without
  // an advance the instalment flag is cleared; row four: a non-payer keeps kind 1 but stores band
  // 0 and no VAT kinds.
  const tCase cases[] = {
      {"instalments force kind 0", true, true, true, 2, 1, 0, 2, 1, true, true},
      {"no advance clears instalments", true, false, true, 2, 2, 2, 1, 2, false, true},
      {"the empty fourth kind is 0", true, false, false, 3, 0, 0, 1, 0, false, true},
      {"no VAT payer keeps no kinds", false, false, false, 1, 2, 1, 1, 0, false, false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // PlatceDPH is global state, so each case sets it before building the book.
    DataInstallRecord.PlatceDPH = c.payer;
    TReceivedInvoiceBookRecord b{};
    StartNewReceivedBook(b);
    b.DRUH = c.kind;
    b.SPLATKOVY_KALENDAR = c.instalments;
    // Bands 0..5 get 10..15, so a surviving band 1 reads 11 and a cleared one reads 0.
    for (int band = 0; band < 6; ++band) b.DPH.DPH[band] = static_cast<std::uint16_t>(10 + band);
    tReceivedBookItems items = LoadReceivedBookItems(b);
    items.Advance = c.advance;
    items.DefaultBand = c.band;
    items.FromMonth = 1;
    items.FromYear = 2024;
    items.ToMonth = 12;
    items.ToYear = 2025;
    // From/To month and year are folded into PLATI_OD = 2024*100+1 = 202401 and PLATI_DO =
    // 2025*100+12 = 202512.
    StoreReceivedBookItems(items, b);
    EXPECT_EQ(b.DRUH, c.storedKind);
    EXPECT_EQ(b.TYP, c.storedType);
    EXPECT_EQ(b.IMPL_PASMO_DPH, c.storedBand);
    EXPECT_EQ(static_cast<bool>(b.SPLATKOVY_KALENDAR), c.storedInstalments);
    EXPECT_EQ(b.PLATI_OD, 202401);
    EXPECT_EQ(b.PLATI_DO, 202512);
    // Band 5 never keeps a kind; outside regime 6 band 3 neither.
    EXPECT_EQ(b.DPH.DPH[5], 0);
    EXPECT_EQ(b.DPH.DPH[1], c.kindsKept ? 11 : 0);
  }
}

TEST_F(ReceivedBooks, DocumentKindsNeedTheirInputKinds) {
  DataInstallRecord.PlatceDPH = true;
  // AddDocumentKind registers a document kind number with its input kind; 41 has input kind 4, 31
  // has 3, 11 has 0.
  AddDocumentKind(41, 4);
  AddDocumentKind(31, 3);
  AddDocumentKind(11, 0);
  TReceivedInvoiceBookRecord b{};
  b.DRUH_DOKLADU = 31;
  Str field;
  // Kind 31 with input kind 3 is refused with the message naming the input kind LIKVIDACE, while
  // kind 41 with input kind 4 is accepted.
  EXPECT_EQ(ToUtf8(CheckReceivedBookDocumentKinds(b, false, &field)),
            "Pro knihu faktur došlých je přípustný pouze druh dokladu se zadaným druhem vstupu LIKVIDACE !");
  b.DRUH_DOKLADU = 41;
  EXPECT_TRUE(CheckReceivedBookDocumentKinds(b, false, &field).empty());
  // With the second argument true the advance-payment kind DD_UhradZaloh is checked as well; left
  // at 0, it names no registered kind, and field reports which member failed.
  EXPECT_EQ(ToUtf8(CheckReceivedBookDocumentKinds(b, true, &field)), "Vámi zadaný druh dokladu neexistuje !");
  EXPECT_EQ(ToUtf8(field), "DD_UhradZaloh");
  b.DD_UhradZaloh = 11;
  EXPECT_TRUE(CheckReceivedBookDocumentKinds(b, true, &field).empty());
}

// Number 0 is refused on insert, and saving an existing book while cost centres are not in use
// leaves its stored NAKLADY.Stred of 77 intact.
TEST_F(ReceivedBooks, InsertRefusesNumberZeroAndKeepsHiddenCostCentres) {
  DataInstallRecord.PlatceDPH = false;
  DataInstallRecord.CostCentresUsed = false;
  AddDocumentKind(41, 4);
  TReceivedInvoiceBookRecord old{};
  StartNewReceivedBook(old);
  old.CISLO = 2;
  old.DRUH_DOKLADU = 41;
  old.NAKLADY.Stred = 77;
  old.TYP = 1;
  AddTo(kReceivedBookList, old);
  tGuiScript script;
  // The script: Insert opens an empty book, F2 is refused because the number is 0 and the insert
  // dialog stays, Escape drops it, Return opens book 2 for editing, F2 saves it, Escape leaves the
  // list.
  script.Expect(kList).Key(Qt::Key_Insert);
  script.Expect(kInsert).Inspect(test::Shot("received-book")).Key(Qt::Key_F2);
  script.Expect(kInsert).Key(Qt::Key_Escape);
  script.Expect(kList).Key(Qt::Key_Return);
  script.Expect(kEdit).Key(Qt::Key_F2);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditReceivedInvoiceBooks();
  EXPECT_TRUE(Shown("Doplňte prosím číslo KFD."));
  const auto books = Stored();
  ASSERT_EQ(books.size(), 1u);
  EXPECT_EQ(books[0].NAKLADY.Stred, 77);
  // Pending counts the scripted steps not consumed; 0 means every window appeared in the expected
  // order.
  EXPECT_EQ(script.Pending(), 0u);
}

TEST_F(ReceivedBooks, AnExistingNumberIsRefusedInTheSameDialog) {
  DataInstallRecord.PlatceDPH = false;
  AddDocumentKind(41, 4);
  // Two stored books numbered 2 and 3; the edit opens the first of them.
  for (std::uint16_t n : {2, 3}) {
    TReceivedInvoiceBookRecord b{};
    StartNewReceivedBook(b);
    b.CISLO = n;
    b.DRUH_DOKLADU = 41;
    AddTo(kReceivedBookList, b);
  }
  tGuiScript script;
  script.Expect(kList).Key(Qt::Key_Return);
  // Renumbering book 2 to 3 collides with the existing book 3, so F2 shows the refusal and the
  // edit dialog stays open for the next attempt.
  script.Expect(kEdit).Inspect([](QDialog&) { SetFocused("3"); }).Key(Qt::Key_F2);
  script.Expect(kEdit).Inspect([](QDialog&) { SetFocused("4"); }).Key(Qt::Key_F2);
  script.Expect(kList).Key(Qt::Key_Escape);
  EditReceivedInvoiceBooks();
  EXPECT_TRUE(Shown("Pokoušíte se zadat již existující knihu faktur došlých !"));
  const auto books = Stored();
  // After renumbering to 4 the list holds the untouched 3 first and the edited book, now 4,
  // second.
  ASSERT_EQ(books.size(), 2u);
  EXPECT_EQ(books[0].CISLO, 3);
  EXPECT_EQ(books[1].CISLO, 4);
  EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace
}  // namespace qir
