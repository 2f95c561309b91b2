// The header of the accounting document: the checks of its period, date and
// rate, and the opening balance of the bank account that the debit/credit
// dialog shows. The header object TAcctDocHeader builds on these.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/Vat.h"
#include "documents/A_DokOkn.h"
#include "documents/AcctDocFiles.h"
#include "records/AcctDocRecs.h"
#include "records/AddressRecs.h"

namespace qir {

class tSoubor;
class TProgressBarPanel;
class TComboBoxQIR;

// The period of the key differs from the year and month of the document
// date (dd.mm.yyyy, spaces read as zeros): the header check asks then.
// Opening and closing documents (series " O…", " U…") are never asked.
bool PeriodDateMismatch(const TDocumentKey& key, std::string_view datum);

// A foreign currency whose rate is 0 at 6 decimals or whose units are 0.
bool RateIsInvalid(bool foreignCurrency, double kurz, double mnozstvi);

// The balance of bank account su/ae before the document: `start` (the own
// address's POCATECNI_STAV_UCTU) plus MA_DATI − DAL of the stored lines of
// the account (UDPO key 2) whose documents are of the bank's kind `series`
// in the document's year: every document of an earlier period, and in the
// document's own period those numbered below it (all when it has no number
// yet). Each sum is rounded to 2 decimals.
double OpeningBalance(tSoubor& lines, double start, std::uint16_t su, std::uint16_t ae,
                      std::string_view series, const TDocumentKey& doc, TProgressBarPanel* bar = nullptr);


// ---- the header object -------------------------------------------------------
// (declared here so that the lines and the row panels can reach the header's
// currency, rate and own address; its operations live in U_Zahlav.cpp)

class TAcctDocHeader : public TDocHeader {
 public:
  TAcctDocHeader();
  ~TAcctDocHeader() override;

  // A foreign currency is chosen in the currency box.
  bool HasForeignCurrency() const { return CurrencyIndex > 0; }
  // The header's currency (empty: home currency), rate and units.
  std::string_view CurrencyCode() const { return Rec.MENA.view(); }
  double Rate() const { return Rec.KURZ; }
  double Units() const { return Rec.MNOZSTVI; }
  // No own address (bank) is determined for the document.
  bool NoOwnAddress() const { return OwnAddress.FIN_URAD != 0; }

  TAcctDocHeaderRec Rec{};        // the record under edit (the window's fields)
  TAcctDocHeaderRec StoredRec{};  // the stored document a new save replaces
  std::uint8_t DocFlag = 0;
  TDocumentKey Key{};             // year, month, series, number of the fields
  std::uint16_t Kind = 0;         // the kind field
  std::int32_t CurrencyIndex = 0; // item of the currency box; ≤ 0 home currency
  TOwnAddressRecord OwnAddress{}; // FIN_URAD 1: none; SE_UCTU_BANKA 65535: determine again silently
  std::uint8_t NoMovement = 0;
  TComboBoxQIR* CurrencyBox = nullptr;
  tDPH_Sazba VatRates{};          // of the taxable-supply date
  bool VatFromAboveCoef4 = false; // UD_CTRLD_DPH_SHORA_KOEF4DM
};

}  // namespace qir
