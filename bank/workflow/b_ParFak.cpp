/*
 * Pairs one bank statement item with the issued or received invoices that carry its variable
 * symbol. It fills the accounting document line that pays them: accounts, the debit or credit
 * amount, the pairing marks and the PAP fields. Two trait structs give each invoice side its
 * records, index, fields and texts, so one FirstPass template and one SecondPass template serve
 * both sides. FirstPass handles a credit item against issued invoices or a debit item against
 * received ones. While a selection is live, each call takes one marked invoice, and the walk ends
 * by putting kEndOfSelection into SU. SecondPass pays a credit note of the opposite side. A paid
 * amount that differs from the unpaid sum is only reported in a message.
 */
#include "bank/workflow/b_ParFak.h"

#include <string>

#include "bank/workflow/b_Vstup.h"
#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_FiRozv.h"
#include "documents/AcctHelpers.h"
#include "invoices/InvoicePayments.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "records/CodeListRecords.h"
#include "records/Files.h"
#include "shell/InstallFiles.h"

namespace qir {
namespace {

constexpr char kBreak = kMessageLineBreak;

// The two invoice sides: record, index, fields, reading routines, texts.
struct tIssuedSide {
  using Header = TIssuedInvoiceHeaderRec;
  using Book = TIssuedInvoiceBookRecord;
  // FirstCandidate searches this index for the symbol's prefix; kPaymentKind is written to
  // DRUH_VSTUPU of a paired line.
  static constexpr int kIndex = 5;
  static constexpr std::uint8_t kPaymentKind = 1;
  // Chooses DAL for this side's amount through OwnAmount, MA_DATI for the other side, and the
  // group of the PAP codes.
  static constexpr bool kCreditSide = true;
  static constexpr std::string_view kInvoiceLabel = "Faktura vydaná : "_w;
  static constexpr std::string_view kBookInvoiceLabel = "Faktura vydaná : "_w;
  static constexpr std::string_view kPartnerLabel = "Odběratel : "_w;
  static constexpr std::string_view kNoBook = "Pro fakturu vydanou nelze najít knihu."_w;
  static constexpr std::string_view kBookLabel = "Kniha faktur vydaných : "_w;
  static constexpr std::string_view kMissing = "Označená faktura vydaná "_w;

  static std::string_view Ident(const Header& h) { return h.Identifikace.view(); }
  static std::string_view Name(const Header& h) { return h.ODB1a.view(); }
  static std::string_view Ico(const Header& h) { return h.ICO_ODB.view(); }
  static double Total(const Header& h) { return h.CastkaCelkem; }
  static double Unpaid(const Header& h) { return h.NezaplacenaCastka; }
  static std::uint16_t BookNumber(const Header& h) { return h.KnihaVF; }
  static bool Read(std::string_view key, tSoubor* file, Header& h) {
    return ReadIssuedInvoiceHeader(key, file, h);
  }
  // An issued invoice takes its accounts from the posting group of its invoice line; if no line
  // can be read, TakeInvoiceAccounts falls back to the book.
  static bool PostingRow(const Header& h, tSoubor* lines, tPostingLineGroup& row) {
    TIssuedInvoiceLineRec line{};
    if (!ReadIssuedInvoiceLine(h.Identifikace.view(), lines, line)) return false;
    row = line.UR;
    return true;
  }
  static bool ReadBook(std::uint16_t number, tSoubor* books, Book& book) {
    // Without a books file the book is read by its number alone; otherwise it is read from the
    // given file.
    return books ? ReadIssuedInvoiceBookIn(*books, number, book) : ReadIssuedInvoiceBook(number, book);
  }
  static const tAccountAssignmentGroup& BookAccount(const Book& b) { return b.ODB; }
};

struct tReceivedSide {
  using Header = TReceivedInvoiceHeaderRec;
  using Book = TReceivedInvoiceBookRecord;
  static constexpr int kIndex = 6;
  static constexpr std::uint8_t kPaymentKind = 3;
  static constexpr bool kCreditSide = false;
  static constexpr std::string_view kInvoiceLabel = "Faktura došlá  : "_w;
  static constexpr std::string_view kBookInvoiceLabel = "Faktura došlá : "_w;
  static constexpr std::string_view kPartnerLabel = "Dodavatel : "_w;
  static constexpr std::string_view kNoBook = "Pro fakturu došlou nelze najít knihu."_w;
  static constexpr std::string_view kBookLabel = "Kniha faktur došlých : "_w;
  static constexpr std::string_view kMissing = "Označená faktura došlá "_w;

  static std::string_view Ident(const Header& h) { return h.IDENTIFIKACE.view(); }
  static std::string_view Name(const Header& h) { return h.NAZ_FIRM_DOD[0].view(); }
  static std::string_view Ico(const Header& h) { return h.ICO_DOD.view(); }
  static double Total(const Header& h) { return h.CASTKA_CELKEM; }
  static double Unpaid(const Header& h) { return h.CASTKA_NEZAPL; }
  static std::uint16_t BookNumber(const Header& h) { return h.KFD; }
  static bool Read(std::string_view key, tSoubor* file, Header& h) {
    return ReadReceivedInvoiceHeader(key, file, h);
  }
  static bool PostingRow(const Header& h, tSoubor* lines, tPostingLineGroup& row) {
    TReceivedInvoiceLineRec line{};
    // Only a line of kind 4 supplies a received invoice's posting row.
    if (!ReceivedInvoiceHasLineOfKind4(h.IDENTIFIKACE.view(), lines, line)) return false;
    row = line.VETA_UR;
    return true;
  }
  static bool ReadBook(std::uint16_t number, tSoubor* books, Book& book) {
    return ReadReceivedInvoiceBook(books, number, book);
  }
  static const tAccountAssignmentGroup& BookAccount(const Book& b) { return b.DODAVATELE; }
};

// One code of the accounting setup's PAP codes: group and position from 1.
str3 PapCode(int group, int position) {
  // Both arguments count from 1, so PapCode(1, 5) is OperationCodes[0][4].
  return DataRuntimeRecord
      .OperationCodes[static_cast<std::size_t>(group - 1)][static_cast<std::size_t>(position - 1)];
}

// A predefined-account value: blanks removed, the leading digits as a whole
// number; a value without them keeps the default.
void ReadAccountParam(const TBankParamBlock& block, std::string_view name, std::uint16_t& value) {
  Str text;
  if (!GetBankParam(block, name, 1, 0, false, text)) return;
  const Str digits = RemoveSpaces(text);
  std::uint32_t number = 0;
  std::size_t n = 0;
  // The limit is checked before each digit, so the number can pass 65535 by one step, and the test
  // after the loop then keeps the default. "3 11x" gives 311. "70000" stops at 70000 and is
  // refused. "A311" has no leading digit and is refused.
  for (; n < digits.size() && digits[n] >= '0' && digits[n] <= '9' && number <= 65535; ++n)
    number = number * 10 + static_cast<std::uint32_t>(digits[n] - '0');
  if (n > 0 && number <= 65535) value = static_cast<std::uint16_t>(number);
}

bool DomesticStatement(std::string_view currency) {
  const Str code = TrimStr(currency);
  // An empty currency counts as the national one; otherwise the two codes are compared by their
  // 3-character collation keys.
  return code.empty() || CollationKey(code, 3) == CollationKey(NationalCurrencyCode, 3).view();
}

Str CandidatePrefix(std::string_view variableSymbol) { return OpenInvoiceKeyPrefix(variableSymbol); }

// The first open invoice of the prefix into `invoice`; `ambiguous` when a
// second follows in the index. False when there is none.
template <class Side>
bool FirstCandidate(tSoubor& file, std::string_view prefix, typename Side::Header& invoice, bool& ambiguous) {
  ambiguous = false;
  file.ClearKey(Side::kIndex);
  std::int32_t recNo = 0;
  Str key = prefix;
  // SearchKey lands on the first key at or after the prefix. A found key that does not begin with
  // the prefix means there is no candidate.
  if (!file.SearchKey(Side::kIndex, recNo, key) || key.view().substr(0, prefix.size()) != prefix)
    return false;
  if (!file.GetRec(recNo, &invoice)) return false;
  Str next;
  std::int32_t nextNo = 0;
  // A following key that also begins with the prefix makes the candidate ambiguous, such as two
  // open invoices with the same symbol.
  ambiguous = file.NextKey(Side::kIndex, nextNo, next) && next.view().substr(0, prefix.size()) == prefix;
  return true;
}

template <class Side>
std::string InvoiceLines(const typename Side::Header& invoice, std::string_view label) {
  std::string text(label);
  text += TrimStr(invoice.VAR_SYM).view();
  text += kBreak;
  text += Side::kPartnerLabel;
  text += TrimStr(Side::Name(invoice)).view();
  text += kBreak;
  return text;
}

template <class Side>
std::string AmountLines(const typename Side::Header& invoice) {
  std::string text = InvoiceLines<Side>(invoice, Side::kInvoiceLabel);
  text += "Na částku : "_w;
  text += TrimStr(FormatAmount(18, 2, Side::Total(invoice))).view();
  text += kBreak;
  text += kBreak;
  return text;
}

// The under- or overpayment message when `paid` differs from `unpaid`.
template <class Side>
void CompareWithUnpaid(const typename Side::Header& invoice, double paid, double unpaid,
                       const tSettleContext& c) {
  // Only domestic statements are checked, and amounts equal to 2 decimals return at once, so paid
  // >= unpaid below means an overpayment. With 1000.00 unpaid, a payment of 1200.00 reports an
  // overpayment and 800.00 reports "not fully paid".
  if (!DomesticStatement(c.Currency) || SameReal(2, unpaid, paid)) return;
  std::string text = AmountLines<Side>(invoice);
  text += paid >= unpaid ? "je na řádku "_w : "není na řádku "_w;
  text += c.LineNumber;
  text += paid >= unpaid ? " účetního dokladu přeplacena."_w : " účetního dokladu zcela zaplacena."_w;
  text += "\r\rNutno dořešit."_w;
  ShowErrorMessage(text);
}

template <class Side>
void ShowNotCreditNote(const typename Side::Header& invoice) {
  std::string text = AmountLines<Side>(invoice);
  text += "není dobropisem!\r\rNelze provést úhradu."_w;
  ShowErrorMessage(text);
}

// The accounts of the invoice: its posting row of kind 4, else its book.
// True when they came from the book; without either the line keeps its
// account after the missing-book message.
template <class Side>
bool TakeInvoiceAccounts(const typename Side::Header& invoice, TAcctDocLineRec& line,
                         typename Side::Book& book, const tSettleContext& c) {
  tPostingLineGroup row{};
  // A posting row wins over the book and the function then returns false, so a caller learns "from
  // the book" only when the book supplied the accounts.
  if (Side::PostingRow(invoice, c.Lines, row)) {
    line.SU = row.Se;
    line.AE = row.Ae;
    line.STREDISKO = row.Stredisko;
    line.ZAKAZKA = row.Zakazka;
    if constexpr (!Side::kCreditSide) line.POZNAMKA = row.Poznamka;
    return false;
  }
  if (Side::ReadBook(Side::BookNumber(invoice), c.Books, book)) {
    const tAccountAssignmentGroup& account = Side::BookAccount(book);
    line.SU = account.Su;
    line.AE = account.Ae;
    line.STREDISKO = account.Stred;
    return true;
  }
  // With neither a row nor a book, SU, AE and STREDISKO stay as they came in, and the message asks
  // the user to resolve it.
  std::string text(Side::kNoBook);
  text += kBreak;
  text += "Na řádku "_w;
  text += c.LineNumber;
  text += " účetního dokladu nebude aktualizováno SÚ, AE, STŘEDISKO.\r\rNutno dořešit."_w;
  text += kBreak;
  text += kBreak;
  text += InvoiceLines<Side>(invoice, Side::kBookInvoiceLabel);
  text += Side::kBookLabel;
  text += WordToStrZ(Side::BookNumber(invoice), 4).view();
  ShowErrorMessage(text);
  return false;
}

// The pairing marks of the line.
template <class Side>
void MarkPayment(const typename Side::Header& invoice, const TStatementLineRec& item, TAcctDocLineRec& line) {
  // The symbol is cut to 10 characters. These are the same fields that StartLine and
  // ReportMissingMark clear again for an unpaired line.
  line.VS1 = TrimStr(invoice.VAR_SYM).view().substr(0, 10);
  line.DOPLNEK_CHAR = 1;
  line.DOPLNEK = item.DATUM_POLOZKY;
  line.DRUH_VSTUPU = Side::kPaymentKind;
  line.KLICVSTUPU = Side::Ident(invoice);
}

// The PAP fields: the transaction code, the partner of an account that
// needs one and, for a received invoice on a state-order account, its order.
template <class Side>
void FillPap(const typename Side::Header& invoice, TAcctDocLineRec& line, const str3& code) {
  // Without PAP in the install record the line gets no code, partner or order.
  if (!DataInstallRecord.PAP) return;
  line.KOD = code;
  tVetaRozvrh account{};
  GetAccount(line.SU, line.AE, account);
  if (account.PARTNER) line.PARTNER = Side::Ico(invoice);
  if constexpr (!Side::kCreditSide) {
    // The probe carries only SU and AE, so the PAP list lookup depends on the account alone.
    TAcctDocLineRec probe{};
    probe.SU = line.SU;
    probe.AE = line.AE;
    if (FindAccountInPapList(probe, false)) line.PLATBA_PREDEM = invoice.ST_ZAKAZKA;
  }
}

// The PAP code of a first pass.
template <class Side>
str3 FirstPassCode(const TAcctDocLineRec& line, bool fromBook) {
  // Issued side: group 1, position 5 when the accounts came from the book, position 2 when they
  // came from a row. Received side: (2, 2) from a row; from the book, SU 331 or 378 takes "701"
  // and other accounts take (2, 5), so SU 321 from the book gives PapCode(2, 5).
  if constexpr (Side::kCreditSide) {
    return PapCode(1, fromBook ? 5 : 2);
  } else {
    if (!fromBook) return PapCode(2, 2);
    return line.SU == 331 || line.SU == 378 ? str3("701") : PapCode(2, 5);
  }
}

// The item's own part of the line before any invoice is found.
void StartLine(const TStatementLineRec& item, TAcctDocLineRec& line) {
  // The line starts unpaired, carrying the item's variable symbol and short name.
  line.VS1 = item.VAR_SYM;
  line.POZNAMKA = item.ZKR_NAZ;
  line.DOPLNEK_CHAR = 0;
  line.DOPLNEK.clear();
  line.DRUH_VSTUPU = 0;
  line.KLICVSTUPU.clear();
}

double& OwnAmount(TAcctDocLineRec& line, bool creditSide) { return creditSide ? line.DAL : line.MA_DATI; }

// A marked invoice that is gone: the line pays nothing and says so.
template <class Side>
void ReportMissingMark(std::string_view key, TAcctDocLineRec& line, const tSettleContext& c) {
  // The amount is zeroed and the pairing marks cleared; the message names the mark's key and the
  // line.
  OwnAmount(line, Side::kCreditSide) = 0;
  line.DOPLNEK_CHAR = 0;
  line.DOPLNEK.clear();
  line.DRUH_VSTUPU = 0;
  line.KLICVSTUPU.clear();
  std::string text(Side::kMissing);
  text += TrimStr(key).view();
  text += " již není v evidenci."_w;
  text += kBreak;
  text += "Řádek "_w;
  text += c.LineNumber;
  text += " účetního dokladu nebude spojen s fakturou."_w;
  ShowErrorMessage(text);
}

// The first pass of either side.
template <class Side>
void FirstPass(const TStatementLineRec& item, TAcctDocLineRec& line, const tSettleContext& c,
               tInvoiceSelection& selection, bool& otherSide, typename Side::Header& invoice,
               typename Side::Book& book, bool& advanceInvoice) {
  double& amount = OwnAmount(line, Side::kCreditSide);
  // First call for an item, with no selection yet: the side's predefined account, the item's
  // amount rounded to 2 decimals, and an unpaired line. otherSide stays true on every early return
  // below; it becomes false only once a candidate is taken.
  if (!selection) {
    PredefinedAccount(c.Block, Side::kCreditSide, line.SU, line.AE);
    line.STREDISKO = 0;
    amount = Rounded(2, item.CASTKA);
    StartLine(item, line);
    otherSide = true;
    if (!c.Invoices) return;

    const Str prefix = CandidatePrefix(line.VS1);
    bool ambiguous = false;
    if (!FirstCandidate<Side>(*c.Invoices, prefix, invoice, ambiguous)) return;
    if constexpr (Side::kCreditSide) {
      // An issued invoice whose currency is neither empty nor "CZK", and whose book is of type 2,
      // is left unpaired here.
      const Str currency = TrimStr(invoice.NazevMeny);
      typename Side::Book firstBook{};
      if (!currency.empty() && UpperStr(currency) != "CZK" &&
          Side::ReadBook(invoice.KnihaVF, c.Books, firstBook) && firstBook.TYP == 2)
        return;
    }
    // With several candidates, in selection mode the chooser is given the selection to fill;
    // otherwise it picks one invoice into invoice. If the user declines, any selection is dropped.
    if (ambiguous) {
      const Str vs = line.VS1;
      bool chosen = false;
      if constexpr (Side::kCreditSide)
        chosen = InvoiceSelectionMode
                     ? InvoiceChoosers.SelectIssued(vs, invoice, c.Invoices, false, item, selection)
                     : InvoiceChoosers.PickIssued(vs, invoice, c.Invoices, false, item);
      else
        chosen = InvoiceSelectionMode
                     ? InvoiceChoosers.SelectReceived(vs, invoice, c.Invoices, false, item, selection)
                     : InvoiceChoosers.PickReceived(vs, invoice, c.Invoices, false, item);
      if (!chosen) {
        selection.reset();
        return;
      }
    }
    otherSide = false;
    // A single invoice is checked against its unpaid sum now. For a selection, index 1 is cleared
    // before the walk below.
    if (!selection) {
      CompareWithUnpaid<Side>(invoice, item.CASTKA, Side::Unpaid(invoice), c);
    } else {
      selection->ClearKey(1);
    }
  } else {
    otherSide = false;
  }

  // Each call reads the next mark of index 1. The line pays that invoice's whole unpaid sum, so
  // marks on invoices with 400.00 and 600.00 unpaid give 400.00 and then 600.00, whatever the
  // item's amount.
  if (selection) {
    std::int32_t recNo = 0;
    Str key;
    TSelectionRec mark;
    if (!selection->NextKey(1, recNo, key) || !selection->GetRec(recNo, &mark)) {
      // No mark is left: SU carries kEndOfSelection, the selection is dropped, and nothing else on
      // the line is filled.
      line.SU = kEndOfSelection;
      selection.reset();
      return;
    }
    if (!Side::Read(mark.KlicSel, c.Invoices, invoice)) {
      ReportMissingMark<Side>(mark.KlicSel, line, c);
      return;
    }
    // No under- or overpayment check is made on this path.
    amount = Side::Unpaid(invoice);
  }

  const bool fromBook = TakeInvoiceAccounts<Side>(invoice, line, book, c);
  // advanceInvoice is only ever set here, never cleared.
  if (fromBook) advanceInvoice = true;
  MarkPayment<Side>(invoice, item, line);
  // The issued side always takes the customer name as the note. The received side keeps the note
  // from the item or the row unless that note is empty or the accounts came from the book.
  if constexpr (Side::kCreditSide) {
    line.POZNAMKA = TrimStr(invoice.ODB1a);
  } else {
    const Str name = TrimStr(Side::Name(invoice));
    if ((line.POZNAMKA.empty() || fromBook) && !name.empty()) line.POZNAMKA = name;
  }
  FillPap<Side>(invoice, line, FirstPassCode<Side>(line, fromBook));
}

// The second pass: a credit note of the other side paid by the item.
template <class Side>
void SecondPass(const TStatementLineRec& item, TAcctDocLineRec& line, const tSettleContext& c) {
  StartLine(item, line);
  if (!c.Invoices) return;
  typename Side::Header invoice{};
  bool ambiguous = false;
  if (!FirstCandidate<Side>(*c.Invoices, CandidatePrefix(line.VS1), invoice, ambiguous)) return;
  if (ambiguous) {
    const Str vs = line.VS1;
    bool chosen = false;
    if constexpr (Side::kCreditSide)
      chosen = InvoiceChoosers.PickIssued(vs, invoice, c.Invoices, true, item);
    else
      chosen = InvoiceChoosers.PickReceived(vs, invoice, c.Invoices, true, item);
    if (!chosen) return;
    // A picked invoice that is not a credit note (FORM_UHR 2) is reported; a single candidate that
    // is not one is skipped without a message.
    if (invoice.FORM_UHR != 2) {
      ShowNotCreditNote<Side>(invoice);
      return;
    }
  }
  if (invoice.FORM_UHR != 2) return;

  PredefinedAccount(c.Block, Side::kCreditSide, line.SU, line.AE);
  line.STREDISKO = 0;
  // The item's rounded amount with its sign reversed: a CASTKA of -250.00 pays 250.00.
  const double paid = -Rounded(2, item.CASTKA);
  // An issued credit note is paid out (DAL), a received one comes back (MA_DATI).
  line.MA_DATI = Side::kCreditSide ? 0 : paid;
  line.DAL = Side::kCreditSide ? paid : 0;
  CompareWithUnpaid<Side>(invoice, -item.CASTKA, Side::Unpaid(invoice), c);

  typename Side::Book book{};
  // Here it does not matter whether the accounts came from the book.
  TakeInvoiceAccounts<Side>(invoice, line, book, c);
  MarkPayment<Side>(invoice, item, line);
  if constexpr (Side::kCreditSide) {
    line.POZNAMKA = TrimStr(invoice.ODB1a);
  } else {
    const Str name = TrimStr(Side::Name(invoice));
    if (line.POZNAMKA.empty()) line.POZNAMKA = name;
  }
  // The code is always position 2 of the side's group.
  FillPap<Side>(invoice, line, PapCode(Side::kCreditSide ? 1 : 2, 2));
}

}  // namespace

void PredefinedAccount(const TBankParamBlock& block, bool creditSide, std::uint16_t& su, std::uint16_t& ae) {
  // The defaults are 311/999 for the credit side and 321/999 for the debit side; each is replaced
  // by its bank parameter when that parameter has leading digits.
  su = creditSide ? 311 : 321;
  ae = 999;
  ReadAccountParam(block, creditSide ? kParamCreditSU : kParamDebitSU, su);
  ReadAccountParam(block, creditSide ? kParamCreditAE : kParamDebitAE, ae);
}

void SettleCreditItemWithIssuedInvoices(const TStatementLineRec& item, TAcctDocLineRec& line,
                                        const tSettleContext& context, tInvoiceSelection& selection,
                                        bool& otherSide, TIssuedInvoiceHeaderRec& invoice,
                                        TIssuedInvoiceBookRecord& book, bool& advanceInvoice) {
  FirstPass<tIssuedSide>(item, line, context, selection, otherSide, invoice, book, advanceInvoice);
}

void SettleDebitItemWithReceivedInvoices(const TStatementLineRec& item, TAcctDocLineRec& line,
                                         const tSettleContext& context, tInvoiceSelection& selection,
                                         bool& otherSide) {
  // The received invoice, its book and advanceInvoice live only for this call, so a caller sees
  // none of them.
  TReceivedInvoiceHeaderRec invoice{};
  TReceivedInvoiceBookRecord book{};
  bool advanceInvoice = false;
  FirstPass<tReceivedSide>(item, line, context, selection, otherSide, invoice, book, advanceInvoice);
}

void SettleDebitItemWithIssuedInvoices(const TStatementLineRec& item, TAcctDocLineRec& line,
                                       const tSettleContext& context) {
  SecondPass<tIssuedSide>(item, line, context);
}

void SettleCreditItemWithReceivedInvoices(const TStatementLineRec& item, TAcctDocLineRec& line,
                                          const tSettleContext& context) {
  SecondPass<tReceivedSide>(item, line, context);
}

}  // namespace qir
