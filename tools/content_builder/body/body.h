// The body: the shared model and the male- and female-only models, and the contributors
// that add the systems built in code (the others are data files, see main.cpp).
#pragma once

#include "core/generator.h"

namespace anatome::content {

BodyModels makeBodyModels();
// Writes the three body models; false with `error` on the first failure.
bool writeBodyModels(BodyModels& body, const BuildContext& context, std::string& error);

void addSkeleton(BodyModels& body, const BuildContext& context);

}  // namespace anatome::content
