// The records of the PAP code lists (the auxiliary analytical overview): the
// overview's rows (file UAPV) and the transaction codes (file UKod).
#pragma once

#include "records/FieldDict.h"
#include "records/RecordIndex.h"

namespace qir {

// One row of the overview. The eight runs of 20 flags are not in numeric
// order: debit 1-20 and credit 51-70 with their companions come first, then
// debit 21-40 and credit 71-90 the same way. Each run's member is named
// after its first field (MD21[0] is MD21, MD21[19] is MD40).
#define QIR_TPapRowRecord(X)                             \
  X(FIELD, STAT_ANAL, "STAT_ANAL", STR<10>)              \
  X(FIELD, VYKAZ_I_II_III, "VYKAZ_I_II_III", BYTE)       \
  X(FIELD, RADEK, "RADEK", WORD)                         \
  X(FIELD, POPIS, "POPIS", STR<150>)                     \
  X(FIELD, PARTNER, "PARTNER", BOOLEAN)                  \
  X(FIELD, CojePartner, "CojePartner", BYTE)             \
  X(FIELD, PARTNER2, "PARTNER2", BOOLEAN)                \
  X(FIELD, KOD, "KOD", BOOLEAN)                          \
  X(FIELD, X_BezObratu, "X_BezObratu", BOOLEAN)          \
  X(FIELDS, VYKAZY, "VYKAZY##", BOOLEAN, 1, 20)          \
  X(FIELDS, MD01, "MD##", BOOLEAN, 1, 20)                \
  X(FIELDS, DAL51, "DAL#", BOOLEAN, 51, 20)              \
  X(FIELDS, MD_NETESTP01, "MD_NETESTP##", BYTE, 1, 20)   \
  X(FIELDS, DAL_NETESTP51, "DAL_NETESTP#", BYTE, 51, 20) \
  X(FIELDS, MD21, "MD#", BOOLEAN, 21, 20)                \
  X(FIELDS, DAL71, "DAL#", BOOLEAN, 71, 20)              \
  X(FIELDS, MD_NETESTP21, "MD_NETESTP#", BYTE, 21, 20)   \
  X(FIELDS, DAL_NETESTP71, "DAL_NETESTP#", BYTE, 71, 20) \
  X(FIELD, Konsolidace, "Konsolidace", BYTE)             \
  X(FIELD, FILLER, "FILLER", STR<250>)
QIR_RECORD(TPapRowRecord, QIR_TPapRowRecord);

// One transaction code, carried by document lines in KOD.
#define QIR_TPapTransactionCodeRecord(X)        \
  X(FIELD, Kod, "Kod", STR<3>)                  \
  X(FIELD, Nazev, "Nazev", STR<100>)            \
  X(FIELD, PARTNER2, "PARTNER2", BOOLEAN)       \
  X(FIELD, FILLER_LONG, "FILLER_LONG", LONGINT) \
  X(FIELD, FILLER_STR, "FILLER_STR", STRING)
QIR_RECORD(TPapTransactionCodeRecord, QIR_TPapTransactionCodeRecord);

void DescribePapStatementFields(std::string_view prefix, tSoubor& file);
void DescribePapTransactionCodeFields(std::string_view prefix, tSoubor& file);

extern const tRecordIndexRows kPapRecordRows;

}  // namespace qir
