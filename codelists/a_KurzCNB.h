// The central bank's rates in the rate list: the buttons of the rate windows.
#pragma once

namespace qir {

class tEditKurzListek;

// Adds the central bank's buttons to a rate list window: the deletion of old
// rates (`remove`), the rate history of one currency (`range`) and the daily
// list of one date (`daily`).
void AddRateListButtons(tEditKurzListek& list, bool daily, bool remove, bool range);

}  // namespace qir
