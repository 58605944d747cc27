// The body: the shared model and the male- and female-only models, and the contributors
// that add each system's parts.
#pragma once

#include "core/generator.h"

namespace anatome::content {

BodyModels makeBodyModels();
// Writes the three body models; false with `error` on the first failure.
bool writeBodyModels(BodyModels& body, const BuildContext& context, std::string& error);

void addSkin(BodyModels& body, const BuildContext& context);
void addSkeleton(BodyModels& body, const BuildContext& context);
void addMuscles(BodyModels& body, const BuildContext& context);
void addNervousSystem(BodyModels& body, const BuildContext& context);
void addCirculatorySystem(BodyModels& body, const BuildContext& context);
void addRespiratorySystem(BodyModels& body, const BuildContext& context);
void addDigestiveSystem(BodyModels& body, const BuildContext& context);
void addUrinarySystem(BodyModels& body, const BuildContext& context);
void addReproductiveSystem(BodyModels& body, const BuildContext& context);
void addEyes(BodyModels& body, const BuildContext& context);

}  // namespace anatome::content
