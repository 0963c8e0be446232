// Stored values read back from text, as the store file and `dockside store set`
// do: the first byte picks the type, the rest is the text. A value read must
// write back to a text that reads as the same value.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/store/store_value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  constexpr int kTypes = static_cast<int>(engine::StoreType::Vec3Int) + 1;
  const auto type = static_cast<engine::StoreType>(data[0] % kTypes);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string error;
  auto value = engine::ValueFromText(type, text, error);
  if (!value) return 0;
  if (!engine::CheckStorable(*value).empty()) return 0;
  const std::string written = engine::ValueToText(*value);
  auto again = engine::ValueFromText(type, written, error);
  if (!again || engine::ValueToText(*again) != written) std::abort();
  return 0;
}
