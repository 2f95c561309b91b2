// What the dialogs of the invoice books and of the cash desks share: the item
// mappings of their combo boxes, the validity bounds, the tab pages and the
// builders of labelled fields and account rows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ComboItems.h"
#include "base/RunState.h"
#include "base/Str.h"
#include "codelists/CodeListFrame.h"
#include "records/FieldDict.h"
#include "records/Groups.h"
#include "records/InvoiceBookRecords.h"
#include "ui/Dialog.h"
#include "ui/Prvek.h"

class QWidget;
class QTabWidget;

namespace qir {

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

// A dialog of tab pages (the books of invoices) whose checks name the field
// they refuse.
class tPagedDialog : public TDialogQIR {
 public:
  QTabWidget* Pages = nullptr;
  // The fields a check may name.
  std::vector<std::pair<Str, TPrvek*>> Named;

  TPrvek* NamedField(std::string_view name) const;
  // The page keys switch the pages.
  void KeyDownHook(QObject* sender, int& key, Qt::KeyboardModifiers shift) override;
  // Shows the error `message`, turns to `page` (none for -1) and then to the
  // page of the named field, which takes the focus without a new check; the
  // dialog stays open (false).
  bool Refuse(std::string_view message, std::string_view field, int page);
};

// Builders on the dialog's character grid.
namespace kit {
struct tAccountRow;
}

// The dialog of a book of invoices: its pages, the controls that the
// advance type shows and hides, and the account rows of the rounding.
class tBookDialog : public tPagedDialog {
 public:
  // The dialog of `cols` columns, its caption " - pořízení" or " - oprava"
  // after the book's caption in capitals, and a page of `pageRows` rows for
  // each caption.
  std::vector<QWidget*> SetupPages(int cols, int pageRows, std::string_view caption, bool insert,
                                   std::initializer_list<std::string_view> pages);
  // The checks of ExecuteDone run only after O.K., on the controls' values.
  bool Confirmed();
  // The controls of an advance book shown (the prefill then off) or those
  // of the other books.
  void ShowAdvance(bool advance);
  // The kind of the tax documents of advance payments in row `row`, its
  // field in column 50 named "DD_UhradZaloh"; shown for an advance book.
  void AddTaxDocKindRow(std::uint16_t row, std::string_view label, std::string_view hint,
                        std::uint16_t* kind);

  TCheckBoxQIR* AdvanceCheck = nullptr;
  TCheckBoxQIR* PrefillCheck = nullptr;
  TComboBoxQIR* KindCombo = nullptr;
  TComboBoxQIR* CurrencyCombo = nullptr;
  // Shown for an advance book only, and for the others only.
  std::vector<QWidget*> TaxDocKind, NotAdvance;
};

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

// The F7 helps of a document-kind field (the kinds of a module), of a
// partner code and of a cash-desk number.
tHelpRoutine DocumentKindHelp(std::int16_t module);
tHelpRoutine PartnerHelp();
tHelpRoutine CashDeskHelp();

// "Platnost knihy od" mm / yyyy "do" mm / yyyy in `row`, the label from
// column 2; the year fields take `yearPicture`.
void ValidityRow(TDialogQIR& dialog, std::uint16_t row, std::string_view label, std::int32_t& fromMonth,
                 std::int32_t& fromYear, std::int32_t& toMonth, std::int32_t& toYear,
                 std::string_view yearPicture = {});
// The four checked due days in `row` from column `col`, nine columns apart,
// each followed by `between`, the last by `after`.
void DueCheckRow(TDialogQIR& dialog, std::uint16_t row, std::string_view label, std::uint16_t col,
                 std::uint16_t* days, std::string_view between, std::string_view after);
// The cash desks of cash and card payments of a book, named
// "POKLADNA_CASH" and "POKLADNA_CARD" for the checks.
struct tFieldPlace {
  std::uint16_t Col, Row;
  std::string_view Label;
};
void CashDeskFields(tPagedDialog& dialog, const tFieldPlace& cash, std::uint16_t& cashDesk,
                    const tFieldPlace& card, std::uint16_t& cardDesk);

// The page of the ten off-balance currencies of a book: each row's currency
// combo, its SU and AE (F7 the chart for the row's currency) and its cost
// centre (F7 the picker).
void OffBalanceCurrencyRows(TDialogQIR& dialog, std::array<std::int32_t, 10>& currencies,
                            tBookCurrencyBlock (&blocks)[10]);

}  // namespace kit
}  // namespace qir
