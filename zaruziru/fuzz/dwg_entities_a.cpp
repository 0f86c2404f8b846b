// Fuzzes the entity record decoders of the basic, polyline, spline, multiline, text, dimension,
// hatch, block reference, viewport, leader, tolerance, image, underlay and OLE frame kinds.
// Input: a kind selector byte, a version byte (bits 0-2), then the bits: with bit 7 of the version
// byte a whole object record with its size prefix, framed and read through its common entity data;
// otherwise a bare data stream, whose handles and texts are read from it too.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/basic_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/dimension_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/hatch_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/image_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/insert_viewport_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/leader_tolerance_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/polyline_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_counts.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/spline_mline_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/text_entities.hpp"
#include "dwg_fuzz_input.hpp"

namespace {

using namespace zaruziru;

using fuzzing::kVersions;

// Whatever the bits claim, no list holds more than its cap or more items than the bits could give.
void check_list(std::size_t items, std::size_t input_bits, std::size_t cap = kMaxListCount) {
  // Both limits must hold. With 3 bytes of input there are 24 bits, so a list of 25 items traps
  // even though it is far below the cap.
  if (items > cap || items > input_bits) __builtin_trap();
}

// Bounds the hatch's own lists first and then the lists nested in each boundary path. Each list is
// compared with the full bit count by itself; the sizes are not summed.
void check_hatch(const DwgHatch& h, std::size_t bits) {
  check_list(h.boundary_paths.size(), bits);
  check_list(h.gradient_colors.size(), bits);
  check_list(h.pattern_lines.size(), bits);
  check_list(h.seed_points.size(), bits);
  for (const auto& p : h.boundary_paths) {
    check_list(p.edges.size(), bits);
    check_list(p.polyline_vertices.size(), bits);
    // This one is a stored count and not a list, but it is held to the same limits as the lists.
    check_list(p.boundary_object_count, bits);
  }
}

// What a decoder entry needs for one run. The reader is held by reference, so an Input must not
// outlive it; both callers build it only for the length of the call.
struct Input {
  DwgObjectReader& r;
  CadVersion version;
  std::uint8_t family;
  // Bits of input after the two selector bytes, the budget for the list checks.
  std::size_t bits;
};

using Decode = void (*)(const Input&);

// Byte 0 indexes this table modulo its length, so the order is the numbering of the inputs;
// inserting an entry shifts the decoders after it. The lambdas capture nothing, which lets them
// convert to plain function pointers. Entries that drop their result only test that decoding gets
// through.
constexpr Decode kDecoders[] = {
    [](const Input& in) { read_point(in.r); },
    [](const Input& in) { read_line(in.r, in.family); },
    [](const Input& in) { read_circle(in.r); },
    [](const Input& in) { read_arc(in.r); },
    [](const Input& in) { read_ellipse(in.r); },
    [](const Input& in) { read_ray(in.r); },
    [](const Input& in) { read_solid(in.r); },
    [](const Input& in) { read_3dface(in.r, in.family); },
    [](const Input& in) { read_shape(in.r); },
    [](const Input& in) { read_vertex_2d(in.r, in.family); },
    [](const Input& in) { read_vertex_3d(in.r); },
    [](const Input& in) { read_polyface_face(in.r); },
    [](const Input& in) { read_polyline_2d(in.r, in.family); },
    [](const Input& in) { read_polyline_3d_flags(in.r, in.family); },
    [](const Input& in) { read_polyface_mesh(in.r, in.family); },
    [](const Input& in) { read_polygon_mesh(in.r, in.family); },
    [](const Input& in) { check_list(read_lwpolyline(in.r, in.family, false).vertices.size(), in.bits); },
    [](const Input& in) { check_list(read_lwpolyline(in.r, in.family, true).vertices.size(), in.bits); },
    [](const Input& in) {
      const DwgSpline s = read_spline(in.r, in.family, in.version);
      check_list(s.knots.size(), in.bits);
      check_list(s.control_points.size(), in.bits);
      check_list(s.fit_points.size(), in.bits);
      // Weights are either absent or given one for each control point. With 4 control points, 0 or
      // 4 weights pass and 3 trap; code that walks both lists by one index relies on this.
      if (!s.weights.empty() && s.weights.size() != s.control_points.size()) __builtin_trap();
    },
    [](const Input& in) {
      const auto m = read_mline(in.r);
      // The reader may give no multiline at all, and there is then nothing to check.
      if (!m) return;
      // This list has a cap of its own in place of the default kMaxListCount; the bit limit
      // applies as before.
      check_list(m->vertices.size(), in.bits, 32767);
      // Each vertex must carry exactly as many line entries as the multiline declares, so
      // lines_per_vertex can serve as the index limit for any vertex.
      for (const auto& v : m->vertices)
        if (v.lines.size() != m->lines_per_vertex) __builtin_trap();
    },
    [](const Input& in) { read_text_entity(in.r, in.family); },
    [](const Input& in) { read_attribute(in.r, in.family, in.version); },
    [](const Input& in) { read_attribute_definition(in.r, in.family, in.version); },
    [](const Input& in) { check_list(read_mtext(in.r, in.family, in.version).columns.heights.size(), in.bits); },
    [](const Input& in) { read_embedded_mtext(in.r, in.version); },
    [](const Input& in) { read_rtext(in.r); },
    [](const Input& in) { read_arc_aligned_text(in.r); },
    [](const Input& in) { read_ordinate_dimension(in.r, in.family); },
    [](const Input& in) { read_linear_dimension(in.r, in.family); },
    [](const Input& in) { read_aligned_dimension(in.r, in.family); },
    [](const Input& in) { read_angular_3point_dimension(in.r, in.family); },
    [](const Input& in) { read_angular_2line_dimension(in.r, in.family); },
    [](const Input& in) { read_radial_dimension(in.r, in.family); },
    [](const Input& in) { read_large_radial_dimension(in.r, in.family); },
    [](const Input& in) { read_arc_dimension(in.r, in.family); },
    [](const Input& in) { check_hatch(read_hatch(in.r, in.family, false), in.bits); },
    [](const Input& in) { check_hatch(read_hatch(in.r, in.family, true), in.bits); },
    [](const Input& in) { read_insert(in.r, in.family); },
    [](const Input& in) { read_minsert(in.r, in.family); },
    [](const Input& in) {
      const DwgViewport v = read_viewport(in.r, in.family);
      // The count is signed, so a negative value is rejected before the cast to an unsigned type
      // for the comparison with the bits.
      if (v.frozen_layer_count < 0 || static_cast<std::size_t>(v.frozen_layer_count) > in.bits) __builtin_trap();
    },
    [](const Input& in) { check_list(read_leader(in.r, in.family, in.version).vertices.size(), in.bits); },
    [](const Input& in) { read_tolerance(in.r, in.family); },
    [](const Input& in) { check_list(read_raster_image(in.r, in.family).clip_vertices.size(), in.bits); },
    [](const Input& in) { check_list(read_underlay(in.r).clip_vertices.size(), in.bits); },
    [](const Input& in) { read_ole2_frame(in.r, in.family); },
    [](const Input& in) {
      // The data never holds more bytes than the input gave.
      if (read_ole_frame(in.r, in.family).data.to_bytes().size() > in.bits / 8) __builtin_trap();
    },
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Two bytes are enough: the stream is then empty and bits is 0, so in the bare path any list
  // that comes back with an item traps.
  if (size < 2) return 0;
  // The modulo makes any byte a valid selector: 0 reads a point, 1 a line, and values past the end
  // start again from the front.
  const Decode decode = kDecoders[data[0] % std::size(kDecoders)];
  // Bits 0-2 choose the version and bit 7 the path below; bits 3-6 are not looked at.
  const CadVersion version = kVersions[data[1] & 7];
  std::vector<std::uint8_t> bytes(data + 2, data + size);
  // Taken before bytes is moved into the section or the bit reader, since its size can't be relied
  // on after that.
  const std::size_t bits = bytes.size() * 8;
  // With bit 7 set the input supplies its own size prefix, so framing is fuzzed along with the
  // body.
  if (data[1] & 0x80) {
    ObjectsSection section;
    // Only data and version are set; the section's other members keep their defaults.
    section.data =
        std::make_shared<const std::vector<std::uint8_t>>(fuzzing::with_record_check(std::move(bytes), version));
    section.version = version;
    auto frame = DwgObjectReader::read_record_frame(section, 0);
    if (!frame) return 0;
    // The type code is the record's own, while the decoder was picked by byte 0, so the two need
    // not agree. The common data must be consumed first because the body follows it in the same
    // reader.
    frame->reader.read_common_entity_data(section, frame->type_code);
    decode({frame->reader, version, version_family(version), bits});
    return 0;
  }
  // No framing and no common data here: the decoder starts at the first bit of the stream, so a
  // short input gets straight to the body fields.
  DwgObjectReader reader = DwgObjectReader::data_only(BitReader(std::move(bytes), version));
  decode({reader, version, version_family(version), bits});
  return 0;
}
