// Shared by the payment-order benchmarks: one unsent line of a payment
// order of the own account 19-2000145399 at bank 0100.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "bank/formats/BankParams.h"
#include "base/Str.h"

#include "records/PaymentOrderRecords.h"

namespace qir::bench {

inline TPaymentOrderRec OrderLine(int order, int line) {
  TPaymentOrderRec r{};
  char number[6];
  std::snprintf(number, sizeof number, "%05d", order);
  r.CISLO_BPU = std::string("202403  PU") + number;
  r.RADEK_BPU = line;
  r.CISLO_FA = std::to_string(2024000 + line);
  r.BS_ODB = "19-2000145399";
  r.KOD_BANKY_ODB = 100;
  r.NAZ_BANKY_ODB = "Komercni banka";
  r.UHRADA = 1000 + line + 0.5;
  r.DATUM_SPLATNOSTI = " 7. 3.2024";
  r.DATUM_VYSTAVENI = " 1. 3.2024";
  r.NAZ_FIRM1_DOD = "Dodavatel a.s.";
  r.BS_DOD = "123-4567890";
  r.KOD_BANKY_DOD = 800;
  r.KONST_S = "0308";
  r.SPEC_SYM_DOD = "1234";
  r.FORMULAR = "Prikaz k uhrade";
  return r;
}

// One line of a bank's parameter block: "name" "value".
inline Str Param(std::string_view name, std::string_view value) {
  return Str("\"") + name + "\" \"" + value + "\"";
}

// The parameters of the bank 0100 fixed-record (ABO) file beside the output
// path and file name.
inline void AddAboParams(TBankParamBlock& abo) {
  abo.Lines.push_back(Param(kParamUserLabel, "UHL1"));
  abo.Lines.push_back(Param(kParamShortOrgName, "FIRMA S.R.O.        "));
  abo.Lines.push_back(Param(kParamCommitentNumber, "1234567890"));
  abo.Lines.push_back(Param(kParamFileNumberFirst, "001"));
  abo.Lines.push_back(Param(kParamFileNumberLast, "999"));
  abo.Lines.push_back(Param(kParamFixedKeyPart, "ABCDEF"));
  abo.Lines.push_back(Param(kParamBranchCode, "123"));
  abo.Lines.push_back(Param(kParamBankIdCode, "0100"));
}

}  // namespace qir::bench
