/*
 * Builds the read-only view of one received invoice's lines: a fixed-width text line for each line
 * record and a heading whose column widths match it. tRolovaniLR pairs them with the line file.
 * ShowReceivedInvoiceLines cuts the identification to 15 characters, puts it into the caption
 * formatted by mask "*", and runs the list from that identification. When Init fails, nothing is
 * shown.
 */
#include "invoices/ReceivedInvoiceLines.h"

#include "base/Cp1250.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "base/Vat.h"
#include "codelists/a_FiMena.h"
#include "invoices/ListBuffers.h"
#include "ui/Screen.h"

namespace qir {
namespace {

constexpr std::uint16_t kLinesPlacement = 201;

Str AmountText(double amount) { return FormatAmount(14, 2, amount); }

}  // namespace

Str ReceivedInvoiceLineListLine(const TReceivedInvoiceLineRec& line) {
  // A PASMO_DPH beyond the short-name table yields 9 blanks instead of indexing past its end.
  const std::string_view band = line.PASMO_DPH < VatBandShortNames.size() ? VatBandShortNames[line.PASMO_DPH]
                                                                          : std::string_view("         ");
  return LongToStr(line.RADEK, 5) + " " + PadRight(line.TEXT_RADKU, 50) + " " + AmountText(line.CENA_S_DPH) +
         " " + NormalizeCurrencyCode(line.NAZEV_MENY.view()) + " " + AmountText(line.CENA_BEZ_DPH) + " " +
         AmountText(line.DPH) + " " + band + " " + WordToStrZ(line.TYP_DPH, 3) + Spaces(20);
}

Str ReceivedInvoiceLineListHeading() {
  // The 3-blank gap sits over the currency column of each line. Padding "Pásmo" to the width of
  // the first short band name keeps the last heading above TYP_DPH.
  return Str("Řádek "_w) + PadRight("Text", 50) + " " + PadLeft("Částka s DPH"_w, 14) + " " + "   " + " " +
         PadLeft("Částka bez DPH"_w, 14) + " " + PadLeft("Částka DPH"_w, 14) + " " +
         PadRight("Pásmo"_w, static_cast<int>(VatBandShortNames[0].size())) + " " + "Druh zd.plnění"_w;
}

tRolovaniLR::tRolovaniLR(QWidget* parent)
    : tInvoiceLinesOf({}, "Soubor řádky faktur došlých nelze otevřít, práce končí."_w,
                      ReceivedInvoiceLineListLine, parent) {}

tRolovaniLR::~tRolovaniLR() = default;

bool tRolovaniLR::Init(std::string_view ident, std::string_view caption, std::uint16_t placement) {
  // The identification is stored only after the browser has opened, so a failed Init leaves
  // InvoiceIdent as it was.
  if (!TBrowser::Init(0, 0, caption, ReceivedInvoiceLineListHeading(), "", placement)) return false;
  InvoiceIdent = ident;
  return true;
}

void ShowReceivedInvoiceLines(std::string_view ident) {
  // str15 keeps its own copy, so the views passed to Init and RunFrom stay valid for the list's
  // whole run.
  const str15 own(ident.substr(0, std::min<std::size_t>(ident.size(), 15)));
  tRolovaniLR list(MainForm());
  if (!list.Init(own.view(), "Prohlížení obsahu řádků faktury "_w + FormatDocIdentByMask(own.view(), "*"),
                 kLinesPlacement))
    return;
  list.RunFrom(own.view());
}

}  // namespace qir
