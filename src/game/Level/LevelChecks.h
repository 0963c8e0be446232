#pragma once
// The content rules a level must keep to play as designed, checked on a built
// level after its first frame (boats waiting in basements are hidden by then).

#include <string>
#include <vector>

struct LevelScene;

// Each fault names `source` and what breaks.
std::vector<std::string> CheckLevelRules(const LevelScene& scene, const std::string& source);
