/*
 * Turns the current layout into the list of viewports a frame draws. build_layout_primitive asks
 * layout_viewport_requests for one request per model tile, or for the sheet followed by its
 * viewports, and passes each through build_frame_viewport to build_viewport_data, which gathers
 * wires, fills, glyphs, camera and switches. The costly parts live in the caches of DrawingViews,
 * keyed by generations, digests and the document stamp, so an unchanged view mostly gets shared
 * pointers back. The wire generation is settled first, because the face split, the point figures,
 * the content id and the glyphs are all looked up by it.
 */
#include "scene/view/viewport_build.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <string>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>

#include "zaruziru/entities/records/views.hpp"
#include "zaruziru/trace/diagnostic_trace.hpp"
#include "vorn_core/render/wire_gpu.hpp"
#include "scene/convert/entity_outline.hpp"
#include "scene/view/space_contents.hpp"
#include "scene/mod/current_layout.hpp"
#include "scene/mod/digest_mix.hpp"
#include "scene/scene_switches.hpp"
#include "scene/view/matrix_product.hpp"
#include "scene/view/point_figures.hpp"
#include "scene/view/model_viewport_entries.hpp"
#include "scene/mod/viewport_camera.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Handle;

constexpr float kHalfPi = 1.5707964f;

constexpr Mat4f kIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// Folds only A to Z, independent of the locale; other bytes, such as those of UTF-8 letters, must
// match exactly.
bool ascii_iequal(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// The render settings of a viewport: visual style, background and tone, cached per source.
std::shared_ptr<const ViewEnvironment> view_environment(Scene& scene, DrawingViews& views,
                                                        const ViewportRequest& request) {
  const zaruziru::Document& document = scene.document;
  const bool model_layout = scene.layout_name == kModelLayout;
  std::array<float, 4> color = model_layout ? scene.model_background : scene.paper_background;
  Handle style, background;
  double brightness = 0.0, contrast = 0.0;
  bool sourced = false;
  std::uint64_t key = 0;
  // Writes nothing when the handle does not lead to a VIEWPORT: `sourced` then stays false and the
  // plain background for the layout's colour is used.
  const auto from_viewport = [&](Handle h) {
    if (const auto* vp = document.get_entity_as<zaruziru::Viewport>(h)) {
      style = vp->visual_style.value_or(Handle{});
      background = vp->background.value_or(Handle{});
      brightness = vp->brightness;
      contrast = vp->contrast;
      sourced = true;
      key = digest_mix(1, h.value);
    }
  };
  // The sheet is tested first, so it takes its settings from the layout's own viewport and its
  // colour from the surround, whatever viewport handle the request carries.
  if (request.paper_sheet) {
    color = kPaperSurroundColor;
    if (const std::optional<Handle> own = layout_own_viewport(scene)) from_viewport(*own);
  } else if (!request.viewport.is_null()) {
    from_viewport(request.viewport);
  } else if (model_layout) {
    // Model tile i takes the (i + 1)-th "*Active" entry of the VPORT table.
    std::size_t skip = request.tile.value_or(0);
    // Tile 1, for example, skips the first "*Active" entry and takes the second. When the table
    // has too few entries the loop ends without a source, and the tile gets the plain background.
    for (const auto& entry : document.vports) {
      if (!ascii_iequal(entry.name, "*Active")) continue;
      if (skip > 0) {
        --skip;
        continue;
      }
      style = entry.visual_style_handle;
      background = entry.background_handle;
      brightness = entry.brightness;
      contrast = entry.contrast;
      sourced = true;
      key = digest_mix(2, entry.handle.value);
      break;
    }
  }
  // The first mix, 1 for a VIEWPORT and 2 for a VPORT entry, keeps equal handle values of the two
  // sources apart. The background colour goes in by its exact bits, so changing it in the settings
  // misses the cache although the document stamp stays the same.
  key = digest_mix(key, request.paper_sheet ? 3 : 4);
  for (const float c : color) key = digest_mix(key, std::bit_cast<std::uint32_t>(c));
  auto& entries = views.caches.environments;
  // The stamp has to match as well, because the key holds handles only and not the contents of the
  // style or background they lead to.
  for (const auto& e : entries)
    if (e.key == key && e.document_stamp == scene.document_stamp) return e.environment;
  std::shared_ptr<const ViewEnvironment> env;
  // Both branches make an object, so the caller may dereference the result without a test.
  if (sourced) {
    env = std::make_shared<const ViewEnvironment>(
        build_view_environment(document, color, style, brightness, contrast, background, scene.drawing_dir));
  } else {
    ViewEnvironment plain;
    plain.background = default_background(color);
    resolve_view_environment(document, plain.background, scene.drawing_dir);
    env = std::make_shared<const ViewEnvironment>(std::move(plain));
  }
  // A full cache is emptied as a whole. Environments still in use live on through their shared
  // pointers.
  if (entries.size() >= kEnvironmentEntries) entries.clear();
  entries.push_back({key, scene.document_stamp, env});
  return env;
}

// The wire generation of a build: the Scene's own number when it memoised the build, else one of the
// views' (kept while the build lives).
std::uint64_t wire_generation(const Scene& scene, ViewContentCaches& caches, const ResidentBuild& build) {
  // Builds are compared by pointer, not by content: two equal wire lists made separately get
  // different generations.
  for (const auto& [key, entry] : scene.resident_memo)
    if (entry.build == build) return entry.build_generation;
  // The entries hold weak references, so numbering a build does not keep its wires in memory. A
  // dead entry locks to null and cannot match the build passed in, which must not be null.
  for (const auto& n : caches.build_numbers)
    if (n.build.lock() == build) return n.generation;
  // Dead entries go first, and only then does the oldest one make room. A live build that loses
  // its entry gets a new number at its next use, and whatever was cached under the old number is
  // made again.
  std::erase_if(caches.build_numbers, [](const auto& n) { return n.build.expired(); });
  if (caches.build_numbers.size() >= kBuildNumberEntries) caches.build_numbers.erase(caches.build_numbers.begin());
  const std::uint64_t generation = caches.next_build_number++;
  caches.build_numbers.push_back({build, generation});
  return generation;
}

// The wires of 3DFACE entities apart from the others, cached by wire generation.
const ViewContentCaches::FaceSplit& face_split(const Scene& scene, ViewContentCaches& caches, std::uint64_t generation,
                                               const WireList& wires) {
  // The result is a reference into the cache. It holds until the next call that adds a split,
  // since that call may clear or move the entries.
  for (const auto& split : caches.face_splits)
    if (split.generation == generation) return split;
  ViewContentCaches::FaceSplit split;
  split.generation = generation;
  const auto remember = [&caches](ViewContentCaches::FaceSplit&& made) -> const ViewContentCaches::FaceSplit& {
    if (caches.face_splits.size() >= kFaceSplitEntries) caches.face_splits.clear();
    caches.face_splits.push_back(std::move(made));
    return caches.face_splits.back();
  };
  // A build patched from one without 3DFACE wires by edits that bring none has none either: the
  // wires of a large drawing are not looked through again for each edit.
  if (const PendingWirePatch& pending = scene.pending_wire_patch;
      pending.patch && pending.to_generation == generation && !pending.patch->face_pass_changed) {
    // Example: generation 7 was scanned and has no faces, so its `others` is null. A patch from 7
    // to 8 that leaves the face pass alone lets 8 take over the empty list of 7, and 9 can later
    // take over from 8 in the same way.
    for (const auto& base : caches.face_splits) {
      if (base.generation != pending.from_generation || base.others) continue;
      split.faces = base.faces;
      return remember(std::move(split));
    }
  }
  // Counts the full scans, so that it can be seen how often the shortcut above did not apply.
  ++caches.face_split_scans;
  // A wire whose name holds no handle, or whose handle leads to no entity, counts as one of the
  // others and stays in the ordinary list.
  const auto is_face = [&](const WireModel& w) {
    const std::optional<std::uint64_t> h = parse_wire_handle(w.name);
    if (!h) return false;
    const zaruziru::AnyEntity* e = scene.document.get_entity(Handle{*h});
    return e && e->kind() == zaruziru::EntityKind::Face3D;
  };
  // Looked up on the pool: a large drawing has hundreds of thousands of wires, and most have none.
  std::vector<std::uint8_t> face(wires.size(), 0);
  // Each index is written by one task only, and whole bytes keep neighbouring writes apart, which
  // the packed bits of a vector<bool> would not. The reduction then tells whether there is a face
  // at all.
  const bool any = tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, wires.size(), 4096), false,
      [&](const tbb::blocked_range<std::size_t>& r, bool found) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
          // The loop does not stop at the first face, because the split below reads the mark of
          // every wire.
          face[i] = is_face(wires[i]) ? 1 : 0;
          found = found || face[i] != 0;
        }
        return found;
      },
      [](bool a, bool b) { return a || b; });
  // Without faces `others` stays null, which tells the caller to show the build itself; nothing is
  // copied in this case.
  if (!any) {
    split.faces = empty_wires();
  } else {
    auto faces = std::make_shared<WireList>();
    auto others = std::make_shared<WireList>();
    // One pass in order, so the wires keep their relative order within both lists.
    for (std::size_t i = 0; i < wires.size(); ++i) (face[i] ? faces : others)->push_back(wires[i]);
    split.faces = std::move(faces);
    split.others = std::move(others);
  }
  return remember(std::move(split));
}

// The space's wires with its view-relative POINT figures at the step's size, cached.
const ViewContentCaches::PointFigureEntry& point_figures(const Scene& scene, ViewContentCaches& caches,
                                                         std::uint64_t generation, const PointSizeStep& step,
                                                         const WireList& wires) {
  // Looked up by the size step and not by the exact size, so zooming within one step reuses the
  // figures.
  for (const auto& e : caches.point_figures)
    if (e.generation == generation && e.step == step.step) return e;
  ViewContentCaches::PointFigureEntry entry{generation, step.step, 0,
                                            scale_point_figures(scene.document, wires, step.half_size)};
  // A null result is cached too, which saves asking again for a space without such figures; its
  // number stays 0 and is not used. Real figures draw their number from the same counter as the
  // builds in wire_generation, so the views' own numbers do not repeat.
  if (entry.wires) entry.number = caches.next_build_number++;
  if (caches.point_figures.size() >= kPointFigureEntries) caches.point_figures.clear();
  caches.point_figures.push_back(std::move(entry));
  return caches.point_figures.back();
}

// The Scene's draw-order index, the table the GPU wire paths read.
std::shared_ptr<const DrawDepthTable> draw_depth_table(Scene& scene, ViewContentCaches& caches) {
  // When the Scene returns no index, the table of the last successful call stays in use.
  if (std::shared_ptr<const DrawDepthIndex> index = scene.draw_depth_index()) caches.depths = std::move(index);
  return caches.depths;
}

// Which space a viewport shows, for the glyphs kept across edits: the paper sheet, a model tile, a
// paper-space viewport, or any other view of the current layout.
std::uint64_t text_space_key(const Scene& scene, const ViewportRequest& request) {
  // The top four bits name the sort of space and the lower 60 hold a handle. A viewport with
  // handle 0x2A gives 0x300000000000002A, and a sheet whose block is 0x2A gives
  // 0x200000000000002A. Model tiles share one key, so they share one set of kept glyphs.
  const std::uint64_t layout = scene.active_layout_block().value_or(Handle{}).value & 0x0FFF'FFFF'FFFF'FFFFull;
  if (request.paper_sheet) return (std::uint64_t{0x2} << 60) | layout;
  if (request.tile) return std::uint64_t{0x1} << 60;
  if (!request.viewport.is_null()) return (std::uint64_t{0x3} << 60) | (request.viewport.value & 0x0FFF'FFFF'FFFF'FFFFull);
  return (std::uint64_t{0x4} << 60) | layout;
}

// The glyph vertices the wires carry, each lifted by its wire's draw depth: cached by text key, and
// by space across edits that touch no entity carrying text.
std::shared_ptr<const TextVertexList> text_vertices(const Scene& scene, ViewContentCaches& caches, std::uint64_t key,
                                                    std::uint64_t space_key, std::uint64_t filter,
                                                    const WireList& wires, const DrawDepthTable& depths) {
  // Part of both lookups, so glyphs made against an earlier state of the atlas are not reused.
  const std::uint64_t atlas = services::text_atlas_generation();
  for (const auto& e : caches.texts)
    if (e.key == key && e.atlas_generation == atlas) return e.verts;
  // Files the vertices under the wire content and under the space. The older entry of the same
  // space is dropped first, so there is at most one entry for each space key.
  const auto remember = [&](std::shared_ptr<const TextVertexList> verts) {
    if (caches.texts.size() >= kTextEntries) caches.texts.clear();
    caches.texts.push_back({key, atlas, verts});
    std::erase_if(caches.space_texts, [&](const auto& e) { return e.space_key == space_key; });
    if (caches.space_texts.size() >= kTextEntries) caches.space_texts.clear();
    caches.space_texts.push_back({space_key, filter, scene.document_stamp, atlas, verts});
    return verts;
  };
  // Reached when the wires have a new content id, for instance after an edit. If no text changed
  // since the entry's stamp, its vertices are filed again under the new id and the current stamp,
  // and the next frame already hits in the first loop. `remember` takes the pointer by value,
  // which keeps the vertices alive while it erases the entry they came from.
  for (const auto& e : caches.space_texts) {
    if (e.space_key != space_key || e.filter != filter || e.atlas_generation != atlas) continue;
    if (scene.text_unchanged_since(e.document_stamp)) return remember(e.verts);
    // No other entry can have this space key, so looking further is pointless.
    break;
  }
  auto verts = std::make_shared<TextVertexList>();
  for (const WireModel& w : wires) {
    if (w.text_verts.empty()) continue;
    const float d = wire_draw_depth(w, depths);
    // The vertex is copied on purpose: the wires are shared with other views, and raising the
    // depth in place would add it again at each rebuild.
    for (TextVertex v : w.text_verts) {
      if (d != 0.0f) v.draw_depth += d;
      verts->push_back(v);
    }
  }
  return remember(verts->empty() ? empty_text_verts() : std::shared_ptr<const TextVertexList>(std::move(verts)));
}

// A handle set as a sorted list, kept while the set it came from is the same.
std::shared_ptr<const SortedHandles> sorted_handles(const std::shared_ptr<const HandleSet>& source,
                                                    std::shared_ptr<const void>& kept_source,
                                                    std::shared_ptr<const SortedHandles>& kept) {
  if (!source || source->empty()) return empty_handles();
  // Comparing addresses is enough because kept_source holds a reference to the set: while it does,
  // no other set can take over that address. The set itself must not be changed in place, or the
  // old list would be returned.
  if (kept && kept_source.get() == static_cast<const void*>(source.get())) return kept;
  auto list = std::make_shared<SortedHandles>(source->begin(), source->end());
  std::sort(list->begin(), list->end());
  kept_source = source;
  kept = std::move(list);
  return kept;
}

// The VIEWPORT's frozen layers as a set.
HandleSet frozen_layers_of(const zaruziru::Viewport& vp) { return HandleSet(vp.frozen_layers.begin(), vp.frozen_layers.end()); }

// The clip boundary of a paper-space viewport in its device coordinates: its rectangle on the sheet,
// or the outline of its clip entity.
std::shared_ptr<const std::vector<std::array<float, 2>>> paper_clip_boundary(const zaruziru::Document& document,
                                                                             const zaruziru::Viewport& vp,
                                                                             const VisibleTransform& t) {
  const auto hw = static_cast<float>(vp.width / 2.0);
  const auto hh = static_cast<float>(vp.height / 2.0);
  // The half sizes are divisors below. The negated form turns away NaN along with sizes near zero,
  // and the viewport then gets no clip boundary.
  if (!(std::fabs(hw) >= 1e-6f) || !(std::fabs(hh) >= 1e-6f)) return empty_clip_boundary();
  const auto cx = static_cast<float>(vp.center.x), cy = static_cast<float>(vp.center.y);
  std::vector<std::array<float, 2>> relative;
  if (vp.clip_entity.is_null()) {
    relative = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
  } else {
    const auto outline = convert::entity_outline_f32(document, vp.clip_entity, static_cast<float>(vp.center.z));
    // Fewer than three points enclose no area to clip to.
    if (outline.size() < 3) return empty_clip_boundary();
    for (const auto& p : outline) relative.push_back({p[0] - cx, p[1] - cy});
  }
  auto out = std::make_shared<std::vector<std::array<float, 2>>>();
  // Dividing by the half size brings the rectangle to -1..1, and `t` then fits it to the visible
  // part as it does the picture. With the viewport wholly visible, `t` changes nothing and the
  // corner (hw, hh) lands on (1, 1).
  for (const auto& p : relative) out->push_back({t.translate_x + t.scale_x * p[0] / hw, t.translate_y + t.scale_y * p[1] / hh});
  return out;
}

// A number as the trace lines write it: the shortest form that reads back, with ".0" when whole.
std::string debug_number(double v) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  std::string out(buffer, end);
  // 3 becomes "3.0", while 0.5 and 1e+30 stay as they are; inf and nan get no suffix.
  if (std::isfinite(v) && out.find_first_of(".e") == std::string::npos) out += ".0";
  return out;
}

double milliseconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The aspect and the world size of a pixel of the active view, kept when usable.
void store_view_scale(Scene& scene, DrawingViews& views, float w, float h) {
  // A window without height, or with a NaN height, leaves the last usable values in place instead
  // of dividing by zero.
  if (!(h > 0.0f)) return;
  const float aspect = w / h;
  if (aspect > 0.0f && std::isfinite(aspect)) {
    views.view.aspect = aspect;
    scene.aspect_ratio = aspect;
  }
  if (std::isfinite(w) && std::isfinite(h)) {
    // Two half heights spread over the pixels: a half height of 50 units in a window 1000 pixels
    // high gives 0.1 unit per pixel.
    const float wpp = 2.0f * views.view.camera.view_half_height() / h;
    if (wpp > 0.0f && std::isfinite(wpp)) views.world_per_pixel = wpp;
  }
}

Primitive empty_primitive(const FrameSettings& settings) {
  Primitive p;
  p.viewcube_text_color = settings.viewcube_text_color;
  return p;
}

}  // namespace

// Gives for example "(1.0, 2.5, 0.0)".
std::string debug_point(const zaruziru::Vector3& p) {
  return "(" + debug_number(p.x) + ", " + debug_number(p.y) + ", " + debug_number(p.z) + ")";
}

// The mode sets the starting values, and a decoded visual style may then overrule them. Modes
// outside 0 to 6 behave like mode 0.
DisplaySwitches display_switches(std::uint8_t mode, const std::optional<DecodedVisualStyle>& style) {
  DisplaySwitches s;
  switch (mode) {
    case 0: break;
    case 1: s.show_2d_solid_fills = false; break;
    case 2: s.mesh_fill = true; s.hidden_line = true; break;
    case 3: s.mesh_fill = true; s.show_3d_edges = false; s.flat_shading = true; break;
    case 4: s.mesh_fill = true; s.show_3d_edges = false; break;
    case 5: s.mesh_fill = true; s.flat_shading = true; break;
    case 6: s.mesh_fill = true; break;
    default: break;
  }
  // Modes 0 and 1 ignore the style. In the others, mode 4 with a non-zero edge model shows 3D
  // edges although the table above turned them off. Modes 3 and 5 stay flat whatever the style
  // says, and hidden_line remains as the mode set it.
  if (mode >= 2 && mode <= 6 && style) {
    s.mesh_fill = style->face_lighting_model != 0 && style->face_color_mode != 0;
    s.show_3d_edges = style->edge_model != 0;
    s.flat_shading = mode == 3 || mode == 5 || style->face_lighting_quality == 1;
  }
  // Comes last because the style may have changed mesh_fill.
  s.view_wireframe = !s.mesh_fill;
  return s;
}

// Cuts the viewport's pixel rectangle (x, y, width, height) to the drawing area. The rectangle
// {-100, 50, 400, 300} in 800 x 600 gives lo (0, 50) and size (300, 300). Less than one whole
// pixel in either direction counts as not visible, and the negated comparisons treat NaN the same
// way.
std::optional<VisiblePart> visible_part(const std::array<float, 4>& rect, float width, float height) {
  if (!(rect[2] > 0.0f) || !(rect[3] > 0.0f)) return std::nullopt;
  const std::array<float, 2> lo{std::max(rect[0], 0.0f), std::max(rect[1], 0.0f)};
  const std::array<float, 2> hi{std::min(rect[0] + rect[2], width), std::min(rect[1] + rect[3], height)};
  const std::array<float, 2> size{std::max(hi[0] - lo[0], 0.0f), std::max(hi[1] - lo[1], 0.0f)};
  if (!(size[0] >= 1.0f) || !(size[1] >= 1.0f)) return std::nullopt;
  return VisiblePart{lo, size};
}

// Gives the scale and shift that stretch the visible part over -1..1. For a rectangle from x =
// -100 of width 400 whose visible part starts at 0 and is 300 wide, ax is 0.25 and w is 0.75, so
// the scale is 1.333 and the shift -0.333. The left visible edge, at -0.5 in the whole viewport,
// then lands on -1, and the right edge stays at 1.
VisibleTransform visible_transform(const std::array<float, 4>& rect, const VisiblePart& v) {
  const float ax = std::max((v.lo[0] - rect[0]) / rect[2], 0.0f);
  const float ay = std::max((v.lo[1] - rect[1]) / rect[3], 0.0f);
  // The lower bound keeps the divisions by w and h finite.
  const float w = std::max(std::min(v.size[0] / rect[2], 1.0f), 1e-6f);
  const float h = std::max(std::min(v.size[1] / rect[3], 1.0f), 1e-6f);
  const float left = ax > 1.0f ? -1.0f : 1.0f - 2.0f * ax;
  const float top = ay > 1.0f ? -1.0f : 1.0f - 2.0f * ay;
  // The vertical shift has the opposite sign because pixel rows count downwards while device
  // coordinates point up.
  return {1.0f / w, (left - w) / w, 1.0f / h, -(top - h) / h};
}

// Rotates (0, 0, -1) by the quaternion, so the identity gives (0, 0, -1). The result is normalised
// at the end, so the quaternion need not have unit length.
std::array<float, 3> view_direction(const Quat& q) {
  // v (w^2 - |q|^2) + 2 (q.v) q + 2 w (q x v) with v = (0, 0, -1).
  const float qq = q.x * q.x + q.y * q.y + q.z * q.z;
  const float dot = -q.z;
  const std::array<float, 3> cross{-q.y, q.x, 0.0f};  // q x (0, 0, -1)
  std::array<float, 3> d{2.0f * dot * q.x + 2.0f * q.w * cross[0], 2.0f * dot * q.y + 2.0f * q.w * cross[1],
                         -(q.w * q.w - qq) + 2.0f * dot * q.z + 2.0f * q.w * cross[2]};
  const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  const float inv = 1.0f / len;
  // A zero or NaN quaternion has no usable length; the unrotated direction stands in for it.
  if (!(inv > 0.0f) || !std::isfinite(inv)) return {0.0f, 0.0f, -1.0f};
  return {d[0] * inv, d[1] * inv, d[2] * inv};
}

// Replaces each unusable part by its default and leaves the rest, so a bad target does not cost
// the user the zoom or the rotation. `reason` receives the names of the replaced parts, each with
// a leading space, or an empty string when the camera was fine; the caller decides by that whether
// to write a note.
ViewCamera usable_camera(const ViewCamera& camera, std::string* reason) {
  const ViewCamera defaults;
  ViewCamera out = camera;
  std::string why;
  const zaruziru::Vector3& t = camera.target;
  if (!std::isfinite(t.x) || !std::isfinite(t.y) || !std::isfinite(t.z)) {
    out.target = defaults.target;
    why += " target";
  }
  if (!std::isfinite(camera.distance) || !(camera.distance > 0.0f)) {
    out.distance = defaults.distance;
    why += " distance";
  }
  // The upper limit stays just under pi, where the tangent of half the angle would run away.
  if (!std::isfinite(camera.fov) || !(camera.fov > 0.0f) || !(camera.fov < 3.14159f)) {
    out.fov = defaults.fov;
    why += " field-of-view";
  }
  const Quat& q = camera.rotation;
  const float norm = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  // The angles are reset together with the quaternion so that the two descriptions of the rotation
  // agree.
  if (!std::isfinite(norm) || !(norm > 1e-12f)) {
    out.rotation = defaults.rotation;
    out.azimuth = defaults.azimuth;
    out.elevation = defaults.elevation;
    why += " rotation";
  }
  // The box is optional, so a bad one is dropped rather than replaced. The break is required:
  // after the reset there is no box left for the loop to read.
  if (out.fitted_box) {
    for (int i = 0; i < 3; ++i)
      if (!std::isfinite(out.fitted_box->min[i]) || !std::isfinite(out.fitted_box->max[i])) {
        out.fitted_box.reset();
        why += " fitted-box";
        break;
      }
  }
  if (reason) *reason = why;
  return out;
}

// Returns how many model units one paper unit covers. A viewport 100 high on the sheet that shows
// 5000 units has s = 0.02 and gives 50. Without a usable view height the stored scale is taken,
// and failing that 1.
std::optional<float> paper_linetype_scale(double view_height, double paper_height, double stored_scale) {
  double s = 1.0;
  if (std::fabs(view_height) > 1e-9) {
    s = paper_height / view_height;
  } else if (std::fabs(stored_scale) > 1e-9) {
    s = stored_scale;
  }
  // Turns away zero, negative and non-finite scales; the caller then keeps the linetype scale the
  // camera itself set.
  if (!(s > 1e-9) || !std::isfinite(s)) return std::nullopt;
  return static_cast<float>(1.0 / s);
}

// Needs `camera` to be set, since it is dereferenced untested; `environment` may be null, and the
// uniforms then keep what render_view gave them.
ViewportCamera viewport_camera_block(const CameraInputs& in) {
  const ViewCamera& camera = *in.camera;
  ViewportCamera out;
  // The camera is set up for the whole viewport, not just its visible part. Otherwise a viewport
  // pushed partly off the window would squeeze its picture instead of being cut off.
  const ViewportRect size{0.0f, 0.0f, std::max(in.rect[2], 1.0f), std::max(in.rect[3], 1.0f)};
  Uniforms u = camera.render_view(size, in.lwdisplay);
  if (in.linetype_scale) u.linetype_scale = *in.linetype_scale;
  const VisibleTransform t = visible_transform(in.rect, in.visible);
  // Stored by columns, with the shift in the fourth one. It is thus multiplied by w and survives
  // the perspective division as a plain shift on the screen.
  const Mat4f s{{{t.scale_x, 0, 0, 0}, {0, t.scale_y, 0, 0}, {0, 0, 1, 0}, {t.translate_x, t.translate_y, 0, 1}}};
  u.view_rot = matrix_product(s, u.view_rot);
  // From here on the size is that of the visible part, matching the stretched matrix.
  u.viewport_size = {in.visible.size[0], in.visible.size[1]};
  // Fractions of the drawing area: 300 visible pixels in a window 800 wide give 0.375.
  out.screen_rect = {in.visible.lo[0] / in.width, in.visible.lo[1] / in.height, in.visible.size[0] / in.width,
                     in.visible.size[1] / in.height};
  u.flat_shade = in.flat_shading ? 1.0f : 0.0f;
  u.transparency_enable = in.transparency ? 1.0f : 0.0f;
  if (in.environment) {
    const ViewEnvironment& env = *in.environment;
    if (env.visual_style) {
      const DecodedVisualStyle& vs = *env.visual_style;
      // Bit 0 of the modifier enables the style's opacity and bit 1 its specular value. Without
      // bit 1 the uniform gets -1, outside the valid 0..1, to mark it as absent; with it a stored
      // 40 becomes 0.4. Brightness is divided by 10 and clamped, so -5 gives -0.5 and 50 gives 1.
      const bool opacity = (vs.face_modifier & 1) != 0;
      const bool specular = (vs.face_modifier & 2) != 0;
      u.visual_style = {static_cast<float>(vs.face_color_mode), opacity ? vs.face_opacity : 1.0f,
                        specular ? std::clamp(vs.face_specular / 100.0f, 0.0f, 1.0f) : -1.0f,
                        std::clamp(vs.brightness / 10.0f, -1.0f, 1.0f)};
      u.visual_style_color = vs.mono_color.value_or(std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f});
    }
    const ViewBackground& b = env.background;
    u.viewport_background = b.viewport_background;
    u.background_top = b.background_top;
    u.background_middle = b.background_middle;
    u.background_bottom = b.background_bottom;
    u.background_aux0 = b.background_aux0;
    u.background_aux1 = b.background_aux1;
    u.background_params = b.background_params;
    u.background_image_params = b.background_image_params;
    u.background_image_transform = b.background_image_transform;
    u.environment_params = b.environment_params;
    u.view_tone = {env.tone[0], env.tone[1], 0.0f, 0.0f};
    u.fog_color = b.fog_color;
    u.fog_params = b.fog_params;
    u.fog_distances = b.fog_distances;
    out.background_image = b.background_image;
    out.environment_image = b.environment_image;
  }
  const Mat4f r = quat_to_matrix3(camera.rotation);
  u.environment_view = r;
  out.compass_rotation = r;
  // The compass turns with the camera alone, while the cube also takes up the model orientation.
  out.cam_rotation = matrix_product(r, in.cube_orientation);
  out.view_dir = view_direction(camera.rotation);
  out.uniforms = u;
  return out;
}

// Returns nothing when no whole pixel of the viewport is visible. The steps build on each other:
// the environment decides the switches, the wire generation decides the content id, and the glyphs
// need both that id and the draw depths.
std::optional<ViewportData> build_viewport_data(Scene& scene, DrawingViews& views, const ViewportRequest& request,
                                                const ViewportBuildInputs& inputs) {
  const zaruziru::Document& document = scene.document;
  const bool model_layout = scene.layout_name == kModelLayout;
  const zaruziru::Viewport* paper_vp =
      request.viewport.is_null() ? nullptr : document.get_entity_as<zaruziru::Viewport>(request.viewport);

  // 1. and 2. Render settings and display switches.
  const std::shared_ptr<const ViewEnvironment> env = view_environment(scene, views, request);
  const DisplaySwitches switches = display_switches(request.render_mode, env->visual_style);

  // 3. The visible part.
  const std::optional<VisiblePart> visible = visible_part(request.rect, inputs.width, inputs.height);
  // Leaving here spares a viewport outside the window the search for its wires.
  if (!visible) return std::nullopt;

  // A camera the frame cannot use (not finite, no view height) is drawn as the default view, with a
  // note, rather than as an empty frame.
  std::string camera_note;
  // The steps below work with this copy; only the trace line prints the eye of the camera as
  // requested.
  const ViewCamera camera = usable_camera(request.camera, &camera_note);

  // 4. The space's wires.
  const Handle model_block = scene.model_space_block_handle().value_or(Handle{});
  // Later calls receive the address of this set, so it has to live to the end of the function. An
  // empty set is passed as null, so a viewport that freezes nothing asks for the same build as one
  // without a filter.
  HandleSet frozen;
  std::optional<Handle> scale;
  ResidentBuild build;
  Handle content_block;
  if (request.paper_sheet) {
    content_block = scene.active_layout_block().value_or(Handle{});
    scale = scene.default_annotation_scale();
    build = scene.full_build(content_block, std::nullopt, scale, nullptr, std::nullopt, nullptr);
  } else if (paper_vp) {
    // A paper-space viewport looks at model space, with its own frozen layers and its own
    // annotation scale.
    content_block = model_block;
    frozen = frozen_layers_of(*paper_vp);
    scale = scene.viewport_annotation_scale(request.viewport);
    build = scene.full_build(model_block, std::nullopt, scale, frozen.empty() ? nullptr : &frozen, request.viewport,
                             nullptr);
  } else if (request.tile) {
    content_block = model_block;
    scale = scene.annotation_scale_by_name(document.header.cannoscale);
    build = scene.full_build(model_block, std::nullopt, scale, nullptr, std::nullopt, nullptr);
  } else {
    // Here `scale` stays empty, and the content lists below are asked for without one as well.
    content_block = scene.current_space_block_handle().value_or(Handle{});
    build = scene.current_space_build(nullptr);
  }
  // The code below dereferences the build, and wire_generation relies on its not being null.
  if (!build) build = empty_wires();
  ViewContentCaches& caches = views.caches;
  const std::uint64_t generation = wire_generation(scene, caches, build);
  const ViewContentCaches::FaceSplit& split = face_split(scene, caches, generation, *build);
  // `others` is set only when the space has 3DFACE wires; else the whole build is shown without a
  // copy.
  std::shared_ptr<const WireList> shown = split.others ? split.others : build;
  // The lowest bit of the id tells mode 1 from the rest and the generation fills the bits above:
  // generation 21 gives 43 in mode 1 and 42 otherwise.
  const std::uint64_t wf = request.render_mode == 1 ? 1 : 0;
  std::uint64_t content_id = 2 * generation + wf;
  // POINT figures sized relative to the view: this view's copy of the wires, another content.
  bool view_points = false;
  if (const std::optional<double> half = view_point_half_size(document.header, 2.0 * camera.view_half_height())) {
    // The lookup goes by the generation of the build, although the figures are scaled from the
    // wires without the faces; both follow from the same generation.
    const ViewContentCaches::PointFigureEntry& figures =
        point_figures(scene, caches, generation, point_size_step(*half), *shown);
    // The copy gets an id of its own, formed like the one above, since its wires differ from those
    // of the build.
    if (figures.wires) {
      shown = figures.wires;
      content_id = 2 * figures.number + wf;
      view_points = true;
    }
  }

  ViewportData vd;
  vd.instance_id = viewport_key(request);
  vd.wires = shown;
  vd.face3d_wires = split.faces;
  vd.wire_content_id = content_id;
  // The patch is handed on only when it leads to exactly this generation and the view shows no
  // resized copy of the wires. It comes with the id of the content it starts from, mode bit
  // included: from generation 20 in mode 1 that is 41.
  if (const PendingWirePatch& pending = scene.pending_wire_patch;
      !view_points && pending.patch && pending.to_generation == generation) {
    vd.wire_patch = std::make_pair(2 * pending.from_generation + wf, pending.patch);
  }

  // 5. The trace line.
  zaruziru::diagnostic_trace("DIAG build_vp base_arc={} all_wires={} layout={} tile={} paper={} eye={}",
                               build->size(), shown->size(), scene.layout_name,
                               request.tile ? fmt::format("Some({})", *request.tile) : std::string("None"),
                               request.paper_sheet, debug_point(request.camera.eye_position()));

  // 6. Preview overlays belong to the space the user works in.
  const bool active_space = model_layout || request.paper_sheet != views.active_paper_viewport.has_value();
  vd.annotation_context_wires = empty_wires();
  // With no viewport active the sheet takes the previews and its viewports do not; once one is
  // active it is the other way round. In the model layout each request gets them.
  if (active_space) {
    PreviewLists preview = active_preview_lists(scene, views.preview, services::text_atlas_generation());
    vd.preview_wires = std::move(preview.wires);
    vd.preview_hatches = std::move(preview.fills);
    vd.preview_text_verts = std::move(preview.glyphs);
    vd.separate_preview_overlay = preview.separate;
    vd.annotation_context_wires =
        annotation_context_wires(scene, views, annotation_view(scene, request, frozen.empty() ? nullptr : &frozen));
  } else {
    // Shared empty lists instead of null pointers.
    vd.preview_wires = empty_wires();
    vd.preview_hatches = empty_hatches();
    vd.preview_text_verts = empty_text_verts();
    vd.separate_preview_overlay = false;
  }

  // 7. Camera and uniforms.
  CameraInputs camera_in;
  camera_in.rect = request.rect;
  camera_in.visible = *visible;
  camera_in.width = inputs.width;
  camera_in.height = inputs.height;
  camera_in.lwdisplay = document.header.lwdisplay;
  camera_in.flat_shading = switches.flat_shading;
  camera_in.transparency = views.transparency;
  // A borrowed pointer; `env` holds the environment until the function returns.
  camera_in.environment = env.get();
  // The same condition as in viewcube_hover. The two must stay alike, or the region found under
  // the pointer would not be the one drawn there.
  if (model_layout || views.active_paper_viewport) camera_in.cube_orientation = views.viewcube_orientation;
  // Applies to views through a VIEWPORT on a sheet while the drawing's PSLTSCALE is on; otherwise
  // the camera's own linetype scale stands.
  if (paper_vp && !request.tile && !request.paper_sheet && document.header.psltscale) {
    camera_in.linetype_scale = paper_linetype_scale(paper_vp->view_height, paper_vp->height, paper_vp->further_scale);
  }
  if (!camera_note.empty()) zaruziru::diagnostic_trace("DIAG build_vp unusable camera:{} replaced by the default", camera_note);
  // Points to the local, checked camera and has to be set before the call below, which reads it at
  // once.
  camera_in.camera = &camera;
  ViewportCamera cam = viewport_camera_block(camera_in);
  // Copied before the lights are filled in: view_materials_and_lights writes into vd.uniforms, and
  // a later copy would overwrite its fields.
  vd.uniforms = cam.uniforms;
  view_materials_and_lights(scene, views.lights, vd.uniforms, content_block, frozen.empty() ? nullptr : &frozen,
                            request, camera);
  vd.view_dir = cam.view_dir;
  vd.cam_rotation = cam.cam_rotation;
  vd.compass_rotation = cam.compass_rotation;
  vd.screen_rect = cam.screen_rect;
  vd.background_image = std::move(cam.background_image);
  vd.environment_image = std::move(cam.environment_image);

  // 8. Content lists.
  SpaceContentRequest content;
  // Block, frozen layers and annotation scale are those the wires were built with, so that fills
  // and images show the same selection of the drawing.
  content.block = content_block;
  content.viewport = paper_vp ? std::optional<Handle>(request.viewport) : std::nullopt;
  content.annotation_scale = scale;
  content.frozen_layers = frozen.empty() ? nullptr : &frozen;
  content.show_all_annotative = scene.annotation_show_all();
  content.background = model_layout ? scene.model_background : scene.paper_background;
  if (request.paper_sheet) content.sheet = paper_sheet_rect(scene);
  const SpaceContents contents = space_contents(scene, caches, content);
  vd.hatches = contents.fills ? contents.fills : empty_hatches();
  vd.wipeout_hatches = contents.wipeouts ? contents.wipeouts : empty_hatches();
  vd.images = contents.images ? contents.images : empty_images();
  // The sheet itself shows no meshes: those of model space reach it through its viewports.
  vd.meshes = request.paper_sheet ? empty_meshes() : scene.filtered_space_meshes(request.viewport, frozen);
  // Has to be ready before the glyphs, which add the depth of their wire to each vertex.
  const std::shared_ptr<const DrawDepthTable> depths = draw_depth_table(scene, caches);
  vd.draw_depths = depths;
  vd.text_verts = text_vertices(scene, caches, vd.wire_content_id, text_space_key(scene, request),
                                space_content_key(content), *shown, *depths);
  vd.clip_boundary_ndc = empty_clip_boundary();
  // Uses the same transform as the camera block, which keeps the clip outline on the picture when
  // the viewport is cut by the window's edge.
  if (paper_vp && !model_layout) vd.clip_boundary_ndc = paper_clip_boundary(scene.document, *paper_vp, visible_transform(request.rect, *visible));

  // 9. Final switches and identifiers.
  vd.hover_region = request.active ? inputs.hover_region : std::nullopt;
  // The cube and its highlight belong to the active viewport only, so a layout with several tiles
  // shows one cube.
  vd.show_viewcube = inputs.show_viewcube && request.active;
  vd.force_rasterize = inputs.force;
  vd.fill_mode = document.header.fillmode;
  vd.view_wireframe = switches.view_wireframe;
  vd.show_2d_solid_fills = switches.show_2d_solid_fills;
  vd.mesh_fill = switches.mesh_fill;
  vd.show_3d_edges = switches.show_3d_edges;
  vd.hidden_line = switches.hidden_line;
  // A paper-space viewport is drawn on its sheet without clearing, unless its VIEWPORT names a
  // background of its own, which then fills the viewport's clip boundary.
  vd.skip_background = !request.paper_sheet && !model_layout && !(paper_vp && paper_vp->background &&
                                                                  env->background.background_params[0] != 0.0f);
  vd.model_space = model_layout;
  vd.skip_hatch = false;
  // Hatches are left out for 130 ms after the view last changed, which keeps panning and zooming
  // fluid. With a change at 1000 ms, a frame at 1100 skips them and one at 1130 draws them again.
  // The sheet is exempt.
  if (hatch_lod_enabled() && !request.paper_sheet) {
    ViewState& view = views.view;
    const std::int64_t now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count();
    // The first viewport built after a change starts the clock; those that follow in the same
    // frame find the generation already noted and share its start time.
    if (view.lod_generation != view.viewport_generation) {
      view.lod_generation = view.viewport_generation;
      view.lod_changed_ms = now_ms;
    }
    if (view.lod_changed_ms) vd.skip_hatch = now_ms - *view.lod_changed_ms < 130;
    // Only ever set here, so it ends up true when at least one viewport of the frame went without
    // hatches.
    if (vd.skip_hatch) view.hatches_left_out = true;
  }
  // Taken once, so that the handles and the digest describe the same selection.
  const SelectionSnapshot selection = scene.selection_cache();
  vd.selected_handles = sorted_handles(selection.handles, caches.selected_source, caches.selected_sorted);
  vd.selected_sig = selection.digest_all;
  vd.hover_handles = sorted_handles(scene.focus_related_handles(), caches.hover_source, caches.hover_sorted);
  vd.selection_generation = scene.selection_generation;
  vd.geometry_epoch = scene.document_stamp;
  vd.camera_generation = views.view.viewport_generation;
  // Every orthographic view, its fit included, draws its curves within the wires' deviation of the
  // true curves: a stored chord that the view's scale shows farther off is drawn re-sampled.
  vd.refine_curves = !camera.perspective;
  return vd;
}

// Consumes the viewport's refresh mark and turns it into a forced build. The erase stands first in
// the condition on purpose: behind `inputs.force` it would be skipped by short-circuiting, and the
// mark would force a later frame as well.
std::optional<ViewportData> build_frame_viewport(Scene& scene, DrawingViews& views, const ViewportRequest& request,
                                                 ViewportBuildInputs inputs) {
  // A caller that forces the build itself counts as well.
  inputs.force = scene.viewport_refresh_marks.erase(viewport_key(request)) > 0 || inputs.force;
  return build_viewport_data(scene, views, request, inputs);
}

std::shared_ptr<const std::vector<Handle>> cached_paper_layout_viewports(const Scene& scene, ViewContentCaches& caches) {
  ViewContentCaches::PaperViewports& kept = caches.paper_viewports;
  // `filled` tells a list that was never made from a valid one whose key happens to equal the
  // initial values.
  if (kept.filled && kept.layout == scene.layout_name && kept.shown_block == scene.space_block &&
      kept.stamp == scene.document_stamp)
    return kept.handles;
  kept.filled = true;
  kept.layout = scene.layout_name;
  kept.shown_block = scene.space_block;
  kept.stamp = scene.document_stamp;
  // A new list is made rather than the old one changed, so a caller still holding the earlier
  // pointer keeps a consistent list.
  kept.handles = std::make_shared<const std::vector<Handle>>(paper_layout_viewports(scene));
  return kept.handles;
}

// Places a viewport on the window as x, y, width and height in pixels. With the sheet centred on
// (0, 0), a half height of 100 and a window of 800 x 400, a viewport of 100 x 50 centred on (50,
// 0) gives {400, 150, 200, 100}. The mapping uses only the target's x and y, so it holds for a
// camera that looks straight down on the sheet.
std::optional<std::array<float, 4>> paper_viewport_pixel_rect(const Scene& scene, const ViewCamera& sheet_camera,
                                                              Handle viewport, float width, float height) {
  const auto* vp = scene.document.get_entity_as<zaruziru::Viewport>(viewport);
  if (!vp || !(width >= 1.0f) || !(height >= 1.0f)) return std::nullopt;
  const double h = sheet_camera.view_half_height();
  const double w = static_cast<double>(width) / height * h;
  const double tx = sheet_camera.target.x, ty = sheet_camera.target.y;
  const double cx = vp->center.x, cy = vp->center.y, hw = vp->width / 2.0, hh = vp->height / 2.0;
  const double left = (cx - hw - tx + w) / (2.0 * w) * width;
  const double right = (cx + hw - tx + w) / (2.0 * w) * width;
  // Measured down from the upper edge of the view, because sheet y points up and pixel rows count
  // downwards.
  const double top = (ty + h - (cy + hh)) / (2.0 * h) * height;
  const double bottom = (ty + h - (cy - hh)) / (2.0 * h) * height;
  if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) || !std::isfinite(bottom))
    return std::nullopt;
  // At least one pixel each way, so a viewport of no size still yields a rectangle that
  // visible_part can accept.
  return std::array<float, 4>{static_cast<float>(left), static_cast<float>(top),
                              std::max(static_cast<float>(right - left), 1.0f),
                              std::max(static_cast<float>(bottom - top), 1.0f)};
}

// Keeps the target and zoom of the live camera but forces a flat view from above, since a sheet
// cannot be tilted. Quaternion and angles are set together so that they agree.
ViewCamera sheet_camera_of(const ViewCamera& live) {
  ViewCamera c = live;
  c.rotation = quat_from_euler(0.0f, kHalfPi, 0.0f);
  c.azimuth = 0.0f;
  c.elevation = kHalfPi;
  c.perspective = false;
  return c;
}

// The order of the list is the order of the frame's viewports: the sheet comes first and its
// viewports follow, to be drawn on top of it.
std::vector<ViewportRequest> layout_viewport_requests(const Scene& scene, DrawingViews& views, float width,
                                                      float height, std::uint8_t render_mode) {
  std::vector<ViewportRequest> out;
  const ViewState& view = views.view;
  if (scene.layout_name == kModelLayout) {
    model_viewport_entries(view.model_viewports, width, height, view.active_index(), view.camera, render_mode, out);
    return out;
  }
  ViewportRequest sheet;
  sheet.camera = sheet_camera_of(view.camera);
  sheet.rect = {0.0f, 0.0f, width, height};
  sheet.paper_sheet = true;
  out.push_back(sheet);
  const std::shared_ptr<const std::vector<Handle>> viewports = cached_paper_layout_viewports(scene, views.caches);
  for (const Handle h : *viewports) {
    const auto* vp = scene.document.get_entity_as<zaruziru::Viewport>(h);
    // The first status bit is the switch that turns the viewport on.
    if (!vp || !vp->status_flags[0] || !scene.is_entity_shown(h)) continue;
    // Computed from the sheet's camera and not the live one, so that the rectangle matches the
    // sheet as drawn.
    const std::optional<std::array<float, 4>> rect = paper_viewport_pixel_rect(scene, sheet.camera, h, width, height);
    const std::optional<ViewCamera> camera = viewport_camera(scene, h);
    // A viewport without a rectangle or a camera is dropped alone, with a trace line; the others
    // are still drawn.
    if (!rect || !camera) {
      zaruziru::diagnostic_trace("DIAG paper_view viewport {} left out: no {}", h.value, rect ? "view" : "place on the sheet");
      continue;
    }
    // Only noted: the request is still made, with the rectangle already widened to one pixel.
    if (!(vp->width > 0.0) || !(vp->height > 0.0))
      zaruziru::diagnostic_trace("DIAG paper_view viewport {} of size {} x {} drawn at its smallest", h.value, vp->width, vp->height);
    ViewportRequest request;
    request.camera = *camera;
    request.rect = *rect;
    request.viewport = h;
    request.active = views.active_paper_viewport == h;
    // The mode chosen by the user applies to the viewport being worked in; the others keep the
    // mode stored in the drawing.
    request.render_mode = request.active ? render_mode : vp->render_mode;
    out.push_back(request);
  }
  return out;
}

// Builds the whole frame on each call and relies on the caches for speed. The window size and view
// scale are stored before any viewport is built.
Primitive build_layout_primitive(Scene& scene, DrawingViews& views, std::array<float, 2> size,
                                 const FrameSettings& settings) {
  const auto start = std::chrono::steady_clock::now();
  // Taken out of the views, so that one navigation sample is reported by one frame only.
  std::optional<NavPerfSample> sample = std::exchange(views.nav_perf, std::nullopt);
  const std::optional<std::uint64_t> hover = views.hover_region;
  views.view.window_size = size;
  // Each viewport's build says whether it left the hatches out of this frame.
  views.view.hatches_left_out = false;
  // Gets the raw size, so a collapsed window leaves the stored scale alone, while the viewports
  // below are built for at least one pixel.
  store_view_scale(scene, views, size[0], size[1]);
  const float w = std::max(size[0], 1.0f);
  const float h = std::max(size[1], 1.0f);

  Primitive frame = empty_primitive(settings);
  const std::vector<ViewportRequest> requests = layout_viewport_requests(scene, views, w, h, settings.render_mode);
  // Each viewport's refresh mark is consumed as the viewport is built.
  for (const ViewportRequest& request : requests) {
    std::optional<ViewportData> vd =
        build_frame_viewport(scene, views, request, {w, h, hover, settings.show_viewcube, false});
    // Viewports without a visible pixel give nothing, so the frame may hold fewer entries than
    // there were requests.
    if (vd) frame.viewports.push_back(std::move(*vd));
  }
  if (sample) {
    // Covers everything since the start of the function, the list of requests included.
    sample->build_ms = milliseconds_since(start);
    frame.nav_perf = sample;
  }
  return frame;
}

}  // namespace vorn::scene
