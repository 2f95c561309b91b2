/*
 * Keeps one record of a file of fixed-size records in memory. Open locks the whole file and scans
 * it in chunks for the first record the caller's predicate accepts, remembering that record's byte
 * offset, or the file's end when none matches. Store writes the buffer back at that offset and
 * flushes it, and Close drops the descriptor and its lock. The day-counter functions lay a date
 * and a count over that buffer.
 */
#include "bank/formats/CounterFile.h"

#include <endian.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "base/Cp1250.h"
#include "base/UiPort.h"
#include "records/Paths.h"

namespace qir {

namespace {

// Set only through SetCounterWriteFault; while true, Store fails before touching the file.
bool gWriteFault = false;

std::string Message(std::string_view text, std::string_view name) {
  std::string m(text);
  m += name;
  m += "].";
  return m;
}

}  // namespace

tCounterFile::tCounterFile(std::size_t recordSize, const tCounterTexts& texts)
    : size_(recordSize), texts_(texts), record_(recordSize, 0) {}

tCounterFile::~tCounterFile() { Close(); }

bool tCounterFile::CreateWhenMissing(std::string_view name) const {
  if (FileExists(name)) return true;
  // O_EXCL fails with EEXIST when another run created the file after the check above, and that
  // case counts as success.
  const int fd = ::open(NativePath(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  if (errno == EEXIST) return true;
  ShowErrorMessage(Message(texts_.Create, name));
  return false;
}

bool tCounterFile::Open(std::string_view name, const tMatch& match) {
  Close();
  name_ = name;
  found_ = false;
  fd_ = ::open(NativePath(name).c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  struct stat st {};
  // This fstat only checks that the descriptor names a regular file. Any failure here, including a
  // lock the user stops waiting for, closes the file and shows the open message.
  if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || !Lock()) return Refuse(texts_.Open);
  // A partial record is a damaged file: its numbers cannot be trusted.
  if (::fstat(fd_, &st) != 0 || st.st_size % static_cast<off_t>(size_) != 0) return Refuse(texts_.Read);
  // Uses the size read after locking, so records another run appended while this one waited are
  // counted.
  const long long records = st.st_size / static_cast<off_t>(size_);
  constexpr long long kChunk = 4096;
  std::vector<unsigned char> chunk(size_ * kChunk);
  for (long long first = 0; first < records; first += kChunk) {
    const std::size_t count = static_cast<std::size_t>(std::min(kChunk, records - first));
    if (!ReadAt(chunk.data(), count * size_, first * static_cast<long long>(size_)))
      return Refuse(texts_.Read);
    for (std::size_t i = 0; i < count; ++i) {
      const unsigned char* r = chunk.data() + i * size_;
      if (!match(r)) continue;
      std::memcpy(record_.data(), r, size_);
      // Gives the byte offset of the match: record 4100 of 15 bytes lies in the second chunk at i
      // = 4, which is offset 61,500.
      offset_ = (first + static_cast<long long>(i)) * static_cast<long long>(size_);
      found_ = true;
      return true;
    }
  }
  std::fill(record_.begin(), record_.end(), 0);
  // With no match, the zeroed record is placed at the file's end, so Store appends it.
  offset_ = st.st_size;
  return true;
}

bool tCounterFile::Store() {
  if (fd_ < 0 || gWriteFault) return false;
  // A short write counts as failure, and fsync makes the record durable before the caller goes on.
  return ::pwrite(fd_, record_.data(), size_, static_cast<off_t>(offset_)) == static_cast<ssize_t>(size_) &&
         ::fsync(fd_) == 0;
}

void tCounterFile::Close() {
  if (fd_ >= 0) ::close(fd_);  // the lock goes with the descriptor
  fd_ = -1;
}

bool tCounterFile::Lock() {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  for (;;) {
    // Zeroed l_start and l_len lock the whole file, including past its current end; the lock
    // belongs to this open descriptor, not to the process.
    if (::fcntl(fd_, F_OFD_SETLK, &lock) == 0) return true;
    if (errno != EAGAIN && errno != EACCES) return false;
    // When the file is busy, the wait window is shown and the attempt is repeated; when that call
    // returns true, Lock fails and Open refuses the file.
    if (Ui().WaitForFileAccess(texts_.Wait, name_, true)) return false;
  }
}

bool tCounterFile::ReadAt(unsigned char* buffer, std::size_t size, long long offset) {
  while (size > 0) {
    const ssize_t n = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
    if (n <= 0) return false;
    buffer += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

bool tCounterFile::Refuse(std::string_view text) {
  Close();
  ShowErrorMessage(Message(text, name_));
  return false;
}

const tCounterTexts kDayCounterTexts{
    "Nelze založit soubor nápočtu pořadových čísel položek v rámci datumu vytvoření ["_w,
    "Nelze otevřít soubor nápočtu pořadových čísel položek v rámci datumu vytvoření ["_w,
    "Nelze číst soubor nápočtu pořadových čísel položek v rámci datumu vytvoření ["_w,
    "Čekám na přístup do souboru nápočtu pořadových čísel položek."_w};

namespace {

// A date text with its blanks as "0": " 5. 3.2024" and "05.03.2024" match.
std::string ZeroDate(std::string_view date) {
  std::string d(date);
  std::replace(d.begin(), d.end(), ' ', '0');
  return d;
}

}  // namespace

bool OpenDayCounter(tCounterFile& counter, std::string_view name, std::string_view date,
                    std::int64_t& count) {
  const std::string wanted = ZeroDate(date);
  if (!counter.Open(name, [&](const unsigned char* r) {
        // The length byte is capped at 10, the record's room for the date.
        const std::size_t length = std::min<std::size_t>(r[0], 10);
        return ZeroDate({reinterpret_cast<const char*>(r + 1), length}) == wanted;
      }))
    return false;
  unsigned char* r = counter.Record();
  if (!counter.Found()) {
    // Only a new record takes the caller's date, cut to 10 characters; a found record keeps its
    // stored date text.
    r[0] = static_cast<unsigned char>(std::min<std::size_t>(date.size(), 10));
    std::memcpy(r + 1, date.data(), r[0]);
  }
  std::uint32_t stored = 0;
  std::memcpy(&stored, r + 11, 4);
  // Reads bytes 11 to 14 as a signed 32-bit little-endian value, so a new, zeroed record gives 0.
  count = static_cast<std::int32_t>(le32toh(stored));
  return true;
}

bool StoreDayCounter(tCounterFile& counter, std::int64_t count) {
  const std::uint32_t stored = htole32(static_cast<std::uint32_t>(static_cast<std::int32_t>(count)));
  std::memcpy(counter.Record() + 11, &stored, 4);
  return counter.Store();
}

void SetCounterWriteFault(bool fail) { gWriteFault = fail; }

}  // namespace qir
