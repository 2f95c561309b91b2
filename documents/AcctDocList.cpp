/*
 * Shows the saved accounting-document headers as a filtered, sortable list and lets a copy variant
 * pour the lines of a chosen document into the document being written. Setup builds the heading
 * and tool buttons; CanExecute may run the selection dialog and derive a key prefix from it; the
 * browser then asks AcceptRecord about each header, which tests the identification masks and the
 * date. ReadCurrent caches one header per record number, and AcceptRecord, LoadRow and
 * SelectedHeader all read through that cache or the row buffers. In the copy variant, ZpracujRadek
 * locks the chosen header, CopyDocumentLines walks its lines by the document prefix and filters
 * and cleans them, and CopyLineIntoDocument appends each one to the target.
 */
#include "documents/AcctDocList.h"

#include <QListWidget>
#include <QToolButton>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "base/Vat.h"
#include "codelists/a_FiDrDo.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_FiRozv.h"
#include "documents/AcctDocFiles.h"
#include "documents/AcctRow.h"
#include "documents/Attachments.h"
#include "documents/DocNotes.h"
#include "documents/U_Radky.h"
#include "invoices/InvoiceListFrame.h"
#include "invoices/ListBuffers.h"
#include "records/Files.h"
#include "ui/Bmp.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/Keys.h"
#include "ui/ModalRun.h"
#include "ui/Progress.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"

namespace qir {

// ---------------------------------------------------------------------------
// Selection and filter

void tAcctDocSelection::ClearMasks() {
  Month = "??";
  Year = "????";
  Kind = "????";
  Number = "?????";
  TestDate = false;
}

void tAcctDocSelection::StartDates() {
  const str10 today = WorkingDate();
  // The first two characters of the working date (the day) become " 1" and the rest is kept,
  // giving the first of its month; the min guards a text shorter than two characters.
  DateFrom = Str(" 1") + today.view().substr(std::min<std::size_t>(2, today.size()));
  DateTo = today;
  DateFromValue = DateToLong(DateFrom);
  DateToValue = DateToLong(DateTo);
}

bool tAcctDocSelection::MasksRestrict() const {
  return !MaskIsOpen(Month) || !MaskIsOpen(Year) || !MaskIsOpen(Kind) || !MaskIsOpen(Number);
}

bool AcctDocIdentPasses(const tAcctDocSelection& s, std::string_view flagAndIdent) {
  // Parsing is skipped when every mask is open.
  if (!s.MasksRestrict()) return true;
  // Padding to 16 keeps substr(5, 2) in range: the flag is at 0, the year at 1 to 4 and the month
  // at 5 to 6.
  const Str text = PadRight(flagAndIdent, 16);
  const tKindDocIdentParts p = ParseKindDocIdent(text);
  // A special period keeps its two letters.
  const Str month = p.Month >= 100 ? Str(text.view().substr(5, 2)) : WordToStrZ(p.Month, 2);
  // Each mask is matched against text of the same width: the year zero-padded to 4 digits and the
  // number to 5.
  return MatchMask(s.Month, month) && MatchMask(s.Year, WordToStrZ(p.Year, 4)) &&
         MatchMask(s.Kind, p.Series) && MatchMask(s.Number, LongToStrZ(p.Number, 5));
}

bool AcctDocDatePasses(const tAcctDocSelection& s, std::string_view datum) {
  if (!s.TestDate) return true;
  // Both bounds are included.
  const std::int32_t d = DateToLong(datum);
  return d >= s.DateFromValue && d <= s.DateToValue;
}

Str AcctDocSelectionPrefix(const tAcctDocSelection& s) {
  // The prefix always starts with flag 0, so it only narrows to documents of that flag.
  Str all = "0";
  all += s.Year.view();
  all += s.Month.view();
  all += s.Kind.view();
  all += s.Number.view();
  std::string_view v = all.view().substr(0, 20);
  // Everything from the first wildcard on is dropped, and find returning npos keeps the whole
  // text. Example: year mask "20?4" gives "020".
  v = v.substr(0, v.find('?'));
  return Str(v);
}

// ---------------------------------------------------------------------------
// Lines and captions

Str AcctDocListDefaultHeading() {
  // The column widths here line up with those of AcctDocListDefaultLine.
  return "P Účetní doklad      ze dne     Původ       "_w + PadRight("Popis", 51) +
         PadRight("Poznámka"_w, 31) + PadRight("Var.symbol", 16) + PadRight("Vystavil", 20) +
         " Okamžik vyhotovení dokladu    "_w + PadLeft("Má dáti"_w, 15) + " " + PadLeft("Dal", 15);
}

Str AcctDocListDefaultLine(const TAcctDocHeaderRec& h) {
  std::string shown(FormatDocIdentByMask(h.IDENTIFIKACE, "*").view());
  // A space is inserted at position 7 unless the text is already 18 characters long, so the
  // month/year part is always characters 0 to 6 and the series/number part starts at 8.
  if (shown.size() != 18) shown.insert(std::min<std::size_t>(7, shown.size()), " ");
  const std::string_view v = shown;
  // STORNO 1 shows "*", 2 shows "#", and any other value shows a blank.
  const char storno = h.STORNO == 1 ? '*' : h.STORNO == 2 ? '#' : ' ';
  Str line = "  ";
  line += PadRight(v.substr(0, 7), 7);
  line += storno;
  // This guards a shown identifier too short to hold a series/number part.
  line += PadRight(v.size() > 8 ? v.substr(8, 10) : std::string_view(), 10);
  line += " " + PadRight(h.DATUM, 10);
  line += " " + PadRight(GetModuleName(h.PRIJEM_ADR), 11);
  line += " " + PadRight(h.POPIS, 50);
  line += " " + PadRight(h.POZNAMKA, 30);
  line += " " + PadRight(h.VS, 15);
  line += " " + PadRight(h.VYSTAVIL, 21);
  line += PadRight(h.OKAMZIK_DATE + " " + h.OKAMZIK_TIME.view(), 30);
  line += FormatAmount(15, 2, h.CELKEM_MD) + " " + FormatAmount(15, 2, h.CELKEM_DAL);
  return line;
}

Str AcctDocListSortCaption(std::uint16_t index, std::string_view searchPrefix) {
  // When the search prefix is only "0", no year is fixed, so the typed search includes the year;
  // with a year in the prefix only month onwards is typed.
  if (index == 1)
    return Str(searchPrefix == "0" ? "tříděno dle identifikace dokladu (RRRRMMDDDDCCCCC)"_w
                                   : "tříděno dle identifikace dokladu (MMDDDDCCCCC)"_w);
  if (index == 2)
    return Str(
        "tříděno dle příznaku, příznaku roku (0001-aktuální, 0000-ostatní), druhu a čísla dokladu (00001DDDDCCCCC)"_w);
  // Orders other than 1 and 2 get an empty caption.
  return {};
}

Str CreationTimeText(const TAcctDocHeaderRec& h) {
  Str text = "Účetní doklad "_w + TrimStr(FormatDocIdentByMask(h.IDENTIFIKACE, "*")) + "\r\r";
  // A blank creation date gives the "not defined" text instead of an empty date and time.
  if (TrimStr(h.OKAMZIK_DATE).empty()) return text + "okamžik vyhotovení dokladu: NEBYL DEFINOVÁN"_w;
  return text + "okamžik vyhotovení dokladu: \r"_w + "datum " + h.OKAMZIK_DATE.view() + "\r" + "čas "_w +
         h.OKAMZIK_TIME.view();
}

// ---------------------------------------------------------------------------
// Dialogs

namespace {

constexpr std::string_view kMaskPicture = "/?/M0123456789?";
constexpr int kFieldColumn = 28;

// A mask field of the selection without a label of its own.
TPrvek* MaskField(TDialogQIR& d, std::uint16_t row, std::uint16_t length, void* data, std::int32_t size) {
  // This returns the dialog's LastField, which the caller tests before it attaches a handler.
  d.InsertField(nullptr, nullptr, kFieldColumn, row, length, length, dtString, kMaskPicture, data, size, "");
  return d.LastField;
}

}  // namespace

bool RunAcctDocSelectionDialog(tAcctDocSelection& s, bool yearEditable) {
  TDialogQIR d;
  d.Setup(0, 0, 60, 10, " Zadejte parametry výběru účetních dokladů ke zpracování "_w, "");
  d.InsertLabel(2, 2, "Účetní období"_w, "");
  d.InsertLabel(2, 4, "Druh dokladu", "");
  d.InsertLabel(2, 5, "Číslo dokladu"_w, "");
  // These labels number the four mask rows, rows 2 to 5.
  for (int n = 1; n <= 4; ++n)
    d.InsertLabel(20, static_cast<std::uint16_t>(n + 1), "[ " + LongToStr(n, 1) + " ]", "");
  TPrvek* first = nullptr;
  // A year that is not editable is shown as a label, so focus falls on the month field instead.
  if (yearEditable)
    first = MaskField(d, 2, 4, &s.Year, sizeof s.Year);
  else
    d.InsertLabel(kFieldColumn, 2, s.Year, "");
  d.InsertLabel(kFieldColumn + 6, 2, "rok", "");
  TPrvek* month = MaskField(d, 3, 2, &s.Month, sizeof s.Month);
  if (!first) first = month;
  d.InsertLabel(kFieldColumn + 6, 3, "měsíc"_w, "");
  if (TPrvek* kind = MaskField(d, 4, 4, &s.Kind, sizeof s.Kind))
    kind->SetHandler(hkHelp, tHelpRoutine([](void* data, void*) {
                       auto& mask = *static_cast<str4*>(data);
                       str4 kind(RemoveChar(mask.view(), '?').view());
                       if (!DocumentKindTextFieldHelp(kind)) return false;
                       mask = kind;
                       return true;
                     }));
  MaskField(d, 5, 5, &s.Number, sizeof s.Number);
  // The check box edits a local copy, and only a confirmed dialog stores it back into the
  // selection.
  bool testDate = s.TestDate;
  d.InsertCheckBox(nullptr, nullptr, 2, 7, 50, &testDate, "Testovat datum uskutečnění účetního případu"_w,
                   "");
  d.InsertPrvek(4, 8, 10, 0, dtDate, "", &s.DateFrom, sizeof s.DateFrom, "od ", "");
  d.InsertPrvek(22, 8, 10, 0, dtDate, "", &s.DateTo, sizeof s.DateTo, "do ", "");
  d.InsertButtons(0, 9, "", "", 0, 9, "Zpět"_w, "");
  FitClientHeight(d);
  d.FocusControl = first;
  if (!d.Execute()) return false;
  s.TestDate = testDate;
  // The numeric bounds are recomputed from the edited texts only after confirmation.
  s.DateFromValue = DateToLong(s.DateFrom);
  s.DateToValue = DateToLong(s.DateTo);
  return true;
}

bool AskDocumentIdentification(tAcctDocIdentQuery& q, bool withPeriod) {
  TDialogQIR d;
  d.Setup(0, 0, 35, 6, "Vyhledání dokladu"_w, "");
  TPrvek* first = nullptr;
  if (withPeriod) {
    d.InsertPrvek(2, 1, 2, 0, dtWord, "/Z", &q.Month, sizeof q.Month, PadRight("Účetní období"_w, 15), "");
    first = d.LastField;
    // In a calendar fiscal year the year is fixed and shown as a label; otherwise it can be
    // edited.
    if (FiscalYearIsCalendarYear()) {
      d.InsertLabel(21, 1, "/ " + WordToStrZ(q.Year, 4), "");
    } else {
      d.InsertLabel(21, 1, "/", "");
      d.InsertField(nullptr, nullptr, 23, 1, 4, 0, dtWord, "", &q.Year, sizeof q.Year, "");
    }
  }
  d.InsertPrvek(2, 2, 4, 0, dtWord, "/Z", &q.Kind, sizeof q.Kind, PadRight("Druh dokladu", 15), "");
  if (!first) first = d.LastField;
  if (d.LastField)
    d.LastField->SetHandler(hkHelp, tHelpRoutine([](void* data, void*) {
                              auto& kind = *static_cast<std::uint16_t*>(data);
                              std::int16_t k = static_cast<std::int16_t>(kind);
                              if (!DocumentKindFieldHelp(k)) return false;
                              kind = static_cast<std::uint16_t>(k);
                              return true;
                            }));
  d.InsertPrvek(2, 3, 5, 0, dtLongint, "/Z", &q.Number, sizeof q.Number, PadRight("Číslo dokladu"_w, 15), "");
  d.InsertButtons(0, 5, "", "", 0, 5, "", "");
  FitClientHeight(d);
  d.FocusControl = first;
  return d.Execute();
}

// ---------------------------------------------------------------------------
// The list

tRolovaniUD::tRolovaniUD(QWidget* parent) : TBrowser(parent) {}
tRolovaniUD::~tRolovaniUD() = default;

bool tRolovaniUD::Setup(int width, std::string_view caption, std::string_view mode) {
  Str heading;
  BuildDocumentListLayout(Columns, heading, 255);
  // With no configured columns the default heading is used, and FormatLine makes the same test to
  // choose the default line.
  if (Columns[0].empty()) heading = AcctDocListDefaultHeading();
  if (!Init(width, 0, caption, heading, mode, 0)) return false;
  Selection.ClearMasks();
  Selection.PresetYear.clear();
  Selection.StartDates();
  AskParameters = false;
  YearEditable = false;
  CreationTimeViewOnly = true;
  // In a calendar fiscal year the year joins the direct-search prefix of order 1, so the user
  // types from the month on.
  DirectSearchPrefix =
      FiscalYearIsCalendarYear() ? "0" + WordToStrZ(FiscalYearBounds.FirstYear, 4) : Str("0");
  KeyPrefixIndex = 1;

  // The three tools stand to the right of the refresh button.
  const auto tool = [this](int n, tPicture picture, std::string_view hint, auto action) {
    // Tool n is placed n button widths to the right of the refresh button, at the same size.
    QToolButton* b = AddToolButton(1);
    b->setGeometry(ButtonRefresh->x() + n * ButtonRefresh->width(), ButtonRefresh->y(),
                   ButtonRefresh->width(), ButtonRefresh->height());
    SetPicture(*b, picture);
    b->setToolTip(QStr(hint));
    // After each tool action, focus returns to the list box.
    connect(b, &QToolButton::clicked, this, [this, action] {
      action();
      if (ListBox) ListBox->setFocus();
    });
    return b;
  };
  FindButton = tool(1, tPicture::Find, "vyhledání účetního dokladu dle identifikace <Ctrl I>"_w,
                    [this] { FindDocument(); });
  TimeButton = tool(2, tPicture::Calendar, "prohlížení / oprava údaje okamžik vyhotovení dokladu"_w,
                    [this] { ShowCreationTime(); });
  AttachmentsButton =
      tool(3, tPicture::View, "prohlížení připojených dokladů"_w, [this] { ShowAttachments(); });
  return true;
}

bool tRolovaniUD::OpenFile() {
  // The list reads the caller's header file; it fails when none was set.
  DataFile = HeaderFile;
  IndexOfOrder = {0, 1, 2, 0, 0, 0, 0, 0, 0, 0};
  return DataFile != nullptr;
}

bool tRolovaniUD::SetLength_BufferOfRecord_BufferOfHash() { return SizeListBuffers(*this, BufferOfRecord); }

bool tRolovaniUD::CanExecute() {
  // Without AskParameters the list runs unfiltered, with the masks Setup cleared.
  if (!AskParameters) return true;
  // A year preset by the caller wins; otherwise it is the first year of the fiscal-year bounds.
  Selection.Year = Selection.PresetYear.empty() ? WordToStrZ(FiscalYearBounds.FirstYear, 4).view()
                                                : Selection.PresetYear.view();
  const bool yearEditable = !FiscalYearIsCalendarYear() || YearEditable;
  // When the year can be edited and was not preset, its last digit becomes a wildcard, so the mask
  // starts wider than one year.
  if (yearEditable && Selection.PresetYear.empty() && Selection.Year.size() == 4) {
    Str year(Selection.Year.view());
    year[3] = '?';
    Selection.Year = year.view();
  }
  // Cancelling resets the masks so no earlier selection stays in force, and the list does not run.
  if (!RunAcctDocSelectionDialog(Selection, yearEditable)) {
    Selection.ClearMasks();
    return false;
  }
  // A key prefix set by the caller is kept; only an empty one is derived from the selection.
  if (KeyPrefix.empty()) {
    KeyPrefix = AcctDocSelectionPrefix(Selection);
    if (!KeyPrefix.empty()) KeyPrefixIndex = 1;
  }
  if (EmptyListText.empty()) EmptyListText = "Vámi zadaným parametrům nevyhověly žádné účetní doklady."_w;
  return true;
}

const TAcctDocHeaderRec& tRolovaniUD::ReadCurrent() {
  // The header is read again only for a new record number or after RecordRead was reset;
  // RecordRead holds GetRec's success.
  if (!RecordRead || readRecNo_ != CurrentRecNo) {
    RecordRead = DataFile->GetRec(CurrentRecNo, &CurrentRecord);
    readRecNo_ = CurrentRecNo;
  }
  return CurrentRecord;
}

bool tRolovaniUD::AcceptRecord() {
  // This forces a fresh read for every record tested, even when its number equals the cached one.
  RecordRead = false;
  if (Selection.MasksRestrict()) {
    Str flagAndIdent;
    // In order 1 the key itself begins with the flag digit and identification, so no read is
    // needed; other orders build the same 16 characters from the header.
    if (CurrentIndex == 1) {
      flagAndIdent = CurrentKey.view().substr(0, 16);
    } else {
      const TAcctDocHeaderRec& h = ReadCurrent();
      flagAndIdent = Str(1, static_cast<char>('0' + h.PRIZNAK % 10)) + PadRight(h.IDENTIFIKACE, 15);
    }
    if (!AcctDocIdentPasses(Selection, flagAndIdent)) return false;
  }
  if (!Selection.TestDate) return true;
  // RecordRead is checked after the date test, so a header that could not be read is rejected.
  return AcctDocDatePasses(Selection, ReadCurrent().DATUM) && RecordRead;
}

void tRolovaniUD::IndexCaption(Str& caption) {
  caption = AcctDocListSortCaption(CurrentIndex, DirectSearchPrefix);
}

void tRolovaniUD::LoadRow(int n) {
  const auto row = static_cast<std::size_t>(n);
  BufferOfRecord[row] = ReadCurrent();
  // The record number is kept per row so GoToDocument can find a record already on screen.
  BufferOfHash[row] = CurrentRecNo;
}

void tRolovaniUD::CopyRow(int from, int to) { CopyListRow(*this, BufferOfRecord, from, to); }

void tRolovaniUD::FormatLine(int row, Str& line) {
  const TAcctDocHeaderRec& h = BufferOfRecord[static_cast<std::size_t>(row)];
  if (Columns[0].empty()) {
    line = AcctDocListDefaultLine(h);
  } else {
    FormatDocumentListLine(Columns, h, line);
    // A configured line gets a leading space.
    line = " " + line;
  }
}

void tRolovaniUD::KeyOfRow(int row, Str& key) {
  // The key is rebuilt from the buffered record in the current sort order.
  key = DataFile ? DataFile->BuildKey(static_cast<std::int16_t>(CurrentIndex),
                                      &BufferOfRecord[static_cast<std::size_t>(row)])
                 : Str();
}

std::uint16_t tRolovaniUD::TranslateKey(int key, Qt::KeyboardModifiers shift) {
  return key == 'I' && shift == Qt::ControlModifier ? kCmdFindDocument : 0;
}

void tRolovaniUD::OtherKey(std::uint16_t command) {
  if (command == kCmdFindDocument) FindDocument();
}

const TAcctDocHeaderRec* tRolovaniUD::SelectedHeader() const {
  // Rows are 1-based and index BufferOfRecord directly.
  if (RecordCount <= 0 || CurrentRow < 1 || CurrentRow > LastRow) return nullptr;
  return &BufferOfRecord[static_cast<std::size_t>(CurrentRow)];
}

void tRolovaniUD::FindDocument() {
  if (!DataFile) return;
  tAcctDocIdentQuery q;
  // The query starts at the processed period.
  q.Month = ProcessedPeriod.Month;
  q.Year = ProcessedPeriod.Year;
  // The period is asked only in order 1, whose key holds it.
  if (!AskDocumentIdentification(q, CurrentIndex == 1)) return;
  tDocIdentParts parts;
  parts.Year = q.Year;
  parts.Month = q.Month;
  parts.Series = WordToStrZ(q.Kind, 4).view();
  parts.Number = q.Number;
  GoToDocument(FormatDocIdent(parts));
}

bool tRolovaniUD::GoToDocument(std::string_view ident) {
  // Only IDENTIFIKACE is set in the probe before the key of the current order is built from it.
  TAcctDocHeaderRec probe{};
  probe.IDENTIFIKACE = ident;
  const auto index = static_cast<std::int16_t>(CurrentIndex);
  const Str key = DataFile->BuildKey(index, &probe);
  std::int32_t recNo = 0;
  bool found = DataFile->FindKey(index, recNo, key);
  Str foundKey = key;
  if (!found) {
    ShowErrorMessage("Doklad "_w + TrimStr(FormatDocIdentByMask(ident, CurrentIndex == 1 ? "*" : "")) +
                     " nenalezen.");
    // After the message, SearchKey from the same key gives the position the list continues from.
    found = DataFile->SearchKey(index, recNo, foundKey);
  }
  bool placed = false;
  if (found) {
    CurrentRecNo = recNo;
    CurrentKey = foundKey;
    placed = AcceptRecord();
    while (!placed && Next()) placed = AcceptRecord();
  }
  if (!placed) {
    // Nothing above it: the last document the list shows.
    DataFile->ClearKey(index);
    Str k;
    while (!placed && DataFile->PrevKey(index, recNo, k)) {
      CurrentRecNo = recNo;
      CurrentKey = k;
      placed = AcceptRecord();
    }
  }
  if (!placed) return false;
  // A record already among the shown rows is only selected; otherwise the list is rebuilt around
  // its key.
  for (int row = 1; row <= LastRow; ++row)
    if (BufferOfHash[static_cast<std::size_t>(row)] == CurrentRecNo) {
      CurrentRow = row;
      if (ListBox) ListBox->setCurrentRow(row - 1);
      // The result is found, so it is false when the list was placed on another document.
      return found;
    }
  RelocateKey = CurrentKey;
  RelocateRecord(true);
  return found;
}

void tRolovaniUD::ShowCreationTime() {
  if (const TAcctDocHeaderRec* h = SelectedHeader()) ShowInfoMessage(CreationTimeText(*h));
}

void tRolovaniUD::ShowAttachments() {
  const TAcctDocHeaderRec* h = SelectedHeader();
  if (!h) return;
  tAttachmentList list;
  // The attachment paths of the header are copied slot by slot.
  for (std::size_t i = 0; i < list.Paths.size(); ++i) list.Paths[i] = h->DOKUMENTY[i];
  ShowAttachedDocuments(list, true);
}

// ---------------------------------------------------------------------------
// The copy

tRolUDForKopie::tRolUDForKopie(QWidget* parent) : tRolovaniUD(parent) {}
tRolUDForKopie::~tRolUDForKopie() = default;

void tRolUDForKopie::ZpracujRadek(int row, Str& key, std::int32_t& recNo) {
  key.clear();
  // NothingDone stays true unless a line is copied.
  NothingDone = true;
  recNo = BufferOfHash[static_cast<std::size_t>(row)];
  TAcctDocHeaderRec header = BufferOfRecord[static_cast<std::size_t>(row)];
  std::int32_t lockNo = recNo;
  // A header changed or locked elsewhere leaves the list open.
  if (!HeaderFile->LockRecForEdit(lockNo, &header)) return;
  // The locked, freshly read header becomes CurrentRecord, which CopyDocumentLines copies from.
  CurrentRecord = header;
  const bool copied = CopyDocumentLines(*this);
  // The lock is released whether or not the copy succeeded.
  HeaderFile->UnLockAllRecs();
  if (copied) {
    // The target's totals are recalculated only after lines were added.
    if (Target) Target->RecalcTotals();
    ChosenHeader = header;
    NothingDone = false;
  } else {
    // When no line was copied, the list ends as with Esc.
    done(mrBack);
  }
}

bool StartDocumentCopyList(tRolUDForKopie& list, tSoubor& headerFile, tSoubor& linesFile,
                           TAcctDocLines& lines, std::string_view taxDate, std::int32_t taxPeriod,
                           std::string_view currency, std::int16_t width) {
  // The list keeps only pointers, so the caller's files and target must outlive it.
  list.HeaderFile = &headerFile;
  list.LinesFile = &linesFile;
  list.Target = &lines;
  list.TargetCurrency = currency.substr(0, 3);
  list.TargetTaxDate = taxDate.substr(0, 10);
  // The month is the low word and the year the high word; for example 0x07D00005 gives month 5 and
  // year 2000.
  list.TargetTaxMonth = static_cast<std::uint16_t>(static_cast<std::uint32_t>(taxPeriod) & 0xFFFF);
  list.TargetTaxYear = static_cast<std::uint16_t>(static_cast<std::uint32_t>(taxPeriod) >> 16);
  // ChosenHeader is cleared so an earlier choice cannot signal a copy.
  list.ChosenHeader = {};
  return list.Setup(width, " Vyberte doklad pro kopírování "_w, "V");
}

bool CopyDocumentLines(tRolUDForKopie& list) {
  tSoubor* file = list.LinesFile;
  if (!file || !list.Target) return false;
  const TAcctDocHeaderRec& source = list.CurrentRecord;
  // The tax checks apply only to a VAT payer copying a document that has a tax date.
  if (DataInstallRecord.PlatceDPH && !TrimStr(source.DATUM_DPH).empty()) {
    if (TrimStr(list.TargetTaxDate).empty()) {
      ShowInfoMessage(
          "Kopie daňového dokladu do dokladu bez definice daňových náležitostí je nepřípustná."_w);
      return false;
    }
    // When the VAT rates differ, the user is asked; only answer 1 goes on.
    if (!CheckVatRatesConsistency(list.TargetTaxDate, source.DATUM_DPH, list.TargetTaxMonth,
                                  list.TargetTaxYear, source.OBDOBI_DPH_MM, source.OBDOBI_DPH_RRRR, false)) {
      const int answer = Ui().AskDecision(
          "Kopie daňového dokladu vyžaduje shodu sazeb DPH (viz. datum zdanitelného plnění).\r\rChcete přesto pokračovat?"_w,
          std::vector<std::string>{"ANO", std::string("<Esc>zpět"_w)}, 2);
      if (answer != 1) return false;
    }
  }
  const bool anyCurrency = list.TargetCurrency == "???";
  std::unique_ptr<TProgressBarPanel> bar =
      list.CreateProgressBarInButtons(source.POCET_RADKU, "Kopie dokladu");
  // The lines of the chosen document: its flag and identification lead key 1.
  const str20 prefix = DocumentPrefix(source.PRIZNAK, source.IDENTIFIKACE);
  Str key = prefix;
  std::int32_t recNo = 0;
  bool copied = false, paymentsTold = false;
  // The walk starts at the document prefix and stops at the first key whose first 16 characters
  // differ from it.
  for (bool more = file->SearchKey(1, recNo, key); more && key.view().substr(0, 16) == prefix.view();
       more = file->NextKey(1, recNo, key)) {
    if (bar) bar->Step();
    TAcctDocLineRec line{};
    // A line that cannot be read is skipped.
    if (!file->GetRec(recNo, &line)) continue;
    // Lines with a non-zero DRUH_VSTUPU are not copied, and the message about them is shown once.
    if (line.DRUH_VSTUPU != 0) {
      if (!paymentsTold) ShowInfoMessage("Řádky nesoucí úhrady faktur nebudou kopírovány."_w);
      paymentsTold = true;
      continue;
    }
    // The references the source line carried are cleared, so the copy is not tied to them.
    line.KLICVSTUPU.clear();
    line.DAN_DOK_PL_ZAL.clear();
    line.KomplUhr_UD.clear();
    line.KomplUhr_Rad = 0;
    line.KomplUhr_Uhr = 0;
    line.KomplUhr_MFa.clear();
    line.SALDO_PAR = {};
    // Lines with a VAT type take the target's tax period.
    if (line.TYP_DPH != 0) {
      line.MESIC_DPH = list.TargetTaxMonth;
      line.ROK_DPH = list.TargetTaxYear;
    }
    // Lines of account nature X whose currency differs from a fixed target currency are skipped.
    if (GetAccountNature(line.SU, line.AE) == 'X' && !anyCurrency &&
        !SameCurrencyCode(line.MENA, list.TargetCurrency))
      continue;
    CopyLineIntoDocument(list, line);
    copied = true;
  }
  if (bar) bar->Done();
  return copied;
}

void CopyLineIntoDocument(tRolUDForKopie& list, const TAcctDocLineRec& line) {
  TAcctDocLines& lines = *list.Target;
  // The current line is left before it is overwritten.
  lines.LeaveLine();
  // The target line's PRIJEM_ADR survives the copy of the source line.
  const std::uint8_t receiver = lines.Line.UR_.PRIJEM_ADR;
  lines.Line = {};
  lines.Line.UR_ = line;
  lines.Line.UR_.PRIJEM_ADR = receiver;
  lines.LoadLineAccount();
  if (tRadekUD* row = lines.AcctRow(lines.CurrentRow)) row->ShowRecord(false);
  // The note key is "D", the flag digit and the identification padded to 15; together with RADEK
  // it selects the source line's note.
  Str ident = "D";
  ident += static_cast<char>('0' + line.PRIZNAK % 10);
  ident += PadRight(line.IDENTIFIKACE, 15);
  lines.NoteText.clear();
  LoadNoteText(lines.NotesFile.get(), ident, line.RADEK, lines.NoteText);
  lines.StoreLine(lines.CurrentLine);
}

}  // namespace qir
