// The instalment calendar of a received invoice: the file LSPK, the loading
// of one invoice's instalments into a work file keyed by due date, and the
// calendar window over that work file (regular payments, editing one
// instalment, the value of the payment orders issued for it, deleting it).
// The window changes only the work file; the caller decides what to keep.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/Str.h"
#include "invoices/InvoiceFiles.h"
#include "records/InvoiceRecords.h"
#include "records/WorkFiles.h"
#include "ui/a_Browse.h"

class QToolButton;

namespace qir {

// LSPK, "Splátkový kalendář faktur došlých": "LSPK" + the fiscal-year code in
// the fiscal-year directory of the liquidation data path, 58-byte
// TInstalmentRec, the keys of "LSPK" (index 1 begins with IDENTIFIKACE).
class tFileLSPK : public tInvoiceDataFile {
 public:
  tFileLSPK() : tInvoiceDataFile("LSPK") {}

  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override {
    DefineInstalmentFile(name, description, recordLength, keyCount, keys);
  }
  Str BuildKey(std::int16_t index, const void* source) override { return BuildInstalmentKey(index, source); }

  void DefineInstalmentFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                            tKeyTable& keys) {
    tInvoiceDataFile::DefineFile(name, description, recordLength, keyCount, keys);
  }
  Str BuildInstalmentKey(std::int16_t index, const void* source) {
    return tInvoiceDataFile::BuildKey(index, source);
  }
};

// The key of the instalment work file: the due date as yyyymmdd in 10 digits.
Str InstalmentWorkKey(const TInstalmentRec& instalment);
// An empty instalment work file; nullptr when it cannot be created.
std::unique_ptr<tWorkFile> CreateInstalmentWorkFile();

// The instalments of the invoice (its first 15 characters) from an open
// LSPK, in index order. A non-empty identification without a file gives
// none; an empty identification an empty work file.
std::unique_ptr<tWorkFile> LoadInstalmentWorkFile(std::string_view ident, tSoubor* instalments);

// The due dates of a regular payment: `count` dates from `first`, each
// `monthsApart` months after the one before, on the first date's day or the
// last day of a shorter month. The first date stays as given.
std::vector<str10> RegularPaymentDates(std::string_view first, int count, int monthsApart);

// The list line and header of an invoice with (foreign) or without a currency.
Str InstalmentListLine(const TInstalmentRec& instalment, const TReceivedInvoiceHeaderRec& invoice);
Str InstalmentListHeader(bool foreign);

class tSplatkovyKalendar : public TBrowser {
 public:
  explicit tSplatkovyKalendar(QWidget* parent = nullptr);
  ~tSplatkovyKalendar() override;

  bool OpenFile() override;
  bool SetLength_BufferOfRecord_BufferOfHash() override;
  void CloseFile() override;
  void ApplyAccessRights() override;
  void IndexCaption(Str& caption) override;
  void LoadRow(int n) override;
  void CopyRow(int from, int to) override;
  void FormatLine(int row, Str& line) override;
  void KeyOfRow(int row, Str& key) override;
  void ZpracujRadek(int row, Str& key, std::int32_t& recNo) override;
  void PridejVetu(Str& key, std::int32_t& recNo) override;
  void ZrusVetu(int row) override;
  void ExtraKeyAction() override;

  // Ctrl+Enter or "Pravidelná platba"; the key of the first instalment added.
  bool GenerateRegularPayments(Str& key);
  // The dialog of one instalment (new or existing) on CurrentRecord; true
  // when accepted.
  bool EditInstalment(bool isNew);
  // The tool button: the value of the payment orders of the current row.
  void EditInstalmentOrderValue();
  // Wires the action buttons and the tool button after Init.
  void SetUpButtons();

  std::vector<TInstalmentRec> BufferOfRecord;
  TInstalmentRec CurrentRecord{};
  TReceivedInvoiceHeaderRec InvoiceHeader{};
  bool CalendarChanged = false;
  bool ForInvoice = false;
  tWorkFile* WorkFile = nullptr;
  QToolButton* OrderValueButton = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceChooseButton();
  bool RowInstalment(TInstalmentRec& instalment) const;
  bool AddInstalment(const TInstalmentRec& instalment, Str& key, std::int32_t& recNo);
};

// The calendar window over the work file (created empty when missing). With
// `forInvoice` it only shows. Returns in total the sum of PLATBA over the
// work file at 2 decimals, also when the window could not start, and in
// changed whether anything was changed.
void ShowInstalmentCalendar(const TReceivedInvoiceHeaderRec& invoice, bool forInvoice,
                            std::unique_ptr<tWorkFile>& workFile, double& total, bool& changed);

}  // namespace qir
