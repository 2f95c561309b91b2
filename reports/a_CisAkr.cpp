#include "reports/a_CisAkr.h"

#include "base/Text.h"
#include "base/UiPort.h"
#include "records/FileKeys.h"
#include "records/Files.h"

namespace qir {
namespace {

constexpr std::string_view kKeepRecordSwitch = "SOUVISLYRADEK";

}  // namespace

std::string_view YesNoText(bool yes) { return yes ? "ANO" : "NE"; }

tCodeListAkroOpis::tCodeListAkroOpis(const tCodeListPrintDef& def) : Def(def), record_(def.RecordSize, 0) {}

bool tCodeListAkroOpis::MatchesFiles(tSoubor* headerFile, tSoubor* linesFile) {
  (void)linesFile;
  if (Def.AcceptsFile) return headerFile && Def.AcceptsFile(headerFile);
  const auto* keyed = dynamic_cast<const tKeyedFile*>(headerFile);
  if (keyed) return keyed->Code() == Def.FileCode;
  return tAkroOpis::MatchesFiles(headerFile, linesFile);
}

void tCodeListAkroOpis::OpenFile() {
  SortIndex = 1;
  if (Def.OpenShared) {
    HeaderFile = Def.OpenShared();
    sharedOpen_ = HeaderFile != nullptr;
    return;
  }
  own_ = Def.OpenOwnFile ? Def.OpenOwnFile(Def.EscBreaksWait) : nullptr;
  HeaderFile = own_.get();
}

void tCodeListAkroOpis::CloseFile() {
  if (own_) own_->Done();
  own_.reset();
  if (sharedOpen_ && Def.CloseShared) Def.CloseShared();
  sharedOpen_ = false;
  if (!FilesGiven) HeaderFile = nullptr;
}

void tCodeListAkroOpis::ReadExtraSections() {
  for (const Str& line : SectionLines(".SPEC"))
    if (TrimView(line) == kKeepRecordSwitch) KeepRecordTogether = true;
}

void tCodeListAkroOpis::Run(std::string_view rest) {
  (void)rest;
  if (!HeaderFile) return;
  HeaderFile->ClearKey(SortIndex);
  Str key;
  lastFound_ = HeaderFile->NextKey(SortIndex, RecordNo, key);
  if (lastFound_)
    Execute();
  else
    ShowInfoMessage(Def.EmptyMessage);
}

bool tCodeListAkroOpis::NextRecord() {
  if (!HeaderFile) return true;
  std::fill(record_.begin(), record_.end(), 0);
  if (HeaderFile->GetRec(RecordNo, record_.data()) && Def.SetAcronyms)
    Def.SetAcronyms(record_.data(),
                    [this](std::string_view name, std::string_view value) { SetAcronym(name, value); });
  Str key;
  lastFound_ = HeaderFile->NextKey(SortIndex, RecordNo, key);
  return true;
}

bool tCodeListAkroOpis::IsEnd() { return !HeaderFile || !lastFound_ || Stop; }

void PrintCodeListByFormType(std::span<const tCodeListPrintDef* const> members,
                             const tCodeListPrintContext& context, std::string_view caption,
                             const std::vector<Str>& formLines, tAcronymCollection* acronyms,
                             std::vector<Str>* scriptLines, const tFormListEntry& entry) {
  if (formLines.empty()) return;
  const tCodeListPrintDef* def = nullptr;
  for (const tCodeListPrintDef* m : members)
    if (m && m->FormType == entry.Typ) def = m;
  if (!def) return;
  tAkroOpisPtr holder(new tCodeListAkroOpis(*def));
  auto& opis = static_cast<tCodeListAkroOpis&>(*holder);
  if (context.File)
    opis.InitFromFile(context.File, nullptr, nullptr, 8, formLines, context.Listing, acronyms, scriptLines,
                      entry);
  else
    opis.Init(nullptr, 8, formLines, context.Listing, acronyms, scriptLines, entry);
  // The caller's sort order belongs to the caller's file.
  if (opis.FilesGiven) opis.SortIndex = def->FirstIndexOnly ? 1 : context.SortIndex;
  opis.Run(caption);
}

}  // namespace qir

namespace qir {

void tCodeListFormFile::PrintForm(std::string_view rest, const std::vector<Str>& formLines,
                                  const tFormListEntry& entry, TTextListing* listing,
                                  tAcronymCollection* acronyms, std::vector<Str>* scriptLines) {
  PrintCodeListByFormType(Members, {.File = HeaderFile, .Listing = listing, .SortIndex = HeaderKeyIndex},
                          rest, formLines, acronyms, scriptLines, entry);
}

bool PrintCodeListWithForm(std::span<const tCodeListPrintDef* const> members, tSoubor* file,
                           std::uint16_t sortIndex, std::string_view title, std::uint8_t formType,
                           std::uint16_t kindMask) {
  tCodeListFormFile forms(members);
  if (!forms.Init(file, nullptr, nullptr, nullptr)) return false;
  forms.HeaderKeyIndex = sortIndex;
  const bool printed = forms.ChooseForm(title, formType, "", kindMask);
  forms.Done();
  return printed;
}

}  // namespace qir
