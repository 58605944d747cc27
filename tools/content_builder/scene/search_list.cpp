#include "scene/search_list.h"

#include <nlohmann/json.hpp>

#include "core/asset_writer.h"
#include "scene/anatomy_game.h"

namespace anatome::content {
namespace {

using Json = nlohmann::ordered_json;

// Ids the search fragment (scenes/anatomy/search_languages.json) defines.
constexpr const char* kScrollViewId = "sl_scroll";
constexpr const char* kSearchFieldId = "sl_field";

constexpr const char* kListId = "sl_list";
constexpr const char* kEntryFont = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
// Canvas units: one row per part, tall enough for a finger and for a name on two lines.
constexpr float kRowHeight = 60.0f;
constexpr float kRowGap = 6.0f;
constexpr float kListPadding = 4.0f;

Json rect(Json anchorMin, Json anchorMax, Json pivot, Json position, Json size) {
  return {{"type", "RectTransform"},
          {"fields",
           {{"anchorMin", std::move(anchorMin)},
            {"anchorMax", std::move(anchorMax)},
            {"pivot", std::move(pivot)},
            {"anchoredPosition", std::move(position)},
            {"sizeDelta", std::move(size)}}}};
}

std::string entryId(size_t i) { return "sl_entry_" + std::to_string(i); }

// A row: the button (with the entry handler, which binds its own click) and its label, which
// holds the part's name so the handler finds its part when it initialises.
void addEntry(Json& objects, size_t i, const std::string& name) {
  const std::string id = entryId(i);
  const float top = kListPadding + static_cast<float>(i) * kRowHeight;
  objects.push_back({{"id", id},
                     {"name", "Part entry " + std::to_string(i)},
                     {"parent", kListId},
                     {"components",
                      {rect({0, 1}, {1, 1}, {0.5, 1}, {0, -top}, {-16, kRowHeight - kRowGap}),
                       {{"type", "Image"}, {"fields", {{"color", {0.15, 0.18, 0.23, 1}}}}},
                       {{"type", "Button"}, {"fields", Json::object()}},
                       {{"type", "butonclick"}, {"fields", Json::object()}}}}});
  objects.push_back({{"id", id + "_label"},
                     {"name", "Label"},
                     {"parent", id},
                     {"components",
                      {rect({0, 0}, {1, 1}, {0.5, 0.5}, {0, 0}, {-32, 0}),
                       {{"type", "Text"},
                        {"fields",
                         {{"text", name},
                          {"font", kEntryFont},
                          {"fontSize", 21},
                          {"color", {0.92, 0.95, 1, 1}},
                          {"alignment", "MiddleLeft"},
                          {"raycastTarget", false}}}}}}});
}

}  // namespace

std::string searchListJson(const std::vector<std::string>& names) {
  Json items = Json::array();
  for (size_t i = 0; i < names.size(); ++i) items.push_back(entryId(i));

  // The list object comes first: its bo initialises before the entries (the same frame, when
  // the search panel first opens), so every entry's handler reads the name bo wrote.
  // Its childActive lets the search field hide every entry before bo shows the matches, so
  // the list holds the matches only (the field binds that ahead of bo's own listener).
  const float height = 2.0f * kListPadding + static_cast<float>(names.size()) * kRowHeight;
  Json objects = Json::array();
  objects.push_back(
      {{"id", kListId},
       {"name", "PartList"},
       {"parent", kScrollViewId},
       {"components",
        {rect({0, 1}, {1, 1}, {0.5, 1}, {0, 0}, {0, height}),
         {{"type", "bo"}, {"fields", {{"mainInputField", kSearchFieldId}, {"items", items}}}},
         {{"type", "childActive"}, {"fields", {{"Childgameobject", items}}}}}}});
  for (size_t i = 0; i < names.size(); ++i) addEntry(objects, i, names[i]);

  const Json doc{{"name", "search_list"}, {"format", 1}, {"objects", std::move(objects)}};
  return doc.dump(1, ' ') + "\n";
}

bool writeSearchList(const BodyModels& body, const BuildContext& context, std::string& error) {
  std::vector<std::string> names;
  for (const ScenePart& part : anatomySceneParts(body, context)) names.push_back(part.name);
  if (names.empty()) {
    error = "search_list: the body has no selectable parts";
    return false;
  }
  return writeFileIfChanged(context.outDir / "search_list.scene.json", searchListJson(names),
                            error);
}

}  // namespace anatome::content
