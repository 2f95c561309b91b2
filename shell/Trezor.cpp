/*
 * Keeps parameter blocks in a per-user vault file beside the program, each block addressed by
 * station, group and item and stored as numbered chunks of kVaultChunk bytes. A 15-character key
 * text, made of 3 digits of station, 5 of group, 5 of item and 2 of chunk, keeps the chunks of one
 * block next to each other, so reading, counting and deleting each walk one key prefix. The vault
 * pointers come from OpenVault, and every function taking one does nothing on null.
 * InstallVaultParams routes the parameter store through tVaultParams, and the main-window
 * placement and the saved page lengths are blocks in the same vault.
 */
#include "shell/Trezor.h"

#include <QWidget>
#include <algorithm>
#include <cstring>

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/UiPort.h"
#include "shell/InstallFiles.h"
#include "shell/SuiteModules.h"
#include "shell/UserLogin.h"
#include "ui/ModalRun.h"
#include "ui/ParamStore.h"
#include "ui/Screen.h"

namespace qir {

namespace {

// 3 + 5 + 5 + 2 digits: kBlockPrefix stops before the chunk number, and kGroupPrefix stops before
// the item.
constexpr std::size_t kKeyLength = 15;
constexpr std::size_t kBlockPrefix = 13;  // station, group, item
constexpr std::size_t kGroupPrefix = 8;   // station, group

std::uint16_t GroupOf(std::int32_t key) { return static_cast<std::uint16_t>(static_cast<std::uint32_t>(key) >> 16); }
std::uint16_t ItemOf(std::int32_t key) { return static_cast<std::uint16_t>(static_cast<std::uint32_t>(key) & 0xFFFF); }

// Example: station 12, group 507, item 0 and chunk 3 give 012, 00507, 00000 and 03, joined as
// 012005070000003.
Str ChunkKey(std::uint16_t station, std::uint16_t group, std::uint16_t item, std::uint8_t chunk) {
  return LongToStrZ(station, 3) + LongToStrZ(group, 5) + LongToStrZ(item, 5) + LongToStrZ(chunk, 2);
}

// With item kAllItems the prefix covers a whole group, so counting and deleting take every item of
// it; otherwise the prefix covers the chunks of one block.
Str PrefixOf(std::int32_t key) {
  const Str full = VaultKeyText(key, 0);
  return Str(full.view().substr(0, ItemOf(key) == kAllItems ? kGroupPrefix : kBlockPrefix));
}

// A user name becomes part of a file name beside the program: it must not
// lead anywhere else.
bool UsableUserName(std::string_view name) {
  // A name such as ../x is refused before it could become the file name ~../x.
  return name.find_first_of("/\\:") == std::string_view::npos && name.find("..") == std::string_view::npos;
}

}  // namespace

tVaultFile::tVaultFile(std::uint8_t kind, std::string_view userName) : Kind(kind), UserName(userName) {}

Str VaultFileName(std::uint8_t kind, std::string_view userName) {
  // Files of kDocumentVault start with &, and every other kind starts with ~, so user USER1 gets
  // ~USER1 for parameters.
  return Str(kind == kDocumentVault ? "&" : "~") + Str(userName);
}

void tVaultFile::DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                            tKeyTable& keys) {
  name = VaultFileName(Kind, UserName);
  description = Kind == kDocumentVault ? "Trezor dokladů QIR"_w : "Trezor parametrů QIR"_w;
  recordLength = sizeof(TVaultRecord);
  keyCount = 1;
  keys = tKeyTable{};
  // One key, number 1, 15 characters long, whose text BuildKey below makes from the record's
  // fields.
  keys[1] = {static_cast<std::uint8_t>(kKeyLength), 0};
  Fields.clear();
  AddField("CisloStanice", "WORD");
  AddField("ADRESA", "LONGINT");
  AddField("PORADI", "BYTE");
  for (int i = 1; i <= kVaultChunk; ++i) AddField(("HODNOTA" + LongToStrZ(i, 3)).view(), "BYTE");
}

Str tVaultFile::BuildKey(std::int16_t index, const void* source) {
  // For key 1 the text uses the station written in the record, not StationNumber, so a record is
  // filed under its own station; VaultWrite fills that field from StationNumber.
  if (index != 1 || !source) return tSoubor::BuildKey(index, source);
  const auto* r = static_cast<const TVaultRecord*>(source);
  return ChunkKey(r->CisloStanice, GroupOf(r->ADRESA), ItemOf(r->ADRESA), r->PORADI);
}

bool OpenVault(std::unique_ptr<tVaultFile>& vault, std::uint8_t kind) {
  // The pointer is emptied first, so after any failure it stays null and later calls through it do
  // nothing.
  vault.reset();
  // These checks run before the file is made. A name with a separator or .. is refused, and so is
  // a station above kMaxVaultStation, which the message puts at 999 to fit the 3 key digits.
  if (!UsableUserName(CurrentUserName)) {
    ShowErrorMessage("Jméno uživatele ["_w + CurrentUserName + "] nelze použít v názvu trezorového souboru."_w);
    return false;
  }
  if (StationNumber > kMaxVaultStation) {
    ShowErrorMessage("Číslo stanice "_w + WordToStr(StationNumber, 0) + " je větší než 999; trezorový soubor je "_w +
                     "nemůže odlišit od jiných stanic."_w);
    return false;
  }
  auto file = std::make_unique<tVaultFile>(kind, CurrentUserName);
  if (!file->InitInDir("QIR_PROGRAM_PATH", 2, 0) || !file->Ok || !file->Opened) return false;
  vault = std::move(file);
  return true;
}

void CloseVault(std::unique_ptr<tVaultFile>& vault) {
  if (!vault) return;
  vault->Done();
  vault.reset();
}

std::int32_t MakeVaultKey(std::uint16_t group, std::uint16_t item) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(group) << 16) | item);
}

Str VaultKeyText(std::int32_t key, std::uint8_t chunk) {
  return ChunkKey(StationNumber, GroupOf(key), ItemOf(key), chunk);
}

bool VaultWrite(tVaultFile* vault, std::int32_t key, const void* data, std::size_t len) {
  // A block longer than kVaultMaxBlock is refused before the file is locked.
  if (!vault || len > static_cast<std::size_t>(kVaultMaxBlock)) return false;
  vault->Lock(0);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // A block of 0 bytes still stores its first chunk, so that it exists.
  std::size_t offset = 0;
  std::uint8_t chunk = 0;
  do {
    TVaultRecord r{};
    r.CisloStanice = StationNumber;
    r.ADRESA = key;
    r.PORADI = chunk;
    // Example with 100-byte chunks: 250 bytes give chunks 0, 1 and 2 holding 100, 100 and 50
    // bytes, the rest of the last one zero from r{}. Zero bytes give chunk 0 alone.
    const std::size_t n = std::min<std::size_t>(kVaultChunk, len - offset);
    if (n > 0) std::memcpy(r.HODNOTA, bytes + offset, n);
    vault->StoreByKey(&r, &r);
    offset += n;
    ++chunk;
  } while (offset < len);
  vault->UnLock();
  return true;
}

bool VaultRead(tVaultFile* vault, std::int32_t key, void* buf, std::size_t len) {
  if (!vault) return false;
  const Str keyText = VaultKeyText(key, 0);
  std::int32_t recNo = 0;
  // Chunk 0 must exist, and finding it is enough to succeed: if fewer chunks follow than len
  // needs, the rest of buf stays as it was.
  if (!vault->FindKey(1, recNo, keyText)) return false;
  TVaultRecord r{};
  if (!vault->GetRec(recNo, &r)) return false;
  auto* out = static_cast<std::uint8_t*>(buf);
  std::memcpy(out, r.HODNOTA, std::min<std::size_t>(len, kVaultChunk));
  // Further chunks fill the following 100-byte positions, never beyond len.
  std::size_t offset = kVaultChunk;
  const std::string_view prefix = keyText.view().substr(0, kBlockPrefix);
  Str next;
  // Stops at len, at the end of the keys, or at the first key of another block; chunks that lie
  // beyond len are never read.
  while (offset < len && vault->NextKey(1, recNo, next) && next.view().substr(0, kBlockPrefix) == prefix) {
    if (!vault->GetRec(recNo, &r)) break;
    std::memcpy(out + offset, r.HODNOTA, std::min<std::size_t>(len - offset, kVaultChunk));
    offset += kVaultChunk;
  }
  return true;
}

std::uint16_t VaultCountBlobs(tVaultFile* vault, std::int32_t key) {
  if (!vault) return 0;
  const Str prefix = PrefixOf(key);
  std::uint16_t count = 0;
  std::int32_t recNo = 0;
  Str found = prefix;
  bool ok = vault->SearchKey(1, recNo, found);
  while (ok && found.view().starts_with(prefix.view())) {
    // Only chunk 00 is counted, so a block of many chunks counts once.
    if (found.view().substr(kBlockPrefix, 2) == "00") ++count;
    ok = vault->NextKey(1, recNo, found);
  }
  return count;
}

void VaultDelete(tVaultFile* vault, std::int32_t key) {
  if (!vault) return;
  const Str prefix = PrefixOf(key);
  vault->Lock(0);
  // Each round searches afresh from the prefix instead of stepping on from a deleted record. A
  // failed delete ends the loop, which would otherwise find the same record again forever.
  for (;;) {
    std::int32_t recNo = 0;
    Str found = prefix;
    if (!vault->SearchKey(1, recNo, found) || !found.view().starts_with(prefix.view())) break;
    if (!vault->DeleteRec(recNo)) break;
  }
  vault->UnLock();
}

bool VaultLoadParams(std::uint16_t group, std::uint16_t item, void* buf, std::size_t len) {
  // The buffer is zeroed first, so a stored block shorter than len leaves zeros after it. It is
  // zeroed again on failure, so the caller sees an all-zero block.
  std::memset(buf, 0, len);
  if (VaultRead(ParameterVault.get(), MakeVaultKey(group, item), buf, len)) return true;
  std::memset(buf, 0, len);
  return false;
}

void VaultSaveParams(std::uint16_t group, std::uint16_t item, const void* data, std::size_t len) {
  // A block the vault refuses must not cost the one stored before it.
  if (len > static_cast<std::size_t>(kVaultMaxBlock)) return;
  const std::int32_t key = MakeVaultKey(group, item);
  // The old block is deleted first: writing 120 bytes over a stored block of 250 would leave the
  // old chunk 2 in place, and a later read of 250 bytes would take it in.
  VaultDelete(ParameterVault.get(), key);
  VaultWrite(ParameterVault.get(), key, data, len);
}

void VaultDeleteParams(std::uint16_t group, std::uint16_t item) {
  VaultDelete(ParameterVault.get(), MakeVaultKey(group, item));
}

namespace {

class tVaultParams final : public tParamBackend {
 public:
  bool Load(std::uint16_t group, std::uint16_t item, void* block, std::size_t length) override {
    return VaultLoadParams(group, item, block, length);
  }
  void Save(std::uint16_t group, std::uint16_t item, const void* block, std::size_t length) override {
    VaultSaveParams(group, item, block, length);
  }
  void Delete(std::uint16_t group, std::uint16_t item) override { VaultDeleteParams(group, item); }
};

tVaultParams gVaultParams;

// Little-endian whatever the host: the bytes 0x3C and 0x00 give 60.
std::uint16_t Word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::int32_t Long(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                   (static_cast<std::uint32_t>(p[2]) << 16) |
                                   (static_cast<std::uint32_t>(p[3]) << 24));
}

void PutLong(std::uint8_t* p, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

constexpr std::size_t kPlacementSize = 17;
// The bank module, number 7, keeps its placement in group 507, item 0.
std::uint16_t PlacementGroup() { return static_cast<std::uint16_t>(ModuleNumber() + 500); }

// The sums are taken wide: a stored rectangle near the integer limits must
// not wrap round into one that seems to fit.
bool FitsScreen(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  const QSize screen = ScreenSize();
  return left >= 0 && top >= 0 && std::int64_t{left} + width <= screen.width() &&
         std::int64_t{top} + height <= screen.height();
}

}  // namespace

void InstallVaultParams() { SetParamBackend(&gVaultParams); }

bool LoadCommonParams(std::uint8_t (&block)[kCommonParamsSize]) {
  // The common block is filed under station 0, shared by all stations. VaultKeyText uses
  // StationNumber, so StationNumber is set to 0 for the read and restored afterwards.
  const std::uint16_t kept = StationNumber;
  StationNumber = 0;
  const bool ok = VaultLoadParams(20, 2, block, kCommonParamsSize);
  StationNumber = kept;
  return ok;
}

void ApplySavedPageLengths() {
  std::uint8_t block[kCommonParamsSize];
  const std::uint8_t kind = LoadCommonParams(block) ? block[0] : 0;
  // Byte 0 of the block selects layout 1 to 3. Any other value, or no stored block, puts the
  // install page lengths back.
  if (kind < 1 || kind > 3) {
    ProgramInstallRecord.MaxFPMRadekPortrait = InstallPageLengthPortrait;
    ProgramInstallRecord.MaxFPMRadekLandScape = InstallPageLengthLandscape;
    return;
  }
  static constexpr std::size_t kOffsets[] = {6, 525, 531};
  // Kind 2, for example, reads its two words at bytes 525 and 527.
  const std::uint8_t* p = block + kOffsets[kind - 1];
  // The record keeps a byte: a longer page (never written by the suite) is
  // not taken rather than cut.
  const auto take = [](std::uint16_t lines, std::uint8_t& target) {
    // An out-of-range word leaves the record's current value unchanged; it does not restore the
    // install default.
    if (lines >= 20 && lines <= 255) target = static_cast<std::uint8_t>(lines);
  };
  take(Word(p), ProgramInstallRecord.MaxFPMRadekPortrait);
  take(Word(p + 2), ProgramInstallRecord.MaxFPMRadekLandScape);
}

bool LoadMainWindowPlacement(QWidget& form) {
  // Module 0, an unknown program or QIR_TOOL, has no placement group of its own and keeps no
  // placement.
  if (ModuleNumber() == 0) return false;
  std::uint8_t block[kPlacementSize];
  if (!VaultLoadParams(PlacementGroup(), 0, block, kPlacementSize)) return false;
  // A nonzero byte 0 means the window was maximized, and the stored rectangle is then not read.
  if (block[0] != 0) {
    form.showMaximized();
    ProcessMessages();
    return true;
  }
  const std::int32_t left = Long(block + 1), top = Long(block + 5), width = Long(block + 9),
                     height = Long(block + 13);
  // A stored rectangle that no longer fits the screen is removed, so the window keeps its default
  // geometry on later starts as well.
  if (!FitsScreen(left, top, width, height)) {
    VaultDeleteParams(PlacementGroup(), 0);
    return false;
  }
  form.setGeometry(left, top, width, height);
  ProcessMessages();
  return true;
}

void SaveMainWindowPlacement(QWidget& form) {
  if (ModuleNumber() == 0) return;
  std::uint8_t block[kPlacementSize] = {};
  if (form.isMaximized()) {
    // A maximized window saves only the flag, with a zero rectangle.
    block[0] = 1;
    VaultSaveParams(PlacementGroup(), 0, block, kPlacementSize);
    return;
  }
  const QRect r = form.geometry();
  PutLong(block + 1, r.left());
  PutLong(block + 5, r.top());
  PutLong(block + 9, r.width());
  PutLong(block + 13, r.height());
  // A rectangle off the screen is not saved, and any placement stored before it is removed as
  // well.
  if (FitsScreen(r.left(), r.top(), r.width(), r.height()))
    VaultSaveParams(PlacementGroup(), 0, block, kPlacementSize);
  else
    VaultDeleteParams(PlacementGroup(), 0);
}

}  // namespace qir
