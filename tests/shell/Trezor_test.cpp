/*
 * Exercises the vault layer, which stores byte blocks as fixed-size chunk records in per-user
 * database files, and the parameter, page-length and window-placement helpers built on it. A block
 * is addressed by MakeVaultKey(group, item) together with the current StationNumber. VaultWrite
 * splits a block into numbered chunks, VaultRead joins them back into the caller's buffer, and
 * VaultCountBlobs and VaultDelete act on one item or, with kAllItems, on a whole group. The
 * fixture opens both vaults for user SPRAVCE before each test; tests that change the station, the
 * user or the screen size set these themselves.
 */
#include "shell/Trezor.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <array>
#include <cstring>
#include <numeric>
#include <vector>

#include "base/Cp1250.h"
#include "shell/InstallFiles.h"
#include "shell/UserLogin.h"
#include "tests/shell/ShellWorld.h"
#include "ui/ParamStore.h"
#include "ui/Screen.h"

namespace qir {
namespace {

using test::tShellWorld;

// Values run from 1 to 251 and then repeat, so no byte is zero and any zero read back is padding.
// Because 251 is not a multiple of the 100-byte chunk, consecutive chunks hold different bytes.
std::vector<std::uint8_t> Pattern(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i % 251 + 1);
  return v;
}

class TrezorTest : public tShellWorld {
 protected:
  // The user name is part of each vault's file name, so CurrentUserName is set before either vault
  // is opened. A failed open aborts the test through ASSERT.
  void SetUp() override {
    tShellWorld::SetUp();
    CurrentUserName = "SPRAVCE";
    ASSERT_TRUE(OpenVault(ParameterVault, kParameterVault));
    ASSERT_TRUE(OpenVault(DocumentVault, kDocumentVault));
    InstallVaultParams();
  }

  // The chunks stored in the vault, in key order: key and record.
  static std::vector<std::pair<std::string, TVaultRecord>> Chunks(tVaultFile& vault) {
    std::vector<std::pair<std::string, TVaultRecord>> chunks;
    vault.ClearKey(1);
    std::int32_t n = 0;
    Str key;
    while (vault.NextKey(1, n, key)) {
      TVaultRecord r{};
      vault.GetRec(n, &r);
      chunks.emplace_back(key.str(), r);
    }
    return chunks;
  }
};

TEST_F(TrezorTest, BlocksAreStoredInChunksOfAHundredBytes) {
  struct tCase {
    const char* name;
    std::size_t length;
    std::vector<std::size_t> chunkBytes;  // bytes of data in each chunk
  };
  // A block of length L takes L/100 chunks rounded up. 250 bytes give 100, 100 and 50, with the
  // last record padded with zeros; 200 bytes give exactly two chunks.
  const tCase cases[] = {
      {"short", 17, {17}},
      {"exactly one chunk", 100, {100}},
      {"exactly two chunks, no empty third", 200, {100, 100}},
      {"two and a half", 250, {100, 100, 50}},
  };
  StationNumber = 3;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Deleting all of group 5 first keeps the previous case's chunks out of the list.
    VaultDelete(DocumentVault.get(), MakeVaultKey(5, kAllItems));
    const std::vector<std::uint8_t> block = Pattern(c.length);
    ASSERT_TRUE(VaultWrite(DocumentVault.get(), MakeVaultKey(5, 12), block.data(), block.size()));
    const auto chunks = Chunks(*DocumentVault);
    ASSERT_EQ(chunks.size(), c.chunkBytes.size());
    std::size_t offset = 0;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      const auto& [key, r] = chunks[i];
      // The key text is the station in three digits, the group in five, the item in five and the
      // chunk index in two. For example, chunk 2 here is "003000050001202".
      EXPECT_EQ(key, "00300005000120" + std::to_string(i));
      EXPECT_EQ(r.CisloStanice, 3);
      // ADRESA has the group in the high 16 bits and the item in the low 16: 5*65536+12 = 327692.
      EXPECT_EQ(r.ADRESA, 5 * 65536 + 12);
      EXPECT_EQ(r.PORADI, i);
      for (std::size_t b = 0; b < kVaultChunk; ++b)
        ASSERT_EQ(r.HODNOTA[b], b < c.chunkBytes[i] ? block[offset + b] : 0) << "chunk " << i << " byte " << b;
      offset += c.chunkBytes[i];
    }
    // The buffer is first filled with 0xEE, so any byte that VaultRead does not write would show.
    std::vector<std::uint8_t> back(c.length, 0xEE);
    ASSERT_TRUE(VaultRead(DocumentVault.get(), MakeVaultKey(5, 12), back.data(), back.size()));
    EXPECT_EQ(back, block);
  }
}

TEST_F(TrezorTest, ReadingMoreThanStoredGivesZerosBeyondTheBlock) {
  const std::vector<std::uint8_t> block = Pattern(250);
  SaveParams(30, 1, block.data(), block.size());
  std::vector<std::uint8_t> back(300, 0xEE);
  // A 300-byte read of a 250-byte block returns the block followed by 50 zero bytes, so the rest
  // of the caller's buffer is cleared rather than left as it was.
  ASSERT_TRUE(LoadParams(30, 1, back.data(), back.size()));
  EXPECT_TRUE(std::equal(block.begin(), block.end(), back.begin()));
  EXPECT_EQ(std::count(back.begin() + 250, back.end(), 0), 50);
}

// A read shorter than the stored block went on copying whole chunks (and, with
// the remaining length gone below zero, far past the buffer).
TEST_F(TrezorTest, ReadingLessThanStoredCopiesOnlyTheAskedLength) {
  const std::vector<std::uint8_t> block = Pattern(420);
  ASSERT_TRUE(VaultWrite(ParameterVault.get(), MakeVaultKey(40, 2), block.data(), block.size()));
  // The lengths fall inside the first chunk, on a chunk boundary, inside the second chunk, at two
  // whole chunks, and one byte short of four chunks of the 420-byte block. The 64 guard bytes
  // after len must keep 0xEE.
  for (std::size_t len : {30u, 100u, 150u, 200u, 399u}) {
    SCOPED_TRACE(len);
    std::vector<std::uint8_t> buffer(len + 64, 0xEE);
    ASSERT_TRUE(VaultRead(ParameterVault.get(), MakeVaultKey(40, 2), buffer.data(), len));
    EXPECT_TRUE(std::equal(block.begin(), block.begin() + static_cast<long>(len), buffer.begin()));
    EXPECT_EQ(std::count(buffer.begin() + static_cast<long>(len), buffer.end(), 0xEE), 64);
  }
}

TEST_F(TrezorTest, SavingReplacesALongerBlockWhole) {
  const std::vector<std::uint8_t> longer = Pattern(330), shorter(40, 7);
  SaveParams(30, 2, longer.data(), longer.size());
  // The second save of the same group and item replaces the 330-byte block (four chunks) with 40
  // bytes. Reading 330 bytes shows no trace of the old tail, and only one chunk record with that
  // ADRESA is left.
  SaveParams(30, 2, shorter.data(), shorter.size());
  std::vector<std::uint8_t> back(330, 0xEE);
  ASSERT_TRUE(LoadParams(30, 2, back.data(), back.size()));
  EXPECT_EQ(std::count(back.begin(), back.begin() + 40, 7), 40);
  EXPECT_EQ(std::count(back.begin() + 40, back.end(), 0), 290);
  // The vault also holds the demo's output settings (station 0, group 20).
  const auto chunks = Chunks(*ParameterVault);
  EXPECT_EQ(std::count_if(chunks.begin(), chunks.end(),
                          [](const auto& c) { return c.second.ADRESA == MakeVaultKey(30, 2); }),
            1);
}

TEST_F(TrezorTest, MissingBlockLoadsAsZerosAndFalse) {
  std::array<std::uint8_t, 17> block;
  block.fill(0xEE);
  // A missing block returns false but still zeroes the whole buffer, so the caller gets defined
  // contents either way.
  EXPECT_FALSE(LoadParams(30, 9, block.data(), block.size()));
  EXPECT_EQ(std::count(block.begin(), block.end(), 0), 17);
  DeleteParams(30, 9);  // nothing stored: nothing happens
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(TrezorTest, BlocksOfAStationAreInvisibleToAnother) {
  const std::vector<std::uint8_t> block = Pattern(120);
  StationNumber = 3;
  SaveParams(30, 1, block.data(), block.size());
  // The station is part of the key: under station 4 the same group and item finds nothing, counts
  // nothing and deletes nothing. Back under station 3, the block is intact.
  StationNumber = 4;
  std::vector<std::uint8_t> back(120);
  EXPECT_FALSE(LoadParams(30, 1, back.data(), back.size()));
  EXPECT_EQ(VaultCountBlobs(ParameterVault.get(), MakeVaultKey(30, kAllItems)), 0);
  DeleteParams(30, 1);  // station 4 deletes nothing of station 3
  StationNumber = 3;
  EXPECT_TRUE(LoadParams(30, 1, back.data(), back.size()));
  EXPECT_EQ(back, block);
}

TEST_F(TrezorTest, CountAndDeleteByItemOrWholeGroup) {
  const std::vector<std::uint8_t> big = Pattern(260), small = Pattern(10);
  // Group 11 gets three items of 260 bytes, three chunks each; group 12 gets one small block.
  for (std::uint16_t item : {0, 1, 7}) VaultWrite(DocumentVault.get(), MakeVaultKey(11, item), big.data(), big.size());
  VaultWrite(DocumentVault.get(), MakeVaultKey(12, 0), small.data(), small.size());

  // Blocks, not chunks: three blocks of three chunks each.
  EXPECT_EQ(VaultCountBlobs(DocumentVault.get(), MakeVaultKey(11, kAllItems)), 3);
  EXPECT_EQ(VaultCountBlobs(DocumentVault.get(), MakeVaultKey(11, 7)), 1);
  EXPECT_EQ(VaultCountBlobs(DocumentVault.get(), MakeVaultKey(11, 8)), 0);

  // Deleting one item removes only its chunks. kAllItems then clears the rest of group 11 and
  // leaves group 12 alone.
  VaultDelete(DocumentVault.get(), MakeVaultKey(11, 1));
  EXPECT_EQ(VaultCountBlobs(DocumentVault.get(), MakeVaultKey(11, kAllItems)), 2);
  VaultDelete(DocumentVault.get(), MakeVaultKey(11, kAllItems));
  EXPECT_EQ(VaultCountBlobs(DocumentVault.get(), MakeVaultKey(11, kAllItems)), 0);
  EXPECT_EQ(VaultCountBlobs(DocumentVault.get(), MakeVaultKey(12, kAllItems)), 1);
}

TEST_F(TrezorTest, EmptyVaultDoesNothing) {
  // Each call shown takes a null vault as nothing to do: writes and reads return false and counts
  // are 0. SaveParams and LoadParams behave the same with the parameter vault closed.
  CloseVault(ParameterVault);
  std::uint8_t block[20] = {1};
  EXPECT_FALSE(VaultWrite(nullptr, MakeVaultKey(1, 1), block, sizeof block));
  EXPECT_FALSE(VaultRead(nullptr, MakeVaultKey(1, 1), block, sizeof block));
  EXPECT_EQ(VaultCountBlobs(nullptr, MakeVaultKey(1, 1)), 0);
  VaultDelete(nullptr, MakeVaultKey(1, 1));
  SaveParams(1, 1, block, sizeof block);
  EXPECT_FALSE(LoadParams(1, 1, block, sizeof block));
}

TEST_F(TrezorTest, VaultsAreFilesOfTheUserBesideTheProgram) {
  // Both vault files sit in the program directory and are named after the user, with ~ in front
  // for parameters and & for documents.
  EXPECT_EQ(ParameterVault->GetFileName(), demo_.ProgramDir + "~SPRAVCE.DB");
  EXPECT_EQ(DocumentVault->GetFileName(), demo_.ProgramDir + "&SPRAVCE.DB");
  EXPECT_EQ(ParameterVault->Description, "Trezor parametrů QIR"_w);
  // Another user has vaults of its own.
  SaveParams(30, 1, "abc", 3);
  CloseVault(ParameterVault);
  // Once the other user opens the parameter vault, the block saved under SPRAVCE is not found,
  // because it is in the other file.
  CurrentUserName = "UCETNI";
  ASSERT_TRUE(OpenVault(ParameterVault, kParameterVault));
  char back[3];
  EXPECT_FALSE(LoadParams(30, 1, back, 3));
}

// A user name is part of the vault's file name: one with a path in it would
// put the vault (and read another's) outside the program directory.
TEST_F(TrezorTest, RefusesUserNamesThatLeadElsewhere) {
  // Each name contains a parent reference, a slash, a backslash or a drive colon. A refusal leaves
  // the pointer null and logs one message naming the user.
  for (const char* name : {"../X", "..", "a/b", "a\\b", "C:X"}) {
    SCOPED_TRACE(name);
    ui.log.clear();
    CurrentUserName = name;
    std::unique_ptr<tVaultFile> vault;
    EXPECT_FALSE(OpenVault(vault, kParameterVault));
    EXPECT_EQ(vault, nullptr);
    ASSERT_EQ(ui.log.size(), 1u);
    EXPECT_EQ(ui.log[0], "CHYBA: Jméno uživatele [" + std::string(name) +
                             "] nelze použít v názvu trezorového souboru.");
  }
}

// The key holds the station in three digits: station 1000 would read and
// overwrite the blocks of station 0 (and 1003 those of 3).
TEST_F(TrezorTest, RefusesStationsTheKeyCannotHold) {
  CloseVault(ParameterVault);
  StationNumber = 1000;
  EXPECT_FALSE(OpenVault(ParameterVault, kParameterVault));
  ASSERT_EQ(ui.log.size(), 1u);
  EXPECT_EQ(ui.log[0],
            "CHYBA: Číslo stanice 1000 je větší než 999; trezorový soubor je nemůže odlišit od jiných stanic.");
  // 999 is the largest station that fits three digits, and it opens.
  StationNumber = 999;
  EXPECT_TRUE(OpenVault(ParameterVault, kParameterVault));
}

TEST_F(TrezorTest, BlocksLongerThanTheKeyCanNumberAreRefused) {
  // kVaultMaxBlock bytes take exactly 100 chunks, the most a two-digit chunk index can number. One
  // byte more is refused, and the count stays 0.
  const std::vector<std::uint8_t> block = Pattern(kVaultMaxBlock + 1);
  EXPECT_FALSE(VaultWrite(DocumentVault.get(), MakeVaultKey(5, 1), block.data(), block.size()));
  EXPECT_EQ(VaultCountBlobs(DocumentVault.get(), MakeVaultKey(5, 1)), 0);
  EXPECT_TRUE(VaultWrite(DocumentVault.get(), MakeVaultKey(5, 1), block.data(), kVaultMaxBlock));
  EXPECT_EQ(Chunks(*DocumentVault).size(), 100u);

  // Saving deletes the old block first: a refused block cost the stored one.
  const std::vector<std::uint8_t> kept = Pattern(30);
  VaultSaveParams(30, 1, kept.data(), kept.size());
  // The oversize save is refused, and loading afterwards must still return the 30-byte block.
  VaultSaveParams(30, 1, block.data(), block.size());
  std::vector<std::uint8_t> back(30);
  EXPECT_TRUE(VaultLoadParams(30, 1, back.data(), back.size()));
  EXPECT_EQ(back, kept);
}

// The common block: written by the suite under station 0, read by every station.
void WriteCommon(std::uint8_t kind, std::size_t offset, std::uint16_t portrait, std::uint16_t landscape) {
  // Byte 0 holds the kind. At the offset that kind uses, the portrait and landscape lengths follow
  // as little-endian 16-bit values. StationNumber is switched to 0 only for the save and then
  // restored, which the test checks after each case.
  std::uint8_t block[kCommonParamsSize] = {};
  block[0] = kind;
  block[offset] = static_cast<std::uint8_t>(portrait);
  block[offset + 1] = static_cast<std::uint8_t>(portrait >> 8);
  block[offset + 2] = static_cast<std::uint8_t>(landscape);
  block[offset + 3] = static_cast<std::uint8_t>(landscape >> 8);
  const std::uint16_t kept = StationNumber;
  StationNumber = 0;
  VaultSaveParams(20, 2, block, sizeof block);
  StationNumber = kept;
}

TEST_F(TrezorTest, PageLengthsComeFromTheCommonBlock) {
  struct tCase {
    const char* name;
    bool written;
    std::uint8_t kind;
    std::size_t offset;
    std::uint16_t portrait, landscape;
    std::uint8_t expectPortrait, expectLandscape;
  };
  // The installation's own lengths are 60 and 40.
  const tCase cases[] = {
      {"no common block", false, 0, 0, 0, 0, 60, 40},
      {"kind 1", true, 1, 6, 72, 50, 72, 50},
      {"kind 2", true, 2, 525, 66, 44, 66, 44},
      {"kind 3", true, 3, 531, 80, 55, 80, 55},
      {"unknown kind", true, 4, 6, 72, 50, 60, 40},
      {"below 20 keeps the length", true, 1, 6, 19, 20, 60, 20},
      {"above a byte keeps the length", true, 1, 6, 300, 45, 60, 45},
  };
  // Kinds 1, 2 and 3 keep the lengths at offsets 6, 525 and 531, and an unknown kind is ignored. A
  // length is used only if it is at least 20 and fits a byte, so 19 and 300 keep 60 while 20 and
  // 45 are taken. The no-block case must run first, as later cases leave a common block behind.
  StationNumber = 5;
  ProgramInstallRecord.MaxFPMRadekPortrait = InstallPageLengthPortrait = 60;
  ProgramInstallRecord.MaxFPMRadekLandScape = InstallPageLengthLandscape = 40;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.written) WriteCommon(c.kind, c.offset, c.portrait, c.landscape);
    // ApplySavedPageLengths overwrites these fields, so each case resets them to the
    // installation's 60 and 40 first.
    ProgramInstallRecord.MaxFPMRadekPortrait = 60;
    ProgramInstallRecord.MaxFPMRadekLandScape = 40;
    ApplySavedPageLengths();
    EXPECT_EQ(ProgramInstallRecord.MaxFPMRadekPortrait, c.expectPortrait);
    EXPECT_EQ(ProgramInstallRecord.MaxFPMRadekLandScape, c.expectLandscape);
    EXPECT_EQ(StationNumber, 5);
  }
}

TEST_F(TrezorTest, MainWindowPlacementComesBackOrIsDropped) {
  SetScreenSize(QSize(1280, 1024));
  QWidget form;
  form.setGeometry(100, 120, 640, 424);
  // The 17-byte block starts with a maximized flag, 0 for this normal window, followed by left,
  // top, width and height as 32-bit values.
  SaveMainWindowPlacement(form);
  std::uint8_t block[17];
  ASSERT_TRUE(VaultLoadParams(507, 0, block, sizeof block));
  EXPECT_EQ(block[0], 0);

  QWidget other;
  other.setGeometry(0, 0, 300, 200);
  ASSERT_TRUE(LoadMainWindowPlacement(other));
  EXPECT_EQ(other.geometry(), QRect(100, 120, 640, 424));

  // A smaller screen: the placement no longer fits and is deleted.
  SetScreenSize(QSize(700, 500));
  QWidget third;
  third.setGeometry(5, 6, 300, 200);
  // A placement that no longer fits is refused, the widget keeps its geometry, and the stored
  // block is deleted, as the failed VaultLoadParams shows.
  EXPECT_FALSE(LoadMainWindowPlacement(third));
  EXPECT_EQ(third.geometry(), QRect(5, 6, 300, 200));
  EXPECT_FALSE(VaultLoadParams(507, 0, block, sizeof block));

  // A window that does not fit is not saved, and an older placement goes.
  SetScreenSize(QSize(1280, 1024));
  SaveMainWindowPlacement(form);
  form.setGeometry(1000, 900, 640, 424);
  SaveMainWindowPlacement(form);
  // At left 1000 a 640-wide window ends at 1640, past the 1280 screen. So the second save stores
  // nothing and removes the placement saved just before.
  EXPECT_FALSE(VaultLoadParams(507, 0, block, sizeof block));
}

TEST_F(TrezorTest, MaximizedWindowIsSavedWithoutRectangle) {
  QWidget form;
  form.showMaximized();
  // A maximized window stores flag 1 and sixteen zero bytes instead of a rectangle, and loading it
  // maximizes the widget.
  SaveMainWindowPlacement(form);
  std::uint8_t block[17];
  ASSERT_TRUE(VaultLoadParams(507, 0, block, sizeof block));
  EXPECT_EQ(block[0], 1);
  EXPECT_EQ(std::count(block + 1, block + 17, 0), 16);
  QWidget other;
  ASSERT_TRUE(LoadMainWindowPlacement(other));
  EXPECT_TRUE(other.isMaximized());
}

// A stored rectangle whose right or bottom edge lies beyond the integer
// range wrapped round to a negative edge, passed the screen test and was
// set as the window's geometry.
TEST_F(TrezorTest, PlacementBeyondTheIntegerRangeIsDropped) {
  SetScreenSize(QSize(1280, 1024));
  struct tCase {
    const char* name;
    std::int32_t left, top, width, height;
  };
  // 2147483000 + 1000 exceeds the largest 32-bit int, 2147483647, by 353, and the same holds for
  // top plus height. The load must refuse, keep the widget's geometry and delete the block.
  const tCase cases[] = {
      {"right edge wraps", 2147483000, 10, 1000, 400},
      {"bottom edge wraps", 10, 2147483000, 600, 1000},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint8_t block[17] = {};
    const std::int32_t values[4] = {c.left, c.top, c.width, c.height};
    // The four values are written little-endian at offsets 1, 5, 9 and 13, and byte 0 stays 0 for
    // a normal window.
    for (int v = 0; v < 4; ++v)
      for (int i = 0; i < 4; ++i)
        block[1 + 4 * v + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(values[v]) >> (8 * i));
    VaultSaveParams(507, 0, block, sizeof block);

    QWidget form;
    form.setGeometry(5, 6, 300, 200);
    EXPECT_FALSE(LoadMainWindowPlacement(form));
    EXPECT_EQ(form.geometry(), QRect(5, 6, 300, 200));
    EXPECT_FALSE(VaultLoadParams(507, 0, block, sizeof block));
  }
}

}  // namespace
}  // namespace qir
