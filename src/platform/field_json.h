// Reading and writing reflected component fields as JSON: the scene loader's reader and
// the state dump's writer over the same field descriptions.
#pragma once

#include <functional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/reflection.h"

namespace anatome {

class Scene;

// Sets fields from a JSON object; references are object ids (materials: material ids).
// Every problem goes to `report` with the field's name; unknown keys are reported by
// `reportUnknown` afterwards.
class JsonFieldReader final : public FieldVisitor {
 public:
  using Report = std::function<void(const std::string& field, const std::string& problem)>;
  JsonFieldReader(const nlohmann::json& fields, Scene& scene, Report report);

  void reportUnknown();

  using FieldVisitor::field;
  void field(std::string_view name, bool& value) override;
  void field(std::string_view name, int& value) override;
  void field(std::string_view name, float& value) override;
  void field(std::string_view name, std::string& value) override;
  void field(std::string_view name, Vec2& value) override;
  void field(std::string_view name, Vec3& value) override;
  void field(std::string_view name, Vec4& value) override;
  void field(std::string_view name, Quat& value) override;
  void field(std::string_view name, std::vector<std::string>& value) override;
  void field(std::string_view name, std::vector<float>& value) override;
  void field(std::string_view name, GameObject*& value) override;
  void field(std::string_view name, std::vector<GameObject*>& value) override;
  void field(std::string_view name, Material*& value) override;
  void field(std::string_view name, std::vector<Material*>& value) override;
  void field(std::string_view name, ComponentSlot slot) override;
  void field(std::string_view name, ComponentListSlot slot) override;

 private:
  const nlohmann::json* take(std::string_view name);
  GameObject* object(std::string_view field, const nlohmann::json& v);
  Material* material(std::string_view field, const nlohmann::json& v);
  Component* component(std::string_view field, const nlohmann::json& v, const char* typeName,
                       Component* (*pick)(GameObject&));
  void problem(std::string_view field, const std::string& text);

  const nlohmann::json& fields_;
  Scene& scene_;
  Report report_;
  std::set<std::string, std::less<>> seen_;
};

// Writes every field into a JSON object; references as ids, null when unset.
class JsonFieldWriter final : public FieldVisitor {
 public:
  nlohmann::json result = nlohmann::json::object();

  using FieldVisitor::field;
  void field(std::string_view name, bool& value) override;
  void field(std::string_view name, int& value) override;
  void field(std::string_view name, float& value) override;
  void field(std::string_view name, std::string& value) override;
  void field(std::string_view name, Vec2& value) override;
  void field(std::string_view name, Vec3& value) override;
  void field(std::string_view name, Vec4& value) override;
  void field(std::string_view name, Quat& value) override;
  void field(std::string_view name, std::vector<std::string>& value) override;
  void field(std::string_view name, std::vector<float>& value) override;
  void field(std::string_view name, GameObject*& value) override;
  void field(std::string_view name, std::vector<GameObject*>& value) override;
  void field(std::string_view name, Material*& value) override;
  void field(std::string_view name, std::vector<Material*>& value) override;
  void field(std::string_view name, ComponentSlot slot) override;
  void field(std::string_view name, ComponentListSlot slot) override;
};

// JSON forms shared by the loader and the dump.
nlohmann::json toJson(Vec3 v);
nlohmann::json toJson(Vec4 v);
// Reads an array of `n` finite numbers; false when `j` is not one.
bool readNumbers(const nlohmann::json& j, float* out, size_t n);

}  // namespace anatome
