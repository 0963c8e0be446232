#include "Level/LevelTemplates.h"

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

engine::MeshShape ShapeNamed(const ContentNode& node) {
  const std::string name = node.String();
  if (name == "Box") return engine::MeshShape::Box;
  if (name == "Cylinder") return engine::MeshShape::Cylinder;
  if (name == "Capsule") return engine::MeshShape::Capsule;
  if (name == "Sphere") return engine::MeshShape::Sphere;
  if (name == "Plane") return engine::MeshShape::Plane;
  node.Fail("must be one of Box, Cylinder, Capsule, Sphere, Plane");
}

engine::GameObject& Child(engine::GameObject& parent, std::string name,
                          const engine::Vec3& localPosition = engine::Vec3(0.f)) {
  engine::GameObject& child =
      parent.GetWorld().CreateObject(std::move(name), &parent.GetTransform());
  child.GetTransform().SetLocalPosition(localPosition);
  return child;
}

void BuildBoat(LevelAssets& assets, const ContentNode& common, const ContentNode& kind,
               engine::GameObject& boat) {
  boat.SetTag("Boat");
  auto& collider = boat.AddComponent<engine::BoxCollider>(kind["collider"].Vec3());
  (void)collider;
  auto& animator = boat.AddComponent<engine::Animator>();
  animator.SetController(assets.AnimatorNamed(common["animator"].String(), common["animator"]));

  auto& config = boat.AddComponent<BoatConfiguration>();
  auto& behaviour = boat.AddComponent<BoatBehaviour>();
  config._boatBehaviour = &behaviour;
  config._movingEventSO = &assets.channels.boatMoving;
  config._hiddenColor = assets.hiddenColor;
  config._timeDelayToShowHiddenBoat = common["reveal_delay"].Float();
  config.Color = assets.ColorNamed(common["default_color"].String(), common["default_color"]);
  config._movingSprite =
      assets.SpriteNamed(common["moving_sprite"].String(), common["moving_sprite"]);
  config._hiddenSprite =
      assets.SpriteNamed(common["hidden_sprite"].String(), common["hidden_sprite"]);

  for (const ContentNode& part : kind["parts"].Items()) {
    engine::MeshRenderer& mesh = AddMeshPart(assets, boat, part);
    if (part.Bool("colored", false)) config._listRenderer.push_back(&mesh);
  }
  engine::GameObject& seats = Child(boat, "Seats");
  int index = 0;
  for (const ContentNode& seat : kind["seats"].Items())
    config.Seats.push_back(
        &Child(seats, "Seat_" + std::to_string(index++), seat.Vec3()).GetTransform());

  engine::GameObject& hood = Child(boat, "Hood");
  for (const ContentNode& part : kind["hood"].Items()) AddMeshPart(assets, hood, part);
  config._hood = &hood;

  engine::GameObject& marker = Child(boat, "Marker", kind["marker"].Vec3());
  auto& sprite = marker.AddComponent<engine::SpriteRenderer>();
  sprite.size = common["marker_size"].Vec2();
  sprite.billboard = false;
  sprite.SetSprite(config._movingSprite);
  config._sprite = &sprite;

  const ContentNode particles = common["particles"];
  config._blownParticle = &AddParticle(boat, "BlownParticle", particles["reveal"], false);
  behaviour._impactParticle = &AddParticle(boat, "ImpactParticle", particles["impact"], false);
  behaviour._movingParticle = &AddParticle(boat, "MovingParticle", particles["moving"], false);
  behaviour._rippleParticle = &AddParticle(boat, "RippleParticle", particles["ripple"], true);
  behaviour._throwMoneyParticle = &AddParticle(boat, "MoneyParticle", particles["money"], false);

  behaviour._raiseNextLevelEvent = &assets.channels.boatGone;
  behaviour._checkPointSO = &assets.checkPoints;
  behaviour._movingEventSO = &assets.channels.boatMoving;
  behaviour._speedMovingToPath = common["speed"].Float();
  behaviour._setLookAt = common.Float("look_ahead", behaviour._setLookAt);
  behaviour._sphereRadius = common.Float("sphere_radius", behaviour._sphereRadius);
  behaviour.layerMask = engine::physics_defaults::kDefaultQueryLayers;
  behaviour._animator = &animator;
}

void BuildBasement(LevelAssets& assets, const ContentNode& spec, engine::GameObject& object) {
  auto& basement = object.AddComponent<BasementController>();
  for (const ContentNode& part : spec["parts"].Items()) {
    engine::MeshRenderer& mesh = AddMeshPart(assets, object, part);
    if (part.Bool("shows_next_color", false)) basement._meshRenderer = &mesh;
  }
  engine::GameObject& amount = Child(object, "Amount", spec["amount_offset"].Vec3());
  auto& text = amount.AddComponent<engine::TextMesh>();
  text.height = spec["amount_height"].Float();
  text.color = spec["amount_color"].Color();
  text.text = "0";
  basement._amount = &text;
  basement._transformParent = &Child(object, "Inside", spec["inside"].Vec3()).GetTransform();
  basement._destination = &Child(object, "Release", spec["release"].Vec3()).GetTransform();
  basement._slotObj = &Child(object, "Slot");
  basement._defaultColor = assets.basementDefaultColor;
  basement._timeDuration = spec["release_seconds"].Float();
}

void BuildRail(LevelAssets& assets, const ContentNode& spec, engine::GameObject& object) {
  auto& rail = object.AddComponent<RailController>();
  rail._speed = spec["speed"].Float();
  rail._spaceLength = spec["spacing"].Float();
  // Each rail scrolls a belt texture of its own.
  engine::Material& belt =
      assets.NewMaterial(*assets.MaterialNamed(spec["belt_material"].String(), spec));
  rail._railMaterial = &belt;

  engine::GameObject& line = Child(object, "Line");
  line.GetTransform().SetLocalEulerAngles(spec["line_euler"].Vec3());
  rail._transformParent = &line.GetTransform();
  for (const ContentNode& part : spec["parts"].Items()) {
    engine::MeshRenderer& mesh = AddMeshPart(assets, line, part);
    if (part.Bool("belt", false)) mesh.SetMaterial(&belt);
  }

  const ContentNode end = spec["end_volume"];
  auto& endVolume =
      object.AddComponent<engine::BoxCollider>(end["size"].Vec3(), end["center"].Vec3());
  endVolume.SetTrigger(true);
  object.SetLayer(engine::physics_defaults::kIgnoreRaycastLayer);

  const ContentNode snap = spec["snap_volume"];
  engine::GameObject& snapper = Child(line, "Snap", snap["center"].Vec3());
  snapper.SetLayer(engine::physics_defaults::kIgnoreRaycastLayer);
  snapper.AddComponent<engine::BoxCollider>(snap["size"].Vec3()).SetTrigger(true);
  snapper.AddComponent<MoveBoatToRail>();
}

void BuildPassenger(LevelAssets& assets, const ContentNode& spec, engine::GameObject& object) {
  object.SetTag("NPC");
  object.SetLayer(engine::physics_defaults::kIgnoreRaycastLayer);
  object.AddComponent<engine::SphereCollider>(
      spec["collider_radius"].Float(), engine::Vec3(0.f, spec["collider_radius"].Float(), 0.f));
  auto& animator = object.AddComponent<engine::Animator>();
  animator.SetController(assets.AnimatorNamed(spec["animator"].String(), spec["animator"]));
  auto& npc = object.AddComponent<NpcConfiguration>();
  npc._animator = &animator;
  for (const ContentNode& part : spec["parts"].Items()) {
    engine::MeshRenderer& mesh = AddMeshPart(assets, object, part);
    if (part.Bool("colored", false)) npc._meshRenderer = &mesh;
  }
  const ContentNode bubble = spec["bubble"];
  engine::GameObject& bubbleNode = Child(object, "Bubble", bubble["offset"].Vec3());
  auto& sprite = bubbleNode.AddComponent<engine::SpriteRenderer>();
  sprite.size = bubble["size"].Vec2();
  bubbleNode.SetActive(false);
  auto& emoji = object.AddComponent<EmojiBehaviour>();
  emoji._sprite = &sprite;
  emoji._timeDuration = bubble["seconds"].Float();
  for (const ContentNode& name : spec["waiting_emojis"].Items())
    emoji._waitingSprites.push_back(assets.SpriteNamed(name.String(), name));
  for (const ContentNode& name : spec["on_boat_emojis"].Items())
    emoji._onBoatSprites.push_back(assets.SpriteNamed(name.String(), name));
}

}  // namespace

engine::MeshRenderer& AddMeshPart(LevelAssets& assets, engine::GameObject& parent,
                                  const ContentNode& part) {
  engine::GameObject& object = Child(parent, part.String("name", "Part"));
  object.GetTransform().SetLocalEulerAngles(part.Vec3("euler", engine::Vec3(0.f)));
  auto& mesh = object.AddComponent<engine::MeshRenderer>();
  mesh.shape = ShapeNamed(part["shape"]);
  mesh.size = part["size"].Vec3();
  mesh.offset = part.Vec3("offset", engine::Vec3(0.f));
  mesh.showSymbol = part.Bool("show_symbol", mesh.showSymbol);
  if (part.Has("material")) mesh.SetMaterial(assets.MaterialNamed(part["material"].String(), part));
  return mesh;
}

engine::GameObject& AddParticle(engine::GameObject& parent, const char* name,
                                const ContentNode& effect, bool active) {
  engine::GameObject& object = Child(parent, name, effect.Vec3("offset", engine::Vec3(0.f)));
  auto& particle = object.AddComponent<engine::ParticleSystem>();
  particle.effect = effect["effect"].String();
  if (effect.Has("color")) particle.color = effect["color"].Color();
  particle.startDelay = effect.Float("delay", particle.startDelay);
  particle.duration = effect.Float("duration", particle.duration);
  particle.startLifetime = effect.Float("lifetime", particle.startLifetime);
  particle.startSize = effect.Float("size", particle.startSize);
  particle.startSpeed = effect.Float("speed", particle.startSpeed);
  particle.burstCount = effect.Int("burst", particle.burstCount);
  particle.rate = effect.Float("rate", particle.rate);
  particle.looping = effect.Bool("looping", particle.looping);
  particle.playOnEnable = effect.Bool("play_on_enable", particle.playOnEnable);
  // The effect's scale is its particle size: the scaler keeps the particles that
  // size and their speed in proportion, so an effect scaled in the scene (or by
  // an authored size) keeps its look.
  if (particle.startSize > 0.f) {
    object.GetTransform().SetLocalScale(engine::Vec3(particle.startSize));
    auto& scaler = object.AddComponent<ParticleScaler>();
    scaler.m_System = &particle;
    scaler.m_StartSpeed = particle.startSpeed / particle.startSize;
  }
  object.SetActive(active);
  return object;
}

void MakeLevelTemplates(LevelAssets& assets) {
  const ContentNode boats = assets.Scene()["boats"];
  LevelAssets* a = &assets;
  auto boat = [a, boats](const char* kind) {
    ContentNode common = boats["common"];
    ContentNode spec = boats[kind];
    return [a, common, spec](engine::GameObject& object) { BuildBoat(*a, common, spec, object); };
  };
  assets.smallBoat = {"Boat_4_Seat", boat("small")};
  assets.mediumBoat = {"Boat_6_Seat", boat("medium")};
  assets.largeBoat = {"Boat_8_Seat", boat("large")};
  const ContentNode basement = assets.Scene()["basement"];
  assets.basement = {"Basement",
                     [a, basement](engine::GameObject& o) { BuildBasement(*a, basement, o); }};
  const ContentNode rail = assets.Scene()["rail"];
  assets.rail = {"Rail", [a, rail](engine::GameObject& o) { BuildRail(*a, rail, o); }};
  const ContentNode passenger = assets.Scene()["passenger"];
  assets.passenger = {"Npc",
                      [a, passenger](engine::GameObject& o) { BuildPassenger(*a, passenger, o); }};

  // Build each once now, so a fault in the authored values shows when the content
  // is loaded rather than in the middle of building a level.
  engine::World scratch;
  for (const engine::Template* t : {&assets.smallBoat, &assets.mediumBoat, &assets.largeBoat,
                                    &assets.basement, &assets.rail, &assets.passenger})
    scratch.Instantiate(*t);
}
