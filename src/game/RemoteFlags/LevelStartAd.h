#pragma once
// The levels from which each ad format may show, from the flag "lvl_start_ad".

#include <cstdint>

struct LevelStartAd {
  int64_t interStartLevel = 2;  // interstitials only above this level
  int64_t bannerLvl = 1;        // the banner only above this level, and never when negative
  int64_t focusLvl = -1;        // the app-open ad only above this level, never when negative

  bool operator==(const LevelStartAd&) const = default;
};
