// The common output settings: where a finished listing goes and how it is
// converted on the way. A 1307-byte block of the parameter vault (station 0,
// group 20, item 2) that the suite's administration writes and this module
// only reads.
//
//   offset  size  meaning
//        0     1  output kind: 0 print program, 1 print manager, 2 text file,
//                 3 word processor, 4 spreadsheet, 5 HTML or e-mail
//        1     1  print program: add /M (not 0)
//        2     4  print program: value of /Z
//     6, 8   2+2  print manager: lines per portrait / landscape page
//       10   256  text file: proposed name (length byte + 255 windows-1250)
//      266   256  text file: initial directory
//      522     1  text file: code page (0 no diacritics, 1 Kamenický, 2 852,
//                 other windows-1250)
//      523     1  text file: drop page breaks
//      524     1  text file: box mode
//  525,527   2+2  text file: lines per portrait / landscape page
//      529     1  word processor: drop page breaks
//      530     1  word processor: box mode
//  531,533   2+2  word processor: lines per portrait / landscape page
//      535     1  spreadsheet: drop page breaks
//      536     1  spreadsheet: box mode
//      537     1  HTML: 0 e-mail, 1 e-mail with a message, 2 save only
//      538     1  HTML: box mode (0 character references)
//      539   256  HTML: proposed name
//      795   256  HTML: initial directory
//     1051   256  HTML: program that opens a saved file (empty: none)
//
// Box modes: 0 keep (HTML: character references), 1 "*", 2 "-" "|" "+",
// 3 blanks; other values keep the characters.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/Str.h"

namespace qir {

#pragma pack(push, 1)
struct CommonOutputSettings {
  std::uint8_t OutputKind = 0;
  std::uint8_t AddMaximize = 0;
  std::int32_t Zoom = 0;
  std::uint16_t ManagerPortraitLines = 0, ManagerLandscapeLines = 0;
  Str TextFileName;
  Str TextFileDir;
  std::uint8_t TextCodePage = 0;
  std::uint8_t TextDropPageBreaks = 0;
  std::uint8_t TextBoxMode = 0;
  std::uint16_t TextPortraitLines = 0, TextLandscapeLines = 0;
  std::uint8_t WordDropPageBreaks = 0;
  std::uint8_t WordBoxMode = 0;
  std::uint16_t WordPortraitLines = 0, WordLandscapeLines = 0;
  std::uint8_t SheetDropPageBreaks = 0;
  std::uint8_t SheetBoxMode = 0;
  std::uint8_t HtmlMode = 0;
  std::uint8_t HtmlBoxMode = 0;
  Str HtmlFileName;
  Str HtmlFileDir;
  Str HtmlViewer;
};
#pragma pack(pop)

static_assert(sizeof(CommonOutputSettings) == 1307);
static_assert(offsetof(CommonOutputSettings, Zoom) == 2);
static_assert(offsetof(CommonOutputSettings, ManagerLandscapeLines) == 8);
static_assert(offsetof(CommonOutputSettings, TextFileName) == 10);
static_assert(offsetof(CommonOutputSettings, TextFileDir) == 266);
static_assert(offsetof(CommonOutputSettings, TextCodePage) == 522);
static_assert(offsetof(CommonOutputSettings, TextPortraitLines) == 525);
static_assert(offsetof(CommonOutputSettings, WordDropPageBreaks) == 529);
static_assert(offsetof(CommonOutputSettings, WordPortraitLines) == 531);
static_assert(offsetof(CommonOutputSettings, SheetDropPageBreaks) == 535);
static_assert(offsetof(CommonOutputSettings, HtmlMode) == 537);
static_assert(offsetof(CommonOutputSettings, HtmlBoxMode) == 538);
static_assert(offsetof(CommonOutputSettings, HtmlFileName) == 539);
static_assert(offsetof(CommonOutputSettings, HtmlFileDir) == 795);
static_assert(offsetof(CommonOutputSettings, HtmlViewer) == 1051);

// Output kinds of the block.
inline constexpr std::uint8_t kOutputPrintProgram = 0;
inline constexpr std::uint8_t kOutputPrintManager = 1;
inline constexpr std::uint8_t kOutputTextFile = 2;
inline constexpr std::uint8_t kOutputWordProcessor = 3;
inline constexpr std::uint8_t kOutputSpreadsheet = 4;
inline constexpr std::uint8_t kOutputHtml = 5;

// What a missing block means: a listing goes to the print program with /M
// and /Z 100; report data go without /M and with /Z 64.
CommonOutputSettings DefaultListingSettings();
CommonOutputSettings DefaultReportDataSettings();

// The stored block; false (settings untouched) when there is none.
bool LoadCommonOutputSettings(CommonOutputSettings& settings);

}  // namespace qir
