/*
 * Reads an accounting document's saved tables straight from the SQLite databases and checks what a
 * save must leave behind. A tReader opens the accounting directory's database read-only and
 * attaches the invoice and chart databases. Every check goes through its Query, which returns all
 * values as text. ExpectSaveInvariants runs the whole-document check, the link check, key
 * uniqueness, the payment records of the lines and the unpaid sums of their invoices.
 * TableSnapshot with ExpectSameTables, InvoiceState, and HistoryState with ExpectOneMoreHistory
 * let a test capture state before a save and compare it afterwards.
 */
#include "tests/support/SaveInvariants.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <set>

#include "base/AcctValues.h"
#include "base/Rounding.h"
#include "records/Engine.h"

namespace qir::test {

namespace {

// One read connection over the accounting directory with the invoice and
// chart directories attached as f, l and c.
class tReader {
 public:
  // The schema names f, l and c are what the queries below put before the issued-invoice,
  // received-invoice and chart tables; a directory left empty is not attached.
  explicit tReader(const tSaveTables& t) : t_(t) {
    sqlite3_open_v2((t.acctDir + std::string(kDirDatabaseName)).c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
    // Waits up to 5000 ms on a locked database instead of failing at once with a busy error.
    sqlite3_busy_timeout(db_, 5000);
    Attach(t.issuedDir, "f");
    Attach(t.receivedDir, "l");
    Attach(t.chartDir, "c");
  }
  ~tReader() { sqlite3_close(db_); }

  // Looks the table up in the given schema's sqlite_master; true when a row comes back.
  bool Has(const std::string& schema, const std::string& table) {
    return !Query("SELECT 1 FROM " + schema + ".sqlite_master WHERE type='table' AND name='" + table + "'",
                  {})
                .empty();
  }
  // Rows of columns as text (NULL as "").
  std::vector<std::vector<std::string>> Query(const std::string& sql, const std::vector<std::string>& args) {
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* s = nullptr;
    // A statement that does not prepare records a test failure and yields no rows; arguments bind
    // as text to ?1, ?2, ... in order.
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
      return rows;
    }
    for (std::size_t i = 0; i < args.size(); ++i)
      sqlite3_bind_text(s, static_cast<int>(i + 1), args[i].c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int c = 0; c < sqlite3_column_count(s); ++c) {
        const unsigned char* v = sqlite3_column_text(s, c);
        row.emplace_back(v ? reinterpret_cast<const char*>(v) : "");
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(s);
    return rows;
  }
  // Table names carry the year as a suffix and are quoted; e.g. with year "X", T("UDPO") is the
  // quoted name UDPOX.
  std::string T(const std::string& name) const { return "\"" + name + t_.year + "\""; }

 private:
  // Attaches dir's database under the schema name; the file path goes in as a bound parameter.
  void Attach(const std::string& dir, const char* schema) {
    if (dir.empty()) return;
    const std::string file = dir + std::string(kDirDatabaseName);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db_, (std::string("ATTACH DATABASE ? AS ") + schema).c_str(), -1, &s, nullptr);
    sqlite3_bind_text(s, 1, file.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(s);
    sqlite3_finalize(s);
  }
  const tSaveTables& t_;
  sqlite3* db_ = nullptr;
};

// Empty text, which Query returns for NULL, reads as 0 in D and L.
double D(const std::string& s) { return s.empty() ? 0.0 : std::stod(s); }
long long L(const std::string& s) { return s.empty() ? 0 : std::stoll(s); }
// Two amounts count as equal when Rounded(2, ...) gives the same value for both.
bool Same2(double a, double b) { return Rounded(2, a) == Rounded(2, b); }

struct tLine {
  long long radek = 0, druh = 0, su = 0, ae = 0;
  double md = 0, dal = 0;
  std::string invoice, prepayment;
};

// Lines come ordered by RADEK; invoice is the first 15 characters of the trimmed KLICVSTUPU,
// matching the 15-character comparisons in the invoice tables below, and prepayment is the trimmed
// PLATBA_PREDEM.
std::vector<tLine> LinesOf(tReader& r, int flag, const std::string& ident) {
  std::vector<tLine> lines;
  for (const auto& row :
       r.Query("SELECT RADEK, DRUH_VSTUPU, SU, AE, MA_DATI, DAL, substr(rtrim(KLICVSTUPU),1,15), "
               "rtrim(PLATBA_PREDEM) FROM " +
                   r.T("UDPO") + " WHERE PRIZNAK=?1 AND rtrim(IDENTIFIKACE)=rtrim(?2) ORDER BY RADEK",
               {std::to_string(flag), ident}))
    lines.push_back({L(row[0]), L(row[1]), L(row[2]), L(row[3]), D(row[4]), D(row[5]), row[6], row[7]});
  return lines;
}

// One header; the lines numbered 1..POCET_RADKU; the totals over the lines
// that are not off-balance balanced and equal to CELKEM_MD and CELKEM_DAL.
void ExpectWholeDocument(tReader& r, const tSaveTables& t, int flag, const std::string& ident) {
  const auto headers = r.Query("SELECT CELKEM_MD, CELKEM_DAL, POCET_RADKU FROM " + r.T("UDHL") +
                                   " WHERE PRIZNAK=?1 AND rtrim(IDENTIFIKACE)=rtrim(?2)",
                               {std::to_string(flag), ident});
  // An ASSERT ends this check unless there is exactly one header, so the totals below are never
  // compared against a missing one.
  ASSERT_EQ(headers.size(), 1u) << "one header";
  const double celkemMd = D(headers[0][0]), celkemDal = D(headers[0][1]);
  const long long count = L(headers[0][2]);
  const std::vector<tLine> lines = LinesOf(r, flag, ident);

  // Totals over the lines that are not off-balance.
  std::set<long long> offBalance;
  // Off-balance accounts are those with AKT_PAS X or 88 in the chart, keyed SE * 1000 + AE; e.g.
  // SE 395 and AE 7 give 395007, which a line with SU 395 and AE 7 matches. Without a chart table
  // every line counts.
  if (!t.chartTable.empty() && r.Has("c", t.chartTable))
    for (const auto& row : r.Query("SELECT SE, AE, AKT_PAS FROM c.\"" + t.chartTable + "\"", {}))
      if (row[2] == "X" || row[2] == "88") offBalance.insert(L(row[0]) * 1000 + L(row[1]));
  double md = 0, dal = 0;
  for (const tLine& l : lines)
    if (!offBalance.count(l.su * 1000 + l.ae)) {
      // Each partial sum is rounded to 2 places, so small binary errors do not build up over many
      // lines.
      md = Rounded(2, md + l.md);
      dal = Rounded(2, dal + l.dal);
    }
  EXPECT_TRUE(Same2(md, dal)) << md << " / " << dal;
  EXPECT_TRUE(Same2(md, celkemMd)) << md << " / CELKEM_MD " << celkemMd;
  EXPECT_TRUE(Same2(dal, celkemDal)) << dal << " / CELKEM_DAL " << celkemDal;

  // Lines 1..POCET_RADKU.
  ASSERT_EQ(static_cast<long long>(lines.size()), count) << "POCET_RADKU";
  // As lines are ordered by RADEK, numbering without gaps or repeats means line i holds RADEK i +
  // 1.
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].radek, static_cast<long long>(i + 1));
}

// The links of the lines (KomplUhr_UD, KomplUhr_Rad) both ways: a line that
// names another line is named back by it, in this document or another one;
// every other document linked or named as a tax document is whole.
void ExpectLinks(tReader& r, const tSaveTables& t, int flag, const std::string& ident) {
  const std::string lines = r.T("UDPO");
  std::set<std::string> others;
  for (const auto& row :
       r.Query("SELECT RADEK, rtrim(KomplUhr_UD), KomplUhr_Rad, rtrim(DAN_DOK_PL_ZAL) FROM " + lines +
                   " WHERE PRIZNAK=?1 AND rtrim(IDENTIFIKACE)=rtrim(?2)",
               {std::to_string(flag), ident})) {
    const std::string& ud = row[1];
    // A tax-document identification counts only when it is exactly 15 characters after trimming.
    if (row[3].size() == 15) others.insert(row[3]);
    // Skipped: lines with no link, with a non-positive linked line number, and a line linked to
    // itself in the same document.
    if (ud.empty() || L(row[2]) <= 0 || (ud == ident && row[2] == row[0])) continue;
    SCOPED_TRACE("line " + row[0] + " linked to " + ud + " line " + row[2]);
    // The linked line is looked up with PRIZNAK 0 and must name this document and this line in
    // return.
    const auto back = r.Query("SELECT rtrim(KomplUhr_UD), KomplUhr_Rad FROM " + lines +
                                  " WHERE PRIZNAK=0 AND rtrim(IDENTIFIKACE)=?1 AND RADEK=?2",
                              {ud, row[2]});
    ASSERT_EQ(back.size(), 1u) << "the linked line exists";
    EXPECT_EQ(back[0][0], ident) << "and names this document";
    EXPECT_EQ(back[0][1], row[0]) << "and this line";
    // Links inside this document need no separate whole-document check.
    if (ud != ident) others.insert(ud);
  }
  // The reverse direction: lines of other documents that name this one must be named back by the
  // line they point to.
  for (const auto& row : r.Query("SELECT rtrim(IDENTIFIKACE), RADEK, KomplUhr_Rad FROM " + lines +
                                     " WHERE rtrim(KomplUhr_UD)=rtrim(?1) AND rtrim(IDENTIFIKACE)<>rtrim(?1)",
                                 {ident})) {
    SCOPED_TRACE("line " + row[1] + " of " + row[0] + " linked to line " + row[2]);
    const auto back = r.Query("SELECT rtrim(KomplUhr_UD), KomplUhr_Rad FROM " + lines +
                                  " WHERE PRIZNAK=?1 AND rtrim(IDENTIFIKACE)=rtrim(?2) AND RADEK=?3",
                              {std::to_string(flag), ident, row[2]});
    ASSERT_EQ(back.size(), 1u) << "the line it names exists";
    EXPECT_EQ(back[0][0], row[0]);
    EXPECT_EQ(back[0][1], row[1]);
  }
  // Every other document found above is checked with flag 0, the flag the link lookups use.
  for (const std::string& other : others) {
    SCOPED_TRACE("generated document " + other);
    ExpectWholeDocument(r, t, 0, other);
  }
}

}  // namespace

void ExpectSaveInvariants(const tSaveTables& t, int flag, const std::string& ident) {
  SCOPED_TRACE("save invariants of " + std::to_string(flag) + ident);
  tReader r(t);
  ExpectWholeDocument(r, t, flag, ident);
  ExpectLinks(r, t, flag, ident);
  // The lines are read again here for the payment checks below.
  const std::vector<tLine> lines = LinesOf(r, flag, ident);

  // Unique keys of UDHL.
  EXPECT_EQ(r.Query("SELECT count(*) - count(DISTINCT W_INDEX_01) FROM " + r.T("UDHL"), {})[0][0], "0")
      << "UDHL key 1 unique";
  // For each listed series, key 2 must be unique among the headers whose IDENTIFIKACE holds that
  // series in characters 7..10.
  for (const std::string& series : t.yearNumberedSeries)
    EXPECT_EQ(r.Query("SELECT count(*) - count(DISTINCT W_INDEX_02) FROM " + r.T("UDHL") +
                          " WHERE substr(IDENTIFIKACE,7,4)=?1",
                      {series})[0][0],
              "0")
        << "UDHL key 2 unique in series " << series;

  // The payments of the lines.
  const bool issuedTable = r.Has("f", "FaUF" + t.year), receivedTable = r.Has("l", "LFUF" + t.year);
  std::set<std::string> issuedInvoices, receivedInvoices;
  std::set<long long> issuedLines, receivedLines;
  for (const tLine& l : lines) {
    SCOPED_TRACE("line " + std::to_string(l.radek));
    // DRUH_VSTUPU 1, 2 and 9 pay issued invoices and 3, 4 and 10 pay received ones; a line of any
    // other kind has no payment record to check.
    const bool issued = l.druh == 1 || l.druh == 2 || l.druh == 9;
    const bool received = l.druh == 3 || l.druh == 4 || l.druh == 10;
    if (issued) {
      ASSERT_TRUE(issuedTable);
      const auto pay = r.Query("SELECT Uhrada FROM f." + r.T("FaUF") +
                                   " WHERE rtrim(IdentifikaceUD)=rtrim(?1) AND RadekUD=?2 AND "
                                   "substr(rtrim(IdentifikaceFa),1,15)=?3",
                               {ident, std::to_string(l.radek), l.invoice});
      ASSERT_EQ(pay.size(), 1u) << "one FaUF record";
      // An issued payment equals the line's DAL − MD; e.g. a line with MD 0 and DAL 1210 must
      // carry Uhrada 1210. A received payment below uses MD − DAL instead.
      EXPECT_TRUE(Same2(D(pay[0][0]), Rounded(2, l.dal - l.md))) << pay[0][0];
      issuedInvoices.insert(l.invoice);
      issuedLines.insert(l.radek);
    } else if (received) {
      ASSERT_TRUE(receivedTable);
      const auto pay = r.Query("SELECT UHRADA FROM l." + r.T("LFUF") +
                                   " WHERE rtrim(IDENTIFIKACE_UD)=rtrim(?1) AND RADEK_UD=?2 AND "
                                   "substr(rtrim(IDENTIFIKACE_FA),1,15)=?3",
                               {ident, std::to_string(l.radek), l.invoice});
      ASSERT_EQ(pay.size(), 1u) << "one LFUF record";
      EXPECT_TRUE(Same2(D(pay[0][0]), Rounded(2, l.md - l.dal))) << pay[0][0];
      receivedInvoices.insert(l.invoice);
      receivedLines.insert(l.radek);
    }
    // A line with a prepayment needs exactly one UPLP record for its document and line; this is
    // checked only when the UPLP table exists.
    if (!l.prepayment.empty() && r.Has("main", "UPLP" + t.year))
      EXPECT_EQ(
          r.Query("SELECT count(*) FROM " + r.T("UPLP") + " WHERE rtrim(IDENTIFIKACE)=rtrim(?1) AND RADEK=?2",
                  {ident, std::to_string(l.radek)})[0][0],
          "1")
          << "UPLP record of the prepayment";
  }
  // No payment of a line the document does not have.
  if (issuedTable)
    for (const auto& row :
         r.Query("SELECT RadekUD FROM f." + r.T("FaUF") + " WHERE rtrim(IdentifikaceUD)=rtrim(?1)", {ident}))
      EXPECT_TRUE(issuedLines.count(L(row[0]))) << "FaUF of missing line " << row[0];
  // Payment records of this document whose line was not counted above point at a line that is
  // missing or is of another kind.
  if (receivedTable)
    for (const auto& row : r.Query(
             "SELECT RADEK_UD FROM l." + r.T("LFUF") + " WHERE rtrim(IDENTIFIKACE_UD)=rtrim(?1)", {ident}))
      EXPECT_TRUE(receivedLines.count(L(row[0]))) << "LFUF of missing line " << row[0];

  // The invoices: unpaid = converted total − payments.
  for (const std::string& inv : issuedInvoices) {
    // Unpaid must equal the total converted by ConvertByRate with the invoice's rate amount and
    // rate, minus the payments from every document; total() gives 0.0 when there are none.
    const auto h = r.Query("SELECT CastkaCelkem, MnozstviKurzu, Kurz, NezaplacenaCastka FROM f." +
                               r.T("FAHL") + " WHERE rtrim(Identifikace)=?1",
                           {inv});
    ASSERT_EQ(h.size(), 1u) << "issued invoice " << inv;
    const auto sum = r.Query(
        "SELECT total(Uhrada) FROM f." + r.T("FaUF") + " WHERE substr(rtrim(IdentifikaceFa),1,15)=?1", {inv});
    EXPECT_TRUE(Same2(D(h[0][3]), ConvertByRate(D(h[0][0]), D(h[0][1]), D(h[0][2])) - D(sum[0][0])))
        << "unpaid of issued " << inv << ": " << h[0][3];
  }
  for (const std::string& inv : receivedInvoices) {
    const auto h = r.Query("SELECT CASTKA_CELKEM, MNOZSTVI_KURZU, KURZ, CASTKA_NEZAPL FROM l." + r.T("LFHL") +
                               " WHERE rtrim(IDENTIFIKACE)=?1",
                           {inv});
    ASSERT_EQ(h.size(), 1u) << "received invoice " << inv;
    const auto sum = r.Query(
        "SELECT total(UHRADA) FROM l." + r.T("LFUF") + " WHERE substr(rtrim(IDENTIFIKACE_FA),1,15)=?1",
        {inv});
    EXPECT_TRUE(Same2(D(h[0][3]), ConvertByRate(D(h[0][0]), D(h[0][1]), D(h[0][2])) - D(sum[0][0])))
        << "unpaid of received " << inv << ": " << h[0][3];
  }
}

// Each table with rows becomes a title line followed by one line per row in rowid order, with each
// column's bytes after a '|', where a NULL adds only the '|'; a directory without a database gives
// one marker line instead.
std::vector<std::string> TableSnapshot(const std::vector<std::string>& dirs) {
  std::vector<std::string> all;
  for (const std::string& dir : dirs) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((dir + std::string(kDirDatabaseName)).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
      sqlite3_close(db);
      all.push_back(dir + ": no database");
      continue;
    }
    sqlite3_busy_timeout(db, 5000);
    std::vector<std::string> tables;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1, &s,
                       nullptr);
    // s is checked because a failed prepare leaves it null, and the loop then reads nothing.
    while (s && sqlite3_step(s) == SQLITE_ROW)
      tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    for (const std::string& table : tables) {
      // A table that an open created empty holds no data yet.
      bool first = true;
      const std::string sql = "SELECT * FROM \"" + table + "\" ORDER BY rowid";
      sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
      while (s && sqlite3_step(s) == SQLITE_ROW) {
        if (first) all.push_back(dir + " " + table);
        first = false;
        std::string row;
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
          const void* blob = sqlite3_column_blob(s, c);
          const int n = sqlite3_column_bytes(s, c);
          row += '|';
          if (blob) row.append(static_cast<const char*>(blob), static_cast<std::size_t>(n));
        }
        all.push_back(row);
      }
      sqlite3_finalize(s);
    }
    sqlite3_close(db);
  }
  return all;
}

void ExpectSameTables(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  if (before == after) return;
  std::size_t i = 0;
  while (i < before.size() && i < after.size() && before[i] == after[i]) ++i;
  // Only the first differing entry is reported; "(end)" marks the list that ran out, e.g. when the
  // after list has extra rows at its end.
  ADD_FAILURE() << "the tables changed at entry " << i
                << ":\n  before: " << (i < before.size() ? before[i] : std::string("(end)"))
                << "\n  after:  " << (i < after.size() ? after[i] : std::string("(end)"));
}

// Keys are "F" or "L" followed by the invoice identification, and values are the selected columns
// joined by '|'; an invoice named on several lines gives one entry. Both invoice tables are
// searched for each line's invoice.
std::map<std::string, std::string> InvoiceState(const tSaveTables& t, int flag, const std::string& ident) {
  tReader r(t);
  std::map<std::string, std::string> state;
  for (const tLine& l : LinesOf(r, flag, ident)) {
    if (l.invoice.empty()) continue;
    if (r.Has("f", "FAHL" + t.year))
      for (const auto& row :
           r.Query("SELECT NezaplacenaCastka, NEZAPLACENO_CIZI_MENA, CASTKA_PRIKAZU FROM f." + r.T("FAHL") +
                       " WHERE rtrim(Identifikace)=?1",
                   {l.invoice}))
        state["F" + l.invoice] = row[0] + "|" + row[1] + "|" + row[2];
    if (r.Has("l", "LFHL" + t.year))
      for (const auto& row :
           r.Query("SELECT CASTKA_UHRAD, CASTKA_NEZAPL, NEZAPLACENO_CIZI_MENA, CASTKA_PRIKAZU "
                   "FROM l." +
                       r.T("LFHL") + " WHERE rtrim(IDENTIFIKACE)=?1",
                   {l.invoice}))
        state["L" + l.invoice] = row[0] + "|" + row[1] + "|" + row[2] + "|" + row[3];
  }
  return state;
}

tHistoryState HistoryState(const tSaveTables& t, int flag, const std::string& ident) {
  tReader r(t);
  tHistoryState h;
  if (r.Has("main", "UDHH" + t.year)) {
    // max(PORADI) over no rows is NULL and reads as 0, so a document with no history yet gives 0
    // headers and lastPoradi 0.
    const auto row = r.Query("SELECT count(*), max(PORADI) FROM " + r.T("UDHH") +
                                 " WHERE UH_PRIZNAK=?1 AND rtrim(UH_IDENTIFIKACE)=rtrim(?2)",
                             {std::to_string(flag), ident});
    h.headers = L(row[0][0]);
    h.lastPoradi = L(row[0][1]);
  }
  if (r.Has("main", "UDPH" + t.year))
    h.lines = L(r.Query(
        "SELECT count(*) FROM " + r.T("UDPH") + " WHERE UR_PRIZNAK=?1 AND rtrim(UR_IDENTIFIKACE)=rtrim(?2)",
        {std::to_string(flag), ident})[0][0]);
  return h;
}

// Example: before 2 headers with PORADI 2 and 10 lines, saving a document of 4 lines must give 3
// headers, PORADI 3 and 14 lines.
void ExpectOneMoreHistory(const tHistoryState& before, const tHistoryState& after, long long lineCount) {
  EXPECT_EQ(after.headers, before.headers + 1) << "one more UDHH record";
  EXPECT_EQ(after.lines, before.lines + lineCount) << "POCET_RADKU more UDPH records";
  EXPECT_EQ(after.lastPoradi, before.lastPoradi + 1) << "the next PORADI";
}

}  // namespace qir::test
