// Export and import of external addresses: marked addresses copied between
// the book of the current data area and the book (the same EXAD table) in
// the database of a directory the user names, a plain folder or the data
// area of another installation.
//
// The copy is one change: with the overwrite option the emptying of the
// target and every added address are saved together or not at all, so a
// failed write or a killed process leaves the old book whole.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "base/Str.h"

namespace qir {

class tExtAdresy;
class tVyberExtAdresy;
class TSelectionFile;
class TProgressBarPanel;

// One run: the confirmed directory (full, with a final separator), the two
// options and the state of the extended log-in of the directory.
struct tExtAddressExchange {
  Str Directory;
  bool NewCodes = false;   // "Přidělit nové zatřídění"
  bool Overwrite = false;  // create the target book anew
  std::uint8_t LoginState = 0;
};

// Parameter-vault items (group 20) of the remembered directories.
inline constexpr std::uint16_t kExchangeParamGroup = 20;
inline constexpr std::uint16_t kExportDirItem = 4;
inline constexpr std::uint16_t kImportDirItem = 5;

// The directory dialogs: true when a usable directory was confirmed and
// logged in (the run then holds the log-in state).
bool AskExportDirectory(tExtAddressExchange& run);
bool AskImportDirectory(tExtAddressExchange& run);

// The selections: the selection work file of the marked addresses (key 3 of
// each), none when nothing was marked.
std::unique_ptr<TSelectionFile> SelectAddressesForExport(const tExtAddressExchange& run);
std::unique_ptr<TSelectionFile> SelectAddressesForImport(const tExtAddressExchange& run, tExtAdresy& source);

// The two tool buttons of the address-book list.
void ExportExternalAddresses(tVyberExtAdresy& list);
void ImportExternalAddresses(tVyberExtAdresy& list);

// Addresses copied and skipped (not found, no new code, a colliding key).
struct tAddressCopyCounts {
  std::int32_t Copied = 0;
  std::int32_t Skipped = 0;
};

// Copies the addresses of the marks (in the order of their record numbers)
// from source into target, optionally emptying target first and giving every
// copy the next free classification of target. One change: false, with
// target as it was, when a write fails.
bool CopyMarkedAddresses(tExtAdresy& source, tExtAdresy& target, TSelectionFile& marks, bool newCodes,
                         bool emptyTarget, TProgressBarPanel* bar, tAddressCopyCounts& counts);

// True when the directory's database has no address book or one whose table
// has the columns of the book of this program; otherwise the message and
// false. Nothing is created.
bool ExchangeBookStructureMatches(std::string_view directory);

// Tests: called before the n-th address is written; false makes that write
// fail.
inline std::function<bool(std::int32_t n)> BeforeAddressCopy;

}  // namespace qir
