/*
 * Provides the accounting-document code with a few shared helpers: the PAP account test and
 * partner fill, the configurable document list, and the search dialog. The list is driven by
 * kColumns, a table of 26 columns in which each entry pairs a definition and caption with a
 * function that formats one header record at a given width. BuildDocumentListLayout parses
 * UCTO_ROLOVANI_UD into "nn_ww" tokens and builds the caption line from them.
 * FormatDocumentListLine uses that same layout to render each document, so each cell lines up
 * under its caption. The search dialog edits a copy of the parameters, and AskSearchParameters
 * copies it back only on a confirmed search.
 */
#include "documents/AcctHelpers.h"

#include <algorithm>
#include <string>

#include "base/ComboItems.h"
#include "base/Dates.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_FiDrDo.h"
#include "records/AcctDocRecs.h"
#include "shell/InstallFiles.h"
#include "shell/a_QirCfg.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/ModalRun.h"
#include "ui/Prvek.h"

namespace qir {
namespace {

// A date column: shortened to dd.mm.yy in a column 8 wide.
Str DateColumn(std::string_view date, int width) {
  // Any width other than 8 returns the date unchanged.
  return width == 8 ? Str(DateByMask(date, "RR")) : Str(date);
}

// A blank or whitespace-only code is shown as the national currency code.
Str CurrencyOr(std::string_view code) {
  return TrimView(code).empty() ? Str(NationalCurrencyCode) : Str(code);
}

using tColumnValue = Str (*)(const TAcctDocHeaderRec& h, int width);

// The formatter gets the column width so that date and period columns can shorten themselves for
// narrow columns.
struct tColumn {
  tDocumentListColumn Text;
  tColumnValue Value;
};

// Entry i is column i+1, and ColumnOf matches tokens against the "nn" prefix of Definition, so the
// entries must stay in the order of their prefixes.
const std::array<tColumn, kDocumentListColumnCount> kColumns{{
    {{"01_11_UD_IDENTIFIKACE", "RDoklad"},
     [](const TAcctDocHeaderRec& h, int) {
       // A trailing mark shows the cancel state: STORNO 1 adds "*", 2 adds "#", and any other
       // value adds a space.
       return FormatDocIdentByMaskW(h.IDENTIFIKACE, "") + (h.STORNO == 1 ? "*" : h.STORNO == 2 ? "#" : " ");
     }},
    {{"02_07_UD_UCOBDOBI", "RÚč.obd."_w},
     [](const TAcctDocHeaderRec& h, int w) {
       // The cell is built from fixed character positions of the identification.
       const std::string_view id = h.IDENTIFIKACE;
       // A start past the end yields an empty piece, so a short identification never makes substr
       // throw.
       const auto part = [&](std::size_t from, std::size_t count) {
         return from < id.size() ? id.substr(from, count) : std::string_view();
       };
       // For an identification starting "202403" this gives "03/2024", or "03/24" in a column 5
       // wide.
       return Str(part(4, 2)) + "/" + (w == 5 ? part(2, 2) : part(0, 4));
     }},
    {{"03_11_UD_PRIJEM_ADR", "RDruh vstupu"},
     [](const TAcctDocHeaderRec& h, int) { return Str(GetModuleName(h.PRIJEM_ADR)); }},
    {{"04_10_UD_DATUM", "RDatum"}, [](const TAcctDocHeaderRec& h, int w) { return DateColumn(h.DATUM, w); }},
    {{"05_50_UD_POPIS", "RPopis"}, [](const TAcctDocHeaderRec& h, int) { return Str(h.POPIS); }},
    {{"06_30_UD_POZNAMKA", "RPoznámka"_w}, [](const TAcctDocHeaderRec& h, int) { return Str(h.POZNAMKA); }},
    {{"07_15_UD_VAR_SYM", "RVar.symbol"}, [](const TAcctDocHeaderRec& h, int) { return Str(h.VS); }},
    {{"08_10_UD_OKAMZIK_DATE", "RVystaveno"},
     [](const TAcctDocHeaderRec& h, int w) { return DateColumn(h.OKAMZIK_DATE, w); }},
    {{"09_12_UD_OKAMZIK_TIME", "RČas"_w},
     [](const TAcctDocHeaderRec& h, int) { return Str(h.OKAMZIK_TIME); }},
    {{"10_03_UD_MENA", "R M - měna"_w}, [](const TAcctDocHeaderRec& h, int) { return CurrencyOr(h.MENA); }},
    {{"11_10_UD_ZAKAZKA", "RZakázka"_w}, [](const TAcctDocHeaderRec& h, int) { return Str(h.ZAKAZKA); }},
    {{"12_20_UD_VYSTAVIL", "RVystavil"}, [](const TAcctDocHeaderRec& h, int) { return Str(h.VYSTAVIL); }},
    {{"13_10_UD_DATUM_DPH", "RZd.plnění - datum"_w},
     [](const TAcctDocHeaderRec& h, int w) { return DateColumn(h.DATUM_DPH, w); }},
    {{"14_07_UD_OBDOBI_DPH", "RObd.DPH - přiznání"_w},
     [](const TAcctDocHeaderRec& h, int) {
       // A zero month and a zero year give an empty cell rather than "00/0000".
       if (h.OBDOBI_DPH_MM == 0 && h.OBDOBI_DPH_RRRR == 0) return Str();
       return WordToStrZ(h.OBDOBI_DPH_MM, 2) + "/" + WordToStrZ(h.OBDOBI_DPH_RRRR, 4);
     }},
    {{"15_14_UD_CELKEM_MD", "RCelkem MD"},
     [](const TAcctDocHeaderRec& h, int) { return FormatAmount(14, 2, h.CELKEM_MD); }},
    {{"16_14_UD_CELKEM_DAL", "RCelkem DAL"},
     [](const TAcctDocHeaderRec& h, int) { return FormatAmount(14, 2, h.CELKEM_DAL); }},
    {{"17_10_UD_ZATRIDENI", "RZatřídění"_w},
     [](const TAcctDocHeaderRec& h, int) { return Str(h.SUBJEKT_DD_MATCH_CODE); }},
    {{"18_15_UD_DIC", "RDIČ"_w}, [](const TAcctDocHeaderRec& h, int) { return Str(h.SUBJEKT_DD_DIC); }},
    {{"19_30_UD_NAZEV1", "RDaň.subjekt 1"_w},
     [](const TAcctDocHeaderRec& h, int) { return Str(h.SUBJEKT_DD_NAZ_FIRM[0]); }},
    {{"20_30_UD_NAZEV2", "RDaň.subjekt 2"_w},
     [](const TAcctDocHeaderRec& h, int) { return Str(h.SUBJEKT_DD_NAZ_FIRM[1]); }},
    {{"21_30_UD_NAZEV3", "RDaň.subjekt 3"_w},
     [](const TAcctDocHeaderRec& h, int) { return Str(h.SUBJEKT_DD_NAZ_FIRM[2]); }},
    {{"22_30_UD_ADRESA", "RAdresa"},
     [](const TAcctDocHeaderRec& h, int) { return Str(h.SUBJEKT_DD_ADR_FIRM); }},
    {{"23_25_UD_MESTO", "RMěsto"_w},
     [](const TAcctDocHeaderRec& h, int) { return Str(h.SUBJEKT_DD_MESTO_FIRM); }},
    {{"24_10_UD_PSC", "RPSČ"_w}, [](const TAcctDocHeaderRec& h, int) { return Str(h.SUBJEKT_DD_PSC_FIRM); }},
    {{"25_20_UD_STORNO_IDENTIFIKACE", "RStorno Id"},
     [](const TAcctDocHeaderRec& h, int) { return Str(h.STORNO_IDENTIFIKACE); }},
    {{"26_60_UD_CISLO_DD", "RČíslo daň. dokladu"_w},
     [](const TAcctDocHeaderRec& h, int) { return Str(h.CISLO_DD); }},
}};

// The column of a token (1 to 26), or 0.
int ColumnOf(std::string_view token) {
  // Matching compares the first two characters as text, so "05_50" finds column 5 while "5_50"
  // matches nothing and gives 0.
  if (token.size() < 2) return 0;
  for (int i = 0; i < kDocumentListColumnCount; ++i)
    if (kColumns[static_cast<std::size_t>(i)].Text.Definition.substr(0, 2) == token.substr(0, 2))
      return i + 1;
  return 0;
}

// Characters 4-5 of a token; 0 when missing.
int WidthOf(std::string_view token) {
  // For "05_50" this reads "50"; tokens of three characters or fewer give width 0, and negative
  // results are raised to 0.
  return token.size() > 3 ? std::max(0, StrToWordInt(token.substr(3, 2))) : 0;
}

// A text fitted to a column by the caption's mark: "R" pads on the right.
Str Fit(std::string_view text, int width, char mark) {
  // Any mark other than 'R' pads on the left, which right-aligns the text.
  return mark == 'R' ? PadRight(text, width) : PadLeft(text, width);
}

// Entry 0 holds the count as text; clamping it to 0..26 keeps an empty or damaged entry from
// indexing past the layout.
int UsedEntries(const TDocumentListLayout& layout) {
  return std::clamp(StrToWordInt(layout[0]), 0, kDocumentListColumnCount);
}

}  // namespace

// Holds the definitions and captions of kColumns without their formatters, for code outside this
// file.
const std::array<tDocumentListColumn, kDocumentListColumnCount> kDocumentListColumns = [] {
  std::array<tDocumentListColumn, kDocumentListColumnCount> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = kColumns[i].Text;
  return table;
}();

// ---------------------------------------------------------------------------
// PAP

bool FindAccountInPapList(const TAcctDocLineRec& line, bool requireIdent) {
  // Without the PAP flag, or when the first order slot is zero (an empty list), no line matches.
  if (!DataInstallRecord.PAP) return false;
  const auto& orders = ConfigSwitches.PapOrders;
  if (orders[0] == 0) return false;
  if (requireIdent && line.PLATBA_PREDEM.empty()) return false;
  if (line.SU == 0) return false;
  // The list ends at its first zero entry; SU 0 is refused above, so the terminator itself can
  // never match.
  for (const std::uint16_t su : orders) {
    if (su == 0) break;
    if (su == line.SU) return true;
  }
  return false;
}

void FillPapPartners(bool accountNeedsP1, bool /*accountNeedsP2*/, bool codeNeedsPartner,
                     std::uint8_t partnerKind, bool extra, std::string_view source, str10& partner1,
                     str10& /*partner2*/) {
  if (!accountNeedsP1) return;
  // Kind 1 always copies the source; kind 0 copies only when the code or extra asks for it; any
  // other kind leaves partner 1 unchanged.
  if (partnerKind == 1 || (partnerKind == 0 && (codeNeedsPartner || extra))) partner1 = source;
}

// ---------------------------------------------------------------------------
// The document list

void BuildDocumentListLayout(TDocumentListLayout& layout, Str& header, int headerMax) {
  // Both outputs are cleared first, so an empty setting returns with an empty layout and header.
  layout.fill(str5());
  header.clear();
  std::string value(ReadConfigValue("UCTO_ROLOVANI_UD").view());
  if (value.empty()) return;
  // The added space ends the last token too, so the loop's search for a space also cuts it off.
  value += ' ';
  int count = 0;
  // Each pass cuts the text up to and including the next space; a run of spaces yields
  // one-character tokens, and ColumnOf rejects those.
  for (std::size_t space = value.find(' '); space != std::string::npos; space = value.find(' ')) {
    const std::string token = value.substr(0, space + 1);
    value.erase(0, space + 1);
    // The layout has room for 26 columns; further tokens are ignored.
    if (count == kDocumentListColumnCount) break;
    // A token of an unknown column is skipped without taking a slot.
    if (ColumnOf(token) == 0) continue;
    // The first five characters go to the next slot, and entry 0 is rewritten each time so it
    // always equals the slots filled; "05_50 16_14" gives "05_50", "16_14" and count "2".
    layout[static_cast<std::size_t>(++count)] = std::string_view(token).substr(0, 5);
    layout[0] = LongToStr(count, 1);
  }
  // The caption line starts with two spaces, while each list line starts with one.
  Str text("  ");
  for (int i = 1; i <= UsedEntries(layout); ++i) {
    const std::string_view token = layout[static_cast<std::size_t>(i)];
    const int column = ColumnOf(token);
    const int w = WidthOf(token);
    const std::string_view caption = kColumns[static_cast<std::size_t>(column - 1)].Text.Caption;
    // The two total columns get a right-aligned caption that names the national currency, in place
    // of their table caption.
    if (column == 15)
      text += PadLeft("Celkem MD " + NationalCurrencyCode.str(), w);
    else if (column == 16)
      text += PadLeft("Celkem DAL " + NationalCurrencyCode.str(), w);
    else
      text += Fit(caption.substr(1), w, caption[0]);
    text += " ";
  }
  // The header is cut to headerMax, which is first clamped to 0..255.
  header = text.view().substr(0, static_cast<std::size_t>(std::clamp(headerMax, 0, 255)));
}

void FormatDocumentListLine(const TDocumentListLayout& layout, const TAcctDocHeaderRec& header, Str& line) {
  line = " ";
  for (int i = 1; i <= UsedEntries(layout); ++i) {
    const std::string_view token = layout[static_cast<std::size_t>(i)];
    // Here the column is read as a number from the first two characters, and a token outside 1..26
    // is skipped.
    const int column = StrToWordInt(token.substr(0, 2));
    if (column < 1 || column > kDocumentListColumnCount) continue;
    const tColumn& c = kColumns[static_cast<std::size_t>(column - 1)];
    const int w = WidthOf(token);
    // Each value is fitted to the same width and alignment mark as its caption, so the cell sits
    // under its header.
    line += Fit(c.Value(header, w), w, c.Text.Caption[0]);
    line += " ";
  }
}

// ---------------------------------------------------------------------------
// The search dialog

namespace {

class tSearchDialog : public TDialogQIR {
 public:
  // The controls are bound to the fields of p_, which is the working copy passed in by
  // AskSearchParameters.
  explicit tSearchDialog(TSearchParameters& p) : TDialogQIR(nullptr), p_(p) {
    Setup(0, 0, 75, 20, " Zadejte hledaný údaj"_w, "");
    InsertBevel(0, 0, 75, 19, "");
    // This module setting decides whether the "Zakázka" boxes can be used.
    const bool orders = ModuleDataRecord.Zakazky_v_UcDok;
    // The header's text boxes are disabled, so their flags do not count.
    p_.TextInHeader.fill(false);

    InsertPrvek(3, 1, 50, 0, dtString, "", &p_.Text, sizeof p_.Text, "Řetězec znaků  "_w, "");
    TPrvek* first = LastField;
    Lines(3, 2, "řetězec bude hledán v údajích\ra) záhlaví úč.dokladů"_w);
    Boxes(5, 4, p_.TextInHeader.data(), {"Popis", "Variabilní symbol"_w, "Poznámka-VS2"_w, "Zakázka"_w},
          false, orders);
    Lines(3, 4, "\rb) řádků úč.dokladů"_w);
    Boxes(5, 6, p_.TextInLines.data(), {"Variabilní symbol"_w, "Poznámka-VS2"_w, "Zakázka"_w}, true, orders);
    // Ticking this radio button is what sets SearchText; the text alone does not start a text
    // search.
    InsertRadioButton(nullptr, nullptr, 62, 2, 10, &p_.SearchText, "HLEDEJ", "");

    InsertPrvek(3, 8, 14, 2, dtReal, "", &p_.Value, sizeof p_.Value, "Číselná hodnota"_w, "");
    InsertPrvek(35, 8, 14, 2, dtReal, "", &p_.ValueTo, sizeof p_.ValueTo, "[konec intervalu]", "");
    Lines(3, 8, "\rčíselná hodnota bude hledána v údajích\ra) záhlaví úč.dokladů"_w);
    Boxes(5, 11, p_.NumberInHeader.data(), {"Součet MD"_w, "Součet DAL"_w}, false, true);
    Lines(3, 12, "(pro vyhledání intervalu hodnot, zadejte i konec intervalu)\r\rb) řádky úč.dokladů"_w);
    Boxes(5, 15, p_.NumberInLines.data(), {"Má dáti"_w, "Dal", "Základ DPH - MD"_w, "Základ DPH - DAL"_w},
          true, true);
    InsertRadioButton(nullptr, nullptr, 62, 9, 10, &p_.SearchNumber, "HLEDEJ", "");

    // Start receives the index of the chosen entry.
    tComboItems starts = AddComboItem("Hledat od následujícího řádku"_w, {});
    starts = AddComboItem("Hledat od prvního řádku"_w, std::move(starts));
    InsertComboBox(nullptr, nullptr, 3, 17, 32, std::move(starts), &p_.Start, 1, "");
    // Scope is set to 1 every time the dialog is built.
    p_.Scope = 1;
    InsertButtons(0, 19, "", "", 0, 19, "", "");
    SetFocusControl(first);
  }

  bool ExecuteDone() override {
    // Only an OK is validated; any other close passes straight through.
    if (LastModalResult != mrOk) return true;
    // A text search needs its flag and non-blank text, and a number search needs its flag and a
    // non-zero value, so the value 0 itself cannot be searched for.
    const bool text = p_.SearchText && !TrimView(p_.Text).empty();
    const bool number = p_.SearchNumber && p_.Value != 0;
    if (!text && !number) {
      ShowInfoMessage(
          "Pro zahájení hledání je nutné definovat hledaný údaj hodnotou \ra volbou \"HLEDAT\"."_w);
      // Returning false keeps the dialog open so the user can correct the input.
      return false;
    }
    // An interval end of 0 means an exact value; otherwise a start above the end, such as 100 to
    // 50, is refused.
    if (number && p_.ValueTo != 0 && p_.Value > p_.ValueTo) {
      ShowInfoMessage("Nekorektně zadaný konec intervalu.\rOpravte, prosím."_w);
      return false;
    }
    const auto any = [](const auto& flags) {
      return std::any_of(flags.begin(), flags.end(), [](bool b) { return b; });
    };
    // When a text search is active, only the text areas are checked, even if a number search is
    // also set.
    const bool area =
        text ? any(p_.TextInHeader) || any(p_.TextInLines) : any(p_.NumberInHeader) || any(p_.NumberInLines);
    if (!area) {
      ShowInfoMessage("Nekorektní definice oblasti hledání.\rOpravte, prosím."_w);
      return false;
    }
    return true;
  }

 private:
  // A text over several rows, one label per line.
  void Lines(std::uint16_t col, std::uint16_t row, std::string_view text) {
    // The text is split at each '\r', one row per piece; an empty piece still moves down a row, so
    // "\rb) …" at row 4 puts its label at row 5.
    for (std::size_t cr = text.find('\r');; cr = text.find('\r')) {
      const std::string_view piece = text.substr(0, cr);
      if (!piece.empty()) InsertLabel(col, row, piece, "");
      ++row;
      if (cr == std::string_view::npos) break;
      text.remove_prefix(cr + 1);
    }
  }
  // A row of check boxes; the last is "Zakázka" where orders decides it.
  void Boxes(std::uint16_t col, std::uint16_t row, bool* flags,
             std::initializer_list<std::string_view> captions, bool enabled, bool orders) {
    std::size_t i = 0;
    for (const std::string_view caption : captions) {
      InsertCheckBox(nullptr, nullptr, col, row, static_cast<std::uint16_t>(caption.size() + 4), flags + i,
                     caption, "");
      const bool isOrder = caption == "Zakázka"_w;
      // A box is usable only when its row is enabled, and a "Zakázka" box also needs orders.
      LastCheckBox->setEnabled(enabled && (!isOrder || orders));
      // Each box is caption length + 4 wide, and the next one starts at caption length + 6,
      // leaving a two-column gap.
      col = static_cast<std::uint16_t>(col + caption.size() + 6);
      ++i;
    }
  }

  TSearchParameters& p_;
};

}  // namespace

bool AskSearchParameters(TSearchParameters& params) {
  // The dialog works on a copy, so params stay unchanged when the user cancels.
  TSearchParameters work = params;
  tSearchDialog dialog(work);
  if (!dialog.Execute()) return false;
  params = work;
  return true;
}

}  // namespace qir
