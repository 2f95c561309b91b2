#include "codelists/a_KurzCNB.h"

namespace qir {

void AddRateListButtons(tEditKurzListek&, bool, bool, bool) {}

}  // namespace qir
