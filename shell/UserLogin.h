// User log-in and log-out through the USER installation file "QIR-USER.DB"
// of a data directory (a module data path with its fiscal-year folder).
//
// The USER file is shared by every program of the suite on every station. A
// log-in finds the user of the entered password, refuses it in the
// situations of checks a to f, and writes the log-in fields of the user's
// record; a supervisor (levels 2 and 3) gets a record of its own for the
// time of the log-in. The whole-table write lock is held from the scan until
// CloseUserInstallFile, so every decision is taken on a stable file.
//
// Log-in fields of a record (Prihl_UzivatelPrihlasen .. Prihl_Havarie):
//   state   0 not logged in, 1 logged in, 2 exclusively, 3 supervisor record
//   count   open log-ins of the user from one station and disk
//   letters one module letter per open log-in ("BB": the bank module twice)
//   crash   set after a fatal data error; bars every log-in to the file
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/RunState.h"
#include "base/Str.h"
#include "shell/InstallRecs.h"

namespace qir {

// The log-in state of the run, set at start-up and by the log-in.
inline std::uint8_t& AccessLevel = UserAccessLevel;  // 1 user, 2 supervisor, 3 author
inline str7 EnteredPassword;                         // trimmed; never shown or written
inline str7 CurrentUserName;                         // empty at level 1 until the first log-in
inline ShortStr<20> CurrentIssuerName;
inline bool ExclusiveLogin = false;  // levels 2 and 3
inline TUserInstallRecord CurrentUserRecord{};

// One module data path's log-in: the user is logged in through its USER
// file, its DATA file was opened and checked, and the user's forbidden
// activities there.
struct tPathLoginEntry {
  std::uint8_t UserLoggedIn = 0;
  std::uint8_t DataFileOpen = 0;
  std::array<ShortStr<76>, kForbiddenLineCount> ForbiddenLines{};
};
using tPathLoginTable = std::array<tPathLoginEntry, kDataPathCount>;
inline tPathLoginTable PathLoginTable{};

// An extended log-in (numbers 1 and 2) of a further data directory.
struct tExtraLoginEntry {
  std::uint8_t UserLoggedIn = 0;
  std::uint8_t DataFileOpen = 0;
  str79 ExtraPath;    // expanded, ending with a separator
  str4 ExtraYearDir;  // the fiscal-year code of the path
  bool InUse() const { return UserLoggedIn != 0 || DataFileOpen != 0; }
};
inline std::array<tExtraLoginEntry, 2> ExtraLoginTable{};

// The open USER file, between LogInUser / LogOutUser and CloseUserInstallFile.
inline std::unique_ptr<tUserInstallFile> UserInstallFile;

// The scrambled form of stored passwords, as the administration module
// writes it: a value whose first character code is at or above Threshold
// holds every character raised by Offset.
struct tPasswordScramble {
  std::uint8_t Threshold = 160;
  std::uint8_t Offset = 128;
};
inline tPasswordScramble PasswordScramble;
// The configuration keys that override the two values of an installation.
inline constexpr std::string_view kPasswordThresholdKey = "QIR_HESLO_KODOVANI_PRAH";
inline constexpr std::string_view kPasswordOffsetKey = "QIR_HESLO_KODOVANI_POSUN";
// Reads the two keys; a missing or unusable value keeps the default.
void LoadPasswordScramble();

// Clears the log-in state, the two log-in tables and the code-list rights
// context, gives the list windows their rights decision, reads the password
// scramble setting and makes the fatal data-error report log the user out
// (LogOutAfterFatalError). Run once at start-up, with the program directory
// current, before the first log-in.
void ResetLoginState();

// The plain password of a stored one (cut to 7 characters).
str7 DecodeStoredPassword(std::string_view stored);

// Finds the user of EnteredPassword (level 1) in the USER file of path, a
// data directory ending with a separator, and checks the whole file. mode 0
// is the start-up, 1 or 2 an extended log-in. userName is CurrentUserName:
// an empty one is filled from the record found (with CurrentIssuerName and
// CurrentUserRecord), a filled one must be the record's. True: rec is the
// user's record, recordNo its number (0 for a supervisor), and the USER file
// stays open and write-locked. False: the refusal has been shown, and (but
// after a missing directory) the USER file and the caller's DATA file are
// released.
bool LogInUser(TUserInstallRecord& rec, str7& userName, std::string_view path, std::uint8_t mode,
               std::int32_t& recordNo);

// Writes the log-in into the user's record (a supervisor: adds its record)
// while the file is still locked, and fills entry pathIndex of
// PathLoginTable with the record's forbidden activities.
bool RecordLogin(std::uint8_t pathIndex, TUserInstallRecord& rec, std::int32_t& recordNo);
// The same record update for extended log-in number 1 or 2; only its
// UserLoggedIn is set.
bool RecordExtraLogin(std::uint8_t number, TUserInstallRecord& rec, std::int32_t& recordNo);

// Finds the current user's log-in record in the USER file of path: the
// record of CurrentUserName (a supervisor: its state-3 record of this
// station and disk). True: rec and recordNo are that record and the file is
// open and write-locked; alone tells that no other record is logged in.
// False: the warning has been shown and nothing is open.
bool LogOutUser(TUserInstallRecord& rec, std::string_view path, std::int32_t& recordNo, bool& alone);

// The log-out update after a successful LogOutUser, then the file is closed:
// a user's count goes down by one and one module letter goes (the last
// log-out clears the log-in fields); a supervisor's record is deleted.
void FinishLogOut(TUserInstallRecord& rec, std::int32_t recordNo);

// Writes rec back at recordNo when asked, then unlocks and closes the USER
// file. Nothing when it is not open.
void CloseUserInstallFile(const TUserInstallRecord& rec, bool writeBack, std::int32_t recordNo);

// The log-out of the fatal data-error report: on every logged-in path (a
// repeated path once) and extended log-in, the user's record gets the crash
// mark and keeps its log-in, so that nobody logs in there again before the
// administration module has looked at the data. The log-in flags of the run
// are cleared afterwards.
void LogOutAfterFatalError();

}  // namespace qir
