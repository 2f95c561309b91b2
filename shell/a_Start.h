// Start-up and shutdown of the module, and the window slots of the station
// file.
//
// RunStartup runs once from the main window's first paint: working date,
// PROGRAM file (read-locked for the run), password and access level, fiscal
// year, the log-ins of the nine data areas and the data version. EndStartup
// undoes the log-ins and releases the PROGRAM file at the close.
//
// The station file "qir_" + VolumeSerialText() + ".INI" beside the program
// lets several programs of the suite on one computer cascade their main
// windows. One record of 49 bytes, integers little-endian:
//
//   0   10  reserved, written back as read
//   10   4  BaseTop           top of the first main window
//   14   4  BaseLeft          left of the first main window
//   18   1  CascadeDirection  0..8
//   19  30  SlotInUse 1..30   0 free, any other value taken
//
// The program never creates the file; without it no slot is taken.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "base/Str.h"
#include "shell/UserLogin.h"

namespace qir {

inline constexpr int kWindowSlotCount = 30;

#pragma pack(push, 1)
struct tStationWindowRecord {
  std::uint8_t Reserved[10] = {};
  std::int32_t BaseTop = 0;
  std::int32_t BaseLeft = 0;
  std::uint8_t CascadeDirection = 0;
  std::uint8_t SlotInUse[kWindowSlotCount] = {};
};
#pragma pack(pop)
static_assert(sizeof(tStationWindowRecord) == 49);

inline tStationWindowRecord StationWindowRecord{};
// The slot this program took, 1..30; 0 for none.
inline std::int32_t WindowSlot = 0;

// VatRegimeNot6 of the last month of the chosen fiscal year.
inline bool YearEndVatRegimeNot6 = false;
// How long hints stay visible, in milliseconds (0: the toolkit's default).
inline int HintHidePause = 0;

// The configuration key that holds the author's code of level 3. Without it
// level 3 cannot be reached. The code is never shown or written anywhere.
inline constexpr std::string_view kMasterCodeKey = "QIR_KOD_AUTORA";
// The fixed user name of level 3.
inline constexpr std::string_view kAuthorUserName = "Autor-Q";

bool RunStartup();
void EndStartup();

// The password: the first 7 characters of parameter 1 as they stand, or the
// password dialog (trimmed). False for an empty password from the dialog.
bool AskPassword(str7& password);
// Parameter 2 as a number; 0 when absent or not a number.
std::uint16_t CustomerStationParam();
// The author's code of level 3 (its first 7 characters); empty without the
// setting.
str7 BuildMasterCode();

// The full native name of the station file.
std::string StationWindowFileName();
bool ReadStationFile();
// Writes a new file beside the old one and renames it over it, so that a
// failed write leaves the old file whole. The failure is shown.
bool WriteStationFile();
// The write of the record's bytes to the new file (replaced in tests).
using tStationFileWriter = std::function<bool(int fd, const void* data, std::size_t len)>;
void SetStationFileWriter(tStationFileWriter writer);  // empty: the real one

// Takes the first free slot and gives the main window's position; false when
// no slot was granted (no file, all taken) or no position follows (an
// unknown direction, a position beyond the integer range).
bool LoadWindowSlot(std::int32_t& top, std::int32_t& left);
void FreeWindowSlot();

// Closing of the report layer's open files at the end of the run (the
// print-forms file and its list); none until that layer installs it.
inline std::function<void()> CloseReportFilesAtEnd;

}  // namespace qir
