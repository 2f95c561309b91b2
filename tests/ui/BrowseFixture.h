// A list browser over a small record file, for the tests of the browser and
// of the listings it prints.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/Text.h"
#include "records/Engine.h"
#include "records/Files.h"
#include "records/Paths.h"
#include "ui/a_Browse.h"

namespace qir::test {

#pragma pack(push, 1)
struct tItemRec {
  str10 Code;          // key 1, unique
  ShortStr<20> Nazev;  // key 2, duplicates
};
#pragma pack(pop)

class tItemFile : public tSoubor {
 public:
  explicit tItemFile(std::string dir, std::string name = "ITEM2024")
      : dir_(std::move(dir)), name_(std::move(name)) {}
  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override {
    DefineNoFile(name, description, recordLength, keyCount, keys);
    YearDir = dir_;
    name = name_;
    description = "Položky"_w;
    recordLength = sizeof(tItemRec);
    keyCount = 2;
    keys[1].Length = 10;
    keys[2].Length = 20;
    keys[2].Duplicates = 1;
    AddField("Code", "STR10");
    AddField("Nazev", "STR20");
  }
  Str BuildKey(std::int16_t index, const void* source) override {
    const auto* r = static_cast<const tItemRec*>(source);
    if (index == 1) return CollationKey(r->Code, 10);
    if (index == 2) return CollationKey(r->Nazev, 20);
    return tSoubor::BuildKey(index, source);
  }

 private:
  std::string dir_, name_;
};

// One temporary data directory per test; the record file in it.
struct tItemWorld {
  std::string dir;
  std::unique_ptr<tItemFile> file;

  tItemWorld() {
    char tmpl[] = "/tmp/qir-browse-XXXXXX";
    dir = std::string(::mkdtemp(tmpl)) + "/";
    WorkDir = dir;
    file = std::make_unique<tItemFile>(dir);
    file->Init(3, 0);
  }
  ~tItemWorld() {
    file->Done();
    file.reset();
    tEngine::Get().Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::int32_t Add(std::string_view code, std::string_view name) {
    tItemRec r{};
    r.Code = code;
    r.Nazev = name;
    std::int32_t recNo = 0;
    file->AddRec(recNo, &r);
    return recNo;
  }
  // Codes "C001".. with names of the caller.
  void Fill(int count, const std::function<std::string(int)>& name = {}) {
    tChange change;  // one write for the whole fill
    for (int i = 1; i <= count; ++i) {
      char code[16];
      std::snprintf(code, sizeof code, "C%03d", i);
      Add(code, FromUtf8(name ? name(i) : "Název " + std::to_string(i)));  // names are given in UTF-8
    }
    change.Commit();
  }
};

// Lists restricted to the key prefix "B" among "A" and, from the second case
// on, "C" records: the sort-change cases of the browser and the selector.
// Each case adds to the records of the one before.
struct tPrefixListCase {
  const char* name;
  int lastB;      // B111..B<lastB>
  bool cAfter;    // records after the prefix range too
  int lastShown;  // the last row of the first page
};
inline constexpr tPrefixListCase kPrefixListCases[] = {
    {"a list shorter than a page", 115, false, 5},
    {"a list shorter than a page, keys after the prefix", 115, true, 5},
    {"a list longer than a page", 130, true, 12},
};

// Grows the records of the cases one after another; gives each case's first page.
class tPrefixListGrowth {
 public:
  explicit tPrefixListGrowth(tItemWorld& world) : world_(world) {
    for (int i = 101; i <= 120; ++i) world_.Add("A" + std::to_string(i), "A" + std::to_string(i));
  }
  std::vector<std::string> Grow(const tPrefixListCase& c) {
    for (; lastB_ < c.lastB; ++lastB_)
      world_.Add("B" + std::to_string(lastB_ + 1), "B" + std::to_string(lastB_ + 1));
    if (c.cAfter && !cAdded_)
      for (int i = 101; i <= 120; ++i) world_.Add("C" + std::to_string(i), "C" + std::to_string(i));
    cAdded_ = cAdded_ || c.cAfter;
    std::vector<std::string> firstPage;
    for (int i = 111; i <= std::min(c.lastB, 122); ++i) firstPage.push_back("B" + std::to_string(i));
    return firstPage;
  }

 private:
  tItemWorld& world_;
  int lastB_ = 110;
  bool cAdded_ = false;
};

// The page buffer of a browser (or selector) over the items: one record per
// row, filtered by `accept` when set.
template <class Browser>
class tItemRows : public Browser {
 public:
  std::vector<tItemRec> BufferOfRecord;
  std::function<bool(const tItemRec&)> accept;

  bool SetLength_BufferOfRecord_BufferOfHash() override {
    BufferOfRecord.assign(static_cast<std::size_t>(this->BufferRows) + 1, tItemRec{});
    this->BufferOfHash.assign(static_cast<std::size_t>(this->BufferRows) + 1, 0);
    return true;
  }
  bool AcceptRecord() override {
    this->RecordRead = false;
    if (!accept) return true;
    tItemRec r{};
    this->DataFile->GetRec(this->CurrentRecNo, &r);
    return accept(r);
  }
  void LoadRow(int n) override {
    this->DataFile->GetRec(this->CurrentRecNo, &BufferOfRecord[static_cast<std::size_t>(n)]);
    this->BufferOfHash[static_cast<std::size_t>(n)] = this->CurrentRecNo;
  }
  void CopyRow(int from, int to) override {
    BufferOfRecord[static_cast<std::size_t>(to)] = BufferOfRecord[static_cast<std::size_t>(from)];
    this->BufferOfHash[static_cast<std::size_t>(to)] = this->BufferOfHash[static_cast<std::size_t>(from)];
  }

  std::string Code(int row) const {
    return TrimRightStr(BufferOfRecord[static_cast<std::size_t>(row)].Code).str();
  }
  // The codes of the shown rows 1..LastRow.
  std::vector<std::string> Page() const {
    std::vector<std::string> codes;
    for (int r = 1; r <= this->LastRow; ++r) codes.push_back(Code(r));
    return codes;
  }
  // The first page as Execute loads it before the window shows.
  void LoadFirstPage() {
    if (!this->KeyPrefix.empty()) this->StopOutsidePrefix = !this->StopAtFirstRejected;
    this->RecordCount = 2147483647;
    this->PrvniNacteni();
    if (this->RecordCount > 0) {
      this->FindBoundaryKeys();
      this->RedrawList();
    }
  }
};

// The browser of the tests: rows "code name", actions scripted by the test.
class tItemBrowser : public tItemRows<TBrowser> {
 public:
  explicit tItemBrowser(tSoubor& file, std::uint8_t access = kAccessFull) : file_(file), access_(access) {}

  std::function<void(int row, Str& key, std::int32_t& recNo)> onEnter;
  std::function<void(Str& key, std::int32_t& recNo)> onInsert;
  std::function<void(int row)> onDelete;
  std::vector<std::string> calls;  // "enter C005", "insert", "delete C003", "other 65"

  bool OpenFile() override {
    DataFile = &file_;
    return true;
  }
  void ApplyAccessRights() override {
    AccessMode = access_;
    TBrowser::ApplyAccessRights();
  }
  void FormatLine(int row, Str& line) override {
    const tItemRec& r = BufferOfRecord[static_cast<std::size_t>(row)];
    line = PadRight(r.Code, 10) + " " + r.Nazev;
  }
  void KeyOfRow(int row, Str& key) override {
    key = DataFile->BuildKey(static_cast<std::int16_t>(CurrentIndex),
                             &BufferOfRecord[static_cast<std::size_t>(row)]);
  }
  void IndexCaption(Str& caption) override { caption = CurrentIndex == 1 ? "dle kódu"_w : "dle názvu"_w; }
  void ZpracujRadek(int row, Str& key, std::int32_t& recNo) override {
    calls.push_back("enter " + Code(row));
    if (onEnter)
      onEnter(row, key, recNo);
    else
      TBrowser::ZpracujRadek(row, key, recNo);
  }
  void PridejVetu(Str& key, std::int32_t& recNo) override {
    calls.push_back("insert");
    if (onInsert)
      onInsert(key, recNo);
    else
      TBrowser::PridejVetu(key, recNo);
  }
  void ZrusVetu(int row) override {
    calls.push_back("delete " + Code(row));
    if (onDelete)
      onDelete(row);
    else
      TBrowser::ZrusVetu(row);
  }
  void OtherKey(std::uint16_t command) override { calls.push_back("other " + std::to_string(command)); }
  std::uint16_t TranslateKey(int key, Qt::KeyboardModifiers shift) override {
    return translate ? translate(key, shift) : 0;
  }
  std::function<std::uint16_t(int, Qt::KeyboardModifiers)> translate;

  std::string CurrentCode() const { return Code(CurrentRow); }
  // What Execute does before the window is shown, without showing it.
  void Load() {
    ApplyAccessRights();
    LoadFirstPage();
  }

 private:
  tSoubor& file_;
  std::uint8_t access_;
};

}  // namespace qir::test
