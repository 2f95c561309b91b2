// The VAT data of a payment received in advance (not the payment of an
// invoice) on an accounting-document line: variable symbol, date of taxable
// supply, VAT period, document kind of the tax document, its subject and the
// split of the line's credit amount (DAL) over five VAT bands. Everything is
// national currency and is written into the line itself.
//
// The window-free part (recalculation, checks, write-back) is below the
// dialog; the dialog works on a copy of the line and gives it back only after
// a confirmation whose checks passed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Str.h"
#include "invoices/AdvancePaymentVat.h"
#include "records/AcctDocRecs.h"
#include "records/AddressRecs.h"
#include "records/Groups.h"
#include "ui/Dialog.h"

namespace qir {

class TPrvek;
class TPanelQIR;
class TComboBoxQIR;
class tVatBandRow;

// ---------------------------------------------------------------------------
// Window-free part

// Rounding code and method of the tax (ZaokrouhleniDPH; rate method unless
// QIR_PLATBA_ZALOH_DPH_KOEFICIENTEM is "ANO").
struct tPrepaymentSetup {
  std::uint8_t Rounding = 2;
  bool RateMethod = true;
};
tPrepaymentSetup PrepaymentSetupFromInstall();

// One pass over the bands (see RecalculateAdvanceBands, national currency);
// every band's Uhrada_BezDPH_EUR := Uhrada_VcDPH_Kc - Uhrada_DPH_Kc, not
// rounded. Returns the sum of the bands rounded to 2 decimals.
double RecalculatePrepaymentBands(const tPrepaymentSetup& setup, tAdvanceSender sender,
                                  const tPaymentVatGroup& kept,
                                  const std::array<double, kAdvanceBandCount>& rowRates,
                                  const std::array<std::uint16_t, kAdvanceBandCount>& rowKinds,
                                  tPaymentVatGroup& bands);

// The sum (14), "Rozdíl: " right-aligned in 16 and the difference (15).
Str PrepaymentDifferenceText(double sum, double payment);

// A tax typed in "Korekce DPH": the tax and, with it, the base of the band.
void CorrectPrepaymentTax(tPaymentVatBand& band, double tax);

enum class tPrepaymentCheck { Passed, SumDiffers, BandRefused, DocumentKind };

struct tPrepaymentCheckResult {
  tPrepaymentCheck Verdict = tPrepaymentCheck::Passed;
  int Band = -1;  // the band that failed
  int Rule = 0;   // 1..7 of the band walk
  std::uint16_t Kind = 0;
  std::string Message;  // windows-1250
  // Rules 5 and 6 open the VAT-kind list at the kind.
  bool OpenKindList() const { return Rule == 5 || Rule == 6; }
  // Rules 1 to 6 move the focus to the band's list.
  bool FocusBand() const { return Rule >= 1 && Rule <= 6; }
};

// The confirmation's checks in their order. Every band walked gets the
// document kind (4 digits) in Identifikace; the first failure ends the walk.
tPrepaymentCheckResult CheckPrepaymentConfirmation(double sumOfBands, double payment,
                                                   std::uint16_t documentKind, std::uint16_t month,
                                                   std::uint16_t year, tPaymentVatGroup& bands);

// The write-back into the dialog's copy of the line on a passed confirmation:
// Identifikace of every band, POZNAMKA from the first name line, BEZ_ZALOHY
// and, with PAP on, KOD and PARTNER by the line's account.
void WriteBackPrepayment(std::uint16_t documentKind, tEditUR& line);

// The subject from an external address; with PAP on also PARTNER := IČO.
void FillPrepaymentSubject(const tVetaExtAdresa& address, tEditUR& line);

// The sort order of the address picker and its search text for a subject
// field of that control name.
struct tSubjectSearch {
  std::uint8_t Order = 2;
  Str Text;
};
tSubjectSearch SubjectSearchOf(std::string_view controlName, const tEditUR& line);

// ---------------------------------------------------------------------------
// The dialog

class tDialog_PPP : public TDialogQIR {
 public:
  explicit tDialog_PPP(const tEditUR& line);

  // Builds the controls and recalculates every band.
  void Build();

  void Recalculate(QWidget* sender);
  void ShowDifference();
  void FillRest(int band);
  void CorrectTax(TPanelQIR* label);
  void DateExit(TPrvek* field);
  void PeriodExit(TPrvek* field);
  void PickSubject(TPrvek* field);
  void SubjectCodeExit(TPrvek* field);

  tEditUR Line;
  std::uint16_t DocumentKind = 0;
  double SumOfBands = 0;
  tPrepaymentSetup VatSetup;

  struct tRow {
    tVatBandRow* Row = nullptr;
    TComboBoxQIR* BandList = nullptr;
    TPanelQIR* KindBox = nullptr;
    TPrvek* Payment = nullptr;
    TPanelQIR* Tax = nullptr;
    TPanelQIR* Base = nullptr;
  };
  std::array<tRow, kAdvanceBandCount> Rows{};
  TPrvek* VsField = nullptr;
  TPrvek* DateField = nullptr;
  TPrvek* MonthField = nullptr;
  TPrvek* YearField = nullptr;
  TPrvek* CodeField = nullptr;
  TPanelQIR* DifferenceLine = nullptr;

 protected:
  void FocusPassing(QWidget* from, QWidget* to) override;
  void KeyDownHook(QObject* sender, int& key, Qt::KeyboardModifiers shift) override;
  bool ExecuteDone() override;

 private:
  void BuildFields();
  void BuildSubject();
  void BuildGrid();
  void ShowBand(int band);
  void PassRates(int row, const tDPH_Sazba& rates);
  int PaymentRowOf(const QObject* control) const;
  int BandRowOf(const QObject* control) const;
};

// The dialog on the line; true after a passed confirmation (the line then
// holds the dialog's copy with the write-back), false after Esc (the line is
// untouched).
bool EditReceivedPrepaymentVat(tEditUR& line);

}  // namespace qir
