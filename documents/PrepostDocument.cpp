/*
 * Builds the pre-posting window of a factual document as an accounting document that opens no
 * files of its own. Its TPrepostLines take the generated lines through PutGeneratedLine and give
 * them back through ReadPrepostLine, and its tRadekPredkontace rows decide which fields of the
 * current row can be edited. RunPrepostDocument sets up the window's buttons, the stock and
 * received-invoice modes taken from the source header file's name, and the identification. It then
 * runs the window and turns its result into the F2, F4 or F3 end key. Saving writes only the
 * header, which stamps the source header record with the working date and time when the switch of
 * its file's letter is on.
 */
#include "documents/PrepostDocument.h"

#include <QFont>
#include <QIcon>
#include <QPushButton>
#include <algorithm>
#include <cstring>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_FiRozv.h"
#include "codelists/a_Fi_DPH.h"
#include "documents/Compensations.h"
#include "documents/DocWindow.h"
#include "documents/Prepayments.h"
#include "invoices/InvoiceFiles.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "records/Files.h"
#include "shell/InstallFiles.h"
#include "shell/a_QirCfg.h"
#include "ui/Bmp.h"
#include "ui/DialogControls.h"
#include "ui/HotKeys.h"
#include "ui/Keys.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {

namespace {

// Lines flag: a line beyond the generated ones keeps its type.
constexpr std::uint16_t kKeepLineType = 0x0002;
// The type of a line the user added.
constexpr std::uint8_t kAddedLine = 6;
// The account of a heading line.
constexpr std::uint16_t kHeadingAccount = 65535;
// Create puts this in PrepostLimit, so IsGeneratedLine(n) holds for every n from 1 to 65535 and
// StoreLine retypes no line in that range.
constexpr std::int32_t kNoGeneratedLines = 65535;

// Shown by CreatePrepostDocument and RunPrepostDocument when the kind is 0.
constexpr std::string_view kUnknownKind = "Neznámý druh vstupu !"_w;

// One row of the caption table: the factual document's kind, the window caption and the letter of
// its stamp switch.
struct tPrepostKind {
  std::int32_t kind;
  std::string_view caption;
  char letter;
};
// A kind missing from this table gets kOtherCaption and the letter 'M', the same letter kind 6
// has.
const tPrepostKind kKinds[] = {
    {2, " Předkontace skladového dokladu"_w, 'S'},    {3, " Předkontace faktury vydané"_w, 'F'},
    {4, " Předkontace faktury došlé"_w, 'L'},         {5, " Předkontace pokladního dokladu"_w, 'P'},
    {6, " Předkontace dokladu-pohyb majetku"_w, 'M'},
};
constexpr std::string_view kOtherCaption = " Předkontace dokladu"_w;

// A source header file code and its stamp letter, matched against the start of the file's name.
struct tSourceFile {
  std::string_view code;
  char letter;
};
// Matching is case-sensitive, so "PDHl" and "SDHl" need the lowercase l: a file named "PDHL..."
// gets no letter.
const tSourceFile kSourceFiles[] = {{"PDHl", 'P'}, {"FAHL", 'F'}, {"LFHL", 'L'}, {"SDHl", 'S'}};

// True for an empty prefix; a prefix longer than the text never matches.
bool BeginsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

// The offset and width of a field of the file's record; -1 when the file
// has no such field.
int FieldOffset(const tSoubor& file, std::string_view name, int& width) {
  // The offset is the sum of the widths of the fields declared before the named one: with widths
  // 4, 10 and 8, the third field starts at 14.
  int offset = 0;
  for (const tFieldNode& f : file.Fields) {
    const int w = FieldWidthOfTypeName(f.TypeName.view());
    if (f.Name.view() == name) {
      width = w;
      return offset;
    }
    offset += w;
  }
  return -1;
}

// Writes nothing and returns false unless the field exists, its width equals sizeof value and it
// lies wholly inside the record.
template <class T>
bool PutField(std::vector<std::uint8_t>& record, const tSoubor& file, std::string_view name, const T& value) {
  int width = 0;
  const int offset = FieldOffset(file, name, width);
  if (offset < 0 || width != static_cast<int>(sizeof value) ||
      offset + width > static_cast<int>(record.size()))
    return false;
  std::memcpy(record.data() + offset, &value, sizeof value);
  return true;
}

}  // namespace

// The first entry of kKinds with this kind gives the caption.
std::string_view PrepostCaption(std::int32_t kind) {
  for (const tPrepostKind& k : kKinds)
    if (k.kind == kind) return k.caption;
  return kOtherCaption;
}

// 'M' for any kind not in kKinds.
char PrepostStampLetter(std::int32_t kind) {
  for (const tPrepostKind& k : kKinds)
    if (k.kind == kind) return k.letter;
  return 'M';
}

// The first code that starts the name wins: "LFHL01" gives 'L', and "XYZ" gives 0, which
// StampSource takes as "nothing to stamp".
char StampLetterOfFile(std::string_view fileName) {
  for (const tSourceFile& f : kSourceFiles)
    if (BeginsWith(fileName, f.code)) return f.letter;
  return 0;
}

// ---------------------------------------------------------------------------
// TPrepostHeader

bool TPrepostHeader::WriteHeader() { return StampSource(); }
// Nothing is rewritten, so AfterWriteHeader always succeeds.
bool TPrepostHeader::RewriteHeader() { return true; }
// Delegates so that an override of RewriteHeader also changes what happens after the write.
bool TPrepostHeader::AfterWriteHeader() { return RewriteHeader(); }

// Each early exit except a failed read or a failed write returns true, so a missing file, key,
// letter or switch never stops the save.
bool TPrepostHeader::StampSource() {
  tSoubor* file = SourceHeaders;
  // Without an open source header file there is nothing to stamp.
  if (!file || !file->Opened) return true;
  // The key text is the identification in the same format ParseDocIdent reads in
  // RunPrepostDocument.
  const str15 ident = FormatDocIdent(Identification).view();
  std::int32_t recNo = 0;
  // KeyIndex 0 falls back to key 1; a header not found under the key is left alone.
  if (!file->FindKey(KeyIndex ? KeyIndex : 1, recNo, file->BuildKey(-1, &ident).view())) return true;
  const char letter = StampLetterOfFile(file->Name.view());
  if (letter == 0) return true;
  // The switch name ends in the file's letter, for example OKAMZIK_DOKLADU_AKTUALIZOVAT_KONTACI_F
  // for an FAHL file.
  const Str value = ReadConfigValue("OKAMZIK_DOKLADU_AKTUALIZOVAT_KONTACI_" + std::string(1, letter));
  // Only the exact values "ANO" and "ano" turn stamping on; "Ano" does not.
  if (value != Str("ANO") && value != Str("ano")) return true;
  // A negative record length gives an empty buffer, which the next line treats as a failure.
  std::vector<std::uint8_t> record(static_cast<std::size_t>(std::max(0, file->RecordLength)));
  if (record.empty() || !file->GetRec(recNo, record.data())) return false;
  const str10 date = WorkingDate();
  // The time is taken right after the date, in the format NowTimeStr(4) gives.
  const str12 time = NowTimeStr(4);
  // A format without the moment fields keeps its record as it is.
  if (!PutField(record, *file, "OKAMZIK_DATE", date) || !PutField(record, *file, "OKAMZIK_TIME", time))
    return true;
  // The whole record read above goes back, so only the two moment fields change.
  return file->PutRec(recNo, record.data());
}

// ---------------------------------------------------------------------------
// TPrepostLines

std::unique_ptr<TPrepostLines> TPrepostLines::Create(TOknoDokladu& window) {
  // The company's line settings, as used by TAcctDocLines::Create.
  return Create(window, CompanyAcctLineSettings());
}

// Returns null when Build fails; the fields below are set only on a built object.
std::unique_ptr<TPrepostLines> TPrepostLines::Create(TOknoDokladu& window,
                                                     const tAcctLineSettings& settings) {
  auto lines = std::make_unique<TPrepostLines>();
  if (!lines->Build(window, settings)) return nullptr;
  // Every line from 1 to 65535 counts as generated until the caller changes PrepostLimit.
  lines->PrepostLimit = kNoGeneratedLines;
  lines->StockMode = false;
  lines->ReceivedInvoiceMode = false;
  // VatCheckSuppressed is left set for the pre-posting lines.
  lines->VatCheckSuppressed = true;
  return lines;
}

// Also reports in createdRows how many rows fit the lines panel.
void TPrepostLines::CreateRowPanels(std::int32_t& createdRows, TOknoDokladu& window) {
  // Both modes start cleared; RunPrepostDocument sets them again from the source header file's
  // name.
  StockMode = false;
  ReceivedInvoiceMode = false;
  // Searches down from heading slot 12 for the last heading panel that exists; only that one is
  // reshaped.
  for (std::size_t i = 12; i >= 1; --i)
    if (TPanelQIR* last = HeadingPanels[i]) {
      last->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      // The tooltip repeats the label's text.
      last->setToolTip(last->text());
      // The label stretches to 2 pixels short of the panel's right edge, and is never narrower
      // than 1.
      last->resize(std::max(1, LinesPanel->width() - 2 - last->x()), last->height());
      break;
    }
  // Row panels are indexed from 1, matching the row numbers used by Row and AcctRow.
  for (std::int32_t j = 1; j <= RowPanelCount(); ++j) {
    const tRowGeometry g = AcctRowGeometry(j, LinesPanel->width());
    auto* row = new tRadekPredkontace(LinesPanel);
    row->setGeometry(g.Left, g.Top, g.Width, g.Height);
    Rows[static_cast<std::size_t>(j)] = row;
    row->Init(j, *this, window);
    row->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Only the first five rows start visible.
    if (j > 5) row->hide();
  }
  // The height minus 25 and 38 is the room left for rows.
  const int room = LinesPanel->height() - 25 - 38;
  // Each row takes 23 pixels: a panel 200 high leaves 137, giving 5 rows; a panel 50 high leaves
  // -13, and the clamp makes it 1.
  createdRows = std::clamp<std::int32_t>(room / 23, 1, RowPanelCount());
}

bool TPrepostLines::StoreLine(std::int32_t n) {
  if (n > PrepostLimit && !(Flags & kKeepLineType)) Line.TypRadku = kAddedLine;
  return TAcctDocLines::StoreLine(n);
}

// The cleared line has a rate and a quantity of 1 and is typed as added. It is stored through the
// base StoreLine, so the retyping in StoreLine is skipped.
bool TPrepostLines::ClearLine(std::int32_t n) {
  Line = {};
  NoteText.clear();
  Line.UR_.KURZ = 1.0;
  Line.UR_.MNOZSTVI = 1.0;
  Line.TypRadku = kAddedLine;
  return TAcctDocLines::StoreLine(n);
}

// A generated line is always saved. It is also loaded into Line, which ReadPrepostLine relies on.
bool TPrepostLines::IsLineToSave(std::int32_t n) {
  if (IsGeneratedLine(n)) {
    LoadLine(n);
    return true;
  }
  return TAcctDocLines::IsLineToSave(n);
}

// Releases the invoice, payment and prepayment files held by the lines, opens none and always
// succeeds.
bool TPrepostLines::OpenFiles() {
  IssuedHeaders.reset();
  IssuedPayments.reset();
  IssuedAdvances.reset();
  ReceivedHeaders.reset();
  ReceivedPayments.reset();
  ReceivedAdvances.reset();
  Prepayments.reset();
  return true;
}

void TPrepostLines::CloseFiles() {}

// The edit state is set only for rows 1 to CreatedRows; the current row is passed true, every
// other row false.
void TPrepostLines::RefreshRowPanel(int flag, std::int32_t line, std::int32_t row) {
  if (flag) LoadLine(line);
  if (row < 1 || row > CreatedRows) return;
  if (tRadekUD* panel = AcctRow(row)) panel->ZakazEditaciPolozek(row == CurrentRow);
}

// The keys swallowed here return true without reaching TAcctDocLines::KeyDispatcher.
bool TPrepostLines::KeyDispatcher(std::int32_t& row, int& key, Qt::KeyboardModifiers& shift) {
  // F5, F6, F8 and F9 as offsets from vkF1.
  constexpr int kF5 = vkF1 + 4, kF6 = vkF1 + 5, kF8 = vkF1 + 7, kF9 = vkF1 + 8;
  const tShiftState state = ShiftStateOf(shift);
  // Keys that would fill or pay lines: nothing.
  if ((state == tShiftState::None && (key == kF8 || key == kF9)) ||
      (state == tShiftState::Shift && (key == kF5 || key == kF9)) ||
      (state == tShiftState::Alt && (key == kF8 || key == kF9)))
    return true;
  // Unshifted keys not swallowed above, and Shift and Alt keys, go to the base dispatcher
  // unchanged.
  if (state != tShiftState::Ctrl) return TAcctDocLines::KeyDispatcher(row, key, shift);
  switch (key) {
    case 'B':
    case 'P':
    case 'S':
    case 'T':
    case 'L':
    case 'G':
    case 'Z':
    case kF8:
      // These Ctrl keys, including Ctrl F8, are swallowed.
      return true;
    case kF6:
    case 'I':
    case 'U':
    case 'K': {
      // Not on the generated lines.
      const TRadek* panel = row > 0 ? Row(row) : nullptr;
      const std::int32_t line = panel ? panel->LineNumber : CurrentLine;
      // Inserting, deleting or using Ctrl K or Ctrl F6 is refused on a generated line; an added
      // line falls through to the base dispatcher.
      if (IsGeneratedLine(line)) return true;
      break;
    }
    case 'A':
    case 'C':
    case 'J':
      // When the data install is not a VAT payer, these keys go to the base dispatcher.
      if (!DataInstallRecord.PlatceDPH) break;
      // With the Pap setting on and the focus in the partner field of the row, Ctrl A edits the
      // partner instead of the VAT deduction.
      if (key == 'A' && Settings.Pap && Window) {
        const tRadekUD* panel = AcctRow(row > 0 ? row : CurrentRow);
        if (panel && panel->Partner && Window->focusWidget() == panel->Partner) {
          EditPapPartner();
          return true;
        }
      }
      // Ctrl A gives mode 0, Ctrl C mode 1 and Ctrl J mode 2.
      ReduceVatDeduction(key == 'A' ? 0 : key == 'C' ? 1 : 2);
      return true;
    default:
      break;
  }
  return TAcctDocLines::KeyDispatcher(row, key, shift);
}

// Line is reset first, so nothing from the previous line carries over.
void TPrepostLines::PutGeneratedLine(std::int32_t n, const TAcctDocLineRec& line, std::uint16_t type) {
  Line = {};
  NoteText.clear();
  Line.UR_ = line;
  // A type of 256 or more leaves TypRadku at 0 from the reset and loads no account.
  if (type < 256) {
    Line.TypRadku = static_cast<std::uint8_t>(type);
    LoadLineAccount();
  }
  // Stored through the own StoreLine, so a line past PrepostLimit is retyped as added unless
  // kKeepLineType is set.
  StoreLine(n);
  CurrentLine = n;
  // The row of the line shows it; the rows are not entered (leaving a row
  // stores what it showed into its line).
  if (n <= CreatedRows) {
    BindRow(n, n);
    if (RowsInUse < n) RowsInUse = n;
  }
}

// The generation's kind becomes the line's type.
void TPrepostLines::WritePrepostLine(std::int32_t n, const TAcctDocLineRec& line, std::uint16_t kind) {
  PutGeneratedLine(n, line, kind);
}

// False when line n can't be loaded, or when it is an added line that IsLineToSave rejects.
bool TPrepostLines::ReadPrepostLine(std::int32_t n, TAcctDocLineRec& line, std::uint16_t& kind) {
  if (!LoadLine(n)) return false;
  if (Line.TypRadku == kAddedLine && !IsLineToSave(n)) return false;
  // Loaded again so that Line holds line n whatever IsLineToSave left in it.
  LoadLine(n);
  line = Line.UR_;
  kind = Line.TypRadku;
  return true;
}

// ---------------------------------------------------------------------------
// tRadekPredkontace

TPrepostLines& tRadekPredkontace::PL() const { return *static_cast<TPrepostLines*>(Lines); }

// Only the base initialisation; the help handlers are set each time the row is entered.
void tRadekPredkontace::Init(std::int32_t row, TDocLines& lines, TOknoDokladu& form) {
  tRadekUD::Init(row, lines, form);
}

// The F-help handlers of SU and AE are chosen from the line's currency at the moment the row is
// entered. A currency typed afterwards takes effect the next time the row is entered.
void tRadekPredkontace::AkcePredVstupemDoRadku() {
  tRadekUD::AkcePredVstupemDoRadku();
  const bool currency = !TrimStr(PL().Line.UR_.MENA).empty();
  tHelpRoutine help;
  if (currency) {
    // A foreign-currency line gets the picker limited to its currency.
    help = [this](void*, void*) { return UcetniRozvrhCiziMena(); };
  } else {
    help = [this](void*, void*) {
      auto& line = PL().Line.UR_;
      std::uint16_t su = line.SU, ae = line.AE;
      // A cancelled pick leaves SU and AE as they were.
      if (!SelectAccount(su, ae)) return false;
      line.SU = su;
      line.AE = ae;
      ShowRecord(false);
      return true;
    };
  }
  if (Su) Su->SetHandler(hkHelp, help);
  if (Ae) Ae->SetHandler(hkHelp, help);
}

// Returns false when the picker is cancelled, leaving the line unchanged.
bool tRadekPredkontace::UcetniRozvrhCiziMena() {
  auto& L = PL();
  L.LoadLine(LineNumber);
  // The row's fields go into Line first, so the picker starts from what is typed, and the line is
  // stored with them afterwards.
  StoreRecord(false);
  auto& r = L.Line.UR_;
  std::uint16_t su = r.SU, ae = r.AE;
  // The picker receives the line's currency and starts from the current SU and AE.
  if (!SelectAccountForCurrency(su, ae, r.MENA.view())) return false;
  r.SU = su;
  r.AE = ae;
  L.StoreLine(LineNumber);
  ShowRecord(false);
  // When the focus is in this row, it moves on to the next field in the focus chain.
  if (Form)
    if (QWidget* focus = Form->focusWidget(); focus && focus->parentWidget() == this) {
      QWidget* next = focus->nextInFocusChain();
      if (next) next->setFocus(Qt::TabFocusReason);
    }
  return true;
}

// flag true: the current row, limited by the line's kind; false: every field enabled.
void tRadekPredkontace::ZakazEditaciPolozek(bool flag) {
  auto& L = PL();
  const tEditUR& l = L.Line;
  const auto& r = l.UR_;
  // The read-only labels are hidden in every state; the edit fields are shown instead.
  for (TLabelQIR* label : {SuView, AeView, StrediskoView, MdView, DalView, VsView, PoznamkaView})
    if (label) label->hide();
  TPrvek* const posting[] = {Su, Ae, Stredisko, Zakazka, Partner, Kod};
  TPrvek* const all[] = {Su, Ae, Stredisko, Zakazka, Partner, Kod, Md, Dal, Vs, Poznamka};
  // An account of 65535 marks a heading line. The row shows 26 spaces, the note and the input key
  // as its own text, and only Partner and Kod stay visible.
  const bool heading = r.SU == kHeadingAccount;
  if (heading) {
    setText(QStr(Str(std::string(26, ' ')) + r.POZNAMKA.view() + r.KLICVSTUPU.view()));
    for (TPrvek* f : {Su, Ae, Stredisko, Zakazka, Md, Dal, Vs, Poznamka})
      if (f) f->hide();
  } else {
    setText(QString());
    for (TPrvek* f : all)
      if (f) f->show();
  }
  // Poznamka is the default control unless the advance case below changes it.
  DefaultControl = Poznamka;
  if (!flag) {
    for (TPrvek* f : all)
      if (f) f->setEnabled(true);
    return;
  }
  for (TPrvek* f : posting)
    if (f) f->setEnabled(true);
  if (Vs) Vs->setEnabled(true);
  // Amounts are editable on types 1, 6 and 8. In stock mode the type doesn't matter: any line past
  // the generated ones is editable.
  const bool amountType = l.TypRadku == 1 || l.TypRadku == kAddedLine || l.TypRadku == 8;
  const bool amounts = L.StockMode ? !L.IsGeneratedLine(LineNumber) : amountType;
  if (Md) Md->setEnabled(amounts);
  if (Dal) Dal->setEnabled(amounts);
  // In received-invoice mode a line whose note begins "ZÁLOHA" has its note locked, and Vs becomes
  // the default control.
  const bool advance = L.ReceivedInvoiceMode && BeginsWith(r.POZNAMKA.view(), "ZÁLOHA"_w);
  if (Poznamka) Poznamka->setEnabled(!advance);
  if (advance) DefaultControl = Vs;
  // When no field is both visible and enabled, the first existing field is enabled and, if the
  // form is shown, focused, so the row can still be entered.
  bool any = false;
  for (TPrvek* f : all) any = any || (f && f->isVisible() && f->isEnabled());
  if (!any) {
    for (TPrvek* f : all)
      if (f) {
        f->setEnabled(true);
        if (Form && Form->isVisible()) f->setFocus(Qt::OtherFocusReason);
        break;
      }
  }
  // The focus leaves a field of this row that can no longer take it.
  if (Form && Form->isVisible())
    if (QWidget* active = Form->focusWidget();
        active && active->parentWidget() == this && (!active->isEnabled() || !active->isVisible()))
      FocusFirstField();
  // The base class applies flag after the field states set here.
  TRadek::ZakazEditaciPolozek(flag);
}

// ---------------------------------------------------------------------------
// TPrepostDocument

std::unique_ptr<TPrepostDocument> TPrepostDocument::New(std::int32_t kind, tSoubor* sourceHeaders,
                                                        tSoubor* sourceLines) {
  auto doc = std::make_unique<TPrepostDocument>();
  doc->Kind = kind;
  doc->SourceHeaders = sourceHeaders;
  doc->SourceLines = sourceLines;
  doc->PrepostMark = true;
  // The VAT-kind file and the chart are opened only when not already open, and the flags record
  // that this document must close them.
  if (!VatKindFile()) doc->VatKindsOpened = OpenVatKindFile();
  if (!ChartOfAccountsFile()) doc->ChartOpened = OpenChartOfAccounts();
  TDocumentKindRecord none{};
  // The accounting document is made with an empty document-kind record and the kind's caption. On
  // failure, Done closes what was opened above before null is returned.
  if (!doc->CreateAcct(0, nullptr, nullptr, nullptr, nullptr, PrepostCaption(kind), none, 0, 0, 0)) {
    doc->Done();
    return nullptr;
  }
  // The header learns the source file and searches it by key 1 when stamping.
  if (TPrepostHeader* h = doc->PrepostHeader()) {
    h->InputKind = static_cast<std::uint8_t>(kind);
    h->SourceHeaders = sourceHeaders;
    h->KeyIndex = 1;
  }
  return doc;
}

// Null when the header isn't a TPrepostHeader.
TPrepostHeader* TPrepostDocument::PrepostHeader() const {
  return dynamic_cast<TPrepostHeader*>(Header.get());
}
// Null when the lines aren't TPrepostLines.
TPrepostLines* TPrepostDocument::PrepostLines() const { return dynamic_cast<TPrepostLines*>(Lines.get()); }

// Done clears both flags, so after Done the destructor closes nothing a second time.
TPrepostDocument::~TPrepostDocument() {
  if (ChartOpened) CloseChartOfAccounts();
  if (VatKindsOpened) CloseVatKindFile();
}

// Runs only once; a second call returns at once.
void TPrepostDocument::Done() {
  if (done_) return;
  done_ = true;
  TAcctDocument::Done();
  if (ChartOpened) CloseChartOfAccounts();
  if (VatKindsOpened) CloseVatKindFile();
  ChartOpened = false;
  VatKindsOpened = false;
}

bool TPrepostDocument::CreateHeader(TOknoDokladu& window) { return MakeHeader<TPrepostHeader>(window); }

// The lines get this document as their Owner, which the lines use for their progress bar.
bool TPrepostDocument::CreateLines(TOknoDokladu& window) {
  auto lines = TPrepostLines::Create(window);
  if (!lines) return false;
  lines->Owner = this;
  Lines = std::move(lines);
  return true;
}

// Disconnects and hides the Alt F7 and Ctrl Enter hotkey buttons and every header tool button
// except the one whose hint key is "Ctrl D".
void TPrepostDocument::AfterCreate() {
  TAcctDocument::AfterCreate();
  if (Window)
    for (tDocHotkey which : {tDocHotkey::AltF7, tDocHotkey::CtrlEnter})
      if (QPushButton* b = Window->HotkeyButtons[static_cast<std::size_t>(which)]) {
        QObject::disconnect(b, &QPushButton::clicked, nullptr, nullptr);
        b->hide();
      }
  TAcctDocHeader* h = AcctHeader();
  if (!h) return;
  for (const QPointer<QPushButton>& b : h->ToolButtons) {
    if (!b) continue;
    // The hint key is read from the tooltip text; the Ctrl D button stays connected and only gets
    // a new tooltip.
    if (KeyOfHint(b->toolTip().toStdString()) == "Ctrl D") {
      b->setToolTip(QStr("prohlížení daňových údajů <Ctrl D>"_w));
      continue;
    }
    QObject::disconnect(b, &QPushButton::clicked, nullptr, nullptr);
    b->hide();
  }
}

// The document keeps no files of its own, so opening, closing and locking always succeed.
bool TPrepostDocument::OpenFiles() { return true; }
void TPrepostDocument::CloseFiles() {}
bool TPrepostDocument::LockFilesBeforeSave(bool) { return true; }
void TPrepostDocument::UnlockFiles() {}

// The key is read in the same identification format StampSource builds.
void TPrepostDocument::SetIdentificationFromKey(std::string_view key) {
  SetIdentification(ParseDocIdent(key));
}

bool TPrepostDocument::BuildIdentification() { return true; }
// Nothing is stored under the identification.
bool TPrepostDocument::CheckIdentification() { return true; }

// Lists the pre-posting hotkeys for the window; nothing without a window.
void TPrepostDocument::ShowHotkeys() {
  if (Window) HotkeyHelpList(*Window, 0);
}

// Sets dfRunning and writes only the header, which stamps the source. It returns true whatever
// WriteHeader returns.
bool TPrepostDocument::SaveCore() {
  SetFlags(Flags | dfRunning);
  if (TPrepostHeader* h = PrepostHeader()) {
    h->Identification = Identification;
    h->WriteHeader();
  }
  return true;
}

// Nothing is printed from the pre-posting.
void TPrepostDocument::Print() {}
void TPrepostDocument::PrintAfterSave() {}

// Always refuses, after telling the user that notes are not allowed in this mode.
bool TPrepostDocument::CanEditNotes() {
  ShowInfoMessage("V režimu aktualizace účetní předkontace není režim poznámek přípustný."_w);
  return false;
}

// The word is uppercased with Czech rules and followed by the rest of the title.
Str PrepostHotkeyTitle() { return UpperStrCz("Předkontace"_w) + ", seznam \"horkých kláves\" dokladu "_w; }

// Rows keep the table's order; the table holds where, description and key, and each output row
// holds key, description and where.
std::vector<tHotkeyRow> PrepostHotkeyRows(bool vatPayer, bool papKept) {
  enum tWhen : std::uint8_t { kAlways, kVat, kPap };
  struct tRow {
    const char* where;
    const char* description;
    const char* key;
    tWhen when;
  };
  static const tRow rows[] = {
      {"aktivní kde", "ÚČETNÍ DOKLAD", "Klávesa", kAlways},
      {"", "přepínání režimu zobrazení součtů podrozvahových účtů", "<F6>", kAlways},
      {"", "kalkulačka", "<F11>", kAlways},
      {"", "", "", kAlways},
      {"aktivní kde", "POLOŽKOVÁ ČÁST DOKLADU", "Klávesa", kAlways},
      {"na údajích SÚ, AE", "číselník - účetní rozvrh", "<F7>", kAlways},
      {"na údaji středisko", "číselník středisek", "<F7>", kAlways},
      {"na údaji zakázka", "číselník zakázek", "<F7>", kAlways},
      {"na údaji poznámka", "číselník externích adres", "<F7>", kAlways},
      {"na údajích MD, DAL", "vyrovnání účetního dokladu", "<F10>", kAlways},
      {"příspěvkové organizace", "vyrovnání povinných podrozvah na účetním dokladu (viz. datový setup)",
       "<Alt F10>", kAlways},
      {"na záznamu o DPH tj. 343", "odúčtování DPH vypořádacím koeficientem při kráceném nároku na odpočet",
       "<Ctrl A>", kVat},
      {"na záznamu o DPH tj. 343", "krácení DPH poměrným koeficientem při plném nároku na odpočet",
       "<Ctrl C>", kVat},
      {"", "prohlížení daňových údajů", "<Ctrl D>", kVat},
      {"na záznamu o DPH tj. 343", "odúčtování DPH při kráceném nároku na odpočet", "<Ctrl J>", kVat},
      {"", "poměrný & vypořádací koeficient §78a/odst.2c zákona o DPH", "  -\"-", kVat},
      {"pouze na údaji partner!", "zadání partnera aktiv/pasiv", "<Ctrl A>", kPap},
      {"nepracuje na automaticky generovaných řádcích", "vložení nového řádku na aktuální pozici", "<Ctrl I>",
       kAlways},
      {"", "vložení nového řádku na konec dokladu", "<Ctrl N>", kAlways},
      {"nepracuje na automaticky generovaných řádcích", "zrušení řádku na aktuální pozici", "<Ctrl U>",
       kAlways},
  };
  std::vector<tHotkeyRow> out;
  for (const tRow& r : rows) {
    // VAT rows need a VAT payer and the PAP row needs PAP to be kept; kAlways rows always appear.
    if ((r.when == kVat && !vatPayer) || (r.when == kPap && !papKept)) continue;
    out.push_back({FromUtf8(r.key), FromUtf8(r.description), FromUtf8(r.where)});
  }
  return out;
}

// Nothing happens when the hotkey window can't be shown.
void TPrepostDocument::HotkeyHelpList(TOknoDokladu& window, int) {
  auto hotkeys = ShowDocumentHotKeys();
  if (!hotkeys) return;
  hotkeys->setWindowTitle(QStr(PrepostHotkeyTitle()));
  for (const tHotkeyRow& row : PrepostHotkeyRows(DataInstallRecord.PlatceDPH, ModuleDataRecord.PAP))
    hotkeys->AddKey(row.Key.view(), row.Description.view(), row.Where.view());
  // The table's last row is removed from the window after all rows are added.
  RemoveLastRow(hotkeys);
  // The document window gets the activation back from the hotkey list.
  window.activateWindow();
}

// Runs this document, which is not freed by the run. The end key is kKeyF3 unless the run saved
// with F2 or F4.
int TPrepostDocument::RunAsPrepost(std::int32_t kind, tSoubor* headerFile, tSoubor* linesFile,
                                   std::string_view ident) {
  int key = kKeyF3;
  RunPrepostDocument(kind, headerFile, linesFile, key, ident, this);
  return key;
}

// ---------------------------------------------------------------------------
// Entry operations

bool CreatePrepostDocument(std::int32_t kind, tSoubor* sourceHeaders, tSoubor* sourceLines,
                           std::unique_ptr<TPrepostDocument>& document) {
  // Reset first, so that on failure the caller's pointer is null.
  document.reset();
  if (kind == 0) {
    ShowErrorMessage(kUnknownKind);
    return false;
  }
  document = TPrepostDocument::New(kind, sourceHeaders, sourceLines);
  return document != nullptr;
}

bool RunPrepostDocument(std::int32_t kind, tSoubor* sourceHeaders, tSoubor* sourceLines, int& endKey,
                        std::string_view ident, TPrepostDocument* document) {
  // Every early return reports F3.
  endKey = kKeyF3;
  if (kind == 0) {
    ShowErrorMessage(kUnknownKind);
    return false;
  }
  // With no document given, one is made here and freed after the run.
  std::unique_ptr<TPrepostDocument> own;
  TPrepostDocument* doc = document;
  if (!doc) {
    own = TPrepostDocument::New(kind, sourceHeaders, sourceLines);
    if (!own) return false;
    doc = own.get();
  }
  // A write-locked source header file is marked in the window title after 10 spaces.
  if (doc->Window && sourceHeaders && sourceHeaders->WriteLocked)
    doc->Window->setWindowTitle(doc->Window->windowTitle() + QString(10, QLatin1Char(' ')) +
                                QStr("[Blokujete ostatní uživatele !]"_w));
  if (doc->F2Button) doc->F2Button->setToolTip(QStr("uložení věcného dokladu včetně předkontace <F2>"_w));
  if (doc->F3Button) {
    doc->F3Button->setText(QStr("Návrat"_w));
    doc->F3Button->setToolTip(QStr("návrat do věcného dokladu bez uložení provedených změn <F3>"_w));
    // The return glyph sets the icon and its size, so the icon is not scaled.
    const QPixmap glyph = TBmp_QIR::Glyph(BmpStore().ZpetBmp);
    doc->F3Button->setIcon(QIcon(glyph));
    doc->F3Button->setIconSize(glyph.size());
  }
  if (doc->F4Button)
    doc->F4Button->setToolTip(QStr("uložení věcného dokladu včetně předkontace, s následným tiskem <F4>"_w));
  TPrepostLines* lines = doc->PrepostLines();
  // The modes are chosen by prefix, case-sensitive: "LFHL..." sets ReceivedInvoiceMode and
  // "SDHl..." sets StockMode.
  const std::string_view fileName = sourceHeaders ? sourceHeaders->Name.view() : std::string_view();
  if (lines) {
    lines->ReceivedInvoiceMode = BeginsWith(fileName, "LFHL");
    lines->StockMode = BeginsWith(fileName, "SDHl");
  }
  const tDocIdentParts parts = ParseDocIdent(ident);
  doc->SetIdentification(parts);
  TPrepostHeader* h = doc->PrepostHeader();
  // The series text is trimmed and read as a number; text that isn't a number is read by
  // StrToLongSp.
  const std::int32_t series = StrToLongSp(TrimStr(parts.Series).view());
  if (h) {
    h->Kind = static_cast<std::uint16_t>(series);
    // Series 0 with number 0 means the number is not known yet: the kind and number fields are
    // hidden and a bold label says so instead.
    if (series == 0 && parts.Number == 0) {
      for (QWidget* w :
           {static_cast<QWidget*>(h->KindField.data()), static_cast<QWidget*>(h->KindLabel.data()),
            static_cast<QWidget*>(h->NumberField.data()), static_cast<QWidget*>(h->NumberLabel.data())})
        if (w) w->hide();
      if (TLabelQIR* later = h->LaterNumberLabel) {
        QFont bold = later->font();
        bold.setBold(true);
        later->setFont(bold);
        later->setTextFormat(Qt::RichText);
        // The text is HTML-escaped before being wrapped in bold tags, because the label uses rich
        // text.
        later->setText(QStringLiteral("<b>") +
                       QStr("Číslo dokladu bude stanoveno následně."_w).toHtmlEscaped() +
                       QStringLiteral("</b>"));
        later->adjustSize();
        later->show();
      }
    }
  }
  if (lines) {
    // The first line is made current only when there are lines.
    if (lines->LineCount > 0) {
      lines->LoadLine(1);
      lines->SetCurrent(1, 1);
    }
    lines->RecalcTotals();
    // The focus starts on SU of row 1 when it is visible in the window, otherwise on that row's
    // first field.
    if (auto* row = lines->AcctRow(1); row && doc->Window) {
      if (row->Su && row->Su->isVisibleTo(doc->Window.get()))
        doc->Window->SetInitialFocus(row->Su);
      else
        row->FocusFirstField();
    }
  }
  const int result = doc->Run();
  // Only a document made here is finished; a document passed in stays with its caller.
  if (own) own->Done();
  // Run result 1 maps to kKeyF2 and 6 to kKeyF4, both returning true; for example, 6 gives endKey
  // kKeyF4 and true, and any other result gives kKeyF3 and false.
  endKey = result == 1 ? kKeyF2 : result == 6 ? kKeyF4 : kKeyF3;
  return result == 1 || result == 6;
}

}  // namespace qir
