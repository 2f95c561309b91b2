/*
 * Rebuilds the postal-code list from a TAB-separated text file chosen in a dialog.
 * ImportPostalCodes checks and opens the file, locks the list's table and asks whether to delete.
 * It then passes the stream to RebuildPostalCodes, which deletes and adds inside one tChange while
 * the list is disabled, and refreshes the list afterwards.
 */
#include "codelists/a_GenPSC.h"

#include <cerrno>
#include <string>

#include "base/Numbers.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/ImportLines.h"
#include "codelists/a_FiPSC.h"
#include "records/Engine.h"
#include "records/Files.h"
#include "records/Paths.h"
#include "ui/DialogControls.h"
#include "ui/Progress.h"
#include "ui/Prvek.h"
#include "ui/Screen.h"

namespace qir {
namespace {

// Deletes every record: the first in key 1, again and again. False when one
// cannot be deleted (another user holds it).
bool DeleteAllRecords(tSoubor& file) {
  // Each round starts again from the first key, as deleting moves the position; an empty file
  // gives true at once.
  while (file.UsedRecs() > 0) {
    file.ClearKey(1);
    std::int32_t recNo = 0;
    Str key;
    if (!file.NextKey(1, recNo, key) || !file.DeleteRec(recNo)) return false;
  }
  return true;
}

// The pair of a line: false for a line without both TABs or with an empty part.
bool ParseLine(std::string_view line, TPostalCodeRecord& work) {
  // "11000\tPraha\tX" gives "11000" and "Praha"; "\tPraha\t" and "11000\tPraha" give false.
  work = TPostalCodeRecord{};
  const std::size_t first = line.find('\t');
  if (first == std::string_view::npos || first == 0) return false;
  work.PSC = line.substr(0, first);
  line.remove_prefix(first + 1);
  const std::size_t second = line.find('\t');
  if (second == std::string_view::npos || second == 0) return false;
  work.Mesto = line.substr(0, second);
  return true;
}

}  // namespace

bool RebuildPostalCodes(std::FILE* in, tSoubor& file, bool wipe, TPostalCodeRecord& work,
                        const std::function<void()>& step) {
  tChange change;
  // A failed wipe returns without Commit.
  if (wipe && !DeleteAllRecords(file)) return false;
  Str line;
  // The header is dropped unchecked; an empty stream ends the loop at once.
  ReadImportLine(in, line);  // the header
  while (ReadImportLine(in, line)) {
    if (step) step();
    if (!ParseLine(line, work)) continue;
    std::int32_t recNo = 0;
    // A code whose key already exists is skipped, not updated.
    if (!file.FindKey(1, recNo, file.BuildKey(1, &work))) file.AddRecord(&work);
  }
  return change.Commit();
}

void AddPostalCodeImportButton(tAktualizaceCisPSC& list) {
  // The handler holds the list by reference, so the list must outlive the button.
  list.AddRightToolButton("PSČ"_w, "vygenerování číselníku PSČ"_w, [&list] { ImportPostalCodes(list); });
}

bool AskPostalCodeImportFile(ShortStr<70>& name) {
  name = AddOrRemoveBackslash(ExpandOrProgramPath(GetProgramDir()), true);
  TDialogQIR dialog;
  dialog.Setup(0, 0, 76, 4, " Zadejte soubor se vstupními daty"_w, "");
  dialog.InsertField(nullptr, nullptr, 4, 2, 70, 68, dtString, "", &name, sizeof name, "");
  TPrvek* field = dialog.LastField;
  dialog.InsertButtons(0, 3, "", "potvrzení zadaných údajů."_w, 0, 3, "", "");
  dialog.InsertButton(72, 1, 0, 0, "...", "nápověda, předplnění dle vybraného adresáře"_w);
  TButtonQIR* help = dialog.LastButton;
  // Moves the "..." button from where it was inserted; its click browses into the field.
  ShiftBounds(help, 0, -4, -70, -4);
  help->OnClick = [field](TButtonQIR&) { field->BrowseFile(); };
  dialog.SetFocusControl(field);
  return dialog.Execute();
}

void ImportPostalCodes(tAktualizaceCisPSC& list) {
  ShortStr<70> name;
  if (!AskPostalCodeImportFile(name)) return;
  if (!FileExists(name)) {
    ShowInfoMessage(MessageLines({"Soubor "_w + name + " neexistuje.", "", "Číselník PSČ nelze založit."_w}));
    return;
  }
  tImportFile in(std::fopen(NativePath(name).c_str(), "rb"));
  if (!in.File) {
    const int error = errno;
    ShowInfoMessage(
        MessageLines({"Soubor "_w + name + " nelze otevřít. Chyba číslo "_w + LongToStr(error, 1) + ".", "",
                      "Číselník nelze založit."_w}));
    return;
  }
  if (!list.File->Lock(2)) {
    ShowInfoMessage("Číselník PSČ nelze zamčít, jeho naplnění nebude provedeno."_w);
    return;
  }
  const bool wipe = AskYesNo("Smazat stávající soubor ?"_w, "ANO", "NE", 1);
  std::unique_ptr<TProgressBarPanel> bar = list.CreateProgressBarAbove(100, "");
  // The bar lets window events run while the change is open: the list takes
  // no keys or clicks meanwhile, so no dialog opens behind the write locks.
  list.setEnabled(false);
  // list.Current() is the work buffer, so the list's current record takes each parsed line until
  // ButtonRefreshClick reloads it.
  RebuildPostalCodes(in.File, *list.File, wipe, list.Current(), [&bar] {
    if (bar) bar->StepWrap();
  });
  list.setEnabled(true);
  if (bar) bar->Done();
  list.File->UnLock();
  list.ButtonRefreshClick();
}

}  // namespace qir
