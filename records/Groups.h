// The shared field groups: blocks of fields that several records contain.
//
// A record places a group with X(GROUP, Member, "TAG", tXxxGroup); the group's
// names then begin with the record's prefix followed by the tag, cut to the
// group's limit (10 characters; 20 for the time stamp and the reserve).
#pragma once

#include "records/FieldDict.h"

namespace qir {

// Posting of a document line of an invoice or a cash document.
#define QIR_tPostingLineGroup(X)            \
  X(FIELD, TypRadku, "TypRadku", WORD)      \
  X(FIELD, Se, "Se", WORD)                  \
  X(FIELD, Ae, "Ae", WORD)                  \
  X(FIELD, Stredisko, "Stredisko", LONGINT) \
  X(FIELD, Zakazka, "Zakazka", STR<10>)     \
  X(FIELD, MaDati, "MaDati", DOUBLE)        \
  X(FIELD, Dal, "Dal", DOUBLE)              \
  X(FIELD, ZakladMD, "ZakladMD", DOUBLE)    \
  X(FIELD, ZakladDal, "ZakladDal", DOUBLE)  \
  X(FIELD, VarSymbol, "VarSymbol", STR<15>) \
  X(FIELD, Poznamka, "Poznamka", STR<30>)   \
  X(FIELD, TypDph, "TypDph", WORD)          \
  X(FIELD, Filler1, "Filler1", WORD)        \
  X(FIELD, KodMeny, "KodMeny", STR<3>)      \
  X(FIELD, AktKurz, "AktKurz", DOUBLE)      \
  X(FIELD, Mnozstvi, "Mnozstvi", DOUBLE)    \
  X(FIELD, Filler2, "Filler2", WORD)        \
  X(FIELD, PARTNER, "PARTNER", STR<10>)     \
  X(FIELD, PARTNER2, "PARTNER2", STR<10>)   \
  X(FIELD, KOD, "KOD", STR<3>)              \
  X(FIELD, PDP_VYK, "PDP_VYK", STR<20>)     \
  X(FIELD, Evid_Cislo_DD, "Evid_Cislo_DD", STR<60>)
QIR_RECORD(tPostingLineGroup, QIR_tPostingLineGroup);

// An account and a cost centre.
#define QIR_tAccountAssignmentGroup(X) \
  X(FIELD, Su, "Su", WORD)             \
  X(FIELD, Ae, "Ae", WORD)             \
  X(FIELD, Stred, "Stred", LONGINT)
QIR_RECORD(tAccountAssignmentGroup, QIR_tAccountAssignmentGroup);

// One VAT kind for each VAT band 0 to 5.
#define QIR_tVatKindsPerBandGroup(X) X(FIELDS, DPH, "DPH#", WORD, 0, 6)
QIR_RECORD(tVatKindsPerBandGroup, QIR_tVatKindsPerBandGroup);

// Ten rights passwords and a reserve; the passwords are never shown.
#define QIR_tRightsPasswordGroup(X)                \
  X(FIELDS, Heslo, "Heslo#", SECRET_STR<7>, 1, 10) \
  X(FIELD, FILLER, "FILLER", STR<9>)
QIR_RECORD(tRightsPasswordGroup, QIR_tRightsPasswordGroup);

#define QIR_tTimeStampGroup(X)    \
  X(FIELD, Year, "_Year", WORD)   \
  X(FIELD, Month, "_Month", WORD) \
  X(FIELD, Day, "_Day", WORD)     \
  X(FIELD, Hour, "_Hour", WORD)   \
  X(FIELD, Min, "_Min", WORD)     \
  X(FIELD, Sec, "_Sec", WORD)
QIR_RECORD_LIMIT(tTimeStampGroup, QIR_tTimeStampGroup, 20);

// The address printed on an envelope; its names carry their own "OBALKA_".
#define QIR_tEnvelopeAddressGroup(X)                      \
  X(FIELDS, OBALKA_Firma, "OBALKA_Firma#", STR<30>, 1, 4) \
  X(FIELD, OBALKA_Ulice, "OBALKA_Ulice", STR<30>)         \
  X(FIELD, OBALKA_Mesto, "OBALKA_Mesto", STR<30>)         \
  X(FIELD, OBALKA_PSC, "OBALKA_PSC", STR<10>)             \
  X(FIELD, OBALKA_Stat, "OBALKA_Stat", STR<30>)
QIR_RECORD(tEnvelopeAddressGroup, QIR_tEnvelopeAddressGroup);

// Five further bank connections of a partner.
#define QIR_tBankConnection(X)                       \
  X(FIELD, BANK_SPOJENI, "BANK_SPOJENI_#", STR<152>) \
  X(FIELD, ADRESA_BANKY, "ADRESA_BANKY_#", STR<140>)
QIR_BLOCK(tBankConnection, QIR_tBankConnection);
#define QIR_tBankConnectionGroup(X) X(BLOCKS, Spojeni, tBankConnection, 1, 5)
QIR_RECORD(tBankConnectionGroup, QIR_tBankConnectionGroup);

#define QIR_tReminderGroup(X)        \
  X(FIELD, Datum, "Datum", STR<10>)  \
  X(FIELD, Castka, "Castka", DOUBLE) \
  X(FIELD, FORMULAR, "FORMULAR", STR<200>)
QIR_RECORD(tReminderGroup, QIR_tReminderGroup);
// Five reminders, tagged "1" to "5": `1Datum` ... `5FORMULAR`.
#define QIR_tRemindersGroup(X) X(GROUPS, Upominka, "#", tReminderGroup, 1, 5)
QIR_RECORD(tRemindersGroup, QIR_tRemindersGroup);

#define QIR_tRateAtDateGroup(X)       \
  X(FIELD, K_DATU, "K_DATU", STR<10>) \
  X(FIELD, KURZ, "KURZ", DOUBLE)      \
  X(FIELD, MNOZSTVI, "MNOZSTVI", DOUBLE)
QIR_RECORD(tRateAtDateGroup, QIR_tRateAtDateGroup);

// The VAT of an advance offset against a received invoice, in one VAT band.
#define QIR_tAdvanceOffsetGroup(X)                         \
  X(FIELD, PasmoDPH, "PasmoDPH", BYTE)                     \
  X(FIELD, DruhDPH, "DruhDPH", WORD)                       \
  X(FIELD, SazbaDPH, "SazbaDPH", DOUBLE)                   \
  X(FIELD, Uhrada_EUR, "Uhrada_EUR", DOUBLE)               \
  X(FIELD, Uhrada_VcDPH_Kc, "Uhrada_VcDPH_Kc", DOUBLE)     \
  X(FIELD, Uhrada_DPH_Kc, "Uhrada_DPH_Kc", DOUBLE)         \
  X(FIELD, Uhrada_BezDPH_EUR, "Uhrada_BezDPH_EUR", DOUBLE) \
  X(FIELD, Identifikace, "Identifikace", STR<15>)          \
  X(FIELD, Radek, "Radek", LONGINT)                        \
  X(FIELD, DatumDPH, "DatumDPH", STR<10>)                  \
  X(FIELD, Zap_EUR, "Zap_EUR", DOUBLE)                     \
  X(FIELD, Zap_VcDPH_Kc, "Zap_VcDPH_Kc", DOUBLE)           \
  X(FIELD, Zap_DPH_Kc, "Zap_DPH_Kc", DOUBLE)               \
  X(FIELD, Zap_BezDPH_EUR, "Zap_BezDPH_EUR", DOUBLE)
QIR_RECORD(tAdvanceOffsetGroup, QIR_tAdvanceOffsetGroup);

// The VAT of an advance payment in VAT band n (names end in the digit n).
#define QIR_tPaymentVatBand(X)                              \
  X(FIELD, PasmoDPH, "PasmoDPH#", BYTE)                     \
  X(FIELD, DruhDPH, "DruhDPH#", WORD)                       \
  X(FIELD, SazbaDPH, "SazbaDPH#", DOUBLE)                   \
  X(FIELD, Uhrada_EUR, "Uhrada_EUR#", DOUBLE)               \
  X(FIELD, Uhrada_VcDPH_Kc, "Uhrada_VcDPH_Kc#", DOUBLE)     \
  X(FIELD, Uhrada_DPH_Kc, "Uhrada_DPH_Kc#", DOUBLE)         \
  X(FIELD, Uhrada_BezDPH_EUR, "Uhrada_BezDPH_EUR#", DOUBLE) \
  X(FIELD, Identifikace, "Identifikace#", STR<15>)          \
  X(FIELD, Radek, "Radek#", LONGINT)                        \
  X(FIELD, DatumDPH, "DatumDPH#", STR<10>)                  \
  X(FIELD, Zapocet_EUR, "Zapocet_EUR#", DOUBLE)             \
  X(FIELD, Zapocet_VcDPH_Kc, "Zapocet_VcDPH_Kc#", DOUBLE)   \
  X(FIELD, Zapocet_DPH_Kc, "Zapocet_DPH_Kc#", DOUBLE)       \
  X(FIELD, Zapocet_BezDphEUR, "Zapocet_BezDphEUR#", DOUBLE)
QIR_BLOCK(tPaymentVatBand, QIR_tPaymentVatBand);
#define QIR_tPaymentVatGroup(X) X(BLOCKS, Pasmo, tPaymentVatBand, 0, 5)
QIR_RECORD(tPaymentVatGroup, QIR_tPaymentVatGroup);

// The VAT of an advance settled into an issued invoice, in VAT band n.
#define QIR_tAdvanceSettlementVatBand(X)   \
  X(FIELD, PasmoDPH, "PasmoDPH_#", BYTE)   \
  X(FIELD, DruhDPH, "DruhDPH_#", WORD)     \
  X(FIELD, SazbaDPH, "SazbaDPH_#", DOUBLE) \
  X(FIELD, EUR, "EUR_#", DOUBLE)           \
  X(FIELD, VcDPH_Kc, "VcDPH_Kc_#", DOUBLE) \
  X(FIELD, DPH_Kc, "DPH_Kc_#", DOUBLE)     \
  X(FIELD, BezDPH_EUR, "BezDPH_EUR_#", DOUBLE)
QIR_BLOCK(tAdvanceSettlementVatBand, QIR_tAdvanceSettlementVatBand);
#define QIR_tAdvanceSettlementVatGroup(X) X(BLOCKS, Pasmo, tAdvanceSettlementVatBand, 0, 5)
QIR_RECORD(tAdvanceSettlementVatGroup, QIR_tAdvanceSettlementVatGroup);

// Two reserve pairs, stored and handed on unchanged.
#define QIR_tReserve(X)                        \
  X(FIELD, Filler_Word, "Filler_#_Word", WORD) \
  X(FIELD, Filler_String, "Filler_#_String", STRING)
QIR_BLOCK(tReserve, QIR_tReserve);
#define QIR_tReserveGroup(X) X(BLOCKS, Filler, tReserve, 0, 2)
QIR_RECORD_LIMIT(tReserveGroup, QIR_tReserveGroup, 20);

void DescribePostingLineFields(std::string_view prefix, tSoubor& file);
void DescribeAccountAssignmentFields(std::string_view prefix, tSoubor& file);
void DescribeVatKindsPerBandFields(std::string_view prefix, tSoubor& file);
void DescribeRightsPasswordFields(std::string_view prefix, tSoubor& file);
void DescribeTimeStampFields(std::string_view prefix, tSoubor& file);
void DescribeEnvelopeAddressFields(std::string_view prefix, tSoubor& file);
void DescribeBankConnectionFields(std::string_view prefix, tSoubor& file);
void DescribeReminderFields(std::string_view prefix, tSoubor& file);
void DescribeRemindersFields(std::string_view prefix, tSoubor& file);
void DescribeRateAtDateFields(std::string_view prefix, tSoubor& file);
void DescribeAdvanceOffsetFields(std::string_view prefix, tSoubor& file);
void DescribePaymentVatFields(std::string_view prefix, tSoubor& file);
void DescribeAdvanceSettlementVatFields(std::string_view prefix, tSoubor& file);
void DescribeReserveFields(std::string_view prefix, tSoubor& file);

}  // namespace qir
