// The game's identity and the run-time search for its content.
#include "app/identity.h"

#include <fmt/format.h>

#include <cstdlib>
#include <stdexcept>

#include "engine/core/files.h"
#include "engine/core/resources.h"
#include "engine/ui/text.h"

namespace zen::app {

EngineConfig GameIdentity() {
  EngineConfig c;
  c.windowTitle = "Zenthos";
  c.windowIcon = "icons/zenthos-64.png";
  c.organisation = "Vantrel";
  c.application = "Zenthos";
  c.uiFont = "fonts/DejaVuSans.ttf";
  c.dataDirVariable = kDataDirVariable;
  return c;
}

std::string ContentSearch::Describe() const {
  std::string out = "looked in ";
  for (size_t i = 0; i < tried.size(); ++i) {
    if (i > 0) out += i + 1 == tried.size() ? " and " : ", ";
    out += tried[i].string();
  }
  return out;
}

ContentSearch FindContent(const std::filesystem::path& overrideDir) {
  ContentSearch search;
  auto consider = [&](const std::filesystem::path& dir) {
    search.tried.push_back(dir);
    std::error_code ec;
    if (std::filesystem::is_regular_file(dir / "build.json", ec)) search.roots = {dir};
    return !search.roots.empty();
  };
  // An explicit choice is never second-guessed by the places searched otherwise.
  if (!overrideDir.empty()) {
    consider(overrideDir);
    return search;
  }
  if (const char* env = std::getenv(kAssetsVariable); env && *env) {
    consider(env);
    return search;
  }
  std::filesystem::path exe = ExecutableFolder();
  if (exe.empty()) return search;
  if (consider(exe / "assets")) return search;
  consider((exe / ".." / "share" / "games" / "zenthos").lexically_normal());
  return search;
}

namespace {
std::optional<std::filesystem::path> Locate(const std::vector<std::filesystem::path>& roots, const char* name) {
  for (const auto& root : roots) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(root / name, ec)) return root / name;
  }
  return std::nullopt;
}

// Each planet has its level template and its preview template: one that is missing stops
// the start with its entry named, rather than leaving a level list without its previews or
// a level that never starts.
void CheckPlanetTemplates(const Json& db, const char* field, int planets, const std::filesystem::path& file,
                          const std::vector<std::filesystem::path>& roots) {
  const Json* list = db.contains(field) ? &db[field] : nullptr;
  if (!list || !list->is_array() || static_cast<int>(list->size()) != planets)
    throw std::runtime_error(
        fmt::format("{}: {}: expected one template for each of the {} planets", file.string(), field, planets));
  for (int i = 0; i < planets; ++i) {
    const Json& entry = (*list)[static_cast<size_t>(i)];
    const Json* value = entry.is_object() && entry.contains("value") ? &entry["value"] : nullptr;
    const std::string path = value && value->is_string() ? value->get<std::string>() : "";
    bool found = false;
    if (Resources::IsSafePath(path))
      for (const auto& root : roots)
        if (Resources::LocateIn(root, path + ".json")) found = true;
    if (!found)
      throw std::runtime_error(
          fmt::format("{}: {}[{}].value: no template '{}' in the content", file.string(), field, i, path));
  }
}
}  // namespace

ContentIndex ReadContentIndex(const std::vector<std::filesystem::path>& roots) {
  ContentIndex index;
  auto build = Locate(roots, "build.json");
  if (!build) throw std::runtime_error("the content has no build.json");
  // A file that is not JSON is named with the place where it breaks.
  Json list = ParseContentFile(*build);
  if (!list.is_array()) throw std::runtime_error(build->string() + ": expected an array of scene names");
  for (const Json& name : list)
    if (name.is_string()) index.scenes.push_back(name.get<std::string>());
  // Without planets the menu lists nothing and a level starts in an empty void.
  auto planets = Locate(roots, "PlanetsDB.json");
  if (!planets) throw std::runtime_error("the content has no PlanetsDB.json");
  Json j = ParseContentFile(*planets);
  if (!j.is_object() || !j.contains("ScenePlanets") || !j["ScenePlanets"].is_array() || j["ScenePlanets"].empty())
    throw std::runtime_error(planets->string() + ": ScenePlanets: expected an array of planet templates, one at least");
  index.planets = static_cast<int>(j["ScenePlanets"].size());
  CheckPlanetTemplates(j, "ScenePlanets", index.planets, *planets, roots);
  CheckPlanetTemplates(j, "UIPlanets", index.planets, *planets, roots);
  // Every window's text is drawn in it: without it the game shows a screen without words.
  const std::string uiFont = GameIdentity().uiFont;
  auto font = Locate(roots, uiFont.c_str());
  if (!font) throw std::runtime_error("the content has no UI font " + uiFont);
  if (!Font::LoadShared(*font)) throw std::runtime_error(font->string() + ": the UI font cannot be read");
  return index;
}

}  // namespace zen::app
