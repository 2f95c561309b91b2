// The header of the accounting document: the checks of its period, date and
// rate, and the opening balance of the bank account that the debit/credit
// dialog shows. The header object TAcctDocHeader builds on these.
#pragma once

#include <cstdint>
#include <string_view>

#include "documents/AcctDocFiles.h"

namespace qir {

class tSoubor;
class TProgressBarPanel;

// The period of the key differs from the year and month of the document
// date (dd.mm.yyyy, spaces read as zeros): the header check asks then.
// Opening and closing documents (series " O…", " U…") are never asked.
bool PeriodDateMismatch(const TDocumentKey& key, std::string_view datum);

// A foreign currency whose rate is 0 at 6 decimals or whose units are 0.
bool RateIsInvalid(bool foreignCurrency, double kurz, double mnozstvi);

// The balance of bank account su/ae before the document: `start` (the own
// address's POCATECNI_STAV_UCTU) plus MA_DATI − DAL of the stored lines of
// the account (UDPO key 2) whose documents are of the bank's kind `series`
// in the document's year: every document of an earlier period, and in the
// document's own period those numbered below it (all when it has no number
// yet). Each sum is rounded to 2 decimals.
double OpeningBalance(tSoubor& lines, double start, std::uint16_t su, std::uint16_t ae,
                      std::string_view series, const TDocumentKey& doc, TProgressBarPanel* bar = nullptr);

}  // namespace qir
