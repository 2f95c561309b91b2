/*
 * Checks at compile time that each shared field group of Groups.h has the expected byte size and
 * field count, and that chosen fields sit at fixed places. It also gives each group a function
 * that describes its fields to a tSoubor under a name prefix. A change to a group's X list that
 * moves its layout stops the build here. Each Describe function only forwards to
 * DescribeRecordFields for its group.
 */
#include "records/Groups.h"

namespace qir {

// The numbers follow a packed layout with no padding: WORD 2 bytes, LONGINT 4, DOUBLE 8, STR<n>
// n+1. Stredisko follows three WORDs at 6. VarSymbol at 53 is 6 + 4 + 11 (Zakazka) + four doubles
// of 8. Evid_Cislo_DD at 173 plus its 61 bytes gives the size 234. The count 22 is one field per X
// entry.
static_assert(sizeof(tPostingLineGroup) == 234 && kFieldCount<tPostingLineGroup> == 22);
QIR_FIELD_AT(tPostingLineGroup, Stredisko, 6);
QIR_FIELD_AT(tPostingLineGroup, VarSymbol, 53);
QIR_FIELD_AT(tPostingLineGroup, TypDph, 100);
QIR_FIELD_AT(tPostingLineGroup, KodMeny, 104);
QIR_FIELD_AT(tPostingLineGroup, Filler2, 124);
QIR_FIELD_AT(tPostingLineGroup, KOD, 148);
QIR_FIELD_AT(tPostingLineGroup, PDP_VYK, 152);
QIR_FIELD_AT(tPostingLineGroup, Evid_Cislo_DD, 173);
static_assert(sizeof(tAccountAssignmentGroup) == 8 && kFieldCount<tAccountAssignmentGroup> == 3);
static_assert(sizeof(tVatKindsPerBandGroup) == 12 && kFieldCount<tVatKindsPerBandGroup> == 6);
// Ten SECRET_STR<7> of 8 bytes each fill bytes 0 to 79, so FILLER starts at 80 and its 10 bytes
// end the group at 90. The count 11 is the ten passwords plus the filler.
static_assert(sizeof(tRightsPasswordGroup) == 90 && kFieldCount<tRightsPasswordGroup> == 11);
QIR_FIELD_AT(tRightsPasswordGroup, FILLER, 80);
static_assert(sizeof(tTimeStampGroup) == 12 && kFieldCount<tTimeStampGroup> == 6);
static_assert(sizeof(tEnvelopeAddressGroup) == 228 && kFieldCount<tEnvelopeAddressGroup> == 8);
QIR_FIELD_AT(tEnvelopeAddressGroup, OBALKA_Ulice, 124);
QIR_FIELD_AT(tEnvelopeAddressGroup, OBALKA_PSC, 186);
QIR_FIELD_AT(tEnvelopeAddressGroup, OBALKA_Stat, 197);
static_assert(sizeof(tBankConnection) == 294);
// Five blocks of 294 bytes (153 + 141) make 1470 bytes, and two fields per block make 10.
static_assert(sizeof(tBankConnectionGroup) == 1470 && kFieldCount<tBankConnectionGroup> == 10);
static_assert(sizeof(tReminderGroup) == 220 && kFieldCount<tReminderGroup> == 3);
QIR_FIELD_AT(tReminderGroup, FORMULAR, 19);
static_assert(sizeof(tRemindersGroup) == 1100 && kFieldCount<tRemindersGroup> == 15);
static_assert(sizeof(tRateAtDateGroup) == 27 && kFieldCount<tRateAtDateGroup> == 3);
static_assert(sizeof(tAdvanceOffsetGroup) == 106 && kFieldCount<tAdvanceOffsetGroup> == 14);
QIR_FIELD_AT(tAdvanceOffsetGroup, Identifikace, 43);
QIR_FIELD_AT(tAdvanceOffsetGroup, DatumDPH, 63);
QIR_FIELD_AT(tAdvanceOffsetGroup, Zap_BezDPH_EUR, 98);
static_assert(sizeof(tPaymentVatBand) == 106);
QIR_FIELD_AT(tPaymentVatBand, Radek, 59);
QIR_FIELD_AT(tPaymentVatBand, Zapocet_EUR, 74);
// The last two BLOCKS arguments are the first number and the count, so the bands are 0 to 4: 5 ×
// 106 = 530 bytes and 5 × 14 = 70 fields.
static_assert(sizeof(tPaymentVatGroup) == 530 && kFieldCount<tPaymentVatGroup> == 70);
static_assert(sizeof(tAdvanceSettlementVatBand) == 43);
static_assert(sizeof(tAdvanceSettlementVatGroup) == 215 && kFieldCount<tAdvanceSettlementVatGroup> == 35);
// Two blocks of a WORD and a STRING make 516 = 2 × 258, so a STRING field takes 256 bytes.
static_assert(sizeof(tReserveGroup) == 516 && kFieldCount<tReserveGroup> == 4);

void DescribePostingLineFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<tPostingLineGroup>(prefix, file);
}
void DescribeAccountAssignmentFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<tAccountAssignmentGroup>(prefix, file);
}
void DescribeVatKindsPerBandFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<tVatKindsPerBandGroup>(prefix, file);
}
void DescribeRightsPasswordFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<tRightsPasswordGroup>(prefix, file);
}
void DescribeTimeStampFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<tTimeStampGroup>(prefix, file);
}
void DescribeEnvelopeAddressFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<tEnvelopeAddressGroup>(prefix, file);
}
void DescribeBankConnectionFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<tBankConnectionGroup>(prefix, file);
}
void DescribeReminderFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<tReminderGroup>(prefix, file);
}
void DescribeRemindersFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<tRemindersGroup>(prefix, file);
}
void DescribeRateAtDateFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<tRateAtDateGroup>(prefix, file);
}
void DescribeAdvanceOffsetFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<tAdvanceOffsetGroup>(prefix, file);
}
void DescribePaymentVatFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<tPaymentVatGroup>(prefix, file);
}
void DescribeAdvanceSettlementVatFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<tAdvanceSettlementVatGroup>(prefix, file);
}
void DescribeReserveFields(std::string_view prefix, tSoubor& file) {
  DescribeRecordFields<tReserveGroup>(prefix, file);
}

}  // namespace qir
