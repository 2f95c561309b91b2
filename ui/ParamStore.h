// Blocks of the user's parameter vault, addressed by group and item.
//
// The vault file itself belongs to the shell; until it installs its backend
// the blocks live in memory for the run.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qir {

class tParamBackend {
 public:
  virtual ~tParamBackend() = default;
  // Fills block (length bytes) and returns true when a block is stored.
  virtual bool Load(std::uint16_t group, std::uint16_t item, void* block, std::size_t length) = 0;
  virtual void Save(std::uint16_t group, std::uint16_t item, const void* block, std::size_t length) = 0;
  virtual void Delete(std::uint16_t group, std::uint16_t item) = 0;
};

// Installs a backend (nullptr: the in-memory one); returns the previous one.
tParamBackend* SetParamBackend(tParamBackend* backend);

// Reads the block; when none is stored it is zero-filled and the result false.
bool LoadParams(std::uint16_t group, std::uint16_t item, void* block, std::size_t length);
// Stores the block, replacing one stored before.
void SaveParams(std::uint16_t group, std::uint16_t item, const void* block, std::size_t length);
// Removes the block; nothing when there is none.
void DeleteParams(std::uint16_t group, std::uint16_t item);

}  // namespace qir
