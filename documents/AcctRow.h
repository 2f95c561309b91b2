// The row panel of the accounting document: the fields of one visible line
// (account, cost centre, order, PAP partner and code, amounts, variable
// symbol, note), what leaving the account does, the keys of the amount
// fields (F10 the balance of the group, Ctrl+M the currency calculator),
// which fields a line may edit, and the VAT data of a line: tDialogZD
// (Ctrl D), tDialogOZD (Ctrl G) and the cancel (Ctrl Z).
#pragma once

#include <cstdint>
#include <string_view>

#include "base/Str.h"
#include "base/Vat.h"
#include "documents/DocLines.h"
#include "records/AcctDocRecs.h"
#include "ui/Dialog.h"

namespace qir {

class TAcctDocLines;
class TAcctDocHeader;
class TPrvek;
class TLabelQIR;

class tRadekUD : public TRadek {
  Q_OBJECT
 public:
  explicit tRadekUD(QWidget* parent = nullptr);
  ~tRadekUD() override;

  void Init(std::int32_t row, TDocLines& lines, TOknoDokladu& form) override;
  void AkcePredVstupemDoRadku() override;
  void ZakazEditaciPolozek(bool flag) override;
  void CountInTotals(bool add) override;

  // Leaving SU or AE; false when the field keeps the focus.
  bool AccountExit(TPrvek* field);
  // F10 and Ctrl+M in MD or DAL (virtual-key numbers); true when taken.
  bool AmountKeyDown(TPrvek* field, int key, Qt::KeyboardModifiers shift);
  // "Výpočet ekvivalentu": the converted amount, or false on Esc.
  bool CurrencyCalculator(double& amount);
  // Ctrl D, Ctrl G, Ctrl Z and the PAP partner help. Ctrl D and Ctrl G: true
  // when the dialog was confirmed.
  bool EditLineVat();
  bool CorrectLineVat();
  void CancelLineVat();
  bool PartnerHelp();
  // A change of MD or DAL: the totals follow.
  void TotalsChanged();

  TAcctDocLines& AL() const;

  // The fields of the row (null when the column is not shown) and the labels
  // laid over them.
  TPrvek *Su = nullptr, *Ae = nullptr, *Stredisko = nullptr, *Zakazka = nullptr, *Partner = nullptr,
         *Kod = nullptr, *Md = nullptr, *Dal = nullptr, *Vs = nullptr, *Poznamka = nullptr;
  TLabelQIR *SuView = nullptr, *AeView = nullptr, *StrediskoView = nullptr, *MdView = nullptr,
            *DalView = nullptr, *VsView = nullptr, *PoznamkaView = nullptr, *NotesMark = nullptr;
  // The amount of MD / DAL counted in the totals while the field is edited.
  double CountedMd = 0, CountedDal = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Shows the field or its label over it.
  void ShowAsLabel(TPrvek* field, TLabelQIR* label, bool asLabel, const Str& text, const Str& hint);
  // The refusal of Ctrl D / Ctrl G on a line that can't carry VAT here.
  bool VatRefused(const tEditUR& line);
  void AfterVat();
};

// The VAT data of a line: " Daňové údaje pro n. řádek ". The correction
// (tDialogOZD) starts from the line's VAT data and keeps the kind's rate.
class tDialogZD : public TDialogQIR {
  Q_OBJECT
 public:
  // viewOnly: shown without editing.
  // The header gives the VAT rates, the period of an empty line, the DIČ of
  // the tax document and the coefficient switch.
  tDialogZD(const tEditUR& line, std::int32_t lineNo, bool viewOnly, bool correction, const tEditUR* previous,
            const TAcctDocHeader* header, QWidget* parent = nullptr);

  bool ExecuteDone() override;
  void KeyDownHook(QObject* sender, int& key, Qt::KeyboardModifiers shift) override;
  void FocusPassing(QWidget* from, QWidget* to) override;

  // Leaving the kind; false keeps the focus.
  bool VatKindExit();
  // The amounts of the kind's band from the bases (or the gross amounts).
  void Recompute();
  // The kind help; false when nothing was chosen or it was refused.
  bool KindHelp();

  tEditUR Line{};
  TVatKindRecord Kind{};
  tDPH_Sazba Rates{};
  bool ViewOnly = false, Correction = false;
  bool FromGross = false;  // the amounts are entered with VAT
  bool Coef4 = false;      // UD_CTRLD_DPH_SHORA_KOEF4DM
  str15 Dic;               // the tax-document partner's DIČ
  std::uint16_t KindNo = 0, OldKind = 0;
  std::uint16_t Month = 0, Year = 0;
  double BaseMd = 0, BaseDal = 0, VatMd = 0, VatDal = 0;
  str20 PdpCode;
  str15 Vs;
  ShortStr<70> KindName;
  TPrvek *KindField = nullptr, *BaseMdField = nullptr, *BaseDalField = nullptr;

 private:
  void ShowKind();
};

// VAT from the band rate: the gross or net amount gives VAT and base.
struct tVatSplit {
  double Vat = 0, Base = 0;
};
tVatSplit VatOfAmount(double amount, double rate, bool fromGross, bool coef4, std::uint8_t decimals);

}  // namespace qir
