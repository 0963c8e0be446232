/*
 * Loads settings from JSON into a map of strings and picks the data folder. LoadFile reads the
 * file under a size limit and hands its text to LoadText, which merges it into the values already
 * held: repeated keys are replaced, the rest stay. Both return an error text, or nullopt on
 * success.
 */
#include "engine/settings.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/file_read.h"
#include "engine/json/json_text.h"
#include "engine/quote.h"

namespace engine {

std::optional<std::string> Settings::LoadFile(const std::filesystem::path& path) {
  std::string fault;
  const std::optional<std::string> text = ReadRegularFile(path, kSettingsFileBytes, fault);
  if (!text) return "settings file " + path.string() + ": " + fault;
  return LoadText(*text, path.string());
}

std::optional<std::string> Settings::LoadText(std::string_view json, std::string_view sourceName) {
  const std::string source = "settings file " + std::string(sourceName);
  std::string error;
  const std::optional<nlohmann::json> tree = ParseJsonText<nlohmann::json>(json, error);
  if (!tree) return source + ": not valid JSON: " + error;
  const nlohmann::json& doc = *tree;
  if (!doc.is_object()) return source + ": expected a JSON object of settings";
  // Collected apart first, so that a bad value late in the document leaves values_ untouched.
  std::map<std::string, std::string, std::less<>> parsed;
  for (const auto& [key, value] : doc.items()) {
    // Numbers and booleans are kept as their JSON spelling: true becomes the text "true". Null,
    // arrays and objects are refused.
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
  return it == values_.end() ? std::string(fallback) : it->second;
}

bool Settings::Has(std::string_view key) const {
  return values_.find(key) != values_.end();
}

std::filesystem::path ResolveDataDir(const std::optional<std::filesystem::path>& override) {
  if (override) return *override;
  // A variable that is set but empty counts as unset, so the next choice is tried.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "dockside";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "dockside";
  return std::filesystem::current_path() / ".dockside";
}

}  // namespace engine
