#pragma once
// Marks the object that holds the level's emoji bubbles; it has no behaviour.

#include "engine/component.h"

class EmojiController : public engine::Component {};
