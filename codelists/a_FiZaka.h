// Orders (file "Zaka"): the jobs for customers that costs and invoices are
// booked against. Other subsystems read them through the shared instance
// (OpenOrderFile, GetOrder) and keep their invoicing totals up to date
// (AddOrderBillingAmounts); the edit dialog is codelists/a_DlgZaka.
//
// Key 1 (10): CollationKey(ZAKAZKA, 10).
// Key 2 (40): CollationKey(NAZEV_ZAKAZKY, 30), CollationKey(ZAKAZKA, 10).
// Key 3 (50): CollationKey(EA_FIRMA, 30), CollationKey(EA_CODE, 10),
//             CollationKey(ZAKAZKA, 10).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "codelists/CodeListFrame.h"
#include "records/CodeListRecords.h"
#include "records/WorkFiles.h"

namespace qir {

extern const tCodeListDef kOrderList;

Str OrderKey(std::int16_t index, const void* record);

// The file object of the orders.
class TOrderFile : public tCodeListFile {
 public:
  TOrderFile() : tCodeListFile(kOrderList) {}
};

// The column header of the lists of orders.
Str OrderListHeader();

class tAktualizaceZakazek : public tCodeListOf<TOrderRecord> {
 public:
  explicit tAktualizaceZakazek(QWidget* parent = nullptr) : tCodeListOf(kOrderList, parent) {}
  ~tAktualizaceZakazek() override;

  // The list holds the shared instance open while it runs, beside its own
  // file object.
  bool OpenFile() override;
  void CloseFile() override;
  void FormatRecord(const void* record, Str& line) override;
  // The order dialog (codelists/a_DlgZaka).
  bool EditDialog(bool insert) override;
  // Insert and Alt+F7 with the next code proposed.
  void PridejVetu(Str& key, std::int32_t& recNo) override;
  // An order carried over into the next year, or with job-sheet items, is
  // not deleted.
  void ZrusVetu(int row) override;
  // F4: the print forms of type 35, else the text listing.
  void PrintList() override;

 private:
  bool holdsShared_ = false;
};
using tVyberZakazku = tCodeListPicker<tAktualizaceZakazek>;

// The shared instance: every Open counts, the last Close frees it.
bool OpenOrderFile();
void CloseOrderFile();
// The open shared instance, or none.
tCodeListFile* OrderFile();

// The order of a code: 0 read, 1 the orders file is not available, 2 no such
// order. A closed shared instance is opened for the call (the file must
// exist) and closed again.
inline constexpr std::uint8_t kOrderRead = 0;
inline constexpr std::uint8_t kOrderFileMissing = 1;
inline constexpr std::uint8_t kOrderMissing = 2;
std::uint8_t GetOrder(std::string_view code, TOrderRecord& record);

// Adds the amounts to the four invoicing totals of an order (each sum
// rounded to 2 decimals) and stamps DATUM and CAS. Unless noLock the record
// is locked for the change (one try; a refusal is reported and nothing
// changes). A closed shared instance is opened for the call.
void AddOrderBillingAmounts(std::string_view code, bool noLock, double invoiced, double paid, double advances,
                            double advancesPaid);

// A temporary work file of order records keyed by the order code; none when
// it cannot be created.
std::unique_ptr<tWorkFile> CreateOrderWorkFile();

// The proposal of the code of a new order: the last code in key-1 order plus
// one, padded with "0" to its length ("0000000001" in an empty file). False
// when the last code is not a number (nothing proposed) or the proposal is
// taken.
bool NextOrderCode(tSoubor& file, str10& code);

bool SelectOrderByCode(str10& code, TOrderRecord* chosen = nullptr);

void EditOrders();

}  // namespace qir
