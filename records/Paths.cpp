/*
 * Provides POSIX file-system helpers for a program that handles paths as windows-1250 text with
 * backslashes. Each name is turned into UTF-8 with forward slashes before any system call. Native
 * paths come back through PathText, which refuses, with a message, text outside the code page or
 * longer than Str's capacity. On this base it builds existence and attribute checks, guarded
 * renames, an identity-checked replacement, a first-match directory search with packed time
 * stamps, creation of unique temporary files, and setting of WorkDir from the QIR_TEMP line of
 * QIR.CFG. The shared state is the cached program file name and an optional digit source for
 * temporary names.
 */
#include "records/Paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <vector>

#include "base/Cp1250.h"
#include "base/Text.h"
#include "base/UiPort.h"

namespace qir {
namespace {

namespace fs = std::filesystem;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// A full, normalised native path; an empty name is the current directory.
std::optional<std::string> FullNative(std::string_view name) {
  // Relative names are joined to the current directory, and lexically_normal folds "." and ".." as
  // text without following links; the only failure is an unreadable current directory.
  fs::path p(NativePath(name));
  std::error_code ec;
  if (p.is_relative()) {
    const fs::path cwd = fs::current_path(ec);
    if (ec) return std::nullopt;
    p = cwd / p;
  }
  return p.lexically_normal().string();
}

// Directory or archive, plus read-only when the owner's write bit is clear and hidden for a dot
// name; faSysFile is never set here.
std::uint8_t AttrOf(const std::string& entryName, const struct stat& st) {
  std::uint8_t attr = S_ISDIR(st.st_mode) ? faDirectory : faArchive;
  if ((st.st_mode & S_IWUSR) == 0) attr |= faReadOnly;
  if (!entryName.empty() && entryName[0] == '.') attr |= faHidden;
  return attr;
}

// Packs local time into the FAT date-time layout. Years since 1980 take 7 bits, clamped to 0..127,
// so earlier times store 0; then month in 4 bits, day in 5, hour in 5, minute in 6 and halved
// seconds in 5. A time at 59 seconds stores 29.
std::uint32_t PackStamp(std::time_t t) {
  std::tm lt{};
  localtime_r(&t, &lt);
  const int year = std::clamp(lt.tm_year + 1900 - 1980, 0, 127);
  return static_cast<std::uint32_t>(year) << 25 | static_cast<std::uint32_t>(lt.tm_mon + 1) << 21 |
         static_cast<std::uint32_t>(lt.tm_mday) << 16 | static_cast<std::uint32_t>(lt.tm_hour) << 11 |
         static_cast<std::uint32_t>(lt.tm_min) << 5 | static_cast<std::uint32_t>(lt.tm_sec / 2);
}

// Reverses PackStamp in local time; tm_isdst -1 lets mktime decide daylight saving, and odd
// seconds are lost, so 29 comes back as 58.
std::time_t UnpackStamp(std::uint32_t stamp) {
  std::tm lt{};
  lt.tm_year = static_cast<int>(stamp >> 25) + 1980 - 1900;
  lt.tm_mon = static_cast<int>((stamp >> 21) & 0x0F) - 1;
  lt.tm_mday = static_cast<int>((stamp >> 16) & 0x1F);
  lt.tm_hour = static_cast<int>((stamp >> 11) & 0x1F);
  lt.tm_min = static_cast<int>((stamp >> 5) & 0x3F);
  lt.tm_sec = static_cast<int>(stamp & 0x1F) * 2;
  lt.tm_isdst = -1;
  return std::mktime(&lt);
}

// Filled by the first GetProgramFileName or by SetProgramFileName, whichever comes first.
std::optional<std::string> gProgramFileName;

// When set, temporary names take their digits from it, modulo 10.
std::function<int()> gTempNameDigits;

int RandomDigit() {
  if (gTempNameDigits) return gTempNameDigits() % 10;
  // Seeded once from the clock, random_device and the process id, so processes started at the same
  // moment draw different names.
  static std::mt19937 generator(static_cast<std::uint32_t>(
      std::chrono::system_clock::now().time_since_epoch().count() ^ (std::random_device{}() + ::getpid())));
  return std::uniform_int_distribution<int>(0, 9)(generator);
}

void ShowWorkDirError(std::string_view dir, std::string_view fault) {
  std::string text("Chyba nastavení v konfiguračním souboru QIR.CFG !\rPracovní knihovna ["_w);
  text += dir;
  text += "] ";
  text += "zadaná příkazem \"QIR_TEMP=\" "_w;
  text += fault;
  text += "Pracovní soubory budou ukládány do aktuálního adresáře."_w;
  Ui().ShowMessage(MessageKind::Info, text, {});
}

}  // namespace

std::string NativePath(std::string_view name) {
  std::string native = ToUtf8(name);
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

// out is assigned only on success; each refusal shows its own error together with the converted
// text.
bool PathText(std::string_view native, Str& out) {
  bool lossless = true;
  const std::string text = FromUtf8(native, '?', &lossless);
  if (!lossless) {
    Ui().ShowMessage(MessageKind::Error,
                     "Cesta obsahuje znak mimo kódovou stránku windows-1250 a nelze ji použít:"_w, text);
    return false;
  }
  if (text.size() > Str::capacity()) {
    Ui().ShowMessage(MessageKind::Error, "Cesta je delší než 255 znaků a nelze ji použít:"_w, text);
    return false;
  }
  out = text;
  return true;
}

bool FileExists(std::string_view name) {
  // A name with wildcards counts as absent, and so does a directory; stat follows links.
  if (name.empty() || HasWildcard(name)) return false;
  struct stat st {};
  return ::stat(NativePath(name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void ClearFileAttributes(std::string_view name) {
  const std::string native = NativePath(name);
  struct stat st {};
  // Only the owner's write bit is added, and only when it is missing; the other permission bits
  // are kept.
  if (::stat(native.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0)
    ::chmod(native.c_str(), (st.st_mode & 07777) | S_IWUSR);
}

void EraseFile(std::string_view name) {
  if (name.empty()) return;
  ClearFileAttributes(name);
  ::unlink(NativePath(name).c_str());
}

// Names are compared as full normalised paths, so the same file under two spellings counts as
// done. A file system without RENAME_NOREPLACE answers EINVAL or ENOSYS and gets a plain rename,
// which would replace a target that appears after the check.
bool RenameFileSafe(std::string_view oldName, std::string_view newName) {
  const auto from = FullNative(oldName);
  const auto to = FullNative(newName);
  if (!from || !to) return false;
  if (*from == *to) return true;
  if (FileExists(newName)) return false;
  // The check above and the rename are not one step; NOREPLACE closes the gap.
  if (::renameat2(AT_FDCWD, from->c_str(), AT_FDCWD, to->c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  return ::rename(from->c_str(), to->c_str()) == 0;
}

// lstat is used, so a symbolic link or anything else but a regular file yields false and leaves
// identity untouched.
bool FileIdentityOf(std::string_view name, tFileIdentity& identity) {
  struct stat st {};
  if (::lstat(NativePath(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  identity.Device = static_cast<std::uint64_t>(st.st_dev);
  identity.Inode = static_cast<std::uint64_t>(st.st_ino);
  identity.Size = static_cast<std::int64_t>(st.st_size);
  identity.ModifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

// On true, kept names where the old file now lives: newFile after the swap, or the aside name
// otherwise. It stays empty when name held no file and a plain move did the job. If the file at
// name differs from agreed, the function stops before anything is moved.
bool ReplaceAgreedFile(std::string_view newFile, std::string_view name, const tFileIdentity& agreed,
                       Str& kept) {
  kept.clear();
  const auto from = FullNative(newFile);
  const auto to = FullNative(name);
  if (!from || !to || *from == *to) return false;
  tFileIdentity now;
  if (!FileIdentityOf(name, now)) return RenameFileSafe(newFile, name);
  if (!(now == agreed)) return false;
  // Swapped in one step: each name always holds a whole file, and the file
  // found under the name is the one checked afterwards.
  if (::renameat2(AT_FDCWD, from->c_str(), AT_FDCWD, to->c_str(), RENAME_EXCHANGE) == 0) {
    tFileIdentity swapped;
    // After the swap the old file sits under newFile, and it must still be the agreed one.
    if (FileIdentityOf(newFile, swapped) && swapped == agreed) {
      kept = newFile;
      return true;
    }
    // Another file came in between: it gets its name back.
    ::renameat2(AT_FDCWD, from->c_str(), AT_FDCWD, to->c_str(), RENAME_EXCHANGE);
    return false;
  }
  if (errno == ENOENT) return RenameFileSafe(newFile, name);  // gone meanwhile: nothing to replace
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the swap: the old file steps aside under a name
  // of its own, then the new one takes the free name.
  const std::size_t cut = name.find_last_of("\\/");
  const Str aside = RandomNotExistKomplName(cut == std::string_view::npos ? std::string_view() : name.substr(0, cut + 1),
                                            "BZ", "TMP");
  const auto asideNative = FullNative(aside);
  if (aside.empty() || !asideNative) return false;
  if (::rename(to->c_str(), asideNative->c_str()) != 0) {
    // The placeholder is removed so that no empty file stays behind.
    EraseFile(aside);
    return false;
  }
  tFileIdentity moved;
  if (!FileIdentityOf(aside, moved) || !(moved == agreed)) {
    RenameFileSafe(aside, name);  // another file came in between: it goes back
    return false;
  }
  if (!RenameFileSafe(newFile, name)) {
    RenameFileSafe(aside, name);
    return false;
  }
  kept = aside;
  return true;
}

// Returns 0 with rec filled for the first match in name order, kFileNotFound, or kPathNotFound
// when the directory itself is missing. Plain files always qualify; hidden, system and directory
// entries qualify only when attr asks for them. With attr 0 and "*", dot names and subdirectories
// are skipped.
int FindFirstFile(std::string_view name, std::uint8_t attr, tSearchRec& rec) {
  std::string native = NativePath(name);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  const std::size_t slash = native.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : native.substr(0, slash);
  std::string pattern = slash == std::string::npos ? native : native.substr(slash + 1);
  // POSIX names need no dot, so "*.*" is widened to "*" to match every name.
  if (pattern == "*.*") pattern = "*";

  const std::uint8_t special = faHidden | faSysFile | faDirectory;
  auto fits = [&](const std::string& entry, const struct stat& st) {
    return (AttrOf(entry, st) & special & ~attr) == 0;
  };
  auto fill = [&](const std::string& entry, const struct stat& st) {
    rec.Name = FromUtf8(entry);
    rec.Attr = AttrOf(entry, st);
    rec.Size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::int64_t>(st.st_size);
    rec.Time = PackStamp(st.st_mtime);
    return 0;
  };

  struct stat st {};
  if (!HasWildcard(pattern)) {
    // A name without wildcards is looked up directly; when it is absent, the state of its
    // directory decides between the two error codes.
    if (::stat(native.c_str(), &st) == 0) return fits(pattern, st) ? fill(pattern, st) : kFileNotFound;
    struct stat dirSt {};
    return ::stat(dir.c_str(), &dirSt) == 0 && S_ISDIR(dirSt.st_mode) ? kFileNotFound : kPathNotFound;
  }

  DIR* d = ::opendir(dir.c_str());
  if (!d) return kPathNotFound;
  std::vector<std::string> entries;
  while (const dirent* e = ::readdir(d)) {
    const std::string entry = e->d_name;
    // FNM_PERIOD lets a leading dot match only a literal dot in the pattern.
    if (entry != "." && entry != ".." && ::fnmatch(pattern.c_str(), entry.c_str(), FNM_PERIOD) == 0)
      entries.push_back(entry);
  }
  ::closedir(d);
  // Sorted so that the first match does not depend on the order the directory returns.
  std::sort(entries.begin(), entries.end());
  for (const auto& entry : entries)
    if (::stat((dir + "/" + entry).c_str(), &st) == 0 && fits(entry, st)) return fill(entry, st);
  return kFileNotFound;
}

// stamp is left unchanged when the file cannot be opened or its status read.
void GetFileDateStamp(std::string_view name, std::uint32_t& stamp) {
  const int fd = ::open(NativePath(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0) stamp = PackStamp(st.st_mtime);
  ::close(fd);
}

void SetFileDateStamp(std::string_view name, std::uint32_t stamp) {
  const int fd = ::open(NativePath(name).c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return;
  // UTIME_OMIT keeps the access time, and the modification time gets the unpacked seconds with
  // zero nanoseconds. Opening for writing needs write permission, and failures are silent.
  const timespec times[2] = {{0, UTIME_OMIT}, {UnpackStamp(stamp), 0}};
  ::futimens(fd, times);
  ::close(fd);
}

std::int64_t DiskFreeSafe(int drive) {
  // Drive 0 is the current directory and drive 3 the root; any other number, like a failing
  // statvfs, returns -1. The free space is the blocks available to unprivileged users times the
  // fragment size.
  const char* path = drive == 0 ? "." : drive == 3 ? "/" : nullptr;
  struct statvfs sv {};
  if (!path || ::statvfs(path, &sv) != 0) return -1;
  return static_cast<std::int64_t>(sv.f_bavail) * static_cast<std::int64_t>(sv.f_frsize);
}

Str GetProgramDir() {
  std::error_code ec;
  fs::path dir;
  // QIR_PROGRAM_DIR, when set and not empty, takes the place of the directory of /proc/self/exe.
  if (const char* env = std::getenv("QIR_PROGRAM_DIR"); env && *env) {
    dir = fs::absolute(env, ec);
  } else {
    dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
  }
  if (ec) return Str();
  std::string native = dir.lexically_normal().string();
  // The result ends in '/'; any failure, including a refusal by PathText, returns an empty Str.
  if (native.empty() || native.back() != '/') native += '/';
  Str out;
  return PathText(native, out) ? out : Str();
}

Str GetProgramFileName() {
  if (!gProgramFileName) {
    std::error_code ec;
    gProgramFileName = FromUtf8(fs::read_symlink("/proc/self/exe", ec).filename().string());
  }
  return Str(*gProgramFileName);
}

void SetProgramFileName(std::string_view name) { gProgramFileName = std::string(name); }

Str ExpandOrProgramPath(std::string_view path) {
  const std::string_view outer = TrimView(path);
  if (outer.size() > Str::capacity()) {
    Str refused;
    // Too long to keep: PathText is called only for its error message.
    PathText(ToUtf8(outer), refused);  // refused with its message
    return Str();
  }
  const Str trimmed = outer;
  // A blank setting means the program directory.
  if (trimmed.empty()) return GetProgramDir();
  const auto full = FullNative(trimmed);
  Str out;
  return full && PathText(*full, out) ? out : Str();
}

Str AddOrRemoveBackslash(std::string_view path, bool add) {
  Str out;
  if (path.size() > Str::capacity()) {
    PathText(ToUtf8(path), out);  // refused with its message
    return Str();
  }
  out = path;
  if (out.empty()) return out;
  // A slash is added as '/', while either separator is removed. A path already at capacity has no
  // room for the slash and is refused with a message.
  if (add && !IsSeparator(out.back())) {
    if (out.size() == Str::capacity()) {
      PathText(std::string(path) + "/", out);  // refused with its message
      return Str();
    }
    out.push_back('/');
  } else if (!add && IsSeparator(out.back())) {
    out.pop_back();
  }
  return out;
}

Str TableTypeExt(int tableType) {
  switch (tableType) {
    case 1:
      return "DB";
    case 2:
      return "DBF";
    default:
      return Str();
  }
}

Str IndexFileExt(int tableType, int indexFile) {
  if (tableType == 2) return "MDX";
  if (tableType != 1) return Str();
  // 1, and anything outside 2..21, gives PX. 2..21 alternate XG and YG followed by the digit (n -
  // 2) / 2, so 2 gives XG0, 3 gives YG0 and 19 gives YG8.
  if (indexFile < 2 || indexFile > 21) return "PX";
  Str ext(indexFile % 2 == 0 ? "XG" : "YG");
  ext.push_back(static_cast<char>('0' + (indexFile - 2) / 2));
  return ext;
}

// IndexFileExt is asked for numbers 1 up to this count: for type 1 that is PX and XG0 up to YG8.
int IndexFileCount(int tableType) {
  switch (tableType) {
    case 1:
      return 19;
    case 2:
      return 1;
    default:
      return 0;
  }
}

void DeleteParadoxTableFiles(std::string_view name) {
  Str dir, file, ext;
  // The extension of name is ignored. The table, its index files and its .MB file are erased, and
  // missing ones pass without error.
  SplitFileName(name, dir, file, ext);
  const Str base = dir + file;
  EraseFile(base + "." + TableTypeExt(1));
  for (int n = 1; n <= IndexFileCount(1); ++n) EraseFile(base + "." + IndexFileExt(1, n));
  EraseFile(base + ".MB");
}

// Creates an empty file named directory + "!" + a two-character prefix + digits up to 8 characters
// + "." + at most 3 characters of ext. For example, prefix "BZ" and ext "TMP" give "!BZ", five
// digits and ".TMP". An empty prefix is reported and replaced by "XY".
Str RandomNotExistKomplName(std::string_view directory, std::string_view prefix, std::string_view ext) {
  ext = ext.substr(0, 3);
  std::string pre(prefix.substr(0, 2));
  if (pre.empty()) {
    ShowErrorMessage("Chyba programu - nutno zadat prefix funkce \"RandomNotExistKomplName\" !");
    pre = "XY";
  }
  // Outer blanks are padding of a stored text; the rest of the path is real.
  std::string dir = TrimStr(directory).str();
  std::replace(dir.begin(), dir.end(), '\\', '/');
  if (!dir.empty() && dir.back() != '/') dir += '/';

  for (;;) {
    std::string name = dir + "!" + pre;
    while (name.size() < dir.size() + 8) name += static_cast<char>('0' + RandomDigit());
    if (!ext.empty()) name += "." + std::string(ext);
    if (name.size() > Str::capacity()) {
      Str refused;
      PathText(ToUtf8(name), refused);
      return Str();
    }
    // Created here and now: a name only tested for absence could be taken
    // by another station before its owner creates it.
    const int fd = ::open(ToUtf8(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return Str(name);
    }
    // A clash or an interrupted call draws a new name; the loop ends only on creation, on another
    // error, or on a name that is too long.
    if (errno == EEXIST || errno == EINTR) continue;
    // Not creatable at all (no such directory, no rights): the caller's own
    // create reports that with the name.
    return Str(name);
  }
}

Str MakeTempFileName(std::string_view directory, std::string_view prefix) {
  return RandomNotExistKomplName(directory, prefix, {});
}

Str MakeTempFileNameOnly(std::string_view directory, std::string_view prefix) {
  Str dir, name, ext;
  // The file created by MakeTempFileName stays on disk; only its name part is returned.
  SplitFileName(MakeTempFileName(directory, prefix), dir, name, ext);
  return name;
}

// An empty function brings back the random digits.
void SetTempNameDigits(std::function<int()> digits) { gTempNameDigits = std::move(digits); }

Str ReadWorkDirSetting() {
  // QIR.CFG is read from the current directory, and the first QIR_TEMP line wins. Its key is
  // compared after trimming and Czech upper-casing, so "qir_temp = x" matches too.
  if (!FileExists("QIR.CFG")) return Str();
  std::ifstream in("QIR.CFG", std::ios::binary);
  if (!in) return Str();
  std::string raw;
  while (std::getline(in, raw)) {
    // Strips the CR of CRLF lines; each line is cut to 255 characters before it is trimmed.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const Str line = TrimStr(std::string_view(raw).substr(0, 255));
    const std::size_t eq = line.view().find('=');
    if (line.empty() || eq == std::string_view::npos) continue;
    if (UpperStrCz(TrimStr(line.view().substr(0, eq))) == "QIR_TEMP")
      return TrimStr(line.view().substr(eq + 1));
  }
  return Str();
}

void SettleWorkDir() {
  // Cleared first, so every failure below leaves work files in the current directory.
  WorkDir.clear();
  const Str setting = ReadWorkDirSetting();
  if (setting.empty()) return;
  // An empty result was refused with its message.
  const Str dir = AddOrRemoveBackslash(ExpandOrProgramPath(setting), true);
  if (dir.empty()) return;
  // Temporary files go into it, so it must be a directory, not just any entry.
  struct stat st {};
  if (::stat(NativePath(dir).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    ShowWorkDirError(dir, "neexistuje. \r");
    return;
  }
  if (dir.size() > WorkDir.capacity()) {
    ShowWorkDirError(dir, "je delší než 75 znaků.\r"_w);
    return;
  }
  WorkDir = dir;
}

}  // namespace qir
