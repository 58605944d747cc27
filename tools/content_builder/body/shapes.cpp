/*
 * Parses shape descriptions and turns them into triangle meshes. parseShapeSpec fills a ShapeSpec
 * in data centimetres, mirrored can reflect it, and buildShape converts it to metres and picks one
 * of two routes. A list of tubes alone is swept ring by ring; any other list becomes primitives
 * whose signed distances are folded together in list order and meshed on a grid. Because of that
 * fold, reordering shapes changes the result: a cut or kept region acts on what stands before it
 * and leaves later solids whole.
 */
#include "body/shapes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "core/grid_mesher.h"

namespace anatome::content {

namespace {

constexpr float kCm = 0.01f;
// Each flip is its own inverse, so F * R * F expresses a rotation R in the flipped axes. Using the
// flip on both sides keeps the determinant at +1, a true rotation; a single flip would give a
// reflection.
const glm::mat3 kFlipZ(glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, -1));
const glm::mat3 kFlipX(glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1));

glm::vec3 readVec3(const nlohmann::json& j, const std::string& where) {
  if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
    throw std::runtime_error(where + ": expected three numbers, got " + j.dump());
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

std::vector<glm::vec3> readPoints(const nlohmann::json& j, const std::string& where) {
  if (!j.is_array() || j.size() < 2) throw std::runtime_error(where + ": expected a list of points");
  std::vector<glm::vec3> out;
  for (const auto& p : j) out.push_back(readVec3(p, where));
  return out;
}

std::vector<float> readRadii(const nlohmann::json& j, size_t count, const std::string& where) {
  std::vector<float> out;
  if (j.is_number()) {
    out.assign(count, j.get<float>());
  } else if (j.is_array() && !j.empty()) {
    for (const auto& r : j) {
      if (!r.is_number()) throw std::runtime_error(where + ": radii must be numbers");
      out.push_back(r.get<float>());
    }
    // Fewer radii than points: spread the given ones evenly along the path.
    if (out.size() != count) {
      std::vector<float> spread(count);
      for (size_t i = 0; i < count; ++i) {
        // Maps point i onto the index range of the given radii. Radii 1 and 2 over three points
        // give t = 0.5 for the middle one, hence 1.5. A list longer than the path is resampled the
        // same way, keeping its first and last values.
        const float t = count > 1 ? float(i) / float(count - 1) * float(out.size() - 1) : 0.0f;
        const size_t a = std::min(static_cast<size_t>(t), out.size() - 1);
        const size_t b = std::min(a + 1, out.size() - 1);
        spread[i] = out[a] + (out[b] - out[a]) * (t - float(a));
      }
      out = spread;
    }
  } else {
    throw std::runtime_error(where + ": \"r\" must be a number or a list of numbers");
  }
  for (float r : out)
    if (!(r > 0.0f)) throw std::runtime_error(where + ": radii must be positive");
  return out;
}

// The product is Ry * Rx * Rz, so a point is turned about z first, then x, then y. Angles in the
// data depend on this order.
glm::mat3 rotationFromEuler(glm::vec3 degrees) {
  const glm::vec3 r = glm::radians(degrees);
  glm::mat4 m(1.0f);
  m = glm::rotate(m, r.y, glm::vec3(0, 1, 0));
  m = glm::rotate(m, r.x, glm::vec3(1, 0, 0));
  m = glm::rotate(m, r.z, glm::vec3(0, 0, 1));
  return glm::mat3(m);
}

// Expects at least two points. Each segment takes an equal share of t whatever its length: with
// four points, t = 0.5 gives scaled = 1.5, so the result lies at u = 0.5 between points 1 and 2.
// The end points stand in for their missing neighbours, and capping i at n - 2 makes t = 1 land on
// the last point.
glm::vec3 catmullRom(const std::vector<glm::vec3>& p, float t) {
  const int n = static_cast<int>(p.size());
  const float scaled = std::clamp(t, 0.0f, 1.0f) * float(n - 1);
  const int i = std::min(static_cast<int>(scaled), n - 2);
  const float u = scaled - float(i);
  const glm::vec3 p0 = p[std::max(i - 1, 0)], p1 = p[i], p2 = p[i + 1], p3 = p[std::min(i + 2, n - 1)];
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u * u +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u * u * u);
}

// Uses the same even split of t as catmullRom, so with one radius per point each radius falls
// exactly on its point. Expects at least two radii.
float radiusAt(const std::vector<float>& r, float t) {
  const float scaled = std::clamp(t, 0.0f, 1.0f) * float(r.size() - 1);
  const size_t i = std::min(static_cast<size_t>(scaled), r.size() - 2);
  return r[i] + (r[i + 1] - r[i]) * (scaled - float(i));
}

// Samples a path densely enough for smooth tubes: about one sample per 0.6 cm.
std::vector<float> pathSamples(const std::vector<glm::vec3>& points, int minimum) {
  float length = 0.0f;
  for (size_t i = 1; i < points.size(); ++i) length += glm::distance(points[i - 1], points[i]);
  // The length is that of the straight segments, not of the curve. A 3.1 cm path gives 5 + 2 = 7
  // samples, about 0.52 cm apart. The count is at least 2, so the division below is by at least 1.
  const int count = std::max(minimum, static_cast<int>(length / 0.6f) + 2);
  std::vector<float> t(count);
  for (int i = 0; i < count; ++i) t[i] = float(i) / float(count - 1);
  return t;
}

// A primitive ready for field evaluation, in model space (metres).
struct ModelPrimitive {
  Shape::Kind kind;
  glm::vec3 a{0.0f}, b{0.0f};
  float ra = 0.0f, rb = 0.0f;
  glm::vec3 size{0.0f};
  float rounding = 0.0f;
  glm::mat3 inverseRotation{1.0f};
  bool subtract = false;
  bool keep = false;   // intersects what came before
  float blend = 0.0f;  // metres
  // Centred kinds bring the point into their own axes first, so the box and ellipsoid tests can
  // stay axis-aligned. Cuts and kept regions return the plain distance to their solid; the caller
  // decides how it is combined.
  float distance(glm::vec3 p) const {
    switch (kind) {
      case Shape::Kind::Ellipsoid:
      case Shape::Kind::Cut:
      case Shape::Kind::KeepEllipsoid:
        return sdf::ellipsoid(inverseRotation * (p - a), glm::vec3(0.0f), size);
      case Shape::Kind::Box:
      case Shape::Kind::Keep:
        return sdf::box(inverseRotation * (p - a), glm::vec3(0.0f), size, rounding);
      default:
        return sdf::capsule(p, a, b, ra, rb);
    }
  }
};

}  // namespace

glm::vec3 toModel(glm::vec3 cm) { return glm::vec3(cm.x, cm.y, -cm.z) * kCm; }

ShapeSpec parseShapeSpec(const nlohmann::json& spec, const std::string& where) {
  ShapeSpec out;
  if (!spec.contains("shapes") || !spec["shapes"].is_array() || spec["shapes"].empty())
    throw std::runtime_error(where + ": needs a non-empty \"shapes\" list");
  out.blend = spec.value("blend", out.blend);
  out.cell = spec.value("cell", out.cell);
  out.smoothing = spec.value("smooth", out.smoothing);
  out.field = spec.value("field", false);
  for (const auto& s : spec["shapes"]) {
    Shape shape;
    const std::string at = where + ": shape " + s.dump().substr(0, 60);
    glm::mat3 rotation(1.0f);
    if (s.contains("rot")) rotation = rotationFromEuler(readVec3(s["rot"], at));
    if (s.contains("e") || s.contains("cut")) {
      shape.kind = s.contains("e") ? Shape::Kind::Ellipsoid : Shape::Kind::Cut;
      shape.points = {readVec3(s.contains("e") ? s["e"] : s["cut"], at)};
      shape.size = readVec3(s.at("r"), at);
    } else if (s.contains("keep")) {
      // Only what lies inside this box or ellipsoid is kept: cuts a sheet out of a shell.
      shape.kind = s.contains("r") ? Shape::Kind::KeepEllipsoid : Shape::Kind::Keep;
      shape.points = {readVec3(s["keep"], at)};
      shape.size = readVec3(s.contains("r") ? s["r"] : s.at("h"), at);
    } else if (s.contains("b")) {
      shape.kind = Shape::Kind::Box;
      shape.points = {readVec3(s["b"], at)};
      shape.size = readVec3(s.at("h"), at);
      shape.rounding = s.value("round", 0.0f);
    } else if (s.contains("c")) {
      shape.kind = Shape::Kind::Capsule;
      shape.points = readPoints(s["c"], at);
      if (shape.points.size() != 2) throw std::runtime_error(at + ": a capsule has two ends");
      shape.radii = readRadii(s.at("r"), 2, at);
    } else if (s.contains("t")) {
      shape.kind = Shape::Kind::Tube;
      shape.points = readPoints(s["t"], at);
      shape.radii = readRadii(s.at("r"), shape.points.size(), at);
      if (s.contains("flat")) {
        const auto& f = s["flat"];
        shape.flatten = glm::vec3(f.at(0).get<float>(), f.at(1).get<float>(), 1.0f);
      }
    } else {
      throw std::runtime_error(at + ": unknown shape (use e, c, b, t, cut or keep)");
    }
    // Centred kinds hold one centre and a size, and they alone store a rotation. Capsules and
    // tubes take their direction from their points.
    const bool centred = shape.kind == Shape::Kind::Ellipsoid || shape.kind == Shape::Kind::Cut ||
                         shape.kind == Shape::Kind::Box || shape.kind == Shape::Kind::Keep ||
                         shape.kind == Shape::Kind::KeepEllipsoid;
    if (centred) {
      for (int i = 0; i < 3; ++i)
        if (!(shape.size[i] > 0.0f)) throw std::runtime_error(at + ": sizes must be positive");
    }
    shape.rounding = shape.kind == Shape::Kind::Box ? shape.rounding : 0.0f;
    if (s.contains("rot") && centred) {
      // Encode the rotation as three extra points after the centre (columns of the matrix).
      shape.points.push_back(rotation[0]);
      shape.points.push_back(rotation[1]);
      shape.points.push_back(rotation[2]);
    }
    shape.subtract = shape.kind == Shape::Kind::Cut || s.value("sub", false);
    if (shape.subtract &&
        (shape.kind == Shape::Kind::Keep || shape.kind == Shape::Kind::KeepEllipsoid))
      throw std::runtime_error(at + ": a kept region cannot be taken away");
    // Zero is a valid width and differs from leaving "k" out, which keeps the negative default
    // that stands for the part's own width.
    if (s.contains("k")) {
      if (!s["k"].is_number() || s["k"].get<float>() < 0.0f)
        throw std::runtime_error(at + ": \"k\" must be a blend width of 0 or more");
      shape.blend = s["k"].get<float>();
    }
    out.shapes.push_back(shape);
    // The copy directly follows its original, so later cuts in the list act on both.
    if (s.value("mirror", false)) {
      ShapeSpec other;
      other.shapes = {shape};
      out.shapes.push_back(mirrored(std::move(other)).shapes.front());
    }
  }
  return out;
}

namespace {

// Four points mean a centre plus three matrix columns. The kind is tested too, because a tube may
// have four real path points.
bool hasRotation(const Shape& s) {
  return (s.kind == Shape::Kind::Ellipsoid || s.kind == Shape::Kind::Cut ||
          s.kind == Shape::Kind::Box || s.kind == Shape::Kind::Keep ||
          s.kind == Shape::Kind::KeepEllipsoid) && s.points.size() == 4;
}
glm::mat3 rotationOf(const Shape& s) {
  return hasRotation(s) ? glm::mat3(s.points[1], s.points[2], s.points[3]) : glm::mat3(1.0f);
}

}  // namespace

ShapeSpec mirrored(ShapeSpec spec) {
  for (Shape& s : spec.shapes) {
    const bool rotated = hasRotation(s);
    // Computed before the loop below, which negates x in every point, including the stored matrix
    // columns. Those are then overwritten with the reflected rotation: a turn of 30 degrees about
    // y becomes -30, while one about x is unchanged.
    const glm::mat3 r = kFlipX * rotationOf(s) * kFlipX;
    for (auto& p : s.points) p.x = -p.x;
    if (rotated) {
      s.points[1] = r[0];
      s.points[2] = r[1];
      s.points[3] = r[2];
    }
  }
  return spec;
}

TriMesh sweepTube(const std::vector<glm::vec3>& points, const std::vector<float>& radii,
                  int sides, glm::vec2 flatten) {
  TriMesh mesh;
  const std::vector<float> ts = pathSamples(points, 4);
  std::vector<glm::vec3> centres;
  for (float t : ts) centres.push_back(toModel(catmullRom(points, t)));
  // Parallel-transported frames keep the rings from twisting.
  glm::vec3 tangent = glm::normalize(centres[1] - centres[0]);
  // Starts from the vertical unless the tube itself runs nearly vertically, where removing the
  // tangent part would leave almost nothing to normalise.
  glm::vec3 normal = std::abs(tangent.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  normal = glm::normalize(normal - tangent * glm::dot(normal, tangent));
  for (size_t i = 0; i < centres.size(); ++i) {
    const glm::vec3 next = i + 1 < centres.size() ? centres[i + 1] : centres[i];
    const glm::vec3 prev = i > 0 ? centres[i - 1] : centres[i];
    glm::vec3 t = next - prev;
    // Neighbouring samples can coincide, for instance where path points repeat; the previous
    // direction then avoids normalising a zero vector.
    if (glm::length(t) < 1e-9f) t = tangent;
    t = glm::normalize(t);
    // Carries the previous ring's normal over and removes only its part along the new tangent.
    // Vertex s thus stays on the same side from ring to ring, and the flattened section does not
    // spin along the path.
    normal = normal - t * glm::dot(normal, t);
    if (glm::length(normal) < 1e-6f) normal = glm::normalize(glm::cross(t, glm::vec3(0, 0, 1)));
    normal = glm::normalize(normal);
    tangent = t;
    const glm::vec3 binormal = glm::cross(tangent, normal);
    const float r = radiusAt(radii, ts[i]) * kCm;
    for (int s = 0; s < sides; ++s) {
      const float angle = 2.0f * float(M_PI) * float(s) / float(sides);
      const glm::vec3 offset = normal * (std::cos(angle) * flatten.x) +
                               binormal * (std::sin(angle) * flatten.y);
      mesh.positions.push_back(centres[i] + offset * r);
    }
  }
  const auto ring = static_cast<uint32_t>(sides);
  const auto rings = static_cast<uint32_t>(centres.size());
  for (uint32_t i = 0; i + 1 < rings; ++i)
    for (uint32_t s = 0; s < ring; ++s) {
      // The modulo closes the ring. With 8 sides, the last quad of the first ring has a = 7, b =
      // 0, c = 15 and d = 8.
      const uint32_t a = i * ring + s, b = i * ring + (s + 1) % ring;
      const uint32_t c = a + ring, d = b + ring;
      mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
    }
  // End caps: a centre vertex pushed out a little for a rounded look.
  auto cap = [&](uint32_t first, glm::vec3 centre, glm::vec3 outward, float r, bool flip) {
    const auto tip = static_cast<uint32_t>(mesh.positions.size());
    mesh.positions.push_back(centre + outward * (r * 0.6f));
    for (uint32_t s = 0; s < ring; ++s) {
      const uint32_t a = first + s, b = first + (s + 1) % ring;
      // The two ends need opposite winding so that each cap runs along its shared ring edges
      // against the wall triangles. This keeps the whole tube consistently oriented, which the
      // single test below relies on.
      if (flip) mesh.indices.insert(mesh.indices.end(), {tip, b, a});
      else mesh.indices.insert(mesh.indices.end(), {tip, a, b});
    }
  };
  cap(0, centres.front(), glm::normalize(centres.front() - centres[1]), radii.front() * kCm, false);
  cap((rings - 1) * ring, centres.back(), glm::normalize(centres.back() - centres[rings - 2]),
      radii.back() * kCm, true);
  // Orient: the first ring's quads must face outward; flip everything when they do not.
  computeSmoothNormals(mesh);
  const glm::vec3 n0 = mesh.normals[0];
  // One vertex is enough, since all triangles are wound consistently. Normals are computed again
  // after the swap because they follow the winding.
  if (glm::dot(n0, mesh.positions[0] - centres[0]) < 0.0f) {
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
      std::swap(mesh.indices[t + 1], mesh.indices[t + 2]);
    computeSmoothNormals(mesh);
  }
  return mesh;
}

TriMesh buildShape(const ShapeSpec& spec) {
  // Swept tubes are only appended to one mesh, so they may overlap without blending; "field"
  // forces the blended route. An empty list also counts as all tubes and yields an empty mesh.
  const bool allTubes = !spec.field && std::all_of(spec.shapes.begin(), spec.shapes.end(),
                                    [](const Shape& s) { return s.kind == Shape::Kind::Tube; });
  if (allTubes) {
    TriMesh mesh;
    for (const Shape& s : spec.shapes) {
      const float thickest = *std::max_element(s.radii.begin(), s.radii.end());
      // A thickest radius of 0.55 cm gives 5 + 8 = 13 sides; from about 1.6 cm the count stays at
      // 24.
      const int sides = std::clamp(static_cast<int>(thickest * 10.0f) + 8, 8, 24);
      appendMesh(mesh, sweepTube(s.points, s.radii, sides, glm::vec2(s.flatten)));
    }
    return mesh;
  }
  // Solids, cuts and kept regions apply in list order to what the shapes before built.
  std::vector<ModelPrimitive> solids;
  bool anySolid = false;
  // Starts inverted, so the first solid sets both corners and a box that is still inverted at the
  // end means nothing is left to mesh.
  glm::vec3 lo(1e9f), hi(-1e9f);
  float thinnest = 1e9f;
  auto grow = [&](glm::vec3 centre, float reach) {
    lo = glm::min(lo, centre - glm::vec3(reach));
    hi = glm::max(hi, centre + glm::vec3(reach));
  };
  for (const Shape& s : spec.shapes) {
    if (s.kind == Shape::Kind::Tube || s.kind == Shape::Kind::Capsule) {
      const std::vector<float> ts = s.kind == Shape::Kind::Tube ? pathSamples(s.points, 3)
                                                                : std::vector<float>{0.0f, 1.0f};
      for (size_t i = 0; i + 1 < ts.size(); ++i) {
        ModelPrimitive p{Shape::Kind::Capsule};
        const auto at = [&](float t) {
          return s.kind == Shape::Kind::Tube ? catmullRom(s.points, t)
                                             : glm::mix(s.points[0], s.points[1], t);
        };
        p.a = toModel(at(ts[i]));
        p.b = toModel(at(ts[i + 1]));
        p.ra = radiusAt(s.radii, ts[i]) * kCm;
        p.rb = radiusAt(s.radii, ts[i + 1]) * kCm;
        p.subtract = s.subtract;
        // With the default part blend of 0.8 cm, a solid gets 0.008 m and a cut 0.004 m.
        p.blend = (s.blend >= 0.0f ? s.blend : spec.blend * (s.subtract ? 0.5f : 1.0f)) * kCm;
        if (!s.subtract) {
          grow(p.a, p.ra);
          grow(p.b, p.rb);
          thinnest = std::min(thinnest, std::min(p.ra, p.rb));
          anySolid = true;
        }
        solids.push_back(p);
      }
      continue;
    }
    ModelPrimitive p{s.kind};
    p.a = toModel(s.points[0]);
    p.size = s.size * kCm;
    p.rounding = s.rounding * kCm;
    // Flipping on both sides carries the data rotation into model axes, where z is reversed. The
    // transpose of a rotation is its inverse, which distance() needs.
    p.inverseRotation = glm::transpose(kFlipZ * rotationOf(s) * kFlipZ);
    p.subtract = s.subtract;
    // A cut's edge is blended half as wide as a union, unless it says otherwise.
    p.blend = (s.blend >= 0.0f ? s.blend : spec.blend * (s.subtract ? 0.5f : 1.0f)) * kCm;
    // The half diagonal bounds the primitive at any rotation: half sizes of 3, 4 and 12 cm reach
    // 13 cm.
    const float reach = glm::length(p.size);
    p.keep = s.kind == Shape::Kind::Keep || s.kind == Shape::Kind::KeepEllipsoid;
    if (p.keep) {
      // Nothing of the shapes so far outside the kept region remains: sample only the overlap.
      const glm::vec3 half = glm::abs(p.size);
      const bool rotated = p.inverseRotation != glm::mat3(1.0f);
      const glm::vec3 keepReach = rotated ? glm::vec3(glm::length(half)) : half;
      lo = glm::max(lo, p.a - keepReach);
      hi = glm::min(hi, p.a + keepReach);
      // An empty overlap is reset to the inverted start, so solids later in the list can still
      // open a new box of their own.
      if (glm::any(glm::lessThanEqual(hi, lo))) {
        lo = glm::vec3(1e9f);
        hi = glm::vec3(-1e9f);
      }
    } else if (!s.subtract) {
      grow(p.a, reach);
      thinnest = std::min(thinnest, std::min(p.size.x, std::min(p.size.y, p.size.z)));
      anySolid = true;
    }
    solids.push_back(p);
  }
  if (!anySolid) throw std::runtime_error("a shape needs at least one solid primitive");
  const float keepBlend = spec.blend * 0.5f * kCm;
  auto field = [&](glm::vec3 p) {
    // Starts far outside everything, as nothing has been built yet. A kept region is an
    // intersection, the larger of two distances, written as a negated union of negated distances.
    // Blending aside, a point 1 cm inside the shape but 2 cm outside the region gets +2 cm and is
    // dropped.
    float d = 1e9f;
    for (const auto& s : solids) {
      const float di = s.distance(p);
      // Kept regions: a smooth intersection rounds the sheet's cut edges.
      if (s.keep) d = -sdf::smoothUnion(-d, -di, keepBlend);
      else d = s.subtract ? sdf::smoothSubtract(d, di, s.blend) : sdf::smoothUnion(d, di, s.blend);
    }
    return d;
  };
  if (glm::any(glm::lessThanEqual(hi, lo))) throw std::runtime_error("a kept box misses the shape");
  // Grid spacing: fine enough for the thinnest primitive, coarse enough to bound the work.
  const glm::vec3 extent = hi - lo;
  // A thinnest radius or half size of 1 cm gives a 4 mm cell; the automatic choice stays between
  // 1.2 and 6 mm.
  float cell = spec.cell > 0.0f ? spec.cell * kCm : std::clamp(thinnest / 2.5f, 0.0012f, 0.006f);
  // Limits the box to about three million cells, even against an explicit "cell". A 30 cm cube
  // gives about 2.1 mm, so a requested 1 mm is raised to that.
  const float volumeCell = std::cbrt(extent.x * extent.y * extent.z / 3.0e6f);
  cell = std::max(cell, volumeCell);
  TriMesh mesh = meshField(field, lo, hi, cell);
  if (spec.smoothing > 0) smoothTaubin(mesh, spec.smoothing);
  return mesh;
}

}  // namespace anatome::content
