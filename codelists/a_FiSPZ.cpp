/*
 * Defines the vehicle-plate code list and its editor, which keeps the external address file open
 * beside the plate file. OpenFile creates the address file after the plates, and CloseFile
 * releases it before the plates. CompanyName looks up the first company name of a classification
 * through that file. It feeds both the list's name column (through OwnColumn) and the label to the
 * right of the classification field in the edit dialog. The label pointer is valid only while the
 * dialog exists: AddDialogControls sets it, leaving the field refreshes it, and EditDialog clears
 * it once the dialog has ended.
 */
#include "codelists/a_FiSPZ.h"

#include "base/Text.h"
#include "codelists/PartnerPort.h"
#include "records/DataHelpers.h"
#include "ui/DialogControls.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"

namespace qir {
namespace {

// The third column names no record field, so its text comes from OwnColumn: the company name of
// the row's classification.
constexpr tCodeListColumn kColumns[] = {
    {"Značka"_w, "SPZ", 10},   {"Zatřídění"_w, "MATCH_CODE_EA", 10},
    {"Název firmy"_w, "", 30},  // the company name of the address
    {"Řidič"_w, "RIDIC", 30},  {"Popis", "POPIS", 50},
};

constexpr tDialogField kFields[] = {
    {.Row = 2, .Label = "Značka        "_w, .Field = "SPZ", .Max = 10, .Picture = "/C"},
    {.Row = 3, .Label = "Externí adresa"_w, .Field = "MATCH_CODE_EA", .Max = 10, .Picture = "/C"},
    {.Row = 4, .Label = "Řidič         "_w, .Field = "RIDIC", .Max = 30},
    {.Row = 5, .Label = "Popis         ", .Field = "POPIS", .Max = 50},
};

// The trailing blank matches FormatRecord, which appends one blank to every list line.
const Str kHeader = ColumnHeader(kColumns) + " ";

}  // namespace

const tCodeListDef kVehiclePlateList{
    .FileCode = "SPZ_",
    .Fields = FieldsOf<TVehiclePlateRecord>(),
    .RecordSize = sizeof(TVehiclePlateRecord),
    .RightsName = "SPZ_",
    .SortTitles = {"tříděno dle značky a zatřídění externí adresy"_w,
                   "tříděno dle zatřídění externí adresy a značky"_w},
    .Header = kHeader,
    .Columns = kColumns,
    .DialogCaption = "Registrační značka vozidla"_w,
    .DialogCols = 70,
    .DialogRows = 7,
    .DialogFields = kFields,
    .ButtonRow = 6,
    .DuplicateInDialog = "Pokoušíte se zadat již existující kombinaci SPZ plus zatřídění externí adresy."_w,
    .DuplicateOnEdit = "Nelze zadat již existující SPZ plus zatřídění."_w,
};

tAktualizaceCisSPZ::tAktualizaceCisSPZ(QWidget* parent) : tCodeListOf(kVehiclePlateList, parent) {}

// The qualified call makes the destructor run this class's CloseFile, so the address file is
// released too, not only the plates.
tAktualizaceCisSPZ::~tAktualizaceCisSPZ() { tAktualizaceCisSPZ::CloseFile(); }

// The result is the plate file's alone. The address file is optional: when its path is refused, or
// FreeFailedFile drops it, the list runs without company names.
bool tAktualizaceCisSPZ::OpenFile() {
  const bool ok = tCodeListOf::OpenFile();
  AddressFile = std::make_unique<tExtAdresy>();
  if (AddressFile->PathRefused) {
    AddressFile.reset();
  } else {
    AddressFile->Init(2, 1);
    FreeFailedFile(AddressFile);
  }
  return ok;
}

// The address file gets Done before its object is destroyed, and the base closes the plates last.
void tAktualizaceCisSPZ::CloseFile() {
  if (AddressFile) AddressFile->Done();
  AddressFile.reset();
  tCodeListOf::CloseFile();
}

void tAktualizaceCisSPZ::FormatRecord(const void* record, Str& line) {
  tCodeListOf::FormatRecord(record, line);
  line += " ";
}

Str tAktualizaceCisSPZ::OwnColumn(const tCodeListColumn&, const void* record) {
  return CompanyName(static_cast<const TVehiclePlateRecord*>(record)->MATCH_CODE_EA);
}

// The name comes from the first slot of NAZ_FIRM; when no address is found the result is empty, so
// the column and the label stay blank.
Str tAktualizaceCisSPZ::CompanyName(std::string_view classification) {
  tVetaExtAdresa address{};
  if (!FindPartnerAddressIn(classification, AddressFile.get(), address)) return {};
  return address.NAZ_FIRM[0];
}

// The label belonged to the dialog, so its pointer is cleared once the dialog is gone; a later
// field exit then skips the label.
bool tAktualizaceCisSPZ::EditDialog(bool insert) {
  const bool confirmed = tCodeListOf::EditDialog(insert);
  NameLabel = nullptr;  // it went with the dialog
  return confirmed;
}

// F7 on the classification field picks a partner by code straight into the field's data. The label
// to its right starts with the company name of the working record's classification.
void tAktualizaceCisSPZ::AddDialogControls(tCodeListDialog& dialog) {
  TPrvek* field = dialog.Field("MATCH_CODE_EA");
  field->SetHandler(hkHelp, tHelpRoutine([](void* data, void*) {
                      return ChoosePartnerByCode(*static_cast<str10*>(data), nullptr);
                    }));
  NameLabel = dialog.LabelRightOf(field, 10);
  NameLabel->setText(QStr(CompanyName(static_cast<TVehiclePlateRecord*>(dialog.Work)->MATCH_CODE_EA)));
}

void tAktualizaceCisSPZ::DialogFieldLeft(tCodeListDialog& dialog, TPrvek& field) {
  if (&field == dialog.Field("MATCH_CODE_EA")) VehicleAddressFieldExit(*this, dialog, field);
}

// The field's text is copied into the working record first, so the name shown is that of the
// classification just typed, not the one stored before.
void VehicleAddressFieldExit(tAktualizaceCisSPZ& list, tCodeListDialog& dialog, TPrvek& field) {
  auto& work = *static_cast<TVehiclePlateRecord*>(dialog.Work);
  work.MATCH_CODE_EA = field.Text();
  if (list.NameLabel) list.NameLabel->setText(QStr(list.CompanyName(work.MATCH_CODE_EA)));
}

// The picker starts at the collation key of the given plate; on a choice, SPZ of the chosen record
// is copied back into plate.
bool SelectVehiclePlate(str10& plate, TVehiclePlateRecord* chosen) {
  return PickInto<tVyberSPZ>({.Caption = " Vyberte si z číselníku registračních značek"_w,
                              .Width = 0,
                              .Placement = 237,
                              .StartText = CollationKey(plate, 10)},
                             plate, &TVehiclePlateRecord::SPZ, chosen);
}

}  // namespace qir
