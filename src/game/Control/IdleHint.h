#pragma once
// The boat the idle hint shakes: one the player could send to a dock now, so the
// hint shows a move that works rather than a boat that would only lurch.

class BoatBehaviour;
class TargetColorSO;
namespace engine {
class Transform;
}

// The first boat under `boats`, in the level's order, that stands on the board (active,
// at or above `waterLevel`) and can sail now; one of the colour `wanted` (the head
// passenger's) comes before the others. None when no boat can sail.
BoatBehaviour* ChooseHintBoat(engine::Transform& boats, float waterLevel,
                              const TargetColorSO* wanted);
