/*
 * Builds a work-file list of the template files in the templates directory, once per run. A
 * function-local static holds the list until CloseTemplateList erases it. SplitTemplateName splits
 * each file name into words at blanks and periods. Word 1 yields both the form type through
 * TypeNumber and the template kind through TemplateKindCode. The key from TemplateListKey joins
 * the type as 5 digits with the collation key of the upper-case name before ".PTS". Names are
 * processed in sorted order, and a name whose key is already listed is skipped, so the first in
 * name order stays.
 */
#include "reports/TemplateList.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/Numbers.h"
#include "base/Text.h"
#include "records/Paths.h"
#include "records/WorkFiles.h"
#include "reports/FormKinds.h"
#include "shell/InstallFiles.h"

namespace qir {
namespace {

// Template kinds by code (index); 0 has no name. OBALY is accepted only by a
// check of another module, which this program does not have.
constexpr std::array<std::string_view, 31> kTemplateKinds = {
    "",           "PORTRAIT",      "LANDSCAP",    "LANDSCAPLONG",    "ADRESY",
    "EXADRESY",   "UCTO",          "VYKAZ_DPH",   "HLASENI_EU",      "VYKAZ",
    "PLANUCTU",   "POKLADNA",      "FAKTURA",     "UPOMINKA",        "SKLADOKLAD",
    "VSSKLADOK",  "OBJEDNAVKY",    "OBALY",       "SKLAD_INTRASTAT", "SKLADKARTY",
    "KARTYZASOB", "PRIKAZKUHRADE", "LFD",         "ZAKAZKOVY_LIST",  "MAJPRE",
    "UKOLY",      "KOMPENZACE",    "HLASENI_EVD", "PAP_VYKAZY",      "POHLEDAVKY",
    "ZAVAZKY"};
// OBALY's index; TemplateKindCode never returns it.
constexpr std::uint8_t kPackagingKind = 17;

constexpr std::string_view kExtension = ".pts";
constexpr std::string_view kSqlOutputs = " SQL.PTS";

// Owner of the list: set by BuildTemplateList and emptied by CloseTemplateList.
std::unique_ptr<tWorkFile>& List() {
  static std::unique_ptr<tWorkFile> list;
  return list;
}

bool IsSeparator(char c) { return c == ' ' || c == '.'; }

// Compares the suffix in upper case, so ".pts", ".PTS" and ".PtS" all count.
bool HasTemplateExtension(std::string_view name) {
  if (name.size() < kExtension.size()) return false;
  return UpperStr(name.substr(name.size() - kExtension.size())) == UpperStr(kExtension).view();
}

// The three fields of the work file's record, in the order of tTemplateRecord's members.
void DescribeTemplateRecord(std::string_view, tSoubor& file) {
  file.AddField("Typ", "INTEGER");
  file.AddField("TypPts", "BYTE");
  file.AddField("Radek", "STRING");
}

}  // namespace

// Word 1 is the trimmed name up to the first blank or period. Example: "faktura 2.pts" gives
// "FAKTURA" and code 12.
std::uint8_t TemplateKindCode(std::string_view fileName) {
  const Str trimmed = TrimStr(fileName);
  std::size_t end = 0;
  while (end < trimmed.size() && !IsSeparator(trimmed[end])) ++end;
  const Str word = UpperStrCz(trimmed.view().substr(0, end));
  for (std::uint8_t code = 1; code < kTemplateKinds.size(); ++code)
    if (code != kPackagingKind && word == kTemplateKinds[code]) return code;
  return 0;
}

// Example: "FAKTURA A4.moje.pts" gives word1 "FAKTURA", word2 "A4" and rest "moje". "FAKTURA.pts"
// gives word2 "pts" and an empty rest. Two separators in a row give an empty word.
void SplitTemplateName(std::string_view fileName, std::uint8_t& kindCode, Str& word1, Str& word2, Str& rest) {
  kindCode = TemplateKindCode(fileName);
  const Str trimmed = TrimStr(fileName);
  const std::string_view t = trimmed.view();
  std::size_t p = 0;
  auto word = [&] {
    const std::size_t start = p;
    while (p < t.size() && !IsSeparator(t[p])) ++p;
    const std::string_view w = t.substr(start, p - start);
    if (p < t.size()) ++p;
    return w;
  };
  word1 = word();
  word2 = word();
  const std::size_t start = p;
  while (p < t.size() && t[p] != '.') ++p;
  rest = t.substr(start, p - start);
}

Str TemplateListKey(const tTemplateRecord& record) {
  const Str upper = UpperStrCz(record.Radek);
  std::string_view name = upper.view();
  // Cut at the first ".PTS" anywhere in the name, not only at its end.
  if (const std::size_t at = name.find(".PTS"); at != std::string_view::npos) name = name.substr(0, at);
  return IntToStrZ(record.Typ, 5) + CollationKey(name, static_cast<int>(name.size()));
}

tWorkFile* TemplateList() { return List().get(); }

// Does nothing once the list exists. An empty, missing or unreadable directory still gives an
// empty list and true; only a failed CreateWorkFile gives false.
bool BuildTemplateList() {
  if (List()) return true;
  auto list = CreateWorkFile(
      sizeof(tTemplateRecord), 255, 0,
      [](const void* record, Str& key) {
        key = TemplateListKey(*static_cast<const tTemplateRecord*>(record));
      },
      DescribeTemplateRecord);
  if (!list) return false;
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string dir = NativePath(ProgramInstallRecord.CA_T_Cesta);
  // In name order, so that of two names of one key the same one is kept
  // on every run.
  std::vector<std::string> names;
  // A blank CA_T_Cesta lists no directory at all.
  if (!TrimStr(ProgramInstallRecord.CA_T_Cesta).empty()) {
    for (const auto& item : fs::directory_iterator(dir, ec)) {
      std::error_code typeError;
      // An entry whose type cannot be read counts as a file.
      if (!item.is_directory(typeError)) names.push_back(item.path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  {
    for (const std::string& native : names) {
      Str name;
      // Names that PathText cannot turn into program text are skipped.
      if (!PathText(native, name)) continue;
      if (name == "." || name == ".." || !HasTemplateExtension(name)) continue;
      if (UpperStrCz(name).view().find(kSqlOutputs) != std::string_view::npos) continue;
      tTemplateRecord record;
      Str word1, word2, rest;
      SplitTemplateName(name, record.TypPts, word1, word2, rest);
      record.Typ = TypeNumber(word1);
      record.Radek = name;
      std::int32_t recNo = 0;
      Str key = TemplateListKey(record);
      // Index 1 finds an equal key, and the name later in sort order is skipped.
      if (list->FindKey(1, recNo, key.view())) continue;
      list->AddRec(recNo, &record);
    }
  }
  // The list is published only once it is filled.
  List() = std::move(list);
  return true;
}

// Erases the work file and frees the list; a later BuildTemplateList builds it again.
void CloseTemplateList() {
  if (!List()) return;
  List()->DeleteFile();
  List().reset();
}

}  // namespace qir
