// The small binary counter files of the payment writers: fixed records
// without header, one per period (a day, a year), kept across runs. A
// writer opens the file and locks it for its run, finds the record of its
// period, and writes it back, flushed to the disk, once its output file is
// complete and before that file takes its name: a number the bank may hold
// is never handed out again. The file is closed on every way out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "base/Str.h"

namespace qir {

// The messages of one counter file; each is followed by name + "].".
struct tCounterTexts {
  std::string_view Create;  // "Nelze založit soubor ... ["
  std::string_view Open;    // "Nelze otevřít soubor ... ["
  std::string_view Read;    // "Nelze číst soubor ... ["
  std::string_view Wait;    // the wait window's text while another run holds the file
};

class tCounterFile {
 public:
  tCounterFile(std::size_t recordSize, const tCounterTexts& texts);
  ~tCounterFile();
  tCounterFile(const tCounterFile&) = delete;
  tCounterFile& operator=(const tCounterFile&) = delete;

  // Creates an empty file when there is none; false after the message.
  bool CreateWhenMissing(std::string_view name) const;

  // Opens and locks the file, then finds the first record that matches.
  // Without one, Record() is zeroed and will be appended. A file that is
  // no whole number of records is damaged and refused. False after the
  // message (the file is then closed).
  using tMatch = std::function<bool(const unsigned char* record)>;
  bool Open(std::string_view name, const tMatch& match);

  bool Found() const { return found_; }
  unsigned char* Record() { return record_.data(); }

  // Writes the record back in its place (or appends it) and flushes it.
  bool Store();
  void Close();

 private:
  bool Lock();
  bool ReadAt(unsigned char* buffer, std::size_t size, long long offset);
  bool Refuse(std::string_view text);

  const std::size_t size_;
  const tCounterTexts texts_;
  Str name_;
  int fd_ = -1;
  long long offset_ = 0;
  bool found_ = false;
  std::vector<unsigned char> record_;
};

// The per-day counter: records of 15 bytes, a date text (its length byte,
// then 10 characters, dd.mm.yyyy with blanks possible in day and month) and
// a 32-bit little-endian count. Dates match with their blanks read as "0".
inline constexpr std::size_t kDayCounterRecord = 15;
extern const tCounterTexts kDayCounterTexts;
// Opens the counter and finds the record of the date (prepares a new one
// when there is none): count is the count stored for it, 0 for a new one.
bool OpenDayCounter(tCounterFile& counter, std::string_view name, std::string_view date, std::int64_t& count);
// Stores the count into the record found and writes it back.
bool StoreDayCounter(tCounterFile& counter, std::int64_t count);

// Tests: the next counter records cannot be written back.
void SetCounterWriteFault(bool fail);

}  // namespace qir
