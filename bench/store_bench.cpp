// Cost of the key-value store where the game meets it: one durable write of a
// progress-record-sized JSON text (on disk when the call returns), and one read of it.
// Repeated, so the report carries the median; the file lives in the system's temporary folder.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/store/key_value_store.h"

namespace {

// As large as the stored progress record, about 100 bytes of JSON text.
std::string Record(int64_t n) {
  return "{\"coin\":1250,\"score\":48210,\"level\":" + std::to_string(n) +
         ",\"roundsPlayed\":" + std::to_string(n * 3) + ",\"note\":\"steady progress\"}";
}

class ScratchStore {
 public:
  ScratchStore() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "dockside-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
    store_ = engine::KeyValueStore::Open(dir_ / "store.sqlite").store;
  }
  ~ScratchStore() {
    store_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  engine::KeyValueStore* operator->() { return store_.get(); }
  explicit operator bool() const { return store_ != nullptr; }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<engine::KeyValueStore> store_;
};

void BM_StoreDurableWrite(benchmark::State& state) {
  ScratchStore store;
  if (!store) return state.SkipWithError("no store");
  int64_t n = 0;
  for (auto _ : state) {
    if (store->SetString("USER_INFO", Record(++n))) return state.SkipWithError("write refused");
  }
}
BENCHMARK(BM_StoreDurableWrite)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_StoreRead(benchmark::State& state) {
  ScratchStore store;
  if (!store || store->SetString("USER_INFO", Record(8))) return state.SkipWithError("no store");
  for (auto _ : state) benchmark::DoNotOptimize(store->GetString("USER_INFO"));
}
BENCHMARK(BM_StoreRead)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
