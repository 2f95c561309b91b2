/*
 * Exports payment orders to a bank file. After StartBankRun picks the format, the order file is
 * copied into three work files (accounts, headers, lines). The user then chooses accounts and
 * orders, a writer found by format identifier writes the output, and the sent orders are stamped
 * in the order file. tExportRun holds every file and collection of one export and releases them on
 * each way out. The writer table maps identifier prefixes to writers, and SEPA identifiers use a
 * separate pair of rows. The stamp runs under a file lock and a tChange, and the output file is
 * named only once the stamp is committed or declined.
 */
#include "bank/workflow/b_Vystup.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>

#include "bank/formats/B__CITI.h"
#include "bank/formats/B__CITI2.h"
#include "bank/formats/B__CNB.h"
#include "bank/formats/B__COB.h"
#include "bank/formats/B__COB2.h"
#include "bank/formats/B__COMM.h"
#include "bank/formats/B__COMM2.h"
#include "bank/formats/B__CRED.h"
#include "bank/formats/B__CSAS.h"
#include "bank/formats/B__CSAS3.h"
#include "bank/formats/B__ERB.h"
#include "bank/formats/B__FIO.h"
#include "bank/formats/B__GEMF.h"
#include "bank/formats/B__HANA.h"
#include "bank/formats/B__HVB2.h"
#include "bank/formats/B__ING.h"
#include "bank/formats/B__IPB.h"
#include "bank/formats/B__KB.h"
#include "bank/formats/B__KB2.h"
#include "bank/formats/B__KB3.h"
#include "bank/formats/B__KB5.h"
#include "bank/formats/B__MCCFA.h"
#include "bank/formats/B__OberMC.h"
#include "bank/formats/B__RAIF2.h"
#include "bank/formats/B__RAIF3.h"
#include "bank/formats/B__RAIFF.h"
#include "bank/formats/B__SG.h"
#include "bank/formats/B__SEPA.h"
#include "bank/formats/B__UNION.h"
#include "bank/formats/B__VEREB.h"
#include "bank/formats/B__VOLK4.h"
#include "bank/formats/B__VOLKS.h"
#include "bank/formats/B__WSPK.h"
#include "bank/formats/B__eBank.h"
#include "bank/formats/WriterFrame.h"
#include "bank/workflow/b_Vybery.h"
#include "base/Numbers.h"
#include "base/Objects.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "invoices/InvoiceFiles.h"
#include "records/Engine.h"
#include "records/FileKeys.h"
#include "shell/InstallFiles.h"
#include "shell/SuiteModules.h"
#include "ui/Progress.h"
#include "ui/Screen.h"

namespace qir {

namespace {

constexpr std::string_view kFunctionEnds = "Funkce končí."_w;
constexpr std::uint16_t kAccountListWindow = 62;
constexpr std::uint16_t kOrderListWindow = 63;

// When set, it receives each dispatch: the row, the bank code for a code-taking writer and the
// call that writes. Its result replaces the writer's.
tPaymentOrderWriterHook gWriterHook;
// When positive, the stamp is refused once the count of written lines, plus one for an order with
// a refused line, reaches this number; zero never refuses.
int gStampFault = 0;

// ---------------------------------------------------------------------------
// The writer table

template <auto Writer>
bool Plain(const tCollection& s, TPaymentOrderHeadersFile& h, TPaymentOrderLinesFile& l,
           const TBankParamBlock& p, str10& c, std::string_view) {
  // Gives a writer without a bank-code parameter the common row signature by dropping the code.
  return Writer(s, h, l, p, c);
}
template <auto Writer>
bool WithCode(const tCollection& s, TPaymentOrderHeadersFile& h, TPaymentOrderLinesFile& l,
              const TBankParamBlock& p, str10& c, std::string_view code) {
  // The code is the identifier's first four characters, as DispatchPaymentOrderWriter supplies it.
  return Writer(s, h, l, p, c, code);
}

// Each macro expands to the last three fields of a row: the writer's name as text, whether it
// takes the bank code, and its adapter.
#define QIR_PLAIN(f) #f, tWriterExtra::None, &Plain < f>
#define QIR_CODE(f) #f, tWriterExtra::BankCode, &WithCode < f>

// Identifiers of "3500" once went to the ABO writer of B__KB and then to the
// tagged-line writer of B__ING, two dialogs and two files, and only the
// second result counted for the stamp: the writer whose result always
// decided serves them alone, as the import reads them with one reader. No
// writer serves bank code 8080: no format is guessed for it.
const std::vector<tPaymentOrderWriterRow> kWriters = {
    {4, "5100", false, QIR_PLAIN(WritePaymentOrdersAboIpb)},
    {6, "0100/3", false, QIR_PLAIN(WritePaymentOrdersDirectKb2)},
    {6, "0100/4", false, QIR_PLAIN(WritePaymentOrdersDirectKb3)},
    {6, "0100/0", false, QIR_PLAIN(WritePaymentOrdersAboKb)},
    {4, "3500", false, QIR_PLAIN(WritePaymentOrdersTaggedIng)},
    {6, "0100/5", false, QIR_CODE(WritePaymentOrdersTaggedKb5)},
    {6, "0100/6", false, QIR_CODE(WritePaymentOrdersMt100Mccfa)},
    {4, "2010", false, QIR_PLAIN(WritePaymentOrdersAboFio)},
    {4, "2200", false, QIR_PLAIN(WritePaymentOrdersCsvHana)},
    {6, "2210/0", false, QIR_PLAIN(WritePaymentOrdersCsvErb1)},
    {6, "2210/1", false, QIR_PLAIN(WritePaymentOrdersCsvErb2)},
    {6, "0300/0", false, QIR_PLAIN(WritePaymentOrdersKvCob)},
    {6, "0300/3", false, QIR_CODE(WritePaymentOrdersTaggedCob2)},
    {6, "0300/4", false, QIR_PLAIN(WritePaymentOrdersAboIpb)},
    {6, "0300/5", false, QIR_CODE(WritePaymentOrdersMt100Mccfa)},
    {6, "0300/6", false, QIR_PLAIN(WritePaymentOrdersPipeCob3)},
    {6, "7500/7", false, QIR_CODE(WritePaymentOrdersTaggedCob2)},
    {6, "7500/5", false, QIR_CODE(WritePaymentOrdersMt100Mccfa)},
    {6, "7500/4", false, QIR_PLAIN(WritePaymentOrdersAboIpb)},
    {6, "0600/0", false, QIR_PLAIN(WritePaymentOrdersAboKb)},
    {6, "0600/3", false, QIR_CODE(WritePaymentOrdersTaggedCob2)},
    {6, "0710/0", false, QIR_PLAIN(WritePaymentOrdersFs5CnbDomestic)},
    {6, "0710/3", false, QIR_PLAIN(WritePaymentOrdersFs5CnbForeign)},
    {4, "3800", false, QIR_PLAIN(WritePaymentOrdersFixedVereb)},
    {4, "1900", false, QIR_PLAIN(WritePaymentOrdersRecordsSg)},
    {6, "2700/3", false, QIR_PLAIN(WritePaymentOrdersTaggedHvb2)},
    {6, "2700/4", false, QIR_PLAIN(WritePaymentOrdersTaggedHvb2)},
    {6, "2700/5", false, QIR_PLAIN(WritePaymentOrdersTaggedHvb2)},
    {6, "2700/0", false, QIR_PLAIN(WritePaymentOrdersFixedCred)},
    {6, "2700/6", false, QIR_CODE(WritePaymentOrdersMt100Mccfa)},
    {6, "2700/7", false, QIR_PLAIN(WritePaymentOrdersFixedGemf)},
    {4, "3400", false, QIR_PLAIN(WritePaymentOrdersAboUnion)},
    {6, "5500/3", false, QIR_PLAIN(WritePaymentOrdersFixedRaif2)},
    {6, "5500/0", false, QIR_PLAIN(WritePaymentOrdersTaggedRaiff)},
    {6, "5500/4", false, QIR_PLAIN(WritePaymentOrdersFixedRaif3)},
    {6, "5500/5", false, QIR_CODE(WritePaymentOrdersMt100Mccfa)},
    {6, "5500/6", false, QIR_PLAIN(WritePaymentOrdersFixedGemf)},
    {6, "5500/7", false, QIR_PLAIN(WritePaymentOrdersAboEbank)},
    {4, "6000", false, QIR_PLAIN(WritePaymentOrdersAboIpb)},
    {6, "2600/3", false, QIR_PLAIN(WritePaymentOrdersCsvCiti2)},
    {4, "2600", true, QIR_PLAIN(WritePaymentOrdersFixedCiti)},
    {6, "6200/0", false, QIR_PLAIN(WritePaymentOrdersFixedComm)},
    {6, "6200/3", false, QIR_PLAIN(WritePaymentOrdersFixedRaif3)},
    {6, "6200/4", false, QIR_PLAIN(WritePaymentOrdersFixedGemf)},
    {6, "6200/5", false, QIR_CODE(WritePaymentOrdersTaggedComm2)},
    {6, "6200/6", false, QIR_CODE(WritePaymentOrdersMt100Mccfa)},
    {6, "0800/0", false, QIR_PLAIN(WritePaymentOrdersAboCsas)},
    {6, "0800/3", false, QIR_PLAIN(WritePaymentOrdersTaggedCsas3)},
    {6, "0800/4", false, QIR_CODE(WritePaymentOrdersMt100Mccfa)},
    {6, "6800/3", false, QIR_PLAIN(WritePaymentOrdersFixedRaif3)},
    {6, "6800/0", false, QIR_PLAIN(WritePaymentOrdersFixedVolks)},
    {6, "6800/4", false, QIR_PLAIN(WritePaymentOrdersTaggedVolk4)},
    {6, "6800/5", false, QIR_CODE(WritePaymentOrdersMt100Mccfa)},
    {6, "6800/6", false, QIR_PLAIN(WritePaymentOrdersFixedGemf)},
    {6, "6800/7", false, QIR_PLAIN(WritePaymentOrdersAboKb)},
    {4, "3100", false, QIR_PLAIN(WritePaymentOrdersTaggedVolk4)},
    {4, "7940", false, QIR_PLAIN(WritePaymentOrdersAboWspk)},
    {6, "8040/0", false, QIR_PLAIN(WritePaymentOrdersFixedRaif3)},
    {6, "8040/3", false, QIR_PLAIN(WritePaymentOrdersFixedGemf)},
    {6, "8040/4", false, QIR_CODE(WritePaymentOrdersTaggedOberMc)},
    {6, "8040/5", false, QIR_CODE(WritePaymentOrdersMt100Mccfa)},
};

// The SEPA writers take every identifier with "/S" in characters 5 and 6.
const tPaymentOrderWriterRow kSepaWriters[] = {
    {4, "2700", false, QIR_CODE(WritePaymentOrdersSepaPain00102)},
    {4, "", false, QIR_CODE(WritePaymentOrdersSepaPain00103)},
};

#undef QIR_PLAIN
#undef QIR_CODE

// A row matches when the identifier starts with the row's first Length characters. The row {4,
// "3500"} matches "3500/2", and {6, "0100/3"} matches "0100/3x" but not "0100/4x". An identifier
// shorter than Length never matches.
bool Matches(const tPaymentOrderWriterRow& row, std::string_view formatId) {
  return formatId.size() >= row.Length && formatId.substr(0, row.Length) == row.Identifier;
}

bool VariantRowMatches(std::string_view formatId) {
  for (const tPaymentOrderWriterRow& row : kWriters)
    if (row.Length > 4 && Matches(row, formatId)) return true;
  return false;
}

// ---------------------------------------------------------------------------
// The progress window of a long filling or stamp

class tExportProgress {
 public:
  // Shown for a large LBPU; the window moves once per unitsPerStep units.
  tExportProgress(bool large, std::int32_t units, std::int32_t unitsPerStep, std::string_view text)
      : unitsPerStep_(unitsPerStep) {
    if (!large) return;
    // One more step than whole groups, so a partial last group still fits: 250 units at 100 per
    // step give 3 steps, and the window moves at units 100 and 200.
    const std::int32_t steps = units / unitsPerStep + 1;
    window_ = TProgressWindow::InitWait(steps, text, {}, false);
    // When set, ExportProgressOpened is told of each window opened, with its text and step count.
    if (ExportProgressOpened) ExportProgressOpened(text, steps);
  }
  ~tExportProgress() {
    // The window is closed on every way out of the scope that created the progress.
    if (window_) window_->Done();
  }
  tExportProgress(const tExportProgress&) = delete;
  tExportProgress& operator=(const tExportProgress&) = delete;

  void Step() {
    // Each call is counted and the window moves on every unitsPerStep-th call. Without a window
    // nothing is counted.
    if (window_ && ++units_ % unitsPerStep_ == 0) window_->Step();
  }

 private:
  const std::int32_t unitsPerStep_;
  std::unique_ptr<TProgressWindow> window_;
  std::int32_t units_ = 0;
};

// ---------------------------------------------------------------------------
// The stamp

constexpr std::string_view kNothingStamped =
    "Příkazy nebyly označeny jako odeslané a výstupní soubor byl zrušen."_w;

// A refused stamp: the change is thrown away, the file dropped.
bool RefuseStamp(std::optional<tChange>& change, tSoubor& orders, tOrderFileHold& hold,
                 std::string_view text) {
  // The change goes before the lock, in the reverse of the order in which they were taken.
  change.reset();
  orders.UnLock();
  hold.Drop();
  Ui().ShowMessage(MessageKind::Error, text, kNothingStamped);
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------

const std::vector<tPaymentOrderWriterRow>& PaymentOrderWriters() { return kWriters; }

const tPaymentOrderWriterRow* FindPaymentOrderWriter(std::string_view formatId) {
  // "/S" at the fifth and sixth characters marks SEPA. "2700/S…" gets the first SEPA row, and any
  // other bank gets the second, which is returned without a match test.
  if (formatId.size() >= 6 && formatId.substr(4, 2) == "/S")
    return Matches(kSepaWriters[0], formatId) ? &kSepaWriters[0] : &kSepaWriters[1];
  // Otherwise the first matching row in table order is taken.
  for (const tPaymentOrderWriterRow& row : kWriters) {
    if (!Matches(row, formatId)) continue;
    // A row flagged OtherVariants gives way whenever any six-character row matches the identifier,
    // even one later in the table.
    if (row.OtherVariants && VariantRowMatches(formatId)) continue;
    return &row;
  }
  // No row was found, for example for "0100/9": bank 0100 has only six-character rows and none of
  // them names variant 9.
  return nullptr;
}

bool DispatchPaymentOrderWriter(std::string_view formatId, const tCollection& selected,
                                TPaymentOrderHeadersFile& headers, TPaymentOrderLinesFile& lines,
                                const TBankParamBlock& params, str10& created) {
  const tPaymentOrderWriterRow* row = FindPaymentOrderWriter(formatId);
  if (!row) {
    Str text = "Není algoritmus pro zpracování vstupu "_w;
    text += TrimStr(formatId);
    text += ".";
    Ui().ShowMessage(MessageKind::Error, text, kFunctionEnds);
    return false;
  }
  // Every returned row needed at least four matching characters (a SEPA identifier has at least
  // six), so this is the whole bank code.
  const std::string_view code = formatId.substr(0, 4);
  const auto write = [&] { return row->Write(selected, headers, lines, params, created, code); };
  // The hook sees the bank code only for a code-taking writer, and it decides whether `write`
  // runs. Its answer is the dispatch result.
  if (gWriterHook)
    return gWriterHook(*row, row->Extra == tWriterExtra::BankCode ? code : std::string_view(), write);
  return write();
}

void SetPaymentOrderWriterHook(tPaymentOrderWriterHook hook) { gWriterHook = std::move(hook); }

void SetStampWriteFault(int n) { gStampFault = n; }

// The caller owns the order file and closes it with Done, as tExportRun does.
std::unique_ptr<tSoubor> OpenPaymentOrderFile() {
  auto file = std::make_unique<tFileLBPU>();
  file->Init(2, 2);
  return file;
}

bool BuildPaymentOrderWorkFiles(std::uint16_t& accountCount, std::string_view formatId,
                                std::unique_ptr<tSoubor>& orders, TPaymentOrderAccountsFile& accounts,
                                TPaymentOrderHeadersFile& headers, TPaymentOrderLinesFile& lines) {
  // Reset first, so every failure leaves a count of zero.
  accountCount = 0;
  const struct {
    tSoubor& file;
    std::string_view message;
  } work[] = {{accounts, "Nelze vytvořit pracovní soubor účtů."_w},
              {headers, "Nelze vytvořit pracovní soubor hlaviček."_w},
              {lines, "Nelze vytvořit pracovní soubor řádků."_w}};
  for (const auto& w : work) {
    // The work files are set up in turn. The first failure shows its own message and stops before
    // the later ones.
    if (!w.file.Init(3, 0)) {
      Ui().ShowMessage(MessageKind::Error, w.message, kFunctionEnds);
      return false;
    }
  }
  orders = OpenPaymentOrderFile();
  if (!orders->Ok) {
    Ui().ShowMessage(MessageKind::Error, "Nelze otevřít soubor příkazů k úhrdadě."_w, kFunctionEnds);
    return false;
  }
  // A refused lock returns false without a message here.
  if (!headers.Lock(0) || !lines.Lock(0)) return false;
  const std::int32_t records = orders->UsedRecs();
  // The window appears only above ExportProgressThreshold records and moves once per 100 of them.
  tExportProgress progress(records > ExportProgressThreshold, records, 100,
                           "Příprava příkazů k úhradě/inkasu"_w);
  return FillPaymentOrderWorkFiles(*orders, formatId, lines, headers, accounts, accountCount,
                                   [&progress] { progress.Step(); });
}

bool SelectBankAccounts(std::uint16_t accountCount, tCollection& chosen,
                        TPaymentOrderAccountsFile& accounts) {
  // The chosen account lines are 23 characters each. tSelekcePlateb compares each order's account
  // line with them.
  chosen.FreeAll();
  if (accountCount == 0) {
    Ui().ShowMessage(MessageKind::Error,
                     "V souboru příkazů k úhradě/inkasu není jediná platba k vybrané bance."_w,
                     kFunctionEnds);
    return false;
  }
  // With one account the list is skipped and the first record by key 1 is taken. A failed read
  // returns false without a message.
  if (accountCount == 1) {
    std::int32_t recNo = 0;
    Str key;
    TPaymentOrderValueRec rec{};
    accounts.ClearKey(1);
    if (!accounts.NextKey(1, recNo, key) || !accounts.GetRec(recNo, &rec)) return false;
    chosen.Insert(NewStr(BankAccountListLine(rec).view().substr(0, 23)));
    return true;
  }
  tSelekceBankUctu list(accounts, MainForm());
  if (!list.Setup("Vyberte bankovní účet"_w, kAccountListHeader, 1, kAccountListWindow)) return false;
  list.EmptyListText = "Nebyl nalezen jediný bankovní účet pro daný ústav."_w;
  // Marks are read in key-1 order of the selection file. Each mark's Hash is read as a record
  // number in the accounts file.
  if (list.Execute() && list.SelectionFile) {
    TSelectionFile& marks = *list.SelectionFile;
    std::int32_t recNo = 0;
    Str key;
    marks.ClearKey(1);
    while (marks.NextKey(1, recNo, key)) {
      TSelectionRec mark;
      TPaymentOrderValueRec rec{};
      if (marks.GetRec(recNo, &mark) && accounts.GetRec(mark.Hash, &rec))
        chosen.Insert(NewStr(BankAccountListLine(rec).view().substr(0, 23)));
    }
  }
  // The selection is released whether or not the user confirmed.
  list.ReleaseSelection();
  // A cancel, or no mark whose record could be read, gives false.
  return chosen.Count() > 0;
}

bool SelectPaymentOrders(tSortedCollection& selected, TPaymentOrderHeadersFile& headers,
                         TPaymentOrderLinesFile& lines, bool domestic, const tCollection& chosen) {
  // The keys go into a sorted collection. StampPaymentOrdersSent reads them back as prefixes of
  // lines-file keys.
  selected.FreeAll();
  tSelekcePlateb list(headers, chosen, domestic, MainForm());
  if (!list.Setup("Vyberte platby na zvolených bankovních účtech"_w,
                  domestic ? kDomesticOrderListHeader : kForeignOrderListHeader, 1, kOrderListWindow))
    return false;
  list.EmptyListText = "Nebyla nalezena jediná platba na vybraných účtech."_w;
  if (list.Execute() && list.SelectionFile) {
    TSelectionFile& marks = *list.SelectionFile;
    std::int32_t recNo = 0;
    Str key;
    marks.ClearKey(1);
    while (marks.NextKey(1, recNo, key)) {
      TSelectionRec mark;
      TPaymentOrderValueRec rec{};
      if (marks.GetRec(recNo, &mark) && headers.GetRec(mark.Hash, &rec))
        selected.Insert(NewStr(PaymentOrderLineKey(rec)));
    }
  }
  list.ReleaseSelection();
  return selected.Count() > 0;
}

bool StampPaymentOrdersSent(tSoubor& orders, const tCollection& selected, std::string_view created,
                            TPaymentOrderLinesFile& lines, tOrderFileHold& hold) {
  // Only an answer of 1 stamps; any other answer means no stamp.
  const bool stamp =
      Ui().AskDecision("Aktualizovat zpracované příkazy o datum vyslání do bankovního ústavu ?"_w,
                       {std::string(" ~a~no "), std::string(" Esc - ~n~e ")}, 1) == 1;
  const Str fileName = hold.FileName();
  const Str notNamed = Str("Výstupní soubor ["_w) + fileName + "] nelze uložit pod jeho jménem."_w;
  // When the stamp is declined, the file is only named, and a refused name drops it.
  if (!stamp) {
    if (!hold.Name()) {
      hold.Drop();
      Ui().ShowMessage(MessageKind::Error, notNamed, "Výstupní soubor byl zrušen."_w);
      return false;
    }
    hold.RunAfterNamed();
    return true;
  }

  // The lock and then the change, as every station takes them.
  std::optional<tChange> change;
  // Nothing is written yet, so the still-empty change is all there is to throw away.
  if (!orders.Lock(2)) return RefuseStamp(change, orders, hold, "Soubor příkazů k úhradě nelze zamknout."_w);
  tExportProgress progress(orders.UsedRecs() > ExportProgressThreshold, selected.Count(), 1,
                           "Aktualizace příkazů k úhradě/inkasu"_w);
  change.emplace();
  int written = 0;
  // Only the two stamp fields are written, and only while the line is still
  // the one the file carries (unsent, as copied into the lines work file)
  // and no other station holds it for editing: it would write its copy back
  // over the stamp. None can take it while the change holds the directory.
  // A refused line refuses the whole change, so the lines of an order
  // stamped before it need no undoing.
  TPaymentOrderRec stamped{};
  // One record carries the two values written to every line: the flag 1 and the `created` value
  // filled by the writer.
  stamped.IMPORT_BANKA = 1;
  stamped.DATUM_BANKA = created;
  for (int i = 0; i < selected.Count(); ++i) {
    const auto* entry = static_cast<const Str*>(selected.At(i));
    // Only entries of kinds "01" and "02" are stamped. Other entries are skipped without a
    // progress step.
    if (!entry || (entry->view().substr(0, 2) != "01" && entry->view().substr(0, 2) != "02")) continue;
    progress.Step();
    // The lines of the order follow its order record in the lines work file
    // under the same kind and number; after the kind, a line's key is its
    // key 1 in LBPU: the order number and the line number of 5 digits each.
    // One statement stamps them all.
    const Str last = Str(entry->view().substr(0, 7)) + "\xFF";
    std::int32_t orderLines = 0;
    Str refused;
    // orderLines returns how many lines were written, and refused returns the key of a line that
    // no longer matched its copy.
    const bool stampedAll = orders.PutFieldsWhileAsCopies(1, &stamped, {"IMPORT_BANKA", "DATUM_BANKA"}, lines,
                                                          *entry, last, 2, "B_", orderLines, refused);
    written += orderLines;
    // With a fault count of 3, an order with two written lines passes (2 >= 3 fails). A following
    // order refused at its first line then gives 2 + 0 + 1 >= 3, and the generic write message is
    // shown instead of the specific one.
    if (gStampFault > 0 && written + (stampedAll ? 0 : 1) >= gStampFault)
      return RefuseStamp(change, orders, hold, "Chyba při zápisu do souboru příkazů k úhradě."_w);
    if (stampedAll) continue;
    // The line as another station left it: the whole stamp is refused.
    const std::string_view orderKey = refused.view().substr(std::min<std::size_t>(2, refused.size()));
    const auto changed = [&](std::string_view what) {
      return RefuseStamp(change, orders, hold,
                         Str("Příkaz č."_w) + std::to_string(StrToLongInt(orderKey.substr(0, 5))) +
                             ", řádek č."_w + std::to_string(StrToLongInt(orderKey.substr(5, 5))) + what);
    };
    // ErrorNumber tells which message applies. Any error other than these three gets the generic
    // write message.
    if (orders.ErrorNumber == kKeyNotFound) return changed(" byl mezitím zrušen."_w);
    if (orders.ErrorNumber == kRecordLocked) return changed(" právě opravuje jiný uživatel."_w);
    if (orders.ErrorNumber == kNoSuchRecord) return changed(" byl mezitím změněn nebo odeslán."_w);
    return RefuseStamp(change, orders, hold, "Chyba při zápisu do souboru příkazů k úhradě."_w);
  }
  // The file takes its name inside the change: a refused name throws the
  // stamp away, and a stamp that is not saved takes the name back.
  if (!hold.Name()) return RefuseStamp(change, orders, hold, notNamed);
  // The change is reset before the unlock, as in RefuseStamp, but here the hold is unnamed rather
  // than dropped.
  if (!change->Commit()) {
    hold.Unname();
    change.reset();
    orders.UnLock();
    Ui().ShowMessage(MessageKind::Error, "Chyba při zápisu do souboru příkazů k úhradě."_w, kNothingStamped);
    return false;
  }
  // On success the change is released after its commit, then the lock, and the hold runs its
  // after-naming step.
  change.reset();
  orders.UnLock();
  hold.RunAfterNamed();
  return true;
}

namespace {

// What one export holds; released on every way out.
struct tExportRun {
  tOrderFileHold hold;  // gone last: a file never named is erased
  std::unique_ptr<TBankParamBlock> block;
  std::unique_ptr<tSoubor> orders;
  TPaymentOrderAccountsFile accounts;
  TPaymentOrderHeadersFile headers;
  TPaymentOrderLinesFile lines;
  tCollection chosen;
  tSortedCollection selected;
  // The body runs before the members are destroyed. It frees the collections, closes the order
  // file and deletes the three work files on every return from RunPaymentOrderExport.
  ~tExportRun() {
    chosen.FreeAll();
    selected.FreeAll();
    if (orders) orders->Done();
    accounts.DeleteFile();
    headers.DeleteFile();
    lines.DeleteFile();
    block.reset();
  }
};

}  // namespace

// Each step returns early on failure, and tExportRun cleans up either way.
void RunPaymentOrderExport(bool domestic) {
  tExportRun run;
  Str formatId;
  if (!StartBankRun("Výstup příkazů k úhradě/inkasu"_w, formatId, run.block)) return;
  std::uint16_t accountCount = 0;
  if (!BuildPaymentOrderWorkFiles(accountCount, formatId, run.orders, run.accounts, run.headers, run.lines) ||
      !SelectBankAccounts(accountCount, run.chosen, run.accounts) ||
      !SelectPaymentOrders(run.selected, run.headers, run.lines, domestic, run.chosen))
    return;
  str10 created;
  // Even after a successful write, the run ends here unless the hold holds an output file.
  if (!DispatchPaymentOrderWriter(formatId, run.selected, run.headers, run.lines, *run.block, created) ||
      !run.hold.Holds())
    return;
  if (!StampPaymentOrdersSent(*run.orders, run.selected, created, run.lines, run.hold)) return;
  ShowInfoMessage("Funkce vytvoření příkazů do banky byla úspěšně provedena."_w);
}

// ---------------------------------------------------------------------------
// The lists

Str BankAccountListLine(const TPaymentOrderValueRec& account) {
  // The account is 23 characters taken from offset 2 of Hodnota. A shorter value gives what
  // remains, and a value of at most 2 characters gives an empty line.
  return Str(account.Hodnota.view().substr(std::min<std::size_t>(2, account.Hodnota.size()), 23));
}

Str PaymentOrderListLine(const TPaymentOrderValueRec& order, bool domestic) {
  const std::string_view h = order.Hodnota.view();
  if (domestic) return Str(h);
  // A foreign line gets the padded currency and a blank inserted after character 55. A
  // 70-character value with a three-letter currency becomes 55 + 3 + 1 + 15 = 74 characters.
  const std::size_t cut = std::min<std::size_t>(55, h.size());
  return Str(h.substr(0, cut)) + PadRight(order.B.MENA, 3) + " " + h.substr(cut);
}

tOrderSelector::tOrderSelector(tSoubor& file, std::string_view caption, QWidget* parent)
    : TSelector(parent), file_(file), caption_(caption) {}

bool tOrderSelector::OpenSelectionFile() {
  // DataFile is set only after the base has opened the selection file, and it points at the work
  // file given at construction.
  if (!TSelector::OpenSelectionFile()) return false;
  DataFile = &file_;
  return true;
}

bool tOrderSelector::SetLength_BufferOfRecord_BufferOfHash() {
  try {
    // There is one slot more than BufferRows. A failed allocation shows the caption and returns
    // false instead of throwing.
    BufferOfRecord.assign(static_cast<std::size_t>(BufferRows) + 1, TPaymentOrderValueRec{});
    BufferOfHash.assign(static_cast<std::size_t>(BufferRows) + 1, 0);
  } catch (const std::bad_alloc&) {
    ShowErrorMessage(Str("Problém při inicializaci bufferu údajů.\r\r"_w) + caption_);
    return false;
  }
  return true;
}

void tOrderSelector::LoadRow(int n) {
  // The row's hash is its record number, which is how a mark later leads back to the record
  // through GetRec.
  DataFile->GetRec(CurrentRecNo, &BufferOfRecord[static_cast<std::size_t>(n)]);
  BufferOfHash[static_cast<std::size_t>(n)] = CurrentRecNo;
}

void tOrderSelector::CopyRow(int from, int to) {
  BufferOfRecord[static_cast<std::size_t>(to)] = BufferOfRecord[static_cast<std::size_t>(from)];
  BufferOfHash[static_cast<std::size_t>(to)] = BufferOfHash[static_cast<std::size_t>(from)];
}

void tOrderSelector::KeyOfRow(int row, std::uint16_t index, Str& key) {
  // The key is built from the buffered record, not reread from the file.
  key = DataFile->BuildKey(static_cast<std::int16_t>(index), &Row(row));
}

tSelekceBankUctu::tSelekceBankUctu(TPaymentOrderAccountsFile& accounts, QWidget* parent)
    : tOrderSelector(accounts, "Vyberte bankovní účet"_w, parent) {}

void tSelekceBankUctu::FormatLine(int row, Str& line) {
  // The base part comes first, then the account line between blanks.
  TSelector::FormatLine(row, line);
  line += " ";
  line += BankAccountListLine(Row(row));
  line += " ";
}

tSelekcePlateb::tSelekcePlateb(TPaymentOrderHeadersFile& headers, const tCollection& chosen, bool domestic,
                               QWidget* parent)
    : tOrderSelector(headers, "Vyberte platby na zvolených bankovních účtech"_w, parent),
      chosen_(chosen),
      domestic_(domestic) {}

bool tSelekcePlateb::AcceptRecord() {
  // RecordRead is cleared before the check reads its own copy of the record.
  RecordRead = false;
  TPaymentOrderValueRec rec{};
  if (!DataFile->GetRec(CurrentRecNo, &rec)) return false;
  // A domestic list takes orders with a blank currency, and a foreign list takes those with a
  // currency.
  if (TrimStr(rec.B.MENA).empty() != domestic_) return false;
  const Str account = BankAccountListLine(rec);
  // An order is offered only when its account line equals one of the chosen lines exactly; with
  // none chosen, nothing is offered.
  for (int i = 0; i < chosen_.Count(); ++i) {
    const auto* chosen = static_cast<const Str*>(chosen_.At(i));
    if (chosen && *chosen == account.view()) return true;
  }
  return false;
}

void tSelekcePlateb::FormatLine(int row, Str& line) {
  TSelector::FormatLine(row, line);
  line += PaymentOrderListLine(Row(row), domestic_);
  line += " ";
}

}  // namespace qir
