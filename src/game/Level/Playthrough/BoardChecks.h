#pragma once
// The rules of the board that hold at every moment of play, checked from outside
// the game objects: no passenger lost or made twice, no boat over its seats or
// carrying a passenger of another colour, the queue's colours matching the free
// seats, and an out-of-space raised only when the board really is out of space.
// Each check answers with the faults it found, in words; empty means sound.

#include <string>
#include <vector>

struct LevelScene;
class NpcConfiguration;

// Seated plus waiting is the passengers made, the waiting count is the queue's
// length, no boat is over its seats or has a passenger of another colour, and the
// waiting passengers of each colour are the free seats of that colour.
std::vector<std::string> CheckBoard(const LevelScene& scene, int passengersMade);

// Called as the out-of-space channel is raised: a passenger stands at the head,
// and every ordinary dock holds a docked boat of another colour than it.
std::vector<std::string> CheckOutOfSpace(const LevelScene& scene);

// The head of the queue, if it has reached the head of the walkway.
const NpcConfiguration* PassengerAtTheHead(const LevelScene& scene);

// Every boat of the level, once each.
std::vector<class BoatConfiguration*> LevelBoats(const LevelScene& scene);
