// The vaults: two small keyed files of each user in the program directory,
// "&" + user name (documents) and "~" + user name (parameters), in which the
// module keeps blocks of bytes between runs. A block is addressed by group
// and item and stored in chunks of 100 bytes:
//
//   CisloStanice  word      the station that wrote the chunk
//   ADRESA        longint   group * 65536 + item
//   PORADI        byte      chunk number within the block, from 0
//   HODNOTA001..100  bytes  the chunk's data, zeros after the end of the block
//
// Index 1 (unique, 15 characters): station (3 digits), group (5), item (5),
// chunk (2). Several programs of one user share a vault; the station in every
// key keeps their blocks apart. Writes and deletes hold the table's write
// lock; reads take none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/Str.h"
#include "records/Files.h"

class QWidget;

namespace qir {

// The station of this run (CisloStanice of the PROGRAM record): the first
// part of every vault key.
inline std::uint16_t StationNumber = 0;
// The largest station the 3-digit key can hold.
inline constexpr std::uint16_t kMaxVaultStation = 999;

inline constexpr std::uint8_t kDocumentVault = 0;
inline constexpr std::uint8_t kParameterVault = 1;

inline constexpr int kVaultChunk = 100;
inline constexpr int kVaultMaxBlock = 10000;  // 100 chunks: the 2-digit chunk number
// The item that stands for every item of a group (count and delete).
inline constexpr std::uint16_t kAllItems = 65535;

#pragma pack(push, 1)
struct TVaultRecord {
  std::uint16_t CisloStanice = 0;
  std::int32_t ADRESA = 0;
  std::uint8_t PORADI = 0;
  std::uint8_t HODNOTA[kVaultChunk] = {};
};
#pragma pack(pop)
static_assert(sizeof(TVaultRecord) == 107);

class tVaultFile final : public tSoubor {
 public:
  tVaultFile(std::uint8_t kind, std::string_view userName);
  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override;
  Str BuildKey(std::int16_t index, const void* source) override;

  std::uint8_t Kind;
  ShortStr<20> UserName;
};

// The open vaults; empty while closed.
inline std::unique_ptr<tVaultFile> DocumentVault;
inline std::unique_ptr<tVaultFile> ParameterVault;

// The vault's file name without extension: "&" or "~" + the user name.
Str VaultFileName(std::uint8_t kind, std::string_view userName);

// Opens the vault of CurrentUserName (created when missing; a busy file is
// waited for). A user name that would lead out of the program directory, and
// a station the key cannot hold, are refused with a message. False when the
// vault cannot be opened.
bool OpenVault(std::unique_ptr<tVaultFile>& vault, std::uint8_t kind);
void CloseVault(std::unique_ptr<tVaultFile>& vault);

std::int32_t MakeVaultKey(std::uint16_t group, std::uint16_t item);
// The 15-character key of a chunk of the current station.
Str VaultKeyText(std::int32_t key, std::uint8_t chunk);

// Stores a block of len bytes (at most kVaultMaxBlock) under the key; chunks
// of the same key are overwritten. False for an empty vault or a block too
// long for the key.
bool VaultWrite(tVaultFile* vault, std::int32_t key, const void* data, std::size_t len);
// Reads the block of the current station into buf, at most len bytes; the
// part of buf beyond the stored block keeps what it held. False when none.
bool VaultRead(tVaultFile* vault, std::int32_t key, void* buf, std::size_t len);
// Blocks of the current station under the key (item kAllItems: the group).
std::uint16_t VaultCountBlobs(tVaultFile* vault, std::int32_t key);
// Deletes the block (item kAllItems: every block of the group).
void VaultDelete(tVaultFile* vault, std::int32_t key);

// The saved parameters: blocks of the parameters vault. LoadParams zero-fills
// buf first and again when no block is stored.
bool VaultLoadParams(std::uint16_t group, std::uint16_t item, void* buf, std::size_t len);
void VaultSaveParams(std::uint16_t group, std::uint16_t item, const void* data, std::size_t len);
void VaultDeleteParams(std::uint16_t group, std::uint16_t item);
// Puts LoadParams, SaveParams and DeleteParams of ui/ParamStore.h on the
// parameters vault.
void InstallVaultParams();

// The block common to all stations (group 20, item 2, station 0).
inline constexpr std::size_t kCommonParamsSize = 1307;
bool LoadCommonParams(std::uint8_t (&block)[kCommonParamsSize]);
// Sets the page lengths of listings in ProgramInstallRecord from the common
// block, or back to the installation's when it holds none.
void ApplySavedPageLengths();

// The placement of the main window (group ModuleNumber() + 500, item 0):
// maximized flag, then left, top, width and height. A placement that does
// not fit the screen is deleted.
bool LoadMainWindowPlacement(QWidget& form);
void SaveMainWindowPlacement(QWidget& form);

}  // namespace qir
