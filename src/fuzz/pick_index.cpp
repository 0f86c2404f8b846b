// Fuzzes picking over render data decoded from the bytes: wires with any coordinates (NaN,
// infinities, 1e300), snap points of any kind byte, meshes with indices past their vertices; the
// index is built and a point pick, a rectangle selection, a mesh pick and a snap search run on it.
// One input runs on one thread: the index is the same on any number, and for a few dozen wires the
// pool's threads, waking and spinning for each parallel step, cost more than the work.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <tbb/task_arena.h>

#include "scene/pick/interaction_index.hpp"
#include "scene/pick/point_pick.hpp"
#include "scene/pick/rect_select.hpp"
#include "snap/object_snap.hpp"

namespace {

using namespace vorn;

// Turns the input into values in a fixed order. A used-up input goes on giving zero bytes, which
// make coordinate() 0 but wide() 1e300.
class Bytes {
 public:
  explicit Bytes(std::span<const std::uint8_t> data) : data_(data) {}
  std::uint8_t byte() { return pos_ < data_.size() ? data_[pos_++] : 0; }
  std::uint32_t u32() {
    std::uint32_t v = 0;
    // The lowest byte comes first on any machine: 00 00 80 3f gives 0x3f800000, the bits of 1.0f.
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{byte()} << (8 * i);
    return v;
  }
  // A coordinate: raw bits (NaN, infinities, denormals) or one of a few telling values.
  float coordinate() {
    static constexpr float kSpecial[] = {0.0f, 1.0f, -1.0f, 1e30f, -1e30f, std::numeric_limits<float>::infinity(),
                                         std::numeric_limits<float>::quiet_NaN(), 3.4028235e38f, 1e-30f};
    const std::uint8_t pick = byte();
    if (pick < 9) return kSpecial[pick];
    // Picks 9 to 127 scale a signed byte by 1 to 119, which gives whole numbers up to 15232 in
    // size. Pick 10 with byte 0xfe gives -2 * 2 = -4.
    if (pick < 128) return static_cast<float>(static_cast<std::int8_t>(byte())) * (pick - 8);
    return std::bit_cast<float>(u32());
  }
  double wide() {
    // From 2 up the pick itself is discarded and a coordinate is read from the bytes after it.
    const std::uint8_t pick = byte();
    if (pick == 0) return 1e300;
    if (pick == 1) return -std::numeric_limits<double>::infinity();
    return coordinate();
  }
  bool empty() const { return pos_ >= data_.size(); }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
};

Point3f point3(Bytes& b) { return {b.coordinate(), b.coordinate(), b.coordinate()}; }

WireModel read_wire(Bytes& b) {
  WireModel w;
  const std::uint8_t name = b.byte();
  // Only twenty numeric names exist, so several wires often share one. The others do not read as a
  // 64-bit handle: 2^64 with a plus sign is one past the largest value, and "x" is no number.
  w.name = name < 200 ? std::to_string(name % 20) : name < 230 ? "+18446744073709551616" : "x";
  for (int i = b.byte() % 48; i > 0; --i) w.points.push_back(point3(b));
  // Counted apart from points, so the two lists may differ in length.
  for (int i = b.byte() % 48; i > 0; --i) w.points_low.push_back(point3(b));
  w.aabb = {b.coordinate(), b.coordinate(), b.coordinate(), b.coordinate()};
  for (int i = b.byte() % 8; i > 0; --i) w.snap_pts.push_back({{b.wide(), b.wide(), b.wide()}, static_cast<SnapPointKind>(b.byte() % 9)});
  for (int i = b.byte() % 8; i > 0; --i) w.key_vertices.push_back({b.wide(), b.wide(), b.wide()});
  // Up to 15 corners, not rounded to whole triangles, so the picking code also meets a last
  // triangle of one or two corners.
  for (int i = b.byte() % 16; i > 0; --i) w.fill_tris.push_back(point3(b));
  for (int i = b.byte() % 16; i > 0; --i) w.pick_tris.push_back(point3(b));
  for (int i = b.byte() % 16; i > 0; --i) w.text_verts.push_back(TextVertex{point3(b), point3(b)});
  for (int i = b.byte() % 3; i > 0; --i) {
    w.tangent_geoms.push_back({static_cast<std::uint32_t>(b.byte() % 3),
                               {b.coordinate(), b.coordinate(), b.coordinate(), b.coordinate(), b.coordinate(), b.coordinate()}});
  }
  w.line_weight_px = b.coordinate();
  return w;
}

struct Mesh {
  std::vector<Point3f> verts, verts_low;
  std::vector<std::uint32_t> indices;
};

void pick_and_snap(const std::uint8_t* data, std::size_t size) {
  Bytes b(std::span<const std::uint8_t>(data, size));
  auto wires = std::make_shared<std::vector<WireModel>>();
  // Stops at the end of the input, since further wires would all be the same empty one.
  for (int i = b.byte() % 24; i > 0 && !b.empty(); --i) wires->push_back(read_wire(b));
  std::vector<Mesh> meshes(b.byte() % 4);
  for (Mesh& m : meshes) {
    for (int i = b.byte() % 24; i > 0; --i) m.verts.push_back(point3(b));
    // Most indices lie in 0 to 29 against at most 23 vertices, so they fall on both sides of the
    // end; the rest are any 32-bit value. verts_low stays empty.
    for (int i = b.byte() % 36; i > 0; --i) m.indices.push_back(b.byte() < 200 ? b.byte() % 30 : b.u32());
  }

  // The wires must not change from here on: the index is built from them and the pick result is
  // compared with their addresses.
  const pick::InteractionIndex index = pick::InteractionIndex::build(*wires, {});
  pick::PickView view;
  const bool raw_view = b.byte() & 1;
  for (float& v : view.matrix) v = raw_view ? b.coordinate() : 0.0f;
  // A plain view that scales x and y by 0.01, so that ordinary coordinates can land in the window;
  // raw matrices seldom let a pick get that far.
  if (!raw_view) view.matrix = {0.01f, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, 0.001f, 0, 0, 0, 0.5f, 1.0f};
  view.origin = {b.wide(), b.wide(), b.wide()};
  view.viewport = {0, 0, b.coordinate(), b.coordinate()};
  const pick::WindowPoint p{b.coordinate(), b.coordinate()};
  const std::array<double, 3> plane{b.wide(), b.wide(), 0.0};

  const pick::InteractionOverlay overlay = pick::overlay_at_cursor(index, wires, view, plane, 16);
  const std::string* name = pick::pick_at_point(p, overlay, view, b.byte() & 1, b.coordinate());
  // The result must be the address of a name inside the wires, not of a copy that could be gone by
  // the time it is read. Null means nothing was hit.
  if (name && (name < &(*wires)[0].name || name > &wires->back().name)) __builtin_trap();
  const auto candidates = pick::candidate_handles_in_rect(overlay, nullptr, nullptr);
  const pick::WindowPoint q{b.coordinate(), b.coordinate()};
  const pick::InteractionOverlay area = pick::overlay_query(index, wires, {b.wide(), b.wide(), b.wide(), b.wide()});
  (void)pick::select_handles_in_screen_rect(p, q, true, area, view);
  (void)pick::select_handles_in_screen_rect(p, q, false, overlay, view);

  std::vector<pick::MeshCandidate> sets;
  // The handle is the set's position, taken before the set is added, so handles run from 0. Both
  // geometries of a candidate get the same data.
  for (const Mesh& m : meshes) sets.push_back({sets.size(), {m.verts, m.verts_low, m.indices}, {m.verts, m.verts_low, m.indices}});
  (void)pick::pick_handles_at_point(p, view, sets, false);
  for (const auto& set : sets) (void)pick::pick_rect_test(p, q, true, set.handle, &set.first, view);

  snap::ObjectSnapSettings settings = snap::startup_snap_settings();
  settings.grid_snap = b.byte() & 1;
  // Adds one mode to the startup set; a mode already there changes nothing.
  settings.enabled_modes.insert(static_cast<snap::SnapMode>(b.byte() % 14));
  if (b.byte() & 1) settings.base_point = std::array<float, 3>{b.coordinate(), b.coordinate(), b.coordinate()};
  // The query repeats the cursor and view of the picks, and is run first on the overlay's hits,
  // then on all wires.
  snap::SnapQuery query;
  query.plane_point = plane;
  query.cursor = {p.x, p.y};
  query.view_projection = view.matrix;
  query.eye = view.origin;
  query.viewport = view.viewport;
  (void)snap::find_object_snap(settings, query, snap::InteractionHits::from_overlay(overlay));
  (void)snap::find_object_snap(settings, query, std::span<const WireModel>(*wires));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Made once and kept for all inputs. Parallel steps started inside execute stay in this arena,
  // and execute returns only when the work is done, so capturing data and size by reference is
  // sound.
  static tbb::task_arena one_thread(1);
  one_thread.execute([&] { pick_and_snap(data, size); });
  return 0;
}
