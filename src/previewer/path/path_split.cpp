#include "previewer/path/path_split.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include <tbb/parallel_for.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records/blocks.hpp"
#include "previewer/path/path_records.hpp"
#include "previewer/path/text_rules.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::previewer::path {
namespace {

constexpr double kCoincidence = 1e-20;
constexpr double kOnLine = 1e-10;
constexpr double kInteriorLow = 2.220446049250313e-16;
constexpr double kInteriorHigh = 0.9999999999999998;
constexpr double kStraightBulge = 1e-12;
constexpr double kSplitBulge = 2.220446049250313e-16;
constexpr double kDegenerateChord2 = 2.220446049250313e-16;
constexpr double kDegenerateChord = 1e-12;
constexpr double kAngleSlack = 1e-12;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

double reduce_angle(double a) {
  double r = std::fmod(a, kTwoPi);
  if (r < 0.0) r += kTwoPi;
  return r;
}

struct SegmentPoint {
  double t;
  double x;
  double y;
};

SegmentPoint nearest_on_segment(const zaruziru::LwVertex& a, const zaruziru::LwVertex& b, double ex, double ey) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double bulge = a.bulge;
  if (std::abs(bulge) <= kStraightBulge) {
    const double length2 = dx * dx + dy * dy;
    double t = 0.0;
    if (length2 > kDegenerateChord2) t = std::clamp(((ex - a.x) * dx + (ey - a.y) * dy) / length2, 0.0, 1.0);
    return {t, a.x + t * dx, a.y + t * dy};
  }
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length <= kDegenerateChord) return {0.0, a.x, a.y};
  const double offset = (1.0 - bulge * bulge) * length / (4.0 * bulge);
  const double mx = (a.x + b.x) / 2.0 + offset * (-dy / length);
  const double my = (a.y + b.y) / 2.0 + offset * (dx / length);
  const double radius = std::hypot(a.x - mx, a.y - my);
  const double alpha = std::atan2(a.y - my, a.x - mx);
  const double beta = std::atan2(ey - my, ex - mx);
  const double theta = 4.0 * std::atan(bulge);
  double delta = 0.0;
  bool outside = false;
  if (theta > 0.0) {
    delta = reduce_angle(beta - alpha);
    outside = delta > theta + kAngleSlack;
  } else {
    delta = -reduce_angle(alpha - beta);
    outside = delta < theta - kAngleSlack;
  }
  if (!outside) {
    const double t = std::clamp(delta / theta, 0.0, 1.0);
    const double angle = alpha + theta * t;
    return {t, mx + radius * std::cos(angle), my + radius * std::sin(angle)};
  }
  const double da = (ex - a.x) * (ex - a.x) + (ey - a.y) * (ey - a.y);
  const double db = (ex - b.x) * (ex - b.x) + (ey - b.y) * (ey - b.y);
  if (da <= db) return {0.0, a.x, a.y};
  return {1.0, b.x, b.y};
}

bool coincides(const zaruziru::LwVertex& v, const zaruziru::Vector3& e, double dz2) {
  return (e.x - v.x) * (e.x - v.x) + (e.y - v.y) * (e.y - v.y) + dz2 <= kCoincidence;
}

zaruziru::Vector3 vertex_point(const zaruziru::LwPolyline& line, std::size_t i) {
  const zaruziru::LwVertex v = line.vertices[i];
  return {v.x, v.y, line.elevation};
}

// The part of a split line that a line-number block on it belongs to: by its end text, else the
// part whose outer end is nearer to the block.
zaruziru::Handle part_for_block(const SplitRecord& split, std::string_view end, const zaruziru::Vector3& at) {
  const std::string_view trimmed = zaruziru::trim_unicode_whitespace(end);
  if (zaruziru::ascii_iequals(trimmed, kBranchStart)) return split.first;
  if (zaruziru::ascii_iequals(trimmed, kBranchEnd)) return split.second;
  const auto d2 = [&](const zaruziru::Vector3& p) {
    return (at.x - p.x) * (at.x - p.x) + (at.y - p.y) * (at.y - p.y) + (at.z - p.z) * (at.z - p.z);
  };
  return d2(split.first_end_start) < d2(split.second_end_end) ? split.first : split.second;
}

// A line-number block and the line its branch attribute names.
struct BranchBlock {
  zaruziru::Handle block;
  zaruziru::Handle line;
};

// The block's branch, when it names one.
std::optional<BranchBlock> branch_block(const zaruziru::AnyEntity& entity) {
  const auto* insert = entity.get_if<zaruziru::Insert>();
  const auto* branch = insert ? find_attribute(*insert, kTagBranchHandle) : nullptr;
  if (!branch) return std::nullopt;
  const auto named = parse_handle_text(branch->value);
  if (!named) return std::nullopt;
  return BranchBlock{entity.handle(), *named};
}

// Points every line-number block that names a split line at the part it sits on, following later
// splits of that part. The blocks were found before the splits, which touch no block.
void repoint_line_number_blocks(scene::Scene& scene, const std::vector<SplitRecord>& splits,
                                const std::vector<BranchBlock>& blocks) {
  std::unordered_map<std::uint64_t, const SplitRecord*> by_old;
  for (const SplitRecord& split : splits) by_old.emplace(split.old_handle.value, &split);
  std::vector<zaruziru::EntityPtr> changed;
  for (const BranchBlock& found : blocks) {
    if (!by_old.contains(found.line.value)) continue;
    const auto* entity = scene.document.get_entity(found.block);
    const auto* insert = entity ? entity->get_if<zaruziru::Insert>() : nullptr;
    if (!insert) continue;
    const auto* end = find_attribute(*insert, kTagBranchEnd);
    const std::string_view end_text = end ? std::string_view(end->value) : std::string_view{};
    zaruziru::Handle target = found.line;
    for (auto it = by_old.find(target.value); it != by_old.end(); it = by_old.find(target.value))
      target = part_for_block(*it->second, end_text, insert->insertion_point);
    auto copy = entity->clone();
    find_attribute(*copy->get_if<zaruziru::Insert>(), kTagBranchHandle)->value = handle_text(target);
    changed.push_back(std::move(copy));
  }
  for (auto& entity : changed) scene.replace_entity(std::move(entity));
}

}  // namespace

std::optional<NearestOnPolyline> nearest_point_on_polyline(const zaruziru::LwPolyline& line,
                                                           const zaruziru::Vector3& e) {
  const std::size_t n = line.vertices.size();
  if (n < 2) return std::nullopt;
  const double dz = e.z - line.elevation;
  std::optional<NearestOnPolyline> best;
  zaruziru::LwVertex a = line.vertices[0];
  for (std::size_t k = 0; k + 1 < n; ++k) {
    const zaruziru::LwVertex b = line.vertices[k + 1];
    const SegmentPoint p = nearest_on_segment(a, b, e.x, e.y);
    a = b;
    const double distance = std::sqrt((e.x - p.x) * (e.x - p.x) + (e.y - p.y) * (e.y - p.y) + dz * dz);
    if (!best || distance < best->distance) best = NearestOnPolyline{k, p.t, p.x, p.y, distance};
  }
  return best;
}

std::optional<SplitPlace> split_place(const zaruziru::LwPolyline& line, const zaruziru::Vector3& e) {
  const std::size_t n = line.vertices.size();
  if (n < 2) return std::nullopt;
  const double dz = e.z - line.elevation;
  const double dz2 = dz * dz;
  if (coincides(line.vertices[0], e, dz2) || coincides(line.vertices[n - 1], e, dz2)) return std::nullopt;
  for (std::size_t k = 1; k + 1 < n; ++k) {
    const zaruziru::LwVertex v = line.vertices[k];
    if (coincides(v, e, dz2)) return SplitPlace{k, 0.0, v.x, v.y, true};
  }
  const auto nearest = nearest_point_on_polyline(line, e);
  if (!nearest || !(nearest->distance <= kOnLine)) return std::nullopt;
  if (!(nearest->t > kInteriorLow && nearest->t < kInteriorHigh)) return std::nullopt;
  return SplitPlace{nearest->segment, nearest->t, nearest->x, nearest->y, false};
}

std::pair<zaruziru::LwPolyline, zaruziru::LwPolyline> split_polyline(const zaruziru::LwPolyline& line,
                                                                     const SplitPlace& place) {
  zaruziru::LwPolyline first = line, second = line;
  // The parts are new entities: the document gives them handles of their own.
  first.set_handle(zaruziru::Handle{});
  second.set_handle(zaruziru::Handle{});
  first.vertices = zaruziru::LwVertexList{};
  second.vertices = zaruziru::LwVertexList{};
  const std::size_t n = line.vertices.size();
  const std::size_t k = place.segment;
  if (place.at_vertex) {
    for (std::size_t i = 0; i <= k; ++i) first.vertices.push_back(line.vertices[i]);
    for (std::size_t i = k; i < n; ++i) second.vertices.push_back(line.vertices[i]);
    return {std::move(first), std::move(second)};
  }
  const zaruziru::LwVertex split_from = line.vertices[k];
  const double t = place.t;
  const double w = split_from.start_width + t * (split_from.end_width - split_from.start_width);
  double b1 = 0.0, b2 = 0.0;
  if (std::abs(split_from.bulge) > kSplitBulge) {
    const double theta = 4.0 * std::atan(split_from.bulge);
    b1 = std::tan(t * theta / 4.0);
    b2 = std::tan((theta - t * theta) / 4.0);
  }
  for (std::size_t i = 0; i < k; ++i) first.vertices.push_back(line.vertices[i]);
  zaruziru::LwVertex head = split_from;
  head.bulge = b1;
  head.end_width = w;
  first.vertices.push_back(head);
  zaruziru::LwVertex middle{place.x, place.y};
  middle.start_width = w;
  middle.end_width = w;
  first.vertices.push_back(middle);
  zaruziru::LwVertex tail{place.x, place.y};
  tail.bulge = b2;
  tail.start_width = w;
  tail.end_width = split_from.end_width;
  second.vertices.push_back(tail);
  for (std::size_t i = k + 1; i < n; ++i) second.vertices.push_back(line.vertices[i]);
  return {std::move(first), std::move(second)};
}

namespace {

using SplitPlaces = std::vector<std::pair<zaruziru::Handle, SplitPlace>>;

bool is_split_candidate(const zaruziru::AnyEntity& entity, zaruziru::Handle new_line) {
  const auto* line = entity.get_if<zaruziru::LwPolyline>();
  return line && line->vertices.size() >= 2 && entity.handle() != new_line && has_path_record(entity);
}

// Splits the lines at their places, in order, and notes each split.
void split_at(scene::Scene& scene, const SplitPlaces& places, std::vector<SplitRecord>& splits) {
  for (const auto& [handle, place] : places) {
    // A line on a locked layer cannot be removed, so it is not split either.
    if (scene.is_on_locked_layer(handle)) continue;
    const auto* candidate = scene.document.get_entity_as<zaruziru::LwPolyline>(handle);
    if (!candidate) continue;
    auto [first, second] = split_polyline(*candidate, place);
    const zaruziru::Vector3 start = vertex_point(*candidate, 0);
    const zaruziru::Vector3 finish = vertex_point(*candidate, candidate->vertices.size() - 1);
    scene.delete_entities({handle});
    const auto first_handle = scene.add_entity(std::make_shared<zaruziru::LwPolyline>(std::move(first)));
    const auto second_handle = scene.add_entity(std::make_shared<zaruziru::LwPolyline>(std::move(second)));
    if (!first_handle || !second_handle) continue;
    splits.push_back({handle, *first_handle, *second_handle, start, finish});
  }
}

}  // namespace

std::vector<SplitRecord> split_paths_at_ends(scene::Scene& scene, zaruziru::Handle new_line) {
  std::vector<SplitRecord> splits;
  const auto* line = scene.document.get_entity_as<zaruziru::LwPolyline>(new_line);
  if (!line || line->vertices.size() == 0) return splits;
  const zaruziru::Vector3 first_end = vertex_point(*line, 0);
  const zaruziru::Vector3 last_end = vertex_point(*line, line->vertices.size() - 1);
  // One pass over the drawing finds where either end splits a line, in document order, without
  // copying any line; it notes the line-number blocks and the lines they name as well. The pass is
  // cut into parts read side by side and joined in order, so its outcome is that of one reader.
  struct Found {
    SplitPlaces at_first, at_last;
    std::vector<BranchBlock> blocks;
  };
  const std::vector<zaruziru::EntityPtr>& all = scene.document.iter_entities();
  constexpr std::size_t kPart = 4096;
  std::vector<Found> parts((all.size() + kPart - 1) / kPart);
  tbb::parallel_for(std::size_t{0}, parts.size(), [&](std::size_t part) {
    Found& found = parts[part];
    const std::size_t end = std::min(all.size(), (part + 1) * kPart);
    for (std::size_t i = part * kPart; i < end; ++i) {
      const zaruziru::AnyEntity* entity = all[i].get();
      if (!entity) continue;
      const auto* candidate = entity->get_if<zaruziru::LwPolyline>();
      if (!candidate) {
        if (const auto block = branch_block(*entity)) found.blocks.push_back(*block);
        continue;
      }
      // The geometry decides before the path record is looked up: a drawing's path lines mostly lie
      // away from both ends, and a line without any extended data is no path line.
      if (candidate->vertices.size() < 2 || entity->handle() == new_line || !entity->common.extras) continue;
      const auto first_place = split_place(*candidate, first_end);
      const auto last_place = split_place(*candidate, last_end);
      if ((!first_place && !last_place) || !has_path_record(*entity)) continue;
      if (first_place) found.at_first.emplace_back(entity->handle(), *first_place);
      if (last_place) found.at_last.emplace_back(entity->handle(), *last_place);
    }
  });
  SplitPlaces at_first, at_last;
  std::vector<BranchBlock> blocks;
  for (Found& found : parts) {
    at_first.insert(at_first.end(), found.at_first.begin(), found.at_first.end());
    at_last.insert(at_last.end(), found.at_last.begin(), found.at_last.end());
    blocks.insert(blocks.end(), found.blocks.begin(), found.blocks.end());
  }
  // A split removes only its own line and adds its two parts after every other entity, so the
  // places found for the first end stay true while its splits are made one after another.
  split_at(scene, at_first, splits);
  // The last end sees the drawing as the first end left it: the lines split there are gone, and
  // their parts follow all others, in the order they were made.
  std::erase_if(at_last, [&](const auto& found) { return !scene.document.get_entity(found.first); });
  const std::size_t made_at_first = splits.size();
  for (std::size_t i = 0; i < made_at_first; ++i)
    for (const zaruziru::Handle part : {splits[i].first, splits[i].second}) {
      const auto* entity = scene.document.get_entity(part);
      if (!entity || !is_split_candidate(*entity, new_line)) continue;
      if (const auto place = split_place(*entity->get_if<zaruziru::LwPolyline>(), last_end))
        at_last.emplace_back(part, *place);
    }
  split_at(scene, at_last, splits);
  if (!splits.empty()) repoint_line_number_blocks(scene, splits, blocks);
  return splits;
}

}  // namespace vorn::previewer::path
