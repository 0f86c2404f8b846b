/*
 * Turns mesh level sets into GPU batches. build_batches reads the device limits, plan_batches
 * works on the CPU alone, and create_batch uploads what was planned. Planning splits each mesh's
 * first non-empty level into groups of triangles with equal draw keys and sorts them by key and
 * position. Repeated groups then go to add_instanced and the rest through PlainBatcher. Groups
 * hold raw pointers into the caller's meshes, which must stay in place while planning runs.
 */
#include "scene/pipeline/mesh_batches.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include "vorn_core/render/wire_gpu.hpp"

namespace vorn::pipeline {

namespace {

using entities::MeshLodSet;
using entities::MeshModel;
using scene::MeshMaterial;

// Extents and lengths at or below this count as zero and are not used as divisors.
constexpr float kEpsilon = 1.1920929e-7f;
// Bounds the source geometry that one instanced set repeats across its chunks, counted in
// footprint_of bytes.
constexpr std::uint64_t kInstanceChunkBytes = 67'108'864;
// A set of fewer than four instances that would save less than this is drawn as plain geometry.
constexpr std::uint64_t kSmallSetBytes = 524'288;

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }
std::uint32_t widened(std::int32_t v) { return static_cast<std::uint32_t>(v); }

}  // namespace

MeshDrawKey mesh_draw_key(const MeshMaterial* m, const Rgba& color) {
  MeshDrawKey k{};
  if (m && m->handle) {
    k[0] = static_cast<std::uint32_t>(m->handle->value & 0xffffffffu);
    k[1] = static_cast<std::uint32_t>(m->handle->value >> 32);
  }
  for (int i = 0; i < 4; ++i) k[2 + static_cast<std::size_t>(i)] = bits(color[static_cast<std::size_t>(i)]);
  if (!m) return k;
  // The floats written through w must end before slot 22, where the fixed slots begin. Another
  // float here means moving the numbers below.
  std::size_t w = 6;
  for (const float v : m->diffuse) k[w++] = bits(v);
  for (const float v : m->ambient) k[w++] = bits(v);
  for (const float v : m->specular) k[w++] = bits(v);
  for (const float v : {m->gloss, m->reflectivity, m->self_illumination, m->translucence, m->refraction_index, m->luminance})
    k[w++] = bits(v);
  k[22] = m->two_sided ? 1 : 0;
  k[23] = widened(m->illumination_model);
  k[24] = widened(m->channel_flags);
  k[25] = widened(m->mode);
  k[26] = bits(m->indirect_bump_scale);
  k[27] = bits(m->reflectance_scale);
  k[28] = bits(m->transmittance_scale);
  k[29] = widened(m->luminance_mode);
  k[30] = widened(m->normal_map_method);
  k[31] = bits(m->normal_map_strength);
  k[32] = m->is_anonymous ? 1 : 0;
  k[33] = widened(m->global_illumination);
  k[34] = widened(m->final_gather);
  k[35] = bits(m->color_bleed_scale);
  k[36] = m->advanced_data_present ? 1 : 0;
  return k;
}

// Starts from an inverted box so that the first mesh sets the sides. An empty span returns that
// inverted box, whose non-finite extents mesh_spatial_key skips. world_aabb holds min x, min y,
// max x, max y, with z kept apart.
SceneBox mesh_scene_box(std::span<const MeshLodSet> meshes) {
  const float inf = std::numeric_limits<float>::infinity();
  SceneBox box{inf, inf, inf, -inf, -inf, -inf};
  for (const MeshLodSet& m : meshes) {
    box[0] = std::min(box[0], m.world_aabb[0]);
    box[1] = std::min(box[1], m.world_aabb[1]);
    box[2] = std::min(box[2], m.z_aabb[0]);
    box[3] = std::max(box[3], m.world_aabb[2]);
    box[4] = std::max(box[4], m.world_aabb[3]);
    box[5] = std::max(box[5], m.z_aabb[1]);
  }
  return box;
}

// Interleaves ten bits per axis of the box centre's place in the scene, so that sorting by the
// result tends to bring neighbouring meshes together. Cell (3, 0, 1) sets x bits 0 and 3 and z bit
// 2, giving 1 + 8 + 4 = 13.
std::uint32_t mesh_spatial_key(const MeshLodSet& mesh, const SceneBox& scene) {
  const std::array<float, 3> centre{(mesh.world_aabb[0] + mesh.world_aabb[2]) / 2, (mesh.world_aabb[1] + mesh.world_aabb[3]) / 2,
                                    (mesh.z_aabb[0] + mesh.z_aabb[1]) / 2};
  std::array<std::uint32_t, 3> q{};
  for (std::size_t a = 0; a < 3; ++a) {
    const float extent = scene[a + 3] - scene[a];
    // A flat, inverted or non-finite axis keeps cell 0, which also keeps NaN out of lround.
    if (!std::isfinite(centre[a]) || !std::isfinite(extent) || extent <= kEpsilon) continue;
    // The clamp holds the cell within ten bits. A centre halfway along gives 0.5 * 1023 = 511.5,
    // which rounds to 512.
    const float t = std::clamp((centre[a] - scene[a]) / extent, 0.0f, 1.0f);
    q[a] = static_cast<std::uint32_t>(std::lround(t * 1023.0f));
  }
  std::uint32_t key = 0;
  for (std::uint32_t i = 0; i < 10; ++i) {
    key |= ((q[0] >> i) & 1u) << (3 * i);
    key |= ((q[1] >> i) & 1u) << (3 * i + 1);
    key |= ((q[2] >> i) & 1u) << (3 * i + 2);
  }
  return key;
}

BatchLimits batch_limits(const gpu::Limits& limits) {
  BatchLimits b;
  // Dividing before multiplying keeps the product at or below the device limit itself, so it
  // cannot overflow.
  b.budget = std::min<std::uint64_t>(limits.max_buffer_size / 10 * 9, 33'554'432);
  // The lower bounds leave room for one whole triangle however small the device limit is.
  b.vertex_limit = static_cast<std::uint32_t>(std::max<std::uint64_t>(b.budget / sizeof(MeshVertex), 3));
  // The six 32-bit wire indices of a triangle take 24 bytes, so the largest budget allows
  // 33,554,432 / 24 = 1,398,101 triangles.
  b.triangle_limit = static_cast<std::uint32_t>(std::max<std::uint64_t>(b.budget / 24, 1));
  b.instancing = limits.max_storage_buffers_per_shader_stage > 0;
  return b;
}

// Computes a coordinate pair for each of the seven map slots, with or without an image, in the
// order that VertexMaker::make unpacks them. Without a material the pairs stay zero.
std::array<std::array<float, 2>, 7> material_uvs(const MeshMaterial* material, const UvFrame& object,
                                                 const UvFrame& placement) {
  std::array<std::array<float, 2>, 7> out{};
  if (!material) return out;
  for (std::size_t i = 0; i < 7; ++i) {
    const scene::MeshTextureMap& map = material->maps[i];
    // Bit value 4 picks the placed vertex instead of the shared source's, so such a map depends on
    // where the mesh stands.
    const UvFrame& frame = (map.auto_transform & 4) ? placement : object;
    std::array<float, 3> p = frame.position;
    // Bit value 2 rescales the position to the frame's box: between 2 and 6, a 3 becomes 0.25. An
    // axis without a usable extent gives 0 instead of a division by zero.
    if (map.auto_transform & 2) {
      for (std::size_t a = 0; a < 3; ++a) {
        const float extent = frame.box_max[a] - frame.box_min[a];
        p[a] = (std::isfinite(extent) && std::fabs(extent) > kEpsilon) ? (p[a] - frame.box_min[a]) / extent : 0.0f;
      }
    }
    // Row r starts at element 4 * r, and its fourth element is the translation.
    const auto row = [&](int r) {
      const float* t = map.transform.data() + 4 * r;
      return t[0] * p[0] + t[1] * p[1] + t[2] * p[2] + t[3];
    };
    const float u = row(0), v = row(1), w = row(2);
    const std::array<float, 3>& n = frame.normal;
    switch (map.projection) {
      // Drops the axis that the normal points along most. Ties favour x, then y, so a normal of
      // (1, 1, 0) takes v and w.
      case 2:
        if (std::fabs(n[0]) >= std::fabs(n[1]) && std::fabs(n[0]) >= std::fabs(n[2])) {
          out[i] = {v, w};
        } else if (std::fabs(n[1]) >= std::fabs(n[2])) {
          out[i] = {u, w};
        } else {
          out[i] = {u, v};
        }
        break;
      case 3: out[i] = {std::atan2(v, u) / 6.2831855f + 0.5f, w}; break;
      case 4: {
        // The centre has no direction and gets 0, 0. The clamp stops rounding from pushing w / len
        // beyond 1, where acos returns NaN. The point (0, 1, 0) gives 0.25 + 0.5 = 0.75 and
        // acos(0) / pi = 0.5.
        const float len = std::sqrt(u * u + v * v + w * w);
        out[i] = len <= kEpsilon ? std::array<float, 2>{0, 0}
                                 : std::array<float, 2>{std::atan2(v, u) / 6.2831855f + 0.5f,
                                                        std::acos(std::clamp(w / len, -1.0f, 1.0f)) / 3.1415927f};
        break;
      }
      default: out[i] = {u, v}; break;
    }
  }
  return out;
}

// Splits each translation into a float and the remainder that the float loses: 16,777,217 becomes
// 16,777,216 plus 1. The normal rows use the inverse transpose so that normals stay perpendicular
// under uneven scaling; doubling x alone gives 0.5 in the first row.
MeshInstance mesh_instance(const zaruziru::Matrix4& t) {
  MeshInstance inst;
  std::array<std::array<float, 4>*, 3> rows{&inst.model_row_0, &inst.model_row_1, &inst.model_row_2};
  for (std::size_t r = 0; r < 3; ++r) {
    for (std::size_t c = 0; c < 4; ++c) (*rows[r])[c] = static_cast<float>(t.m[r][c]);
    inst.translation_low[r] = static_cast<float>(t.m[r][3] - static_cast<double>(static_cast<float>(t.m[r][3])));
  }
  const auto& m = t.m;
  const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
  const double c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
  const double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
  const double det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
  // The model rows are already filled here, so a flattened mesh is still placed.
  if (std::fabs(det) <= 1e-18) return inst;  // singular: identity normal rows
  // The inverse transpose of the upper 3 x 3: the cofactor matrix divided by the determinant.
  const double c10 = m[0][2] * m[2][1] - m[0][1] * m[2][2];
  const double c11 = m[0][0] * m[2][2] - m[0][2] * m[2][0];
  const double c12 = m[0][1] * m[2][0] - m[0][0] * m[2][1];
  const double c20 = m[0][1] * m[1][2] - m[0][2] * m[1][1];
  const double c21 = m[0][2] * m[1][0] - m[0][0] * m[1][2];
  const double c22 = m[0][0] * m[1][1] - m[0][1] * m[1][0];
  inst.normal_row_0 = {static_cast<float>(c00 / det), static_cast<float>(c01 / det), static_cast<float>(c02 / det), 0};
  inst.normal_row_1 = {static_cast<float>(c10 / det), static_cast<float>(c11 / det), static_cast<float>(c12 / det), 0};
  inst.normal_row_2 = {static_cast<float>(c20 / det), static_cast<float>(c21 / det), static_cast<float>(c22 / det), 0};
  return inst;
}

namespace {

// The triangles of one mesh level that draw alike.
struct MeshGroup {
  // Whole triangles only, numbered within the drawn level. Instancing applies the same numbers to
  // the source's vertices.
  std::vector<std::uint32_t> indices;
  // Not owned; this and the two levels below point into the caller's meshes.
  const MeshLodSet* mesh = nullptr;
  const MeshModel* level = nullptr;   // supplies the drawn vertices
  const MeshModel* source = nullptr;  // the shared source's level, or the drawn one
  std::shared_ptr<const MeshMaterial> material;
  Rgba color{};
  // Rank in draw-key order within the mesh. It is part of the instance key, so only groups of
  // equal rank are instanced together.
  std::uint32_t ordinal = 0;
  bool faces_visible = true;
  bool edges_visible = true;
  MeshDrawKey key{};
  // Set by plan_batches once the box of the whole scene is known.
  std::uint32_t spatial = 0;
  std::optional<zaruziru::Handle> handle;
  std::uint32_t triangles() const { return static_cast<std::uint32_t>(indices.size() / 3); }
};

const MeshModel* first_drawn(const std::vector<MeshModel>& lods) {
  for (const MeshModel& l : lods)
    if (!l.indices.empty()) return &l;
  return nullptr;
}

// Modes 3 and 4 replace the colour, alpha included, when a mono colour is set; 5 and 6 touch only
// the first three channels. The opacity modifier comes last and scales whichever alpha was chosen.
Rgba styled_color(Rgba c, const scene::MeshVisualStyle* style) {
  if (!style) return c;
  switch (style->face_color_mode) {
    case 3:
    case 4:
      if (style->mono_color.set) c = style->mono_color.rgba;
      break;
    case 5: {
      // Without a mono colour this refers to c itself, so the average leaves each channel as it
      // was.
      const Rgba& mono = style->mono_color.set ? style->mono_color.rgba : c;
      for (int i = 0; i < 3; ++i) c[static_cast<std::size_t>(i)] = (c[static_cast<std::size_t>(i)] + mono[static_cast<std::size_t>(i)]) / 2;
      break;
    }
    case 6: {
      // Mixes 30 percent luminance into the colour: pure red has l = 0.2126 and becomes about
      // (0.764, 0.064, 0.064).
      const float l = 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
      for (int i = 0; i < 3; ++i) c[static_cast<std::size_t>(i)] = 0.7f * c[static_cast<std::size_t>(i)] + 0.3f * l;
      break;
    }
    default: break;
  }
  if (style->face_modifier & 1) c[3] *= style->face_opacity;
  return c;
}

// Appends the draw groups of one mesh, or nothing if it has no level with triangles or fails the
// filter. A mesh whose level name yields no handle gets through only when there is no filter.
void collect_groups(const MeshLodSet& mesh, const std::set<zaruziru::Handle>* filter, std::vector<MeshGroup>& out) {
  const MeshModel* level = first_drawn(mesh.lods);
  if (!level) return;
  const std::optional<zaruziru::Handle> handle = wire_handle(level->name);
  if (filter && (!handle || !filter->count(*handle))) return;
  // Stays the drawn level when there is no shared source or that source has no triangles, so it is
  // never null.
  const MeshModel* source = level;
  if (mesh.instance_source)
    if (const MeshModel* s = first_drawn(mesh.instance_source->lods)) source = s;
  // Rounds down, so trailing indices that do not form a whole triangle are dropped.
  const std::size_t triangles = level->indices.size() / 3;
  // Per-triangle lists count only when they have exactly one entry per triangle; otherwise the
  // mesh-wide material or colour applies.
  const bool per_material = level->triangle_material_handles.size() == triangles && !mesh.face_materials.empty();
  const bool per_color = level->triangle_colors.size() == triangles &&
                         std::any_of(level->triangle_colors.begin(), level->triangle_colors.end(),
                                     [](const auto& c) { return c.has_value(); });
  const scene::MeshVisualStyle* style = mesh.visual_style.get();
  const bool faces = !style || (style->face_color_mode != 0 && style->face_lighting_model != 0);
  const bool edges = !style || style->edge_model != 0;

  // A triangle without a handle, or with one that face_materials lacks, falls back to the mesh's
  // material.
  const auto triangle_material = [&](std::size_t t) -> std::shared_ptr<const MeshMaterial> {
    if (per_material && level->triangle_material_handles[t])
      if (const auto it = mesh.face_materials.find(*level->triangle_material_handles[t]); it != mesh.face_materials.end())
        return it->second;
    return mesh.material;
  };
  // A triangle's own colour wins over the material's diffuse, which wins over the level's. The
  // style then adjusts the winner.
  const auto triangle_color = [&](std::size_t t, const MeshMaterial* m) {
    Rgba c = m ? m->diffuse : level->color;
    if (per_color && level->triangle_colors[t]) c = *level->triangle_colors[t];
    return styled_color(c, style);
  };
  const auto base = [&] {
    MeshGroup g;
    g.mesh = &mesh;
    g.level = level;
    g.source = source;
    g.faces_visible = faces;
    g.handle = handle;
    return g;
  };
  // With one material and one colour the index list becomes a single group, which saves building a
  // key per triangle.
  if (!per_material && !per_color) {
    MeshGroup g = base();
    g.indices.assign(level->indices.begin(), level->indices.begin() + static_cast<std::ptrdiff_t>(triangles * 3));
    g.material = mesh.material;
    g.color = styled_color(mesh.material ? mesh.material->diffuse : level->color, style);
    g.edges_visible = edges;
    g.key = mesh_draw_key(g.material.get(), g.color);
    out.push_back(std::move(g));
    return;
  }
  // Ordered by key, so the ordinals below do not depend on the order of the triangles.
  std::map<MeshDrawKey, MeshGroup> by_key;
  for (std::size_t t = 0; t < triangles; ++t) {
    const std::shared_ptr<const MeshMaterial> material = triangle_material(t);
    const Rgba color = triangle_color(t, material.get());
    const MeshDrawKey key = mesh_draw_key(material.get(), color);
    auto [it, fresh] = by_key.try_emplace(key, base());
    if (fresh) {
      it->second.material = material;
      it->second.color = color;
      it->second.key = key;
    }
    it->second.indices.insert(it->second.indices.end(), level->indices.begin() + static_cast<std::ptrdiff_t>(3 * t),
                              level->indices.begin() + static_cast<std::ptrdiff_t>(3 * t + 3));
  }
  std::uint32_t ordinal = 0;
  for (auto& [key, g] : by_key) {
    g.ordinal = ordinal;
    // The edge list belongs to the mesh as a whole. One group carries it, or each group would add
    // the same edges again.
    g.edges_visible = edges && ordinal == 0;
    ++ordinal;
    out.push_back(std::move(g));
  }
}

// Decides which index list a group joins. An opacity map counts only if its channel bit is on and
// its image has pixels.
bool transparent_group(const MeshGroup& g) {
  if (g.color[3] < 0.999f) return true;
  if (!g.material) return false;
  const auto& opacity = g.material->maps[3].image;
  return g.material->translucence > 0.0f ||
         ((g.material->channel_flags & 8) && opacity && opacity->rgba && !opacity->rgba->empty());
}

// Equal keys must end up side by side, because PlainBatcher closes its batch at each change of
// key. Within a key, groups near each other in space come together.
void sort_groups(std::vector<MeshGroup>& groups) {
  std::stable_sort(groups.begin(), groups.end(), [](const MeshGroup& a, const MeshGroup& b) {
    return std::tie(a.key, a.spatial) < std::tie(b.key, b.spatial);
  });
}

// A level without vertices gives infinities, whose extent material_uvs rejects.
std::array<float, 3> box_min_of(const MeshModel& level) {
  std::array<float, 3> m{INFINITY, INFINITY, INFINITY};
  for (std::size_t i = 0; i < level.verts.size(); ++i)
    for (std::size_t a = 0; a < 3; ++a)
      m[a] = std::min(m[a], level.verts[i][a] + (i < level.verts_low.size() ? level.verts_low[i][a] : 0.0f));
  return m;
}

std::array<float, 3> box_max_of(const MeshModel& level) {
  std::array<float, 3> m{-INFINITY, -INFINITY, -INFINITY};
  for (std::size_t i = 0; i < level.verts.size(); ++i)
    for (std::size_t a = 0; a < 3; ++a)
      m[a] = std::max(m[a], level.verts[i][a] + (i < level.verts_low.size() ? level.verts_low[i][a] : 0.0f));
  return m;
}

// Scalars ride in the fourth components, such as the refraction index behind the specular colour.
// Without a material the vertex keeps its defaults.
void apply_material(MeshVertex& v, const MeshMaterial* m) {
  if (!m) return;
  v.material = {m->gloss, m->reflectivity, m->self_illumination, m->luminance};
  v.specular = {m->specular[0], m->specular[1], m->specular[2], m->refraction_index};
  v.ambient = {m->ambient[0], m->ambient[1], m->ambient[2], m->translucence};
  v.advanced = {m->normal_map_strength, m->indirect_bump_scale, m->reflectance_scale, m->transmittance_scale};
  v.flags = {widened(m->illumination_model), widened(m->channel_flags), widened(m->mode), widened(m->luminance_mode)};
}

// Builds one vertex of a level: its own position, normal and low part, the group's colour and
// material, and the texture coordinates of the object and placement frames.
class VertexMaker {
 public:
  // Finds the boxes once, by a pass over the vertices, instead of in each make call. The group and
  // both levels must outlive the maker, which keeps references to them.
  VertexMaker(const MeshGroup& g, const MeshModel& drawn, const MeshModel& object)
      : g_(g), drawn_(drawn), object_(object), drawn_min_(box_min_of(drawn)), drawn_max_(box_max_of(drawn)),
        object_min_(&object == &drawn ? drawn_min_ : box_min_of(object)),
        object_max_(&object == &drawn ? drawn_max_ : box_max_of(object)) {}

  MeshVertex make(std::uint32_t i) const {
    MeshVertex v;
    v.position = drawn_.verts[i];
    if (i < drawn_.verts_low.size()) v.position_low = drawn_.verts_low[i];
    if (drawn_.normals.size() == drawn_.verts.size()) v.normal = drawn_.normals[i];
    v.color = g_.color;
    apply_material(v, g_.material.get());
    if (g_.material) {
      const UvFrame placement{v.position, v.normal, drawn_min_, drawn_max_};
      // Source vertex i is taken as the unplaced twin of drawn vertex i. If the source has fewer
      // vertices, the drawn position and normal stay, but they are still measured against the
      // source's box.
      UvFrame object_frame = placement;
      if (i < object_.verts.size()) {
        object_frame.position = object_.verts[i];
        object_frame.normal = object_.normals.size() == object_.verts.size() ? object_.normals[i] : std::array<float, 3>{0, 1, 0};
      }
      object_frame.box_min = object_min_;
      object_frame.box_max = object_max_;
      const auto uvs = material_uvs(g_.material.get(), object_frame, placement);
      v.uv_diffuse = uvs[0];
      v.uv_specular = uvs[1];
      v.uv_reflection = uvs[2];
      v.uv_opacity = uvs[3];
      v.uv_bump = uvs[4];
      v.uv_refraction = uvs[5];
      v.uv_normal = uvs[6];
    }
    return v;
  }

 private:
  const MeshGroup& g_;
  const MeshModel& drawn_;
  const MeshModel& object_;
  // The order matters: members are initialised as declared, and the object box may copy the drawn
  // one.
  std::array<float, 3> drawn_min_, drawn_max_, object_min_, object_max_;
};

Rgba edge_color(const MeshGroup& g) {
  const scene::MeshVisualStyle* style = g.mesh->visual_style.get();
  Rgba c = style && style->edge_color.set ? style->edge_color.rgba : g.level->color;
  if (style) c[3] *= style->edge_opacity;
  return c;
}

MeshVertex edge_vertex(const MeshGroup& g, const Point3f& p, const Point3f& low, const Rgba& color) {
  MeshVertex v;
  v.position = p;
  v.position_low = low;
  v.color = color;
  apply_material(v, g.material.get());
  return v;
}

// Writes each triangle as three lines, six indices in all. A side shared by two triangles is
// written twice.
void add_wire_indices(std::vector<std::uint32_t>& wire, std::span<const std::uint32_t> indices, std::uint32_t base) {
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    const std::uint32_t a = indices[t] + base, b = indices[t + 1] + base, c = indices[t + 2] + base;
    for (const std::uint32_t i : {a, b, b, c, c, a}) wire.push_back(i);
  }
}

// Sticks at the maximum instead of wrapping, so that a huge footprint cannot pass for a small one.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}
std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

// Estimates the bytes of one copy of the geometry. The 12 per index match the index itself plus
// its two wire indices at 4 bytes each. A source of 100 vertices, 300 indices and no edges counts
// 18,800 + 3,600 = 22,400.
std::uint64_t footprint_of(const MeshGroup& g) {
  const std::uint64_t edge_verts = g.mesh->instance_source ? g.mesh->instance_source->edge_verts.size() : 0;
  return saturating_add(saturating_add(saturating_mul(g.source->verts.size(), 188), saturating_mul(g.indices.size(), 12)),
                        saturating_mul(edge_verts, 188));
}

// Stands for the index list in the instance key. Multiplying after each XOR makes the order of the
// indices matter as well as their values.
std::uint64_t index_hash(std::span<const std::uint32_t> indices) {
  std::uint64_t h = 0xcbf29ce484222325ull ^ indices.size();
  for (const std::uint32_t i : indices) {
    h ^= i;
    h *= 0x100000001b3ull;
  }
  return h;
}

using InstanceKey = std::tuple<MeshDrawKey, std::uint64_t, std::uint32_t, std::size_t, std::uint64_t, bool, bool>;

// Gathers groups into one open batch until the draw key changes or a limit would be passed. Groups
// must arrive sorted by key, and close must follow the last one, or the open batch never reaches
// the output.
class PlainBatcher {
 public:
  PlainBatcher(const BatchLimits& limits, std::vector<BatchData>& out, std::uint64_t& triangles)
      : limits_(limits), out_(out), triangles_(triangles) {}

  void add(const MeshGroup& g) {
    const bool transparent = transparent_group(g);
    if (previous_key_ && *previous_key_ != g.key) close();
    previous_key_ = g.key;
    const MeshLodSet& mesh = *g.mesh;
    // Edges go first because adding them may close the open batch, and the room check below must
    // see the batch that the triangles will join.
    if (g.edges_visible && !mesh.edge_verts.empty()) add_edges(g);
    const std::uint32_t level_vertices = static_cast<std::uint32_t>(g.level->verts.size());
    // A group this large fits no batch whole. Closing first keeps the output in key order, since
    // add_unindexed bypasses the open batch.
    if (g.triangles() > limits_.triangle_limit || level_vertices > limits_.vertex_limit) {
      close();
      add_unindexed(g, transparent);
      return;
    }
    // The wire list holds six entries per triangle, hence the division.
    if (!empty() && (open_.vertices.size() + level_vertices > limits_.vertex_limit ||
                     open_.wire.size() / 6 + g.triangles() > limits_.triangle_limit))
      close();
    const VertexMaker maker(g, *g.level, *g.source);
    const auto base = static_cast<std::uint32_t>(open_.vertices.size());
    // Adds the whole level even if the group uses only part of it, so that adding base to an index
    // is enough to relocate it.
    for (std::uint32_t i = 0; i < level_vertices; ++i) open_.vertices.push_back(maker.make(i));
    MeshRange range{g.handle.value_or(zaruziru::Handle{}), 0, 0, 0, 1, transparent};
    if (g.faces_visible) {
      std::vector<std::uint32_t>& list = transparent ? open_.transparent : open_.opaque;
      range.first_index = static_cast<std::uint32_t>(list.size());
      range.index_count = static_cast<std::uint32_t>(g.indices.size());
      for (const std::uint32_t i : g.indices) list.push_back(i + base);
      triangles_ += g.triangles();
    }
    if (g.edges_visible && mesh.edge_verts.empty()) {
      range.first_wire_index = static_cast<std::uint32_t>(open_.wire.size());
      add_wire_indices(open_.wire, g.indices, base);
      range.wire_index_count = static_cast<std::uint32_t>(open_.wire.size()) - range.first_wire_index;
    }
    if (edges_in_open_) {
      range.first_edge_vertex = edges_in_open_->first_edge_vertex;
      range.edge_vertex_count = edges_in_open_->edge_vertex_count;
      edges_in_open_.reset();
    }
    if (g.handle && (range.index_count > 0 || range.wire_index_count > 0 || range.edge_vertex_count > 0))
      open_.ranges.push_back(range);
    if (g.handle) open_.handles.insert(*g.handle);
    // A batch holds groups of a single draw key, so the first material found serves them all.
    if (!open_.material) open_.material = g.material;
  }

  // The pending edge range must be stored before the batch moves out, because its offsets refer to
  // this batch. A batch without content is dropped.
  void close() {
    if (edges_in_open_) open_.ranges.push_back(*edges_in_open_);
    edges_in_open_.reset();
    if (!empty()) out_.push_back(std::move(open_));
    open_ = BatchData{};
  }

 private:
  // The wire list needs no test, as it is filled only after vertices have been added.
  bool empty() const {
    return open_.vertices.empty() && open_.edges.empty() && open_.opaque.empty() && open_.transparent.empty();
  }

  void add_edges(const MeshGroup& g) {
    const MeshLodSet& mesh = *g.mesh;
    const Rgba color = edge_color(g);
    std::size_t next = 0;
    // Two vertices make a segment, so an odd last one is left out.
    const std::size_t total = mesh.edge_verts.size() / 2 * 2;
    while (next < total) {
      const std::size_t room = limits_.vertex_limit > open_.edges.size() ? limits_.vertex_limit - open_.edges.size() : 0;
      // Rounding down to even keeps both ends of a segment in one batch: with a limit of 7 and 2
      // vertices present, the room is 5 and 4 are taken.
      const std::size_t take = std::min(total - next, room / 2 * 2);
      if (take == 0) {
        close();
        if (limits_.vertex_limit < 2) return;  // no pair ever fits
        continue;
      }
      // close resets the range, so a long edge list gets a new one in each batch it spreads over.
      if (g.handle && !edges_in_open_) {
        edges_in_open_ = MeshRange{*g.handle};
        edges_in_open_->first_edge_vertex = static_cast<std::uint32_t>(open_.edges.size());
      }
      for (std::size_t i = next; i < next + take; ++i)
        open_.edges.push_back(edge_vertex(g, mesh.edge_verts[i],
                                          i < mesh.edge_verts_low.size() ? mesh.edge_verts_low[i] : Point3f{0, 0, 0}, color));
      if (edges_in_open_) edges_in_open_->edge_vertex_count += static_cast<std::uint32_t>(take);
      next += take;
    }
    if (g.handle) open_.handles.insert(*g.handle);
  }

  void add_unindexed(const MeshGroup& g, bool transparent) {
    // Counted in triangles: a vertex limit of 10 allows 3, so 7 triangles become batches of 3, 3
    // and 1. The lower bound of 1 keeps the loop advancing.
    const std::uint32_t chunk = std::max(std::min(limits_.triangle_limit, limits_.vertex_limit / 3), 1u);
    const VertexMaker maker(g, *g.level, *g.source);
    for (std::uint32_t first = 0; first < g.triangles(); first += chunk) {
      BatchData b;
      b.material = g.material;
      const std::uint32_t count = std::min(chunk, g.triangles() - first);
      for (std::uint32_t t = first; t < first + count; ++t) {
        // Each corner gets a vertex of its own, so a chunk's size depends on its triangles and not
        // on the level's vertex count.
        const auto k = static_cast<std::uint32_t>(b.vertices.size());
        for (std::uint32_t c = 0; c < 3; ++c) b.vertices.push_back(maker.make(g.indices[3 * t + c]));
        if (g.faces_visible) {
          std::vector<std::uint32_t>& list = transparent ? b.transparent : b.opaque;
          for (const std::uint32_t i : {k, k + 1, k + 2}) list.push_back(i);
        }
        if (g.edges_visible && g.mesh->edge_verts.empty())
          for (const std::uint32_t i : {k, k + 1, k + 1, k + 2, k + 2, k}) b.wire.push_back(i);
      }
      if (g.handle) {
        b.handles.insert(*g.handle);
        MeshRange range{*g.handle, 0, g.faces_visible ? count * 3 : 0, 0, 1, transparent};
        range.wire_index_count = static_cast<std::uint32_t>(b.wire.size());
        if (range.index_count > 0 || range.wire_index_count > 0) b.ranges.push_back(range);
      }
      if (g.faces_visible) triangles_ += count;
      out_.push_back(std::move(b));
    }
  }

  const BatchLimits& limits_;
  std::vector<BatchData>& out_;
  std::uint64_t& triangles_;
  BatchData open_;
  // The edge vertices that the open batch holds of the group being added, which the group's range
  // there takes up (or, when the batch closes first, a range of their own).
  std::optional<MeshRange> edges_in_open_;
  std::optional<MeshDrawKey> previous_key_;
};

// Members must share one instance key, since geometry, colour and material are taken from the
// first.
void add_instanced(const std::vector<const MeshGroup*>& members, std::vector<BatchData>& out, std::uint64_t& triangles) {
  const MeshGroup& first = *members.front();
  const std::uint64_t footprint = footprint_of(first);
  // Each chunk repeats the source geometry, so the byte budget limits their number, with 64 as the
  // ceiling. A footprint of 1,048,576 bytes allows 64 chunks, and 10,000 members then give (10,000
  // + 63) / 64 = 157 per chunk.
  const std::uint64_t chunks = footprint > kInstanceChunkBytes ? 1 : std::min<std::uint64_t>(kInstanceChunkBytes / std::max<std::uint64_t>(footprint, 1), 64);
  const std::size_t chunk_size = std::max<std::size_t>((members.size() + chunks - 1) / chunks, 64);
  const bool transparent = transparent_group(first);
  const entities::MeshInstanceSource& source = *first.mesh->instance_source;
  const VertexMaker maker(first, *first.source, *first.source);
  // Members arrive in spatial order, so a chunk tends to hold neighbours and its bounds stay
  // tighter.
  for (std::size_t start = 0; start < members.size(); start += chunk_size) {
    const std::size_t end = std::min(members.size(), start + chunk_size);
    BatchData b;
    b.material = first.material;
    // These vertices stay in source space; each instance's matrix places them.
    for (std::uint32_t i = 0; i < first.source->verts.size(); ++i) b.vertices.push_back(maker.make(i));
    if (first.faces_visible) (transparent ? b.transparent : b.opaque) = first.indices;
    if (first.edges_visible) {
      if (!source.edge_verts.empty()) {
        const Rgba color = edge_color(first);
        for (std::size_t i = 0; i < source.edge_verts.size(); ++i)
          b.edges.push_back(edge_vertex(first, source.edge_verts[i],
                                        i < source.edge_verts_low.size() ? source.edge_verts_low[i] : Point3f{0, 0, 0}, color));
      } else {
        add_wire_indices(b.wire, first.indices, 0);
      }
    }
    // The bounds come from the members' world boxes, because unplaced vertices do not show where
    // the instances stand.
    const float inf = std::numeric_limits<float>::infinity();
    std::array<float, 6> bounds{inf, inf, inf, -inf, -inf, -inf};
    for (std::size_t m = start; m < end; ++m) {
      const MeshGroup& g = *members[m];
      b.instances.push_back(mesh_instance(*g.mesh->instance_transform));
      if (g.handle) {
        b.handles.insert(*g.handle);
        // Every instance draws the shared edges.
        MeshRange range{*g.handle, 0, g.faces_visible ? static_cast<std::uint32_t>(g.indices.size()) : 0,
                        static_cast<std::uint32_t>(m - start), 1, transparent};
        range.wire_index_count = static_cast<std::uint32_t>(b.wire.size());
        range.edge_vertex_count = static_cast<std::uint32_t>(b.edges.size());
        if (range.index_count > 0 || range.wire_index_count > 0 || range.edge_vertex_count > 0) b.ranges.push_back(range);
      }
      if (g.faces_visible) triangles += g.triangles();
      const auto& w = g.mesh->world_aabb;
      const auto& z = g.mesh->z_aabb;
      bounds = {std::min(bounds[0], w[0]), std::min(bounds[1], w[1]), std::min(bounds[2], z[0]),
                std::max(bounds[3], w[2]), std::max(bounds[4], w[3]), std::max(bounds[5], z[1])};
    }
    b.bounds = bounds;
    out.push_back(std::move(b));
  }
}

bool instancing_candidate(const MeshGroup& g, const BatchLimits& limits) {
  const MeshLodSet& mesh = *g.mesh;
  if (!limits.instancing || !mesh.instance_transform || !mesh.instance_source) return false;
  // A map that follows the placement needs different coordinates for each instance, which shared
  // vertices cannot hold.
  if (g.material)
    for (const auto& map : g.material->maps)
      if (map.image && (map.auto_transform & 4)) return false;
  if (g.source->verts.size() > limits.vertex_limit || g.triangles() > limits.triangle_limit) return false;
  if (mesh.instance_source->edge_verts.size() > limits.vertex_limit) return false;
  const std::size_t vertices = g.source->verts.size();
  // The indices come from the drawn level but will address the source's vertices, so each must be
  // in range there.
  return std::all_of(g.indices.begin(), g.indices.end(), [&](std::uint32_t i) { return i < vertices; });
}

}  // namespace

BatchPlan plan_batches(std::span<const MeshLodSet> meshes, const std::set<zaruziru::Handle>* filter,
                       const BatchLimits& limits) {
  BatchPlan plan;
  std::vector<MeshGroup> groups;
  for (const MeshLodSet& mesh : meshes) collect_groups(mesh, filter, groups);
  // Measured over all meshes, filtered or not, so the spatial keys do not change with the filter.
  const SceneBox scene = mesh_scene_box(meshes);
  for (MeshGroup& g : groups) g.spatial = mesh_spatial_key(*g.mesh, scene);
  sort_groups(groups);

  // The sets keep pointers to elements of groups, so from here on that vector must not be sorted
  // or resized.
  std::map<InstanceKey, std::vector<const MeshGroup*>> sets;
  std::vector<MeshGroup> plain;
  std::vector<const MeshGroup*> candidates;
  for (const MeshGroup& g : groups) {
    if (instancing_candidate(g, limits)) {
      sets[InstanceKey{g.key, g.mesh->instance_source->handle.value, g.ordinal, g.indices.size(), index_hash(g.indices),
                       g.faces_visible, g.edges_visible}]
          .push_back(&g);
    }
  }
  std::set<const MeshGroup*> instanced;
  for (auto it = sets.begin(); it != sets.end();) {
    // Bytes that instancing saves: every copy but one. Three members of 22,400 bytes save 44,800,
    // which is below kSmallSetBytes, so they go plain. A lone member saves 0 and goes plain too.
    const std::uint64_t copies = saturating_mul(it->second.size() - 1, footprint_of(*it->second.front()));
    if (it->second.size() < 4 && copies < kSmallSetBytes) {
      it = sets.erase(it);  // cheaper as plain geometry
      continue;
    }
    for (const MeshGroup* g : it->second) instanced.insert(g);
    ++it;
  }
  for (const MeshGroup& g : groups)
    if (!instanced.count(&g)) plain.push_back(g);
  sort_groups(plain);

  PlainBatcher batcher(limits, plan.batches, plan.triangles);
  for (const MeshGroup& g : plain) batcher.add(g);
  batcher.close();
  for (const auto& [key, members] : sets) add_instanced(members, plan.batches, plan.triangles);
  return plan;
}

MeshBatch create_batch(gpu::Device& device, const BatchData& d, bool storage_instances) {
  MeshBatch b;
  const auto upload = [&](const char* label, const auto& list, std::uint32_t usage) {
    using T = typename std::decay_t<decltype(list)>::value_type;
    // An empty list still gets a buffer, with one zeroed element. The counts below come from the
    // lists, so they stay 0 for such a placeholder.
    if (list.empty()) {
      const T zero{};
      return device.create_buffer({label, sizeof(T), usage}, gpu::as_bytes_of(zero));
    }
    return device.create_buffer({label, list.size() * sizeof(T), usage}, gpu::as_bytes_of(list));
  };
  b.vertex_buffer = upload("mesh.batch.vbuf", d.vertices, gpu::BufferUsage::Vertex);
  b.index_buffer = upload("mesh.batch.ibuf", d.opaque, gpu::BufferUsage::Index);
  b.transparent_index_buffer = upload("mesh.batch.transp_ibuf", d.transparent, gpu::BufferUsage::Index);
  b.wire_index_buffer = upload("mesh.batch.wire_ibuf", d.wire, gpu::BufferUsage::Index);
  b.edge_vertex_buffer = upload("mesh.batch.edge_vbuf", d.edges, gpu::BufferUsage::Vertex);
  // A batch without instances gets one default instance, so instance_count is at least 1.
  const std::vector<MeshInstance> instances = d.instances.empty() ? std::vector<MeshInstance>{MeshInstance{}} : d.instances;
  b.instance_buffer = upload("mesh.batch.instances", instances,
                             storage_instances ? gpu::BufferUsage::Storage : gpu::BufferUsage::Uniform);
  b.material = d.material;
  b.ranges = d.ranges;
  b.handles = d.handles;
  b.index_count = static_cast<std::uint32_t>(d.opaque.size());
  b.transparent_index_count = static_cast<std::uint32_t>(d.transparent.size());
  b.wire_index_count = static_cast<std::uint32_t>(d.wire.size());
  b.edge_vertex_count = static_cast<std::uint32_t>(d.edges.size());
  b.instance_count = static_cast<std::uint32_t>(instances.size());
  b.visible = true;
  // Instanced batches bring their own bounds. For the others the box grows over triangle and edge
  // vertices, with the low part added back.
  if (d.bounds) {
    b.bounds = *d.bounds;
  } else {
    const float inf = std::numeric_limits<float>::infinity();
    b.bounds = {inf, inf, inf, -inf, -inf, -inf};
    for (const auto* list : {&d.vertices, &d.edges})
      for (const MeshVertex& v : *list)
        for (std::size_t a = 0; a < 3; ++a) {
          b.bounds[a] = std::min(b.bounds[a], v.position[a] + v.position_low[a]);
          b.bounds[a + 3] = std::max(b.bounds[a + 3], v.position[a] + v.position_low[a]);
        }
  }
  return b;
}

// The same limits steer the plan and the upload, so the instance buffer is a storage buffer
// whenever the plan holds instanced batches.
BatchBuild build_batches(gpu::Device& device, std::span<const MeshLodSet> meshes, const std::set<zaruziru::Handle>* filter) {
  const BatchLimits limits = batch_limits(device.limits());
  const BatchPlan plan = plan_batches(meshes, filter, limits);
  BatchBuild build;
  build.triangles = plan.triangles;
  build.batches.reserve(plan.batches.size());
  for (const BatchData& d : plan.batches) build.batches.push_back(create_batch(device, d, limits.instancing));
  return build;
}

}  // namespace vorn::pipeline
