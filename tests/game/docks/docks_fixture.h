/*
 * Gives each test its own world, wired by hand through component fields in place of a loaded
 * scene. The constructor makes the colours and the audio; a test then adds docks, an area over
 * them, boats and passengers, and moves time on with Frames or RunFor. Components hold plain
 * pointers to colours, slots, sprites and clips that the fixture owns, so those must keep their
 * addresses and outlive the world. Results are read from the recorder, from `lost` and from the
 * components themselves.
 */
#pragma once
// Small boards built from engine objects: colours, boats with seats, docks with
// their points and volumes, passengers like the scene's passenger template, the
// dock area and a sound player that records what it played.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Audio/AudioManager.h"
#include "Boat/BoatBehaviour.h"
#include "Boat/BoatConfiguration.h"
#include "Configuration/SO/TargetColorSO.h"
#include "Event/RaiseEventSO.h"
#include "NPC/Emoji/EmojiBehaviour.h"
#include "NPC/NpcConfiguration.h"
#include "NPC/SO/SpawnNPCSO.h"
#include "PickupPoint/BoatPickupPoint.h"
#include "PickupPoint/PickupController.h"
#include "PickupPoint/SO/CheckPointSO.h"
#include "PickupPoint/SO/SlotSO.h"
#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/defaults.h"
#include "engine/render/animator.h"
#include "engine/render/renderers.h"
#include "engine/template.h"
#include "engine/world.h"

namespace docks {

using engine::Vec3;
// Length of one simulated frame in seconds. Time moves only when a test asks for frames, so 60 of
// them make one second however fast the test runs.
inline constexpr double kStep = 1.0 / 60.0;

// Counts raises of a channel or notification.
struct Counter {
  int count = 0;
  void Hit() { ++count; }
};

class Board : public ::testing::Test {
 protected:
  Board() {
    // The position in `colors` has to equal the enum value, because Color() uses the value as an
    // index: colors[3] holds the colour whose enum value is 3.
    for (int i = 0; i < 9; ++i) {
      // Adding to the end of a deque leaves earlier elements where they are, so the pointer to
      // this material stays good as later ones are added.
      auto& material = materials.emplace_back();
      material.name = std::string(ColorTargetName(static_cast<EColorTarget>(i)));
      auto& color = colors.emplace_back();
      color.name = material.name;
      color.Color = static_cast<EColorTarget>(i);
      color.Material = &material;
    }
    waitingSprite.name = "wait";
    onBoatSprite.name = "board";
    MakeAudio();
  }

  // Does no range check: the value has to be one of the nine filled in by the constructor, 0 to 8.
  TargetColorSO* Color(EColorTarget c) { return &colors[static_cast<size_t>(c)]; }

  // Callers pass a world position even for a child. Dock, for instance, passes berth plus offset
  // and not the bare offset, so the position is set through SetPosition after the parent is known.
  engine::GameObject& Node(const std::string& name, const Vec3& position,
                           engine::Transform* parent = nullptr) {
    engine::GameObject& node = world.CreateObject(name, parent);
    node.GetTransform().SetPosition(position);
    return node;
  }

  // A boat facing -Z with `seats` seats in a row, a solid volume tagged "Boat".
  BoatConfiguration& Boat(const std::string& name, int seats, TargetColorSO* color,
                          const Vec3& position) {
    engine::GameObject& boat = Node(name, position);
    boat.SetTag("Boat");
    boat.AddComponent<engine::BoxCollider>(Vec3(1.f, 1.f, 2.f));
    auto& behaviour = boat.AddComponent<BoatBehaviour>();
    auto& config = boat.AddComponent<BoatConfiguration>();
    config._boatBehaviour = &behaviour;
    // Seats run along Z in steps of 0.3 from the boat's own position, half a unit up: four seats
    // sit at 0, 0.3, 0.6 and 0.9. The order of `Seats` is the order of creation, and a count of
    // zero leaves the boat without seats.
    for (int i = 0; i < seats; ++i)
      config.Seats.push_back(&Node("Seat_" + std::to_string(i),
                                   position + Vec3(0.f, 0.5f, 0.3f * i), &boat.GetTransform())
                                  .GetTransform());
    config.ChangeBoatColor(color);
    return config;
  }

  // A dock at `berth`: turning point 2 units in front, pickup point 2 behind,
  // exit end far to the side, a floor marker, and a trigger volume around the berth.
  BoatPickupPoint& Dock(const std::string& name, const Vec3& berth,
                        ETypeOfSlot kind = ETypeOfSlot::Free) {
    // Held in a deque so that the dock's pointer to its slot survives the docks added after it.
    SlotSO& slot = slots.emplace_back();
    slot.name = name;
    slot.TypeOfSlot = kind;
    engine::GameObject& object = Node(name, berth);
    object.SetLayer(engine::physics_defaults::kIgnoreRaycastLayer);
    engine::Transform* parent = &object.GetTransform();
    auto& dock = object.AddComponent<BoatPickupPoint>();
    dock.SlotSO = &slot;
    // For a berth at (3, 0, 0) the points are: turn (3, 0, 2), pickup (3, 0, -2) and exit end
    // (-27, 0, 2). Turn and exit end share their Z, so the line between them runs straight along
    // X.
    dock.DockTransform = &Node("Berth", berth, parent).GetTransform();
    dock.RotateLocation = &Node("Turn", berth + Vec3(0.f, 0.f, 2.f), parent).GetTransform();
    dock._locationToPickup = &Node("Pickup", berth + Vec3(0.f, 0.f, -2.f), parent).GetTransform();
    dock._lastCheckPoint = &Node("ExitEnd", berth + Vec3(-30.f, 0.f, 2.f), parent).GetTransform();
    dock._sprites = &Node("Marker", berth, parent);
    dock._scaleVector = Vec3(1.2f);
    object.AddComponent<engine::BoxCollider>(Vec3(1.f)).SetTrigger(true);
    return dock;
  }

  // A passenger as the scene's template makes one: colour, animator, an emoji
  // bubble above it, and a small volume tagged "NPC" that casts see through.
  static void BuildNpc(engine::GameObject& object, const engine::Sprite* waiting,
                       const engine::Sprite* onBoat) {
    object.SetTag("NPC");
    object.SetLayer(engine::physics_defaults::kIgnoreRaycastLayer);
    object.AddComponent<engine::SphereCollider>(0.2f);
    auto& npc = object.AddComponent<NpcConfiguration>();
    npc._animator = &object.AddComponent<engine::Animator>();
    npc._meshRenderer = &object.AddComponent<engine::MeshRenderer>();
    auto& emoji = object.AddComponent<EmojiBehaviour>();
    // The function is static and has no fixture at hand, so it reaches the world through the
    // object it was given.
    engine::GameObject& bubble = object.GetWorld().CreateObject("Bubble", &object.GetTransform());
    // A local position, unlike the world positions given to Node: the bubble stays one unit above
    // the passenger as it moves.
    bubble.GetTransform().SetLocalPosition(Vec3(0.f, 1.f, 0.f));
    emoji._sprite = &bubble.AddComponent<engine::SpriteRenderer>();
    // With one sprite in each set, a test knows which one a bubble will show.
    emoji._waitingSprites = {waiting};
    emoji._onBoatSprites = {onBoat};
    emoji._timeDuration = 0.5f;
    // Starts hidden; a test that sees the bubble active knows that the emoji code turned it on.
    bubble.SetActive(false);
  }

  engine::Template NpcTemplate() {
    const engine::Sprite* waiting = &waitingSprite;
    const engine::Sprite* onBoat = &onBoatSprite;
    // Captures the two sprite pointers and not the fixture. The passengers it builds get no colour
    // here, whereas Npc() sets one after the same build step.
    return {"Npc", [waiting, onBoat](engine::GameObject& o) { BuildNpc(o, waiting, onBoat); }};
  }

  // The default position is ten units from the default place of the dock area, so a new passenger
  // does not start inside its volume.
  NpcConfiguration& Npc(TargetColorSO* color, const Vec3& position = Vec3(0.f, 0.f, 50.f)) {
    engine::GameObject& object = Node("Npc", position);
    BuildNpc(object, &waitingSprite, &onBoatSprite);
    auto& npc = *object.GetComponent<NpcConfiguration>();
    npc.ChangeColor(color);
    return npc;
  }

  // The dock area over `docks`, with its volume at `at`.
  PickupController& Area(const std::vector<BoatPickupPoint*>& docks,
                         const Vec3& at = Vec3(0.f, 0.f, 40.f)) {
    engine::GameObject& object = Node("PickupController", at);
    object.SetLayer(engine::physics_defaults::kIgnoreRaycastLayer);
    auto& box = object.AddComponent<engine::BoxCollider>(Vec3(1.f));
    box.SetTrigger(true);
    object.SetActive(false);  // wired before it listens, as the scene builds it
    auto& area = object.AddComponent<PickupController>();
    area._pickupPoints = docks;
    area._pickupPointSO = &checkPoints;
    area._boxCollider = &box;
    area._amount = &spawn;
    area._waitingAmount = &object.AddComponent<engine::TextMesh>();
    area._loseEvent = &outOfSpace;
    // The number tells this listener apart from others registered with the same fixture address;
    // DockArea uses 2 to 4 for its own. `lost` stays at zero until Area has been called.
    outOfSpace.OnEventRaised.Add(engine::ListenerKey::Of(this, 1), [this] { ++lost; });
    object.SetActive(true);
    return area;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kStep);
  }
  // Rounds to the nearest whole frame, because the division can land just under an integer and the
  // cast would drop a frame: 0.15 s gives 9 frames, 0.55 s gives 33.
  void RunFor(double seconds) { Frames(static_cast<int>(seconds / kStep + 0.5)); }

  // Effects played so far, by clip name.
  int Played(const std::string& clip) const {
    // Counts one-shot plays only; entries of another kind with the same clip name are passed over.
    // The count covers the whole test, so compare before and after to measure a single step.
    int n = 0;
    for (const auto& e : recorder->Entries())
      if (e.kind == engine::RecordingAudioDevice::Kind::PlayOneShot && e.clip == clip) ++n;
    return n;
  }

  engine::LogCapture logs;  // quiet; tests read it back
  std::deque<engine::Material> materials;
  std::deque<TargetColorSO> colors;
  std::deque<SlotSO> slots;
  std::deque<engine::AudioClip> clips;
  engine::Sprite waitingSprite, onBoatSprite;
  SpawnNPCSO spawn;
  CheckPointSO checkPoints;
  RaiseEventSO outOfSpace;
  int lost = 0;
  // Declared after the assets, so it is destroyed before them: components never outlive the
  // colours, slots and clips they point to. Keep new assets above this line.
  engine::World world{7};
  // Does not own the device. MakeAudio hands ownership to the world's audio, so this pointer is
  // good only while that device stays installed.
  engine::RecordingAudioDevice* recorder = nullptr;

 private:
  void MakeAudio() {
    static const char* kNames[] = {
        "Sfx_BoatMoving", "Sfx_Booster",    "Sfx_ButtonClick", "Sfx_FillDone", "Sfx_FillNpc",
        "Sfx_Popup_Win",  "Sfx_Popup_Fail", "Sfx_BoatImpact",  "Sfx_Revive",   "Sfx_Revived_Ads"};
    auto device = std::make_unique<engine::RecordingAudioDevice>();
    // The raw pointer must be taken before the move below, which leaves `device` empty.
    recorder = device.get();
    engine::Audio(world).SetDevice(std::move(device));
    engine::GameObject& object = world.CreateObject("AudioManager");
    // Kept inactive until the source and the clips are in place, for the same reason as the dock
    // area.
    object.SetActive(false);
    auto& sfx = object.AddComponent<engine::AudioSource>();
    auto& audio = object.AddComponent<AudioManager>();
    audio._sfxSource = &sfx;
    for (const char* name : kNames) clips.push_back({name, std::string(name) + ".wav"});
    for (const auto& clip : clips) audio._sfxClips.push_back(&clip);
    object.SetActive(true);
  }
};

}  // namespace docks
