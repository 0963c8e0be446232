/*
 * Gives a test a small world with a navigator, a recording sound player and two event channels in
 * place, into which it puts boats, walls, volumes and docks by hand. The constructor fills the
 * palette and the animator controllers first, because boats built later hold pointers to them
 * rather than copies. A test then steps time with Frames or RunFor and reads the outcome from
 * transforms, from the events list or from the recorder. Boats share one checkPoints object, so a
 * dock added to it is a destination for all of them.
 */
#pragma once
// Small harbours built by hand: boats whose volumes are spheres (a cast meets a
// sphere exactly, where a box's rounded margin would blur the hit point), walls
// tagged as the board's edges, docks as destinations, the corner points, the two
// boat channels and a sound player that records what it played.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "Audio/AudioManager.h"
#include "Boat/BoatBehaviour.h"
#include "Boat/BoatConfiguration.h"
#include "Configuration/PointNavigator.h"
#include "Configuration/SO/TargetColorSO.h"
#include "Event/RaiseEventSO.h"
#include "PickupPoint/SO/CheckPointSO.h"
#include "PickupPoint/SO/SlotSO.h"
#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/defaults.h"
#include "engine/render/animator.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderers.h"
#include "engine/template.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace boats {

using engine::Vec3;
using Strings = std::vector<std::string>;
// A power of two: frame times add up exactly, so timings can be checked to the frame.
inline constexpr double kStep = 1.0 / 64.0;

// Checks each axis apart with the non-fatal form, so one call can report up to three failures and
// the test goes on. A point that passes may still be off by about 1.7 times the tolerance in
// distance.
inline void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Meant for designated initialisers: a test names just the fields it cares about, in the order
// declared here, and the rest keep these defaults.
struct BoatSpec {
  float speed = 10.f;
  float radius = 0.5f;  // of the boat's own volume
  int seats = 4;
  ETypeOfBoat kind = ETypeOfBoat::Normal;
  // In seconds; at kStep the default takes 32 frames.
  float revealDelay = 0.5f;
  // Picks the animator controller: true gives the one with Idle, Shake and the IsShaking trigger,
  // false the one that has Bob alone.
  bool idleClip = true;
};

// GoogleTest builds a new fixture object for each test, so the world, its clock and the recorded
// events start afresh every time.
class Harbour : public ::testing::Test {
 protected:
  // The corner points; the dividing line is x = 0 (its y and z are not used).
  static constexpr Vec3 kTopLeft{5.f, 0.f, -20.f};
  // Left is the side of greater x and top the side of smaller z, so the signs run against a plan
  // drawn with x to the right and z upwards.
  static constexpr Vec3 kTopRight{-5.f, 0.f, -20.f};
  static constexpr Vec3 kBotLeft{5.f, 0.f, 20.f};
  static constexpr Vec3 kBotRight{-5.f, 0.f, 20.f};
  static constexpr Vec3 kDivide{0.f, 3.f, 7.f};

  Harbour() {
    // The index doubles as the enum value, which is what lets Color() find an entry by a plain
    // cast: colors[3] holds the enumerator of value 3 and points to materials[3].
    for (int i = 0; i < 9; ++i) {
      // A deque doesn't move its elements when it grows at the end, so the pointer stored in
      // color.Material stays valid while later materials are added. A vector would break it.
      auto& material = materials.emplace_back();
      material.name = std::string(ColorTargetName(static_cast<EColorTarget>(i)));
      auto& color = colors.emplace_back();
      color.name = material.name;
      color.Color = static_cast<EColorTarget>(i);
      color.Material = &material;
    }
    // A material of its own, shared with no palette colour, so comparing pointers is enough to
    // tell the hidden look from a shown one.
    auto& grey = materials.emplace_back();
    grey.name = "Hidden";
    hiddenColor.name = "Hidden";
    hiddenColor.Material = &grey;
    movingSprite.name = "moving";
    hiddenSprite.name = "hidden";
    withIdle.clips = {{"Idle", 2.f, true}, {"Shake", 0.5f, false}};
    withIdle.defaultState = "Idle";
    withIdle.triggers = {{"IsShaking", "Shake"}};
    withoutIdle.clips = {{"Bob", 1.f, true}};
    withoutIdle.defaultState = "Bob";
    boatMoving.name = "boat-moving";
    boatGone.name = "boat-gone";
    // Subscribed before any test body runs, so events holds every raise of the two channels from
    // the start. Keys 0 and 1 are taken here and 10 to 13 in Watch, all under the same owner.
    boatMoving.OnEventRaised.Add(engine::ListenerKey::Of(this, 0),
                                 [this] { events.push_back("boat-moving"); });
    boatGone.OnEventRaised.Add(engine::ListenerKey::Of(this, 1),
                               [this] { events.push_back("boat-gone"); });
    // Must come before the first boat, because BuildBoat copies the navigator pointer and would
    // otherwise store null.
    MakeNavigator();
    MakeAudio();
  }

  // Valid for enum values 0 to 8, the range the constructor fills. The address doesn't change
  // during a test, so colours can be compared by pointer.
  TargetColorSO* Color(EColorTarget c) { return &colors[static_cast<size_t>(c)]; }

  // The position is in world space even when a parent is given; for an offset from the parent,
  // call SetLocalPosition on the result.
  engine::GameObject& Node(const std::string& name, const Vec3& position,
                           engine::Transform* parent = nullptr) {
    engine::GameObject& node = world.CreateObject(name, parent);
    node.GetTransform().SetPosition(position);
    return node;
  }

  // A boat built as the level's templates build one, wired before it wakes, at
  // `position` facing `forward`, coloured red.
  BoatBehaviour& Boat(const std::string& name, const Vec3& position, const Vec3& forward,
                      const BoatSpec& spec = {}) {
    engine::Template recipe{name,
                            [this, spec](engine::GameObject& boat) { BuildBoat(boat, spec); }};
    engine::GameObject& object = world.Instantiate(recipe, position, engine::LookRotation(forward));
    auto& config = *object.GetComponent<BoatConfiguration>();
    // The kind has to be set before the colour, since colouring chooses between the hidden and the
    // shown look by kind. Colouring also looks at what lies ahead, so walls and parked boats that
    // should count must be in place before this boat is built.
    config.SetTypeOfBoat(spec.kind);
    config.ChangeBoatColor(Color(EColorTarget::Red));
    return *object.GetComponent<BoatBehaviour>();
  }
  static BoatConfiguration& ConfigOf(BoatBehaviour& boat) {
    return *boat.Owner().GetComponent<BoatConfiguration>();
  }
  static engine::Animator& AnimatorOf(BoatBehaviour& boat) {
    return *boat.Owner().GetComponent<engine::Animator>();
  }
  // Reads the particle system of an existing effect object, which must not be null; the private
  // overload of the same name creates one.
  static engine::ParticleSystem& Effect(engine::GameObject* effect) {
    return *effect->GetComponent<engine::ParticleSystem>();
  }

  // A solid edge of the board: a sphere, so casts meet it exactly.
  engine::GameObject& Wall(const std::string& tag, const Vec3& centre, float radius = 1.f) {
    engine::GameObject& wall = Node("Wall_" + tag, centre);
    wall.SetTag(tag);
    // The surface lies one radius before the centre: with the default 1 and a centre at z = 12, a
    // thin ray from the origin along +z meets it at 11.
    wall.AddComponent<engine::SphereCollider>(radius);
    return wall;
  }

  // A trigger volume that casts see through, as the scene's exit volume is.
  engine::GameObject& Volume(const std::string& tag, const Vec3& centre, const Vec3& size) {
    engine::GameObject& volume = Node("Volume_" + tag, centre);
    volume.SetTag(tag);
    volume.SetLayer(engine::physics_defaults::kIgnoreRaycastLayer);
    volume.AddComponent<engine::BoxCollider>(size).SetTrigger(true);
    return volume;
  }

  SlotSO& Dock(const Vec3& turn, const Vec3& berth, ETypeOfSlot kind = ETypeOfSlot::Free,
               bool full = false) {
    // Only the slot and its two points are made, with no object in the world at the berth. The
    // deque keeps the slot's address valid for checkPoints when more docks are added.
    SlotSO& slot = slots.emplace_back();
    slot.name = "Dock_" + std::to_string(slots.size());
    slot.TypeOfSlot = kind;
    slot.IsFullSlot = full;
    checkPoints.AddDestination(turn, berth, &slot, false);
    return slot;
  }

  // Records the boat's notifications as "OnMovingAction:NAME:1" and the like.
  void Watch(BoatBehaviour& boat) {
    // Copied into each listener, so none of them reads the boat when it fires. Their entries go
    // into the same list as the channels' entries, which keeps the order across both.
    const std::string name = boat.Owner().Name();
    boat.OnFirstMoveAction.Add(engine::ListenerKey::Of(this, 10), [this, name](BoatBehaviour*) {
      events.push_back("OnFirstMoveAction:" + name);
    });
    boat.OnRemoveBoat.Add(engine::ListenerKey::Of(this, 11), [this, name](BoatBehaviour*) {
      events.push_back("OnRemoveBoat:" + name);
    });
    boat.OnMovingBoat.Add(engine::ListenerKey::Of(this, 12), [this, name](bool moving) {
      events.push_back("OnMovingBoat:" + name + ":" + (moving ? "1" : "0"));
    });
    boat.OnMovingAction.Add(
        engine::ListenerKey::Of(this, 13), [this, name](BoatBehaviour*, bool moving) {
          events.push_back("OnMovingAction:" + name + ":" + (moving ? "1" : "0"));
        });
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kStep);
  }
  // Adding 0.5 before the cast rounds to the nearest frame: 0.5 - kStep gives 31 frames and 1.0
  // gives 64.
  void RunFor(double seconds) { Frames(static_cast<int>(seconds / kStep + 0.5)); }
  double Now() const { return world.GetClock().Time(); }

  // Effects played so far with this clip, and the volume of the last one.
  int Played(const std::string& clip, float* volume = nullptr) const {
    // Counts from the start of the test. When nothing matches, the result is 0 and *volume is left
    // as the caller set it.
    int n = 0;
    for (const auto& e : recorder->Entries())
      if (e.kind == engine::RecordingAudioDevice::Kind::PlayOneShot && e.clip == clip) {
        ++n;
        if (volume) *volume = e.volume;
      }
    return n;
  }

  // Declared first, so it is there before the world is built and is destroyed after it.
  engine::LogCapture logs;  // quiet; tests read it back
  std::deque<engine::Material> materials;
  std::deque<TargetColorSO> colors;
  TargetColorSO hiddenColor;
  engine::Sprite movingSprite, hiddenSprite;
  engine::AnimatorController withIdle, withoutIdle;
  std::deque<SlotSO> slots;
  CheckPointSO checkPoints;
  MovingEventSO boatMoving;
  RaiseEventSO boatGone;
  std::deque<engine::AudioClip> clips;
  Strings events;
  // Declared after the assets, slots, channels and events, so it is destroyed before them: its
  // objects hold pointers to those members, which must still exist while the objects are torn
  // down.
  engine::World world{7};
  PointNavigator* navigator = nullptr;
  // Not owned: the world's audio system holds the device, so this is valid as long as the world
  // is.
  engine::RecordingAudioDevice* recorder = nullptr;

 private:
  // The effect is a child of the boat and so moves with it. `active` is its state before anything
  // happens, which lets a test read a later change as the effect being switched on.
  engine::GameObject& Effect(engine::GameObject& boat, const char* name, bool active) {
    engine::GameObject& effect = world.CreateObject(name, &boat.GetTransform());
    effect.AddComponent<engine::ParticleSystem>();
    effect.SetActive(active);
    return effect;
  }

  void BuildBoat(engine::GameObject& boat, const BoatSpec& spec) {
    boat.SetTag("Boat");
    boat.AddComponent<engine::SphereCollider>(spec.radius);
    auto& animator = boat.AddComponent<engine::Animator>();
    animator.SetController(spec.idleClip ? &withIdle : &withoutIdle);
    auto& config = boat.AddComponent<BoatConfiguration>();
    auto& behaviour = boat.AddComponent<BoatBehaviour>();
    // Both components are added before either is wired, because this one needs the other's
    // address.
    config._boatBehaviour = &behaviour;
    config._movingEventSO = &boatMoving;
    config._hiddenColor = &hiddenColor;
    config._movingSprite = &movingSprite;
    config._hiddenSprite = &hiddenSprite;
    config._timeDelayToShowHiddenBoat = spec.revealDelay;
    engine::GameObject& seats = world.CreateObject("Seats", &boat.GetTransform());
    for (int i = 0; i < spec.seats; ++i) {
      engine::GameObject& seat =
          world.CreateObject("Seat_" + std::to_string(i), &seats.GetTransform());
      // Seats run along the boat's own z axis from its origin: the fourth, i = 3, sits at z = 0.9.
      seat.GetTransform().SetLocalPosition(Vec3(0.f, 0.4f, 0.3f * static_cast<float>(i)));
      config.Seats.push_back(&seat.GetTransform());
    }
    engine::GameObject& hull = world.CreateObject("Hull", &boat.GetTransform());
    // Two renderers, so a test can see that a change of look reaches the whole list and not just
    // its first entry.
    config._listRenderer = {&hull.AddComponent<engine::MeshRenderer>(),
                            &hull.AddComponent<engine::MeshRenderer>()};
    engine::GameObject& marker = world.CreateObject("Marker", &boat.GetTransform());
    config._sprite = &marker.AddComponent<engine::SpriteRenderer>();
    config._blownParticle = &Effect(boat, "Blown", false);

    behaviour._raiseNextLevelEvent = &boatGone;
    behaviour._checkPointSO = &checkPoints;
    behaviour._movingEventSO = &boatMoving;
    behaviour._speedMovingToPath = spec.speed;
    behaviour._pointNavigator = navigator;
    behaviour._animator = &animator;
    behaviour._impactParticle = &Effect(boat, "Impact", false);
    behaviour._movingParticle = &Effect(boat, "Moving", false);
    // The one effect that starts active; the other four start switched off.
    behaviour._rippleParticle = &Effect(boat, "Ripple", true);
    behaviour._throwMoneyParticle = &Effect(boat, "Money", false);
  }

  void MakeNavigator() {
    engine::GameObject& object = world.CreateObject("PointNavigator");
    navigator = &object.AddComponent<PointNavigator>();
    engine::Transform* parent = &object.GetTransform();
    navigator->_topLeftPoint = &Node("TopLeft", kTopLeft, parent).GetTransform();
    navigator->_topRightPoint = &Node("TopRight", kTopRight, parent).GetTransform();
    navigator->_botLeftPoint = &Node("BotLeft", kBotLeft, parent).GetTransform();
    navigator->_botRightPoint = &Node("BotRight", kBotRight, parent).GetTransform();
    navigator->_defaultPoint = &Node("Default", kDivide, parent).GetTransform();
  }

  void MakeAudio() {
    // Static, so the recipe's lambda can use it without capturing it.
    static const char* kNames[] = {
        "Sfx_BoatMoving", "Sfx_Booster",    "Sfx_ButtonClick", "Sfx_FillDone", "Sfx_FillNpc",
        "Sfx_Popup_Win",  "Sfx_Popup_Fail", "Sfx_BoatImpact",  "Sfx_Revive",   "Sfx_Revived_Ads"};
    auto device = std::make_unique<engine::RecordingAudioDevice>();
    // Taken before the move below, which leaves `device` null. The device is installed before the
    // AudioManager is created, so sounds are recorded from the first one on.
    recorder = device.get();
    engine::Audio(world).SetDevice(std::move(device));
    engine::Template recipe{"AudioManager", [this](engine::GameObject& object) {
                              auto& sfx = object.AddComponent<engine::AudioSource>();
                              auto& audio = object.AddComponent<AudioManager>();
                              audio._sfxSource = &sfx;
                              for (const char* name : kNames)
                                clips.push_back({name, std::string(name) + ".wav"});
                              for (const auto& clip : clips) audio._sfxClips.push_back(&clip);
                            }};
    world.Instantiate(recipe);
  }
};

}  // namespace boats
