// Small services that the accounting-document editor and the list of saved
// accounting documents share: the state-order accounts of the PAP, the
// filling of a line's PAP partner, the configurable line of the document
// list (UCTO_ROLOVANI_UD) and the search dialog of the document's lines.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/Str.h"

namespace qir {

struct TAcctDocHeaderRec;
struct TAcctDocLineRec;

// True when the line's SU is one of the state-order accounts of the PAP
// (QIR_PAP_STZAKAZKA, kept only with the PAP flag); with requireIdent the
// line must also carry the state-order identification (PLATBA_PREDEM).
bool FindAccountInPapList(const TAcctDocLineRec& line, bool requireIdent);

// Partner 1 := source when the account needs a partner and it is an asset or
// liability partner (kind 1), or a transaction partner (kind 0) that the
// transaction code or `extra` asks for. Otherwise, and always for partner 2,
// nothing changes.
void FillPapPartners(bool accountNeedsP1, bool accountNeedsP2, bool codeNeedsPartner,
                     std::uint8_t partnerKind, bool extra, std::string_view source, str10& partner1,
                     str10& partner2);

// The column layout of the document list: entry 0 the number of columns as
// text (empty when none is configured), entries 1 to n the tokens "nn_ww"
// (column number, separator, width) in configuration order.
using TDocumentListLayout = std::array<str5, 27>;

// One column of the list: its definition ("nn_ww_FIELD": number, default
// width, field name) and its caption led by the alignment mark.
struct tDocumentListColumn {
  std::string_view Definition;
  std::string_view Caption;  // windows-1250
};
inline constexpr int kDocumentListColumnCount = 26;
extern const std::array<tDocumentListColumn, kDocumentListColumnCount> kDocumentListColumns;

// Reads UCTO_ROLOVANI_UD into the layout and builds the header line (cut to
// headerMax). An empty setting leaves the layout and the header empty; tokens
// of unknown columns are dropped, and tokens after the 26th are ignored.
void BuildDocumentListLayout(TDocumentListLayout& layout, Str& header, int headerMax);
// The list line of a document header by the layout.
void FormatDocumentListLine(const TDocumentListLayout& layout, const TAcctDocHeaderRec& header, Str& line);

// What the search of the document's lines looks for, kept between searches.
struct TSearchParameters {
  str50 Text;
  double Value = 0;
  double ValueTo = 0;  // 0: the exact value
  // "Popis", "Variabilní symbol", "Poznámka-VS2", "Zakázka" of the header.
  std::array<bool, 4> TextInHeader{};
  // "Variabilní symbol", "Poznámka-VS2", "Zakázka" of the lines.
  std::array<bool, 3> TextInLines{};
  // "Součet MD", "Součet DAL".
  std::array<bool, 2> NumberInHeader{};
  // "Má dáti", "Dal", "Základ DPH - MD", "Základ DPH - DAL".
  std::array<bool, 4> NumberInLines{};
  bool SearchText = false;
  bool SearchNumber = false;
  std::uint8_t Scope = 0;
  std::uint8_t Start = 0;  // 0 from the first line, 1 from the next line
};

// The dialog "Zadejte hledaný údaj"; true when the user confirmed a search
// that names what and where to look for.
bool AskSearchParameters(TSearchParameters& params);

}  // namespace qir
