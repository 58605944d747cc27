// The skeleton: bones given individually in data/skeleton.json, plus the repeated
// families (vertebrae, ribs, hand and foot bones) generated from the tables there.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "body/body.h"
#include "body/body_data.h"
#include "body/shapes.h"
#include "core/parallel.h"

namespace anatome::content {
namespace {

using nlohmann::json;

glm::vec3 v3(const json& j) { return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()}; }

Shape ellipsoid(glm::vec3 c, glm::vec3 r) {
  Shape s;
  s.kind = Shape::Kind::Ellipsoid;
  s.points = {c};
  s.size = r;
  return s;
}
Shape capsule(glm::vec3 a, glm::vec3 b, float ra, float rb) {
  Shape s;
  s.kind = Shape::Kind::Capsule;
  s.points = {a, b};
  s.radii = {ra, rb};
  return s;
}

struct Pending {
  Part part;
  ShapeSpec spec;
};

// A vertebra: body, pedicles and laminae around the canal, spinous and transverse processes.
ShapeSpec vertebraShape(const json& v, float scale, const std::string& region) {
  const glm::vec3 c(0.0f, v.at(1).get<float>(), v.at(2).get<float>());
  const float s = scale;
  ShapeSpec spec;
  spec.blend = 0.25f * s;
  const float bodyR = (region == "cervical" ? 1.0f : region == "thoracic" ? 1.5f : 2.1f) * s;
  const float bodyH = (region == "cervical" ? 0.7f : region == "thoracic" ? 1.0f : 1.4f) * s;
  // The body: a short rounded cylinder (a rounded box whose corners are ground off by an
  // ellipsoid), leaving a disc-sized gap to the next vertebra.
  Shape body;
  body.kind = Shape::Kind::Box;
  body.points = {c};
  body.size = {bodyR * 1.1f, bodyH, bodyR * 0.95f};
  body.rounding = std::min(bodyR * 0.9f, bodyH * 0.8f);
  spec.shapes.push_back(body);
  const float canal = (region == "cervical" ? 0.85f : 0.75f) * s;
  const glm::vec3 back = c + glm::vec3(0.0f, 0.0f, -(bodyR + canal));
  // The arch: a ring of capsules behind the body around the canal.
  const int segments = 6;
  for (int i = 0; i < segments; ++i) {
    const float a0 = float(M_PI) * (0.15f + 0.7f * float(i) / segments);
    const float a1 = float(M_PI) * (0.15f + 0.7f * float(i + 1) / segments);
    const float r = canal + 0.3f * s;
    const glm::vec3 p0 = back + glm::vec3(std::cos(a0) * r, 0.0f, -std::sin(a0) * r + 0.0f);
    const glm::vec3 p1 = back + glm::vec3(std::cos(a1) * r, 0.0f, -std::sin(a1) * r);
    spec.shapes.push_back(capsule(p0, p1, 0.28f * s, 0.28f * s));
    const glm::vec3 q0 = back + glm::vec3(-std::cos(a0) * r, 0.0f, -std::sin(a0) * r);
    const glm::vec3 q1 = back + glm::vec3(-std::cos(a1) * r, 0.0f, -std::sin(a1) * r);
    spec.shapes.push_back(capsule(q0, q1, 0.28f * s, 0.28f * s));
  }
  // Pedicles join the arch to the body.
  for (float side : {-1.0f, 1.0f})
    spec.shapes.push_back(capsule(c + glm::vec3(side * bodyR * 0.7f, 0.0f, -bodyR * 0.6f),
                                  back + glm::vec3(side * (canal + 0.25f * s), 0.0f, 0.2f * s),
                                  0.3f * s, 0.28f * s));
  const glm::vec3 archBack = back + glm::vec3(0.0f, 0.0f, -(canal + 0.3f * s));
  const float spinous = (region == "cervical" ? 1.4f : region == "thoracic" ? 2.4f : 2.2f) * s;
  const float droop = region == "thoracic" ? 1.4f * s : 0.3f * s;
  spec.shapes.push_back(capsule(archBack, archBack + glm::vec3(0.0f, -droop, -spinous),
                                0.3f * s, 0.22f * s));
  const float transverse = (region == "cervical" ? 1.6f : region == "thoracic" ? 2.6f : 3.0f) * s;
  for (float side : {-1.0f, 1.0f})
    spec.shapes.push_back(capsule(back + glm::vec3(side * canal, 0.0f, 0.0f),
                                  back + glm::vec3(side * transverse, 0.0f, region == "thoracic" ? -0.8f * s : 0.0f),
                                  0.3f * s, 0.22f * s));
  spec.cell = 0.14f * s;
  spec.smoothing = 3;
  return spec;
}

void addVertebrae(BodyModels& body, const json& table, std::vector<Pending>& out) {
  for (const json& v : table.at("list")) {
    const std::string name = v.at(0).get<std::string>();
    const std::string region = name[0] == 'C' ? "cervical" : name[0] == 'T' ? "thoracic" : "lumbar";
    const float scale = v.size() > 3 ? v.at(3).get<float>() : 1.0f;
    Pending p;
    p.part.name = table.at("names").value(name, name);
    p.part.group = table.at("group").get<std::string>();
    p.part.system = "Skeletal";
    p.part.material = "bone";
    p.part.triangleBudget = 2000;
    const std::string number = name.substr(1);
    std::string desc = table.at("desc").at(region).get<std::string>();
    const std::string extra = table.at("extra").value(name, "");
    for (size_t at = desc.find("{n}"); at != std::string::npos; at = desc.find("{n}"))
      desc.replace(at, 3, number);
    p.part.description = extra.empty() ? desc : desc + " " + extra;
    p.spec = vertebraShape(v, scale, region);
    out.push_back(std::move(p));
  }
  (void)body;
}

// Ribs: a flattened bony tube from the vertebra round the chest to the costochondral junction,
// then (for the true and false ribs) the costal cartilage rising from there to the sternum
// or to the cartilage of the rib above, given as three more numbers of the row.
void addRibs(const json& table, std::vector<Pending>& out) {
  const json& list = table.at("list");
  for (size_t i = 0; i < list.size(); ++i) {
    const json& r = list[i];
    const int n = static_cast<int>(i) + 1;
    const float y = r.at(0).get<float>();       // height at the vertebra
    const float width = r.at(1).get<float>();   // half width of the chest at this rib
    const float drop = r.at(2).get<float>();    // how far the front end lies below the back
    const float front = r.at(3).get<float>();   // z of the front end
    const float endX = r.at(4).get<float>();    // x of the front end
    const float zBack = r.at(5).get<float>();   // z of the vertebral body
    const float depthBack = zBack - 4.5f;
    std::vector<glm::vec3> path = {
        {1.6f, y, zBack - 1.2f},
        {4.2f, y + 0.3f, depthBack},
        {width * 0.75f, y - drop * 0.2f, depthBack + 1.0f},
        {width, y - drop * 0.45f, (depthBack + front) * 0.5f},
        {width * 0.8f, y - drop * 0.8f, front - 2.5f},
        {endX, y - drop, front}};
    if (r.size() >= 9) {
      // The front end is the costochondral junction: bend round to it from the side, then
      // run the cartilage up to where it joins.
      const glm::vec3 side = path[3], junction = path[5];
      path[4] = {(side.x + junction.x) * 0.5f + 0.25f * (side.x - junction.x),
                 (side.y + junction.y) * 0.5f,
                 (side.z + junction.z) * 0.5f + 0.3f * (junction.z - side.z)};
      path.push_back({r.at(6).get<float>(), r.at(7).get<float>(), r.at(8).get<float>()});
    }
    if (n >= 11) path.resize(4);  // floating ribs end at the side
    for (const std::string side : {"Right", "Left"}) {
      Pending p;
      p.part.name = withSide(table.at("names").at(i).get<std::string>(), side);
      p.part.group = table.at("group").get<std::string>();
      p.part.system = "Skeletal";
      p.part.material = "bone";
      p.part.triangleBudget = 1200;
      const std::string kind = n <= 7 ? "true" : n <= 10 ? "false" : "floating";
      p.part.description = withSide(table.at("desc").at(kind).get<std::string>(), side);
      std::string ordinal = table.at("ordinals").at(i).get<std::string>();
      for (size_t at = p.part.description.find("{nth}"); at != std::string::npos;
           at = p.part.description.find("{nth}"))
        p.part.description.replace(at, 5, ordinal);
      Shape tube;
      tube.kind = Shape::Kind::Tube;
      tube.points = path;
      if (side == "Left")
        for (auto& q : tube.points) q.x = -q.x;
      const float thick = n == 1 ? 0.45f : 0.55f;
      tube.radii = {0.5f, thick, thick, thick, thick * 0.9f, thick * 0.8f, thick * 0.72f};
      tube.radii.resize(tube.points.size());
      tube.flatten = glm::vec3(0.55f, 1.2f, 1.0f);
      p.spec.shapes = {tube};
      out.push_back(std::move(p));
    }
  }
}

// Hand or foot bones: every entry of the table is a bone for the right side given by its
// ends (cm) and radius, or by its own "shapes" (the part format) where one ellipsoid is too
// plain (the talus and the heel bone), mirrored for the left.
void addLimbBones(const json& table, std::vector<Pending>& out) {
  for (const json& b : table.at("bones")) {
    for (const std::string side : {"Right", "Left"}) {
      Pending p;
      p.part.name = withSide(b.at("name").get<std::string>(), side);
      p.part.group = withSide(table.at("group").get<std::string>(), side);
      p.part.system = "Skeletal";
      p.part.material = "bone";
      p.part.triangleBudget = b.value("budget", 500);
      p.part.description = withSide(b.at("desc").get<std::string>(), side);
      const glm::vec3 a = v3(b.at("a")), e = b.contains("b") ? v3(b.at("b")) : a;
      const float r = b.at("r").get<float>();
      ShapeSpec spec;
      spec.blend = r * 0.5f;
      if (b.contains("shapes")) {
        spec = parseShapeSpec(b, p.part.name);
        if (!b.contains("blend")) spec.blend = r * 0.5f;
      } else if (b.contains("b")) {
        // A small long bone: shaft with knobbly ends.
        spec.shapes.push_back(capsule(a, e, r, r * 0.8f));
        spec.shapes.push_back(ellipsoid(a, glm::vec3(r * 1.15f)));
        spec.shapes.push_back(ellipsoid(e, glm::vec3(r * 1.05f)));
      } else {
        spec.shapes.push_back(ellipsoid(a, b.contains("size") ? v3(b.at("size")) : glm::vec3(r)));
      }
      spec.cell = std::max(0.08f, r / 3.0f);
      spec.smoothing = 3;
      p.spec = side == "Left" ? mirrored(spec) : spec;
      out.push_back(std::move(p));
    }
  }
}

}  // namespace

void addSkeleton(BodyModels& body, const BuildContext& context) {
  const std::filesystem::path file = context.dataDir / "skeleton.json";
  addPartsFromData(body, file);  // groups and individually described bones
  const json data = readBodyDataFile(file);
  std::vector<Pending> pending;
  try {
    addVertebrae(body, data.at("vertebrae"), pending);
    addRibs(data.at("ribs"), pending);
    addLimbBones(data.at("hand"), pending);
    addLimbBones(data.at("foot"), pending);
  } catch (const json::exception& e) {
    throw std::runtime_error(file.string() + ": " + e.what());
  }
  parallelFor(pending.size(), [&](size_t i) { pending[i].part.mesh = buildShape(pending[i].spec); });
  for (auto& p : pending) body.shared.parts.push_back(std::move(p.part));
}

}  // namespace anatome::content
