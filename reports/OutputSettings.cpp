/*
 * Gives the default output settings and copies the stored block straight into the packed settings
 * struct, whose layout the header's asserts tie to the block's offsets.
 */
#include "reports/OutputSettings.h"

#include <cstring>

#include "shell/Trezor.h"

namespace qir {

CommonOutputSettings DefaultListingSettings() {
  CommonOutputSettings s;
  s.OutputKind = kOutputPrintProgram;
  s.AddMaximize = 1;
  s.Zoom = 100;
  return s;
}

CommonOutputSettings DefaultReportDataSettings() {
  CommonOutputSettings s;
  s.AddMaximize = 0;
  s.Zoom = 64;
  return s;
}

bool LoadCommonOutputSettings(CommonOutputSettings& settings) {
  std::uint8_t block[kCommonParamsSize];
  static_assert(sizeof block == sizeof(CommonOutputSettings));
  if (!LoadCommonParams(block)) return false;
  // The copy happens only after a successful load, so a failure leaves settings unchanged.
  std::memcpy(static_cast<void*>(&settings), block, sizeof block);
  return true;
}

}  // namespace qir
