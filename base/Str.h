// The bounded text of the system: windows-1250 bytes, at most N <= 255.
//
// The layout is a length byte followed by N bytes (sizeof == N + 1), so the
// same type serves as a fixed-width field of a record. Every assignment cuts
// what does not fit. Comparison is byte-wise on unsigned bytes, which is the
// order of CollationKey texts.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace qir {

template <std::size_t N>
class ShortStr {
  static_assert(N >= 1 && N <= 255, "a bounded text holds 1 to 255 bytes");

 public:
  static constexpr std::size_t kCapacity = N;

  constexpr ShortStr() = default;
  constexpr ShortStr(std::string_view s) { assign(s); }
  constexpr ShortStr(const char* s) { assign(std::string_view(s)); }
  ShortStr(const std::string& s) { assign(std::string_view(s)); }
  template <std::size_t M>
  constexpr ShortStr(const ShortStr<M>& s) { assign(s.view()); }
  constexpr ShortStr(std::size_t count, char c) { assign(count, c); }

  constexpr ShortStr& assign(std::string_view s) {
    len_ = static_cast<std::uint8_t>(std::min(s.size(), N));
    for (std::size_t i = 0; i < len_; ++i) buf_[i] = s[i];
    return *this;
  }
  constexpr ShortStr& assign(std::size_t count, char c) {
    len_ = static_cast<std::uint8_t>(std::min(count, N));
    for (std::size_t i = 0; i < len_; ++i) buf_[i] = c;
    return *this;
  }

  constexpr std::size_t size() const { return len_; }
  constexpr std::size_t length() const { return len_; }
  constexpr bool empty() const { return len_ == 0; }
  static constexpr std::size_t capacity() { return N; }
  constexpr const char* data() const { return buf_; }
  constexpr char* data() { return buf_; }

  constexpr std::string_view view() const { return {buf_, len_}; }
  constexpr operator std::string_view() const { return view(); }
  std::string str() const { return std::string(buf_, len_); }

  // 0-based byte access; positions past the length are the caller's error.
  constexpr char& operator[](std::size_t i) { return buf_[i]; }
  constexpr char operator[](std::size_t i) const { return buf_[i]; }
  constexpr char front() const { return buf_[0]; }
  constexpr char back() const { return buf_[len_ - 1]; }
  // The byte at 1-based position pos, or 0 past the end (the Pascal habit).
  constexpr unsigned char At(std::size_t pos) const {
    return pos >= 1 && pos <= len_ ? static_cast<unsigned char>(buf_[pos - 1]) : 0;
  }

  constexpr void clear() { len_ = 0; }
  constexpr void resize(std::size_t n, char fill = ' ') {
    n = std::min(n, N);
    for (std::size_t i = len_; i < n; ++i) buf_[i] = fill;
    len_ = static_cast<std::uint8_t>(n);
  }
  constexpr void push_back(char c) {
    if (len_ < N) buf_[len_++] = c;
  }
  constexpr void pop_back() {
    if (len_ > 0) --len_;
  }
  constexpr ShortStr& append(std::string_view s) {
    const std::size_t n = std::min(s.size(), N - len_);
    for (std::size_t i = 0; i < n; ++i) buf_[len_ + i] = s[i];
    len_ = static_cast<std::uint8_t>(len_ + n);
    return *this;
  }
  constexpr ShortStr& operator+=(std::string_view s) { return append(s); }
  constexpr ShortStr& operator+=(char c) {
    push_back(c);
    return *this;
  }

  constexpr const char* begin() const { return buf_; }
  constexpr const char* end() const { return buf_ + len_; }
  constexpr char* begin() { return buf_; }
  constexpr char* end() { return buf_ + len_; }

  friend constexpr bool operator==(const ShortStr& a, std::string_view b) { return a.view() == b; }
  friend constexpr std::strong_ordering operator<=>(const ShortStr& a, std::string_view b) {
    return a.view() <=> b;
  }

 private:
  std::uint8_t len_ = 0;
  char buf_[N]{};
};

// The general text of at most 255 bytes, and the fixed-width texts by length.
using Str = ShortStr<255>;
using str1 = ShortStr<1>;
using str2 = ShortStr<2>;
using str3 = ShortStr<3>;
using str4 = ShortStr<4>;
using str5 = ShortStr<5>;
using str6 = ShortStr<6>;
using str8 = ShortStr<8>;
using str10 = ShortStr<10>;
using str12 = ShortStr<12>;
using str15 = ShortStr<15>;
using str20 = ShortStr<20>;
using str30 = ShortStr<30>;
using str40 = ShortStr<40>;
using str50 = ShortStr<50>;
using str80 = ShortStr<80>;
using str100 = ShortStr<100>;

template <std::size_t N>
Str operator+(const ShortStr<N>& a, std::string_view b) {
  Str r(a);
  r.append(b);
  return r;
}
template <std::size_t N>
Str operator+(std::string_view a, const ShortStr<N>& b) {
  Str r(a);
  r.append(b.view());
  return r;
}
template <std::size_t N>
Str operator+(const ShortStr<N>& a, char c) {
  Str r(a);
  r.push_back(c);
  return r;
}
template <std::size_t N, std::size_t M>
Str operator+(const ShortStr<N>& a, const ShortStr<M>& b) {
  Str r(a);
  r.append(b.view());
  return r;
}

static_assert(sizeof(Str) == 256 && sizeof(str3) == 4 && alignof(Str) == 1);

}  // namespace qir
