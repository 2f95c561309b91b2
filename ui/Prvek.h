// The typed input field of code-built dialogs.
//
// A TPrvek is a one-line edit bound to one of the caller's variables: a text
// (ShortStr<N>, size N + 1), a date text (str10), a word (uint16_t), a
// longint (int32_t) or a real (double). It filters the typed keys, shows the
// value plainly while it has the focus, checks and formats it when the user
// leaves, and writes it into the variable when asked.
//
// Picture letters: "/L"n"\" display width, "/C" fixed-pitch font, "/M"chars
// the only characters allowed (to the end of the picture), "/?" padding with
// "?", "/Z" zero padding, "/R" year completion, "/V" no caret reset on
// leaving, "/S" no minus, "/0" greater than zero, "/T" decimal comma without
// separators, "/J" amount aligned on the comma, "/D" the date may stay empty.
#pragma once

#include <QDate>
#include <QLineEdit>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "base/Str.h"

namespace qir {

class TDialogQIR;
struct tValidator;
struct tSumLink;

// Data types of fields.
inline constexpr std::uint8_t dtString = 0;
inline constexpr std::uint8_t dtDate = 1;
inline constexpr std::uint8_t dtWord = 2;
inline constexpr std::uint8_t dtLongint = 3;
inline constexpr std::uint8_t dtReal = 5;

// Field options.
inline constexpr std::uint16_t foEnabled = 1;
inline constexpr std::uint16_t foVisible = 2;

// Code-list help: the routine gets the field's variable and writes the chosen
// value into it; true when the user chose one. `reserved` is always null.
using tHelpRoutine = std::function<bool(void* data, void* reserved)>;
using tIndexedHelpRoutine = std::function<bool(void* data, std::uint8_t index, void* reserved)>;

// SetHandler kinds.
inline constexpr std::uint16_t hkHelp = 1;
inline constexpr std::uint16_t hkValidator = 2;
inline constexpr std::uint16_t hkSumLink = 3;
inline constexpr std::uint16_t hkDecimals = 4;
inline constexpr std::uint16_t hkIndexedHelp = 5;
using tFieldHandler =
    std::variant<std::monostate, tHelpRoutine, tIndexedHelpRoutine, tValidator*, tSumLink*, std::uint8_t*>;

// The calendar and calculator windows are installed here by their units.
// Calendar: starts at `date` (an invalid date leaves its own), returns the
// modal result and the chosen date in `date`.
using tCalendarHook = std::function<int(std::string_view hint, QDate& date)>;
// Calculator: the display starts with `display` (empty: 0), returns the modal
// result and the display text (windows-1250, "." as decimal point).
using tCalculatorHook = std::function<int(std::string& display)>;
void SetCalendarHook(tCalendarHook hook);
void SetCalculatorHook(tCalculatorHook hook);
const tCalendarHook& CalendarHook();
const tCalculatorHook& CalculatorHook();

// Completes and checks a date text: day, month or year left out are taken
// from the working date, a two-digit year is completed, the day is clamped to
// the month. Interactive: an invalid date is reported and t becomes the
// working date; a date more than 30 years from the working year is confirmed
// by the user.
bool CheckDateText(Str& t, int length, std::string_view picture, bool interactive);

class TPrvek : public QLineEdit {
  Q_OBJECT
 public:
  explicit TPrvek(QWidget* parent = nullptr);

  void* Data = nullptr;
  std::int32_t DataSize = 0;  // for a text its capacity + 1
  tValidator* Validator = nullptr;
  Str EntryText;
  std::uint8_t* DecimalsRef = nullptr;
  Str Picture;
  std::uint8_t DataType = dtString;
  std::int32_t Length = 0;
  // How many characters may be typed: the length; dates 10, words at most 4,
  // longints at most 9.
  std::int32_t MaxTextLength = 0;
  std::int32_t Decimals = 0;  // reals: decimals; texts: display width
  std::uint16_t Options = foEnabled | foVisible;
  tHelpRoutine HelpRoutine;
  tIndexedHelpRoutine IndexedHelpRoutine;
  std::uint8_t HelpIndex = 1;
  tSumLink* SumLink = nullptr;
  TDialogQIR* Dialog = nullptr;
  str3 FileNamePrefix;
  str3 FileExtension;
  Str InitialDirectory;
  bool ReplaceWithChoice = true;
  bool AllowReadOnlyFiles = false;
  // What a double click (and F7 in a dialog) does.
  std::function<void()> DoubleClickAction;

  virtual void SetHandler(std::uint16_t kind, tFieldHandler handler);
  void CallDialogHelp();

  // Shows a variable of the field's type.
  void SetText(const void* data);
  void Refresh() { SetText(Data); }
  // Stores a text into Data by the field's type.
  void TextToData(std::string_view text);
  // The field's text converted into the caller's buffer (of DataSize bytes).
  void GetData(void* buffer) const;

  void EnterField();
  void ExitField();
  bool ExitCheck();
  void Normalize();
  void FormatText();
  void SetOption(std::uint16_t option, bool on);
  void OpenCalendar();
  void OpenCalculator();
  void BrowseDirectory();
  void BrowseFile();

  // Focuses the field only when it is visible and enabled.
  void SetFocus();

  // The key filter: the character to type, or 0 when refused. It may change
  // the text first (a full field overwrites).
  char KeyPress(char key);

  // The text in windows-1250.
  Str Text() const;
  void ShowText(std::string_view text);
  bool HasPicture(std::string_view letter) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Change();
  void KeepFocus();
  void ClearValid();
  bool WindowVisible() const;
  int CurrentDecimals() const;
  double RealValue(std::string_view text) const;
  std::string_view AllowedChars() const;  // after "/M"
  Str FormatReal(double x) const;
  void StoreBytes(void* target, std::string_view text, bool wordSpaces) const;

  bool changing_ = false;
  bool refused_ = false;  // the last ExitField refused the value
  // A real shows its editing form ("1234.50") rather than its display form.
  bool editingForm_ = false;
};

}  // namespace qir
