/*
 * Turns the entities of a DXF file into plain lists of numbers and a text, keyed by handle, so
 * that they can be compared with the same drawing's DWG records. dxf_twin_values reads the file
 * and picks the values by entity type; text values pass through without_unicode_escapes first. The
 * order of the numbers is a contract with whoever builds the other side of the comparison, since
 * nothing in the list says which field a number came from.
 */
#include "dxf_twin_values.hpp"

#include "zaruziru/basic_types/hex_text.hpp"
#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/hatch.hpp"
#include "zaruziru/entities/records/leaders.hpp"
#include "zaruziru/entities/records/planar.hpp"
#include "zaruziru/entities/records/views.hpp"
#include "zaruziru/entities/records/polylines.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"

namespace zaruziru::testing_support {

namespace {

void add(std::vector<double>& v, const Vector3& p) { v.insert(v.end(), {p.x, p.y, p.z}); }

}  // namespace

// Replaces \U+ followed by four hex digits with the UTF-8 bytes of that code point and leaves
// everything else as it is.
std::string without_unicode_escapes(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The second condition makes sure that all four digits are there, so the digit loop cannot run
    // past the end; a cut-off escape is copied as plain text.
    if (text.compare(i, 3, "\\U+") == 0 && i + 7 <= text.size()) {
      std::uint32_t cp = 0;
      bool ok = true;
      for (std::size_t k = i + 3; k < i + 7; ++k) {
        const int d = hex_digit_value(text[k]);
        ok = ok && d >= 0;
        // A character that is no hex digit counts as 0 just to keep the sum valid; `ok` is then
        // false and the sum is dropped.
        cp = cp * 16 + static_cast<std::uint32_t>(d < 0 ? 0 : d);
      }
      if (ok) {
        if (cp < 0x80) {
          out += static_cast<char>(cp);
        } else if (cp < 0x800) {
          // For \U+00B0, 0xB0 >> 6 is 2 and gives C2, and the low six bits 0x30 give B0, so the
          // output is C2 B0.
          out += static_cast<char>(0xC0 | (cp >> 6));
          out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
          // Four hex digits reach FFFF at most, so three bytes are enough and no four-byte form is
          // needed.
          out += static_cast<char>(0xE0 | (cp >> 12));
          out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (cp & 0x3F));
        }
        // The escape is 7 characters long: 6 are skipped here and the loop's own step takes the
        // last.
        i += 6;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// The key is the entity's handle value. A file that cannot be read gives an empty map, the same as
// a drawing without any listed entity, so a caller that needs to tell them apart has to check for
// itself.
std::map<std::uint64_t, EntityValues> dxf_twin_values(const std::filesystem::path& dxf) {
  std::map<std::uint64_t, EntityValues> out;
  auto read = read_dxf_file(dxf);
  if (!read) return out;
  for (const auto& e : read->document.iter_entities()) {
    EntityValues v;
    if (const auto* line = e->get_if<Line>()) {
      v.kind = "LINE";
      add(v.numbers, line->start);
      add(v.numbers, line->end);
    } else if (const auto* circle = e->get_if<Circle>()) {
      v.kind = "CIRCLE";
      add(v.numbers, circle->center);
      v.numbers.push_back(circle->radius);
    } else if (const auto* arc = e->get_if<Arc>()) {
      v.kind = "ARC";
      add(v.numbers, arc->center);
      v.numbers.insert(v.numbers.end(), {arc->radius, arc->start_angle, arc->end_angle});
    } else if (const auto* point = e->get_if<Point>()) {
      v.kind = "POINT";
      add(v.numbers, point->location);
    } else if (const auto* ellipse = e->get_if<Ellipse>()) {
      v.kind = "ELLIPSE";
      add(v.numbers, ellipse->center);
      add(v.numbers, ellipse->major_axis);
      v.numbers.insert(v.numbers.end(), {ellipse->minor_axis_ratio, ellipse->start_parameter, ellipse->end_parameter});
    } else if (const auto* lw = e->get_if<LwPolyline>()) {
      v.kind = "LWPOLYLINE";
      // Three numbers per vertex, so a differing vertex count shows as a differing list length.
      for (const auto& vertex : lw->vertices) v.numbers.insert(v.numbers.end(), {vertex.x, vertex.y, vertex.bulge});
    } else if (const auto* insert = e->get_if<Insert>()) {
      v.kind = "INSERT";
      add(v.numbers, insert->insertion_point);
      v.numbers.insert(v.numbers.end(), {insert->x_scale, insert->y_scale, insert->z_scale, insert->rotation});
    } else if (const auto* text = e->get_if<Text>()) {
      v.kind = "TEXT";
      // Only x and y of the insertion point are taken for a text, unlike MTEXT below, which adds
      // all three.
      v.numbers.insert(v.numbers.end(), {text->insertion_point.x, text->insertion_point.y, text->height, text->rotation});
      v.text = without_unicode_escapes(text->value);
    } else if (const auto* mtext = e->get_if<MText>()) {
      v.kind = "MTEXT";
      add(v.numbers, mtext->insertion_point);
      v.numbers.insert(v.numbers.end(), {mtext->height, mtext->rectangle_width});
      v.text = without_unicode_escapes(mtext->value);
    } else if (const auto* spline = e->get_if<Spline>()) {
      v.kind = "SPLINE";
      // A spline given by fit points is compared on them: the control points a DXF writer adds are
      // its own computation.
      v.numbers.push_back(spline->degree);
      // With fit points the list is the degree and those points; without them it is degree, knots,
      // control points and weights.
      if (spline->fit_points.empty()) {
        v.numbers.insert(v.numbers.end(), spline->knots.begin(), spline->knots.end());
        for (const auto& p : spline->control_points) add(v.numbers, p);
        v.numbers.insert(v.numbers.end(), spline->weights.begin(), spline->weights.end());
      }
      for (const auto& p : spline->fit_points) add(v.numbers, p);
    } else if (const auto* leader = e->get_if<Leader>()) {
      // The first vertex: a writer may add a hook-line vertex or move the last one.
      v.kind = "LEADER";
      // A leader without vertices keeps an empty list but still gets its entry.
      if (!leader->vertices.empty()) add(v.numbers, leader->vertices.front());
    } else if (const auto* hatch = e->get_if<Hatch>()) {
      v.kind = "HATCH";
      // Boundary paths and pattern lines are compared by their number, not their geometry; the
      // flag and the counts become doubles to fit the list.
      v.numbers.insert(v.numbers.end(), {hatch->elevation, static_cast<double>(hatch->solid_fill),
                                         static_cast<double>(hatch->boundary_paths.size()),
                                         static_cast<double>(hatch->pattern_lines.size())});
      v.text = hatch->pattern_name;
    } else if (const auto* face = e->get_if<Face3D>()) {
      v.kind = "3DFACE";
      for (const auto& p : face->corners) add(v.numbers, p);
    } else if (const auto* solid = e->get_if<Solid>()) {
      v.kind = "SOLID";
      for (const auto& p : solid->corners) add(v.numbers, p);
    } else if (const auto* viewport = e->get_if<Viewport>()) {
      v.kind = "VIEWPORT";
      add(v.numbers, viewport->center);
      v.numbers.insert(v.numbers.end(), {viewport->width, viewport->height});
      add(v.numbers, viewport->view_target);
      add(v.numbers, viewport->view_direction);
    } else if (const auto* tolerance = e->get_if<Tolerance>()) {
      v.kind = "TOLERANCE";
      add(v.numbers, tolerance->insertion_point);
      add(v.numbers, tolerance->x_direction);
      v.text = tolerance->text;
    } else {
      // Other entity types get no entry, so a handle missing from the map does not mean that the
      // DXF lacks the entity.
      continue;
    }
    // emplace does not overwrite: if two entities had the same handle, the first would stay.
    out.emplace(e->handle().value, std::move(v));
  }
  return out;
}

}  // namespace zaruziru::testing_support
