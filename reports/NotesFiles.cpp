#include "reports/NotesFiles.h"

#include "records/Paths.h"
#include "shell/InstallFiles.h"
#include "shell/SuiteModules.h"

namespace qir {
namespace {

// The data path of each kind's module (index of the installation record's
// paths: 0 U, 2 M, 3 F, 4 L, 5 P, 6 I, 7 C); kind 1 lies in the program
// directory.
constexpr int kKindPath[kNotesKinds] = {7, -1, 5, 2, 3, 0, 4, 6};

}  // namespace

bool FindNoteByIdent(tSoubor& notes, std::string_view identification, std::int32_t line) {
  TNoteRecord probe{};
  probe.Identifikace = identification;
  probe.Radek = line;
  const Str wanted = notes.BuildKey(1, &probe);
  Str key = wanted;
  std::int32_t recNo = 0;
  if (!notes.SearchKey(1, recNo, key)) return false;
  // The first 25 characters select the document and the line.
  return key.view().substr(0, 25) == wanted.view().substr(0, 25);
}

std::unique_ptr<tNotesFile> OpenNotesFile(std::uint8_t kind) {
  kind &= 0x7F;
  if (!NotesKindOf(kind)) return nullptr;
  std::unique_ptr<tNotesFile> file;
  bool ok = false;
  if (kKindPath[kind] < 0) {
    file = std::make_unique<tNotesFile>(kind, "");
    ok = file->InitInDir("QIR_PROGRAM_PATH", 2, 1);
  } else {
    str79 dir;
    if (!YearDataDir(DataPath(ProgramInstallRecord, kKindPath[kind]), dir, true)) return nullptr;
    file = std::make_unique<tNotesFile>(kind, dir);
    ok = file->Init(2, 1);
  }
  if (!ok) return nullptr;
  return file;
}

}  // namespace qir
