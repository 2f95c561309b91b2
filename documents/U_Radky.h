// The lines of the accounting document: the rules of the column layout, the
// row geometry, the payment marks of stored lines, the totals groups and the
// payment-currency table. The lines object TAcctDocLines builds on these.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Str.h"
#include "documents/DocLines.h"
#include "records/AcctDocRecs.h"

namespace qir {

// What the column layout depends on: the company settings (cost centres and
// orders kept in accounting documents, the PAP overview) and whether the
// document window may be resized.
struct tAcctLineSettings {
  bool CostCentres = false;  // Strediska_v_UcDok
  bool Orders = false;       // Zakazky_v_UcDok
  bool Pap = false;          // PAP
  bool MayResize = true;     // QIR_ZAKAZ_RESIZE_DOKLADU off on a large screen
};

// The column-width table of the lines (characters, entries 0 to 12).
struct tAcctLineLayout {
  TDocLines::tColumnWidths Widths{};
  // The running width that decided the note column.
  int Total = 12;
  // The index of the variable-symbol and of the note column.
  int VsColumn = 0, NoteColumn = 0;
  // The client width of the window in pixels when the columns do not fit
  // 78 characters; 0 keeps the window's width.
  int ClientWidth = 0;
};

tAcctLineLayout AcctLineColumns(const tAcctLineSettings& s);
// The window may be resized: the switch is off and the screen is larger
// than 640 × 480.
bool DocumentMayResize(bool forbidSwitch, int screenWidth, int screenHeight);
// The headings, one per width entry (index 1..12; unused entries empty).
void AcctLineHeadings(const tAcctLineSettings& s, const tAcctLineLayout& layout,
                      TDocLines::tColumnHeadings& headings);

// Row panel j (1-based) of the lines area.
struct tRowGeometry {
  int Left = 2, Top = 0, Width = 0, Height = 22, Tag = 0;
};
tRowGeometry AcctRowGeometry(int j, int areaWidth);

// The payment mark JeUhradou of a stored line (0 when it has none).
std::uint8_t PaymentMarkOf(const TAcctDocLineRec& r);
// Lines with marks 2, 3, 5, 6, 7 and 8 can't take the focus.
bool IsMarkEnterable(std::uint8_t mark);
// Kinds 9, 10 and 11 come only with stored documents and lock every line.
bool IsLockingKind(std::uint8_t druhVstupu);
// The line belongs to an invoice (kinds 1 to 4 and 9, 10).
bool IsInvoiceKind(std::uint8_t druhVstupu);
// SALDO_PAR holds a pairing.
bool IsPaired(const TAcctDocLineRec& r);

// The totals group of a line: ordinary accounts, off-balance accounts kept
// in the home currency, off-balance accounts kept in a foreign currency.
enum class tTotalsGroup : std::uint8_t { Ordinary, OffBalanceHome, OffBalanceForeign };
tTotalsGroup TotalsGroupOf(const tEditUR& line);

// The six totals of the lines and the off-balance display mode (F6).
struct tAcctLineTotals {
  std::array<double, 3> MD{}, DAL{};
  std::uint8_t Mode = 1;  // 1 home-currency, 2 foreign-currency off-balance
  // Adds (sign +1) or takes away (−1) the amounts of a line, rounded to 2
  // decimals.
  void Add(tTotalsGroup g, double md, double dal, int sign = 1);
  void Clear();
  // F6: only with a foreign currency chosen in the header (its currency box
  // on another item than the first); true when the mode changed.
  bool Toggle(bool foreignCurrencyChosen);
  // The off-balance pair the mode shows.
  double OffMD() const;
  double OffDAL() const;
  // The label of the off-balance currency: "[ CZK ] " in mode 1, "[ EUR ]"
  // with the header's currency in mode 2.
  Str OffLabel(std::string_view homeCurrency, std::string_view headerCurrency) const;
};

// The currencies of the document's invoice payments whose counterpart lies
// in another document: 16 entries, an empty currency is free.
struct tPaymentCurrency {
  str3 Mena;
  double Kurz = 0, Mnozstvi = 0;
  std::uint16_t DruhDokladu = 0;  // characters 7 to 10 of the identification
  str15 Identifikace;
};
struct tPaymentCurrencyTable {
  std::array<tPaymentCurrency, 16> Entries{};
  // Enters the currency unless it is there or the table is full; false when
  // full with other currencies.
  bool Enter(std::string_view mena, std::string_view identifikace);
  void Clear() { Entries = {}; }
};

// The refusal of Ctrl U on a paired line (three message lines).
std::array<std::string_view, 3> PairedLineRefusal(bool saldoAccount);

}  // namespace qir
