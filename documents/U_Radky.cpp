#include "documents/U_Radky.h"

#include "base/Cp1250.h"
#include "base/Rounding.h"
#include "base/Text.h"

namespace qir {

namespace {

bool Filled(std::string_view s) { return !TrimView(s).empty(); }

}  // namespace

bool DocumentMayResize(bool forbidSwitch, int screenWidth, int screenHeight) {
  return !forbidSwitch && screenWidth > 640 && screenHeight > 480;
}

tAcctLineLayout AcctLineColumns(const tAcctLineSettings& s) {
  tAcctLineLayout l;
  auto& w = l.Widths;
  w[1] = w[2] = w[3] = 3;
  int i = 4;
  auto add = [&](int width) {
    w[i++] = static_cast<std::uint8_t>(width);
    l.Total += width + 1;
  };
  if (s.CostCentres) add(5);
  if (s.Orders) add(10);
  if (s.Pap) {
    add(10);
    add(3);
  }
  add(14);  // MA_DATI
  add(14);  // DAL
  const bool anySetting = s.CostCentres || s.Orders || s.Pap;
  l.VsColumn = i;
  add(!anySetting || s.MayResize ? 15 : 10);
  l.NoteColumn = i;
  int note = l.Total < 78 ? 78 - l.Total : 0;
  if (note < 3) {
    note = 3;
    w[i] = 3;
    int px = 3;
    for (auto width : w)
      if (width != 0) px += width * 8 + 9;
    l.ClientWidth = px;
  }
  w[i] = static_cast<std::uint8_t>(note);
  return l;
}

void AcctLineHeadings(const tAcctLineSettings& s, const tAcctLineLayout& l, TDocLines::tColumnHeadings& h) {
  h = {};
  h[1] = "Řád."_w;
  h[2] = "SÚ"_w;
  h[3] = "AE";
  int i = 4;
  if (s.CostCentres) h[i++] = "Střed."_w;
  if (s.Orders) h[i++] = "Zakázka"_w;
  if (s.Pap) {
    h[i++] = "Partner";
    h[i++] = "Kód"_w;
  }
  h[i++] = "MÁ DÁTI"_w;
  h[i++] = "DAL";
  h[i++] = l.Widths[l.VsColumn] == 10 ? "Var.symbol 1"_w : "Variabilní symbol 1"_w;
  const bool narrow = ((s.CostCentres && s.Orders) || s.Pap) && !s.MayResize;
  h[i] = narrow ? " Pozn."_w : " Poznámka (VS2)"_w;
}

tRowGeometry AcctRowGeometry(int j, int areaWidth) {
  tRowGeometry g;
  g.Top = 25 + 23 * (j - 1);
  g.Width = areaWidth - 4;
  g.Tag = j * 10;
  return g;
}

std::uint8_t PaymentMarkOf(const TAcctDocLineRec& r) {
  const std::uint8_t kind = r.DRUH_VSTUPU;
  if (Filled(r.KomplUhr_UD)) {
    switch (kind) {
      case 0:
        return Filled(r.KomplUhr_MFa) ? 7 : 8;
      case 1:
      case 2:
        return 1;
      case 3:
      case 4:
        return 4;
      case 12:
        return 2;
      case 13:
        return 5;
      default:
        return 0;
    }
  }
  if (kind == 14) return 3;
  if (kind == 15) return 6;
  return 0;
}

bool IsMarkEnterable(std::uint8_t mark) {
  switch (mark) {
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
    case 8:
      return false;
    default:
      return true;
  }
}

bool IsLockingKind(std::uint8_t k) { return k == 9 || k == 10 || k == 11; }

bool IsInvoiceKind(std::uint8_t k) { return (k >= 1 && k <= 4) || k == 9 || k == 10; }

bool IsPaired(const TAcctDocLineRec& r) {
  const auto& p = r.SALDO_PAR;
  return p.Year != 0 || p.Month != 0 || p.Day != 0 || p.Hour != 0 || p.Min != 0 || p.Sec != 0;
}

tTotalsGroup TotalsGroupOf(const tEditUR& line) {
  if (line.ROZ_.AKT_PAS != 'X') return tTotalsGroup::Ordinary;
  return line.DruhMeny == 2 ? tTotalsGroup::OffBalanceForeign : tTotalsGroup::OffBalanceHome;
}

void tAcctLineTotals::Add(tTotalsGroup g, double md, double dal, int sign) {
  const auto i = static_cast<std::size_t>(g);
  MD[i] = Rounded(2, MD[i] + sign * md);
  DAL[i] = Rounded(2, DAL[i] + sign * dal);
}

void tAcctLineTotals::Clear() {
  MD = {};
  DAL = {};
}

bool tAcctLineTotals::Toggle(bool foreignCurrencyChosen) {
  if (!foreignCurrencyChosen) return false;
  Mode = Mode == 1 ? 2 : 1;
  return true;
}

double tAcctLineTotals::OffMD() const {
  return MD[static_cast<std::size_t>(Mode == 2 ? tTotalsGroup::OffBalanceForeign
                                               : tTotalsGroup::OffBalanceHome)];
}

double tAcctLineTotals::OffDAL() const {
  return DAL[static_cast<std::size_t>(Mode == 2 ? tTotalsGroup::OffBalanceForeign
                                                : tTotalsGroup::OffBalanceHome)];
}

Str tAcctLineTotals::OffLabel(std::string_view home, std::string_view header) const {
  Str s = "[ ";
  if (Mode == 2) {
    s += TrimView(header);
    s += " ]";
  } else {
    s += home;
    s += " ] ";
  }
  return s;
}

bool tPaymentCurrencyTable::Enter(std::string_view mena, std::string_view ident) {
  for (auto& e : Entries) {
    if (e.Mena.empty()) {
      e.Mena = mena;
      e.Identifikace = ident;
      std::uint16_t kind = 0;
      for (std::size_t p = 6; p < 10 && p < ident.size(); ++p) {
        const char c = ident[p];
        kind = static_cast<std::uint16_t>(kind * 10 + (c >= '0' && c <= '9' ? c - '0' : 0));
      }
      e.DruhDokladu = kind;
      return true;
    }
    if (e.Mena == mena) return true;
  }
  return false;
}

std::array<std::string_view, 3> PairedLineRefusal(bool saldoAccount) {
  return {"Řádek nelze zrušit !"_w, "",
          saldoAccount ? "Saldokontní záznam byl vypárován."_w : "Podrozvahový účet byl vypárován."_w};
}

}  // namespace qir
