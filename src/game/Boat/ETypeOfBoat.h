/*
 * Tells normal boats from hidden ones, with fixed 32-bit values.
 */
#pragma once
#include <cstdint>

enum class ETypeOfBoat : int32_t { Normal = 0, Hidden = 1 };
