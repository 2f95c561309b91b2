/*
 * Holds the installed form choice in a function-local static; with none installed,
 * ChooseCodeListForm answers 0 and the list prints its default listing.
 */
#include "codelists/CodeListPrint.h"

#include <utility>

namespace qir {
namespace {
tFormChoice& Choice() {
  static tFormChoice choice;
  return choice;
}
}  // namespace

int ChooseCodeListForm(const tFormRequest& request) { return Choice() ? Choice()(request) : 0; }

tFormChoice SetCodeListFormChoice(tFormChoice choice) { return std::exchange(Choice(), std::move(choice)); }

}  // namespace qir
