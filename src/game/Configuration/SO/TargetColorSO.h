#pragma once
// One colour of the game. Colours are compared by asset identity, never by value:
// two assets with the same EColorTarget are different colours.

#include <cstdint>
#include <string_view>

#include "Common/DataAsset.h"
#include "engine/render/material.h"

enum class EColorTarget : int32_t {
  Pink = 0,
  Red = 1,
  Yellow = 2,
  Blue = 3,
  Cyan = 4,
  Green = 5,
  Purple = 6,
  Orange = 7,
  Black = 8,
};

std::string_view ColorTargetName(EColorTarget color);

class TargetColorSO : public DataAsset {
 public:
  const engine::Material* Material = nullptr;
  EColorTarget Color = EColorTarget::Pink;
};
