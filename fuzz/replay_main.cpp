// A fuzz harness as a plain program, for builds without libFuzzer: it runs the
// harness on every file of the seed corpora given and on a fixed set of
// mutations of each (seeded, so every run tries the same inputs). A crash, a
// sanitizer report or an abort fails the run, and so does an input that takes
// longer than kSecondsPerInput (a hang).
//
//   fuzz_X_replay [--mutations N] CORPUS_DIR_OR_FILE...

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

constexpr unsigned kSecondsPerInput = 20;

// Pieces that have found faults in content readers: numbers beyond their types,
// deep nesting, names that a level reader tests for.
const char* const kTokens[] = {
    "1e39",
    "-1e39",
    "4294967297",
    "2147483648",
    "-2147483649",
    "0",
    "1",
    "[[[[[[[[",
    "{\"a\":{",
    "\"\\n\"",
    "\"\\u001b\"",
    "\"Name\"",
    "\"4_Seat\"",
    "\"Basement\"",
    "\"Rail\"",
    "\"Min\"",
    "\"Max\"",
    "\"BoatName\"",
    "\"Children\"",
    "null",
    "true",
    ",",
    ":",
    "\"\"",
};

std::string Mutate(std::string input, std::mt19937_64& random) {
  auto pick = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(random() % n); };
  const int steps = 1 + static_cast<int>(random() % 4);
  for (int step = 0; step < steps; ++step) {
    switch (random() % 6) {
      case 0:  // flip a byte
        if (!input.empty()) input[pick(input.size())] ^= static_cast<char>(1 + random() % 255);
        break;
      case 1: {  // drop a stretch
        const size_t at = pick(input.size());
        input.erase(at, pick(input.size() - at + 1));
        break;
      }
      case 2: {  // put in a token
        const char* token = kTokens[pick(std::size(kTokens))];
        input.insert(pick(input.size() + 1), token);
        break;
      }
      case 3: {  // replace a number with a token
        const size_t at = input.find_first_of("0123456789", pick(input.size()));
        if (at == std::string::npos) break;
        const size_t end = input.find_first_not_of("0123456789.e-", at);
        input.replace(at, (end == std::string::npos ? input.size() : end) - at, kTokens[pick(6)]);
        break;
      }
      case 4: {  // repeat a stretch
        const size_t at = pick(input.size());
        const std::string piece = input.substr(at, pick(64) + 1);
        input.insert(at, piece);
        break;
      }
      case 5:  // cut short
        input.resize(pick(input.size() + 1));
        break;
    }
  }
  return input;
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Run(const std::string& input) {
  alarm(kSecondsPerInput);  // its default action ends the process
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  alarm(0);
}

}  // namespace

int main(int argc, char** argv) {
  int mutations = 100;
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--mutations" && i + 1 < argc) {
      mutations = std::atoi(argv[++i]);
      continue;
    }
    std::error_code ec;
    if (fs::is_directory(arg, ec)) {
      for (const auto& entry : fs::recursive_directory_iterator(arg))
        if (entry.is_regular_file()) files.push_back(entry.path());
    } else if (fs::is_regular_file(arg, ec)) {
      files.emplace_back(arg);
    } else {
      std::fprintf(stderr, "%s: no such corpus\n", arg.c_str());
      return 2;
    }
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::fprintf(stderr, "usage: %s [--mutations N] CORPUS...\n", argv[0]);
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  size_t runs = 0;
  for (const fs::path& file : files) {
    const std::string seed = Read(file);
    Run(seed);
    ++runs;
    std::mt19937_64 random(std::hash<std::string>{}(file.filename().string()));
    for (int m = 0; m < mutations; ++m, ++runs) Run(Mutate(seed, random));
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s: %zu inputs from %zu seed files, no fault (%.1f s)\n",
              fs::path(argv[0]).filename().c_str(), runs, files.size(), seconds);
  return 0;
}
