// The external-address file (EXAD) and the list window over it.
//
// tExtAdresy opens the partner file of the common code lists; reading a
// record also brings its notes, which live in the table's memo column.
// Ancestor_tVyberExtAdresy is the list from which the address book's own
// picker and maintenance list derive; ChooseExtAddress lets the user pick one
// partner in a ready-made picker.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Cp1250.h"
#include "records/AddressRecs.h"
#include "records/FileKeys.h"
#include "ui/a_Browse.h"

namespace qir {

// An external address as the lists hold it: the record and its notes
// (windows-1250), which the record buffer itself cannot carry.
struct tExtAddress {
  tVetaExtAdresa Veta{};
  std::string Notes;
};

// RizeniEditace of an address handed to a picker as the preset of a new one.
inline constexpr std::int32_t kPresetMark = 2147483647;

class tExtAdresy : public tKeyedFile {
 public:
  // directory: the folder the table lies in; empty takes the fiscal-year
  // directory of the common code-list path.
  explicit tExtAdresy(std::string_view directory = {});

  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override;
  // Clears the buffer (a tVetaExtAdresa), reads the record and, when that
  // succeeds, its notes into Notes.
  bool GetRec(std::int32_t recNo, void* buffer) override;
  // The same into an address with its notes.
  bool ReadAddress(std::int32_t recNo, tExtAddress& address);

  std::string Notes;         // of the record read last
  bool PathRefused = false;  // the directory would not fit: never opened

  // The address that the next new address starts from (its RizeniEditace is
  // kPresetMark while it is set), the address under edit, and the maximum
  // debt bound to the address dialog.
  tExtAddress Preset;
  tExtAddress EditBuffer;
  double MaxDebt = 0;
  // Set while a record is written: the notes that go with it.
  const std::string* NotesToWrite = nullptr;

 protected:
  bool MemoText(int field, const void* buffer, std::string& utf8Text) override;

 private:
  Str dataPath_;
  Str yearDir_;
};

// The fiscal-year directory under a module data path: trimmed, a separator
// added, the fiscal-year directory name and a separator; empty (after a
// message) when it would not fit 79 characters.
Str CodeListYearDir(std::string_view path);

// The column heading that goes with the picker's row text.
// clang-format off
inline constexpr std::string_view kExtAddressHeader =
    " Firma                          Zatřídění  IČO        Bankovní spojení        "
    "Město                     DIČ              Bankovní ústav"_w;
// clang-format on

// The row text of an address in the picker.
Str ExtAddressLine(const tExtAddress& address);

class Ancestor_tVyberExtAdresy : public TBrowser {
  Q_OBJECT
 public:
  explicit Ancestor_tVyberExtAdresy(QWidget* parent = nullptr);
  ~Ancestor_tVyberExtAdresy() override;

  std::vector<tExtAddress> BufferOfRecord;  // rows 0..BufferRows
  tExtAddress SelectedAddress;              // read, formatted or chosen last
  std::unique_ptr<tExtAdresy> AddressFile;  // DataFile

  // The full default size with the caption, header, mode and window number.
  bool InitPicker(std::string_view caption, std::string_view header, std::string_view mode,
                  std::uint16_t windowNumber);

  bool OpenFile() override;
  bool SetLength_BufferOfRecord_BufferOfHash() override;
  void CloseFile() override;
  void IndexCaption(Str& caption) override;
  void LoadRow(int n) override;
  void CopyRow(int from, int to) override;
  void FormatLine(int row, Str& line) override;
  void KeyOfRow(int row, Str& key) override;
  void ZpracujRadek(int row, Str& key, std::int32_t& recNo) override;

  // Added after the browser's operations: opens the file into AddressFile
  // and DataFile (shared, created when missing); true when it is open.
  virtual bool OpenAddressFile();
};

// Lets the user pick a partner; the list opens in the order of MATCH_CODE at
// the first address not below the first 10 characters of keyText. True with
// the chosen address; false (Esc, or the list could not open) leaves
// `chosen` untouched.
bool ChooseExtAddress(std::string_view caption, std::string_view keyText, tExtAddress& chosen);

}  // namespace qir
