// What the dialogs of the invoice books and of the cash desks share: the item
// mappings of their combo boxes, the validity bounds, the tab pages and the
// builders of labelled fields and account rows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/ComboItems.h"
#include "base/RunState.h"
#include "base/Str.h"
#include "codelists/CodeListFrame.h"
#include "records/FieldDict.h"
#include "records/Groups.h"
#include "records/InvoiceBookRecords.h"

class QWidget;
class QTabWidget;

namespace qir {

class TDialogQIR;
class TPrvek;
class TLabelQIR;
class TComboBoxQIR;
class TCheckBoxQIR;

// The file object of a code list that lies in a module's data path (the
// invoicing CA_F_Cesta, the liquidation CA_L_Cesta, the cash desks
// CA_P_Cesta) instead of the code lists' one: the table of the list's code in
// that path's fiscal-year directory.
class tModuleCodeListFile : public tCodeListFile {
 public:
  tModuleCodeListFile(const tCodeListDef& def, std::string_view dataPath);
  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override;

 private:
  Str dataPath_;
  Str yearDir_;
};

// Rounding of a total: the item of the combo (" na haléře ", " na desetníky ",
// " na padesátníky ", " na koruny ") of a rounding code (2, 1, 50, 0) and
// back; an unknown code is item 0, an unknown item code 2.
std::uint8_t TotalRoundingItem(std::int32_t code);
std::int32_t TotalRoundingCode(std::int32_t item);
tComboItems TotalRoundingItems();
tComboItems RoundingDirectionItems();  // " nahoru ", " matematicky ", " dolů "

// The band printed for reverse-charge items (1 base, 2 first reduced, 3
// second reduced, 0 none) as the item of "ZÁKLAD.S.", "1.SNÍŽ.S.",
// "2.SNÍŽ.S.", the fourth item for none; and back.
std::uint8_t ReverseChargeBandItem(std::uint8_t band);
std::uint8_t ReverseChargeBandOfItem(std::int32_t item);

// A yyyymm bound: month and year of the number written with at least five
// digits (characters 5-6 the month, 1-4 the year), and back.
void SplitValidity(std::int32_t value, std::int32_t& month, std::int32_t& year);
std::int32_t JoinValidity(std::int32_t month, std::int32_t year);

// Fifty-character lines of a text (trailing blanks removed) and back (each
// line padded to 50, joined and cut to `capacity`).
void SplitLines(std::string_view text, std::array<str50, 5>& lines);
Str JoinLines(const std::array<str50, 5>& lines, std::size_t capacity);

// The code of a currency item of BuildCurrencyList (item 0 none: empty).
Str CurrencyCodeOfItem(std::int32_t item);

// The short names of the VAT bands 0..5 in the book and desk dialogs and
// print forms ("NEDAŇOVÉ ", "ZÁKLAD.S.", ...).
Str BookBandName(int band);

// The working period (the VAT checks and pickers).
inline std::uint16_t WorkMonth() { return ProcessedPeriod.Month; }
inline std::uint16_t WorkYear() { return ProcessedPeriod.Year; }

// A number as text without leading zeros or blanks.
Str PlainNumber(std::int64_t value);

// Builders on the dialog's character grid.
namespace kit {

// Controls built after the mark move onto the page (and keep their place).
std::size_t Mark(TDialogQIR& dialog);
void MoveToPage(TDialogQIR& dialog, QWidget* page, std::size_t mark);
// Adds a page to the tab control and returns it.
QWidget* AddPage(QTabWidget& pages, std::string_view caption);

TLabelQIR* Label(TDialogQIR& dialog, std::uint16_t col, std::uint16_t row, std::string_view text,
                 std::string_view hint = {});
// A field with its label in front (none for an empty label).
TPrvek* Field(TDialogQIR& dialog, std::uint16_t col, std::uint16_t row, std::string_view label,
              std::uint16_t length, std::uint8_t type, void* data, std::int32_t size,
              std::string_view picture = {}, std::string_view hint = {}, std::uint16_t decimals = 0);
TComboBoxQIR* Combo(TDialogQIR& dialog, std::uint16_t col, std::uint16_t row, std::uint16_t width,
                    tComboItems items, void* data, std::int32_t size, std::string_view label = {},
                    std::string_view hint = {});
TCheckBoxQIR* Check(TDialogQIR& dialog, std::uint16_t col, std::uint16_t row, std::uint16_t width, bool* data,
                    std::string_view caption, std::string_view hint = {});
// A check box over a record's boolean (its byte made 0 or 1 first).
TCheckBoxQIR* Check(TDialogQIR& dialog, std::uint16_t col, std::uint16_t row, std::uint16_t width,
                    tBoolean* data, std::string_view caption, std::string_view hint = {});

// An account row: label, SU and AE (F7 the chart) and the cost centre (F7 the
// cost-centre picker; none when centreCol is 0).
struct tAccountRow {
  TLabelQIR* Caption = nullptr;
  TPrvek* Su = nullptr;
  TPrvek* Ae = nullptr;
  TPrvek* Centre = nullptr;
};
tAccountRow AccountRow(TDialogQIR& dialog, std::uint16_t row, std::string_view label, std::uint16_t suCol,
                       std::uint16_t& su, std::uint16_t& ae, std::int32_t* centre, std::uint16_t centreCol,
                       std::string_view hint = {});
void ShowRow(const tAccountRow& row, bool shown, bool centreShown = true);

// Visible and enabled together.
void Show(QWidget* control, bool shown);

// The page of the ten off-balance currencies of a book: each row's currency
// combo, its SU and AE (F7 the chart for the row's currency) and its cost
// centre (F7 the picker).
void OffBalanceCurrencyRows(TDialogQIR& dialog, std::array<std::int32_t, 10>& currencies,
                            tBookCurrencyBlock (&blocks)[10]);

}  // namespace kit
}  // namespace qir
