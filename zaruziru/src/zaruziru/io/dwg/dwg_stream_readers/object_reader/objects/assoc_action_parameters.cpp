/*
 * Decodes the parameter records of associative actions, together with the hatch manager record.
 * Each reader first reads the part its record shares with others, compound or dependency, then its
 * own values in stored order. All of them advance the cursors of the one DwgObjectReader passed
 * in, so reordering two reads shifts every value after them. The edge and body readers also fill a
 * rest argument beside their result, and the edge reader leaves its geometry to a recursive curve
 * reader.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/assoc_action_parameters.hpp"

#include <array>
#include <utility>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/assoc_parts.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/family_lists.hpp"

namespace zaruziru {

namespace {

using dwg::EdgeCurve;

// Fewest data bits of a hatch manager entry: BLL, BLL, BL (and a handle).
constexpr std::uint32_t kHatchEntryBits = 3 + 3 + kMinBlBits;

// The curves whose geometry is a fixed number of points (3BD) and values (BD). From AC1027 an arc
// holds one value more after its angles.
struct CurveLayout {
  std::int32_t code;
  std::uint8_t points;
  std::uint8_t values;
  // Equal to values where the version makes no difference, so the reader picks one column without
  // a special case.
  std::uint8_t values_from_ac1027;
};

// A circular arc thus takes 3 points and 3 values, 12 reals in all, and 13 from AC1027. A code
// absent from this table and not composite stops the reading.
constexpr auto kCurveLayouts = std::to_array<CurveLayout>({
    {11, 3, 3, 4},  // circular arc
    {17, 3, 4, 5},  // elliptical arc
    {23, 2, 0, 0},  // line segment
});

// A composite curve: a count, then each part with its own code.
constexpr std::int32_t kCompositeCurve = 47;
// Composite curves nest no deeper than this; deeper parts are kept unread.
constexpr int kMaxCurveDepth = 8;

// Reads curve geometry until it meets a curve it cannot read; from there on nothing is read.
struct CurveReader {
  DwgObjectReader& r;
  // One CurveReader serves the whole recursion, so a stop in a nested part ends the loops of all
  // the levels above it.
  bool stopped = false;

  // The edge's own curve has depth 0. A composite at depth 8 fails the first test, matches no
  // layout row and so ends in stopped, like an unknown code. The caller must have set curve.code
  // already.
  void read_geometry(EdgeCurve& curve, int depth) {
    if (curve.code == kCompositeCurve && depth < kMaxCurveDepth) {
      // Keeps the count as stored. The parts actually held can be fewer, so loop over parts and
      // not up to this number.
      curve.part_count = r.data.read_bit_long_signed();
      const std::size_t n = record_lists::data_count(r, curve.part_count, kMinBlBits);
      curve.parts.reserve(n);
      for (std::size_t i = 0; i < n && !stopped; ++i) {
        // Appended before its geometry is read, so the part that stops the reading is kept with
        // its code: with 3 parts and an unknown code in the second, parts ends with 2 elements.
        // The reference stays valid through the recursion, which appends only to the part's own
        // list.
        EdgeCurve& part = curve.parts.emplace_back();
        part.code = r.data.read_bit_long_signed();
        read_geometry(part, depth + 1);
      }
      return;
    }
    for (const CurveLayout& layout : kCurveLayouts) {
      if (layout.code != curve.code) continue;
      const int values = r.version >= CadVersion::AC1027 ? layout.values_from_ac1027 : layout.values;
      curve.points.reserve(layout.points);
      for (int i = 0; i < layout.points; ++i) curve.points.push_back(r.data.read_point3());
      curve.values.reserve(values);
      for (int i = 0; i < values; ++i) curve.values.push_back(r.data.read_bit_double());
      return;
    }
    // The length of an unknown curve cannot be told, so nothing after it can be located. The data
    // cursor stays just behind its code.
    stopped = true;
  }
};

}  // namespace

AssocOsnapPointRefActionParam read_assoc_osnap_point_ref_param(DwgObjectReader& r, CadVersion version) {
  AssocOsnapPointRefActionParam p;
  p.compound = read_assoc_compound_param(r, version, true);
  p.osnap_int16 = r.data.read_bit_short_signed();
  p.osnap_int8 = r.data.read_raw_char();
  p.osnap_real = r.data.read_bit_double();
  return p;
}

AssocPathActionParam read_assoc_path_param(DwgObjectReader& r, CadVersion version) {
  AssocPathActionParam p;
  p.compound = read_assoc_compound_param(r, version, false);
  p.path_int32 = r.data.read_bit_long_signed();
  return p;
}

// The integer after the flag serves as the curve's code too, and the geometry follows it directly
// in the data stream. Unless the curve reader stops, the unread fields of rest are left as the
// caller passed them.
AssocEdgeActionParam read_assoc_edge_param(DwgObjectReader& r, CadVersion version, dwg::EdgeParamRest& rest) {
  auto p = read_assoc_dependency_param<AssocEdgeActionParam>(r, version);
  p.edge_pointer = r.read_handle();
  p.edge_flag = r.data.read_bit();
  p.edge_int32 = r.data.read_bit_long_signed();
  p.curve_kind = edge_curve_kind(p.edge_int32);
  rest.curve.code = p.edge_int32;
  CurveReader curves{r};
  curves.read_geometry(rest.curve, 0);
  if (curves.stopped) {
    const std::int64_t remaining = remaining_data_bits(r);
    // A negative remainder must not reach the cast: -5 would become a count near 2^64. The count
    // is kept in bits because the rest need not fill whole bytes.
    rest.unread_curve_bits = remaining > 0 ? static_cast<std::uint64_t>(remaining) : 0;
    rest.unread_curve_bytes = record_lists::read_packed_bits(r.data, rest.unread_curve_bits);
  }
  return p;
}

AssocFaceActionParam read_assoc_face_param(DwgObjectReader& r, CadVersion version) {
  auto p = read_assoc_dependency_param<AssocFaceActionParam>(r, version);
  p.face_int32 = r.data.read_bit_long_signed();
  return p;
}

AssocVertexActionParam read_assoc_vertex_param(DwgObjectReader& r, CadVersion version) {
  auto p = read_assoc_dependency_param<AssocVertexActionParam>(r, version);
  p.vertex_point = r.data.read_point3();
  return p;
}

// The text, bytes and binary mark go into the result as well as staying in rest.modeler.
AssocAsmbodyActionParam read_assoc_asm_body_param(DwgObjectReader& r, std::uint8_t family, CadVersion version,
                                                  dwg::AsmBodyParamRest& rest) {
  auto p = read_assoc_dependency_param<AssocAsmbodyActionParam>(r, version);
  rest.modeler = read_modeler_geometry(r, family, version, false, false, true);
  // The handle is present only from format version 2, which is known only once the geometry has
  // been read. For lower versions rest.handle is left untouched.
  if (rest.modeler.format_version >= 2) rest.handle = r.read_handle();
  p.body.sat_text = rest.modeler.sat_text;
  p.body.sab_bytes = rest.modeler.sab_bytes;
  p.body.binary = rest.modeler.binary;
  return p;
}

// The kind comes from the caller and is stored as given; it is not read from the record.
AssocViewRepActionParam read_assoc_view_param(DwgObjectReader& r, CadVersion version, std::uint8_t kind) {
  auto p = read_assoc_dependency_param<AssocViewRepActionParam>(r, version);
  p.view_param_kind = kind;
  p.view_int16 = r.data.read_bit_short_signed();
  return p;
}

AssocViewRepHatchActionParam read_assoc_view_rep_hatch_param(DwgObjectReader& r, CadVersion version) {
  auto p = read_assoc_dependency_param<AssocViewRepHatchActionParam>(r, version);
  p.hatch_int16 = r.data.read_bit_short_signed();
  p.hatch_point = r.data.read_point3();
  p.hatch_int32_1 = r.data.read_bit_long_signed();
  p.hatch_int32_2 = r.data.read_bit_long_signed();
  return p;
}

AssocViewLabelActionParam read_assoc_view_label_param(DwgObjectReader& r, CadVersion version) {
  auto p = read_assoc_dependency_param<AssocViewLabelActionParam>(r, version);
  p.label_int16_1 = r.data.read_bit_short_signed();
  p.label_int16_2 = r.data.read_bit_short_signed();
  // The two reals are stored as one raw point, x first, and not as bit doubles like other reals
  // here.
  const Vector2 point = r.data.read_raw_point2();
  p.label_real_1 = point.x;
  p.label_real_2 = point.y;
  p.label_int8 = r.data.read_raw_char();
  return p;
}

AssocViewRepHatchManager read_assoc_view_rep_hatch_manager(DwgObjectReader& r, CadVersion version) {
  AssocViewRepHatchManager m;
  m.compound = read_assoc_compound_param(r, version, false);
  m.manager_int16 = r.data.read_bit_short_signed();
  const std::size_t n = family_lists::data_and_handle_count(r, r.data.read_bit_long_signed(), kHatchEntryBits);
  m.hatch_entries.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    ViewRepHatchEntry e;
    // Stored unsigned, kept with the same bits.
    e.int64_1 = static_cast<std::int64_t>(r.data.read_bit_long_long());
    e.int64_2 = static_cast<std::int64_t>(r.data.read_bit_long_long());
    e.entry_int32 = r.data.read_bit_long_signed();
    // Without a handle stream the reference lies in the data right behind the entry's integer, so
    // it has to be read inside the loop and after that value.
    e.entry_pointer = r.read_handle();
    m.hatch_entries.push_back(e);
  }
  return m;
}

}  // namespace zaruziru
