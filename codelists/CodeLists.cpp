/*
 * Fills the main window's command table with the code lists' entry points, so the main window
 * reaches the list editors and the start-up rate update only through those entries.
 */
#include "codelists/CodeLists.h"

#include "codelists/a_FiBank.h"
#include "codelists/a_FiDrDo.h"
#include "codelists/a_FiKurz.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_FiPSC.h"
#include "codelists/a_FiRegi.h"
#include "codelists/a_FiRozv.h"
#include "codelists/a_FiStat.h"
#include "codelists/a_FiStre.h"
#include "codelists/a_FiZaka.h"
#include "codelists/a_Fi_DPH.h"
#include "codelists/a_KurzCNB.h"
#include "shell/BANKA.h"

namespace qir {

// Each entry is simply overwritten, so a second call assigns the same functions again and changes
// nothing.
void InstallCodeLists() {
  MainCommands.EditRegions = EditRegions;
  MainCommands.EditStates = EditStates;
  MainCommands.EditPostalCodes = EditPostalCodes;
  MainCommands.EditCostCentres = EditCostCentres;
  MainCommands.EditOrders = EditOrders;
  MainCommands.EditBanks = EditBanks;
  MainCommands.EditDocumentKinds = EditDocumentKinds;
  MainCommands.EditCurrencies = EditCurrencies;
  MainCommands.EditExchangeRates = EditExchangeRates;
  MainCommands.EditChartOfAccounts = EditChartOfAccounts;
  MainCommands.EditVatKinds = EditVatKinds;
  // The one entry that is not a list editor: the exchange-rate update run at start-up.
  MainCommands.UpdateRatesFromCnbAtStart = UpdateRatesFromCnbAtStart;
}

}  // namespace qir
