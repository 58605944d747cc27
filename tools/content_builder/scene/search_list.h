// The search panel's part list: one list entry (a button with the part's name, carrying the
// entry handler butonclick) per selectable part, and the name list bo that fills and filters
// them, written as content/search_list.scene.json. The entries sit in the scroll view the
// anatomy scene's search fragment defines (id "sl_scroll").
#pragma once

#include <string>
#include <vector>

#include "core/generator.h"

namespace anatome::content {

// The list fragment as JSON text (stable key order), one entry per name, in that order.
std::string searchListJson(const std::vector<std::string>& names);

// Writes outDir/search_list.scene.json with one entry per selectable part of the anatomy
// scene, in the order of the selection controller's Brain list (anatomySceneParts), so entry
// i shows part i. Called once the body is built, since it needs the body's part names.
bool writeSearchList(const BodyModels& body, const BuildContext& context, std::string& error);

}  // namespace anatome::content
