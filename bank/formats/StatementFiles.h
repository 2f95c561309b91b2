// The statement work files: "BH" holds one header per statement, "BR" one
// line per statement item, in one layout whatever the bank's format. They
// live in the work directory for one import or print run.
//
// Dates are DD.MM.YYYY with leading zeros. Amounts are rounded to 2
// decimals. KOD_UCTOVANI: 1 debit, 2 credit, 4 reversal of a debit, 5
// reversal of a credit.
#pragma once

#include <cstdint>

#include "base/Str.h"
#include "records/FieldDict.h"
#include "records/Files.h"

namespace qir {

#define QIR_TStatementHeaderRec(X)                      \
  X(FIELD, CISLO_UCTU, "CISLO_UCTU", STR<18>)           \
  X(FIELD, CISLO_VYPISU, "CISLO_VYPISU", WORD)          \
  X(FIELD, POCET_POLOZEK, "POCET_POLOZEK", WORD)        \
  X(FIELD, SMER_KOD_UCTU, "SMER_KOD_UCTU", WORD)        \
  X(FIELD, ZKR_NAZ, "ZKR_NAZ", STR<30>)                 \
  X(FIELD, POC_ZUSTATEK, "POC_ZUSTATEK", DOUBLE)        \
  X(FIELD, OBR_DEBET, "OBR_DEBET", DOUBLE)              \
  X(FIELD, OBR_KREDIT, "OBR_KREDIT", DOUBLE)            \
  X(FIELD, KON_ZUSTATEK, "KON_ZUSTATEK", DOUBLE)        \
  X(FIELD, DATUM_POSL_ZUST, "DATUM_POSL_ZUST", STR<10>) \
  X(FIELD, DATUM_VYPISU, "DATUM_VYPISU", STR<10>)
QIR_RECORD(TStatementHeaderRec, QIR_TStatementHeaderRec);

#define QIR_TStatementLineRec(X)                    \
  X(FIELD, CISLO_UCTU_1, "CISLO_UCTU_1", STR<18>)   \
  X(FIELD, CISLO_VYPISU, "CISLO_VYPISU", WORD)      \
  X(FIELD, RADEK, "RADEK", WORD)                    \
  X(FIELD, CISLO_UCTU_2, "CISLO_UCTU_2", STR<18>)   \
  X(FIELD, SMER_KOD_UCTU, "SMER_KOD_UCTU", WORD)    \
  X(FIELD, ZKR_NAZ, "ZKR_NAZ", STR<30>)             \
  X(FIELD, CISLO_DOKLADU, "CISLO_DOKLADU", STR<20>) \
  X(FIELD, CASTKA, "CASTKA", DOUBLE)                \
  X(FIELD, KOD_UCTOVANI, "KOD_UCTOVANI", BYTE)      \
  X(FIELD, VAR_SYM, "VAR_SYM", STR<10>)             \
  X(FIELD, KONST_SYM, "KONST_SYM", STR<4>)          \
  X(FIELD, SPECIF_SYM, "SPECIF_SYM", STR<10>)       \
  X(FIELD, DATUM_SPLATN, "DATUM_SPLATN", STR<10>)   \
  X(FIELD, DATUM_POLOZKY, "DATUM_POLOZKY", STR<10>) \
  X(FIELD, DoplnKlic, "DoplnKlic", STR<50>)
QIR_RECORD(TStatementLineRec, QIR_TStatementLineRec);

// Key 1 of "BH": the account padded to 18, the statement number as 4 digits
// (more when it has more).
Str StatementHeaderKey(const TStatementHeaderRec& header);
// Key 1 of "BR": account padded to 18, statement number as 4 digits,
// DoplnKlic as it stands, item number as 4 digits.
Str StatementLineKey(const TStatementLineRec& line);

// The two file types. Each takes a new unique name in the work directory
// ("!BH..." / "!BR...") when it is first defined; DeleteFile erases the
// table and gives the name back.
class TStatementHeaderFile : public tSoubor {
 public:
  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override;
  Str BuildKey(std::int16_t index, const void* source) override;

 private:
  Str reserved_;  // the name taken in the work directory
};

class TStatementLineFile : public tSoubor {
 public:
  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override;
  Str BuildKey(std::int16_t index, const void* source) override;

 private:
  Str reserved_;
};

}  // namespace qir
