/*
 * Keeps the installed listing factory in a function-local static, so it exists before any caller
 * uses it; NewTextListing gives nullptr until a factory is set.
 */
#include "ui/ListingPort.h"

#include <utility>

namespace qir {
namespace {

tTextListingFactory& Factory() {
  static tTextListingFactory factory;
  return factory;
}

}  // namespace

std::unique_ptr<TTextListing> NewTextListing(int listingType) {
  if (!Factory()) return nullptr;
  return Factory()(listingType);
}

tTextListingFactory SetTextListingFactory(tTextListingFactory factory) {
  return std::exchange(Factory(), std::move(factory));
}

}  // namespace qir
