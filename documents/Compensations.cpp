/*
 * Opens and closes the pair of compensation proposal files (headers and lines). It also finds
 * whether an invoice is already used in a proposal, deletes a proposal with all its lines, browses
 * proposals, and prints one through a form template. The lines' key 2 starts with the invoice key,
 * and key 1 starts with the proposal identification. Both keys are scanned by their 15-character
 * prefix. The deletion, the browser and the print job open their own pair when they are given
 * none. Each of them closes, or frees, only a pair it opened itself.
 */
#include "documents/Compensations.h"

#include <QPixmap>

#include "base/Cp1250.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_FiMena.h"
#include "documents/AcctDocPrint.h"
#include "invoices/ListBuffers.h"
#include "records/DataHelpers.h"
#include "records/Engine.h"
#include "reports/r_ForFil.h"
#include "ui/DataDialogs.h"
#include "ui/ModalRun.h"
#include "ui/Screen.h"

namespace qir {
namespace {

constexpr std::size_t kInvoiceKeyLength = 15;
constexpr std::size_t kIdentLength = 15;

// A key or start shorter than `count` never matches.
bool SameStart(std::string_view key, std::string_view start, std::size_t count) {
  return key.size() >= count && start.size() >= count && key.substr(0, count) == start.substr(0, count);
}

// Opens one object of a pair; freed again when it failed.
template <class F>
void OpenOne(std::unique_ptr<F>& file, bool exclusive) {
  // Exclusive and shared opens pass different Init arguments.
  file = std::make_unique<F>();
  file->Init(exclusive ? 5 : 2, exclusive ? 0 : 1);
  FreeFailedFile(file);
}

// "pohledávka 1.234,50 CZK" / "závazek 0,00 EUR" of a proposal line.
Str OffsetAmountText(const TAcctDocLineRec& line) {
  // Rounding first means an amount such as -0.001 counts as zero rather than a claim. For example,
  // DAL 100 and MD 250 give -150, shown as "závazek 150,00". Adding 0.0 turns a negative zero into
  // a plain 0,00.
  double amount = line.DAL - line.MA_DATI;
  RoundReal(amount, 2);
  const bool claim = amount > 0;
  const double shown = claim ? amount : -amount + 0.0;
  return Str(claim ? "pohledávka "_w : "závazek "_w) + TrimLeftStr(FormatAmount(14, 2, shown)) + " " +
         NormalizeCurrencyCode(line.MENA.view());
}

// Locks both tables for the deletion; false when the user gave up.
bool LockProposalFiles(tSoubor& headers, tSoubor& lines) {
  // Headers are locked before lines. After any refusal both are unlocked, including the one
  // already locked, and the user is asked. The loop repeats until both locks hold or the user
  // gives up.
  for (;;) {
    tSoubor* refused = nullptr;
    if (!headers.Lock(1))
      refused = &headers;
    else if (!lines.Lock(1))
      refused = &lines;
    if (!refused) return true;
    headers.UnLock();
    lines.UnLock();
    if (!AskLockAllFiles("Před zrušením návrhu kompenzace"_w, "Konec", QPixmap(), refused)) return false;
  }
}

// The print job of a proposal: the proposal files, the partner of the
// proposal's classification in place of the tax subject, and the key is the
// identification alone.
class TCompensationPrintJob : public TAcctDocPrintJob {
 public:
  using TAcctDocPrintJob::TAcctDocPrintJob;

  // Files given to the job are kept. Otherwise a pair is opened and only the missing file is
  // adopted. The opened file that isn't used is freed when its holder leaves scope.
  bool OpenSources() override {
    if (Headers && Lines) return true;
    tCompensationHeaders headers;
    tCompensationLines lines;
    if (!OpenCompensationFiles(headers, lines, false)) return false;
    if (!Headers) {
      Headers = headers.get();
      ownHeaders_ = std::move(headers);
    }
    if (!Lines) {
      Lines = lines.get();
      ownLines_ = std::move(lines);
    }
    return true;
  }
  bool PartnerFromOrder() const override { return true; }
  std::size_t KeyLength() const override { return kIdentLength; }
};

}  // namespace

// ---------------------------------------------------------------------------
// The files

bool OpenCompensationFiles(tCompensationHeaders& headers, tCompensationLines& lines, bool exclusive) {
  // Lines are opened only after headers succeed, and any failure resets both. Shared opening fails
  // at once. For exclusive opening, only answer 1 tries again.
  for (;;) {
    OpenOne(headers, exclusive);
    if (headers) OpenOne(lines, exclusive);
    if (headers && lines) return true;
    headers.reset();
    lines.reset();
    if (!exclusive) {
      ShowErrorMessage("Soubory návrhů kompenzací nelze otevřít."_w);
      return false;
    }
    if (Ui().AskDecision("Soubory návrhů kompenzací nelze otevřít pro exkluzivní přístup."_w,
                         {std::string("~P~okusit se o nové otevření"_w), std::string("<~Esc~>zpět"_w)},
                         1) != 1)
      return false;
  }
}

void CloseCompensationFiles(tCompensationHeaders& headers, tCompensationLines& lines) {
  headers.reset();
  lines.reset();
}

// ---------------------------------------------------------------------------
// The check of an invoice

Str CompensationUseText(const TAcctDocLineRec& line, std::string_view invoiceKey, std::string_view name,
                        std::string_view varSymbol) {
  // The invoice key is cut to 15 characters and padded to 15 before masking, so shorter or longer
  // keys show the same way.
  const char br = kMessageLineBreak;
  const Str invoice =
      FormatDocIdentByMaskW(PadRight(invoiceKey.substr(0, kInvoiceKeyLength), 15).view(), "*");
  const Str proposal = FormatDocIdentByMaskW(line.IDENTIFIKACE.view(), "*");
  Str text = "Vámi vybraná faktura "_w + invoice + " VS " + varSymbol;
  text += br;
  text += name;
  text += br;
  text += br;
  text += "již byla použita v návrhu kompenzace a to "_w;
  text += br;
  text += proposal + ", řádek"_w + LongToStr(line.RADEK, 1);
  text += br;
  text += br;
  text += OffsetAmountText(line);
  return text;
}

bool CheckInvoiceInCompensations(TCompensationLineFile& lines, std::string_view invoiceKey,
                                 std::string_view currency, std::string_view name, std::string_view varSymbol,
                                 bool informOnly) {
  // Scans every line whose key-2 prefix equals the invoice key. Lines in another currency are
  // passed over. The result is true only when the user chooses to leave the invoice out. It is
  // false when there is no match, when only information is shown, or when the payment is to be
  // written.
  TAcctDocLineRec probe{};
  probe.KLICVSTUPU = invoiceKey.substr(0, kInvoiceKeyLength);
  const Str start = lines.BuildKey(2, &probe);
  Str key = start;
  std::int32_t recNo = 0;
  for (bool found = lines.SearchKey(2, recNo, key);
       found && SameStart(key.view(), start.view(), kInvoiceKeyLength);
       found = lines.NextKey(2, recNo, key)) {
    TAcctDocLineRec line{};
    // An unreadable record ends the scan, as if no further use existed.
    if (!lines.GetRec(recNo, &line)) break;
    // An empty code on either side is the domestic currency.
    if (!SameCurrencyCode(NormalizeCurrencyCode(line.MENA.view()).view(),
                          NormalizeCurrencyCode(currency).view()))
      continue;
    const Str text = CompensationUseText(line, invoiceKey, name, varSymbol);
    if (informOnly) {
      ShowInfoMessage(text);
      continue;
    }
    const int answer = Ui().AskDecision(
        text,
        {std::string("&Hledat dál"_w), std::string("&Vynechat fa"), std::string("<Esc>zapsat úhradu"_w)}, 2);
    // Answer 1 looks for the next proposal, 2 leaves the invoice out, and anything else, such as
    // Esc, writes the payment.
    if (answer == 1) continue;
    return answer == 2;
  }
  return false;
}

// ---------------------------------------------------------------------------
// The deletion

bool DeleteCompensationProposal(std::string_view identification, bool lockFiles,
                                tCompensationHeaders& headers, tCompensationLines& lines) {
  // If either file is missing, a pair is opened here and closed again at the end. A result of
  // false then also means the files couldn't be opened.
  const bool own = !headers || !lines;
  if (own && !OpenCompensationFiles(headers, lines, false)) return false;
  bool done = false;
  if (!lockFiles || LockProposalFiles(*headers, *lines)) {
    const Str ident = PadRight(identification.substr(0, kIdentLength), kIdentLength);
    tChange change;
    bool ok = true;
    TAcctDocHeaderRec header{};
    header.IDENTIFIKACE = ident.view();
    headers->DeleteByKey(&header);
    // A proposal without its header still loses its lines.
    for (;;) {
      Str key = ident;
      std::int32_t recNo = 0;
      if (!lines->SearchKey(1, recNo, key) || !SameStart(key.view(), ident.view(), kIdentLength)) break;
      if (!lines->DeleteRec(recNo)) {
        ok = false;
        break;
      }
    }
    // The deletion counts as done only when every line was deleted and the change commits. The
    // result of the header deletion doesn't affect it.
    done = ok && change.Commit();
    if (lockFiles) {
      headers->UnLock();
      lines->UnLock();
    }
  }
  if (own) CloseCompensationFiles(headers, lines);
  return done;
}

// ---------------------------------------------------------------------------
// The list

Str CompensationListHeading() {
  // The amount column widens with the home currency code. For example, "CZK" gives 15 + 3 = 18
  // characters.
  const int markWidth = static_cast<int>(TrimStr(NationalCurrencyCode).size());
  Str h = " ";
  h += PadRight("Identifikace", 18) + " ";
  h += PadRight("Datum", 10) + " ";
  h += PadRight("Název firmy"_w, 30) + " ";
  h += PadRight("Zatřídění"_w, 10) + " ";
  h += PadLeft("Kompenzace částky"_w, 15 + markWidth) + " ";
  h += PadLeft("v cizí měně"_w, 18) + " ";
  h += PadRight("Vystavil", 20) + " ";
  h += PadRight("Popis", 50) + " ";
  h += PadRight("VS", 15) + " ";
  return h;
}

// CELKEM_MD is shown in the home currency. The foreign column stays blank when the header has no
// currency or CELKEM_DAL is zero at 2 decimals.
Str CompensationListLine(const TAcctDocHeaderRec& h) {
  Str line = " ";
  // Padded to the width of its heading, so that the columns stay aligned.
  line += PadRight(FormatDocIdentByMaskW(h.IDENTIFIKACE.view(), "*").view(), 18);
  line += " " + PadRight(h.DATUM.view(), 10);
  line += " " + PadRight(h.POZNAMKA.view(), 30);
  line += " " + PadRight(h.ZAKAZKA.view(), 10);
  line += " " + FormatAmount(14, 2, h.CELKEM_MD);
  line += " " + TrimStr(NationalCurrencyCode) + " ";
  if (TrimStr(h.MENA.view()).empty() || SameReal(2, h.CELKEM_DAL, 0))
    line += Spaces(18) + " ";
  else
    line += FormatAmount(14, 2, h.CELKEM_DAL) + " " + NormalizeCurrencyCode(h.MENA.view()) + " ";
  line += PadRight(h.VYSTAVIL.view(), 20);
  line += " " + PadRight(h.POPIS.view(), 50);
  line += " " + PadRight(h.VS.view(), 15);
  return line;
}

tRolovaniKomp::tRolovaniKomp(TCompensationHeaderFile* headers, TCompensationLineFile* lines, QWidget* parent)
    : TBrowser(parent), Headers(headers), Lines(lines) {}

tRolovaniKomp::~tRolovaniKomp() = default;

// Uses the given pair when both are set. Otherwise it opens its own pair and marks it, so
// CloseFile knows to close it. Rows are browsed from the headers.
bool tRolovaniKomp::OpenFile() {
  if (!Headers || !Lines) {
    if (!OpenCompensationFiles(ownHeaders_, ownLines_, false)) return false;
    Headers = ownHeaders_.get();
    Lines = ownLines_.get();
    OwnFiles = true;
  }
  DataFile = Headers;
  BufferOfRecord.clear();
  BufferOfHash.clear();
  return true;
}

bool tRolovaniKomp::SetLength_BufferOfRecord_BufferOfHash() { return SizeListBuffers(*this, BufferOfRecord); }

// A pair handed in by the caller stays open.
void tRolovaniKomp::CloseFile() {
  DataFile = nullptr;
  if (!OwnFiles) return;
  CloseCompensationFiles(ownHeaders_, ownLines_);
  Headers = nullptr;
  Lines = nullptr;
  OwnFiles = false;
}

void tRolovaniKomp::IndexCaption(Str& caption) {
  switch (CurrentIndex) {
    case 1:
      caption = "tříděno dle identifikace kompenzace (RRRRMMKompCCCCC)"_w;
      break;
    case 2:
      caption =
          "tříděno dle příznaku roku (0001-aktuální, 0000-ostatní), druhu a čísla dokladu (00001KompCCCCC)"_w;
      break;
    case 3:
      caption = "tříděno dle názvu firmy, zatřídění a identifikace kompenzace"_w;
      break;
    default:
      caption.clear();
      break;
  }
}

void tRolovaniKomp::LoadRow(int n) { LoadListRecord(*this, BufferOfRecord, n); }

void tRolovaniKomp::CopyRow(int from, int to) { CopyListRow(*this, BufferOfRecord, from, to); }

void tRolovaniKomp::FormatLine(int row, Str& line) {
  line = CompensationListLine(BufferOfRecord[static_cast<std::size_t>(row)]);
}

// Without an open data file the key is empty.
void tRolovaniKomp::KeyOfRow(int row, Str& key) {
  key = DataFile ? DataFile->BuildKey(static_cast<std::int16_t>(CurrentIndex),
                                      &BufferOfRecord[static_cast<std::size_t>(row)])
                 : Str();
}

// The record is copied so it can still be read after the browser has closed.
void tRolovaniKomp::ZpracujRadek(int row, Str& key, std::int32_t& recNo) {
  key.clear();  // the row is chosen
  recNo = BufferOfHash[static_cast<std::size_t>(row)];
  ChosenRecord = BufferOfRecord[static_cast<std::size_t>(row)];
  Chosen = true;
}

// Without a chosen template, the browser's default list print is used. With one, the proposal in
// the current row is printed in mode 3, and only when that row lies between 1 and LastRow.
void tRolovaniKomp::PrintList() {
  Str templateName;
  if (!ChooseCompensationForm(templateName)) {
    TBrowser::PrintList();
    return;
  }
  if (LastRow <= 0 || CurrentRow < 1 || CurrentRow > LastRow) return;
  Str tableName;
  PrintCompensationWithTemplate(BufferOfRecord[static_cast<std::size_t>(CurrentRow)].IDENTIFIKACE.view(), 3,
                                templateName, Headers, Lines, nullptr, tableName);
}

// The identification is cleared first, so it is empty after a failed Init or a cancel. It is set
// only on OK with a chosen row.
bool ChooseCompensationProposal(TCompensationHeaderFile* headers, TCompensationLineFile* lines,
                                str15& identification) {
  identification = str15();
  tRolovaniKomp list(headers, lines, MainForm());
  if (!list.Init(242, 0, "Návrhy kompenzací"_w, CompensationListHeading(), "B", 0)) return false;
  list.CurrentIndex = 1;
  const bool chosen = list.Execute() == mrOk && list.Chosen;
  list.Done();
  if (chosen) identification = list.ChosenRecord.IDENTIFIKACE;
  return chosen;
}

// ---------------------------------------------------------------------------
// The print

bool ChooseCompensationForm(Str& templateName) {
  // The result is true only when a non-empty template name was taken.
  templateName.clear();
  TFormFile forms;
  if (forms.Init(nullptr, nullptr, nullptr, nullptr)) {
    // A text form of this type has no data provider: only templates count.
    forms.ListForms = false;
    if (!forms.ChooseForm(" Formulář pro opis kompenzací"_w, kCompensationFormType, "", 0xFFFF))
      templateName = forms.WindowsFormName;
  }
  forms.Done();
  return !templateName.empty();
}

// Modes 1 and 3 run the print and return true. Any other mode writes the lines to a table file,
// returns its name in tableName, and returns false. The job is closed and finished even when it
// failed to open.
bool PrintCompensationWithTemplate(std::string_view identification, std::uint8_t mode,
                                   std::string_view templateName, tSoubor* headers, tSoubor* lines,
                                   tSoubor* notes, Str& tableName) {
  tableName.clear();
  bool printed = false;
  TCompensationPrintJob job(headers, lines, notes);
  if (job.Open()) {
    job.Fill(PadRight(identification.substr(0, kIdentLength), kIdentLength).view());
    if (mode == 1 || mode == 3) {
      RunAcctDocJob(job, templateName, "Opis kompenzace");
      printed = true;
    } else {
      Str base;
      if (WriteTableFile(*job.LinesFile, base)) tableName = base;
    }
  }
  job.Close();
  job.Done();
  return printed;
}

}  // namespace qir
