// The rules of the accounting-document lines: the column layout and its
// headings, the row geometry, the payment marks of stored lines, the totals
// groups with F6, and the payment-currency table.
#include "documents/U_Radky.h"

#include <gtest/gtest.h>

#include "base/Cp1250.h"

namespace qir {
namespace {

// Collects the nonzero widths of columns 1 to 12 in order, so a layout is compared by its shown
// columns alone: slot 0 is never read and a column of width 0 drops out of the list.
std::vector<int> Widths(const tAcctLineLayout& l) {
  std::vector<int> v;
  for (int i = 1; i <= 12; ++i)
    if (l.Widths[i] != 0) v.push_back(l.Widths[i]);
  return v;
}

// With every setting off there are seven columns and ClientWidth stays 0, and the sixth and
// seventh headings take their long wording.
TEST(AcctLineColumns, AllSettingsOff) {
  const tAcctLineSettings s{};
  const auto l = AcctLineColumns(s);
  EXPECT_EQ(Widths(l), (std::vector<int>{3, 3, 3, 14, 14, 15, 20}));
  EXPECT_EQ(l.Total, 58);
  EXPECT_EQ(l.ClientWidth, 0);
  TDocLines::tColumnHeadings h;
  AcctLineHeadings(s, l, h);
  EXPECT_EQ(h[6].view(), "Variabilní symbol 1"_w);
  EXPECT_EQ(h[7].view(), " Poznámka (VS2)"_w);
  EXPECT_EQ(h[4].view(), "MÁ DÁTI"_w);
}

// The first three settings on with the fourth off give eleven columns, and ClientWidth becomes
// nonzero: 3 + 8 × 78 (the sum of the eleven widths) + 9 × 11 = 726.
TEST(AcctLineColumns, EverythingOnAndResizeForbidden) {
  const tAcctLineSettings s{true, true, true, false};
  const auto l = AcctLineColumns(s);
  EXPECT_EQ(l.Total, 85);
  EXPECT_EQ(Widths(l), (std::vector<int>{3, 3, 3, 5, 10, 10, 3, 14, 14, 10, 3}));
  EXPECT_EQ(l.ClientWidth, 726);
  TDocLines::tColumnHeadings h;
  AcctLineHeadings(s, l, h);
  const char* expected[] = {"Řád.", "SÚ",      "AE",  "Střed.",       "Zakázka", "Partner",
                            "Kód",  "MÁ DÁTI", "DAL", "Var.symbol 1", " Pozn."};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(ToUtf8(h[i + 1]), expected[i]) << i;
}

// The variable symbol narrows with any setting on a fixed window; the note
// heading narrows only with both cost centres and orders, or PAP.
TEST(AcctLineColumns, NarrowingTable) {
  // Each case gives the variable-symbol width, the note width, the note heading and the expected
  // ClientWidth; ClientWidth is nonzero only in the case whose first three settings are all on.
  struct tCase {
    tAcctLineSettings S;
    int Vs, Note;
    const char* NoteHeading;
    int ClientWidth;
  } cases[] = {
      {{true, false, false, true}, 15, 14, " Poznámka (VS2)", 0},
      {{true, false, false, false}, 10, 19, " Poznámka (VS2)", 0},
      {{true, true, false, false}, 10, 8, " Pozn.", 0},
      {{false, false, true, false}, 10, 10, " Pozn.", 0},
      {{false, false, true, true}, 15, 5, " Poznámka (VS2)", 0},
      {{true, true, true, true},
       15,
       3,
       " Poznámka (VS2)",
       3 + 8 * (3 + 3 + 3 + 5 + 10 + 10 + 3 + 14 + 14 + 15 + 3) + 9 * 11},
  };
  // VsColumn and NoteColumn are read from the layout itself, because the column numbers shift as
  // other columns appear or vanish.
  for (const auto& c : cases) {
    const auto l = AcctLineColumns(c.S);
    EXPECT_EQ(l.Widths[l.VsColumn], c.Vs);
    EXPECT_EQ(l.Widths[l.NoteColumn], c.Note);
    EXPECT_EQ(l.ClientWidth, c.ClientWidth);
    TDocLines::tColumnHeadings h;
    AcctLineHeadings(c.S, l, h);
    // The cases show the short note heading only where the fourth setting is false; with it true
    // the long heading stays even when the note is 3 or 5 wide.
    EXPECT_EQ(ToUtf8(h[l.NoteColumn]), c.NoteHeading);
  }
  // Resizing is allowed at 1024×768 with false, and refused when the flag is true or the screen is
  // 640 wide or 480 high.
  EXPECT_TRUE(DocumentMayResize(false, 1024, 768));
  EXPECT_FALSE(DocumentMayResize(true, 1024, 768));
  EXPECT_FALSE(DocumentMayResize(false, 640, 768));
  EXPECT_FALSE(DocumentMayResize(false, 800, 480));
}

// Rows start at 25 and step by 23, so row 7 has Top 25 + 23 × 6 = 163; a height of 22 leaves one
// pixel between rows, the width is 600 − 2 × 2, and the tag is ten times the row number.
TEST(AcctRowGeometry, RowsStackBy23) {
  for (int j : {1, 2, 7}) {
    const auto g = AcctRowGeometry(j, 600);
    EXPECT_EQ(g.Left, 2);
    EXPECT_EQ(g.Top, 25 + 23 * (j - 1));
    EXPECT_EQ(g.Height, 22);
    EXPECT_EQ(g.Width, 596);
    EXPECT_EQ(g.Tag, j * 10);
  }
}

// Kind 0 with a counterpart gives 7 when the payment currency is set and 8 when it is not; kinds 1
// to 4 give 1 or 4 whatever the currency; kinds 12 and 13 give 2 and 5 with a counterpart; kinds
// 14 and 15 give 3 and 6 only with an empty counterpart; a counterpart of blanks counts as empty.
TEST(PaymentMark, KindsWithAndWithoutCounterpart) {
  struct tCase {
    std::uint8_t Kind;
    const char* UD;
    const char* MFa;
    std::uint8_t Mark;
    bool Enterable;
  } cases[] = {
      {0, "", "", 0, true},
      {0, "2026010000001", "EUR", 7, false},
      {0, "2026010000001", "", 8, false},
      {1, "X", "", 1, true},
      {2, "X", "EUR", 1, true},
      {3, "X", "", 4, true},
      {4, "X", "", 4, true},
      {12, "X", "", 2, false},
      {13, "X", "", 5, false},
      {14, "", "", 3, false},
      {15, "", "", 6, false},
      {14, "X", "", 0, true},
      {1, "   ", "", 0, true},
  };
  for (const auto& c : cases) {
    TAcctDocLineRec r{};
    r.DRUH_VSTUPU = c.Kind;
    r.KomplUhr_UD = c.UD;
    r.KomplUhr_MFa = c.MFa;
    EXPECT_EQ(PaymentMarkOf(r), c.Mark) << int(c.Kind) << c.UD;
    // Across these cases only marks 0, 1 and 4 can be entered; marks 2, 3, 5, 6, 7 and 8 cannot.
    EXPECT_EQ(IsMarkEnterable(PaymentMarkOf(r)), c.Enterable) << int(c.Kind);
  }
  // Kinds 9 to 11 are the only locking kinds, and the invoice kinds are 1 to 4 plus 9 and 10, so
  // kinds 9 and 10 are both and kind 11 is locking only.
  for (std::uint8_t k = 0; k <= 15; ++k) {
    EXPECT_EQ(IsLockingKind(k), k == 9 || k == 10 || k == 11) << int(k);
    EXPECT_EQ(IsInvoiceKind(k), (k >= 1 && k <= 4) || k == 9 || k == 10) << int(k);
  }
}

// Setting just the Sec part of SALDO_PAR is enough for IsPaired; the refusal is three lines
// (headline, blank, reason), and its argument picks which of the two account wordings ends it.
TEST(PairedLine, AnyStampPartPairsAndRefusalNamesTheAccount) {
  TAcctDocLineRec r{};
  EXPECT_FALSE(IsPaired(r));
  r.SALDO_PAR.Sec = 1;
  EXPECT_TRUE(IsPaired(r));
  auto saldo = PairedLineRefusal(true);
  EXPECT_EQ(ToUtf8(saldo[0]), "Řádek nelze zrušit !");
  EXPECT_EQ(saldo[1], "");
  EXPECT_EQ(ToUtf8(saldo[2]), "Saldokontní záznam byl vypárován.");
  EXPECT_EQ(ToUtf8(PairedLineRefusal(false)[2]), "Podrozvahový účet byl vypárován.");
}

// An empty line is ordinary; AKT_PAS set to 'X' makes it off-balance, and DruhMeny then picks the
// home group (1) or the foreign group (2).
TEST(AcctLineTotals, GroupsRoundingAndF6) {
  tEditUR line{};
  EXPECT_EQ(TotalsGroupOf(line), tTotalsGroup::Ordinary);
  line.ROZ_.AKT_PAS = 'X';
  line.DruhMeny = 1;
  EXPECT_EQ(TotalsGroupOf(line), tTotalsGroup::OffBalanceHome);
  line.DruhMeny = 2;
  EXPECT_EQ(TotalsGroupOf(line), tTotalsGroup::OffBalanceForeign);

  tAcctLineTotals t;
  // Ten additions of 0.1 sum to exactly 1.0, because each step is rounded before it is stored.
  for (int i = 0; i < 10; ++i) t.Add(tTotalsGroup::Ordinary, 0.1, 0, 1);
  EXPECT_EQ(t.MD[0], 1.0);  // rounded at every step, no drift
  // The fourth argument scales the amounts: left out, it adds, and −1 takes the earlier 40 back
  // out, so the home off-balance MD ends at 0 while its DAL keeps 100.
  t.Add(tTotalsGroup::OffBalanceHome, 40, 100);
  t.Add(tTotalsGroup::OffBalanceForeign, 5, 7);
  t.Add(tTotalsGroup::OffBalanceHome, 40, 0, -1);
  EXPECT_EQ(t.OffMD(), 0.0);
  EXPECT_EQ(t.OffDAL(), 100.0);
  // The home label carries a trailing blank, while the foreign label below drops the trailing
  // blank of "EUR ".
  EXPECT_EQ(t.OffLabel("CZK", "EUR "), Str("[ CZK ] "));

  EXPECT_FALSE(t.Toggle(false));  // first item of the currency box: nothing
  EXPECT_EQ(t.Mode, 1);
  // Toggle(true) switches between modes 1 and 2; in mode 2 the off-balance sums and label come
  // from the foreign group (5 and 7).
  EXPECT_TRUE(t.Toggle(true));
  EXPECT_EQ(t.Mode, 2);
  EXPECT_EQ(t.OffMD(), 5.0);
  EXPECT_EQ(t.OffDAL(), 7.0);
  EXPECT_EQ(t.OffLabel("CZK", "EUR "), Str("[ EUR ]"));
  EXPECT_TRUE(t.Toggle(true));
  EXPECT_EQ(t.Mode, 1);
  // Clear zeroes both the MD and the DAL arrays.
  t.Clear();
  EXPECT_EQ(t.MD[0], 0.0);
  EXPECT_EQ(t.DAL[1], 0.0);
}

// Enter puts a new currency into the first free entry and takes the document kind from the
// identification; a currency that is already there is accepted and keeps its first identification.
TEST(PaymentCurrencyTable, FirstFreeTakesKnownEndsFullRefuses) {
  tPaymentCurrencyTable t;
  EXPECT_TRUE(t.Enter("EUR", "202601000400012"));
  EXPECT_EQ(t.Entries[0].DruhDokladu, 4);
  EXPECT_EQ(t.Entries[0].Identifikace, std::string_view("202601000400012"));
  EXPECT_TRUE(t.Enter("EUR", "999999999999999"));  // already there
  EXPECT_EQ(t.Entries[1].Mena.view(), "");
  EXPECT_EQ(t.Entries[0].Identifikace, std::string_view("202601000400012"));
  const char* codes[] = {"USD", "GBP", "CHF", "PLN", "HUF", "JPY", "SEK", "NOK",
                         "DKK", "AUD", "CAD", "CNY", "RUB", "TRY", "RON"};
  // EUR plus these 15 codes fill all 16 entries; after that a new code is refused, while a code
  // already held is still accepted.
  for (const char* c : codes) EXPECT_TRUE(t.Enter(c, "x"));
  EXPECT_FALSE(t.Enter("BGN", "x"));
  EXPECT_TRUE(t.Enter("RON", "x"));
  // Clear empties every entry, including the last one.
  t.Clear();
  EXPECT_TRUE(t.Entries[15].Mena.empty());
}

}  // namespace
}  // namespace qir
