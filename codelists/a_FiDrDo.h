// Document kinds (file "DrDo"): every accounting document of the suite has a
// kind, a number of up to 4 digits with a description, the module in which
// documents of that kind are entered and whether their numbers run within
// the year or the month.
//
// Other subsystems read the kinds through the shared instance
// (OpenDocumentKindFile, GetDocumentKind) and pick them through the select
// functions. One list class serves as maintenance list and as picker; a
// picker can be limited to the kinds of one module, and new kinds entered in
// it get that module.
#pragma once

#include <cstdint>

#include "base/ComboItems.h"
#include "codelists/CodeListFrame.h"
#include "records/CodeListRecords.h"

namespace qir {

extern const tCodeListDef kDocumentKindList;

// The file object of the document kinds.
using TDocumentKindFile = tCodeListFile;

// Module numbers of DRUH_VSTUPU: 0 účetnictví, 1 banka, 2 sklady, 3
// fakturace, 4 likvidace, 5 pokladna, 6 majetek, 7 externí, 8 to 15 the same
// with "@" in front.
inline constexpr std::int16_t kAllModules = -1;
inline constexpr std::int16_t kBankModule = 1;

class tAktualizaceDruhuDokl : public tCodeListOf<TDocumentKindRecord> {
 public:
  explicit tAktualizaceDruhuDokl(QWidget* parent = nullptr) : tCodeListOf(kDocumentKindList, parent) {}
  ~tAktualizaceDruhuDokl() override;

  // The list works on the shared instance: it opens it (counted) and takes
  // it as its file; closing the list closes its use of it.
  bool OpenFile() override;
  void CloseFile() override;
  // A picker in mode "V" (O.K. only) changes nothing.
  void ApplyAccessRights() override;
  // Only kinds of the module filter, when one is set.
  bool AcceptRecord() override;
  void FormatRecord(const void* record, Str& line) override;
  // A new kind gets the module of new records.
  void StartNewRecord(void* record) override;
  // The two combo boxes: module of entry and numbering.
  void AddDialogControls(tCodeListDialog& dialog) override;
  // The dialog tests the number alone: on insertion, and on an edit that
  // changed it.
  int DialogDuplicate(bool insert, const void* work) override;
  // F4: the print forms of type 33, else the text listing.
  void PrintList() override;

  std::int16_t ModuleFilter = kAllModules;      // kAllModules: every kind is listed
  std::int16_t NewRecordModule = kAllModules;  // kAllModules: none

 private:
  bool holdsShared_ = false;
};

// The shared instance: every Open counts, the last Close frees it.
bool OpenDocumentKindFile();
void CloseDocumentKindFile();
// The open shared instance, or none.
TDocumentKindFile* DocumentKindFile();

// The kind of a number, through the shared instance (opened for the call
// when it is closed); false when the file cannot be opened or there is no
// such kind, and the record then holds only CIS_DR_DOKL.
bool GetDocumentKind(std::int16_t kind, TDocumentKindRecord& record);

// The mode letters of the pickers: "I" (O.K. and the maintenance buttons) at
// the highest user level, else "V" (O.K. only).
std::string_view DocumentKindPickerMode();

// The picker of the kinds of one module, opened at the kind; Insert there
// starts a kind of that module.
bool SelectDocumentKind(std::int16_t module, std::int32_t kind, TDocumentKindRecord& chosen);
// The field help of number fields and of 4-character text fields, over every
// module; on a choice the field gets the kind's number.
bool DocumentKindFieldHelp(std::int16_t& kind, TDocumentKindRecord* chosen = nullptr);
bool DocumentKindTextFieldHelp(str4& kind, TDocumentKindRecord* chosen = nullptr);

// The menu command: every kind is listed, new kinds start in the module.
void EditDocumentKinds(int module);

// The name of a module, 11 characters; only bits 0 to 6 of the number count,
// and a number above 15 gives eleven "#".
ShortStr<11> GetModuleName(std::uint8_t module);
// The names of the modules 0 to 15 in order, for combo boxes.
tComboItems BuildModuleNameList();

}  // namespace qir
