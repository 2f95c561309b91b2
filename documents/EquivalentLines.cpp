// Equivalent lines: the value of a line in the document's other currency,
// written on the next line (Ctrl F6, the bank line of the debit/credit
// dialog and the off-balance lines of the invoice payments).
#include <string>

#include "base/AcctValues.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_FiMena.h"
#include "documents/AcctRow.h"
#include "documents/DocWindow.h"
#include "documents/U_Radky.h"
#include "documents/U_Zahlav.h"

namespace qir {

namespace {

bool NotZero(double amount) { return !SameReal(2, amount, 0.0); }

// Payment marks of the equivalents of the invoice payments by kind 12..15.
std::uint8_t MarkOfKind(std::uint8_t kind) {
  switch (kind) {
    case 12:
      return 2;
    case 13:
      return 5;
    case 14:
      return 3;
    case 15:
      return 6;
    default:
      return 0;
  }
}

}  // namespace

bool TAcctDocLines::GenerateEquivalentLine(std::uint16_t su, std::uint16_t ae, bool sameSides,
                                           std::string_view key, std::uint8_t kind) {
  TAcctDocHeader* header = AcctHeader();
  const auto refuse = [this](std::string_view text) {
    ShowErrorMessage(text);
    LoadLine(CurrentLine);
    if (Window) Window->activateWindow();
    return false;
  };
  if (!header || !header->HasForeignCurrency()) return refuse("V hlavičce dokladu není zadaná cizí měna !"_w);
  const bool manual = kind == 0 && su == 0 && ae == 0;
  if (kind != 14 && kind != 15) {
    if (!IsLineToSave(CurrentLine)) return refuse("Řádek není vyplněn, akce nemá smysl."_w);
    if (manual && Line.JeUhradou != 0) return refuse("Řádek již má svůj ekvivalent"_w);
    if (manual && !TrimView(Line.UR_.KLICVSTUPU.view()).empty() && Line.JeFak == 1)
      return refuse("Vygenerování ekvivalentu hodnoty řádku není přípustné na řádku úhrady faktury."_w);
    if (manual && CurrentLine < LineCount && IsLineToSave(CurrentLine + 1))
      return refuse(
          "Pro vygenerování ekvivalentu hodnoty řádku musí následovat prázdný řádek.\r\r"
          "Vložte řádek a akci opakujte."_w);
  }
  LoadLine(CurrentLine);
  // The new line goes where leaving the source puts the cursor; a source
  // that can't be left (nothing in it, no row) gets no equivalent, so that
  // the new line never lands on it.
  TRadek* panel = CurrentPanel();
  if (!panel || !IsLineToSave(CurrentLine)) return false;
  LoadLine(CurrentLine);

  const tEditUR original = Line;
  const bool foreignSource = IsForeignCurrency(Line.UR_.MENA.view());
  Str pairKey;
  if (manual) {
    ++HighestKeyNumber;
    pairKey = NormalizeCurrencyCode(header->CurrencyCode()).view();
    pairKey += std::to_string(HighestKeyNumber);
    Line.UR_.KLICVSTUPU = pairKey.view();
    Line.JeUhradou = foreignSource ? 8 : 7;
  }
  if (foreignSource && (SameReal(6, Line.UR_.KURZ, 0.0) || SameReal(6, Line.UR_.KURZ, 1.0))) {
    Line.UR_.KURZ = header->Rate();
    Line.UR_.MNOZSTVI = header->Units();
  }
  StoreLine(CurrentLine);
  panel->ShowRecord(false);
  const tEditUR source = Line;
  const std::int32_t sourceLine = CurrentLine;

  LeaveLine();
  if (CurrentLine == sourceLine) {
    // No line to write to: the source stays as it was.
    Line = original;
    StoreLine(sourceLine);
    panel->ShowRecord(false);
    if (manual) --HighestKeyNumber;
    return false;
  }
  ClearLine(CurrentLine);
  auto& r = Line.UR_;
  const auto& s = source.UR_;
  if (foreignSource) {
    r.DRUH_VSTUPU = kind;
    r.SU = su;
    r.AE = ae;
    if (NotZero(s.MA_DATI)) r.MA_DATI = ConvertByRate(s.MA_DATI, s.MNOZSTVI, s.KURZ);
    if (NotZero(s.DAL)) r.DAL = ConvertByRate(s.DAL, s.MNOZSTVI, s.KURZ);
    SetEquivalentBankAccount(true);
    if (manual) {
      Line.JeUhradou = 7;
      r.KLICVSTUPU = pairKey.view();
    }
  } else {
    r.SU = su;
    r.AE = ae;
    if (su == 0 && ae == 0) SetEquivalentBankAccount(false);
    r.MENA = header->CurrencyCode();
    r.KURZ = header->Rate();
    r.MNOZSTVI = header->Units();
    const auto convert = [&](double amount) { return ConvertByRateInv(amount, r.MNOZSTVI, r.KURZ); };
    if (sameSides) {
      if (NotZero(s.MA_DATI)) r.MA_DATI = convert(s.MA_DATI);
      if (NotZero(s.DAL)) r.DAL = convert(s.DAL);
      // A payment in the invoice's currency keeps its amount in it.
      if (source.JeUhradou == 4 && NotZero(source.UhradaFa)) r.MA_DATI = source.UhradaFa;
      if (source.JeUhradou == 1 && NotZero(source.UhradaFa)) r.DAL = source.UhradaFa;
    } else {
      if (!NotZero(s.MA_DATI)) r.MA_DATI = convert(s.DAL);
      if (!NotZero(s.DAL)) r.DAL = convert(s.MA_DATI);
    }
    r.KLICVSTUPU = key;
    r.DRUH_VSTUPU = kind;
    Line.JeUhradou = MarkOfKind(kind);
    if (kind == 12 || kind == 13) {
      Line.UhradaFa = kind == 12 ? s.DAL : s.MA_DATI;
      Line.MenaFa.clear();
    }
    if (manual) {
      Line.JeUhradou = 8;
      r.KLICVSTUPU = pairKey.view();
    }
  }
  r.RADEK = CurrentLine;
  r.VS1 = s.VS1;
  r.POZNAMKA = s.POZNAMKA;
  LoadLineAccount();
  StoreLine(CurrentLine);
  ShowAllRows();
  RecalcTotals();
  return true;
}

void TAcctDocLines::SetEquivalentBankAccount(bool toHome) {
  TAcctDocHeader* header = AcctHeader();
  if (!header || CurrentLine <= 1 || !header->OwnAddressOfKind()) return;
  const TOwnAddressRecord& own = header->OwnAddress;
  const tEditUR kept = Line;
  const std::string keptNote = NoteText;
  LoadLine(CurrentLine - 1);
  const std::uint16_t su = Line.UR_.SU, ae = Line.UR_.AE;
  Line = kept;
  NoteText = keptNote;
  if (toHome && su == own.SE_UCTU_BANKA && ae == own.AE_UCTU_BANKA) {
    Line.UR_.SU = own.SE_UCTU_BANKA_KC;
    Line.UR_.AE = own.AE_UCTU_BANKA_KC;
  } else if (!toHome && su == own.SE_UCTU_BANKA_KC && ae == own.AE_UCTU_BANKA_KC) {
    Line.UR_.SU = own.SE_UCTU_BANKA;
    Line.UR_.AE = own.AE_UCTU_BANKA;
  }
}

}  // namespace qir
