// Opening, locking, reading and closing the installation files, and the
// run-time copies of their records.
//
// The PROGRAM file stays open and read-locked for the whole run, so that the
// installation cannot change while any module runs. A DATA file is open and
// write-locked only while one data path is being logged in or out, which
// makes that a critical section for every station. The open routines show
// their own messages and return false; the caller ends the program or the
// function.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/Vat.h"
#include "shell/InstallRecs.h"

namespace qir {

// The PROGRAM record read at start-up, kept for the run.
inline TProgramInstallRecord ProgramInstallRecord{};

// A second copy of the PROGRAM record with the parsed VAT rate table.
struct tProgramRuntimeRecord {
  TProgramInstallRecord Record{};
  std::array<VatRateTableRow, kVatRateRowCount> VatRates{};
};
inline tProgramRuntimeRecord ProgramRuntimeRecord{};

// The DATA record the module works with, assembled from its data paths.
inline TDataInstallRecord ModuleDataRecord{};

// ModuleDataRecord with the parsed operation codes (4 groups of 6), the
// partner flags of those codes (1: a line with the code must name a partner;
// filled at start-up by the PAP code list) and the off-balance code with its
// two numbers.
struct tDataRuntimeRecord {
  TDataInstallRecord Record{};
  std::array<std::array<str3, 6>, 4> OperationCodes{};
  std::array<std::array<std::uint8_t, 6>, 4> PapPartnerFlags{};
  str3 OffBalanceCode;
  std::array<std::uint16_t, 2> OffBalanceNumbers{};
};
inline tDataRuntimeRecord DataRuntimeRecord{};

// The open installation files; empty while closed.
inline std::unique_ptr<tProgramInstallFile> ProgramInstallFile;
inline std::unique_ptr<tDataInstallFile> DataInstallFile;

// Lines per page of listings as the installation sets them.
inline std::uint8_t InstallPageLengthPortrait = 0;
inline std::uint8_t InstallPageLengthLandscape = 0;

// Opens, read-locks and reads QIR.DB of the program directory. A
// multi-version installation (Prodejce 90 or more) takes the record of the
// station (command-line parameter 2; 0 when absent).
bool OpenProgramInstallFile(TProgramInstallRecord& record, std::uint16_t station);
// Releases the lock and closes; writeBack rewrites the record read.
void CloseProgramInstallFile(const TProgramInstallRecord& record, bool writeBack);

// Opens and write-locks QIR-DATA.DB in the directory (a data path, the
// fiscal-year code and a separator; at most 79 characters) and reads its
// record. extendedLogin 0 is the start-up; another number an extended login,
// whose messages end differently.
bool OpenDataInstallFile(TDataInstallRecord& record, std::string_view directory, std::uint8_t extendedLogin);
// writeBack rewrites record 1 first; then unlocks and closes.
void CloseDataInstallFile(const TDataInstallRecord& record, bool writeBack);
// The opening at log-out: waits for the lock without Esc; its failures only
// warn.
bool ReopenDataInstallFile(TDataInstallRecord& record, std::string_view directory);

// The copy and the parse of the VAT rate texts (DPH_Sazby0..11).
void CopyProgramRecordToRuntime(const TProgramInstallRecord& record, tProgramRuntimeRecord& runtime);
// The copy and the parse of KodyOperaci_for_file and PO_povinne_podrozvahy_F10.
void CopyDataRecordToRuntime(const TDataInstallRecord& record, tDataRuntimeRecord& runtime);

// yyyymmdd of a date text (" 5. 3.2024" gives 20240305); 0 for a blank or
// unreadable text.
std::int32_t DateTextToLong(std::string_view date);

// The shared run-time state of the lower layers: the VAT rate table, the
// fiscal-year definitions and the national currency; and the fields of the
// DATA record that they read.
void FillRunStateFromProgram(const tProgramRuntimeRecord& runtime);
void FillRunStateFromData(const tDataRuntimeRecord& runtime);

// Rewrite a record at its number.
bool WriteProgramInstallRecord(tSoubor& file, const TProgramInstallRecord& record, std::int32_t& recNo);
bool WriteUserInstallRecord(tSoubor& file, const TUserInstallRecord& record, std::int32_t& recNo);
bool WriteDataInstallRecord(tSoubor& file, const TDataInstallRecord& record);

}  // namespace qir
