// The order dialog: one order on two pages, " identifikační údaje " (code,
// type, name, customer, dates, the end of the order, supplier, payment form
// and invoice books) and " rekapitulace " (the four invoicing totals). The
// customer is an external address, the supplier an own address; the dialog
// shows their current names, addresses and bank data and offers to correct
// the names stored with the order when they differ.
#pragma once

#include <Qt>
#include <cstdint>

#include "records/AddressRecs.h"
#include "records/CodeListRecords.h"
#include "ui/Dialog.h"

class QTabWidget;
class QWidget;
class QPushButton;

namespace qir {

class tAktualizaceZakazek;
class tSoubor;
class TPrvek;
class TLabelQIR;

class tDialogZakazek : public TDialogQIR {
 public:
  tDialogZakazek(tAktualizaceZakazek& list, bool isNew);

  tAktualizaceZakazek& List;
  const bool IsNew;
  TOrderRecord Order{};  // the working copy
  tVetaExtAdresa Customer{};
  TOwnAddressRecord Supplier{};

  QTabWidget* Pages = nullptr;
  TPrvek* CodeField = nullptr;
  TLabelQIR* CodeLabel = nullptr;  // stands for the code field when the code is fixed
  TPrvek* CustomerField = nullptr;
  TLabelQIR* CustomerLines[3]{};
  TPrvek* SupplierField = nullptr;
  TLabelQIR* SupplierName = nullptr;
  TLabelQIR* SupplierBank = nullptr;
  TLabelQIR* SupplierAccount = nullptr;
  TPrvek* BookField = nullptr;
  TPrvek* AdvanceBookField = nullptr;
  TPrvek* RefusedField = nullptr;  // the book field the check refused
  TPrvek* InvoicedField = nullptr;
  TPrvek* PaidField = nullptr;
  TLabelQIR* PercentLabel = nullptr;
  TLabelQIR* RecapTitle = nullptr;
  QWidget* EndedLabel = nullptr;  // an ended order: a click revokes the end
  QPushButton* EndButton = nullptr;

  bool ExecuteDone() override;
  void KeyDownHook(QObject* sender, int& key, Qt::KeyboardModifiers shift) override;
  void FocusPassing(QWidget* from, QWidget* to) override;

  // The page the controls built since `mark` (a count of Components()) go on.
  void MoveToPage(QWidget* page, std::size_t mark);
  void RefreshPercent();
};

// Runs the dialog on the list's current record; true when confirmed, with
// the current record replaced by the edited order (DATUM and CAS stamped
// when a total changed).
bool EditOrderDialog(tAktualizaceZakazek& list, bool isNew);
void BuildOrderIdentificationPage(tDialogZakazek& dialog, bool isNew, QWidget* page, tSoubor* jobSheets);

// The field handlers (field: the field left; none while the dialog opens).
void OrderCustomerRefresh(tDialogZakazek& dialog, TPrvek* field);
void OrderSupplierRefresh(tDialogZakazek& dialog, TPrvek* field);
// False when a book field names a book of the wrong kind (after the message).
bool CheckOrderInvoiceBooks(tDialogZakazek& dialog, TPrvek* field);
// The button handlers.
void EndOrder(tDialogZakazek& dialog);
void RevokeOrderEnd(tDialogZakazek& dialog);
void OrderSupplementaryData(tDialogZakazek& dialog);

}  // namespace qir
