// Currencies (file "MENY"): the foreign currencies the firm works with, a
// three-letter code, a name and the country. The domestic currency is the
// installation's (NationalCurrencyCode) and need not stand in the list.
//
// Codes compare by their first three characters as a collation key, trimmed:
// "eur" and "EUR" are one currency, an empty code equals three blanks, and a
// leading blank stays part of the code (" EUR" reads as " EU").
//
// No currency function keeps the file open: each opens a file object of its
// own for the call.
#pragma once

#include <memory>
#include <string_view>

#include "base/ComboItems.h"
#include "codelists/CodeListFrame.h"
#include "records/CodeListRecords.h"

namespace qir {

extern const tCodeListDef kCurrencyList;

// The file object of the currency list.
using TCurrencyFile = tCodeListFile;

class tEditCisMen : public tCodeListOf<TCurrencyRecord> {
 public:
  explicit tEditCisMen(QWidget* parent = nullptr) : tCodeListOf(kCurrencyList, parent) {}
  // The picker shows the header of the codes and names alone.
  bool Init(int width, int rows, std::string_view caption, std::string_view header, std::string_view mode,
            std::uint16_t windowNumber) override;
  // The picker deletes nothing.
  void ZrusVetu(int row) override;
  // The captions of insertion and edit; F7 on "Země" picks a state.
  void AddDialogControls(tCodeListDialog& dialog) override;
};
using tVyberMenu = tCodeListPicker<tEditCisMen>;

// The picker opened at the code as typed; on a choice the code (and the
// record, when asked for) is handed back.
bool SelectCurrency(str3& code, TCurrencyRecord* chosen = nullptr);
// The menu command "Číselník cizích měn".
void EditCurrencies();

// A currency file object (shared, created when missing); false without one.
bool OpenCurrencyFile(std::unique_ptr<TCurrencyFile>& file);
// The currency of a code through an open file object; without one, or when
// there is no such currency, false with a record that holds only the code.
bool FindCurrencyInFile(std::string_view code, tSoubor* file, TCurrencyRecord& record);
// The same with a file object of its own.
bool FindCurrency(std::string_view code, TCurrencyRecord& record);

// The code names a foreign currency: not empty and not the domestic one,
// whether or not it is listed.
bool IsForeignCurrency(std::string_view code);
// The two codes name the same currency.
bool SameCurrencyCode(std::string_view a, std::string_view b);
// The code as it is stored and shown: trimmed, the domestic code for an empty
// one, padded to 3. The case of the source stays.
str3 NormalizeCurrencyCode(std::string_view code);
// The items of a currency combo box: `first` (a placeholder such as "---"),
// then every listed code in code order, so that the item number of a currency
// is its position in the list. Only `first` without a readable list.
tComboItems BuildCurrencyList(std::string_view first);
// The position (from 1, in code order) of a foreign currency in the list; 0
// for the domestic one, and 0 after an error window for a foreign code that
// is not listed (it is treated as domestic then).
int CheckForeignCurrency(std::string_view code);

}  // namespace qir
