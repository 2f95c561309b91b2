// Conversions between windows-1250 texts and the forms the system exchanges:
// the DOS code pages of Czech (Kamenický, 852), letters without diacritics,
// box drawing as HTML entities, and UTF-8 XML/HTML element text.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "base/Str.h"

namespace qir {

// Parallel letter tables: position n of each holds the same letter in another
// code page. 1-82 the Czech letter pairs (small first), 83-92 Ä ä Ë ë Ö ö Ü ü
// ß §, 93-114 the 22 box-drawing characters, 115-122 Ľ ľ Ĺ ĺ Ő ő Ű ű.
// Kamenický has no Ő ő Ű ű (118 positions) and writes Ë ë as E e; the table
// without accents keeps the 852 codes of § and the box-drawing characters.
extern const std::string_view Cp1250Letters;
extern const std::string_view KamenickyLetters;
extern const std::string_view Cp852Letters;
extern const std::string_view NoAccentLetters;

// The private windows-1250 codes of the box-drawing characters of listings:
// single lines ─ │ ┼ ┌ ┐ └ ┘ ├ ┤ ┬ ┴, then double lines ═ ║ ╬ ╔ ╗ ╚ ╝ ╠ ╣ ╦ ╩.
// Any byte equal to one of them is box drawing on output (so also the
// no-break space A0h, ś, Ł, Ą, ł, ą).
inline constexpr std::array<char, 22> kStartBoxCharCodes = {
    '\x81', '\x85', '\x86', '\x87', '\x90', '\x95', '\x9C', '\xA0', '\xA3', '\xA5', '\xAA',
    '\xAC', '\xB0', '\xB2', '\xB3', '\xB6', '\xB7', '\xB8', '\xB9', '\xBA', '\xC3', '\xC7'};
inline std::array<char, 22> BoxCharCodes = kStartBoxCharCodes;

// Replaces in place each byte found in `from` (its first position) by the
// byte at the same position of `to`; a position that `to` lacks leaves the
// byte as it is. Every byte is translated once.
void TranslateChars(std::span<char> text, std::string_view from, std::string_view to);

// TranslateChars with the tables of a mode:
//   0 unchanged, 1 Kamenický -> windows-1250, 2 852 -> windows-1250,
//   3 windows-1250 -> 852, 4 windows-1250 -> without accents,
//   5 windows-1250 -> Kamenický (Ő ő Ű ű, which it lacks, as O o U u),
//   6 without accents (and 852 box drawing) -> windows-1250.
// Any other mode leaves the text unchanged.
void ConvertCodePage(std::span<char> text, int mode);
Str ConvertCodePageStr(std::string_view s, int mode);

// The conversion of a bank format's export or import kind: 0 and 1 without
// accents, 2 Kamenický, 3 code page 852; any other kind is windows-1250
// already.
Str ConvertCodePageFor(std::string_view s, int kind, bool to_cp1250);

// Each box-drawing code of BoxCharCodes becomes its numeric entity ("&#9472;").
void BoxCharsToHtml(std::string& text);

// A windows-1250 text as UTF-8 content of an XML or HTML element or
// attribute: the first 125 characters, every byte through the lossless
// table, the five XML specials as entities. The result is cut at 255 bytes
// between characters, never inside a character or an entity.
Str EncodeUtf8Html(std::string_view s);

// The reverse: UTF-8 with the entities &quot; &amp; &lt; &gt; &apos; to
// windows-1250. A character without a windows-1250 byte, and a lead byte not
// followed by its continuation, become "?"; a stray continuation byte is
// copied; a sequence cut by the end of the text is dropped.
Str DecodeUtf8Html(std::string_view s);

}  // namespace qir
