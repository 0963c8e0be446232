#pragma once
// A rail boat can be tapped wherever its rail takes it: on the belt line, and off
// it while it goes back to the end of the line. Its way out must meet something
// at every one of those places, not only where it starts.

#include <functional>
#include <string>
#include <vector>

struct LevelScene;

// Runs the level (`frame` plays one frame of `seconds`) until every boat of every
// rail has gone once round its loop, casting ahead of each at every frame. One
// fault per boat, at the first place where its cast meets nothing; each names
// `source`. Boats then stand where the run left them.
std::vector<std::string> CheckRailWays(const LevelScene& scene, const std::string& source,
                                       const std::function<void(double seconds)>& frame);
