/*
 * Provides TPrvek, a QLineEdit field that shows, edits and stores one value of a raw byte buffer
 * (Data, DataSize) as text, date, word, longint or real. SetText turns the stored bytes into the
 * display form. EnterField or Normalize turns that into a plain editing form. KeyPress filters
 * each typed key, and ExitField or FormatText turns the text back into the display form, refusing
 * bad input through ClearValid and KeepFocus. TextToData and GetData write the shown text back as
 * bytes through StoreBytes. The flag editingForm_ records which of the two forms a real value is
 * shown in, and so which parser reads it back.
 */
#include "ui/Prvek.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <algorithm>
#include <cstring>
#include <limits>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Paths.h"
#include "ui/Dialog.h"
#include "ui/Kalkul.h"
#include "ui/ModalRun.h"
#include "ui/QtText.h"
#include "ui/Screen.h"
#include "ui/Validators.h"

namespace qir {
namespace {

// The empty date as shown: ten characters with blanks in place of the digits. CheckDateText turns
// it into an empty text when the picture allows an empty date (/D).
constexpr std::string_view kEmptyDate = "  .  .    ";
constexpr std::string_view kNotAboveZero = "Hodnota údaje nesmí být menší nebo rovna NULE."_w;
constexpr std::string_view kDiskHelpOnlyForText =
    "Nápověda obsahu disku je přípustná pouze na řetězcovém údaji."_w;

// Set through SetCalendarHook and SetCalculatorHook; while a hook is empty, OpenCalendar and
// OpenCalculator behave as if the user had cancelled (mrBack).
tCalendarHook gCalendar;
tCalculatorHook gCalculator;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Byte layout of a bounded text variable: a length byte, then the characters.
Str ReadTextVar(const void* data, std::int32_t dataSize) {
  // The capacity is one less than dataSize and at most 255, because one length byte can count no
  // more. A length byte above the capacity is cut to it, so no read goes past dataSize: with
  // dataSize 11 and a length byte of 20, ten characters are read.
  if (!data || dataSize < 1) return {};
  const auto* bytes = static_cast<const unsigned char*>(data);
  const std::size_t capacity = std::min<std::size_t>(static_cast<std::size_t>(dataSize) - 1, 255);
  const std::size_t n = std::min<std::size_t>(bytes[0], capacity);
  return Str(std::string_view(reinterpret_cast<const char*>(bytes + 1), n));
}

// Never more than the variable holds: a longer text is cut to its capacity.
void WriteTextVar(void* data, std::int32_t dataSize, std::string_view text) {
  // The length byte records the count actually written: with dataSize 5 and "abcdef", it becomes 4
  // followed by "abcd". Bytes after the written characters keep their old contents.
  if (!data || dataSize < 1) return;
  auto* bytes = static_cast<unsigned char*>(data);
  const std::size_t capacity = std::min<std::size_t>(static_cast<std::size_t>(dataSize) - 1, 255);
  const std::size_t n = std::min(text.size(), capacity);
  bytes[0] = static_cast<unsigned char>(n);
  if (n > 0) std::memcpy(bytes + 1, text.data(), n);
}

template <typename T>
T ReadValue(const void* data, std::int32_t dataSize) {
  // A buffer smaller than T yields a zero value instead of reading beyond it; memcpy makes no
  // demand on the alignment of data.
  T value{};
  if (data && dataSize >= static_cast<std::int32_t>(sizeof(T))) std::memcpy(&value, data, sizeof(T));
  return value;
}

template <typename T>
void WriteValue(void* data, std::int32_t dataSize, T value) {
  // A buffer smaller than T is left as it was.
  if (data && dataSize >= static_cast<std::int32_t>(sizeof(T))) std::memcpy(data, &value, sizeof(T));
}

std::uint16_t WordOf(std::string_view text) {
  // Spaces are removed first, so "1 234" reads as 1234; the result is then clamped into 0..65535.
  return static_cast<std::uint16_t>(std::clamp<std::int32_t>(StrToWordInt(RemoveSpaces(text)), 0, 65535));
}

// Digits beyond the 32-bit range give its bound, as a word stops at 65535,
// not the digits that happened to fit ("3000000000" is no 300000000).
std::int32_t LongOf(std::string_view text) {
  const Str s = RemoveSpaces(text);
  std::string_view digits = s;
  const bool negative = !digits.empty() && digits.front() == '-';
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  // Only the sign and the digits that follow it are measured; anything after the first non-digit
  // is not counted.
  std::size_t n = 0;
  while (n < digits.size() && IsDigit(digits[n])) ++n;
  digits = digits.substr(0, n);
  // Leading zeros are dropped so that "0002147483647" is measured by its significant digits alone.
  digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
  const std::string_view bound = negative ? "2147483648" : "2147483647";
  // A longer digit string is out of range at once; an equally long one is compared as a string,
  // which at equal length orders like the number. So "2147483648" gives the maximum and
  // "-2147483649" the minimum.
  if (digits.size() > bound.size() || (digits.size() == bound.size() && digits > bound))
    return negative ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
  // Only a value known to fit reaches StrToLongInt, which gets the space-free text with its sign.
  return StrToLongInt(s);
}

// A value too wide for its field is shown as "***" (FormatAmount).
bool IsOverflowMark(std::string_view text) {
  // Surrounding blanks are ignored, and an empty text is no mark.
  const Str t = TrimStr(text);
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c == '*'; });
}

// The information box of programming errors ("Nadefinujte ...").
void ShowDefineMessage(std::string_view text) {
  // Shown modally through RunModal, with the application name as its title.
  QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(), QStr(text), QMessageBox::Ok);
  RunModal(box);
}

// For type 7 and "SetText" the text reads: Nadefinujte zpracovani typu <7> viz. Dialog metoda
// "SetText". The tail replaces the final full stop.
Str DefineTypeText(int type, std::string_view operation, std::string_view tail = ".") {
  Str text("Nadefinujte zpracovani typu <");
  text += std::to_string(type);
  text += "> viz. Dialog metoda \"";
  text += operation;
  text += "\"";
  text += tail;
  return text;
}

// "/R": one to three digits become a year.
Str CompleteYear(std::string_view s) {
  const std::int32_t n = StrToLongInt(TrimStr(s));
  Str t = LongToStr(n, 4);
  // A number wider than four characters is returned unchanged.
  if (t.size() != 4) return t;
  // The leading blanks of the four-wide text are filled from "200" for 0..50 and from "19" for
  // 51..99. So 7, shown as "   7", becomes "2007", and 85, shown as "  85", becomes "1985".
  if (n >= 0 && n <= 50) {
    if (t[0] == ' ') t[0] = '2';
    if (t[1] == ' ') t[1] = '0';
    if (t[2] == ' ') t[2] = '0';
  } else if (n >= 51 && n <= 99) {
    if (t[0] == ' ') t[0] = '1';
    if (t[1] == ' ') t[1] = '9';
  }
  return t;
}

// A part of a date text up to its ".", removed from the text; without a "."
// its first two characters.
Str TakeDatePart(Str& rest) {
  // With rest "1.2.2024" the part is "1" and rest becomes "2.2024". Without a dot, "0102" gives
  // "01" and leaves "02". A part before a dot is cut to four characters.
  const std::string_view r = rest;
  const std::size_t dot = r.find('.');
  Str part;
  if (dot != std::string_view::npos) {
    part = TrimStr(r.substr(0, dot));
    if (part.size() > 4) part.resize(4);
    rest = Str(r.substr(dot + 1));
  } else {
    part = Str(r.substr(0, 2));
    rest = Str(r.substr(std::min<std::size_t>(2, r.size())));
  }
  return part;
}

bool ReadNumber(std::string_view s, std::int32_t& value) { return StrToIntExact(s, value); }

// Leading characters before the first digit 1..9 become spaces.
Str BlankLeading(Str part) {
  // Zeros before the first significant digit become blanks: "05" becomes " 5" and "00" becomes "
  // ". With /Z, CheckDateText later turns those blanks back into zeros.
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (part[i] >= '1' && part[i] <= '9') break;
    part[i] = ' ';
  }
  return part;
}

QDate DateOf(std::string_view text) {
  // A text that DecodeDateStr cannot split leaves zeros here, which makes an invalid QDate;
  // OpenCalendar hands it to the hook as it is.
  int day = 0, month = 0, year = 0;
  DecodeDateStr(text, day, month, year);
  return QDate(year, month, day);
}

}  // namespace

// Passing an empty hook turns the calendar action off again.
void SetCalendarHook(tCalendarHook hook) { gCalendar = std::move(hook); }
void SetCalculatorHook(tCalculatorHook hook) { gCalculator = std::move(hook); }
const tCalendarHook& CalendarHook() { return gCalendar; }
const tCalculatorHook& CalculatorHook() { return gCalculator; }

bool CheckDateText(Str& t, int length, std::string_view picture, bool interactive) {
  // Only the flags before "/M" count, because the characters after "/M" are the list of allowed
  // characters.
  const std::string_view head = picture.substr(0, std::min(picture.find("/M"), picture.size()));
  const bool mayBeEmpty = head.find("/D") != std::string_view::npos;
  const bool zeros = head.find("/Z") != std::string_view::npos;

  // An empty text becomes the empty-date form when /D allows it, and the program date
  // (ProgramDate) otherwise.
  if (TrimStr(t).empty()) t = mayBeEmpty ? Str(kEmptyDate) : Str(ProgramDate);

  Str rest = RemoveSpaces(t);
  Str day = TakeDatePart(rest);
  Str month = TakeDatePart(rest);
  Str year = TrimStr(rest);
  if (year.size() > 4) year.resize(4);

  // Missing parts are taken from ProgramDate at the fixed offsets 0, 3 and 6. With the work date
  // "12.07.2024", the input "5.3" gets the year 2024. This step is skipped when all three parts
  // are empty and /D allows it.
  if (!(mayBeEmpty && day.empty() && month.empty() && year.empty())) {
    const std::string_view work = ProgramDate;
    if (day.empty()) day = Str(work.substr(0, std::min<std::size_t>(2, work.size())));
    if (month.empty() && work.size() >= 5) month = Str(work.substr(3, 2));
    if (year.empty() && work.size() >= 10) year = Str(work.substr(6, 4));
    day = TrimStr(day), month = TrimStr(month), year = TrimStr(year);

    std::int32_t d = 0, m = 0, y = 0;
    // A day past the end of the month is pulled back and a day of 0 becomes 1: "31.2.2023" gives
    // day 28. This happens only when all three parts read as numbers.
    if (ReadNumber(day, d) && ReadNumber(month, m) && ReadNumber(year, y)) {
      const int days = DaysInMonth(m, y);
      if (d > days) d = days;
      if (d == 0) d = 1;
      day = Str(std::to_string(d));
    }
  }
  std::int32_t y = 0;
  // Short years are completed: 0..49 become 20xx and 51..99 become 19xx, so "24" gives 2024 and
  // "85" gives 1985.
  if (ReadNumber(year, y)) {
    if (y >= 0 && y <= 49)
      y += 2000;
    else if (y >= 51 && y <= 99)
      y += 1900;
    year = LongToStr(y, 4);
  }
  // Empty parts become zero so that the text keeps the fixed positions of "dd.mm.yyyy" that the
  // checks below rely on.
  if (TrimStr(day).empty()) day = " 0";
  if (TrimStr(month).empty()) month = " 0";
  if (TrimStr(year).empty()) year = "   0";
  day = BlankLeading(day), month = BlankLeading(month), year = BlankLeading(year);

  // With /Z the blanks become zeros, giving "05.03.2024" instead of " 5. 3.2024".
  t = PadLeft(day, 2) + "." + PadLeft(month, 2) + "." + PadLeft(year, 4);
  if (zeros) t = ReplaceChar(t, ' ', '0');
  (void)length;

  // Both empty forms end as an empty text, which counts as a valid date.
  if (mayBeEmpty && (t == kEmptyDate || t == "00.00.0000")) {
    t.clear();
    return true;
  }
  // A part that is no number ("20.24" as a year) makes no date, even where
  // its first digits would read as one.
  bool wellFormed = t.size() == 10 && t[2] == '.' && t[5] == '.';
  for (std::size_t i = 0; wellFormed && i < t.size(); ++i)
    if (i != 2 && i != 5 && t[i] != ' ' && !IsDigit(t[i])) wellFormed = false;
  // When interactive, the user sees the refused text and t is reset to the program date; otherwise
  // t keeps the refused text.
  if (!wellFormed || ValidateDateStr(t) != 0) {
    if (interactive) {
      ShowInfoMessage("Chybné datum. ["_w + t + "]");
      t = ProgramDate;
    }
    return false;
  }
  // A year more than 30 away from the year of the work date needs confirmation, and the date
  // stands only when AskDecision returns 1. Only the years of the two decoded dates are compared.
  if (interactive) {
    int year = 0, month = 0, day = 0, workYear = 0;
    DecodeDateStr(t, day, month, year);
    DecodeDateStr(ProgramDate, day, month, workYear);
    if (year < workYear - 30 || year > workYear + 30) {
      const std::vector<std::string> answers = {" &Ano ", std::string(" &Ne, opravit datum ")};
      if (Ui().AskDecision(" Je Vámi zadaném datum ["_w + t + "] správné ? "_w, answers, 1) != 1)
        return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------

TPrvek::TPrvek(QWidget* parent) : QLineEdit(parent) {
  SetTag(this, tgField);
  setMaxLength(32767);  // the field keeps its own limit (MaxTextLength)
  // Runs on every change, including changes made by setText; the changing_ flag in Change keeps
  // its own setText from running it again.
  connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
  // Pasting may bring more than the field takes.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
    // textEdited fires only for edits by the user. The text is cut to MaxTextLength and the caret
    // is kept within the shortened text.
    if (MaxTextLength > 0 && text.size() > MaxTextLength) {
      const int pos = std::min(cursorPosition(), MaxTextLength);
      setText(text.left(MaxTextLength));
      setCursorPosition(pos);
    }
  });
}

// "/M" itself is checked for presence only. Any other flag is searched for before "/M" alone, so
// with the picture "/M/Z" the field has no /Z.
bool TPrvek::HasPicture(std::string_view letter) const {
  const std::string_view p = Picture;
  const std::size_t m = p.find("/M");
  if (letter == "/M") return m != std::string_view::npos;
  return p.substr(0, std::min(m, p.size())).find(letter) != std::string_view::npos;
}

std::string_view TPrvek::AllowedChars() const {
  const std::string_view p = Picture;
  const std::size_t m = p.find("/M");
  // With "/M" at the very end the list is empty, and KeyPress then refuses every printable key of
  // a text field.
  return m == std::string_view::npos ? std::string_view() : p.substr(m + 2);
}

Str TPrvek::Text() const { return StrOf(text()); }

void TPrvek::ShowText(std::string_view text) { setText(QStr(text)); }

bool TPrvek::WindowVisible() const { return window() && window()->isVisible(); }

// A pointer set through hkDecimals wins over the field's own Decimals. Several methods also copy
// it into Decimals before they format.
int TPrvek::CurrentDecimals() const { return DecimalsRef ? *DecimalsRef : Decimals; }

double TPrvek::RealValue(std::string_view text) const {
  // The mark stands for the bound value it could not show, not for 0.
  if (IsOverflowMark(text)) return ReadValue<double>(Data, DataSize);
  // The editing form, shown by EnterField and Normalize, is read as a plain number; the display
  // form is read as an amount.
  return editingForm_ ? StrToRealCz(RemoveSpaces(text)) : StrToAmount(text);
}

void TPrvek::ClearValid() {
  // refused_ is what ExitCheck reads after ExitField, and ExitField clears it again when it
  // starts.
  refused_ = true;
  if (Dialog) Dialog->Valid = false;
}

// The refused text is selected, so that typing replaces it.
void TPrvek::KeepFocus() {
  if (Dialog)
    Dialog->RefocusQuietly(this);
  else
    setFocus();
  selectAll();
}

// The handler is a variant, and a kind whose alternative does not match is ignored without notice.
// Both help kinds make a double click call CallDialogHelp; the indexed kind also sets HelpIndex to
// 1.
void TPrvek::SetHandler(std::uint16_t kind, tFieldHandler handler) {
  switch (kind) {
    case hkHelp:
      if (auto* routine = std::get_if<tHelpRoutine>(&handler)) {
        HelpRoutine = *routine;
        DoubleClickAction = [this] { CallDialogHelp(); };
      }
      break;
    case hkValidator:
      if (auto* validator = std::get_if<tValidator*>(&handler)) Validator = *validator;
      break;
    case hkSumLink:
      // Sums can be linked only to a real field; any other field gets a message and keeps no link.
      if (DataType != dtReal) {
        ShowVclMessage("Na údaji, který není typu DOUBLE nelze definovat součty."_w);
        break;
      }
      if (auto* link = std::get_if<tSumLink*>(&handler)) SumLink = *link;
      break;
    case hkDecimals:
      if (auto* ref = std::get_if<std::uint8_t*>(&handler)) DecimalsRef = *ref;
      break;
    case hkIndexedHelp:
      if (auto* routine = std::get_if<tIndexedHelpRoutine>(&handler)) {
        IndexedHelpRoutine = *routine;
        HelpIndex = 1;
        DoubleClickAction = [this] { CallDialogHelp(); };
      }
      break;
    default:
      break;
  }
}

void TPrvek::CallDialogHelp() {
  if (Dialog) Dialog->Ciselnik(true);
}

// Reads DataSize bytes from data into the display form and clears editingForm_, so later reads use
// the amount parser. An unknown type shows the define message and leaves the text as it was.
void TPrvek::SetText(const void* data) {
  if (!data) return;
  Str s;
  switch (DataType) {
    case dtString:
      s = ReadTextVar(data, DataSize);
      if (HasPicture("/?") && static_cast<std::int32_t>(s.size()) < MaxTextLength)
        s.resize(MaxTextLength, '?');
      break;
    case dtDate:
      s = ReadTextVar(data, DataSize);
      if (s.size() > 10) s.resize(10);
      break;
    case dtWord: {
      const auto v = ReadValue<std::uint16_t>(data, DataSize);
      // /Z selects the zero-filled conversions; the width is Length.
      s = HasPicture("/Z") ? WordToStrZ(v, Length) : WordToStr(v, Length);
      break;
    }
    case dtLongint: {
      const auto v = ReadValue<std::int32_t>(data, DataSize);
      s = HasPicture("/Z") ? LongToStrZ(v, Length) : LongToStr(v, Length);
      break;
    }
    case dtReal: {
      if (DecimalsRef) Decimals = *DecimalsRef;
      s = FormatReal(ReadValue<double>(data, DataSize));
      break;
    }
    default:
      ShowDefineMessage(DefineTypeText(DataType, "SetText"));
      return;
  }
  ShowText(s);
  editingForm_ = false;
}

Str TPrvek::FormatReal(double x) const {
  // /T is checked before /J, and a field with neither uses FormatAmount; a value too wide for
  // Length appears as the overflow mark.
  if (HasPicture("/T")) return RealToStrComma(Length, Decimals, x);
  if (HasPicture("/J")) return FormatAmountAligned(Length, Decimals, x);
  return FormatAmount(Length, Decimals, x);
}

// GetData passes wordSpaces as true, so spaces are dropped before a word is read; TextToData reads
// the word as it stands. A date is stored as at most ten characters. A longint saturates through
// LongOf, a real goes through RealValue, and an unknown type writes nothing.
void TPrvek::StoreBytes(void* target, std::string_view text, bool wordSpaces) const {
  switch (DataType) {
    case dtString:
      WriteTextVar(target, DataSize, text);
      break;
    case dtDate:
      WriteTextVar(target, DataSize, text.substr(0, std::min<std::size_t>(10, text.size())));
      break;
    case dtWord:
      WriteValue<std::uint16_t>(
          target, DataSize,
          wordSpaces ? WordOf(text)
                     : static_cast<std::uint16_t>(std::clamp<std::int32_t>(StrToWordInt(text), 0, 65535)));
      break;
    case dtLongint:
      WriteValue<std::int32_t>(target, DataSize, LongOf(text));
      break;
    case dtReal:
      WriteValue<double>(target, DataSize, RealValue(text));
      break;
    default:
      break;
  }
}

// TextToData writes into the field's own Data; GetData writes the shown text into a caller's
// buffer, which is taken to hold DataSize bytes.
void TPrvek::TextToData(std::string_view text) { StoreBytes(Data, text, false); }

void TPrvek::GetData(void* buffer) const { StoreBytes(buffer, Text(), true); }

void TPrvek::SetFocus() {
  // Does nothing for a hidden or disabled field.
  if (isVisible() && isEnabled()) setFocus();
}

void TPrvek::SetOption(std::uint16_t option, bool on) {
  if (on)
    Options |= option;
  else
    Options &= static_cast<std::uint16_t>(~option);
  // Options keeps the bit of every option, but only foEnabled and foVisible change the widget. An
  // invalid ColorTable colour leaves that palette role as it was.
  if (option == foEnabled) {
    setEnabled(on);
    QPalette pal = palette();
    const QColor& base = on ? ColorTable.InputColor : ColorTable.DisabledInputColor;
    const QColor& text = on ? ColorTable.InputTextColor : ColorTable.DisabledInputTextColor;
    if (base.isValid()) pal.setColor(QPalette::Base, base);
    if (text.isValid()) pal.setColor(QPalette::Text, text);
    setPalette(pal);
  } else if (option == foVisible) {
    setVisible(on);
  }
}

// ---------------------------------------------------------------------------
// Typing

char TPrvek::KeyPress(char key) {
  // Returns the character to insert, which may be changed (',' becomes '.'), or 0 to drop the key.
  const auto k = static_cast<unsigned char>(key);
  // Control characters are keys, not text.
  if (k < 32) return key;
  // The validator's character set is checked before any type rule.
  if (Validator && Validator->IsCharSet && !InCharSet(*Validator, k)) return 0;

  const QString shown = text();
  // With the whole text selected, the typed key replaces everything, so a minus is allowed even if
  // the text already has one.
  const bool whole = hasSelectedText() && selectedText().size() == shown.size();
  const bool digit = IsDigit(key);
  // /S forbids a minus altogether. Its position is not checked here; Change moves a misplaced
  // minus to the front.
  const auto minusAllowed = [&] {
    if (HasPicture("/S")) return false;
    return whole || !shown.contains(QLatin1Char('-'));
  };

  switch (DataType) {
    case dtString:
      if (HasPicture("/M") && AllowedChars().find(key) == std::string_view::npos) return 0;
      break;
    case dtWord:
      if (!digit) return 0;
      break;
    case dtLongint:
      if (!digit && key != '-') return 0;
      if (key == '-' && !minusAllowed()) return 0;
      break;
    case dtReal:
      if (key == '-' && HasPicture("/0")) return 0;
      if (!digit && key != ',' && key != '-' && key != '.') return 0;
      if (key == ',') key = '.';
      if (key == '-' && !minusAllowed()) return 0;
      if (key == '.') {
        // The empty value as shown for editing is typed over.
        const QString zero = QStringLiteral("0.") + QString(std::max(CurrentDecimals(), 0), QLatin1Char('0'));
        // With 2 decimals, a fully selected "0.00" becomes "0" with the caret after it, so typing
        // a point gives "0.". A second point is refused, and an empty field gets a leading "0".
        if (whole && shown == zero) {
          setText(QStringLiteral("0"));
          setCursorPosition(1);
        } else if (shown.contains(QLatin1Char('.'))) {
          return 0;
        }
        if (text().trimmed().isEmpty()) {
          setText(QStringLiteral("0"));
          setCursorPosition(1);
        }
      }
      break;
    case dtDate:
      if (!digit && key != ' ' && key != ',' && key != '.') return 0;
      if (key == ',') key = '.';
      // A digit typed over the selected day replaces the day.
      if (digit && hasSelectedText() && selectionStart() == 0 && selectedText().size() == 2) {
        // With "12" selected in "12.03.2024", typing 5 first leaves ".03.2024" with the caret at
        // 0, and the insert then gives "5.03.2024".
        setText(text().mid(2));
        setCursorPosition(0);
      }
      break;
    default:
      break;
  }

  // A full field overwrites the character after the caret.
  const QString now = text();
  const bool wholeNow = hasSelectedText() && selectedText().size() == now.size();
  // In a full field of 5 holding "12345", typing 9 with the caret at 2 removes the "3" first, so
  // the insert gives "12945".
  if (MaxTextLength > 0 && now.size() >= MaxTextLength && !wholeNow) {
    const int pos = hasSelectedText() ? selectionStart() : cursorPosition();
    if (pos < now.size()) {
      setText(QString(now).remove(pos, 1));
      setCursorPosition(pos);
    }
  }
  const int selected = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
  // A field that is still full, for example with the caret at its end, refuses the key.
  if (MaxTextLength > 0 && text().size() - selected >= MaxTextLength) return 0;
  return key;
}

void TPrvek::keyPressEvent(QKeyEvent* event) {
  const auto mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  // Left at the start of the text moves to the previous field instead of the caret.
  if (event->key() == Qt::Key_Left && mods == Qt::NoModifier) {
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    if (caret == 0) {
      event->accept();
      if (Dialog)
        Dialog->FocusPrev();
      else
        focusPreviousChild();
      return;
    }
  }
  const QString typed = event->text();
  if (typed.size() == 1 && typed[0].unicode() >= 32 && typed[0].unicode() != 127 &&
      !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
    const std::string byte = TextOf(typed);
    // A character with no one-byte form, or one that TextOf turns into '?' although it is not '?',
    // is dropped. The event is accepted even then, so QLineEdit does not insert the character
    // itself.
    const char key = byte.size() == 1 && !(typed[0] != QLatin1Char('?') && byte[0] == '?') ? byte[0] : 0;
    const char result = key ? KeyPress(key) : 0;
    event->accept();
    if (result == 0) return;
    insert(QStr(std::string_view(&result, 1)));
    return;
  }
  // Control keys and keys with Ctrl or Alt get the normal QLineEdit handling.
  QLineEdit::keyPressEvent(event);
}

void TPrvek::Change() {
  if (changing_) return;
  if (DataType != dtLongint && DataType != dtReal && DataType != dtWord) return;
  QString t = text();
  const QString original = t;
  if (DataType == dtLongint || DataType == dtReal) {
    const QString packed = QString(t).remove(QLatin1Char(' '));
    // A minus anywhere but first, spaces ignored, is moved to the front: "12-3" becomes "-123" and
    // "-12-" becomes "-12".
    if (packed.indexOf(QLatin1Char('-'), 1) > 0) t = QLatin1Char('-') + t.remove(QLatin1Char('-'));
  }
  // A word field, or a field with /S, loses every minus.
  if (DataType == dtWord || HasPicture("/S")) t.remove(QLatin1Char('-'));
  if (t == original) return;
  changing_ = true;
  setText(t);
  changing_ = false;
}

void TPrvek::mouseDoubleClickEvent(QMouseEvent* event) {
  // The base handling runs first, so its word selection happens before the action.
  QLineEdit::mouseDoubleClickEvent(event);
  if (DoubleClickAction) DoubleClickAction();
}

void TPrvek::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // In a dialog the dialog runs the enter and leave handlers.
  if (!Dialog && event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
    EnterField();
}

void TPrvek::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Focus lost to window activation or a popup does not count as leaving the field.
  if (!Dialog && event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
    ExitField();
}

// ---------------------------------------------------------------------------
// Entering and leaving

void TPrvek::EnterField() {
  // EntryText records the text before reformatting. Number fields switch to a plain editing form:
  // a word shown as "1 234" is shown as "1234", and a real is shown with width 1 and its decimals,
  // with editingForm_ set.
  if (Dialog) Dialog->FocusControl = this;
  EntryText = Text();
  switch (DataType) {
    case dtString:
      selectAll();
      break;
    case dtWord:
      ShowText(std::to_string(WordOf(Text())));
      selectAll();
      break;
    case dtLongint:
      ShowText(std::to_string(LongOf(Text())));
      selectAll();
      break;
    case dtReal: {
      if (DecimalsRef) Decimals = *DecimalsRef;
      const double x = RealValue(Text());
      ShowText(TrimStr(RealToStr(1, Decimals, x)));
      editingForm_ = true;
      selectAll();
      // The sum link gets the value on entry with false; ExitField later passes the new value with
      // true.
      if (SumLink && SumLink->ValueRoutine) SumLink->ValueRoutine(*this, false, x);
      break;
    }
    case dtDate:
      if (TrimStr(Text()).empty()) ShowText(ProgramDate);
      selectAll();
      // SelectDayOnEntry narrows the selection to the first two characters, the day.
      if (SelectDayOnEntry) {
        setCursorPosition(0);
        setSelection(0, 2);
      }
      break;
    default:
      break;
  }
}

void TPrvek::ExitField() {
  // Turns the text back into the display form and checks it. On refusal, ClearValid sets refused_
  // and clears Dialog->Valid, KeepFocus keeps the field, and the method returns without clearing
  // editingForm_.
  refused_ = false;
  Str s = Text();
  bool ok = true;

  // In a four-character /R field, one to three characters are completed to a year ("7" becomes
  // "2007"), but not when the field uses /?.
  if (HasPicture("/R") && !HasPicture("/?") && MaxTextLength == 4 && !s.empty() && s.size() <= 3)
    s = CompleteYear(s);

  switch (DataType) {
    case dtString: {
      if (Validator && Validator->IsPath) {
        // The text shown is whatever CheckPath left in s, even when it refuses the path.
        const bool accepted = CheckPath(*Validator, s);
        ShowText(s);
        if (!accepted) {
          ClearValid();
          KeepFocus();
          return;
        }
      }
      // /M removes the characters that are not allowed: with the list "AB", "AXB" becomes "AB".
      if (HasPicture("/M")) {
        const std::string_view allowed = AllowedChars();
        Str kept;
        for (char c : s)
          if (allowed.find(c) != std::string_view::npos) kept += c;
        s = kept;
      }
      if (HasPicture("/?") && static_cast<std::int32_t>(s.size()) < MaxTextLength)
        s.resize(MaxTextLength, '?');
      // /Z fills a non-empty text with leading zeros up to MaxTextLength: "12" in a field of 5
      // becomes "00012".
      if (HasPicture("/Z") && !s.empty() && static_cast<std::int32_t>(s.size()) < MaxTextLength)
        s = Str(std::string(MaxTextLength - s.size(), '0')) + s;
      ShowText(s);
      if (Length != Decimals && !HasPicture("/V")) setCursorPosition(0);
      return;
    }
    case dtWord:
    case dtLongint:
    case dtReal: {
      if (DataType == dtReal) {
        if (DecimalsRef) Decimals = *DecimalsRef;
        // The display form ("1.234,50") is read as an amount.
        if (!editingForm_) s = TrimStr(RealToStr(1, Decimals, RealValue(s)));
      }
      // An empty number counts as 0.
      if (TrimStr(s).empty()) s = "0";
      const bool keepMinus = DataType == dtReal || (DataType == dtLongint && !HasPicture("/S"));
      Str kept;
      // Only digits, ',', '.' and, where allowed, a minus are kept, so "1 2a3" becomes "123".
      for (char c : s)
        if (IsDigit(c) || c == ',' || c == '.' || (keepMinus && c == '-')) kept += c;
      s = kept;
      // Length and Decimals are clamped into a byte for CheckRange.
      if (Validator && Validator->IsRange)
        ok = CheckRange(*Validator, s, static_cast<std::uint8_t>(std::clamp(Length, 0, 255)),
                        static_cast<std::uint8_t>(std::clamp(Decimals, 0, 255)));

      bool notAboveZero = false;
      if (DataType == dtWord) {
        const auto v = static_cast<std::uint16_t>(std::clamp<std::int32_t>(StrToWordInt(s), 0, 65535));
        // The word is shown padded to MaxTextLength; with /0 a value of 0 is refused below.
        s = HasPicture("/Z") ? WordToStrZ(v, MaxTextLength) : WordToStr(v, MaxTextLength);
        notAboveZero = v == 0;
      } else if (DataType == dtLongint) {
        // MinusToFront, then LongOf, so digits beyond the 32-bit range give its bound.
        const std::int32_t v = LongOf(MinusToFront(s));
        s = HasPicture("/Z") ? LongToStrZ(v, MaxTextLength) : LongToStr(v, MaxTextLength);
        notAboveZero = v <= 0;
      } else {
        const double x = StrToRealCz(MinusToFront(s));
        s = FormatReal(x);
        // The sum link gets the new value before the checks below, so it also gets a value that is
        // then refused.
        if (SumLink) {
          if (SumLink->ValueRoutine) SumLink->ValueRoutine(*this, true, x);
          if (SumLink->CompletionRoutine) SumLink->CompletionRoutine(*this);
        }
        notAboveZero = x <= 0.0;
        // A refused real is shown in its editing form again. The zero message appears only when
        // the range check passed, and the /0 check applies only while the window is visible.
        if (!ok || (HasPicture("/0") && notAboveZero && WindowVisible())) {
          // The field keeps the focus: it shows the value for editing again.
          ShowText(TrimStr(RealToStr(1, Decimals, x)));
          editingForm_ = true;
          if (ok) ShowInfoMessage(kNotAboveZero);
          ClearValid();
          KeepFocus();
          selectAll();
          return;
        }
      }
      if (!ok) {
        ShowText(s);
        ClearValid();
        KeepFocus();
        return;
      }
      if (HasPicture("/0") && notAboveZero && WindowVisible()) {
        ShowText(s);
        ShowInfoMessage(kNotAboveZero);
        ClearValid();
        KeepFocus();
        return;
      }
      break;
    }
    case dtDate: {
      // At most ten characters are checked. CheckDateText asks and shows messages only while the
      // window is visible; in a hidden window the field is refused without KeepFocus.
      Str t(std::string_view(s).substr(0, std::min<std::size_t>(10, s.size())));
      const bool visible = WindowVisible();
      ok = CheckDateText(t, 10, Picture, visible);
      if (ok) {
        s = t;
        // The range is checked only on a valid date, and s then holds the text that CheckDateText
        // formed, which may be empty under /D.
        if (Validator && Validator->IsRange) ok = CheckDateRange(*Validator, s);
      }
      if (!ok) {
        ShowText(s);
        if (visible) KeepFocus();
        ClearValid();
        return;
      }
      break;
    }
    default:
      break;
  }
  ShowText(s);
  editingForm_ = false;
}

bool TPrvek::ExitCheck() {
  // Valid is set first, so only a refusal during ExitField clears it. On refusal the field is
  // refocused, Valid is set true again, and false is returned.
  if (Dialog) Dialog->Valid = true;
  ExitField();
  if (refused_) {
    KeepFocus();
    if (Dialog) Dialog->Valid = true;
    return false;
  }
  return true;
}

// Gives the same editing forms as EnterField, but without selecting text, recording EntryText or
// calling the sum link.
void TPrvek::Normalize() {
  switch (DataType) {
    case dtWord:
      ShowText(std::to_string(WordOf(Text())));
      break;
    case dtLongint:
      ShowText(std::to_string(LongOf(Text())));
      break;
    case dtReal: {
      if (DecimalsRef) Decimals = *DecimalsRef;
      const double x = RealValue(Text());
      ShowText(TrimStr(RealToStr(1, Decimals, x)));
      editingForm_ = true;
      break;
    }
    case dtDate:
      if (TrimStr(Text()).empty()) ShowText(ProgramDate);
      break;
    default:
      break;
  }
}

// Gives the display form as ExitField does, but without validator, range, /0 or sum link checks,
// and it never refuses: a bad date is replaced by ProgramDate.
void TPrvek::FormatText() {
  Str s = Text();
  if (HasPicture("/R") && !HasPicture("/?") && MaxTextLength == 4 && !s.empty() && s.size() <= 3)
    s = CompleteYear(s);
  switch (DataType) {
    case dtString:
      if (HasPicture("/?") && static_cast<std::int32_t>(s.size()) < MaxTextLength)
        s.resize(MaxTextLength, '?');
      if (HasPicture("/Z") && !s.empty() && static_cast<std::int32_t>(s.size()) < MaxTextLength)
        s = Str(std::string(MaxTextLength - s.size(), '0')) + s;
      break;
    case dtWord:
      if (TrimStr(s).empty()) s = "0";
      s = HasPicture("/Z") ? WordToStrZ(WordOf(s), MaxTextLength) : WordToStr(WordOf(s), MaxTextLength);
      break;
    case dtLongint: {
      if (TrimStr(s).empty()) s = "0";
      const std::int32_t v = LongOf(MinusToFront(RemoveSpaces(s)));
      s = HasPicture("/Z") ? LongToStrZ(v, MaxTextLength) : LongToStr(v, MaxTextLength);
      break;
    }
    case dtReal: {
      if (DecimalsRef) Decimals = *DecimalsRef;
      if (TrimStr(s).empty()) s = "0";
      // editingForm_ decides whether the text is read as a plain number or as an amount.
      const double x =
          editingForm_ ? StrToRealCz(MinusToFront(RemoveSpaces(s))) : RealValue(MinusToFront(s));
      s = FormatReal(x);
      break;
    }
    case dtDate: {
      Str t(std::string_view(s).substr(0, std::min<std::size_t>(10, s.size())));
      if (!CheckDateText(t, 10, Picture, WindowVisible())) t = ProgramDate;
      s = t;
      break;
    }
    default:
      break;
  }
  ShowText(s);
  editingForm_ = false;
}

// ---------------------------------------------------------------------------
// Calendar, calculator and choosers

void TPrvek::OpenCalendar() {
  // Only enabled and visible date or text fields open the calendar. Each year-bound line is added
  // to the hint only when its day is known.
  if (DataType != dtDate && DataType != dtString) return;
  if (!isEnabled() || !isVisible()) return;
  Str hint("aktuální systémové datum počítače <Home>"_w);
  if (!CalendarYearBounds.FirstDay.empty())
    hint += Str("\nprvní den hospodářského roku "_w) + CalendarYearBounds.FirstDay + " <Ctrl Home>";
  if (!CalendarYearBounds.LastDay.empty())
    hint += Str("\nposlední den hospodářského roku "_w) + CalendarYearBounds.LastDay + " <Ctrl End>";

  // kept restores a text field when the calendar is cancelled. A text field shows its first ten
  // characters when they form a non-empty date, and ProgramDate otherwise.
  const Str kept = Text();
  if (DataType == dtDate) {
    FormatText();
  } else {
    Str t(std::string_view(kept).substr(0, std::min<std::size_t>(10, kept.size())));
    if (CheckDateText(t, 10, Picture, false) && !t.empty() && t != kEmptyDate)
      ShowText(t);
    else
      ShowText(ProgramDate);
  }
  QDate date = DateOf(Text());
  // Without a hook the result is mrBack, and a date field keeps the form FormatText gave it.
  const int result = gCalendar ? gCalendar(hint, date) : mrBack;
  if (result == mrOk && date.isValid()) {
    // The choice is written as "d.M.yyyy", for example "5.3.2024". A text field brings it to the
    // fixed form quietly; a date field shows it as it is until leaving formats it.
    Str chosen(TextOf(date.toString(QStringLiteral("d.M.yyyy"))));
    if (DataType == dtString) CheckDateText(chosen, 10, Picture, false);
    ShowText(chosen);
  } else if (DataType == dtString) {
    ShowText(kept);
  }
  selectAll();
}

void TPrvek::OpenCalculator() {
  if (!isEnabled() || !isVisible()) return;
  std::string display;
  // Only a real field starts the calculator with its value; every other field starts with an empty
  // display.
  if (DataType == dtReal) display = CalculatorNumber(RealValue(Text()));
  const int result = gCalculator ? gCalculator(display) : mrBack;
  if (result == mrOk) {
    if (DataType == dtString) {
      // A text field appends the result and cuts it to MaxTextLength.
      Str s = Text() + display;
      if (MaxTextLength > 0 && static_cast<std::int32_t>(s.size()) > MaxTextLength) s.resize(MaxTextLength);
      ShowText(s);
    } else if (display.find('e') != std::string::npos) {
      // A large result ("1e+20") is written out in full: leaving the field
      // keeps only the digits of its text.
      ShowText(FixedPointText(StrToRealCz(display), 1, 0));
      if (DataType == dtReal) editingForm_ = true;
    } else {
      ShowText(display);
      if (DataType == dtReal) editingForm_ = true;
    }
    selectAll();
  }
}

namespace {

// The chosen path as a text of the system; true when it fits the field's
// `length` characters. A longer one is refused rather than cut into another path.
bool ChosenPathText(const QString& chosen, Str& out) { return PathText(chosen.toStdString(), out); }

bool FitsField(std::string_view path, std::int32_t length) {
  // A length of zero or less sets no limit; a path that is too long is shown in the error message.
  if (length <= 0 || static_cast<std::int32_t>(path.size()) <= length) return true;
  Ui().ShowMessage(MessageKind::Error,
                   Str("Cesta je delší než "_w) + std::to_string(length) + " znaků a nelze ji použít:"_w,
                   path);
  return false;
}

QString NativeDir(std::string_view path) {
  // The text is expanded with ExpandOrProgramPath and then turned into a native path for the
  // dialog.
  return QString::fromStdString(NativePath(ExpandOrProgramPath(path)));
}

}  // namespace

void TPrvek::BrowseDirectory() {
  // Choosers work only on text fields. The dialog is Qt's own and starts at the path in the field.
  if (DataType != dtString) {
    ShowVclMessage(kDiskHelpOnlyForText);
    return;
  }
  QFileDialog chooser(window(), QStr(" Vyberte adresář (knihovnu)"_w), NativeDir(Text()));
  chooser.setFileMode(QFileDialog::Directory);
  chooser.setOption(QFileDialog::ShowDirsOnly, true);
  chooser.setOption(QFileDialog::DontUseNativeDialog, true);
  if (RunModal(chooser) == mrOk && !chooser.selectedFiles().isEmpty()) {
    // Trailing slashes are removed, except the one of a bare "/". The field changes only when the
    // path converts and fits Length, and the focus returns to the field even after a cancel.
    QString dir = chooser.selectedFiles().front();
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/'))) dir.chop(1);
    Str chosen;
    if (ChosenPathText(dir, chosen) && FitsField(chosen, Length)) ShowText(chosen);
  }
  SetFocus();
}

void TPrvek::BrowseFile() {
  if (DataType != dtString) {
    ShowVclMessage(kDiskHelpOnlyForText);
    return;
  }
  QString start;
  // The starting directory is InitialDirectory when it is set; otherwise it is the field's path up
  // to its last '/', or the whole path when no slash comes after its first character.
  if (!InitialDirectory.empty()) {
    start = NativeDir(InitialDirectory);
  } else {
    const QString full = NativeDir(Text());
    const qsizetype slash = full.lastIndexOf(QLatin1Char('/'));
    start = slash > 0 ? full.left(slash) : full;
  }
  QFileDialog chooser(window(), QStr(" Vyberte soubor"), start);
  chooser.setFileMode(QFileDialog::AnyFile);
  chooser.setOption(QFileDialog::DontUseNativeDialog, true);
  // The default extension filters the list; the prefix starts the name.
  chooser.setNameFilter(FileExtension.empty() ? QStringLiteral("*") : QStr(Str("*.") + FileExtension));
  if (!FileNamePrefix.empty()) chooser.selectFile(QStr(FileNamePrefix));
  if (RunModal(chooser) == mrOk && !chooser.selectedFiles().isEmpty()) {
    const QString file = chooser.selectedFiles().front();
    const QFileInfo info(file);
    Str chosen;
    if (ChosenPathText(file, chosen)) {
      // An existing file that is not writable is refused unless AllowReadOnlyFiles is set; a name
      // that does not exist yet is accepted.
      if (!AllowReadOnlyFiles && info.exists() && !info.isWritable()) {
        Ui().ShowMessage(MessageKind::Error, "Soubor je určen jen ke čtení a nelze jej zvolit:"_w, chosen);
      } else {
        // Without ReplaceWithChoice the chosen path is put in front of the current text, and the
        // whole must fit Length.
        const Str s = ReplaceWithChoice ? chosen : chosen + Text();
        if (FitsField(s, Length)) ShowText(s);
      }
    }
  }
  SetFocus();
}

}  // namespace qir
