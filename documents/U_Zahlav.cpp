#include "documents/U_Zahlav.h"

#include <cstdio>

#include "base/DocIdent.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "records/AcctDocRecs.h"
#include "records/Files.h"

namespace qir {

namespace {

// Digits of s at 0-based [from, from + n); spaces and other characters count
// as zeros.
int DigitsAt(std::string_view s, std::size_t from, std::size_t n) {
  int v = 0;
  for (std::size_t i = from; i < from + n; ++i) {
    const char c = i < s.size() ? s[i] : ' ';
    v = v * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
  }
  return v;
}

Str Digits3(std::uint16_t v) {
  char b[8];
  std::snprintf(b, sizeof b, "%03u", static_cast<unsigned>(v % 1000));
  return Str(b);
}

}  // namespace

bool PeriodDateMismatch(const TDocumentKey& key, std::string_view datum) {
  if (key.Series.size() >= 2 && (key.Series[1] == 'O' || key.Series[1] == 'U')) return false;
  return DigitsAt(datum, 6, 4) != key.Year || DigitsAt(datum, 3, 2) != key.Month;
}

bool RateIsInvalid(bool foreignCurrency, double kurz, double mnozstvi) {
  if (!foreignCurrency) return false;
  return Rounded(6, kurz) == 0 || mnozstvi == 0;
}

double OpeningBalance(tSoubor& lines, double start, std::uint16_t su, std::uint16_t ae,
                      std::string_view series, const TDocumentKey& doc, TProgressBarPanel*) {
  Str prefix = Digits3(su);
  prefix += Digits3(ae);
  double balance = Rounded(2, start);
  std::int32_t recNo = 0;
  Str key = prefix;
  bool ok = lines.SearchKey(2, recNo, key);
  TAcctDocLineRec r{};
  while (ok && key.view().substr(0, 6) == prefix.view()) {
    if (lines.GetRec(recNo, &r)) {
      const auto id = ParseDocIdent(r.IDENTIFIKACE.view());
      const std::string_view ident = r.IDENTIFIKACE.view();
      const bool sameSeries = ident.size() >= 10 && ident.substr(6, 4) == series;
      bool counts = false;
      if (sameSeries && id.Year == doc.Year) {
        if (id.Month < doc.Month)
          counts = true;
        else if (id.Month == doc.Month)
          counts = doc.Number == 0 || id.Number < doc.Number;
      }
      if (counts) balance = Rounded(2, balance + Rounded(2, r.MA_DATI - r.DAL));
    }
    ok = lines.NextKey(2, recNo, key);
  }
  return balance;
}

}  // namespace qir

namespace qir {

TAcctDocHeader::TAcctDocHeader() { OwnAddress.FIN_URAD = 1; }

TAcctDocHeader::~TAcctDocHeader() = default;

}  // namespace qir
