/*
 * Turns the authored boat, basement, rail and passenger sections into templates in two phases.
 * MakeLevelTemplates has each section read into a constant spec, with its names resolved to
 * assets. The template's callback later passes that spec to the matching Build function, which
 * adds components and child nodes to the object it is given and wires them together. Parts and
 * particles follow the same split, and AddMeshPart and AddParticle run both halves at once for
 * callers outside the templates. Specs hold plain pointers into the assets, so the assets must
 * outlive the templates.
 */
#include "Level/LevelTemplates.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Boat/Basement/BasementController.h"
#include "Boat/BoatBehaviour.h"
#include "Boat/BoatConfiguration.h"
#include "Boat/Rail/RailController.h"
#include "Level/LevelAssets.h"
#include "NPC/Emoji/EmojiBehaviour.h"
#include "NPC/NpcConfiguration.h"
#include "Particle/ParticleScaler.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/defaults.h"
#include "engine/render/animator.h"
#include "engine/render/particle_system.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace {

// Matches the exact spelling, case included, so "box" is refused. Fail throws, which is why no
// return follows it.
engine::MeshShape ShapeNamed(const ContentNode& node) {
  const std::string name = node.String();
  if (name == "Box") return engine::MeshShape::Box;
  if (name == "Cylinder") return engine::MeshShape::Cylinder;
  if (name == "Capsule") return engine::MeshShape::Capsule;
  if (name == "Sphere") return engine::MeshShape::Sphere;
  if (name == "Plane") return engine::MeshShape::Plane;
  node.Fail("must be one of Box, Cylinder, Capsule, Sphere, Plane");
}

// Creates the node in the parent's own world and places it relative to the parent, so a built boat
// or rail can be moved as one piece.
engine::GameObject& Child(engine::GameObject& parent, std::string name,
                          const engine::Vec3& localPosition = engine::Vec3(0.f)) {
  engine::GameObject& child =
      parent.GetWorld().CreateObject(std::move(name), &parent.GetTransform());
  child.GetTransform().SetLocalPosition(localPosition);
  return child;
}

// A template is built for every boat, holder and passenger of every level: its
// authored values are read (and checked) once, when the content loads, and each
// build only copies them. Each reader takes the keys in the order the build used
// them, so a faulty file names the same fault first.

struct PartSpec {
  std::string name;
  engine::Vec3 euler{0.f};
  engine::MeshShape shape = engine::MeshShape::Box;
  engine::Vec3 size{0.f};
  engine::Vec3 offset{0.f};
  // Three states: unset keeps the renderer's own default, while true or false overrides it.
  std::optional<bool> showSymbol;
  // Not owned. Null means that the file names no material, and the renderer keeps the one it
  // starts with.
  engine::Material* material = nullptr;
  bool marked = false;  // the caller's own flag ("colored", "belt", ...)
};

// `mark` is the key of a yes-or-no flag whose meaning belongs to the caller, such as "colored" for
// boats. With no key given, or the key absent from the part, `marked` stays false.
PartSpec ReadPart(LevelAssets& assets, const ContentNode& part, const char* mark = nullptr) {
  PartSpec spec;
  spec.name = part.String("name", "Part");
  spec.euler = part.Vec3("euler", engine::Vec3(0.f));
  spec.shape = ShapeNamed(part["shape"]);
  spec.size = part["size"].Vec3();
  spec.offset = part.Vec3("offset", engine::Vec3(0.f));
  if (part.Has("show_symbol")) spec.showSymbol = part.Bool("show_symbol", true);
  if (part.Has("material")) spec.material = assets.MaterialNamed(part["material"].String(), part);
  if (mark) spec.marked = part.Bool(mark, false);
  return spec;
}

// Keeps the order of the file. An empty list gives no parts and is not refused.
std::vector<PartSpec> ReadParts(LevelAssets& assets, const ContentNode& list,
                                const char* mark = nullptr) {
  std::vector<PartSpec> parts;
  for (const ContentNode& part : list.Items()) parts.push_back(ReadPart(assets, part, mark));
  return parts;
}

// Copies a spec into a new child node and reads no content. The turn goes to the node but the
// offset goes to the mesh, so the node's origin stays on the parent's.
engine::MeshRenderer& BuildPart(engine::GameObject& parent, const PartSpec& spec) {
  engine::GameObject& object = Child(parent, spec.name);
  object.GetTransform().SetLocalEulerAngles(spec.euler);
  auto& mesh = object.AddComponent<engine::MeshRenderer>();
  mesh.shape = spec.shape;
  mesh.size = spec.size;
  mesh.offset = spec.offset;
  if (spec.showSymbol) mesh.showSymbol = *spec.showSymbol;
  if (spec.material) mesh.SetMaterial(spec.material);
  return mesh;
}

// An unset optional means that the file leaves the value to the particle system's default. The
// offset and overInterface have fixed defaults instead and are written in any case.
struct ParticleSpec {
  engine::Vec3 offset{0.f};
  std::string effect;
  std::optional<engine::Color> color;
  std::optional<float> delay, duration, lifetime, size, speed, rate;
  std::optional<int> burst;
  std::optional<bool> looping, playOnEnable;
  bool overInterface = false;
};

// Tells "absent" from "zero": a key with the value 0 gives 0 and overrides the default, while a
// missing key gives nothing.
std::optional<float> OptionalFloat(const ContentNode& node, std::string_view key) {
  if (!node.Has(key)) return std::nullopt;
  return node[key].Float();
}

ParticleSpec ReadParticle(const ContentNode& effect) {
  ParticleSpec spec;
  spec.offset = effect.Vec3("offset", engine::Vec3(0.f));
  spec.effect = effect["effect"].String();
  if (effect.Has("color")) spec.color = effect["color"].Color();
  spec.delay = OptionalFloat(effect, "delay");
  spec.duration = OptionalFloat(effect, "duration");
  spec.lifetime = OptionalFloat(effect, "lifetime");
  spec.size = OptionalFloat(effect, "size");
  spec.speed = OptionalFloat(effect, "speed");
  if (effect.Has("burst")) spec.burst = effect["burst"].Int();
  spec.rate = OptionalFloat(effect, "rate");
  if (effect.Has("looping")) spec.looping = effect.Bool("looping", false);
  if (effect.Has("play_on_enable")) spec.playOnEnable = effect.Bool("play_on_enable", false);
  spec.overInterface = effect.Bool("over_interface", false);
  return spec;
}

// Builds the effect's node and returns the node rather than the particle system, since the boat's
// fields keep the node.
engine::GameObject& BuildParticle(engine::GameObject& parent, const char* name,
                                  const ParticleSpec& spec, bool active) {
  engine::GameObject& object = Child(parent, name, spec.offset);
  auto& particle = object.AddComponent<engine::ParticleSystem>();
  particle.effect = spec.effect;
  if (spec.color) particle.color = *spec.color;
  // value_or falls back on the component's current value, so an unset key writes the default back
  // unchanged.
  particle.startDelay = spec.delay.value_or(particle.startDelay);
  particle.duration = spec.duration.value_or(particle.duration);
  particle.startLifetime = spec.lifetime.value_or(particle.startLifetime);
  particle.startSize = spec.size.value_or(particle.startSize);
  particle.startSpeed = spec.speed.value_or(particle.startSpeed);
  particle.burstCount = spec.burst.value_or(particle.burstCount);
  particle.rate = spec.rate.value_or(particle.rate);
  particle.looping = spec.looping.value_or(particle.looping);
  particle.playOnEnable = spec.playOnEnable.value_or(particle.playOnEnable);
  particle.overInterface = spec.overInterface;
  // The effect's scale is its particle size: the scaler keeps the particles that
  // size and their speed in proportion, so an effect scaled in the scene (or by
  // an authored size) keeps its look.
  if (particle.startSize > 0.f) {
    // At size 0 the node keeps its scale and gets no scaler, which also avoids a division by zero
    // below.
    object.GetTransform().SetLocalScale(engine::Vec3(particle.startSize));
    auto& scaler = object.AddComponent<ParticleScaler>();
    scaler.m_System = &particle;
    // The speed is stored per unit of size: speed 2 at size 0.5 gives 4, and at the node's scale
    // of 0.5 that is 2 again.
    scaler.m_StartSpeed = particle.startSpeed / particle.startSize;
  }
  object.SetActive(active);
  return object;
}

// The values of one boat size, including those that the sizes share. The animator, colour and
// sprite pointers belong to the assets.
struct BoatSpec {
  engine::Vec3 collider{0.f};
  const engine::AnimatorController* animator = nullptr;
  float revealDelay = 0;
  TargetColorSO* color = nullptr;
  const engine::Sprite* movingSprite = nullptr;
  const engine::Sprite* hiddenSprite = nullptr;
  std::vector<PartSpec> parts;  // marked: coloured
  std::vector<engine::Vec3> seats;
  std::vector<PartSpec> hood;
  engine::Vec3 marker{0.f};
  engine::Vec2 markerSize{0.f};
  ParticleSpec reveal, impact, moving, ripple, money;
  float speed = 0;
  std::optional<float> lookAhead, sphereRadius, edgeClearance;
};

// `common` holds what the three sizes share, and `kind` what differs: collider, parts, seats, hood
// and marker place. The common values are read again for each size, so a fault in them already
// shows with the first boat read.
BoatSpec ReadBoat(LevelAssets& assets, const ContentNode& common, const ContentNode& kind) {
  BoatSpec spec;
  spec.collider = kind["collider"].Vec3();
  spec.animator = assets.AnimatorNamed(common["animator"].String(), common["animator"]);
  spec.revealDelay = common["reveal_delay"].Float();
  spec.color = assets.ColorNamed(common["default_color"].String(), common["default_color"]);
  spec.movingSprite = assets.SpriteNamed(common["moving_sprite"].String(), common["moving_sprite"]);
  spec.hiddenSprite = assets.SpriteNamed(common["hidden_sprite"].String(), common["hidden_sprite"]);
  spec.parts = ReadParts(assets, kind["parts"], "colored");
  // The order in the file becomes the order of the seats on the boat.
  for (const ContentNode& seat : kind["seats"].Items()) spec.seats.push_back(seat.Vec3());
  spec.hood = ReadParts(assets, kind["hood"]);
  spec.marker = kind["marker"].Vec3();
  spec.markerSize = common["marker_size"].Vec2();
  const ContentNode particles = common["particles"];
  spec.reveal = ReadParticle(particles["reveal"]);
  spec.impact = ReadParticle(particles["impact"]);
  spec.moving = ReadParticle(particles["moving"]);
  spec.ripple = ReadParticle(particles["ripple"]);
  spec.money = ReadParticle(particles["money"]);
  spec.speed = common["speed"].Float();
  // A boat that does not move never leaves the board, and a level never ends.
  if (!(spec.speed > 0)) common["speed"].Fail("must be above 0");
  spec.lookAhead = OptionalFloat(common, "look_ahead");
  spec.sphereRadius = OptionalFloat(common, "sphere_radius");
  spec.edgeClearance = OptionalFloat(common, "edge_clearance");
  return spec;
}

// Adds the components before the children, because the parts, seats and effects built further down
// are stored in fields of the configuration and the behaviour.
void BuildBoat(LevelAssets& assets, const BoatSpec& spec, engine::GameObject& boat) {
  boat.SetTag("Boat");
  boat.AddComponent<engine::BoxCollider>(spec.collider);
  auto& animator = boat.AddComponent<engine::Animator>();
  animator.SetController(spec.animator);

  auto& config = boat.AddComponent<BoatConfiguration>();
  auto& behaviour = boat.AddComponent<BoatBehaviour>();
  // The two halves of a boat share one object: the configuration holds its look and seats, the
  // behaviour its motion and effects. Both get the same boatMoving channel.
  config._boatBehaviour = &behaviour;
  config._movingEventSO = &assets.channels.boatMoving;
  config._hiddenColor = assets.hiddenColor;
  config._timeDelayToShowHiddenBoat = spec.revealDelay;
  config.Color = spec.color;
  config._movingSprite = spec.movingSprite;
  config._hiddenSprite = spec.hiddenSprite;

  for (const PartSpec& part : spec.parts) {
    engine::MeshRenderer& mesh = BuildPart(boat, part);
    // Marked parts are listed for colouring; unmarked ones keep their authored material. The
    // colour itself is not applied here.
    if (part.marked) config._listRenderer.push_back(&mesh);
  }
  // This node sits at the boat's origin, so seat positions are in the boat's own frame. The third
  // seat in the file is named Seat_2 and is entry 2 of Seats.
  engine::GameObject& seats = Child(boat, "Seats");
  int index = 0;
  for (const engine::Vec3& seat : spec.seats)
    config.Seats.push_back(&Child(seats, "Seat_" + std::to_string(index++), seat).GetTransform());

  // The hood's parts hang under one node, so they can be shown or hidden together. They are read
  // without a mark and do not join the coloured renderers.
  engine::GameObject& hood = Child(boat, "Hood");
  for (const PartSpec& part : spec.hood) BuildPart(hood, part);
  config._hood = &hood;

  engine::GameObject& marker = Child(boat, "Marker", spec.marker);
  auto& sprite = marker.AddComponent<engine::SpriteRenderer>();
  sprite.size = spec.markerSize;
  sprite.billboard = false;
  // The marker starts with the moving picture; the hidden one is only stored on the configuration.
  sprite.SetSprite(config._movingSprite);
  config._sprite = &sprite;

  // The authored names differ from the fields: "reveal" becomes _blownParticle and "money"
  // _throwMoneyParticle. The ripple alone starts active; the other four nodes wait until something
  // switches them on.
  config._blownParticle = &BuildParticle(boat, "BlownParticle", spec.reveal, false);
  behaviour._impactParticle = &BuildParticle(boat, "ImpactParticle", spec.impact, false);
  behaviour._movingParticle = &BuildParticle(boat, "MovingParticle", spec.moving, false);
  behaviour._rippleParticle = &BuildParticle(boat, "RippleParticle", spec.ripple, true);
  behaviour._throwMoneyParticle = &BuildParticle(boat, "MoneyParticle", spec.money, false);

  behaviour._raiseNextLevelEvent = &assets.channels.boatGone;
  behaviour._checkPointSO = &assets.checkPoints;
  behaviour._movingEventSO = &assets.channels.boatMoving;
  behaviour._speedMovingToPath = spec.speed;
  // These three are tuning values with defaults in the behaviour, and a file without the keys
  // keeps them. The speed has no such fallback and must be authored.
  behaviour._setLookAt = spec.lookAhead.value_or(behaviour._setLookAt);
  behaviour._sphereRadius = spec.sphereRadius.value_or(behaviour._sphereRadius);
  behaviour._edgeClearance = spec.edgeClearance.value_or(behaviour._edgeClearance);
  behaviour.layerMask = engine::physics_defaults::kDefaultQueryLayers;
  behaviour._animator = &animator;
}

struct BasementSpec {
  std::vector<PartSpec> parts;  // marked: shows the next colour
  engine::Vec3 amountOffset{0.f};
  float amountHeight = 0;
  engine::Color amountColor;
  engine::Vec3 inside{0.f}, release{0.f};
  float releaseSeconds = 0;
};

BasementSpec ReadBasement(LevelAssets& assets, const ContentNode& spec) {
  BasementSpec out;
  out.parts = ReadParts(assets, spec["parts"], "shows_next_color");
  out.amountOffset = spec["amount_offset"].Vec3();
  out.amountHeight = spec["amount_height"].Float();
  out.amountColor = spec["amount_color"].Color();
  out.inside = spec["inside"].Vec3();
  out.release = spec["release"].Vec3();
  out.releaseSeconds = spec["release_seconds"].Float();
  return out;
}

// Makes the given object a holder: its visible parts, a counter, and the empty nodes that the
// controller uses as places.
void BuildBasement(LevelAssets& assets, const BasementSpec& spec, engine::GameObject& object) {
  auto& basement = object.AddComponent<BasementController>();
  for (const PartSpec& part : spec.parts) {
    engine::MeshRenderer& mesh = BuildPart(object, part);
    // The controller has a single renderer field, so if several parts are marked, the last one in
    // the file wins.
    if (part.marked) basement._meshRenderer = &mesh;
  }
  engine::GameObject& amount = Child(object, "Amount", spec.amountOffset);
  auto& text = amount.AddComponent<engine::TextMesh>();
  text.height = spec.amountHeight;
  text.color = spec.amountColor;
  // A starting figure, shown until other code writes the real count.
  text.text = "0";
  basement._amount = &text;
  // "Inside" and "Release" are children of the holder, so their authored places are relative to it
  // and turn with it.
  basement._transformParent = &Child(object, "Inside", spec.inside).GetTransform();
  basement._destination = &Child(object, "Release", spec.release).GetTransform();
  basement._slotObj = &Child(object, "Slot");
  // Comes from the assets and not from the spec, so it is read anew for each basement built.
  basement._defaultColor = assets.basementDefaultColor;
  basement._timeDuration = spec.releaseSeconds;
}

struct Volume {
  engine::Vec3 size{0.f}, center{0.f};
};

// `belt` is the material that each rail copies, not the one it draws with. The two volumes are
// used differently: the end's centre goes to its collider, the snap's centre to a node.
struct RailSpec {
  float speed = 0, spacing = 0;
  const engine::Material* belt = nullptr;
  engine::Vec3 lineEuler{0.f};
  std::vector<PartSpec> parts;  // marked: the belt
  Volume end, snap;
};

// C++ does not fix the order in which a call's arguments are evaluated. If size and centre are
// both faulty, either may be named first; the snap volume is read in separate statements, centre
// first.
Volume EndVolume(const engine::Vec3& size, const engine::Vec3& center) {
  return {size, center};
}

RailSpec ReadRail(LevelAssets& assets, const ContentNode& spec) {
  RailSpec out;
  out.speed = spec["speed"].Float();
  out.spacing = spec["spacing"].Float();
  // Boats ride the belt this far apart: at 0 every one would sit on the first.
  if (!(out.spacing > 0)) spec["spacing"].Fail("must be above 0");
  out.belt = assets.MaterialNamed(spec["belt_material"].String(), spec);
  out.lineEuler = spec["line_euler"].Vec3();
  out.parts = ReadParts(assets, spec["parts"], "belt");
  const ContentNode end = spec["end_volume"];
  // Both of a call's arguments, as the collider's constructor took them.
  out.end = EndVolume(end["size"].Vec3(), end["center"].Vec3());
  const ContentNode snap = spec["snap_volume"];
  // Centre before size, as BuildRail uses them: the centre places the node, and then the size
  // makes its collider.
  out.snap.center = snap["center"].Vec3();
  out.snap.size = snap["size"].Vec3();
  return out;
}

// The rail's own node carries the controller and the end volume. The belt's parts and the snap
// volume hang under "Line", which has a turn of its own.
void BuildRail(LevelAssets& assets, const RailSpec& spec, engine::GameObject& object) {
  auto& rail = object.AddComponent<RailController>();
  rail._speed = spec.speed;
  rail._spaceLength = spec.spacing;
  // Each rail scrolls a belt texture of its own.
  engine::Material& belt = assets.NewMaterial(*spec.belt);
  rail._railMaterial = &belt;

  engine::GameObject& line = Child(object, "Line");
  line.GetTransform().SetLocalEulerAngles(spec.lineEuler);
  rail._transformParent = &line.GetTransform();
  for (const PartSpec& part : spec.parts) {
    engine::MeshRenderer& mesh = BuildPart(line, part);
    // Replaces any material the part was authored with. Several parts may be marked, and they then
    // share this rail's copy and scroll as one.
    if (part.marked) mesh.SetMaterial(&belt);
  }

  // Sits on the rail's node, so the line's authored turn does not affect it, unlike the snap
  // volume.
  auto& endVolume = object.AddComponent<engine::BoxCollider>(spec.end.size, spec.end.center);
  endVolume.SetTrigger(true);
  object.SetLayer(engine::physics_defaults::kIgnoreRaycastLayer);

  // The centre is given to the node and the collider stays centred on it. MoveBoatToRail is on the
  // same node as the trigger it goes with.
  engine::GameObject& snapper = Child(line, "Snap", spec.snap.center);
  snapper.SetLayer(engine::physics_defaults::kIgnoreRaycastLayer);
  snapper.AddComponent<engine::BoxCollider>(spec.snap.size).SetTrigger(true);
  snapper.AddComponent<MoveBoatToRail>();
}

// Bubble values, emoji lists and face values are kept apart from the parts, because they are drawn
// as sprites on nodes of their own.
struct PassengerSpec {
  float colliderRadius = 0;
  const engine::AnimatorController* animator = nullptr;
  std::vector<PartSpec> parts;  // marked: coloured
  engine::Vec3 bubbleOffset{0.f};
  engine::Vec2 bubbleSize{0.f};
  float bubbleSeconds = 0;
  std::vector<const engine::Sprite*> waiting, onBoat;
  const engine::Sprite* face = nullptr;  // none: no face
  engine::Vec3 faceOffset{0.f};
  engine::Vec2 faceSize{0.f};
  float faceTowardEye = 0;
};

PassengerSpec ReadPassenger(LevelAssets& assets, const ContentNode& spec) {
  PassengerSpec out;
  out.colliderRadius = spec["collider_radius"].Float();
  out.animator = assets.AnimatorNamed(spec["animator"].String(), spec["animator"]);
  out.parts = ReadParts(assets, spec["parts"], "colored");
  const ContentNode bubble = spec["bubble"];
  out.bubbleOffset = bubble["offset"].Vec3();
  out.bubbleSize = bubble["size"].Vec2();
  out.bubbleSeconds = bubble["seconds"].Float();
  // Both emoji lists keep the file's order and any repeats; an empty list gives an empty vector.
  for (const ContentNode& name : spec["waiting_emojis"].Items())
    out.waiting.push_back(assets.SpriteNamed(name.String(), name));
  for (const ContentNode& name : spec["on_boat_emojis"].Items())
    out.onBoat.push_back(assets.SpriteNamed(name.String(), name));
  // The whole block is optional. Without it the other face values stay at zero, and BuildPassenger
  // skips them because the sprite is null.
  if (spec.Has("face")) {
    const ContentNode face = spec["face"];
    out.face = assets.SpriteNamed(face["sprite"].String(), face["sprite"]);
    out.faceOffset = face["offset"].Vec3();
    out.faceSize = face["size"].Vec2();
    out.faceTowardEye = face["toward_eye"].Float();
  }
  return out;
}

// Needs no assets argument, since the spec already holds the resolved pointers.
void BuildPassenger(const PassengerSpec& spec, engine::GameObject& object) {
  object.SetTag("NPC");
  object.SetLayer(engine::physics_defaults::kIgnoreRaycastLayer);
  // The centre is raised by one radius, so the sphere rests on the node's origin: with radius 0.3
  // it is centred at 0.3 and reaches from 0 to 0.6.
  object.AddComponent<engine::SphereCollider>(spec.colliderRadius,
                                              engine::Vec3(0.f, spec.colliderRadius, 0.f));
  auto& animator = object.AddComponent<engine::Animator>();
  animator.SetController(spec.animator);
  auto& npc = object.AddComponent<NpcConfiguration>();
  npc._animator = &animator;
  for (const PartSpec& part : spec.parts) {
    engine::MeshRenderer& mesh = BuildPart(object, part);
    // As with the basement there is one renderer field, so the last marked part is the one that
    // can be coloured through it.
    if (part.marked) npc._meshRenderer = &mesh;
  }
  if (spec.face) {
    // Always turned to the player, as on a phone the queue is seen from the front.
    auto& face = Child(object, "Face", spec.faceOffset).AddComponent<engine::SpriteRenderer>();
    face.SetSprite(spec.face);
    face.size = spec.faceSize;
    face.towardEye = spec.faceTowardEye;
  }
  // The bubble has its own node so that it can be hidden alone. The emoji component is on the
  // passenger, which stays active while the bubble is off.
  engine::GameObject& bubbleNode = Child(object, "Bubble", spec.bubbleOffset);
  auto& sprite = bubbleNode.AddComponent<engine::SpriteRenderer>();
  sprite.size = spec.bubbleSize;
  bubbleNode.SetActive(false);
  auto& emoji = object.AddComponent<EmojiBehaviour>();
  emoji._sprite = &sprite;
  emoji._timeDuration = spec.bubbleSeconds;
  emoji._waitingSprites = spec.waiting;
  emoji._onBoatSprites = spec.onBoat;
}

}  // namespace

// Reads and builds in one go, so a faulty part throws at this call. It takes no mark; a caller
// that needs the part's renderer has it as the result.
engine::MeshRenderer& AddMeshPart(LevelAssets& assets, engine::GameObject& parent,
                                  const ContentNode& part) {
  return BuildPart(parent, ReadPart(assets, part));
}

// Reads the effect's values again at each call, unlike the templates, and throws on a fault before
// any node is made.
engine::GameObject& AddParticle(engine::GameObject& parent, const char* name,
                                const ContentNode& effect, bool active) {
  return BuildParticle(parent, name, ReadParticle(effect), active);
}

// Must run before a level is built from these templates. Every section is read here, so faults in
// them surface at this call and not when the first boat or passenger appears.
void MakeLevelTemplates(LevelAssets& assets) {
  const ContentNode boats = assets.Scene()["boats"];
  const ContentNode small[] = {boats["common"], boats["small"]};
  const ContentNode medium[] = {boats["common"], boats["medium"]};
  const ContentNode large[] = {boats["common"], boats["large"]};
  const ContentNode basement = assets.Scene()["basement"];
  const ContentNode rail = assets.Scene()["rail"];
  const ContentNode passenger = assets.Scene()["passenger"];

  LevelAssets* a = &assets;
  // Calling this reads the boat at once; only the inner callback runs later. That callback
  // captures the spec and the assets pointer but not `nodes`, which may therefore be local arrays.
  // Copies of the callback share one spec through the shared_ptr, and const keeps a build from
  // changing it for the next.
  auto boat = [a](const ContentNode(&nodes)[2]) {
    auto spec = std::make_shared<const BoatSpec>(ReadBoat(*a, nodes[0], nodes[1]));
    return [a, spec](engine::GameObject& object) { BuildBoat(*a, *spec, object); };
  };
  // The names are labels: the number of seats comes from the seats listed in the file, and
  // changing one does not change the other.
  assets.smallBoat = {"Boat_4_Seat", boat(small)};
  assets.mediumBoat = {"Boat_6_Seat", boat(medium)};
  assets.largeBoat = {"Boat_8_Seat", boat(large)};
  auto basementSpec = std::make_shared<const BasementSpec>(ReadBasement(assets, basement));
  assets.basement = {"Basement", [a, basementSpec](engine::GameObject& o) {
                       BuildBasement(*a, *basementSpec, o);
                     }};
  auto railSpec = std::make_shared<const RailSpec>(ReadRail(assets, rail));
  assets.rail = {"Rail", [a, railSpec](engine::GameObject& o) { BuildRail(*a, *railSpec, o); }};
  auto passengerSpec = std::make_shared<const PassengerSpec>(ReadPassenger(assets, passenger));
  // Captures no assets pointer, but the sprites, materials and animator in its spec still belong
  // to the assets.
  assets.passenger = {
      "Npc", [passengerSpec](engine::GameObject& o) { BuildPassenger(*passengerSpec, o); }};
}
