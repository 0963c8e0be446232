/*
 * Gathers settings as text by key from JSON, and picks the data folder from the environment.
 * LoadFile only reads the bytes and leaves parsing to LoadText, which adds to what earlier loads
 * and Set left behind.
 */
#include "engine/settings.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/quote.h"

namespace engine {

std::optional<std::string> Settings::LoadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "settings file " + path.string() + ": cannot be opened";
  std::ostringstream text;
  text << in.rdbuf();
  return LoadText(text.str(), path.string());
}

std::optional<std::string> Settings::LoadText(std::string_view json, std::string_view sourceName) {
  const std::string source = "settings file " + std::string(sourceName);
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded()) return source + ": not valid JSON";
  if (!doc.is_object()) return source + ": expected a JSON object of settings";
  // Filled first and merged at the end, so a bad entry leaves values_ as it was.
  std::map<std::string, std::string, std::less<>> parsed;
  for (const auto& [key, value] : doc.items()) {
    // Numbers and booleans are kept as their JSON text: 0.2 becomes "0.2" and true becomes "true",
    // the same as if they had been quoted.
    if (value.is_string())
      parsed[key] = value.get<std::string>();
    else if (value.is_number() || value.is_boolean())
      parsed[key] = value.dump();
    else
      return source + ": setting " + Quoted(key) + " must be a string, number or boolean";
  }
  for (auto& [key, value] : parsed) values_[key] = std::move(value);
  return std::nullopt;
}

std::string Settings::Get(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  // A key present with an empty value gives that empty value, not the fallback.
  return it == values_.end() ? std::string(fallback) : it->second;
}

bool Settings::Has(std::string_view key) const {
  return values_.find(key) != values_.end();
}

std::filesystem::path ResolveDataDir(const std::optional<std::filesystem::path>& override) {
  if (override) return *override;
  // A variable set to nothing counts as unset.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "dockside";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "dockside";
  return std::filesystem::current_path() / ".dockside";
}

}  // namespace engine
