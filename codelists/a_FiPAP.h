// The PAP rows for statements (file "UAPV"): one row per statistical analytic
// account of the auxiliary analytical overview, with the statement (I, II,
// III or XV) and row it is reported in, the other statements it belongs to,
// whether partners and a transaction code must be given, and the
// transaction codes reported on either side. The chart of accounts takes a
// row's flags into an account through SelectPapRow.
//
// There is no menu command: the list is maintained from its picker. Saving
// and deleting wait for the table with Esc allowed; Esc writes nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "codelists/CodeListFrame.h"
#include "records/PapRecords.h"

namespace qir {

extern const tCodeListDef kPapRowList;

// The file object of the PAP rows.
using TPapRowFile = tCodeListFile;

// The list line of a row.
Str PapRowText(const TPapRowRecord& row);

class tAktualizaceFilePAPproVykazy : public tCodeListOf<TPapRowRecord> {
 public:
  explicit tAktualizaceFilePAPproVykazy(QWidget* parent = nullptr);

  void FormatRecord(const void* record, Str& line) override;
  void ZpracujRadek(int row, Str& key, std::int32_t& recNo) override;
  void PridejVetu(Str& key, std::int32_t& recNo) override;
  void ZrusVetu(int row) override;
  bool EditDialog(bool insert) override;
};

using tVyberPAPproVykazy = tCodeListPicker<tAktualizaceFilePAPproVykazy>;

// The picker (also the way to maintain the list): on a choice the code and,
// when asked for, the row.
bool SelectPapRow(str10& code, TPapRowRecord* chosen = nullptr);
// The row of a code (key 1), through the shared instance: the open one, or
// one opened and closed for the call.
bool FindPapRow(std::string_view code, TPapRowRecord& record);
bool GetPapRow(std::string_view code, TPapRowRecord& record);
// As FindPapRow; for a code of exactly 3 characters hasSubRows tells whether
// the next code in order begins with it.
bool GetPapRowWithSubRows(std::string_view code, bool& hasSubRows, TPapRowRecord& record);

// The shared instance: every Open counts, the last Close frees it.
bool OpenPapRowFile();
void ClosePapRowFile();
// The open shared instance, or none.
TPapRowFile* PapRowFile();

}  // namespace qir
