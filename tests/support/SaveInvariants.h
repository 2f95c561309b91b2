// The one checker of what a saved accounting document must satisfy, as
// another station reads the tables: run after every save, failed save and
// killed save of a test.
//
//   test::tSaveTables t{Dir("U"), Dir("F"), Dir("L"), "2024"};
//   test::ExpectSaveInvariants(t, 0, "202403  1200001");
//
// It checks, for the document with that flag and identification:
// - Σ MA_DATI = Σ DAL over its lines on accounts not of nature "X" (the
//   chart, when given) = CELKEM_MD = CELKEM_DAL of its header;
// - its lines are numbered 1..POCET_RADKU and carry the header's PRIZNAK and
//   IDENTIFIKACE;
// - UDHL key 1 is unique, and key 2 among the headers of the series given
//   as numbered within the year;
// - each line of kind 1, 2 or 9 has exactly one FaUF record with Uhrada =
//   round2(DAL − MA_DATI), each of kind 3, 4 or 10 one LFUF record with
//   UHRADA = round2(MA_DATI − DAL), and no payment of the document names a
//   line it does not have;
// - every invoice its lines name: unpaid = converted total − Σ payments;
// - a line with PLATBA_PREDEM has its UPLP record;
// - the links of its lines (KomplUhr_UD, KomplUhr_Rad) hold both ways, with
//   the lines of other documents that name it too, and every document they
//   link to or name as a tax document (DAN_DOK_PL_ZAL) is whole: one header,
//   lines 1..POCET_RADKU, totals balanced and equal to its CELKEM_*.
// And around a re-save without changes (InvoiceState / HistoryState before
// and after): paid, unpaid and CASTKA_PRIKAZU stay, and the history gains
// one UDHH and POCET_RADKU UDPH records under the next PORADI.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qir::test {

struct tSaveTables {
  std::string acctDir;      // UDHL, UDPO, UDHH, UDPH, UPLP (ends with a separator)
  std::string issuedDir;    // FAHL, FaUF
  std::string receivedDir;  // LFHL, LFUF
  std::string year;         // the fiscal year appended to the file names
  // The chart of accounts (directory and table), when lines may post to
  // off-balance accounts; empty: every line counts.
  std::string chartDir, chartTable;
  // Series (4 characters) of kinds numbered within the year.
  std::vector<std::string> yearNumberedSeries;
};

// ident: the 15-character identification, UTF-8.
void ExpectSaveInvariants(const tSaveTables& t, int flag, const std::string& ident);

// Every row of every table of the directories' databases, in row order:
// equal snapshots mean byte-identical tables.
std::vector<std::string> TableSnapshot(const std::vector<std::string>& dirs);
// Fails with the first entry where two snapshots differ.
void ExpectSameTables(const std::vector<std::string>& before, const std::vector<std::string>& after);

// Paid, unpaid and CASTKA_PRIKAZU of each invoice the document's lines name.
std::map<std::string, std::string> InvoiceState(const tSaveTables& t, int flag, const std::string& ident);

struct tHistoryState {
  long long headers = 0, lines = 0, lastPoradi = 0;
};
tHistoryState HistoryState(const tSaveTables& t, int flag, const std::string& ident);
// The re-save added one snapshot of lineCount lines under the next PORADI.
void ExpectOneMoreHistory(const tHistoryState& before, const tHistoryState& after, long long lineCount);

}  // namespace qir::test
