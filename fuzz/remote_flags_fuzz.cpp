// The remote-flags answer on any text, both ways the game meets it: fetched (the
// answer parsed, applied to the flags and every flag read) and stored (kept as the last
// answer in a store, read back at a later start and parsed again). A fault must be a
// refused answer, never a crash; a stored answer must read back as it was kept, and
// parse back to the same tree.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "RemoteFlags/AmplitudeRemote.h"
#include "Storage/AmplitudeDatabase.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/store/key_value_store.h"
#include "engine/world.h"

namespace {

AmplitudeRemote& Remote() {
  static engine::World* world = [] {
    engine::Log::SetStderrEnabled(false);
    return new engine::World(1);
  }();
  static AmplitudeRemote& remote = world->CreateObject("Remote").AddComponent<AmplitudeRemote>();
  return remote;
}

void ReadEveryFlag(const std::optional<engine::Json>& answer) {
  AmplitudeRemote& remote = Remote();
  remote.ApplyRemote(answer);
  (void)remote.Inspect();
  for (const char* key : {"inter_end", "turn_on_ads", "show_review", "lvl_start_ad"}) {
    (void)AmplitudeRemote::GetValueFromJson<int32_t>(answer, key, 0);
    (void)AmplitudeRemote::GetValueFromJson<bool>(answer, key, false);
    (void)AmplitudeRemote::GetValueFromJson<std::string>(answer, key, "");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::JsonResult<engine::Json> fetched = AmplitudeRemote::ParseAnswer(text);
  if (!fetched) return 0;
  ReadEveryFlag(fetched.value);
  // A copy and the tree's text, both made by recursion: the shapes that overflowed.
  const engine::Json copy = *fetched.value;
  const std::string dumped = engine::DumpJson(copy);

  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::OpenInMemory();
  {
    AmplitudeDatabase kept(*store);
    kept.Initializing();
    if (kept.Save(AmplitudeDBKey::JSON_RESPONSE, text)) return 0;  // refused: nothing kept
  }
  AmplitudeDatabase later(*store);
  later.Initializing();
  const std::string stored = store->GetString(AmplitudeDBKey::JSON_RESPONSE);
  if (stored != text) std::abort();
  engine::JsonResult<engine::Json> again = AmplitudeRemote::ParseAnswer(stored);
  if (!again || engine::DumpJson(*again.value) != dumped) std::abort();
  ReadEveryFlag(again.value);
  return 0;
}
