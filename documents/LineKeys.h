// The keys of the accounting-document lines: the command codes of the Ctrl
// keys, and the operations of other units that the keys start. The key
// filter and the key dispatcher themselves are members of TAcctDocLines
// (declared in U_Radky.h, built in LineKeys.cpp over one key table).
#pragma once

#include <cstdint>

namespace qir {

// The command codes of the Ctrl keys in the lines, the codes the lists and
// browsers use for the same keys (scan code × 256 + control character,
// except Ctrl L).
inline constexpr int kLineCtrlB = 12290;
inline constexpr int kLineCtrlE = 4613;
inline constexpr int kLineCtrlI = 5897;
inline constexpr int kLineCtrlU = 5653;
inline constexpr int kLineCtrlD = 8196;
inline constexpr int kLineCtrlG = 8711;
inline constexpr int kLineCtrlZ = 11290;
inline constexpr int kLineCtrlP = 6416;
inline constexpr int kLineCtrlS = 7955;
inline constexpr int kLineCtrlK = 9483;
inline constexpr int kLineCtrlF = 8454;
inline constexpr int kLineCtrlR = 4882;
inline constexpr int kLineCtrlL = 9484;
inline constexpr int kLineCtrlF5 = 9908;
inline constexpr int kLineCtrlF6 = 9909;
inline constexpr int kLineCtrlF7 = 9928;
inline constexpr int kLineCtrlF8 = 25856;

// What a Ctrl key (its virtual-key number) stands for in the lines: its
// command code; 0 when the code is withheld (Ctrl D, G and Z outside a VAT
// payer, Ctrl F and R unless the current line is free: payment mark 0 and
// no KLICVSTUPU); a key without a code stays itself (Ctrl A, C, J, T).
int LineCommandCode(int key, bool vatPayer, bool freeLine);

// The operations of other units that the line keys start. The lines run
// them through their seam TAcctDocLines::LineOperations when it is set (the
// answer is the operation's own: confirmed, chosen, written).
enum class tLineOperation : std::uint8_t {
  PrefillFromOpenItemsWithPayments,  // F8
  PrefillFromOpenItems,              // Ctrl F8
  PayIssuedInvoices,                 // F9
  PayReceivedInvoices,               // Alt F9
  PrefillFromPaymentOrder,           // Shift F5
  PrefillFromAccountingCase,         // Shift F7: the picker, then the prefill
  PrefillFromCompensation,           // Shift F9
  TransferToOffBalance,              // Alt F8
  BalanceOffBalanceAccounts,         // Alt F10
  GenerateEquivalentLine,            // Ctrl F6
  CopyDocumentFromYear,              // Ctrl F7
  DetermineBank,                     // Ctrl B
  EditPapPartner,                    // Ctrl A in the partner field
  ReduceVatBySettlement,             // Ctrl A
  ReduceVatByEntered,                // Ctrl C
  ReduceVatByProportional,           // Ctrl J
  ShowBankAccountTurnover,           // Ctrl E
  EditSubsidyTitle,                  // Ctrl T
  ShowBankAccountState,              // Ctrl P
  BulkPaymentSplit,                  // Ctrl F
  BulkPayment,                       // Ctrl R
  ReceivedPrepaymentVat,             // Ctrl L on a DAL line
  EditLineVat,                       // Ctrl D
  CorrectLineVat,                    // Ctrl G
  CancelLineVat,                     // Ctrl Z
  PartnerHelp,                       // F7 in the partner field
  ConfirmDeleteInvoiceLines,         // Ctrl U
};

}  // namespace qir
