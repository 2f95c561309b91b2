/*
 * Routes parameter-block calls to the installed backend. Until another is installed, the backend
 * is an in-memory map keyed by (group, item) that lasts for the run.
 */
#include "ui/ParamStore.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace qir {
namespace {

class tMemoryParams final : public tParamBackend {
 public:
  // Copies at most length bytes. A stored block of 10 bytes loaded into 16 leaves bytes 10..15
  // zero, and a longer stored block is cut to fit.
  bool Load(std::uint16_t group, std::uint16_t item, void* block, std::size_t length) override {
    std::memset(block, 0, length);
    const auto it = blocks_.find({group, item});
    if (it == blocks_.end()) return false;
    std::memcpy(block, it->second.data(), std::min(length, it->second.size()));
    return true;
  }
  void Save(std::uint16_t group, std::uint16_t item, const void* block, std::size_t length) override {
    const auto* bytes = static_cast<const unsigned char*>(block);
    // Saving again replaces the block entirely, including its length.
    blocks_[{group, item}].assign(bytes, bytes + length);
  }
  void Delete(std::uint16_t group, std::uint16_t item) override { blocks_.erase({group, item}); }

 private:
  std::map<std::pair<std::uint16_t, std::uint16_t>, std::vector<unsigned char>> blocks_;
};

tMemoryParams gMemory;
tParamBackend* gBackend = &gMemory;

}  // namespace

tParamBackend* SetParamBackend(tParamBackend* backend) {
  // Passing nullptr restores the in-memory backend, so gBackend is never null.
  return std::exchange(gBackend, backend ? backend : &gMemory);
}

bool LoadParams(std::uint16_t group, std::uint16_t item, void* block, std::size_t length) {
  // Zero-filled before the backend runs, so a backend that fills nothing still leaves zeros.
  std::memset(block, 0, length);
  return gBackend->Load(group, item, block, length);
}

void SaveParams(std::uint16_t group, std::uint16_t item, const void* block, std::size_t length) {
  gBackend->Save(group, item, block, length);
}

void DeleteParams(std::uint16_t group, std::uint16_t item) { gBackend->Delete(group, item); }

}  // namespace qir
