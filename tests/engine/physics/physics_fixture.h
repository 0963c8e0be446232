#pragma once
// A world with a few helpers to place volumes, and a listener that writes every
// report it gets into a journal as "object.Kind(other)".

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/world.h"

namespace test {

using Journal = std::vector<std::string>;
inline constexpr double kStep = 1.0 / 60.0;

class ReportLog : public engine::Component {
 public:
  explicit ReportLog(Journal& journal) : journal_(journal) {}
  void OnTriggerEnter(engine::Collider& other) override { Note("TriggerEnter", other); }
  void OnTriggerExit(engine::Collider& other) override { Note("TriggerExit", other); }
  void OnContactEnter(engine::Collider& other) override { Note("ContactEnter", other); }
  void OnContactExit(engine::Collider& other) override { Note("ContactExit", other); }

 private:
  void Note(const char* kind, engine::Collider& other) {
    journal_.push_back(Owner().Name() + "." + kind + "(" + other.Owner().Name() + ")");
  }
  Journal& journal_;
};

class PhysicsTest : public ::testing::Test {
 protected:
  engine::GameObject& Object(const std::string& name, const engine::Vec3& position,
                             engine::Transform* parent = nullptr) {
    engine::GameObject& object = world.CreateObject(name, parent);
    object.GetTransform().SetPosition(position);
    return object;
  }
  // An object at `position` with a box of `size`, logging its reports.
  engine::BoxCollider& Box(const std::string& name, const engine::Vec3& position,
                           const engine::Vec3& size = engine::Vec3(1.f), bool trigger = false) {
    engine::GameObject& object = Object(name, position);
    object.AddComponent<ReportLog>(journal);
    auto& box = object.AddComponent<engine::BoxCollider>(size);
    box.SetTrigger(trigger);
    return box;
  }
  engine::SphereCollider& Sphere(const std::string& name, const engine::Vec3& position,
                                 float radius = 0.5f, bool trigger = false) {
    engine::GameObject& object = Object(name, position);
    object.AddComponent<ReportLog>(journal);
    auto& sphere = object.AddComponent<engine::SphereCollider>(radius);
    sphere.SetTrigger(trigger);
    return sphere;
  }
  // One frame; returns what was reported in it and clears the journal.
  Journal Frame() {
    world.Frame(kStep);
    return std::exchange(journal, {});
  }
  engine::PhysicsWorld& Physics() { return engine::Physics(world); }

  Journal journal;  // declared before the world, so it outlives the listeners holding it
  engine::World world;
};

}  // namespace test
