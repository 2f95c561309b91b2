// Input files from the bank: the file dialog, a buffered byte reader, and
// the two line readers over it.
//
// Files are windows-1250 and are kept as bytes. Lines end at LF; a CR right
// before the LF belongs to the line end, so CR LF and LF-only files read
// alike.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "base/Str.h"

namespace qir {

struct TBankParamBlock;

// What the input-file dialog is asked to show (windows-1250 texts).
struct tBankFileRequest {
  Str Title;
  Str Directory;  // native form, empty: the current directory
  Str FileName;
  Str Filter;  // a file mask, or empty
};
// Shows the dialog; true with the chosen file's path (native, UTF-8) when the
// user confirmed an existing file.
using tBankFileChooser = std::function<bool(const tBankFileRequest& request, std::string& chosen)>;
// Replaces the dialog (tests); an empty function restores the Qt dialog.
void SetBankFileChooser(tBankFileChooser chooser);

// Asks for the bank's input file, preset from parameter `paramName` of the
// block. True with the full path; false when the user cancelled (fileName
// then holds the preset) or the path cannot be used (after a message).
bool AskBankInputFile(ShortStr<79>& fileName, const TBankParamBlock& block, std::string_view paramName);

// A file read byte by byte through a buffer.
class tBankInputFile {
 public:
  tBankInputFile() = default;
  ~tBankInputFile() { Close(); }
  tBankInputFile(const tBankInputFile&) = delete;
  tBankInputFile& operator=(const tBankInputFile&) = delete;

  // name is a stored (windows-1250) file name; false when it cannot be opened.
  bool Open(std::string_view name);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

  // The next byte, or -1 at the end (also after a read error).
  int Get() {
    if (pos_ == len_ && !Fill()) return -1;
    return buf_[pos_++];
  }
  // The next byte without taking it, or -1.
  int Peek() {
    if (pos_ == len_ && !Fill()) return -1;
    return buf_[pos_];
  }
  // The bytes read ahead and not yet taken, refilled when none are left;
  // empty at the end. Skip takes n of them.
  std::string_view Buffered() {
    if (pos_ == len_ && !Fill()) return {};
    return {reinterpret_cast<const char*>(buf_.data()) + pos_, len_ - pos_};
  }
  void Skip(std::size_t n) { pos_ += n; }
  // True when no byte is left.
  bool Eof() { return Peek() < 0; }
  // Ends the reading here (an end-of-file mark in the data).
  void MarkEnd() {
    pos_ = len_ = 0;
    end_ = true;
  }
  // A read error happened.
  bool Failed() const { return error_; }

 private:
  bool Fill();

  std::FILE* file_ = nullptr;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool end_ = false;
  bool error_ = false;
  std::array<unsigned char, 1 << 16> buf_{};
};

// The next line of a text file, cut to 255 characters (the rest of a longer
// line is skipped). Character 26 marks the end of the file. False when no
// line is left or a read error happened (Failed() tells which).
bool ReadTextLine(tBankInputFile& file, Str& line);

// The next line of a text file, whole, whatever its length. Character 26
// marks the end of the file, or with dropEofMarks is dropped wherever it
// stands. False when no line is left or a read error happened.
bool ReadWholeLine(tBankInputFile& file, std::string& line, bool dropEofMarks);
// True when no line is left for ReadWholeLine (the end-of-file marks before
// the end taken into account).
bool AtTextEnd(tBankInputFile& file, bool dropEofMarks);

// The buffer of the long-line reader: positions 1 to 10000 are elements 0 to
// 9999.
inline constexpr int kBankLineSize = 10000;
using tBankLineBuffer = std::array<unsigned char, kBankLineSize>;

// Reads the next line into the buffer, which is first filled with character
// 255; returns the number of characters stored. Character 26 ends the line
// and is not stored. A line over 10000 characters is reported, ends at 10000
// and its rest comes back as the next line.
int ReadBankFileLine(tBankInputFile& file, tBankLineBuffer& buffer);

// length characters of the buffer from position start (1-based), at most 255
// of them. A range outside the buffer is reported and gives an empty text.
Str CopyBS(const tBankLineBuffer& buffer, std::uint16_t start, std::uint16_t length);

}  // namespace qir
