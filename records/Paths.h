// Files, paths and temporary names.
//
// Names are windows-1250 texts of at most 255 bytes. Stored texts may separate
// folders with "\" or "/"; the native path is UTF-8 with "/", and the case and
// the spaces of a real path are never changed. Paths built here come back in
// the native form ("/"). A path that does not fit a text is refused with a
// message, never cut.
//
// None of these operations fails loudly: I/O errors show only in the result
// (false, an error code, an unchanged stamp, an empty text).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/Str.h"

namespace qir {

// The work directory of temporary files: empty for the current directory,
// otherwise a full path ending with the separator that names an existing
// directory. Settled once at start by SettleWorkDir.
inline ShortStr<75> WorkDir;

// Attributes of a directory search.
inline constexpr std::uint8_t faReadOnly = 0x01;
inline constexpr std::uint8_t faHidden = 0x02;  // names beginning with "."
inline constexpr std::uint8_t faSysFile = 0x04;
inline constexpr std::uint8_t faVolumeID = 0x08;
inline constexpr std::uint8_t faDirectory = 0x10;
inline constexpr std::uint8_t faArchive = 0x20;
inline constexpr std::uint8_t faAnyFile = 0x3F;

struct tSearchRec {
  Str Name;  // without the directory
  std::uint8_t Attr = 0;
  std::int64_t Size = 0;
  std::uint32_t Time = 0;  // packed date and time, as GetFileDateStamp
};

// Error codes of FindFirstFile.
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;

// The native (UTF-8, "/") form of a stored name.
std::string NativePath(std::string_view name);
// A native path as a text of the system. A path longer than 255 bytes or with
// a character outside windows-1250 is shown as an error and gives false.
bool PathText(std::string_view native, Str& out);

// True for an existing entry that is not a directory; false for a name with
// "*" or "?".
bool FileExists(std::string_view name);
// Makes the file writable again (the read-only attribute is dropped).
void ClearFileAttributes(std::string_view name);
// Erases a file, read-only ones too; a missing file and errors are ignored.
void EraseFile(std::string_view name);
// Renames unless a file of the new name exists (never replaces one). Equal
// full names give true without renaming.
bool RenameFileSafe(std::string_view oldName, std::string_view newName);

// What tells one file from another under the same name: a file replaced or
// written since has another identity.
struct tFileIdentity {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  std::int64_t Size = -1;
  std::int64_t ModifiedNs = 0;
  bool operator==(const tFileIdentity&) const = default;
};
// The identity of an existing file (links are not followed); false when there
// is none.
bool FileIdentityOf(std::string_view name, tFileIdentity& identity);
// Gives the new file the name of a file that was agreed to be replaced:
// true when the file under `name` is still `agreed` and now stands under
// `kept` (which held newFile), newFile under `name`, in one step where the
// file system can. When `name` has no file any more, newFile takes it (kept
// empty). False, with nothing changed, when another file stands under
// `name`.
bool ReplaceAgreedFile(std::string_view newFile, std::string_view name, const tFileIdentity& agreed,
                       Str& kept);
// The first entry matching name ("*" and "?" allowed in its last part) whose
// hidden, system and directory attributes all lie in attr; 0 when found.
int FindFirstFile(std::string_view name, std::uint8_t attr, tSearchRec& rec);
// The file's modification time, packed: bits 25-31 year - 1980, 21-24 month,
// 16-20 day, 11-15 hour, 5-10 minute, 0-4 seconds / 2 (local time). Leaves
// stamp unchanged when the file cannot be opened.
void GetFileDateStamp(std::string_view name, std::uint32_t& stamp);
// Sets the modification time from a packed stamp; nothing when the file
// cannot be opened for writing.
void SetFileDateStamp(std::string_view name, std::uint32_t stamp);
// Free bytes of a drive: 0 the current directory, 3 (C) the root file
// system; -1 for any other drive.
std::int64_t DiskFreeSafe(int drive);

// The program directory, ending with the separator: QIR_PROGRAM_DIR when set,
// else the folder of the executable.
Str GetProgramDir();
// The running program's file name without its directory.
Str GetProgramFileName();
// Replaces the program's file name for the rest of the run (tests).
void SetProgramFileName(std::string_view name);

// The path trimmed of outer spaces and made full against the current
// directory; an empty path gives GetProgramDir().
Str ExpandOrProgramPath(std::string_view path);
// Empty stays empty; add: a separator appended when missing; otherwise a
// final separator removed.
Str AddOrRemoveBackslash(std::string_view path, bool add);
// Directory (up to the last separator or ":"), name (up to its first ".")
// and extension (from the last ".", the "." included), each cut to the
// capacity of its text.
template <std::size_t D, std::size_t N, std::size_t E>
void SplitFileName(std::string_view full, ShortStr<D>& dir, ShortStr<N>& name, ShortStr<E>& ext);

// Extensions of a table's files by table type (1 Paradox, 2 dBASE).
Str TableTypeExt(int tableType);
Str IndexFileExt(int tableType, int indexFile);
int IndexFileCount(int tableType);
// Erases the data file, the 19 index files and the memo file of a Paradox
// table given without extension.
void DeleteParadoxTableFiles(std::string_view name);

// A new file "!" + prefix + random digits (8 characters) + "." + extension
// in directory, created empty and exclusively, so that no other process or
// station can take or erase the same name; the caller owns the file. Prefix
// is cut to 2 characters, extension to 3. Directory keeps its case and inner
// spaces. An empty text when the name would not fit.
Str RandomNotExistKomplName(std::string_view directory, std::string_view prefix, std::string_view ext);
Str MakeTempFileName(std::string_view directory, std::string_view prefix);
// The name part only of MakeTempFileName (the file is created in directory).
Str MakeTempFileNameOnly(std::string_view directory, std::string_view prefix);
// Replaces the random digit source of temporary names (0..9 per call);
// an empty function restores the clock-seeded one.
void SetTempNameDigits(std::function<int()> digits);

// The value of QIR_TEMP in QIR.CFG of the current directory; the first
// matching line wins; empty when the file or the key is missing.
Str ReadWorkDirSetting();
// Settles WorkDir from QIR_TEMP once at start; a missing directory or one
// longer than 75 characters is shown and the current directory is used.
void SettleWorkDir();

// ---------------------------------------------------------------------------

template <std::size_t D, std::size_t N, std::size_t E>
void SplitFileName(std::string_view full, ShortStr<D>& dir, ShortStr<N>& name, ShortStr<E>& ext) {
  const std::size_t sep = full.find_last_of("\\/:");
  const std::size_t nameStart = sep == std::string_view::npos ? 0 : sep + 1;
  dir = full.substr(0, nameStart);
  const std::string_view rest = full.substr(nameStart);
  name = rest.substr(0, rest.find('.'));
  const std::size_t dot = rest.rfind('.');
  ext = dot == std::string_view::npos ? std::string_view() : rest.substr(dot);
}

}  // namespace qir
