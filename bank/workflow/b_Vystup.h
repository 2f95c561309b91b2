// Payment-order export: the menu entries "&Tuzemské příkazy k úhradě" and
// "&Zahraniční příkazy k úhradě", the order work files filled from the
// payment-order file LBPU, the lists in which the user picks own accounts
// and orders, the dispatch of a format identifier to its writer, and the
// stamp of the orders sent.
//
// A run: the choice of the format (b_Vybery); the unsent orders of the
// format's bank copied into the three order work files; the own accounts
// and the orders picked; the writer of the identifier writes the bank file,
// which stays under a temporary name; after " ~a~no " one change stamps the
// exported lines and gives the file its name, saved whole or not at all;
// after " Esc - ~n~e " the file takes its name and nothing is stamped. The
// work files, the parameter block and a bank file never named go on every
// way out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "bank/formats/PaymentOrderFiles.h"
#include "base/Cp1250.h"
#include "base/Str.h"
#include "ui/a_Select.h"

namespace qir {

class tCollection;
class tSortedCollection;
class tOrderFileHold;
struct TBankParamBlock;

// The menu commands: domestic orders (true) or foreign orders (false).
void RunPaymentOrderExport(bool domestic);

// The payment-order file LBPU in the fiscal-year directory of the bank data
// path, opened shared and created when missing; its Ok tells whether it
// opened.
std::unique_ptr<tSoubor> OpenPaymentOrderFile();

// Creates the three work files, opens LBPU (orders), locks the headers and
// lines work files and fills them with the unsent orders of the format's
// bank. False after the message; the caller erases the work files.
bool BuildPaymentOrderWorkFiles(std::uint16_t& accountCount, std::string_view formatId,
                                std::unique_ptr<tSoubor>& orders, TPaymentOrderAccountsFile& accounts,
                                TPaymentOrderHeadersFile& headers, TPaymentOrderLinesFile& lines);

// The own accounts to export from ("account/bank" texts of 23 characters):
// the only one without a list, else those marked in tSelekceBankUctu.
bool SelectBankAccounts(std::uint16_t accountCount, tCollection& chosen, TPaymentOrderAccountsFile& accounts);

// The orders of the chosen accounts marked in tSelekcePlateb, as the
// lines-file keys of their order records, sorted.
bool SelectPaymentOrders(tSortedCollection& selected, TPaymentOrderHeadersFile& headers,
                         TPaymentOrderLinesFile& lines, bool domestic, const tCollection& chosen);

// What a writer gets besides the orders, the work files, the parameters and
// the creation date.
enum class tWriterExtra : std::uint8_t { None, BankCode };

using tPaymentOrderWriterCall = bool (*)(const tCollection& selected, TPaymentOrderHeadersFile& headers,
                                         TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                         str10& created, std::string_view bankCode);

// One row of the writer table: the first Length characters of the
// identifier equal Identifier. A row of 4 characters marked OtherVariants
// serves the bank code only when no row of 6 characters of the same code
// matches.
struct tPaymentOrderWriterRow {
  std::uint8_t Length;
  std::string_view Identifier;
  bool OtherVariants;
  std::string_view Writer;
  tWriterExtra Extra;
  tPaymentOrderWriterCall Write;
};

// The writer table, in the order in which the identifiers are tested.
const std::vector<tPaymentOrderWriterRow>& PaymentOrderWriters();
// The writer of formatId: an identifier with "/S" in characters 5 and 6 goes
// to the SEPA writers ("2700": pain.001.001.02, any other bank:
// pain.001.001.03), every other one to its row of the table; nullptr when
// none serves it.
const tPaymentOrderWriterRow* FindPaymentOrderWriter(std::string_view formatId);

// Calls the writer of formatId; its result. An identifier that no writer
// serves: "Není algoritmus pro zpracování vstupu …" and false.
bool DispatchPaymentOrderWriter(std::string_view formatId, const tCollection& selected,
                                TPaymentOrderHeadersFile& headers, TPaymentOrderLinesFile& lines,
                                const TBankParamBlock& params, str10& created);

// Tests: the dispatcher calls the hook instead of the writer it chose, with
// the row, the bank code (empty unless the row passes it) and the call of
// the writer itself; an empty function restores the writers.
using tPaymentOrderWriterHook = std::function<bool(
    const tPaymentOrderWriterRow& row, std::string_view bankCode, const std::function<bool()>& write)>;
void SetPaymentOrderWriterHook(tPaymentOrderWriterHook hook);

// Asks whether to stamp the exported orders. Yes: LBPU is write-locked and
// one change stamps every line of the lines work file of the chosen orders
// with IMPORT_BANKA 1 and DATUM_BANKA `created`, and gives the held bank
// file its name; a line changed, stamped, locked or gone elsewhere since the
// filling, or a name that cannot be given, refuses the whole change and the
// file. No: the file takes its name, nothing is stamped. True when the bank
// file stands under its name; what the writer left for after the naming
// then runs.
bool StampPaymentOrdersSent(tSoubor& orders, const tCollection& selected, std::string_view created,
                            TPaymentOrderLinesFile& lines, tOrderFileHold& hold);

// The filling and the stamp of an LBPU of more records than this show the
// progress window.
inline std::int32_t ExportProgressThreshold = 2000;
// Tests: called with the progress window's texts and maximum when it opens.
inline std::function<void(std::string_view text, std::int32_t maximum)> ExportProgressOpened;
// Tests: the n-th line of the stamp fails as a write error (0: none).
void SetStampWriteFault(int n);

// A list over one of the order work files: its page buffer of records.
class tOrderSelector : public TSelector {
 public:
  // caption: of the buffer's message when it cannot be allocated.
  tOrderSelector(tSoubor& file, std::string_view caption, QWidget* parent);

  bool OpenSelectionFile() override;
  bool SetLength_BufferOfRecord_BufferOfHash() override;
  void LoadRow(int n) override;
  void CopyRow(int from, int to) override;
  using TSelector::KeyOfRow;
  void KeyOfRow(int row, std::uint16_t index, Str& key) override;

  std::vector<TPaymentOrderValueRec> BufferOfRecord;

 protected:
  const TPaymentOrderValueRec& Row(int row) const { return BufferOfRecord[static_cast<std::size_t>(row)]; }

 private:
  tSoubor& file_;
  Str caption_;
};

// The list of own accounts: one row per account and bank code.
class tSelekceBankUctu : public tOrderSelector {
 public:
  explicit tSelekceBankUctu(TPaymentOrderAccountsFile& accounts, QWidget* parent = nullptr);
  void FormatLine(int row, Str& line) override;
};

// The list of orders of the chosen accounts, domestic or foreign.
class tSelekcePlateb : public tOrderSelector {
 public:
  tSelekcePlateb(TPaymentOrderHeadersFile& headers, const tCollection& chosen, bool domestic,
                 QWidget* parent = nullptr);
  bool AcceptRecord() override;
  void FormatLine(int row, Str& line) override;

 private:
  const tCollection& chosen_;
  bool domestic_;
};

// The row texts of the two lists after the mark.
Str BankAccountListLine(const TPaymentOrderValueRec& account);
Str PaymentOrderListLine(const TPaymentOrderValueRec& order, bool domestic);

inline constexpr std::string_view kAccountListHeader = "  Číslo účtu        /kód banky"_w;
inline constexpr std::string_view kDomesticOrderListHeader =
    "   Číslo účtu        /kód  ÚH Dat.splat. Přík    Částka Dat.vystavení"_w;
inline constexpr std::string_view kForeignOrderListHeader =
    "   Číslo účtu        /kód  ÚH Dat.splat. Přík        Částka Dat.vystavení"_w;

}  // namespace qir
