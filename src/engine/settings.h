#pragma once
// Settings of a run: the SDK and API keys, ad-unit ids, service hosts. They come
// from a JSON file of string values (never from literals in code); an empty value
// switches its service off.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Settings {
 public:
  // Reads a JSON object whose values are strings, numbers or booleans. Returns an
  // error text naming the file and the fault, or nothing on success.
  std::optional<std::string> LoadFile(const std::filesystem::path& path);
  std::optional<std::string> LoadText(std::string_view json, std::string_view sourceName);

  std::string Get(std::string_view key, std::string_view fallback = "") const;
  bool Has(std::string_view key) const;
  void Set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }
  const std::map<std::string, std::string, std::less<>>& Values() const { return values_; }

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

// $XDG_DATA_HOME/dockside, else ~/.local/share/dockside; `override` wins when given.
std::filesystem::path ResolveDataDir(const std::optional<std::filesystem::path>& override);

}  // namespace engine
