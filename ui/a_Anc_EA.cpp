/*
 * Provides the external-address file (EXAD) and the picker list over it. tExtAdresy picks its
 * directory in the constructor and hands it to the keyed-file layer in DefineFile. Each read also
 * loads the NOTES memo into Notes, and while NotesToWrite is set, MemoText supplies it for that
 * column instead. Ancestor_tVyberExtAdresy fills the TBrowser hooks: it opens the file, keeps an
 * address and a record number per buffer row, formats rows with ExtAddressLine and returns the
 * row's address on O.K.; ChooseExtAddress runs one such picker.
 */
#include "ui/a_Anc_EA.h"

#include <QApplication>
#include <array>
#include <cstring>

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Paths.h"
#include "ui/ModalRun.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

// Sort orders 1..9 and their captions, by index number.
constexpr std::array<std::uint16_t, 10> kIndexOfOrder = {0, 2, 5, 6, 3, 1, 4, 7, 8, 9};

// Index 0 and any index outside 1..9 give an empty caption.
std::string_view CaptionOfIndex(std::uint16_t index) {
  switch (index) {
    case 2:
      return "tříděno dle názvu firmy"_w;
    case 5:
      return "tříděno dle IČO"_w;
    case 6:
      return "tříděno dle DIČ"_w;
    case 3:
      return "tříděno dle interního čísla firmy"_w;
    case 1:
      return "tříděno dle města"_w;
    case 4:
      return "tříděno dle PSČ"_w;
    case 7:
      return "tříděno dle příjemce"_w;
    case 8:
      return "tříděno dle značky vozu"_w;
    case 9:
      return "tříděno dle libovolného klíče"_w;
    default:
      return {};
  }
}

// The order ChooseExtAddress opens the picker in.
constexpr std::uint16_t kMatchCodeIndex = 3;
constexpr std::uint16_t kChooseWindowNumber = 192;

// The bank connection column: 24 characters.
Str BankColumn(const tVetaExtAdresa& r) {
  const std::uint16_t code = r.ZVL_DISP;
  const std::string_view account = r.BS.view();
  // A zero bank code or a blank account shows the account text unchanged in the 24 columns.
  if (code == 0 || TrimStr(account).empty()) return AlignStr(account, 24, ' ', 0);
  // An account written with its own bank code after the slash shows only
  // the number before it, so the code is not shown twice.
  std::string_view number = account;
  const std::size_t slash = account.find('/');
  // A slash at position 0 keeps the whole text; the code must appear after the slash. For account
  // "123456/0800" and code 800, "800" is found at 8, beyond the slash at 6, so only "123456" is
  // shown, followed by the code.
  if (slash != std::string_view::npos && slash > 0) {
    const std::size_t codeAt = account.find(std::to_string(code));
    if (codeAt != std::string_view::npos && codeAt > slash) number = account.substr(0, slash);
  }
  // 18 characters, the slash, the 4-character code and a space make the 24 columns.
  return AlignStr(number, 18, ' ', 0) + "/" + WordToStrZ(code, 4) + " ";
}

}  // namespace

// ---------------------------------------------------------------------------
// The file

Str CodeListYearDir(std::string_view path) {
  Str dir = TrimStr(path);
  // Either separator counts as present; an empty path gets none, so the result is then just the
  // year name and a backslash.
  if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir.push_back('\\');
  // The final backslash is counted too: a 70-character dir with an 8-character name makes 79 and
  // fits, while 71 would not.
  if (dir.size() + FiscalYearDirName.size() + 1 > 79) {
    // A cut path would name another directory.
    ShowErrorMessage("Cesta k datům hospodářského roku je delší než 79 znaků ["_w + dir +
                     FiscalYearDirName.view() + "].");
    return {};
  }
  dir += FiscalYearDirName.view();
  dir.push_back('\\');
  return dir;
}

tExtAdresy::tExtAdresy(std::string_view directory) : tKeyedFile("EXAD", directory) {
  // An explicit directory is used as given with a backslash ensured, so PathRefused can only be
  // set for the default path.
  if (!directory.empty()) {
    yearDir_ = AddOrRemoveBackslash(directory, true);
    dataPath_ = directory;
    return;
  }
  yearDir_ = CodeListYearDir(CodeListDataPath);
  dataPath_ = CodeListDataPath;
  PathRefused = yearDir_.empty();
}

void tExtAdresy::DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                            tKeyTable& keys) {
  tKeyedFile::DefineFile(name, description, recordLength, keyCount, keys);
  // Assigned after the base DefineFile, so these directories are the ones in force.
  DataDir = dataPath_;
  YearDir = yearDir_;
}

bool tExtAdresy::GetRec(std::int32_t recNo, void* buffer) {
  // Clearing first leaves unread fields at zero, and clearing Notes keeps a failed read or a
  // record without memo text from showing the previous record's notes.
  std::memset(buffer, 0, sizeof(tVetaExtAdresa));
  Notes.clear();
  if (!tSoubor::GetRec(recNo, buffer)) return false;
  // NOTES is found by name, and its position is the field number that ReadMemo expects; the memo
  // is held as UTF-8 and converted back here.
  for (std::size_t i = 0; i < Fields.size(); ++i) {
    if (Fields[i].Name != "NOTES") continue;
    std::string utf8;
    if (ReadMemo(recNo, static_cast<int>(i), utf8)) Notes = FromUtf8(utf8);
    break;
  }
  return true;
}

bool tExtAdresy::MemoText(int field, const void* buffer, std::string& utf8Text) {
  // Only the NOTES column while NotesToWrite is set takes the pending notes; every other memo goes
  // through the base class.
  if (!NotesToWrite || Fields[static_cast<std::size_t>(field)].Name != "NOTES")
    return tKeyedFile::MemoText(field, buffer, utf8Text);
  utf8Text = ToUtf8(*NotesToWrite);
  return true;
}

bool tExtAdresy::ReadAddress(std::int32_t recNo, tExtAddress& address) {
  const bool ok = GetRec(recNo, &address.Veta);
  // Copied even after a failed read; Notes is then empty because GetRec cleared it first.
  address.Notes = Notes;
  return ok;
}

Str ExtAddressLine(const tExtAddress& address) {
  const tVetaExtAdresa& r = address.Veta;
  // A marker comes first: "!" for an address with notes, a space otherwise, followed by columns of
  // 31, 11, 11, 24, 26, 16 and 18 characters.
  Str line(address.Notes.empty() ? " " : "!");
  line += AlignStr(r.NAZ_FIRM[0], 31, ' ', 0);
  line += AlignStr(r.MATCH_CODE, 11, ' ', 0);
  line += AlignStr(r.ICO, 11, ' ', 0);
  line += BankColumn(r);
  line += AlignStr(r.MESTO_FIRM, 26, ' ', 0);
  line += AlignStr(r.DIC_FIRM, 16, ' ', 0);
  line += AlignStr(r.NAZ_UST, 18, ' ', 0);
  return line;
}

// ---------------------------------------------------------------------------
// The list

Ancestor_tVyberExtAdresy::Ancestor_tVyberExtAdresy(QWidget* parent) : TBrowser(parent) {}

Ancestor_tVyberExtAdresy::~Ancestor_tVyberExtAdresy() = default;

bool Ancestor_tVyberExtAdresy::InitPicker(std::string_view caption, std::string_view header,
                                          std::string_view mode, std::uint16_t windowNumber) {
  return Init(0, 0, caption, header, mode, windowNumber);
}

bool Ancestor_tVyberExtAdresy::OpenAddressFile() {
  // A refused path returns before Init and before DataFile is set, so the table is never opened.
  AddressFile = std::make_unique<tExtAdresy>();
  if (AddressFile->PathRefused) return false;
  AddressFile->Init(2, 0);
  DataFile = AddressFile.get();
  return AddressFile->Ok;
}

bool Ancestor_tVyberExtAdresy::OpenFile() {
  const bool ok = OpenAddressFile();
  // The buffers, order table and starting index are reset whether or not the open succeeded; index
  // 2 is the company-name order.
  BufferOfRecord.clear();
  BufferOfHash.clear();
  IndexOfOrder = kIndexOfOrder;
  CurrentIndex = 2;
  return ok;
}

bool Ancestor_tVyberExtAdresy::SetLength_BufferOfRecord_BufferOfHash() {
  // Rows are numbered 0..BufferRows, so both vectors need BufferRows + 1 entries.
  const auto rows = static_cast<std::size_t>(BufferRows) + 1;
  BufferOfRecord.resize(rows);
  BufferOfHash.resize(rows);
  if (BufferOfRecord.size() != rows || BufferOfHash.size() != rows) {
    ShowErrorMessage("Problém při inicializaci bufferu údajů.\r\r"_w + StrOf(windowTitle()));
    return false;
  }
  return true;
}

void Ancestor_tVyberExtAdresy::CloseFile() {
  // Done closes the table before the object is freed, and DataFile is cleared so the browser no
  // longer points at it.
  if (AddressFile) AddressFile->Done();
  AddressFile.reset();
  DataFile = nullptr;
}

void Ancestor_tVyberExtAdresy::IndexCaption(Str& caption) { caption = CaptionOfIndex(CurrentIndex); }

void Ancestor_tVyberExtAdresy::LoadRow(int n) {
  // Without a current record or an open file the row keeps its earlier content.
  if (CurrentRecNo <= 0 || !AddressFile) return;
  AddressFile->ReadAddress(CurrentRecNo, SelectedAddress);
  BufferOfRecord[static_cast<std::size_t>(n)] = SelectedAddress;
  BufferOfHash[static_cast<std::size_t>(n)] = CurrentRecNo;
}

void Ancestor_tVyberExtAdresy::CopyRow(int from, int to) {
  BufferOfRecord[static_cast<std::size_t>(to)] = BufferOfRecord[static_cast<std::size_t>(from)];
  BufferOfHash[static_cast<std::size_t>(to)] = BufferOfHash[static_cast<std::size_t>(from)];
}

void Ancestor_tVyberExtAdresy::FormatLine(int row, Str& line) {
  SelectedAddress = BufferOfRecord[static_cast<std::size_t>(row)];
  line = ExtAddressLine(SelectedAddress);
}

void Ancestor_tVyberExtAdresy::KeyOfRow(int row, Str& key) {
  // The key is rebuilt from the buffered record with the current index, so the browser can find
  // the row's record in the index again.
  key = DataFile ? DataFile->BuildKey(static_cast<std::int16_t>(CurrentIndex),
                                      &BufferOfRecord[static_cast<std::size_t>(row)].Veta)
                 : Str();
}

void Ancestor_tVyberExtAdresy::ZpracujRadek(int row, Str& key, std::int32_t& recNo) {
  // O.K. in an empty list has no row to choose.
  if (RecordCount <= 0) {
    TBrowser::ZpracujRadek(row, key, recNo);
    return;
  }
  // The record number and the address come from the row buffer, not from a new read.
  recNo = BufferOfHash[static_cast<std::size_t>(row)];
  SelectedAddress = BufferOfRecord[static_cast<std::size_t>(row)];
  key.clear();  // the row is chosen
}

bool ChooseExtAddress(std::string_view caption, std::string_view keyText, tExtAddress& chosen) {
  auto picker = std::make_unique<Ancestor_tVyberExtAdresy>(MainForm());
  if (!picker->InitPicker(caption, kExtAddressHeader, "V", kChooseWindowNumber)) return false;
  // Only the first 10 characters are kept; ApplyStartKey turns TypedKey into a search key with
  // BuildKey(-1, ...).
  picker->TypedKey = keyText.substr(0, 10);
  picker->CurrentIndex = kMatchCodeIndex;
  const bool picked = picker->Execute() == mrOk;
  // The address is copied before Done.
  if (picked) chosen = picker->SelectedAddress;
  picker->Done();
  return picked;
}

}  // namespace qir
