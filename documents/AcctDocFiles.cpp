/*
 * Opens, numbers, reads, deletes and snapshots accounting documents, each kept as one header
 * record and lines found by a 16-character prefix (flag digit plus identification). Open functions
 * create fresh header and lines objects for each try, and when the exclusive open fails they ask
 * the user whether to retry. An area open records its login result in the header object, so
 * CloseAccountingDocumentFiles must close that pair to log the area out. Deletions and history
 * writes run inside a tChange and commit only when every step succeeded; an early return leaves
 * the change uncommitted.
 */
#include "documents/AcctDocFiles.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_ZakList.h"
#include "invoices/InvoiceListPort.h"
#include "invoices/InvoicePayments.h"
#include "records/DataHelpers.h"
#include "records/Engine.h"
#include "records/Paths.h"
#include "shell/ExtraLogins.h"
#include "shell/InstallFiles.h"
#include "shell/InstallRecs.h"
#include "shell/SuiteModules.h"
#include "shell/UserLogin.h"
#include "ui/Progress.h"

namespace qir {

namespace {

// The highest document number; the key holds five digits, so NextDocumentNumber fails beyond it.
constexpr std::int32_t kLastDocumentNumber = 99999;

// The area login and logout hooks; SetAreaLogin replaces them, and empty hooks fall back to the
// extra-path login.
tAreaLogin gAreaLogin;

std::uint8_t AreaLogin(std::string_view path) {
  if (gAreaLogin.Login) return gAreaLogin.Login(path);
  return LoginExtraPathChecked(path, false, false, false, 1, "");
}

void AreaLogout() {
  if (gAreaLogin.Logout) return gAreaLogin.Logout();
  LogoutExtraPath(1);
}

bool IsBlank(std::string_view s) { return TrimView(s).empty(); }
bool SameText(std::string_view a, std::string_view b) { return UpperStrCz(a) == UpperStrCz(b).view(); }

// Only the last decimal digit counts: flag 12 gives '2'.
char FlagDigit(std::uint8_t flag) { return static_cast<char>('0' + flag % 10); }

// The number held in `width` digits at `from` of a key (spaces read as 0).
std::int32_t NumberAt(std::string_view key, std::size_t from, std::size_t width) {
  if (key.size() < from) return 0;
  std::int32_t n = 0;
  for (char c : key.substr(from, width)) n = n * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
  return n;
}

// A failed open whose table is there (or whose open was refused because
// another station holds it).
bool RefusedOrOpen(const tSoubor& file) {
  return file.Ok || file.ErrorNumber == kOpenExclusiveRefused || file.ErrorNumber == kOpenSharedRefused;
}

void ShowActionEnds(std::string_view text) { Ui().ShowMessage(MessageKind::Error, text, "Akce končí."_w); }

// The question after a refused exclusive open; true: try again.
bool AskRetryExclusive(std::string_view back) {
  return Ui().AskDecision("Soubory účetních dokladů nelze otevřít pro exkluzivní přístup."_w,
                          {std::string("~P~okusit se o nové otevření"_w), std::string(back)}, 1) == 1;
}

// Both objects of a pair of the current fiscal year, or none.
template <class H, class L>
bool OpenPair(std::unique_ptr<H>& headers, std::unique_ptr<L>& lines, bool exclusive) {
  for (;;) {
    headers = std::make_unique<H>();
    lines = std::make_unique<L>();
    // Exclusive opens use mode 5 and wait 1, shared opens mode 2 and wait 0.
    const std::uint8_t mode = exclusive ? 5 : 2;
    const std::uint8_t wait = exclusive ? 1 : 0;
    headers->Init(mode, wait);
    FreeFailedFile(headers);
    if (headers) {
      lines->Init(mode, wait);
      FreeFailedFile(lines);
    } else {
      lines.reset();
    }
    if (headers && lines) return true;
    headers.reset();
    lines.reset();
    if (!exclusive) {
      ShowActionEnds("Soubory účetních dokladů nelze otevřít."_w);
      return false;
    }
    if (!AskRetryExclusive("<~Esc~>zpět"_w)) return false;
  }
}

bool IsFiscalYearCode(std::string_view code) {
  return code.size() == 4 && std::all_of(code.begin(), code.end(),
                                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// The first `count` characters of a key equal those of `scope`.
bool SameScope(std::string_view key, std::string_view scope, std::size_t count) {
  return key.size() >= count && scope.size() >= count && key.substr(0, count) == scope.substr(0, count);
}

// The records of one document in index 1 of a file, from its prefix.
template <class Rec>
std::vector<Rec> RecordsOfPrefix(tSoubor& file, std::string_view prefix) {
  std::vector<Rec> out;
  std::int32_t recNo = 0;
  Str key = prefix;
  bool found = file.SearchKey(1, recNo, key);
  while (found && SameScope(key.view(), prefix, prefix.size())) {
    Rec rec{};
    if (file.GetRec(recNo, &rec)) out.push_back(rec);
    found = file.NextKey(1, recNo, key);
  }
  return out;
}

}  // namespace

str79 AcctDocDirectory() {
  str79 dir;
  YearDataDir(ProgramInstallRecord.CA_U_Cesta.view(), dir, true);
  return dir;
}

void TAcctDocHeaderFile::DefineFile(Str& name, Str& description, std::int32_t& recordLength,
                                    std::uint8_t& keyCount, tKeyTable& keys) {
  tKeyedFile::DefineFile(name, description, recordLength, keyCount, keys);
  // A newly defined file starts with no area login recorded.
  AreaLoginResult = 0;
}

// ---------------------------------------------------------------------------
// The key

str20 FormatDocumentIdentifier(const TDocumentKey& key) {
  tDocIdentParts parts;
  parts.Year = key.Year;
  parts.Month = key.Month;
  parts.Series = key.Series;
  parts.Number = key.Number;
  str20 out;
  out.push_back(FlagDigit(key.Flag));
  out += FormatDocIdent(parts).view();
  return out;
}

// Only year, month, series and number are copied, in the direction toKey picks; the key's flag is
// left alone.
void CopyDocumentKeyParts(tDocIdentParts& parts, TDocumentKey& key, bool toKey) {
  if (toKey) {
    key.Year = parts.Year;
    key.Month = parts.Month;
    key.Series = parts.Series;
    key.Number = parts.Number;
  } else {
    parts.Year = key.Year;
    parts.Month = key.Month;
    parts.Series = key.Series;
    parts.Number = key.Number;
  }
}

// Flag digit plus the identification padded to 15: for an identification of at most 15 characters
// the prefix is 16 long, which is why the record scans compare 16 characters and read the sequence
// at offset 16.
str20 DocumentPrefix(std::uint8_t flag, std::string_view ident) {
  str20 out;
  out.push_back(FlagDigit(flag));
  out += PadRight(ident, 15).view();
  return out;
}

// ---------------------------------------------------------------------------
// Opening and closing

bool OpenAccountingDocumentFiles(tAcctDocHeaders& headers, tAcctDocLines& lines, bool exclusive) {
  return OpenPair(headers, lines, exclusive);
}

void CloseAccountingDocumentFiles(tAcctDocHeaders& headers, tAcctDocLines& lines) {
  // Read before the reset destroys the header object; the area is logged out only after both files
  // are closed, and only when the open logged it in.
  const bool logout = headers && headers->AreaLoginResult == kExtraLoggedIn;
  headers.reset();
  lines.reset();
  if (logout) AreaLogout();
}

bool OpenDocumentHistoryFiles(tAcctDocHeaderHistory& headers, tAcctDocLineHistory& lines, bool exclusive) {
  return OpenPair(headers, lines, exclusive);
}

void CloseDocumentHistoryFiles(tAcctDocHeaderHistory& headers, tAcctDocLineHistory& lines) {
  headers.reset();
  lines.reset();
}

// Gives back the previous hooks so the caller can put them back.
tAreaLogin SetAreaLogin(tAreaLogin login) {
  tAreaLogin old = std::move(gAreaLogin);
  gAreaLogin = std::move(login);
  return old;
}

bool OpenAccountingDocumentFilesOfArea(std::string_view areaPath, std::string_view code,
                                       tAcctDocHeaders& headers, tAcctDocLines& lines, bool exclusive,
                                       bool create) {
  headers.reset();
  lines.reset();
  const std::string_view current = TrimView(FiscalYearDirName.view());
  // An empty code means the current fiscal year; any code must be exactly four letters or digits.
  const Str year = code.empty() ? Str(current) : Str(code);
  if (!IsFiscalYearCode(year.view())) {
    ShowActionEnds(Str("Chybný kód účetního roku <"_w) + code + ">.");
    return false;
  }
  const bool currentYear = SameText(year.view(), current);
  const std::string_view path = TrimView(areaPath);
  const Str withSeparator = AddOrRemoveBackslash(path, true);
  // Both the bare path and path, separator and year code must fit in a str79.
  if (path.empty() || path.size() > str79::capacity() ||
      withSeparator.size() + year.size() > str79::capacity()) {
    Ui().ShowMessage(MessageKind::Error, "Cesta k datovému souboru je příliš dlouhá:"_w,
                     Str(path.substr(0, 100)) + "...");
    return false;
  }
  const Str joined = withSeparator + year.view();

  for (;;) {
    std::uint8_t login = kExtraStandardArea;
    // Only the current year's folder is logged in; another year stays kExtraStandardArea and is
    // opened through its code directory.
    if (currentYear) {
      login = AreaLogin(joined.view());
      if (login == kExtraLoginFailed) {
        const Str shown = Str("<") + path + ">";
        ShowInfoMessage(MessageLines({"Není možné přihlásit cestu"_w, shown.view(),
                                      "Soubor účetních dokladů dokladů nelze otevřít."_w}));
        return false;
      }
    }
    // Exclusive gives mode 5 with create, else 4; shared gives 2 with create, else 1.
    const std::uint8_t mode = exclusive ? (create ? 5 : 4) : (create ? 2 : 1);
    bool anyThere = false;
    auto open = [&](tSoubor& file) {
      bool ok;
      if (currentYear) {
        ok = file.InitInDir(joined.view(), mode, 1);
      } else {
        str4 yearCode = year.view();
        ok = file.InitInCodeDir(yearCode.view(), FiscalYearDirName, path, mode, 1);
      }
      // Remembers whether either table exists, even when it was only refused. Both files are
      // opened even when the headers failed, so either can show it.
      anyThere = anyThere || RefusedOrOpen(file);
      return ok;
    };
    headers = std::make_unique<TAcctDocHeaderFile>(joined.view());
    lines = std::make_unique<TAcctDocLineFile>(joined.view());
    open(*headers);
    FreeFailedFile(headers);
    open(*lines);
    FreeFailedFile(lines);
    if (headers && lines) {
      // Kept so CloseAccountingDocumentFiles can log out exactly what this open logged in.
      headers->AreaLoginResult = login;
      return true;
    }
    headers.reset();
    lines.reset();
    // Each try logs in again, so a failed try logs out first.
    if (login == kExtraLoggedIn) AreaLogout();
    if (!exclusive) {
      ShowActionEnds("Soubory účetních dokladů neexistují nebo je nelze otevřít."_w);
      return false;
    }
    // With neither table there and no create, a retry cannot help, so the user is not asked.
    if (!anyThere && !create) {
      ShowActionEnds("Soubory účetních dokladů neexistují."_w);
      return false;
    }
    if (!AskRetryExclusive("~Z~pět"_w)) return false;
  }
}

// ---------------------------------------------------------------------------
// Numbering

bool NextDocumentNumber(bool withinMonth, std::string_view dateText, tSoubor& headers,
                        std::uint16_t yearIndex, std::uint16_t monthIndex, TDocumentKey& key) {
  // A number outside 1..99999 is treated as "no number requested".
  if (key.Number > kLastDocumentNumber || key.Number < 0) key.Number = 0;
  const std::uint16_t index = withinMonth ? monthIndex : yearIndex;
  // Key 1 is the identifier itself; key 2 its order key.
  auto scopeKey = [&](const TDocumentKey& k) {
    const str20 ident = FormatDocumentIdentifier(k);
    return withinMonth ? ident : KindDocIdentOrderKey(ident.view());
  };
  auto taken = [&](const TDocumentKey& k) {
    std::int32_t recNo = 0;
    return headers.FindKey(index, recNo, scopeKey(k).view());
  };

  // A requested number is kept only when it is free, and in month numbering only when the date
  // (dd.mm.yyyy, year at 6 and month at 3) is in the working date's month and year; otherwise the
  // next free number is searched.
  if (key.Number != 0) {
    if (withinMonth) {
      const str10 working = WorkingDate();
      auto period = [](std::string_view date) {
        const std::string_view year = date.size() >= 10 ? date.substr(6, 4) : std::string_view();
        const std::string_view month = date.size() >= 5 ? date.substr(3, 2) : std::string_view();
        return std::pair{StrToLongSp(year), StrToLongSp(month)};
      };
      if (period(dateText) == period(working.view()) && !taken(key)) return true;
    } else if (!taken(key)) {
      return true;
    }
  }

  // The first 11 characters (month numbering) or 9 (year numbering) of the scope key fix the
  // scope, and the five-digit number starts at the same offset.
  const std::size_t scope = withinMonth ? 11 : 9;
  const std::size_t numberAt = withinMonth ? 11 : 9;
  std::int32_t number = 1;
  if (headers.UsedRecs() > 0) {
    // Searching with number 99999 reaches the highest key of the scope. If nothing is found there,
    // or it belongs to another scope, PrevKey steps back to the last key below. A last key in
    // scope ending 00041 gives 42; a 99999 already taken gives 100000, which fails the check
    // below.
    key.Number = kLastDocumentNumber;
    const str20 last = scopeKey(key);
    Str found = last;
    std::int32_t recNo = 0;
    bool have = headers.SearchKey(index, recNo, found);
    if (!have || !SameScope(found.view(), last.view(), scope)) have = headers.PrevKey(index, recNo, found);
    number =
        have && SameScope(found.view(), last.view(), scope) ? NumberAt(found.view(), numberAt, 5) + 1 : 1;
  }
  key.Number = number;
  return number <= kLastDocumentNumber && !taken(key);
}

// ---------------------------------------------------------------------------
// Reading, deleting, history

bool ReadDocumentLine(tSoubor* lines, TAcctDocLineRec& record) {
  std::unique_ptr<TAcctDocLineFile> own;
  // Without a file a temporary lines file is opened and closed again on return.
  if (!lines) {
    own = std::make_unique<TAcctDocLineFile>();
    own->Init(1, 1);
    FreeFailedFile(own);
    if (!own) return false;
    lines = own.get();
  }
  std::int32_t recNo = 0;
  // Key 1 is built from the record the caller filled, and the record is overwritten with the
  // stored line when found.
  if (!lines->FindKey(1, recNo, lines->BuildKey(1, &record).view())) return false;
  return lines->GetRec(recNo, &record);
}

void InstallOffBalanceLineLookup() {
  InvoiceListPort.ReadOffBalanceLine = [](std::string_view doc, std::int32_t line, str15& offBalanceDoc,
                                          std::int32_t& offBalanceLine) {
    TAcctDocLineRec record{};
    // Only the first 15 characters of the document identifier form the line's IDENTIFIKACE.
    record.IDENTIFIKACE = doc.substr(0, std::min<std::size_t>(doc.size(), 15));
    record.RADEK = line;
    if (!ReadDocumentLine(nullptr, record)) return false;
    offBalanceDoc = record.KomplUhr_UD;
    offBalanceLine = record.KomplUhr_Rad;
    return true;
  };
}

bool DeleteAccountingDocument(std::string_view ident, std::uint8_t flag, tSoubor* headers, tSoubor* lines,
                              const tDocInvoiceFiles& invoices) {
  // Without files there is nothing to delete, which counts as success.
  if (!headers || !lines) return true;
  const str20 prefix = DocumentPrefix(flag, ident);
  tChange change;
  TAcctDocHeaderRec header{};
  header.PRIZNAK = flag;
  header.IDENTIFIKACE = ident;
  headers->DeleteByKey(&header);
  // Each pass searches from the prefix again and takes the first remaining line, because the line
  // just deleted is gone.
  for (;;) {
    Str key = prefix;
    std::int32_t recNo = 0;
    if (!lines->SearchKey(1, recNo, key) || !SameScope(key.view(), prefix.view(), 16)) break;
    TAcctDocLineRec line{};
    if (!lines->GetRec(recNo, &line)) return false;
    bool cancelled = true;
    // Input kinds 1, 2 and 9 undo a payment of an issued invoice, 3, 4 and 10 one of a received
    // invoice; any other kind has nothing to cancel.
    switch (line.DRUH_VSTUPU) {
      case 1:
      case 2:
      case 9:
        cancelled =
            CancelIssuedInvoicePayment(line.KLICVSTUPU.view(), ident, line.RADEK, line.PRIZNAK_FDsPU == 2,
                                       invoices.IssuedPayments, invoices.IssuedHeaders);
        break;
      case 3:
      case 4:
      case 10:
        cancelled =
            CancelReceivedInvoicePayment(line.KLICVSTUPU.view(), ident, line.RADEK, line.PRIZNAK_FDsPU == 1,
                                         invoices.ReceivedPayments, invoices.ReceivedHeaders);
        break;
      default:
        break;
    }
    // A payment left standing would be counted again by the next save.
    if (!cancelled) return false;
    if (!lines->DeleteRec(recNo)) return false;
  }
  return change.Commit();
}

void DeleteJobSheetItemsOfDocument(std::string_view ident, std::uint8_t flag, tSoubor* lines,
                                   TJobSheetFile* jobSheets) {
  if (!lines || !jobSheets) return;
  for (const TAcctDocLineRec& line :
       RecordsOfPrefix<TAcctDocLineRec>(*lines, DocumentPrefix(flag, ident).view())) {
    // Only lines with a job (ZAKAZKA) and job-sheet record type 3 or 4 have items in the job
    // sheets.
    if (IsBlank(line.ZAKAZKA.view()) || (line.TYP_VETY_ZL != 3 && line.TYP_VETY_ZL != 4)) continue;
    DeleteJobSheetItemOfSource(*jobSheets, line.ZAKAZKA.view(), line.TYP_VETY_ZL, line);
  }
}

void WriteDocumentHistory(std::uint8_t flag, std::string_view ident, std::uint8_t kind, tSoubor* lineHistory,
                          tSoubor* headerHistory, TProgressBarPanel* bar, tSoubor* lines, tSoubor* headers) {
  if (!lineHistory || !headerHistory || !lines || !headers) return;
  const str20 prefix = DocumentPrefix(flag, ident);

  // The next sequence number: past every header snapshot and every line
  // snapshot of the document.
  std::int32_t sequence = 1;
  {
    std::int32_t recNo = 0;
    Str key = prefix;
    bool found = headerHistory->SearchKey(1, recNo, key);
    while (found && SameScope(key.view(), prefix.view(), 16)) {
      sequence = NumberAt(key.view(), 16, 10) + 1;
      found = headerHistory->NextKey(1, recNo, key);
    }
    // The line snapshots are searched from this sequence onwards; if any already use it or a later
    // one, the sequence moves past the last: header snapshots up to 3 give 4, and a line snapshot
    // 5 then gives 6.
    key = prefix + LongToStrZ(sequence, 10).view();
    found = lineHistory->SearchKey(1, recNo, key);
    std::int32_t lastLine = -1;
    while (found && SameScope(key.view(), prefix.view(), 16)) {
      lastLine = NumberAt(key.view(), 16, 10);
      found = lineHistory->NextKey(1, recNo, key);
    }
    if (lastLine >= sequence) sequence = lastLine + 1;
  }

  tChange change;
  TAcctDocHeaderHistoryRec snapshot{};
  std::int32_t recNo = 0;
  // A header that cannot be read is stored as an empty record carrying only flag and
  // identification.
  if (!headers->FindKey(1, recNo, prefix.view()) || !headers->GetRec(recNo, &snapshot.UH)) {
    snapshot.UH = TAcctDocHeaderRec{};
    snapshot.UH.PRIZNAK = flag;
    snapshot.UH.IDENTIFIKACE = ident;
  }
  snapshot.Povaha = kind;
  snapshot.UlozenoDne = TodayStr();
  snapshot.UlozenoKdy = NowTimeStr(4);
  snapshot.PORADI = sequence;
  snapshot.UH.VYSTAVIL = CurrentIssuerName;
  // Any failed add returns before Commit, so no part of the snapshot is committed.
  if (!headerHistory->AddRecord(&snapshot)) return;

  // The bar runs to the line count stored in the header, not to the number of lines found.
  if (bar) bar->SetMax(snapshot.UH.POCET_RADKU);
  for (const TAcctDocLineRec& line : RecordsOfPrefix<TAcctDocLineRec>(*lines, prefix.view())) {
    TAcctDocLineHistoryRec copy{};
    copy.UR = line;
    copy.PORADI = sequence;
    if (!lineHistory->AddRecord(&copy)) return;
    if (bar) bar->Step();
  }
  change.Commit();
}

}  // namespace qir
