/*
 * Decodes the parameters of associative actions, each made of a shared head from the assoc_parts
 * readers followed by a few fields of its own. Most heads describe a single dependency; the osnap,
 * path and hatch manager records start with a compound head instead. Edge parameters are the
 * involved case: CurveReader walks a possibly nested curve, and whatever it cannot interpret is
 * kept as raw bits up to the end of the data. Reads must follow the stored order because they all
 * advance one shared reader.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_action_parameters.hpp"

#include <array>
#include <utility>

#include "io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/family_lists.hpp"

namespace zaruziru {

namespace {

using namespace dwg;

// Fewest data bits of a hatch manager entry: BLL, BLL, BL (and a handle).
constexpr std::uint32_t kHatchEntryBits = 3 + 3 + kMinBlBits;

struct CurveCode {
  std::int32_t code;
  std::uint8_t kind;
};

// Being listed here gives a code a kind, not a readable layout: 19, 27 and 42 have no entry in
// kCurveLayouts, so their geometry is kept as raw bits.
constexpr auto kCurveKinds = std::to_array<CurveCode>({{11, 1}, {17, 2}, {19, 3}, {23, 4}, {27, 5}, {42, 6}});

// The curves whose geometry is a fixed number of points (3BD) and values (BD).
struct CurveLayout {
  std::int32_t code;
  std::uint8_t points;
  std::uint8_t values;
};

constexpr auto kCurveLayouts = std::to_array<CurveLayout>({
    {11, 3, 3},  // circular arc
    {17, 3, 4},  // elliptical arc
    {23, 2, 0},  // line segment
});

// A composite curve: a count, then each part with its own code.
constexpr std::int32_t kCompositeCurve = 47;
// Composite curves nest no deeper than this; deeper parts are kept unread.
constexpr int kMaxCurveDepth = 8;

// Reads curve geometry until it meets a curve it cannot read; from there on nothing is read.
struct CurveReader {
  DwgObjectReader& r;
  // Shared by all recursion levels, so a stop deep inside a composite also ends the loops of the
  // curves around it.
  bool stopped = false;

  // Expects curve.code to be filled in already and reads only what follows it. With parts coded
  // 23, 19 and 11, the line is read, the second part keeps just its code and sets stopped, and the
  // third is not added.
  void read_geometry(EdgeCurve& curve, int depth) {
    // Composites at depths 0 to 7 are expanded. One at depth 8 falls through to the layout search,
    // which has no entry for code 47, and so stops the reader before its part count.
    if (curve.code == kCompositeCurve && depth < kMaxCurveDepth) {
      const std::size_t n = record_lists::data_count(r, r.data.read_bit_long_signed(), kMinBlBits);
      curve.parts.reserve(n);
      for (std::size_t i = 0; i < n && !stopped; ++i) {
        EdgeCurve& part = curve.parts.emplace_back();
        part.code = r.data.read_bit_long_signed();
        // The recursion grows only part.parts, not curve.parts, so the reference to the new
        // element stays valid.
        read_geometry(part, depth + 1);
      }
      return;
    }
    for (const CurveLayout& layout : kCurveLayouts) {
      if (layout.code != curve.code) continue;
      curve.points.reserve(layout.points);
      for (int i = 0; i < layout.points; ++i) curve.points.push_back(r.data.read_point3());
      curve.values.reserve(layout.values);
      for (int i = 0; i < layout.values; ++i) curve.values.push_back(r.data.read_bit_double());
      return;
    }
    stopped = true;
  }
};

}  // namespace

// A composite curve, code 47, also yields 0, so 0 does not mean that the geometry went unread.
std::uint8_t edge_curve_kind(std::int32_t curve_code) {
  for (const CurveCode& c : kCurveKinds)
    if (c.code == curve_code) return c.kind;
  return 0;
}

AssocOsnapPointRefParam read_assoc_osnap_point_ref_param(DwgObjectReader& r, CadVersion version) {
  AssocOsnapPointRefParam p;
  // The true argument makes the point-reference tail part of the compound head, so it is consumed
  // before the fields below.
  p.compound = read_assoc_compound_param(r, version, true);
  p.short_value = r.data.read_bit_short_signed();
  p.byte_value = r.data.read_raw_char();
  p.real = r.data.read_bit_double();
  return p;
}

AssocPathParam read_assoc_path_param(DwgObjectReader& r, CadVersion version) {
  AssocPathParam p;
  p.compound = read_assoc_compound_param(r, version, false);
  p.value = r.data.read_bit_long_signed();
  return p;
}

AssocEdgeParam read_assoc_edge_param(DwgObjectReader& r, CadVersion version) {
  AssocEdgeParam p;
  p.param = read_assoc_dependency_param(r, version);
  p.handle = r.read_handle();
  p.flag = r.data.read_bit();
  p.curve.code = r.data.read_bit_long_signed();
  p.curve_kind = edge_curve_kind(p.curve.code);
  CurveReader curves{r};
  curves.read_geometry(p.curve, 0);
  if (curves.stopped) {
    // Reading starts just after the code of the curve that stopped the reader. The difference can
    // be negative if the position has passed the end, and it is clamped to zero before the
    // unsigned conversion. Taking all remaining bits works only because the curve is the last data
    // field.
    const std::int64_t rest = remaining_data_bits(r);
    p.unread_curve_bits = rest > 0 ? static_cast<std::uint64_t>(rest) : 0;
    p.unread_curve_bytes = record_lists::read_packed_bits(r.data, p.unread_curve_bits);
  }
  return p;
}

AssocFaceParam read_assoc_face_param(DwgObjectReader& r, CadVersion version) {
  AssocFaceParam p;
  p.param = read_assoc_dependency_param(r, version);
  p.value = r.data.read_bit_long_signed();
  return p;
}

AssocVertexParam read_assoc_vertex_param(DwgObjectReader& r, CadVersion version) {
  AssocVertexParam p;
  p.param = read_assoc_dependency_param(r, version);
  p.point = r.data.read_point3();
  return p;
}

AssocAsmBodyParam read_assoc_asm_body_param(DwgObjectReader& r, std::uint8_t family, CadVersion version) {
  AssocAsmBodyParam p;
  p.param = read_assoc_dependency_param(r, version);
  p.modeler = read_modeler_geometry(r, family, version, false, false);
  // The handle's presence depends on the format version found in the modeler data, so that data
  // must be read first.
  if (p.modeler.format_version >= 2) p.handle = r.read_handle();
  return p;
}

// The kind is only recorded; all view kinds are read with the same layout.
AssocViewParam read_assoc_view_param(DwgObjectReader& r, CadVersion version, std::uint8_t kind) {
  AssocViewParam p;
  p.kind = kind;
  p.param = read_assoc_dependency_param(r, version);
  p.value = r.data.read_bit_short_signed();
  return p;
}

AssocViewRepHatchParam read_assoc_view_rep_hatch_param(DwgObjectReader& r, CadVersion version) {
  AssocViewRepHatchParam p;
  p.param = read_assoc_dependency_param(r, version);
  p.short_value = r.data.read_bit_short_signed();
  p.point = r.data.read_point3();
  p.first_value = r.data.read_bit_long_signed();
  p.second_value = r.data.read_bit_long_signed();
  return p;
}

AssocViewLabelParam read_assoc_view_label_param(DwgObjectReader& r, CadVersion version) {
  AssocViewLabelParam p;
  p.param = read_assoc_dependency_param(r, version);
  p.first_short = r.data.read_bit_short_signed();
  p.second_short = r.data.read_bit_short_signed();
  p.point = r.data.read_raw_point2();
  p.byte_value = r.data.read_raw_char();
  return p;
}

AssocViewRepHatchManager read_assoc_view_rep_hatch_manager(DwgObjectReader& r, CadVersion version) {
  AssocViewRepHatchManager m;
  m.compound = read_assoc_compound_param(r, version, false);
  m.value = r.data.read_bit_short_signed();
  // The count is checked against the smallest entry size before anything is reserved, and the
  // entries then follow with two BLL, a BL and a handle each.
  const std::size_t n = family_lists::data_and_handle_count(r, r.data.read_bit_long_signed(), kHatchEntryBits);
  m.entries.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    ViewRepHatchEntry e;
    e.first = r.data.read_bit_long_long();
    e.second = r.data.read_bit_long_long();
    e.value = r.data.read_bit_long_signed();
    e.handle = r.read_handle();
    m.entries.push_back(e);
  }
  return m;
}

}  // namespace zaruziru
