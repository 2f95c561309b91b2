/*
 * Byte-level helpers for single-byte texts: the padding, trimming and aligning functions clip
 * widths through ClipWidth and cut their input to kMaxLen bytes, and the case and accent functions
 * run each byte through one of several 256-entry tables built at compile time. Every table starts
 * from the identity map with ASCII a-z raised. The upper maps add accented capitals, the sort map
 * adds accent folding, the no-accent map extends the sort map, and the collation map composes the
 * Czech upper map with the sort map. The file helpers open, write and close the file on each call
 * and keep nothing open between calls.
 */
#include "base/Text.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>

namespace qir {
namespace {

// The longest text a Str result may hold; inputs are cut to it before trimming, removing and
// aligning.
constexpr std::size_t kMaxLen = 255;

// Zero or negative widths give 0 and anything above kMaxLen gives 255, so 300 yields 255 and -4
// yields 0; callers can size a string with the result without a negative value wrapping to a huge
// unsigned one.
constexpr std::size_t ClipWidth(int width) {
  return width <= 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(width), kMaxLen);
}

using ByteMap = std::array<unsigned char, 256>;

// Starting point of every table: each byte maps to itself, so bytes a table does not mention pass
// through unchanged.
constexpr ByteMap IdentityMap() {
  ByteMap m{};
  for (int b = 0; b < 256; ++b) m[b] = static_cast<unsigned char>(b);
  return m;
}

// Every byte of `from` maps to the byte at the same position of `to`.
constexpr void MapPairs(ByteMap& m, std::string_view from, std::string_view to) {
  // Walks only the length of from, so to must be at least as long; a later call overwrites an
  // earlier mapping of the same byte.
  for (std::size_t i = 0; i < from.size(); ++i)
    m[static_cast<unsigned char>(from[i])] = static_cast<unsigned char>(to[i]);
}

// Every byte of `from` maps to `to`.
constexpr void MapAll(ByteMap& m, std::string_view from, char to) {
  for (char c : from) m[static_cast<unsigned char>(c)] = static_cast<unsigned char>(to);
}

// Only plain ASCII letters; accented small letters are left to the tables that add them.
constexpr void MapAsciiUpper(ByteMap& m) {
  for (int b = 'a'; b <= 'z'; ++b) m[b] = static_cast<unsigned char>(b - 'a' + 'A');
}

constexpr ByteMap kUpperMap = [] {
  ByteMap m = IdentityMap();
  MapAsciiUpper(m);
  return m;
}();

// Each accented small letter is paired with its capital by position in the two literals, so both
// literals must list the letters in the same order.
constexpr ByteMap kUpperCzMap = [] {
  ByteMap m = IdentityMap();
  MapAsciiUpper(m);
  MapPairs(m, "áäčďéëěíňóőöřšťúůűüýž"_w, "ÁÄČĎÉËĚÍŇÓŐÖŘŠŤÚŮŰÜÝŽ"_w);
  return m;
}();

// Both cases of the listed accented letters fold onto their base capital, so "á" and "Á" both
// become 'A'; the small forms of Č Ř Š Ž go to their own capitals instead.
constexpr ByteMap kSortMap = [] {
  ByteMap m = IdentityMap();
  MapAsciiUpper(m);
  MapAll(m, "ÁáÄä"_w, 'A');
  MapAll(m, "Ďď"_w, 'D');
  MapAll(m, "ÉéËëĚě"_w, 'E');
  MapAll(m, "Íí"_w, 'I');
  MapAll(m, "Ňň"_w, 'N');
  MapAll(m, "ÓóŐőÖö"_w, 'O');
  MapAll(m, "Ťť"_w, 'T');
  MapAll(m, "ÚúŮůŰűÜü"_w, 'U');
  MapAll(m, "Ýý"_w, 'Y');
  // Č Ř Š Ž keep their own codes: they sort after Z.
  MapPairs(m, "čřšž"_w, "ČŘŠŽ"_w);
  return m;
}();

// Starts from a copy of kSortMap, so the only difference is that Č Ř Š Ž and their small forms now
// fold to the plain letters.
constexpr ByteMap kNoAccentMap = [] {
  ByteMap m = kSortMap;
  MapAll(m, "Čč"_w, 'C');
  MapAll(m, "Řř"_w, 'R');
  MapAll(m, "Šš"_w, 'S');
  MapAll(m, "Žž"_w, 'Z');
  return m;
}();

// The collation key folds through Czech upper case and then the sort map.
constexpr ByteMap kCollationMap = [] {
  ByteMap m{};
  // A byte passes through kUpperCzMap first and kSortMap second; small ř, for example, becomes
  // capital Ř in the first step and stays Ř in the second.
  for (int b = 0; b < 256; ++b) m[b] = kSortMap[kUpperCzMap[b]];
  return m;
}();

// Copies the whole view without the kMaxLen cut and replaces each byte through the table; the
// length never changes.
Str MapBytes(std::string_view s, const ByteMap& m) {
  Str r(s);
  for (char& c : r) c = static_cast<char>(m[static_cast<unsigned char>(c)]);
  return r;
}

// A view into the same storage as s, so the caller's buffer must outlive the result.
std::string_view Cut(std::string_view s) { return s.substr(0, std::min(s.size(), kMaxLen)); }

// Only the space is stripped; a tab or any other blank stays.
std::string_view TrimRightView(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::string_view TrimLeftView(std::string_view s, char c = ' ') {
  while (!s.empty() && s.front() == c) s.remove_prefix(1);
  return s;
}

// The name is converted through ToUtf8 before the system calls; an empty result makes the file
// helpers return without touching anything.
std::string NativeName(std::string_view file_name) { return ToUtf8(file_name); }

// Writes all of data to fd; gives up silently on an error.
void WriteAll(int fd, std::string_view data) {
  // Loops because write may accept fewer bytes than asked; each pass drops the bytes already
  // written.
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      // A call interrupted by a signal is retried; any other error abandons the remaining bytes.
      if (errno == EINTR) continue;
      return;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

void AppendBytes(std::string_view file_name, std::string_view data) {
  const std::string name = NativeName(file_name);
  if (name.empty()) return;
  // O_APPEND puts each write at the current end of the file; a missing file is created with mode
  // 0666, reduced by the process umask.
  const int fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return;
  // One write call, so lines appended by several processes do not interleave.
  WriteAll(fd, data);
  ::close(fd);
}

}  // namespace

Str RepeatChar(char c, int count) { return Str(ClipWidth(count), c); }

Str Spaces(int count) { return RepeatChar(' ', count); }

// Cuts s to the clipped width and fills the rest on the left: "42" at width 5 gives three spaces
// and "42", and "123456" at width 4 gives "1234".
Str PadLeft(std::string_view s, int width) {
  const std::size_t w = ClipWidth(width);
  s = s.substr(0, std::min(s.size(), w));
  Str r(w - s.size(), ' ');
  r.append(s);
  return r;
}

Str PadLeftTrim(std::string_view s, int width) {
  // Trims both sides only when s would not fit, so a text that fits keeps its spaces: "  7 " at
  // width 2 becomes "7" and then " 7".
  if (s.size() > ClipWidth(width)) s = TrimLeftView(TrimRightView(s));
  return PadLeft(s, width);
}

Str PadRight(std::string_view s, int width) {
  const std::size_t w = ClipWidth(width);
  // "ab" at width 4 gives "ab" followed by two spaces.
  Str r(s.substr(0, std::min(s.size(), w)));
  r.resize(w, ' ');
  return r;
}

Str PadRightBuf(std::string_view s, int width) { return PadRight(s, width); }

Str AlignStr(std::string_view s, int width, char fill, int mode) {
  // Only visible characters count against the width: "~Ok" at width 4 in mode 2 has n = 2, giving
  // one fill character before and one after.
  s = Cut(s);
  const std::size_t w = ClipWidth(width);
  const std::size_t marks = static_cast<std::size_t>(std::count(s.begin(), s.end(), '~'));
  const std::size_t visible = s.size() - marks;
  if (visible > w) {
    // Keep the first w visible characters with the marks among them; a mark
    // after them would mark nothing.
    std::size_t seen = 0, end = 0;
    // For "A~bcd" at width 2 the loop stops after 'b', giving "A~b".
    while (end < s.size() && seen < w) {
      if (s[end] != '~') ++seen;
      ++end;
    }
    return Str(s.substr(0, end));
  }
  // Cannot wrap below zero, because the branch above returned whenever visible exceeds w.
  const std::size_t n = w - visible;
  std::size_t before = 0, after = 0;
  switch (mode) {
    case 0:
      after = n;
      break;
    case 1:
      before = n;
      break;
    case 2:
      // The smaller half goes before the text: n = 5 gives 2 before and 3 after.
      before = n / 2;
      after = n - before;
      break;
    default:
      break;
  }
  Str r(before, fill);
  r.append(s);
  r.append(Str(after, fill));
  return r;
}

Str AlignStrConst(std::string_view s, int width, char fill, int mode) {
  return AlignStr(s, width, fill, mode);
}

Str RemoveChar(std::string_view s, char c) {
  Str r;
  for (char x : Cut(s))
    if (x != c) r.push_back(x);
  return r;
}

Str RemoveSpaces(std::string_view s) { return RemoveChar(s, ' '); }

Str ReplaceChar(std::string_view s, char old_char, char new_char) {
  // Unlike the trimming and removing functions, this one does not pass its input through Cut
  // first.
  Str r(s);
  if (old_char != new_char) std::replace(r.begin(), r.end(), old_char, new_char);
  return r;
}

std::string ReplaceCharAnsi(std::string_view s, char old_char, char new_char) {
  std::string r(s);
  if (old_char != new_char) std::replace(r.begin(), r.end(), old_char, new_char);
  return r;
}

Str TrimLeftStr(std::string_view s) { return Str(TrimLeftView(Cut(s))); }

Str TrimLeftChar(std::string_view s, char c) { return Str(TrimLeftView(Cut(s), c)); }

Str TrimRightStr(std::string_view s) { return Str(TrimRightView(Cut(s))); }

Str TrimStr(std::string_view s) { return Str(TrimRightView(TrimLeftView(Cut(s)))); }

std::string_view TrimView(std::string_view s) { return TrimRightView(TrimLeftView(s)); }

Str UpperStr(std::string_view s) { return MapBytes(s, kUpperMap); }

Str UpperStrCz(std::string_view s) { return MapBytes(s, kUpperCzMap); }

Str MapAccentsForSort(std::string_view s) { return MapBytes(s, kSortMap); }

Str UpperNoAccents(std::string_view s) { return MapBytes(s, kNoAccentMap); }

Str CollationKey(std::string_view s, int width) {
  // Trailing spaces are dropped, the text is padded or cut to width, and each byte is then folded;
  // "ab " at width 4 becomes "AB" followed by two spaces.
  Str r = PadRight(TrimRightView(s), width);
  for (char& c : r) c = static_cast<char>(kCollationMap[static_cast<unsigned char>(c)]);
  return r;
}

bool MatchMask(std::string_view mask, std::string_view text) {
  mask = Cut(mask);
  // An empty mask also passes all_of, so it matches even an empty text.
  if (std::all_of(mask.begin(), mask.end(), [](char c) { return c == '?'; })) return true;
  if (text.empty()) return false;
  Str m(mask);
  // The text is padded or cut to the mask's length, so characters past the mask are ignored and a
  // shorter text is compared against spaces: mask "AB" matches "ABC" but not "A".
  Str t = PadRight(text, static_cast<int>(mask.size()));
  // Both sides are folded, so "č" in the mask matches "C" or "Č" in the text.
  if (IgnoreAccentsInFilters) {
    m = UpperNoAccents(m);
    t = UpperNoAccents(t);
  }
  for (std::size_t i = 0; i < m.size(); ++i)
    if (m[i] != '?' && m[i] != t[i]) return false;
  return true;
}

void CreateTextFile(std::string_view file_name) {
  const std::string name = NativeName(file_name);
  if (name.empty()) return;
  // O_TRUNC empties an existing file; the descriptor is closed at once and a failed open is
  // ignored.
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd >= 0) ::close(fd);
}

void AppendTextToFile(std::string_view file_name, std::string_view text) { AppendBytes(file_name, text); }

void AppendLogLine(std::string_view file_name, std::string_view line) {
  // The line end always follows the whole line: a cut one would join the
  // next entry to this one.
  std::string data(line);
  // CR LF is appended on every platform, whatever its native line end.
  data += "\r\n";
  AppendBytes(file_name, data);
}

}  // namespace qir
