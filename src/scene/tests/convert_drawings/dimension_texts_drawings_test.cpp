// Dimensions of drawings that other programs wrote, drawn from their own points and style rather
// than from the block the writing program made: the dimension line stays out of the text that
// the writing program placed in the block.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <span>

#include "../../../../zaruziru/tests/support/read_drawing.hpp"
#include "../../../../zaruziru/tests/support/test_drawings.hpp"
#include "scene/convert/dimension/dimension_conversion.hpp"
#include "scene/convert/dimension/dimension_geometry.hpp"
#include "scene/convert/dimension/dimstyle_overrides.hpp"
#include "scene/convert/annotation_scales.hpp"
#include "zaruziru/entities/records.hpp"
#include "scene/convert/convert_entity.hpp"
#include <fmt/format.h>

namespace vorn::convert {
namespace {

using zaruziru::test_support::read_drawing;
using zaruziru::test_support::testdata;

// The box of every text of a block (in the block's coordinates, which are the world's for a
// dimension's block).
std::vector<std::array<float, 4>> block_text_boxes(const zaruziru::Document& document, std::string_view block,
                                                  const ConvertParams& params) {
  std::vector<std::array<float, 4>> out;
  for (const auto& record : document.block_records.entries()) {
    if (record.name != block) continue;
    for (const zaruziru::Handle h : record.entity_handles) {
      const zaruziru::AnyEntity* e = document.get_entity(h);
      if (!e || (e->kind() != zaruziru::EntityKind::MText && e->kind() != zaruziru::EntityKind::Text)) continue;
      std::array<float, 4> box{1e30f, 1e30f, -1e30f, -1e30f};
      for (const auto& wire : convert_entity(params, *e)) {
        const std::vector<Point3f> points = wire.points.to_vector();
        for (const std::span<const Point3f> list : {std::span<const Point3f>(points), std::span<const Point3f>(wire.fill_tris)})
          for (const auto& p : list) {
            if (std::isnan(p[0])) continue;
            box = {std::min(box[0], p[0]), std::min(box[1], p[1]), std::max(box[2], p[0]), std::max(box[3], p[1])};
          }
        for (const auto& v : wire.text_verts)
          box = {std::min(box[0], v.pos[0]), std::min(box[1], v.pos[1]), std::max(box[2], v.pos[0]),
                 std::max(box[3], v.pos[1])};
      }
      if (box[0] <= box[2]) out.push_back(box);
    }
  }
  return out;
}

// Whether the segment crosses the inner part of the box (the box shrunk by a fifth of its height
// on every side, for the glyphs' own margins).
bool crosses(const std::array<float, 3>& a, const std::array<float, 3>& b, const std::array<float, 4>& box) {
  const float m = 0.2f * (box[3] - box[1]);
  const float x0 = box[0] + m, y0 = box[1] + m, x1 = box[2] - m, y1 = box[3] - m;
  if (!(x0 < x1 && y0 < y1)) return false;
  // Clip the segment to the box (Liang-Barsky).
  float t0 = 0.0f, t1 = 1.0f;
  const float dx = b[0] - a[0], dy = b[1] - a[1];
  const float p[4] = {-dx, dx, -dy, dy};
  const float q[4] = {a[0] - x0, x1 - a[0], a[1] - y0, y1 - a[1]};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0f) {
      if (q[i] < 0.0f) return false;
      continue;
    }
    const float t = q[i] / p[i];
    if (p[i] < 0.0f) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

std::array<float, 4> box_of(const std::vector<WireModel>& wires) {
  std::array<float, 4> box{1e30f, 1e30f, -1e30f, -1e30f};
  for (const auto& wire : wires) {
    const std::vector<Point3f> points = wire.points.to_vector();
    for (const std::span<const Point3f> list : {std::span<const Point3f>(points), std::span<const Point3f>(wire.fill_tris)})
      for (const auto& p : list) {
        if (std::isnan(p[0])) continue;
        box = {std::min(box[0], p[0]), std::min(box[1], p[1]), std::max(box[2], p[0]), std::max(box[3], p[1])};
      }
    for (const auto& v : wire.text_verts)
      box = {std::min(box[0], v.pos[0]), std::min(box[1], v.pos[1]), std::max(box[2], v.pos[0]), std::max(box[3], v.pos[1])};
  }
  return box;
}

// Every dimension of the shared drawings whose text the viewer places where the writing program
// placed it in the dimension's block: the dimension line the viewer draws does not cross that text
// (a text too wide for its line, or format codes counted as characters, let it run through).
TEST(DimensionTextsDrawings, OwnDimensionLinesStayOutOfTheBlocksTexts) {
  std::size_t dimensions = 0, placed_alike = 0, crossing = 0;
  for (const auto* file : {"peer-a/example_2018.dxf", "peer-a/example_2000.dxf", "peer-a/r2.6/dim.dxf",
                           "peer-a/2000/TS1.dxf", "peer-a/2013/gh109_1.dxf", "peer-b/dimension_in_block.dxf",
                           "peer-a/r11/entities-2d.dxf", "peer-a/2000/entities-2d.dxf", "peer-a/r10/entities.dxf"}) {
    auto read = read_drawing(testdata() / file);
    ASSERT_TRUE(read) << file;
    ConvertParams params;
    params.document = &*read;
    params.background = {0.13f, 0.16f, 0.19f, 1.0f};
    for (const auto& entity : read->iter_entities()) {
      const auto* dimension = entity->get_if<zaruziru::Dimension>();
      if (!dimension) continue;
      const auto boxes = block_text_boxes(*read, dimension->base().block_name, params);
      if (boxes.size() != 1) continue;
      ++dimensions;
      const auto items = entities::convert_dimension(params, entity->handle(), *dimension, false, {1, 1, 1, 1}, 1.0f, 1.0f);
      if (items.size() < 3) continue;
      const std::array<float, 4> ours = box_of({items.begin() + 2, items.end()});
      const std::array<float, 4>& theirs = boxes.front();
      const float cx = 0.5f * (theirs[0] + theirs[2]), cy = 0.5f * (theirs[1] + theirs[3]);
      if (!(ours[0] <= cx && cx <= ours[2] && ours[1] <= cy && cy <= ours[3])) continue;
      ++placed_alike;
      const auto& points = items[1].points;
      bool crossed = false;
      for (std::size_t i = 0; i + 1 < points.size() && !crossed; ++i) {
        if (std::isnan(points[i][0]) || std::isnan(points[i + 1][0])) continue;
        crossed = crosses(points[i], points[i + 1], theirs);
      }
      if (crossed) {
        ++crossing;
        ADD_FAILURE() << file << " " << fmt::format("{:X}", entity->handle().value) << ": the line crosses its text";
      }
    }
  }
  std::printf("%zu dimensions with one text, %zu placed alike, %zu crossing\n", dimensions, placed_alike, crossing);
  EXPECT_GT(placed_alike, 20u);
}


// The angle of a block's text, read as the text itself reads it.
double block_text_angle(const zaruziru::AnyEntity& e) {
  if (const auto* t = e.get_if<zaruziru::Text>()) return t->rotation;
  const auto* m = e.get_if<zaruziru::MText>();
  if (m && m->x_direction && m->x_direction->length_squared() > 1e-16) return std::atan2(m->x_direction->y, m->x_direction->x);
  return m ? m->rotation : 0.0;
}

double text_angle(const zaruziru::AnyEntity& e) {
  if (const auto* t = e.get_if<zaruziru::Text>()) return t->rotation;
  const auto* m = e.get_if<zaruziru::MText>();
  return m ? m->rotation : 0.0;
}

// The block's one text, with its box.
const zaruziru::AnyEntity* block_text(const zaruziru::Document& document, std::string_view block) {
  const zaruziru::AnyEntity* found = nullptr;
  for (const auto& record : document.block_records.entries()) {
    if (record.name != block) continue;
    for (const zaruziru::Handle h : record.entity_handles) {
      const zaruziru::AnyEntity* e = document.get_entity(h);
      if (!e || (e->kind() != zaruziru::EntityKind::MText && e->kind() != zaruziru::EntityKind::Text)) continue;
      if (found) return nullptr;
      found = e;
    }
  }
  return found;
}

const char* kind_name(const zaruziru::Dimension& d) {
  static constexpr const char* kNames[] = {"aligned", "linear", "radius", "diameter", "angular 2-line",
                                           "angular 3-point", "ordinate", "arc length", "large radial"};
  return kNames[d.data.index()];
}

// Every dimension of the shared drawings whose block holds one text: the text the viewer makes from
// the dimension's own points and style (the path of a dimension without a usable block) stands
// where the writing program's block puts it, and turns the same way. The block is the reference.
TEST(DimensionTextsDrawings, OwnTextsStandWhereTheBlocksPutThem) {
  std::map<std::string, std::array<int, 2>> per_kind;  // {agreeing, all}
  for (const auto* file : {"peer-a/example_2018.dxf", "peer-a/example_2000.dxf", "peer-a/r2.6/dim.dxf",
                           "peer-a/2000/TS1.dxf", "peer-a/2013/gh109_1.dxf", "peer-b/dimension_in_block.dxf",
                           "peer-a/r11/entities-2d.dxf", "peer-a/2000/entities-2d.dxf", "peer-a/r10/entities.dxf"}) {
    auto read = read_drawing(testdata() / file);
    ASSERT_TRUE(read) << file;
    ConvertParams params;
    params.document = &*read;
    params.background = {0.13f, 0.16f, 0.19f, 1.0f};
    for (const auto& entity : read->iter_entities()) {
      const auto* dimension = entity->get_if<zaruziru::Dimension>();
      if (!dimension || dimension->base().normal.z < 0.999999) continue;
      const zaruziru::AnyEntity* theirs = block_text(*read, dimension->base().block_name);
      if (!theirs) continue;
      std::optional<zaruziru::DimStyle> style;
      if (const auto* found = find_dim_style(*read, dimension->base().style)) {
        style = *found;
        entities::apply_dimstyle_overrides(dimension->common.extra().extended_data, *read, *style);
      }
      const double s = style && style->dimscale > 1e-6 ? style->dimscale : 1.0;
      const double h = style ? s * style->dimtxt : 2.5;
      const zaruziru::EntityPtr ours =
          entities::draw_dimension(*dimension, h, style ? &*style : nullptr, read->text_styles, s);
      auto& count = per_kind[kind_name(*dimension)];
      ++count[1];
      if (!ours) {
        ADD_FAILURE() << file << " " << fmt::format("{:X}", entity->handle().value) << ": no text";
        continue;
      }
      const auto a = box_of(convert_entity(params, *ours));
      const auto b = box_of(convert_entity(params, *theirs));
      const double dx = 0.5 * (a[0] + a[2] - b[0] - b[2]), dy = 0.5 * (a[1] + a[3] - b[1] - b[3]);
      const double turn = std::remainder(text_angle(*ours) - block_text_angle(*theirs), 2.0 * 3.141592653589793);
      const bool alike = std::hypot(dx, dy) <= 0.5 * h && std::fabs(turn) <= 0.02;
      if (alike) {
        ++count[0];
        continue;
      }
      ADD_FAILURE() << fmt::format("{} {:X} {}: text off by ({:.3f}, {:.3f}) of height {:.3f}, turned {:.3f}", file,
                                   entity->handle().value, kind_name(*dimension), dx, dy, h, turn);
    }
  }
  int alike = 0, all = 0;
  for (const auto& [kind, count] : per_kind) {
    std::printf("%s: %d of %d alike\n", kind.c_str(), count[0], count[1]);
    alike += count[0];
    all += count[1];
  }
  EXPECT_EQ(all, 46);
  EXPECT_EQ(alike, 46);
}

}  // namespace
}  // namespace vorn::convert
