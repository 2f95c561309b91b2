// The SIPO import: the file's payments of the date range into a keyed work
// file, then each payment matched with its partners (EXAD key 9) and their
// open home-currency invoices (FAHL key 6).
#include "documents/SipoImport.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "documents/A_DokOkn.h"
#include "documents/AcctDocFiles.h"
#include "documents/AcctRow.h"
#include "documents/DocWindow.h"
#include "documents/InvoicePaymentLines.h"
#include "documents/U_Radky.h"
#include "documents/U_Zahlav.h"
#include "invoices/InvoiceFiles.h"
#include "invoices/IssuedInvoices.h"
#include "records/AddressRecs.h"
#include "records/Engine.h"
#include "records/InvoiceBookRecords.h"
#include "records/InvoiceRecords.h"
#include "records/Paths.h"
#include "records/WorkFiles.h"
#include "shell/InstallFiles.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/ModalRun.h"
#include "ui/Progress.h"
#include "ui/Prvek.h"
#include "ui/a_Anc_EA.h"

namespace qir {

// The work file stores raw records of sizeof(tSipoPaymentRec), so the record size is held fixed at
// 58 bytes.
static_assert(sizeof(tSipoPaymentRec) == 58);

namespace {

// Equals the length of SipoWorkKey: 10 date digits, 10 SIPO characters and the 9-character amount
// field.
constexpr std::uint8_t kWorkKeyLength = 29;
// Line break used inside the line notes.
constexpr std::string_view kNoteBreak = "\r\n";

// Clipped to the line: on a 30-character line, Column(line, 25, 9) gives 5 characters, and a start
// at or past the end gives an empty view.
std::string_view Column(std::string_view line, std::size_t from, std::size_t width) {
  if (from >= line.size()) return {};
  return line.substr(from, std::min(width, line.size() - from));
}

Str TwoBreaks() { return Str(2, kMessageLineBreak); }

// Amount 14 wide with 2 decimals, then the trimmed national currency code.
Str NoteAmount(double value) {
  return FormatAmount(14, 2, value) + " " + TrimView(NationalCurrencyCode.view());
}

// An invoice line's VAT into the first band of the payment that is free or
// of the same VAT kind; false when none is.
bool EnterVatBand(tPaymentVatGroup& bands, const TIssuedInvoiceLineRec& line, std::uint16_t register_) {
  // Bands are tried in order: a band whose DruhDPH is 0 is free. The chosen band takes the amounts
  // of this line, replacing whatever it held.
  for (tPaymentVatBand& band : bands.Pasmo) {
    if (band.DruhDPH != 0 && band.DruhDPH != line.TypDPH) continue;
    band.PasmoDPH = line.PasmoDPH;
    band.DruhDPH = line.TypDPH;
    band.SazbaDPH = line.Sazba;
    band.Uhrada_EUR = line.CenaSDani;
    band.Uhrada_VcDPH_Kc = line.CenaSDani;
    band.Uhrada_DPH_Kc = line.Dan;
    band.Uhrada_BezDPH_EUR = line.CenaBezDane;
    // The register number becomes 4 zero-padded digits.
    band.Identifikace = WordToStrZ(register_, 4).view();
    return true;
  }
  return false;
}

// The files and the progress of one run; everything is released with it.
class tSipoRun {
 public:
  // Keeps a reference to the lines; the run must not outlive them.
  tSipoRun(TAcctDocLines& lines, std::string_view fileName) : l_(lines), name_(fileName) {}
  // The work file is closed and then deleted, so it never outlives the run.
  ~tSipoRun() {
    if (work_) {
      work_->Done();
      work_->DeleteFile();
    }
    if (invoiceLines_) invoiceLines_->Done();
    if (addresses_) addresses_->Done();
  }

  void Run(std::int32_t from, std::int32_t to);

 private:
  bool ReadPayments(std::ifstream& in, std::int32_t from, std::int32_t to, std::int64_t& lineNumber);
  void ProcessPayment(const tSipoPaymentRec& payment);
  bool PayInvoice(const tSipoPaymentRec& payment, const TIssuedInvoiceHeaderRec& invoice);
  void UnknownPayment(const tSipoPaymentRec& payment, std::string_view lastPartner);
  void BeginLines();
  void EndLines();
  bool TakeLine();
  void WriteLine();

  TAcctDocLines& l_;
  Str name_;
  std::unique_ptr<tWorkFile> work_;
  std::unique_ptr<tFileFAPO> invoiceLines_;
  std::unique_ptr<tExtAdresy> addresses_;
  // The invoices this run has paid: each gets one line at most.
  std::set<Str> paid_;
  // The books of the invoices paid, read once (Cislo 0: none).
  std::map<std::uint16_t, TIssuedInvoiceBookRecord> books_;
  // With the cursor on the last line the lines are appended without moving
  // the rows, which follow once at the end; elsewhere each line goes where
  // the cursor leaves the current one.
  bool append_ = false;
  // startLine_ and startRow_ are where the run began, nextLine_ is the next line taken in append
  // mode, and lastLine_ is the last line written (0 while none).
  std::int32_t startLine_ = 0, startRow_ = 0, nextLine_ = 0, lastLine_ = 0;
};

// Stops with a message when a file is missing or empty, or when the work file can't be filled;
// lines are written only after every file is in place.
void tSipoRun::Run(std::int32_t from, std::int32_t to) {
  const Str cannot = "Doklad nelze předplnit."_w;
  if (!l_.IssuedHeaders) {
    ShowInfoMessage("Soubor faktur vydaných není k dispozici.\r\rDoklad nelze předplnit."_w);
    return;
  }
  // errno is cleared, so a failed open reports the stream's own error, or 2 when errno stays 0.
  errno = 0;
  std::ifstream in(std::string(name_.view()), std::ios::binary);
  if (!in) {
    const int error = errno != 0 ? errno : 2;
    ShowErrorMessage(Str("Soubor "_w) + name_ + " nelze otevřít. "_w + Str("Chyba číslo "_w) +
                     LongToStr(error, 0) + "." + TwoBreaks() + cannot);
    return;
  }
  // The invoice lines file must open and hold at least one record; otherwise it is released and
  // the run stops.
  invoiceLines_ = std::make_unique<tFileFAPO>();
  if (!invoiceLines_->Init(1, 1) || invoiceLines_->UsedRecs() <= 0) {
    invoiceLines_.reset();
    ShowErrorMessage("Soubor řádků faktur vydaných neexistuje nebo je prázdný."_w);
    return;
  }
  // One key built by SipoWorkKey, so payments are read back ordered by date, then SIPO number,
  // then the amount text.
  work_ = CreateWorkFile(
      sizeof(tSipoPaymentRec), kWorkKeyLength, 1,
      [](const void* record, Str& key) { key = SipoWorkKey(*static_cast<const tSipoPaymentRec*>(record)); },
      [](std::string_view prefix, tSoubor& file) { DescribeRecordFields<tSipoPaymentRec>(prefix, file); });
  // Nothing is shown here when the work file can't be created.
  if (!work_) return;
  // The work file is filled from the file: what its database says is the
  // file's fault, shown with the line, and the import stops.
  tOutsideInput outside;
  outside.Watch(*work_);
  std::int64_t lineNumber = 0;
  // lineNumber is left at the line being read when ReadPayments stopped, which the failure report
  // shows.
  const bool any = ReadPayments(in, from, to, lineNumber);
  if (outside.Failed()) {
    outside.Report(name_, lineNumber);
    return;
  }
  if (!any) {
    ShowInfoMessage(Str("Soubor "_w) + name_ + " neobsahuje optimální data. "_w + TwoBreaks() + cannot);
    return;
  }
  // The input is closed before the partners are opened; the rest works from the work file.
  in.close();
  addresses_ = std::make_unique<tExtAdresy>();
  if (!addresses_->Init(1, 1) || addresses_->UsedRecs() <= 0) {
    addresses_.reset();
    ShowErrorMessage("Číselník externích adres neexistuje nebo je prázdný."_w);
    return;
  }
  // Payments are read from the start of key 1 in key order.
  work_->ClearKey(1);
  std::int32_t recNo = 0;
  Str key;
  BeginLines();
  while (work_->NextKey(1, recNo, key)) {
    tSipoPaymentRec payment{};
    if (work_->GetRec(recNo, &payment)) ProcessPayment(payment);
    // Messages are processed between payments so the window keeps responding.
    ProcessMessages();
  }
  EndLines();
  // Messages collected while matching are reported without a line number.
  outside.Report(name_);
  // When the cursor is on the last line, that line is stored once more before the rows are
  // redrawn.
  if (l_.CurrentLine == l_.LineCount) l_.StoreLine(l_.CurrentLine);
  l_.ShowAllRows();
  l_.RecalcTotals();
  l_.LoadLine(l_.CurrentLine);
  if (TRadek* row = l_.Row(l_.CurrentRow)) row->FocusFirstField();
}

bool tSipoRun::ReadPayments(std::ifstream& in, std::int32_t from, std::int32_t to, std::int64_t& lineNumber) {
  // The bar of the document window, as the lines show theirs.
  std::unique_ptr<TProgressBarPanel> bar;
  // The owner document's bar is preferred, with the window's as the fallback; the run goes on
  // without a bar.
  if (l_.Owner)
    bar = l_.Owner->CreateProgressBar(50, "");
  else if (l_.Window)
    bar = l_.Window->CreateProgressBar(50);
  bool any = false;
  std::string line;
  // One change for the whole file: the work file holds all of it or nothing.
  tChange change;
  for (lineNumber = 1; std::getline(in, line); ++lineNumber) {
    if (bar) bar->StepWrap();
    // A trailing CR from CRLF line ends is dropped before the columns are cut.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    tSipoPaymentRec payment{};
    // Lines whose first six columns are blank are skipped.
    if (!ReadSipoLine(line, payment)) continue;
    const std::int32_t date = SipoPaymentDate(payment);
    // The range is inclusive at both ends.
    if (date < from || date > to) continue;
    if (!work_->AddRecord(&payment)) return false;
    any = true;
  }
  // False when the commit fails or when no line fell in the range.
  return change.Commit() && any;
}

void tSipoRun::ProcessPayment(const tSipoPaymentRec& payment) {
  // Padded to 10 characters, the width of the SIPO part of key 9.
  const Str sipo = PadRight(payment.SIPO.view(), 10);
  Str lastPartner;
  bool paidAny = false;
  // The partners whose SIPO number begins with the payment's.
  std::vector<tVetaExtAdresa> partners;
  {
    tVetaExtAdresa probe{};
    probe.SIPO = sipo.view();
    // The first 10 characters of key 9 are the prefix; every partner whose key starts with it is
    // collected before any invoice is paid.
    const Str start = addresses_->BuildKey(9, &probe).view().substr(0, 10);
    Str key = start;
    std::int32_t recNo = 0;
    for (bool found = addresses_->SearchKey(9, recNo, key); found && key.view().substr(0, 10) == start.view();
         found = addresses_->NextKey(9, recNo, key)) {
      tVetaExtAdresa partner{};
      if (addresses_->tKeyedFile::GetRec(recNo, &partner)) partners.push_back(partner);
    }
  }
  tSoubor& invoices = *l_.IssuedHeaders;
  for (const tVetaExtAdresa& partner : partners) {
    // lastPartner ends as the name of the last partner tried; UnknownPayment uses it as the note.
    lastPartner = partner.NAZ_FIRM[0].view();
    TIssuedInvoiceHeaderRec probe{};
    probe.ODB1a = partner.NAZ_FIRM[0];
    // Invoices are searched by the first 30 characters of key 6, built from the partner's first
    // name line.
    const Str start = invoices.BuildKey(6, &probe).view().substr(0, 30);
    Str key = start;
    std::int32_t recNo = 0;
    std::vector<TIssuedInvoiceHeaderRec> open;
    for (bool found = invoices.SearchKey(6, recNo, key); found && key.view().substr(0, 30) == start.view();
         found = invoices.NextKey(6, recNo, key)) {
      TIssuedInvoiceHeaderRec h{};
      if (!invoices.GetRec(recNo, &h)) continue;
      // An invoice whose partner code differs from the partner's match code is skipped, even when
      // its name matches.
      if (TrimView(h.Partner.view()) != TrimView(partner.MATCH_CODE.view())) continue;
      // Foreign-currency invoices and invoices with nothing unpaid (0 to 2 decimals) are skipped.
      if (!TrimView(h.NazevMeny.view()).empty() || SameReal(2, h.NezaplacenaCastka, 0)) continue;
      // An invoice already paid by an earlier payment in this run is skipped.
      if (paid_.count(Str(h.Identifikace.view()))) continue;
      open.push_back(h);
    }
    // Each open invoice of each partner gets its own line with its full unpaid amount.
    for (const TIssuedInvoiceHeaderRec& h : open)
      if (PayInvoice(payment, h)) paidAny = true;
  }
  // A payment that paid nothing gets one unidentified line.
  if (!paidAny) UnknownPayment(payment, lastPartner.view());
}

void tSipoRun::BeginLines() {
  // The current row's fields are stored into its line first, so nothing typed is lost when lines
  // are taken.
  if (TRadek* panel = l_.Row(l_.CurrentRow)) panel->StoreRecord(true);
  l_.StoreLine(l_.CurrentLine);
  startLine_ = l_.CurrentLine;
  startRow_ = l_.CurrentRow;
  // Append mode starts when the cursor is on the last line or past it.
  append_ = startLine_ >= l_.LineCount;
  // A start line that holds data is kept, and the first line written follows it; an empty start
  // line is reused.
  nextLine_ = l_.IsLineToSave(startLine_) ? startLine_ + 1 : startLine_;
  lastLine_ = 0;
  l_.LoadLine(startLine_);
}

void tSipoRun::EndLines() {
  if (!append_) return;
  l_.CurrentLine = startLine_;
  l_.CurrentRow = startRow_;
  l_.LoadLine(startLine_);
  // The row shows the start line as written before the rows move on.
  if (TRadek* panel = l_.Row(startRow_)) panel->ShowRecord(false);
  std::int32_t row = startRow_;
  if (lastLine_ > startLine_) l_.ScrollDown(lastLine_ - startLine_, row);
}

// False when the line can't be prepared; the caller then writes nothing.
bool tSipoRun::TakeLine() {
  if (append_) {
    // A line the lines don't hold yet comes empty and is stored once, when
    // written.
    l_.CurrentLine = nextLine_++;
    // An existing or loadable line is cleared as an added line; past the end only the type is
    // zeroed.
    if (l_.CurrentLine <= l_.LineCount || l_.LoadLine(l_.CurrentLine)) return l_.ClearLine(l_.CurrentLine);
    l_.Line.TypRadku = 0;
    return true;
  }
  // Elsewhere the current line is stored and a cleared line is taken where the cursor leaves it.
  return StoreAndClearCurrentLine(l_);
}

// The account is loaded before storing so the line carries it.
void tSipoRun::WriteLine() {
  l_.LoadLineAccount();
  l_.StoreLine(l_.CurrentLine);
  lastLine_ = l_.CurrentLine;
  // In append mode the rows are not redrawn per line; EndLines moves them once.
  if (append_) return;
  if (tRadekUD* row = l_.AcctRow(l_.CurrentRow)) row->ShowRecord(false);
}

bool tSipoRun::PayInvoice(const tSipoPaymentRec& payment, const TIssuedInvoiceHeaderRec& h) {
  if (!TakeLine()) return false;
  const double unpaid = h.NezaplacenaCastka;
  // Each book is read once per run. A failed read is cached with Cislo 0, so it isn't retried and
  // the line is filled without a book.
  auto bookAt = books_.find(h.KnihaVF);
  if (bookAt == books_.end()) {
    TIssuedInvoiceBookRecord book{};
    if (!ReadIssuedInvoiceBook(h.KnihaVF, book)) book.Cislo = 0;
    bookAt = books_.emplace(h.KnihaVF, book).first;
  }
  const TIssuedInvoiceBookRecord* book = bookAt->second.Cislo != 0 ? &bookAt->second : nullptr;
  // The line is filled for the invoice's whole unpaid amount, whatever the payment's amount.
  l_.FillInvoicePaymentLine(h, unpaid, book, invoiceLines_.get());
  auto& r = l_.Line.UR_;
  r.RADEK = l_.CurrentLine;
  Str note = SipoPaymentNote(payment);
  // A payment that differs from the unpaid amount adds the difference note and prefixes VS1, cut
  // to 15 characters: "1234567890" becomes "SIPO! 123456789".
  if (!SameReal(2, payment.Castka, unpaid)) {
    note += SipoDifferenceNote(unpaid, payment.Castka);
    const Str flagged = Str("SIPO! ") + r.VS1.view();
    r.VS1 = flagged.view().substr(0, std::min<std::size_t>(15, flagged.size()));
  }
  // For invoices of TYP 2 when the data install is a VAT payer, the VAT date and payment date come
  // from the payment and the VAT period from the header key.
  if (h.TYP == 2 && DataInstallRecord.PlatceDPH) {
    l_.Line.DatumDPH = payment.Datum;
    l_.Line.DatumPlatby = payment.Datum;
    if (TAcctDocHeader* header = l_.AcctHeader()) {
      l_.Line.ObdobiDPH_Mesic = header->Key.Month;
      l_.Line.ObdobiDPH_Rok = header->Key.Year;
    }
    const Str prefix = PadRight(h.Identifikace.view(), 15);
    Str key = prefix;
    std::int32_t recNo = 0;
    // The invoice's lines are read by the first 15 characters of key 1; only lines with a VAT kind
    // fill bands.
    for (bool found = invoiceLines_->SearchKey(1, recNo, key);
         found && key.view().substr(0, 15) == prefix.view(); found = invoiceLines_->NextKey(1, recNo, key)) {
      TIssuedInvoiceLineRec line{};
      if (invoiceLines_->GetRec(recNo, &line) && line.TypDPH != 0)
        EnterVatBand(l_.Line.DD_ZFa_, line, book ? book->DD_UhradZaloh : 0);
    }
  }
  l_.NoteText = note.view();
  WriteLine();
  // The invoice is recorded as paid only after its line is written.
  paid_.insert(Str(h.Identifikace.view()));
  return true;
}

// Credits the whole payment (DAL) with no debit side; nothing is written when no line can be
// taken.
void tSipoRun::UnknownPayment(const tSipoPaymentRec& payment, std::string_view lastPartner) {
  if (!TakeLine()) return;
  auto& r = l_.Line.UR_;
  r.RADEK = l_.CurrentLine;
  r.DAL = payment.Castka;
  r.MA_DATI = 0;
  const Str vs = Str("SIPO ") + TrimRightStr(payment.SIPO.view()).view();
  // VS1 is "SIPO " plus the right-trimmed number, cut to 15 characters.
  r.VS1 = vs.view().substr(0, std::min<std::size_t>(15, vs.size()));
  r.POZNAMKA = lastPartner;
  l_.NoteText = std::string("Neidentifikovatelný odběratel/zálohy!"_w) + std::string(kNoteBreak) +
                std::string(SipoPaymentNote(payment).view());
  WriteLine();
}

}  // namespace

// ---- the pure parts ------------------------------------------------------------------

bool ReadSipoLine(std::string_view line, tSipoPaymentRec& p) {
  // Fixed columns: 0-5 the identifier (trimmed, blank means no payment), 6-15 SIPO, 16-21 the
  // period, 22-24, 25-33 the amount text read as a Czech number, and 34-43 the date.
  p = {};
  p.f6 = TrimView(Column(line, 0, 6));
  if (p.f6.empty()) return false;
  p.SIPO = Column(line, 6, 10);
  p.MMRRRR = Column(line, 16, 6);
  p.f1 = Column(line, 22, 3);
  p.f9 = Column(line, 25, 9);
  p.Castka = StrToRealCz(p.f9.view());
  p.Datum = Column(line, 34, 10);
  return true;
}

std::int32_t SipoPaymentDate(const tSipoPaymentRec& p) {
  std::string date(p.Datum.view());
  // A day or month written with a leading space is read as a leading zero.
  std::replace(date.begin(), date.end(), ' ', '0');
  return DateToLong(date);
}

Str SipoWorkKey(const tSipoPaymentRec& p) {
  // The date is zero-padded to 10 digits, so the key text sorts in date order.
  return LongToStrZ(SipoPaymentDate(p), 10) + PadRight(p.SIPO.view(), 10) + p.f9.view();
}

// Five lines separated by CRLF; the period's first two characters, a slash and the next four.
Str SipoPaymentNote(const tSipoPaymentRec& p) {
  const std::string_view period = p.MMRRRR.view();
  Str s("SIPO      ");
  s += p.f6.view();
  s += kNoteBreak;
  s += "odběratel "_w;
  s += p.SIPO.view();
  s += kNoteBreak;
  s += "období    "_w;
  s += period.substr(0, std::min<std::size_t>(2, period.size()));
  s += "/";
  // A period of two characters or fewer gets nothing after the slash.
  if (period.size() > 2) s += period.substr(2, 4);
  s += kNoteBreak;
  s += "platba    ";
  s += TrimView(p.f9.view());
  s += kNoteBreak;
  s += "ze dne    ";
  s += p.Datum.view();
  return s;
}

// The difference is paid minus unpaid: unpaid 500 and paid 450 give -50.00.
Str SipoDifferenceNote(double unpaid, double paid) {
  Str s(kNoteBreak);
  s += kNoteBreak;
  s += Str(30, '-');
  s += kNoteBreak;
  s += "nezaplaceno ";
  s += NoteAmount(unpaid);
  s += kNoteBreak;
  s += "platba      ";
  s += NoteAmount(paid);
  s += kNoteBreak;
  s += "rozdíl      "_w;
  s += NoteAmount(paid - unpaid);
  return s;
}

bool AskSipoImport(Str& fileName, std::int32_t& from, std::int32_t& to) {
  // The default range is the working month: " 1" and the last day of the month, each followed by
  // the working date from its third character on.
  const str10 today = WorkingDate();
  const std::string_view rest = today.view().size() >= 3 ? today.view().substr(2) : std::string_view();
  int day = 0, month = 0, year = 0;
  DecodeDateStr(today.view(), day, month, year);
  str10 fromText = (Str(" 1") + rest).view();
  // The last day comes from DaysInMonth, as two digits: a 30-day month gives "30".
  str10 toText = (WordToStrZ(static_cast<std::uint16_t>(DaysInMonth(month, year)), 2) + rest).view();
  // The file field starts with the document directory expanded to a full path.
  ShortStr<70> file = ExpandOrProgramPath(AcctDocDirectory().view()).view();

  TDialogQIR d;
  d.Setup(0, 0, 76, 6, "Zadejte soubor se vstupními daty [SIPO.txt]"_w, "");
  d.InsertPrvek(4, 2, 10, 0, dtDate, "", &fromText, sizeof fromText, "Zpracovat od data ", "");
  TPrvek* first = d.LastField;
  d.InsertPrvek(34, 2, 10, 0, dtDate, "", &toText, sizeof toText, "do data ", "");
  d.InsertField(nullptr, nullptr, 2, 4, 68, 0, dtString, "", &file, sizeof file, "");
  TPrvek* fileField = d.LastField;
  if (fileField) {
    fileField->FileExtension = "txt";
    fileField->AllowReadOnlyFiles = true;
  }
  d.InsertButton(72, 3, 0, 1, "...", "nápověda, předplnění dle vybraného adresáře"_w);
  if (d.LastButton && fileField) {
    // A narrow button right of the file name.
    d.LastButton->setGeometry(fileField->geometry().right() + 6, fileField->y(), 28, fileField->height());
    // The narrow "..." button opens the file browser of the file field.
    d.LastButton->OnClick = [fileField](TButtonQIR&) { fileField->BrowseFile(); };
  }
  d.InsertButtons(0, 5, "", "", 0, 5, "", "");
  FitClientHeight(d);
  d.FocusControl = first;
  // A cancelled dialog returns false and leaves the outputs unset.
  if (!d.Execute()) return false;
  from = DateToLong(fromText.view());
  to = DateToLong(toText.view());
  fileName = TrimView(file.view());
  // A typed file that doesn't exist is reported and returns false.
  if (!FileExists(fileName.view())) {
    ShowErrorMessage(Str("Soubor\r"_w) + fileName + "\rneexistuje!");
    return false;
  }
  return true;
}

// The run owns the files it opens, which are released when it goes out of scope at the end of this
// call.
void ImportSipoFile(TAcctDocLines& lines, std::string_view fileName, std::int32_t from, std::int32_t to) {
  tSipoRun run(lines, fileName);
  run.Run(from, to);
}

void TAcctDocLines::ImportSipo() {
  Str name;
  std::int32_t from = 0, to = 0;
  // Nothing is imported when the dialog is cancelled or the file is missing.
  if (!AskSipoImport(name, from, to)) return;
  ImportSipoFile(*this, name.view(), from, to);
}

}  // namespace qir
