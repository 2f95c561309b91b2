/*
 * Loads one format's block from the bank definition file and looks up parameters in it.
 * LoadBankParametersFile keeps every parameter line after a "# > " line whose identifier matches,
 * up to the next "# " line, checking each with ParseBankParamLine. GetBankParam parses the kept
 * lines again and finds a name compared without spaces and case. Faults are shown as messages and
 * give false. The charge-code functions map kinds 0 to 2 to three-letter codes.
 */
#include "bank/formats/BankParams.h"

#include <string>

#include "bank/formats/BankInput.h"
#include "base/Text.h"
#include "base/UiPort.h"

namespace qir {
namespace {

constexpr std::string_view kFunctionEnds = "Funkce končí."_w;

// The order must match kFaultOpening, which these values index.
enum tLineFault {
  kNameNotOpened,
  kNameNotClosed,
  kNameEmpty,
  kValueMissing,
  kValueNotOpened,
  kValueNotClosed,
  kValueEmpty,
};

constexpr std::string_view kFaultOpening[] = {
    "Chybí uvození (\") konstanty parametru na řádku "_w,
    "Chybí ukončení (\") konstanty parametru na řádku "_w,
    "Prázdná konstanta parametru na řádku "_w,
    "Chybí hodnota parametru na řádku "_w,
    "Chybí uvození (\") hodnoty parametru na řádku "_w,
    "Chybí ukončení (\") hodnoty parametru na řádku "_w,
    "Prázdná hodnota parametru na řádku "_w,
};

// Clears both outputs, so a refused line leaves name and value empty; the line number is cut to 8
// characters.
bool Refuse(tLineFault fault, std::string_view lineNumber, Str& name, Str& value) {
  name.clear();
  value.clear();
  Str text = kFaultOpening[fault];
  text += lineNumber.substr(0, 8);
  text += " parametrického souboru definice bankovních ústavů ["_w;
  text += kBankDefinitionFileName;
  text += "].";
  Ui().ShowMessage(MessageKind::Error, text, kFunctionEnds);
  return false;
}

// The form in which two names are compared.
Str NormalName(std::string_view name) { return UpperStr(RemoveSpaces(name)); }

}  // namespace

// The form is "NAME" "VALUE", e.g. "Bank id" "ABCD" gives name "BANKID" when normalised and value
// "ABCD"; text after the value's closing quote is ignored.
bool ParseBankParamLine(std::string_view line, std::string_view lineNumber, Str& name, Str& value,
                        bool normalise) {
  name.clear();
  value.clear();
  if (line.empty() || line.front() != '"') return Refuse(kNameNotOpened, lineNumber, name, value);
  line.remove_prefix(1);
  const std::size_t nameEnd = line.find('"');
  if (nameEnd == std::string_view::npos) return Refuse(kNameNotClosed, lineNumber, name, value);
  Str parsedName = line.substr(0, nameEnd);
  if (normalise) parsedName = NormalName(parsedName);
  // A name of only blanks counts as empty.
  if (TrimStr(parsedName).empty()) return Refuse(kNameEmpty, lineNumber, name, value);

  // Blanks between the name and the value are allowed.
  const Str rest = TrimStr(line.substr(nameEnd + 1));
  if (rest.empty()) return Refuse(kValueMissing, lineNumber, name, value);
  if (rest.front() != '"') return Refuse(kValueNotOpened, lineNumber, name, value);
  const std::string_view afterQuote = rest.view().substr(1);
  const std::size_t valueEnd = afterQuote.find('"');
  if (valueEnd == std::string_view::npos) return Refuse(kValueNotClosed, lineNumber, name, value);
  // "" is refused as an empty value.
  if (valueEnd == 0) return Refuse(kValueEmpty, lineNumber, name, value);
  name = parsedName;
  value = afterQuote.substr(0, valueEnd);
  return true;
}

bool GetBankParam(const TBankParamBlock& block, std::string_view name, std::uint16_t minLength,
                  std::uint16_t maxLength, bool required, Str& value, std::size_t capacity) {
  value.clear();
  const Str wanted = NormalName(name);
  for (const Str& line : block.Lines) {
    Str lineName, lineValue;
    // A faulty line still shows its message and is skipped; the first line with a matching name
    // wins.
    if (!ParseBankParamLine(line, {}, lineName, lineValue, true) || lineName != wanted.view()) continue;
    const std::size_t length = lineValue.size();
    // A zero bound sets no limit; with 4 and 4, "ABC" is refused.
    if ((minLength != 0 && length < minLength) || (maxLength != 0 && length > maxLength)) {
      Str text = "Parametr musí mít délku "_w;
      text += std::to_string(minLength);
      text += "-";
      text += std::to_string(maxLength);
      text += "[";
      text += name;
      text += "].";
      ShowErrorMessage(text);
      return false;
    }
    // Cut to capacity only after the length check has passed.
    value = lineValue.view().substr(0, capacity);
    return true;
  }
  // An optional parameter that is missing gives false with no message.
  if (required) {
    Str text = "Povinný parametr nenalezen ["_w;
    text += name;
    text += "].";
    ShowErrorMessage(text);
  }
  return false;
}

bool GetBankParam(const TBankParamBlock& block, const tBankParamUse& use, Str& value) {
  return GetBankParam(block, use.Name, use.MinLength, use.MaxLength, use.Required, value, use.Capacity);
}

bool LoadBankParametersFile(std::string_view fileName, std::string_view formatId, TBankParamBlock& block) {
  block.Lines.clear();
  tBankInputFile file;
  if (!file.Open(fileName)) {
    Ui().ShowMessage(MessageKind::Error,
                     "Nelze otevřít parametrický soubor definice bankovních ústavů [QIR_BANK.INI]."_w,
                     kFunctionEnds);
    return false;
  }
  // The requested identifier is upper-cased and trimmed, as each opener is.
  const Str wantedId = TrimStr(UpperStr(formatId));
  bool inBlock = false;
  Str raw;
  for (int lineNumber = 1; ReadTextLine(file, raw); ++lineNumber) {
    const Str line = TrimStr(raw);
    const Str head = UpperStr(line.view().substr(0, 3));
    // Any line starting with these three letters in any case is skipped, inside a block too, as
    // are empty lines.
    if (head == "REM" || head == "BAT" || line.empty()) continue;
    if (inBlock) {
      // Any "# " line closes the block, an opener of another format too.
      if (line.size() > 2 && line.view().substr(0, 2) == "# ") {
        inBlock = false;
        continue;
      }
      Str name, value;
      // One faulty line aborts the load with its message; the block keeps the lines stored before
      // it.
      if (!ParseBankParamLine(line, std::to_string(lineNumber), name, value, true)) return false;
      // Stored trimmed but not normalised; GetBankParam normalises again on lookup.
      block.Lines.push_back(line);
    } else if (line.size() >= 5 && line.view().substr(0, 4) == "# > ") {
      // The identifier is 7 characters, or 6 and the blank before the bank's
      // name; trimmed, both forms meet the trimmed request.
      const Str id = TrimStr(UpperStr(line.view().substr(4)));
      // E.g. "# > ABC/12 Name" gives id "ABC/12 NAME", whose first 7 characters trim to "ABC/12".
      // A later matching opener appends a further block.
      inBlock = TrimStr(id.view().substr(0, 7)) == wantedId.view();
    }
  }
  // Also true when no block matched, leaving Lines empty.
  return true;
}

// Kinds 0 to 2 map in order; any other kind gives three blanks.
str3 ChargeCodeShaOurBen(std::uint8_t kind) {
  constexpr std::string_view codes[] = {"SHA", "OUR", "BEN"};
  return kind < 3 ? str3(codes[kind]) : str3("   ");
}

str3 ChargeCodeBnOur(std::uint8_t kind) {
  constexpr std::string_view codes[] = {"BN1", "OUR", "BN2"};
  return kind < 3 ? str3(codes[kind]) : str3("   ");
}

str3 ChargeCodeStdOurBen(std::uint8_t kind) {
  constexpr std::string_view codes[] = {"STD", "OUR", "BEN"};
  return kind < 3 ? str3(codes[kind]) : str3("   ");
}

}  // namespace qir
