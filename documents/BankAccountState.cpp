/*
 * Computes and shows the balance of the bank account tied to a bank document's series.
 * BankAccountStateOf finds the own address whose bank document kind equals the series number and
 * takes that address's account and currency. It then reuses tBankStateCache, or rebuilds it when
 * the document or account differs. The cache holds the turnover of earlier bank documents and the
 * latest of them. Next it adds this document's own lines on the account and works out what the
 * current line is linked to. ShowBankAccountState lays the result out in a dialog. Confirming that
 * dialog ("Opis") prints it through BankAccountStateListingLines and PrintBankAccountState.
 */
#include "documents/BankAccountState.h"

#include <QFont>
#include <algorithm>

#include "base/AcctValues.h"
#include "base/CodePage.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_FiRozv.h"
#include "documents/DocWindow.h"
#include "documents/U_Radky.h"
#include "documents/U_Zahlav.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "partners/a_FiMaAd.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/ListingPort.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

// The full listing line includes the two frame characters, so the text between them is 76
// characters wide.
constexpr int kListingWidth = 78;

// Formats the value with 2 decimals in a field of `width` characters, followed by a space and the
// currency.
Str Amount(double value, std::string_view currency, int width = 14) {
  return FormatAmount(width, 2, value) + " " + Str(currency);
}

// The first own address (not a tax office) that names the kind as its bank;
// 0 found, 1 none, 2 the file can't be read.
int FindBankOwnAddress(std::uint16_t kind, TOwnAddressRecord& own) {
  // Walks key 1 from its start and stops at the first match. The file is closed on both the found
  // and not-found paths.
  auto file = OpenOwnAddressFile(1);
  if (!file) return 2;
  int result = 1;
  Str key;
  std::int32_t recNo = 0;
  file->ClearKey(1);
  TOwnAddressRecord r{};
  while (result == 1 && file->NextKey(1, recNo, key))
    if (file->GetRec(recNo, &r) && !r.FIN_URAD && r.DRUH_DOK_UCTU_BANKA == kind) {
      own = r;
      result = 0;
    }
  file->Done();
  return result;
}

}  // namespace

void BuildBankStateCache(tSoubor& storedLines, tSoubor* headers, const TDocumentKey& doc,
                         tBankStateCache& cache) {
  const std::uint16_t su = cache.Su, ae = cache.Ae, kind = cache.Kind;
  cache = tBankStateCache{};
  cache.Su = su;
  cache.Ae = ae;
  cache.Kind = kind;
  cache.Year = doc.Year;
  cache.Month = doc.Month;
  cache.Number = doc.Number;
  cache.Built = true;
  str15 last;
  std::uint8_t lastFlag = 0;
  WalkEarlierBankLines(storedLines, su, ae, WordToStrZ(kind, 4).view(), doc, [&](const TAcctDocLineRec& r) {
    cache.Earlier = Rounded(2, cache.Earlier + Rounded(2, r.MA_DATI - r.DAL));
    // The latest document is the one with the greatest IDENTIFIKACE by string comparison.
    if (!cache.HasLast || r.IDENTIFIKACE.view() > last.view()) {
      last = r.IDENTIFIKACE;
      lastFlag = r.PRIZNAK;
      cache.HasLast = true;
    }
  });
  if (!cache.HasLast) return;
  const std::string_view id = last.view();
  // IDENTIFIKACE is read as year (4), month (2), kind (4) and number (5), which makes 15
  // characters in total.
  cache.LastYear = id.substr(0, 4);
  cache.LastMonth = id.substr(4, 2);
  cache.LastKind = id.substr(6, 4);
  cache.LastNumber = id.substr(10, 5);
  if (!headers) return;
  // The header key is the line's PRIZNAK as one digit followed by the identification padded to 15
  // characters. Comparing the first 16 characters rejects a search that stopped on a neighbouring
  // header. In that case, or without a header file, LastDate stays empty.
  const Str wanted = LongToStr(lastFlag, 1) + PadRight(id, 15);
  Str key = wanted;
  std::int32_t recNo = 0;
  TAcctDocHeaderRec h{};
  if (headers->SearchKey(1, recNo, key) && key.view().substr(0, 16) == wanted.view() &&
      headers->GetRec(recNo, &h))
    cache.LastDate = h.DATUM;
}

namespace {

void TakeInvoiceAmounts(tBankAccountState& s, double total, double rate, double units, double unpaidHome,
                        double unpaidInCurrency, std::string_view currency) {
  // Only the total is converted to the home currency. The unpaid home amount is taken as stored on
  // the invoice.
  s.TotalHome = ConvertByRate(total, units, rate);
  s.UnpaidHome = unpaidHome;
  s.Foreign = IsForeignCurrency(currency);
  s.InvoiceCurrency = NormalizeCurrencyCode(currency);
  s.Total = total;
  s.Unpaid = unpaidInCurrency;
}

bool TakeIssued(tBankAccountState& s, TAcctDocLines& lines, std::string_view ident) {
  TIssuedInvoiceHeaderRec h{};
  // Returns false, leaving s untouched, when the header file isn't open or the invoice isn't
  // found.
  if (!lines.IssuedHeaders || !FindIssuedInvoiceHeaderIn(ident, lines.IssuedHeaders.get(), h)) return false;
  s.InvoiceDocument = FormatDocIdentByMask(h.Identifikace.view(), "*").view();
  s.InvoiceNumber = TrimStr(h.VAR_SYM);
  s.Partner = TrimStr(h.ODB1a);
  TakeInvoiceAmounts(s, h.CastkaCelkem, h.Kurz, h.MnozstviKurzu, h.NezaplacenaCastka, h.NEZAPLACENO_CIZI_MENA,
                     h.NazevMeny.view());
  return true;
}

bool TakeReceived(tBankAccountState& s, TAcctDocLines& lines, std::string_view ident) {
  TReceivedInvoiceHeaderRec h{};
  if (!lines.ReceivedHeaders || !ReadReceivedInvoiceHeader(ident, lines.ReceivedHeaders.get(), h))
    return false;
  s.InvoiceDocument = FormatDocIdentByMask(h.IDENTIFIKACE.view(), "*").view();
  s.InvoiceNumber = TrimStr(h.VAR_SYM);
  s.Partner = TrimStr(h.NAZ_FIRM_DOD[0]);
  TakeInvoiceAmounts(s, h.CASTKA_CELKEM, h.KURZ, h.MNOZSTVI_KURZU, h.CASTKA_NEZAPL, h.NEZAPLACENO_CIZI_MENA,
                     h.NAZEV_MENY.view());
  return true;
}

// What the current line is linked to, by its kind of input.
void TakeLink(tBankAccountState& s, TAcctDocLines& lines) {
  const TAcctDocLineRec& l = lines.Line.UR_;
  const std::string_view key = l.KLICVSTUPU.view();
  // Input kinds 1, 9 and 12 look up an issued invoice, kinds 3, 10 and 13 a received one, and
  // kinds 2 and 4 an open item. Any other kind, or an open item with a blank key, leaves Link as
  // None.
  switch (l.DRUH_VSTUPU) {
    case 1:
    case 9:
    case 12:
      if (TakeIssued(s, lines, key)) s.Link = tBankStateLink::IssuedInvoice;
      break;
    case 3:
    case 10:
    case 13:
      if (TakeReceived(s, lines, key)) s.Link = tBankStateLink::ReceivedInvoice;
      break;
    case 2:
    case 4:
      if (TrimStr(key).empty()) break;
      s.Link = tBankStateLink::OpenItem;
      s.OpenItemKey = FormatDocIdentByMask(key, "*").view();
      // The open-item key is tried first as an issued invoice and then as a received one. VS1 and
      // the note are kept in every case but are shown only when neither invoice is found.
      if (TakeIssued(s, lines, key))
        s.OpenItemInvoice = tBankStateLink::IssuedInvoice;
      else if (TakeReceived(s, lines, key))
        s.OpenItemInvoice = tBankStateLink::ReceivedInvoice;
      s.Vs1 = TrimStr(l.VS1);
      s.Note = TrimStr(l.POZNAMKA);
      break;
    default:
      break;
  }
}

}  // namespace

bool BankAccountStateOf(TAcctDocLines& lines, tBankStateCache& cache, tBankAccountState& state) {
  // Returns false without a header or when the own-address file can't be read. Only the case where
  // no own address matches shows a message.
  state = tBankAccountState{};
  TAcctDocHeader* header = lines.AcctHeader();
  if (!header) return false;
  const TDocumentKey doc = header->Key;
  // The bank kind is the numeric value of the document's series.
  const auto kind = static_cast<std::uint16_t>(StrToLongSp(doc.Series.view()));
  const int found = FindBankOwnAddress(kind, state.Own);
  if (found == 2) return false;
  if (found == 1) {
    ShowInfoMessage(MessageLines(
        {"Nebyla nalezena vlastní adresa na níž by byl definován druh dokladu pro banku číslo "_w +
             WordToStr(kind, 1) + ".",
         "", "Zobrazení stavu na účtu nebude provedeno."_w}));
    return false;
  }
  state.Su = state.Own.SE_UCTU_BANKA;
  state.Ae = state.Own.AE_UCTU_BANKA;
  const Str currency = TrimStr(state.Own.MENA);
  state.Currency =
      currency.empty() ? NormalizeCurrencyCode(NationalCurrencyCode) : NormalizeCurrencyCode(currency);
  // The cache is rebuilt when it isn't built, or when the year, month, number, account or kind
  // differs. Built is cleared first, so if the lines file is unavailable, a later call tries
  // again.
  if (!cache.Built || cache.Year != doc.Year || cache.Month != doc.Month || cache.Number != doc.Number ||
      cache.Su != state.Su || cache.Ae != state.Ae || cache.Kind != kind) {
    cache.Su = state.Su;
    cache.Ae = state.Ae;
    cache.Kind = kind;
    cache.Built = false;
    if (tSoubor* stored = lines.LinesFile()) BuildBankStateCache(*stored, header->HeaderFile(), doc, cache);
  }

  // This document's turnover on the account.
  const std::int32_t current = lines.CurrentLine;
  // LoadLine overwrites lines.Line. Reloading the current line and then assigning the saved copy
  // puts the edit buffer back exactly as it was. Lines that fail to load are skipped.
  const tEditUR saved = lines.Line;
  for (std::int32_t n = 1; n <= lines.LineCount; ++n) {
    if (!lines.LoadLine(n)) continue;
    const TAcctDocLineRec& l = lines.Line.UR_;
    if (l.SU != state.Su || l.AE != state.Ae) continue;
    state.Credit = Rounded(2, state.Credit + l.MA_DATI);
    state.Debit = Rounded(2, state.Debit + l.DAL);
  }
  if (current >= 1 && current <= lines.LineCount) lines.LoadLine(current);
  lines.Line = saved;

  // Example: an initial state of 1000 plus earlier turnover of 120 gives 1120. With credit 200 and
  // debit 50 in this document, the closing balance is 1120 + 200 - 50 = 1270.
  state.Opening = Rounded(2, Rounded(2, state.Own.POCATECNI_STAV_UCTU) + cache.Earlier);
  state.Closing = Rounded(2, state.Opening + state.Credit - state.Debit);
  state.HasLast = cache.HasLast;
  if (cache.HasLast) {
    state.LastDate = cache.LastDate.view();
    // Shown as month/year followed by kind/number, taken from the parts split off in
    // BuildBankStateCache.
    state.LastDocument = Str(cache.LastMonth.view()) + "/" + cache.LastYear.view() + " " +
                         cache.LastKind.view() + "/" + cache.LastNumber.view();
  }
  // Reads the restored current line, so the link follows the line being edited.
  TakeLink(state, lines);
  return true;
}

// ---------------------------------------------------------------------------
// The window

namespace {

class tBankStateDialog : public TDialogQIR {
 public:
  explicit tBankStateDialog(QWidget* parent) : TDialogQIR(parent) {}

  // Rows count from 1 under a free top row.
  void Label(int col, int row, std::string_view text, bool emphasised = false) {
    InsertLabel(static_cast<std::uint16_t>(col), static_cast<std::uint16_t>(row + 1), text, "");
    if (emphasised && LastLabel) {
      QFont f = LastLabel->font();
      f.setBold(true);
      f.setUnderline(true);
      LastLabel->setFont(f);
      // Resized so that the bold and underlined text isn't clipped to the label's earlier size.
      LastLabel->adjustSize();
    }
  }
  // A value in a panel of `cols` columns at column `col` (from 1).
  void Value(int col, int row, int cols, std::string_view text, bool right = true) {
    InsertPanel(static_cast<std::uint16_t>(col - 1), static_cast<std::uint16_t>(row),
                static_cast<std::uint16_t>(cols), 1, "");
    if (!LastPanel) return;
    LastPanel->setText(QStr(text));
    LastPanel->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  }
};

std::string_view LinkTitle(tBankStateLink link) {
  switch (link) {
    case tBankStateLink::IssuedInvoice:
      return "SPOJENO S FAKTUROU VYDANOU";
    case tBankStateLink::ReceivedInvoice:
      return "SPOJENO S FAKTUROU DOŠLOU"_w;
    // The default branch covers OpenItem; the callers don't pass None.
    default:
      return "SPOJENO SE SALDOKONTEM";
  }
}

// The invoice's amounts in the right half, from `row`.
void InvoiceAmounts(tBankStateDialog& d, const tBankAccountState& s, int row) {
  const Str home = NormalizeCurrencyCode(NationalCurrencyCode);
  d.Label(44, row, "částka faktury"_w);
  d.Value(59, row, 18, Amount(s.TotalHome, home.view(), 13));
  d.Label(44, row + 1, "zbývá uhradit"_w);
  d.Value(59, row + 1, 18, Amount(s.UnpaidHome, home.view(), 15));
  // The invoice-currency amounts go under the home amounts only when the invoice currency is
  // foreign.
  if (s.Foreign) {
    d.Value(59, row + 2, 18, Amount(s.Total, s.InvoiceCurrency.view(), 13));
    d.Value(59, row + 3, 18, Amount(s.Unpaid, s.InvoiceCurrency.view(), 13));
  }
}

}  // namespace

void ShowBankAccountState(TAcctDocLines& lines, tBankStateCache& cache) {
  tBankAccountState s;
  if (!BankAccountStateOf(lines, cache, s)) return;
  // The five extra rows hold the link section, which appears only when the current line is linked.
  const int rows = s.Link == tBankStateLink::None ? 9 : 14;
  // Without a document window, the dialog is parented to the main form.
  QWidget* window = lines.Window ? static_cast<QWidget*>(lines.Window) : MainForm();
  tBankStateDialog d(window);
  d.Setup(0, 0, 76, rows, "Stav bankovního účtu"_w, "");
  const Str cur = Str(s.Currency.view()) + " ";
  d.Label(2, 1, "POČÁTEČNÍ STAV "_w + WordToStrZ(s.Su, 3) + "/" + WordToStrZ(s.Ae, 3), true);
  d.Value(25, 1, 20, Amount(s.Opening, cur.view()));
  if (s.HasLast) {
    d.Label(49, 1, "ze dne");
    d.Value(57, 1, 18, s.LastDate.view(), false);
    d.Label(49, 2, "doklad");
    d.Value(57, 2, 18, s.LastDocument.view(), false);
  }
  d.Label(2, 3, "Debet");
  d.Value(25, 3, 20, Amount(s.Debit, cur.view()));
  d.Label(2, 4, "Kredit");
  d.Value(25, 4, 20, Amount(s.Credit, cur.view()));
  d.Label(2, 5, "KONEČNÝ ZŮSTATEK"_w, true);
  d.Value(25, 5, 20, Amount(s.Closing, cur.view()));
  if (s.Link != tBankStateLink::None) {
    d.Label(2, 7, LinkTitle(s.Link), true);
    const bool issued =
        s.Link == tBankStateLink::IssuedInvoice ||
        (s.Link == tBankStateLink::OpenItem && s.OpenItemInvoice == tBankStateLink::IssuedInvoice);
    // An open item without a found invoice shows VS1 and the note. With a found invoice it shows
    // the number, partner and amounts, like a direct invoice link.
    if (s.Link == tBankStateLink::OpenItem) {
      d.Label(2, 8, "doklad");
      d.Value(18, 8, 20, s.OpenItemKey.view(), false);
      if (s.OpenItemInvoice == tBankStateLink::None) {
        d.Label(2, 9, "variab.symbol 1 ");
        d.Value(18, 9, 20, s.Vs1.view(), false);
        d.Label(2, 10, "poznámka - VS2  "_w);
        d.Value(18, 10, 32, s.Note.view(), false);
      } else {
        d.Label(2, 9, issued ? "faktura vydaná"_w : "faktura došlá"_w);
        d.Value(18, 9, 20, s.InvoiceNumber.view(), false);
        d.Label(2, 10, issued ? "odběratel"_w : "dodavatel");
        d.Value(18, 10, 24, s.Partner.view(), false);
        InvoiceAmounts(d, s, 8);
      }
    } else {
      d.Label(2, 8, "doklad faktury");
      d.Value(18, 8, 20, s.InvoiceDocument.view(), false);
      d.Label(2, 9, "číslo faktury"_w);
      d.Value(18, 9, 20, s.InvoiceNumber.view(), false);
      d.Label(2, 10, issued ? "odběratel"_w : "dodavatel");
      d.Value(18, 10, 24, s.Partner.view(), false);
      InvoiceAmounts(d, s, 8);
    }
  }
  // Only "Opis" has a caption, so confirming the dialog means printing.
  d.InsertButtons(0, rows - 1, "Opis", "Opis zobrazených údajů"_w, 0, rows - 1, "", "");
  const bool print = d.Execute();
  if (print) PrintBankAccountState(s);
  if (window) window->activateWindow();
}

// ---------------------------------------------------------------------------
// The printout

std::vector<Str> BankAccountStateListingLines(const tBankAccountState& s) {
  constexpr int inner = kListingWidth - 2;
  // Indexes 0 and 1 are the horizontal and vertical strokes; 3 and 4 are the top corners, 7 and 8
  // the divider ends, and 5 and 6 the bottom corners.
  const char h = BoxCharCodes[0], v = BoxCharCodes[1];
  std::vector<Str> out;
  const auto framed = [&](std::string_view text) {
    Str line(1, v);
    line += AlignStr(text, inner, ' ', 0);
    line += v;
    out.push_back(line);
  };
  const auto centred = [&](std::string_view text) { framed(AlignStr(TrimStr(text), inner, ' ', 2)); };
  const auto rule = [&](char left, char right) {
    out.push_back(Str(1, left) + RepeatChar(h, inner) + Str(1, right));
  };

  // The title in the top border.
  const Str title = " Stav bankovního účtu "_w;
  // The title is centred in the top border, and any odd remainder goes to the right. For example,
  // a 21-character title gets 27 strokes before it and 28 after it.
  const int before = (inner - static_cast<int>(title.size())) / 2;
  out.push_back(Str(1, BoxCharCodes[3]) + RepeatChar(h, before) + title +
                RepeatChar(h, inner - before - static_cast<int>(title.size())) + Str(1, BoxCharCodes[4]));
  centred(WordToStrZ(s.Su, 3) + "/" + WordToStrZ(s.Ae, 3) + " " + TrimStr(GetAccountName(s.Su, s.Ae)));
  // The bank line is written only when the own address has a BS.
  if (!TrimStr(s.Own.BS).empty())
    centred(TrimStr(s.Own.NAZ_UST) + " " + TrimStr(s.Own.NAZ_POBOC) + " " + TrimStr(s.Own.BS) + "/" +
            WordToStrZ(s.Own.ZVL_DISP, 4));
  rule(BoxCharCodes[7], BoxCharCodes[8]);

  const Str cur = s.Currency.view();
  const auto amountLine = [&](std::string_view label, double value, std::string_view beside) {
    framed(Str(label) + Amount(value, cur.view()) + Str(beside));
  };
  amountLine(" Počáteční stav : "_w, s.Opening, s.HasLast ? ("   ze dne : " + s.LastDate).view() : "");
  amountLine(" Debet          : ", s.Debit, s.HasLast ? ("   doklad : " + s.LastDocument).view() : "");
  amountLine(" Kredit         : ", s.Credit, "");
  amountLine(" KONEČNÝ STAV   : "_w, s.Closing, "");
  // Underlines the amount column: 18 spaces to match the width of the labels, then 18 strokes.
  framed(Spaces(18) + RepeatChar(h, 18));
  framed("");

  const Str home = NormalizeCurrencyCode(NationalCurrencyCode);
  const auto invoiceAmounts = [&] {
    framed(" Částka faktury : "_w + Amount(s.TotalHome, home.view(), 13) +
           (s.Foreign ? "   " + Amount(s.Total, s.InvoiceCurrency.view(), 13) : Str()));
    framed(" Zbývá uhradit  : "_w + Amount(s.UnpaidHome, home.view(), 15) +
           (s.Foreign ? " " + Amount(s.Unpaid, s.InvoiceCurrency.view(), 13) : Str()));
  };
  // The link section follows the same cases as the dialog.
  switch (s.Link) {
    case tBankStateLink::IssuedInvoice:
    case tBankStateLink::ReceivedInvoice: {
      const bool issued = s.Link == tBankStateLink::IssuedInvoice;
      framed(issued ? " Spojeno s fakturou vydanou " : " Spojeno s fakturou došlou "_w);
      framed(" Doklad faktury : " + s.InvoiceDocument);
      framed(" Číslo faktury  : "_w + s.InvoiceNumber);
      framed((issued ? " Odběratel      : "_w : " Dodavatel      : ") + s.Partner);
      invoiceAmounts();
      break;
    }
    case tBankStateLink::OpenItem:
      framed(" Spojeno se saldokontem ");
      framed(" Doklad         : " + s.OpenItemKey);
      if (s.OpenItemInvoice == tBankStateLink::None) {
        framed(" Variab.symbol 1: " + s.Vs1);
        framed(" Poznámka - VS2 : "_w + s.Note);
      } else {
        const bool issued = s.OpenItemInvoice == tBankStateLink::IssuedInvoice;
        framed((issued ? " Faktura vydaná : "_w : " Faktura došlá  : "_w) + s.InvoiceNumber);
        framed((issued ? " Odběratel      : "_w : " Dodavatel      : ") + s.Partner);
        invoiceAmounts();
      }
      break;
    case tBankStateLink::None:
      break;
  }
  rule(BoxCharCodes[5], BoxCharCodes[6]);
  return out;
}

void PrintBankAccountState(const tBankAccountState& state) {
  std::unique_ptr<TTextListing> listing = NewTextListing();
  // Nothing is printed when no listing can be created. The page is sent to print only if the
  // listing wasn't stopped.
  if (!listing) return;
  listing->InitFields();
  listing->Width = kListingWidth;
  listing->PageHeader(true);
  for (const Str& line : BankAccountStateListingLines(state)) listing->WriteLineFitting(line, 1);
  listing->CloseFile();
  listing->ReleaseResources();
  if (!listing->Stopped) listing->Print();
}

}  // namespace qir
