#pragma once
// The images we draw ourselves instead of shipping artwork: colour-blind symbols,
// markers, emoji bubbles, the tutorial hand, particle sprites and tiling textures.
// Sprites and materials name them; a name not found here is looked up as a PNG in
// the content's images folder.

#include <optional>
#include <string_view>
#include <vector>

#include "platform/image.h"

namespace platform {

std::optional<Image> GenerateImage(std::string_view name);
const std::vector<std::string_view>& GeneratedImageNames();

}  // namespace platform
