// Every entity record of the kinds decoded here, in every DWG test drawing: framed, its common data
// read, its body decoded, and the data stream must end exactly where the record's data ends. A
// record that does not is named with its drawing, handle and kind.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../dwg_container/dwg_files.hpp"
#include "zaruziru/basic_types/code_page.hpp"
#include "drawing_sections.hpp"
#include "dxf_twin_values.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/class_maps.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/classes_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/handle_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/basic_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/dimension_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/hatch_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/image_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/insert_viewport_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/leader_tolerance_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/polyline_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/spline_mline_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/text_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_kind.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {
namespace {

namespace k = dwg::object_kind;
using dwg::ObjectKind;

// Decodes the body of a record of one of the kinds decoded here; false for any other kind.
bool decode_body(DwgObjectReader& r, ObjectKind kind, CadVersion v) {
  // The family picks the layout for most readers; spline, attribute, multi-line text and leader
  // readers also need the exact version because some fields change within one family.
  const std::uint8_t f = version_family(v);
  // The decoded values are dropped, since the caller looks at where the reader ends up. Each kind
  // accepted by is_decoded_here needs a case here, or its records are reported as failed.
  switch (kind) {
    case k::kPoint: read_point(r); return true;
    case k::kLine: read_line(r, f); return true;
    case k::kCircle: read_circle(r); return true;
    case k::kArc: read_arc(r); return true;
    case k::kEllipse: read_ellipse(r); return true;
    case k::kRay:
    case k::kXLine: read_ray(r); return true;
    case k::kSolid:
    case k::kTrace: read_solid(r); return true;
    case k::k3dFace: read_3dface(r, f); return true;
    case k::kShape: read_shape(r); return true;
    case k::kVertex2d: read_vertex_2d(r, f); return true;
    case k::kVertex3d:
    case k::kVertexMesh:
    case k::kVertexPface: read_vertex_3d(r); return true;
    case k::kVertexPfaceFace: read_polyface_face(r); return true;
    case k::kPolyline2d: read_polyline_2d(r, f); return true;
    case k::kPolyline3d: read_polyline_3d_flags(r, f); return true;
    case k::kPolylinePface: read_polyface_mesh(r, f); return true;
    case k::kPolylineMesh: read_polygon_mesh(r, f); return true;
    case k::kLwPolyline: read_lwpolyline(r, f, false); return true;
    case k::kSpline: read_spline(r, f, v); return true;
    // This is the one case that can report failure itself: read_mline returns an error instead of
    // a value when a stored count is negative.
    case k::kMLine: return read_mline(r).has_value();
    case k::kText: read_text_entity(r, f); return true;
    case k::kAttrib: read_attribute(r, f, v); return true;
    case k::kAttdef: read_attribute_definition(r, f, v); return true;
    case k::kMText: read_mtext(r, f, v); return true;
    case k::kRText: read_rtext(r); return true;
    case k::kArcAlignedText: read_arc_aligned_text(r); return true;
    case k::kDimensionOrdinate: read_ordinate_dimension(r, f); return true;
    case k::kDimensionLinear: read_linear_dimension(r, f); return true;
    case k::kDimensionAligned: read_aligned_dimension(r, f); return true;
    case k::kDimensionAngular3Point: read_angular_3point_dimension(r, f); return true;
    case k::kDimensionAngular2Line: read_angular_2line_dimension(r, f); return true;
    case k::kDimensionRadius:
    case k::kDimensionDiameter: read_radial_dimension(r, f); return true;
    case k::kLargeRadialDimension: read_large_radial_dimension(r, f); return true;
    case k::kArcDimension: read_arc_dimension(r, f); return true;
    // Hatches and MPolygons share a reader, and the last argument tells it which of the two
    // layouts to expect.
    case k::kHatch: read_hatch(r, f, false); return true;
    case k::kMPolygon: read_hatch(r, f, true); return true;
    case k::kInsert: read_insert(r, f); return true;
    case k::kMinsert: read_minsert(r, f); return true;
    case k::kViewport: read_viewport(r, f); return true;
    case k::kLeader: read_leader(r, f, v); return true;
    case k::kTolerance: read_tolerance(r, f); return true;
    case k::kImage:
    case k::kWipeout: read_raster_image(r, f); return true;
    case k::kPdfUnderlay:
    case k::kDwfUnderlay:
    case k::kDgnUnderlay: read_underlay(r); return true;
    case k::kOle2Frame: read_ole2_frame(r, f); return true;
    case k::kOleFrame: read_ole_frame(r, f); return true;
    default: return false;
  }
}

// Flattens a point into three numbers. Values are compared by position in the list, so the order
// of the add calls in values_of must match the order in which the twin's numbers are gathered.
void add(std::vector<double>& v, const Vector3& p) { v.insert(v.end(), {p.x, p.y, p.z}); }

// The values a DXF twin is compared on, for the kinds that have them.
std::optional<testing_support::EntityValues> values_of(DwgObjectReader& r, ObjectKind kind, CadVersion v) {
  // Each case that returns values reads the body and moves r forward, so the caller has to pass a
  // reader it can afford to lose. Kinds without a case return nullopt and leave r where it was.
  const std::uint8_t f = version_family(v);
  testing_support::EntityValues out;
  switch (kind) {
    case k::kLine: {
      const DwgLine l = read_line(r, f);
      out.kind = "LINE";
      add(out.numbers, l.start);
      add(out.numbers, l.end);
      return out;
    }
    case k::kCircle: {
      const DwgCircle c = read_circle(r);
      out.kind = "CIRCLE";
      add(out.numbers, c.center);
      out.numbers.push_back(c.radius);
      return out;
    }
    case k::kArc: {
      const DwgArc a = read_arc(r);
      out.kind = "ARC";
      add(out.numbers, a.center);
      out.numbers.insert(out.numbers.end(), {a.radius, a.start_angle, a.end_angle});
      return out;
    }
    case k::kPoint: {
      out.kind = "POINT";
      add(out.numbers, read_point(r).position);
      return out;
    }
    case k::kEllipse: {
      const DwgEllipse e = read_ellipse(r);
      out.kind = "ELLIPSE";
      add(out.numbers, e.center);
      add(out.numbers, e.major_axis);
      out.numbers.insert(out.numbers.end(), {e.axis_ratio, e.start_parameter, e.end_parameter});
      return out;
    }
    case k::kLwPolyline: {
      out.kind = "LWPOLYLINE";
      for (const auto& vertex : read_lwpolyline(r, f, false).vertices)
        out.numbers.insert(out.numbers.end(), {vertex.x, vertex.y, vertex.bulge});
      return out;
    }
    case k::kInsert: {
      const DwgInsert in = read_insert(r, f);
      out.kind = "INSERT";
      add(out.numbers, in.insertion_point);
      out.numbers.insert(out.numbers.end(), {in.scale.x, in.scale.y, in.scale.z, in.rotation});
      return out;
    }
    case k::kText: {
      const DwgTextData t = read_text_entity(r, f);
      out.kind = "TEXT";
      out.numbers.insert(out.numbers.end(), {t.insertion_point.x, t.insertion_point.y, t.height, t.rotation});
      // same_values compares text for exact equality, with no tolerance as for numbers, so escapes
      // are taken out before the comparison.
      out.text = testing_support::without_unicode_escapes(t.value);
      return out;
    }
    case k::kMText: {
      const DwgMText m = read_mtext(r, f, v);
      out.kind = "MTEXT";
      add(out.numbers, m.insertion_point);
      out.numbers.insert(out.numbers.end(), {m.text_height, m.rectangle_width});
      out.text = testing_support::without_unicode_escapes(m.text);
      return out;
    }
    case k::kSpline: {
      const DwgSpline sp = read_spline(r, f, v);
      out.kind = "SPLINE";
      out.numbers.push_back(sp.degree);
      // The form is told by whether fit points exist. A control-point spline of degree 3 with 8
      // knots, 4 points and no weights gives 1 + 8 + 12 = 21 numbers; a fit spline with 3 points
      // gives 1 + 9 = 10.
      if (sp.fit_points.empty()) {
        out.numbers.insert(out.numbers.end(), sp.knots.begin(), sp.knots.end());
        for (const auto& p : sp.control_points) add(out.numbers, p);
        out.numbers.insert(out.numbers.end(), sp.weights.begin(), sp.weights.end());
      }
      for (const auto& p : sp.fit_points) add(out.numbers, p);
      return out;
    }
    case k::kLeader: {
      const DwgLeader l = read_leader(r, f, v);
      out.kind = "LEADER";
      // Only the first vertex is compared. The check for an empty list is needed because front()
      // on an empty vector is undefined; such a leader yields no numbers.
      if (!l.vertices.empty()) add(out.numbers, l.vertices.front());
      return out;
    }
    case k::kHatch: {
      const DwgHatch h = read_hatch(r, f, false);
      out.kind = "HATCH";
      // Boundary paths and pattern lines are compared by count, not by content. The casts are
      // required because a braced list of doubles does not accept an implicit conversion from an
      // integer count.
      out.numbers.insert(out.numbers.end(), {h.elevation, static_cast<double>(h.solid_fill),
                                             static_cast<double>(h.boundary_paths.size()),
                                             static_cast<double>(h.pattern_lines.size())});
      out.text = h.pattern_name;
      return out;
    }
    case k::k3dFace: {
      out.kind = "3DFACE";
      for (const auto& p : read_3dface(r, f).corners) add(out.numbers, p);
      return out;
    }
    case k::kSolid:
    case k::kTrace: {
      const DwgSolid so = read_solid(r);
      // Traces are reported under the same name as solids, and same_values compares names, so the
      // twin side has to use SOLID for both.
      out.kind = "SOLID";
      // The elevation is held once for the whole entity, so it is repeated as the z of each corner
      // to give full points.
      for (const auto& p : so.corners) add(out.numbers, {p.x, p.y, so.elevation});
      return out;
    }
    case k::kViewport: {
      const DwgViewport vp = read_viewport(r, f);
      out.kind = "VIEWPORT";
      add(out.numbers, vp.center);
      out.numbers.insert(out.numbers.end(), {vp.width, vp.height});
      add(out.numbers, vp.view_target);
      add(out.numbers, vp.view_direction);
      return out;
    }
    case k::kTolerance: {
      const DwgTolerance t = read_tolerance(r, f);
      out.kind = "TOLERANCE";
      add(out.numbers, t.insertion_point);
      add(out.numbers, t.x_direction);
      out.text = t.text;
      return out;
    }
    default: return std::nullopt;
  }
}

// The size check comes first so that the loop can index both lists with one counter. The tolerance
// is absolute up to a magnitude of 1 and relative above it: 2000 against 2000.0015 passes because
// 0.0015 is under 0.002, while 0.5 against 0.500002 fails because 0.000002 is over 0.000001.
bool same_values(const testing_support::EntityValues& a, const testing_support::EntityValues& b) {
  if (a.kind != b.kind || a.text != b.text || a.numbers.size() != b.numbers.size()) return false;
  for (std::size_t i = 0; i < a.numbers.size(); ++i) {
    const double scale = std::max({1.0, std::abs(a.numbers[i]), std::abs(b.numbers[i])});
    // DXF writers round some values to six decimals.
    if (std::abs(a.numbers[i] - b.numbers[i]) > 1e-6 * scale) return false;
  }
  return true;
}

// Decides which records the walk looks at. It must list the same kinds as decode_body: a kind
// found only here is reported as failed, and a kind found only there is skipped without notice.
bool is_decoded_here(ObjectKind kind) {
  switch (kind) {
    case k::kPoint: case k::kLine: case k::kCircle: case k::kArc: case k::kEllipse: case k::kRay: case k::kXLine:
    case k::kSolid: case k::kTrace: case k::k3dFace: case k::kShape: case k::kVertex2d: case k::kVertex3d:
    case k::kVertexMesh: case k::kVertexPface: case k::kVertexPfaceFace: case k::kPolyline2d: case k::kPolyline3d:
    case k::kPolylinePface: case k::kPolylineMesh: case k::kLwPolyline: case k::kSpline: case k::kMLine:
    case k::kText: case k::kAttrib: case k::kAttdef: case k::kMText: case k::kRText: case k::kArcAlignedText:
    case k::kDimensionOrdinate: case k::kDimensionLinear: case k::kDimensionAligned: case k::kDimensionAngular3Point:
    case k::kDimensionAngular2Line: case k::kDimensionRadius: case k::kDimensionDiameter:
    case k::kLargeRadialDimension: case k::kArcDimension: case k::kHatch: case k::kMPolygon: case k::kInsert:
    case k::kMinsert: case k::kViewport: case k::kLeader: case k::kTolerance: case k::kImage: case k::kWipeout:
    case k::kPdfUnderlay: case k::kDwfUnderlay: case k::kDgnUnderlay: case k::kOle2Frame: case k::kOleFrame:
      return true;
    default: return false;
  }
}

// Totals gathered over all drawings. Failures are collected as text instead of being asserted on
// the spot, so one bad record does not hide the ones after it.
struct Walk {
  // Counts the drawings whose sections and classes could be read; a drawing that is passed over
  // early does not add to it.
  std::size_t drawings = 0;
  // Counts records that have both a twin entry under the same handle and a case in values_of,
  // whether or not the values agree.
  std::size_t compared = 0;
  // Counts each record whose body was attempted, including those also named in failures. Records
  // whose frame could not be read are not in it.
  std::map<ObjectKind, std::size_t> decoded;
  std::vector<std::string> failures;
};

// Reads the sections of one drawing, rebuilds the object section from them, then takes each record
// through frame, kind, common data, twin comparison and end check. The function returns void
// because the ASSERT macros need that.
void walk_drawing(const std::filesystem::path& path, Walk& walk) {
  auto sections = testing_support::read_drawing_sections(path);
  if (!sections) return;  // versions older than AC1012
  const CadVersion version = sections->version;
  const TextEncoding encoding = encoding_for_code_page_number(sections->code_page);
  auto classes = read_classes_section(sections->classes, version, sections->maintenance_version, encoding);
  // A failed ASSERT leaves this function but not the test, so the walk goes on with the next
  // drawing.
  ASSERT_TRUE(classes.has_value()) << path;
  // Built anew for each drawing, because the type numbers of class-based records are assigned by
  // the drawing's own classes section.
  const ClassMaps class_maps(*classes);

  ObjectsSection section;
  // The bytes are moved into shared ownership, so sections->objects must not be used after this
  // line. The handles and the base are separate members and are still read below.
  section.data = std::make_shared<const std::vector<std::uint8_t>>(std::move(sections->objects));
  section.object_map = read_object_map(sections->handles);
  // Map offsets count from a point objects_base before the start of section.data. With a base of
  // 4000, an offset of 5000 becomes index 1000. The loop changes the map in place and must run
  // before the map is copied into records.
  for (auto& [handle, offset] : section.object_map) offset -= sections->objects_base;
  section.text_encoding = encoding;
  section.version = version;

  std::vector<std::pair<Handle, std::int64_t>> records(section.object_map.begin(), section.object_map.end());
  // Sorting by handle makes the order of failures repeatable, whatever order the map iterates in.
  std::sort(records.begin(), records.end());
  ++walk.drawings;
  std::filesystem::path twin = path;
  twin.replace_extension(".dxf");
  const auto twin_values =
      std::filesystem::exists(twin) ? testing_support::dxf_twin_values(twin) : std::map<std::uint64_t, testing_support::EntityValues>{};
  for (const auto& [handle, offset] : records) {
    // A record that cannot be framed has no type code or reader to go on with, so it is noted with
    // the error message and the loop moves on.
    auto frame = DwgObjectReader::read_record_frame(section, offset);
    if (!frame) {
      walk.failures.push_back(fmt::format("{} handle {:X}: {}", path.lexically_relative(test_support::testdata()).string(),
                                          handle.value, frame.error().message()));
      continue;
    }
    const auto kind = class_maps.record_kind(frame->type_code);
    // Records of an unknown type, and kinds that have no decoder here, are skipped without
    // counting as failures.
    if (!kind || !is_decoded_here(*kind)) continue;
    DwgObjectReader& r = frame->reader;
    // The common data lies ahead of the body, so this call must come first; it leaves the reader
    // at the first value of the body for both decodes below.
    r.read_common_entity_data(section, *kind);
    if (auto it = twin_values.find(handle.value); it != twin_values.end()) {
      // The comparison reads from a copy. Reading from r itself would leave it past the body, and
      // decode_body would then start in the wrong place.
      DwgObjectReader copy = r;
      if (auto values = values_of(copy, *kind, version)) {
        ++walk.compared;
        if (!same_values(*values, it->second))
          walk.failures.push_back(fmt::format("{} handle {:X} {}: differs from the DXF twin: [{}] \"{}\" against [{}] \"{}\"",
                                              path.lexically_relative(test_support::testdata()).string(), handle.value,
                                              values->kind, fmt::join(values->numbers, ", "), values->text,
                                              fmt::join(it->second.numbers, ", "), it->second.text));
      }
    }
    // The body is decoded again even after a comparison, so the end check works the same way for
    // kinds with and without twin values.
    const bool read = decode_body(r, *kind, version);
    const std::int64_t position = r.data.position();
    // The message gives the first cause that applies, in the order failed, ran over, not at the
    // end. A reader stopping at 410 when the data ends at 415 is listed as not at the end, data at
    // 410 of 415.
    if (!read || r.ran_over() || position != r.data_end) {
      walk.failures.push_back(fmt::format("{} handle {:X} kind {} (type {}): {}, data at {} of {}",
                                          path.lexically_relative(test_support::testdata()).string(), handle.value,
                                          *kind, frame->type_code,
                                          !read ? "failed" : (r.ran_over() ? "ran over" : "not at the end"),
                                          position, r.data_end));
    }
    ++walk.decoded[*kind];
  }
}

TEST(TestDrawings, EveryEntityRecordDecodesToTheEndOfItsData) {
  Walk walk;
  for (const auto& path : test_support::all_dwg_files()) walk_drawing(path, walk);
  // The lower bounds here and below keep the test from passing on nothing: with no drawings found
  // there would be no failures either. Taking drawings out of the test data may require lowering
  // them.
  EXPECT_GE(walk.drawings, 118u);
  std::size_t total = 0;
  for (const auto& [kind, n] : walk.decoded) total += n;
  EXPECT_GT(total, 800u);
  // ADD_FAILURE does not stop the test, so each bad record gets its own entry and the summary is
  // still printed.
  for (const auto& failure : walk.failures) ADD_FAILURE() << failure;
  std::string summary;
  for (const auto& [kind, n] : walk.decoded) summary += fmt::format(" {}:{}", kind, n);
  EXPECT_GT(walk.compared, 100u);
  std::printf("decoded %zu records of %zu drawings, %zu compared with DXF twins; failed %zu; by kind%s\n", total,
              walk.drawings, walk.compared, walk.failures.size(), summary.c_str());
}

}  // namespace
}  // namespace zaruziru
