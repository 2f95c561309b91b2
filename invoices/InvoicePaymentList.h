// The payments of one invoice: the list window over the payment file with its
// detail dialog, and the two services the accounting-document lines use
// (ReadIssuedInvoiceUnpaid, OpenIssuedInvoicePaymentFiles).
//
// The list frame (tInvoicePaymentList) works on the fields both payment
// records share (tPaymentView) and both headers share (tPaymentInvoiceView);
// a side supplies its records, files and the points where the issued and the
// received list differ (tPaymentListSide and the virtual operations below).
// tPaymentListOf is the frame over one side's records and files:
// tEditujUhradyFa is the issued side over FAHL/FaUF, tEditujUhradyLFD the
// received side over LFHL/LFUF.
//
// View mode only looks. Edit mode adds (Insert, F10 "Dopočet" for the unpaid
// rest), edits (Enter) and deletes (Delete) payments. Each change is one
// change of the data: the payment and the header's delete and append through
// the header file's write hook, which moves the paid and unpaid amounts by
// the payment added, changed or deleted,
// under the header's single-try lock; a refused lock or a failed write
// changes nothing. Orders, settlements and CASTKA_PRIKAZU stay untouched.
//
// List line (1-based columns, issued side):
//    1      blank
//    2-19   paying document, mask "*" (18 blanks when empty)
//   21-30   Datum
//   32-     kinds 3 and 4: currency amount (14) + code + blank, or 19 blanks
//           when zero; home amount (14) + home code, or 18 blanks when zero.
//           Other kinds: currency amount (14) + code + blank, then for a
//           payment with MENA the home amount (14) + home code.
//           Foreign invoice: the rate (10, 6) + home code + " za " + units
//           + currency, or 31 blanks when either amount is zero.
#pragma once

#include <QPointer>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/Cp1250.h"
#include "base/Str.h"
#include "invoices/InvoiceFiles.h"
#include "records/Groups.h"
#include "records/InvoicePaymentRecords.h"
#include "records/InvoiceRecords.h"
#include "ui/Dialog.h"
#include "ui/a_Browse.h"

class QPushButton;
class QToolButton;

namespace qir {

class tZahlFakt;
class TPrvek;
class TLabelQIR;
class TComboBoxQIR;

// The fields of a payment record that the list and its dialog use, by the
// issued record's names.
struct tPaymentView {
  str20 IdentifikaceFa;
  str15 CisloFa;
  str20 IdentifikaceUD;
  std::int32_t RadekUD = 0;
  double Uhrada = 0;
  str10 Datum;
  std::uint8_t DRUH_VSTUPU = 0;
  str10 VS;
  std::uint8_t DRUH_UHRADY = 0;
  str3 MENA;
  double UHRADA_MENA = 0;
  std::uint8_t TYP = 0;
  str10 PartnerCode;
  str30 PartnerName;
  str10 DATUM_VYSTAVENI_DD;
  tPaymentVatGroup DD_ZFa{};
};

// The fields of the invoice header that the list, the dialog and the
// settlement listing use.
struct tPaymentInvoiceView {
  str15 Identifikace;
  str10 VAR_SYM;
  std::uint8_t TYP = 0;
  str3 NazevMeny;
  double CastkaCelkem = 0;
  double Kurz = 0;
  double MnozstviKurzu = 0;
  std::uint16_t Storno = 0;
  str15 IdStorno;
  str10 PartnerCode;
  str30 Name1, Name2, Name3;
};

// The texts, sizes and rules that set the two lists and their dialogs apart;
// the defaults are the issued side's.
struct tPaymentListSide {
  // The list.
  std::string_view EditLetters = "L INS DEL ENTER";
  std::string_view ViewLetters = "L VYBER";
  bool RateHeadingInView = true;         // "Kurz úhrady" in the view-mode header
  bool OverpaymentNamesHomeCode = true;  // "Celková úhrada v " + code + ...
  bool DuplicateEndMark = true;          // " ^C" after the duplicate message
  bool ZeroHomeGapByCode = false;        // 15 + code length instead of 18 blanks
  bool RefuseInsertInView = false;       // Insert in view mode refused before reading
  int NumberLength = 10;                 // CisloFa of a new payment
  // The dialog.
  std::string_view Caption = "Úhrada faktury vydané"_w;
  std::string_view ViewCaption = " Zobrazení detailu úhrady faktury vydané"_w;
  int Rows = 10, Columns = 60;
  std::uint8_t NewInputKind = 3;
  bool TopUpInYear = false;  // F10 also in the year field
  bool VsRow = true;         // the variable-symbol row (row 6)
  int InputKindRow = 7, InputKindWidth = 18;
  int KindRow = 8, KindPad = 10, KindWidth = 39;
  int ButtonsRow = 9, RateRow = 10;
  bool ChecksOnConfirm = true;  // band sum and duplicate key in the dialog
  // The VAT group of a stored advance payment: band 0 is rebuilt by the
  // stored band alone (and kept after a breakdown), the tax date is kept.
  bool VatGroupByStoredBand = false;
};
extern const tPaymentListSide kIssuedPaymentSide;
extern const tPaymentListSide kReceivedPaymentSide;

class tDialogUF;

// The list frame of the payments of one invoice.
class tInvoicePaymentList : public TBrowser {
 public:
  explicit tInvoicePaymentList(const tPaymentListSide& side, QWidget* parent = nullptr);
  ~tInvoicePaymentList() override;

  // ---- what a side supplies ------------------------------------------------
  virtual tPaymentView ViewOf(const void* payment) const = 0;
  // Writes the view's fields into a payment record (other fields kept).
  virtual void PutView(const tPaymentView& view, void* payment) const = 0;
  virtual void* RowPayment(int row) = 0;
  virtual void* WorkPayment() = 0;
  virtual std::size_t PaymentSize() const = 0;
  virtual tPaymentInvoiceView InvoiceView() const = 0;
  // Opens the side's own payment file into DataFile; false when it cannot.
  virtual bool OpenOwnPaymentsFile() = 0;
  virtual void FreeOwnPaymentsFile() = 0;
  // The header file for a change (opened), or none after its message.
  virtual std::unique_ptr<tInvoiceHeaderFile> OpenHeaderFile() = 0;
  virtual std::size_t HeaderSize() const = 0;
  // The sums of all payments of the invoice in the open payment file.
  virtual tPaymentSums SumAllPayments() = 0;
  // The message of a header locked elsewhere (cancel: a delete).
  virtual Str HeaderLockedMessage(bool cancel) const = 0;
  // The sort orders the list offers (OpenFile).
  virtual void RestrictSortOrders();
  // The window's width in columns.
  virtual int WindowColumns() const;
  // Places the window at the caller's edges.
  virtual void PlaceWindow(int left, int top);
  // The header label and the list below the hidden tool panel.
  virtual void LayoutParts();
  // The VAT breakdown of the detail dialog: offered, and run (true when
  // confirmed; the dialog's bands and amounts are then the new ones).
  virtual bool OffersVatBreakdown(const tDialogUF& dialog) const;
  virtual bool RunVatBreakdown(tDialogUF& dialog);
  // The settlement listing of the current row's payment.
  virtual void ListSettlements();
  // The header file a settlement listing may read (received side: LFHL).
  virtual tSoubor* InvoiceHeadersFile() const { return nullptr; }

  // ---- TBrowser ------------------------------------------------------------
  void SetPageSize() override { PageSize = 4; }
  bool OpenFile() override;
  void CloseFile() override;
  bool AcceptRecord() override;
  void IndexCaption(Str& caption) override { caption.clear(); }
  void KeyOfRow(int row, Str& key) override;
  void FormatLine(int row, Str& line) override;
  void ZpracujRadek(int row, Str& key, std::int32_t& recNo) override;
  void PridejVetu(Str& key, std::int32_t& recNo) override;
  void ZrusVetu(int row) override;
  void ExtraKeyAction() override;
  void EnableControls(bool enable) override;
  // The detail dialog of Work; true when confirmed (Work then holds it).
  virtual bool EditPayment(bool newPayment);
  // The side's detail dialog.
  virtual std::unique_ptr<tDialogUF> NewDetailDialog(bool newPayment);

  // Builds and runs the list; the window is freed by the caller.
  void Run(const tPaymentInvoiceView& invoice, tSoubor* payments, bool edit, int left, int top);
  // The total in the home currency, the caption and the column header.
  double HomeTotal() const;
  Str Caption() const;
  Str ColumnHeader(bool edit) const;
  Str OverpaymentQuestion() const;
  Str DuplicateMessage() const;
  // Over-paid: the total is at least 0 and the paid sum above it, or below 0
  // and the paid sum below it.
  bool Overpaid() const;
  void RecomputeSums();

  const tPaymentListSide& Side;
  tPaymentInvoiceView Invoice;
  double PaidHome = 0;
  double PaidInCurrency = 0;
  bool EditAllowed = false;
  bool TopUpPending = false;
  bool PaymentsFileGiven = false;
  QPushButton* SettlementsButton = nullptr;
  QPushButton* TopUpButton = nullptr;

 protected:
  // One change: op 0 appends `payment`, 1 stores it over `old`, 2 deletes
  // `old`; then the header is rewritten through its hook. False, with
  // nothing written, on a refused lock or a failed write.
  bool WriteWithHeader(int op, const void* old, const void* payment);
  void BuildEditButtons();
  void LayoutEditButtons();

 private:
  void resizeEvent(QResizeEvent* event) override;
};

// The detail dialog of one payment.
class tDialogUF : public TDialogQIR {
 public:
  tDialogUF(tInvoicePaymentList& list, bool newPayment, QWidget* parent = nullptr);
  ~tDialogUF() override;

  struct tEntry {
    std::uint16_t Month = 0;
    std::uint16_t Year = 0;
    std::uint16_t Series = 0;
    std::int32_t Number = 0;
    std::int32_t Line = 0;
    str10 Date;
    double Amount = 0;
    double AmountInCurrency = 0;
    std::uint8_t InputKind = 0;
    str10 Vs;
    std::uint8_t Kind = 0;
    str3 Currency;
  };

  tInvoicePaymentList& List;
  const tPaymentListSide& Side;
  tPaymentInvoiceView Invoice;
  tSoubor* PaymentsFile = nullptr;
  tEntry Entry;
  tPaymentVatGroup VatBands{};
  str10 TaxDate;
  tPaymentView StoredPayment;
  double UnpaidInCurrency = 0;
  double UnpaidHome = 0;
  str20 InvoiceKey;
  bool NewPayment = false;
  bool EditAllowed = false;
  // The VAT breakdown closed the dialog as confirmed (received side).
  bool ClosedByBreakdown = false;

  TPrvek* AmountField = nullptr;
  TPrvek* AmountInCurrencyField = nullptr;
  TPrvek* YearField = nullptr;
  TLabelQIR* HomeCodeLabel = nullptr;
  TLabelQIR* CurrencyLabel = nullptr;
  QToolButton* VatButton = nullptr;

  // Runs the dialog as the mode says; true when the values were confirmed
  // and stored into the list's Work.
  bool Run();
  // The document identification of the entry.
  str20 DocIdent() const;
  // The unpaid rest into both amounts.
  void TopUp();

  void KeyDownHook(QObject* sender, int& key, Qt::KeyboardModifiers shift) override;
  bool ExecuteDone() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void ShowVat();
  void StoreInto(tPaymentView& work) const;
};

// ---- the sides ---------------------------------------------------------------

// A side's list: the frame over the side's header, payment records and files.
template <class Role>
class tPaymentListOf : public tInvoicePaymentList {
 public:
  using Payment = typename Role::Payment;
  tPaymentListOf(const tPaymentListSide& side, const typename Role::Header& invoice, QWidget* parent);
  ~tPaymentListOf() override;

  tPaymentView ViewOf(const void* payment) const override;
  void PutView(const tPaymentView& view, void* payment) const override;
  void* RowPayment(int row) override { return &Rows[static_cast<std::size_t>(row)]; }
  void* WorkPayment() override { return &Work; }
  std::size_t PaymentSize() const override { return sizeof(Payment); }
  tPaymentInvoiceView InvoiceView() const override;
  bool OpenOwnPaymentsFile() override;
  void FreeOwnPaymentsFile() override;
  std::unique_ptr<tInvoiceHeaderFile> OpenHeaderFile() override;
  std::size_t HeaderSize() const override { return sizeof(typename Role::Header); }
  tPaymentSums SumAllPayments() override;
  Str HeaderLockedMessage(bool cancel) const override;

  bool SetLength_BufferOfRecord_BufferOfHash() override;
  void LoadRow(int n) override;
  void CopyRow(int from, int to) override;

  std::vector<Payment> Rows;
  std::vector<std::int32_t>& RowRecordNumbers = BufferOfHash;
  Payment Work{};
  typename Role::Header Header{};

 private:
  std::unique_ptr<typename Role::PaymentFile> own_;
};
extern template class tPaymentListOf<tIssuedInvoiceRole>;
extern template class tPaymentListOf<tReceivedInvoiceRole>;

class tEditujUhradyFa : public tPaymentListOf<tIssuedInvoiceRole> {
 public:
  explicit tEditujUhradyFa(const TIssuedInvoiceHeaderRec& invoice, QWidget* parent = nullptr);
  ~tEditujUhradyFa() override;

  bool RunVatBreakdown(tDialogUF& dialog) override;
};

// The detail dialog of a received invoice's payment (the received side's
// texts, sizes and rules come from kReceivedPaymentSide).
class tDialogUFD : public tDialogUF {
 public:
  using tDialogUF::tDialogUF;
};

class tEditujUhradyLFD : public tPaymentListOf<tReceivedInvoiceRole> {
 public:
  explicit tEditujUhradyLFD(const TReceivedInvoiceHeaderRec& invoice, QWidget* parent = nullptr);
  ~tEditujUhradyLFD() override;

  bool ViewOnly() const { return !EditAllowed; }

  void RestrictSortOrders() override {}
  int WindowColumns() const override;
  void PlaceWindow(int left, int top) override;
  void LayoutParts() override;
  bool OffersVatBreakdown(const tDialogUF& dialog) const override;
  bool RunVatBreakdown(tDialogUF& dialog) override;
  void ListSettlements() override;
  tSoubor* InvoiceHeadersFile() const override { return InvoiceHeaders; }
  std::unique_ptr<tDialogUF> NewDetailDialog(bool newPayment) override;

  // The two modes as the entry points run them (the window is freed by the
  // caller): edit opens its own LFUF and always places the window; view
  // uses `payments` when given and centres the window when top is MaxInt.
  void RunEdit(tSoubor* headers, int top, int left);
  void RunView(tSoubor* payments, int left, int top);

  tSoubor* InvoiceHeaders = nullptr;  // LFHL of the overview, for the settlements
};

// The payment list of a received invoice, modal, in edit mode over its own
// LFUF: the window's left edge is left + 4 and its bottom 4 pixels above top.
// `headers` (LFHL) is only read by the settlement listing.
void EditReceivedInvoicePayments(const TReceivedInvoiceHeaderRec& invoice, tSoubor* headers, int top,
                                 int left);
// The same in view mode; `payments` (LFUF) is used and left open when given. A
// top of MaxInt centres the window.
void ViewReceivedInvoicePayments(const TReceivedInvoiceHeaderRec& invoice, tSoubor* payments, int left,
                                 int top);

// The payment list of an issued invoice, modal. `payments` (FaUF) is used and
// left open when given. A top of MaxInt centres the window; otherwise its
// left edge is left + 8 and its bottom 8 pixels above top.
void ShowIssuedInvoicePayments(const TIssuedInvoiceHeaderRec& invoice, tSoubor* payments, bool edit, int left,
                               int top);

// The invoice's unpaid amounts, variable symbol and currency by key 1 in an
// open FAHL; false (outputs cleared) without a file or invoice.
bool ReadIssuedInvoiceUnpaid(std::string_view invoiceKey, tSoubor* headers, double& unpaid,
                             str10& variableSymbol, str3& currency, double& unpaidInCurrency);

// FAHL and FaUF for the document lines. True with both empty when FAHL cannot
// be opened or holds no invoice; false after "Nelze otevřít soubor úhrad
// faktur vydaných." when FaUF cannot be opened.
bool OpenIssuedInvoicePaymentFiles(std::unique_ptr<tZahlFakt>& headers, std::unique_ptr<tFileFaUF>& payments);

// The list line and the pieces of the window's texts (exposed for tests).
Str PaymentListLine(const tPaymentListSide& side, const tPaymentInvoiceView& invoice, const tPaymentView& p);
Str PaymentRateText(const tPaymentInvoiceView& invoice, double home, double inCurrency, int width);

}  // namespace qir
