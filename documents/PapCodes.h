// The PAP transaction codes (file "UKod"): the code list that accounting
// lines take their transaction code from, with the flag that a line of the
// code must name a partner and the flag that it must name two.
//
// The list is kept only with the PAP flag of the data installation. Its
// menu command runs the maintenance window; a user above level 1 can fill
// the list again from a TAB-separated text file (ImportPapCodes), which
// replaces the whole list in one change. At start-up LoadPapCodeKinds
// remembers, for the 24 configured codes of the data installation, whether
// each needs a partner.
//
// Lookups read through one shared instance: the documents open it around
// their editing (OpenPapCodes / ClosePapCodes), and a lookup without it
// opens the file for the call alone.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string_view>

#include "codelists/CodeListFrame.h"
#include "records/PapRecords.h"

namespace qir {

struct tDataRuntimeRecord;

using TPapCodeRecord = TPapTransactionCodeRecord;
using TPapCodeFile = tCodeListFile;

extern const tCodeListDef kPapCodeList;

// The shared instance: every Open counts, the last Close frees it.
void OpenPapCodes();
void ClosePapCodes();
// The open shared instance, or none.
TPapCodeFile* PapCodesFile();

// The record of a code (key 1, exactly); false with a cleared record when
// there is none or the file cannot be opened.
bool ReadPapCode(std::string_view code, TPapCodeRecord& record);

// The two-partner flag: the first character of FILLER_STR as a digit, not 0.
bool PapCodeNeedsTwoPartners(const TPapCodeRecord& record);

// The list line: " " + code + " " + name in 100 + " " + "Partner " or 8
// blanks + "2PT" or 3 blanks.
Str PapCodeText(const TPapCodeRecord& record);

class tAktualizaceFilePAP_Kody : public tCodeListOf<TPapCodeRecord> {
 public:
  explicit tAktualizaceFilePAP_Kody(QWidget* parent = nullptr);

  // Adds the generating tool button for users above level 1.
  bool OpenFile() override;
  void FormatRecord(const void* record, Str& line) override;
  void ZpracujRadek(int row, Str& key, std::int32_t& recNo) override;
  void PridejVetu(Str& key, std::int32_t& recNo) override;
  void ZrusVetu(int row) override;
  bool EditDialog(bool insert) override;
  void AddDialogControls(tCodeListDialog& dialog) override;

  // True when the "UKod" rights leave the list view-only.
  bool ViewOnly() const;

 private:
  friend bool EditPapCodeDialog(tAktualizaceFilePAP_Kody& list, bool insert);
  bool dialogShowsTwo_ = false;     // the two-partner box of the open dialog
  bool dialogTwoPartners_ = false;  // its value
};

// The picker: Enter chooses, Ctrl+Enter edits.
using tVyberPAP_Kod = tCodeListPicker<tAktualizaceFilePAP_Kody>;

// The F7 help of a transaction-code field: on a choice the code and, when
// asked for, the record.
bool ChoosePapCode(str3& code, TPapCodeRecord* record = nullptr);

// The menu command.
void EditPapCodes();

// The edit dialog over the list's current record; true when confirmed (the
// current record then holds the typed values).
bool EditPapCodeDialog(tAktualizaceFilePAP_Kody& list, bool insert);

// The file of the generation: the dialog "Zadejte soubor se vstupními daty
// [PAP.txt]", starting with the program directory and "UKod.txt"; true when
// confirmed.
bool AskPapImportFile(ShortStr<79>& name);

// The generation from the list's window (users above level 1).
void ImportPapCodes(tAktualizaceFilePAP_Kody& list);

// The code record of one line of the generation's file (TAB-separated:
// code, name, partner mark); false for a line that is empty after trimming.
bool ParsePapCodeLine(std::string_view line, TPapCodeRecord& record);

// The writing part of the generation, one change saved whole or not at all:
// every record is deleted, then each line of `in` is added unless its code
// is there already. `step` runs once per line read. False, with the list as
// it was, when the change could not be saved or a record to delete is held
// by another user.
bool ReplacePapCodes(std::FILE* in, tSoubor& file, const std::function<void()>& step);

// The start-up step: the partner flags of the 24 configured codes.
void LoadPapCodeKinds(tDataRuntimeRecord& runtime);

// Fills the main window's commands served by the PAP codes.
void InstallPapCodes();

}  // namespace qir
