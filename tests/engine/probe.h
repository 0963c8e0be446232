/*
 * Turns the calls a component receives into one list of strings, so a test can compare their order
 * in a single check.
 */
#pragma once
// A component that writes every lifecycle call into a journal, as "name.Call".

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/world.h"

namespace test {

using Journal = std::vector<std::string>;

class Probe : public engine::Component {
 public:
  // With perFrame false, Update and LateUpdate go unwritten and repeated frames do not fill the
  // journal.
  Probe(Journal& journal, std::string name, bool perFrame = true)
      : journal_(journal), name_(std::move(name)), perFrame_(perFrame) {}

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    if (perFrame_) Note("Update");
  }
  void LateUpdate() override {
    if (perFrame_) Note("LateUpdate");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* call) { journal_.push_back(name_ + "." + call); }
  // OnDisable and OnDestroy write here too, so the journal must outlive those calls.
  Journal& journal_;
  std::string name_;
  bool perFrame_;
};

inline constexpr double kStep = 1.0 / 60.0;

}  // namespace test
