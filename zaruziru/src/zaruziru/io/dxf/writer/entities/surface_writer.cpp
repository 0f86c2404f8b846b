// The surface records: the modeler part, then the data of the surface kind with the entities it
// embeds as DWG bits.
#include <algorithm>
#include <climits>
#include <span>
#include <variant>

#include <fmt/format.h>

#include "zaruziru/entities/records/modeler.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_writer.hpp"
#include "zaruziru/io/dwg/embedded_source_encoding.hpp"

namespace zaruziru {

namespace {

// Writes one surface record: the modeler frame, the isoline counts, then the part for the kind of
// data the surface holds. The kind is chosen by visiting the variant, and the kinds share helpers
// for matrices, sweep options and embedded entities. Embedded entities are encoded for the version
// being written, and one that cannot be encoded is reported against the surface. The object holds
// only references to the section writer and the surface, so both must outlive it.
class SurfaceWriter {
 public:
  // The generation steers the encoding of embedded entities; a version for which none is known is
  // treated as generation 4. w_ is the writer inside s, so calls through s_ and w_ land in one
  // stream in call order.
  SurfaceWriter(DxfSectionWriter& s, const Surface& surface)
      : s_(s), w_(s.writer), surface_(surface), generation_(dwg_version_generation(s.version).value_or(4)) {}

  void write(Handle owner) {
    // The record name comes from surface_kind, but the part below is chosen by what kind_data
    // holds. The two must agree, or the name and the subclass data will describe different
    // surfaces.
    write_modeler_frame(s_, surface_kind_name(surface_.surface_kind), surface_, surface_.modeler.acis, owner);
    w_.write_string(100, "AcDbSurface");
    w_.write_i16(71, surface_.u_isolines);
    w_.write_i16(72, surface_.v_isolines);
    // The overload is picked from the type held, so a new alternative of the variant needs a
    // write_kind of its own.
    std::visit([this](const auto& data) { write_kind(data); }, surface_.kind_data);
  }

 private:
  // A surface without kind data ends after its isoline counts.
  void write_kind(std::monostate) {}

  void write_kind(const PlaneSurfaceData& d) {
    w_.write_string(100, "AcDbPlaneSurface");
    w_.write_i32(90, d.value);
  }

  void write_kind(const ExtrudedSurfaceData& d) {
    w_.write_string(100, "AcDbExtrudedSurface");
    write_embedded(90, d.extruded_entity);
    w_.write_point3(10, d.sweep_vector);
    write_matrix(40, d.extruded_entity_transform);
    // d is passed as its own SweepOptions, and the transforms and the reference vector are passed
    // separately because the swept surface takes them from other members.
    write_sweep_options(d, d.sweep_entity_transform, d.path_entity_transform, d.reference_vector);
  }

  void write_kind(const LoftedSurfaceData& d) {
    w_.write_string(100, "AcDbLoftedSurface");
    write_matrix(40, d.loft_entity_transform);
    // The entities the surface was lofted through, as records before AC1021 embed them; the path
    // only when there is one.
    for (const SurfaceSource& section : d.cross_sections) write_embedded(90, section);
    // Sections, guides and path all use lead code 90, so this order is what tells them apart.
    for (const SurfaceSource& guide : d.guides) write_embedded(90, guide);
    // A source can hold an entity or encoded bytes; either one makes the path present.
    if (d.path_entity.entity || !d.path_entity.bytes.empty()) write_embedded(90, d.path_entity);
    w_.write_i16(70, static_cast<std::int16_t>(d.lofting_type));
    w_.write_double(41, d.start_draft_angle);
    w_.write_double(42, d.end_draft_angle);
    w_.write_double(43, d.start_draft_magnitude);
    w_.write_double(44, d.end_draft_magnitude);
    // The code rises with the index: the first flag goes under 290, the third under 292.
    for (std::size_t i = 0; i < d.flags.size(); ++i) w_.write_bool(290 + static_cast<std::int32_t>(i), d.flags[i]);
    // The handles stand where they were read, before and after the path handle.
    for (Handle h : d.first_handles) write_handle_chunk(h);
    if (d.handle_350) w_.write_handle(350, *d.handle_350);
    for (Handle h : d.second_handles) write_handle_chunk(h);
  }

  void write_kind(const RevolvedSurfaceData& d) {
    w_.write_string(100, "AcDbRevolvedSurface");
    const SurfaceSource& profile = d.revolved_entity;
    // With neither an entity nor bytes there is nothing to encode. The type and bit count then go
    // out as the surface held them, with no group 310 after them.
    if (!profile.entity && profile.bytes.empty()) {
      w_.write_i32(90, static_cast<std::int32_t>(profile.object_type));
      w_.write_i32(90, static_cast<std::int32_t>(profile.bit_count));
    } else {
      write_embedded(90, profile);
    }
    w_.write_point3(10, d.axis_point);
    w_.write_point3(11, d.axis_vector);
    w_.write_double(40, d.revolve_angle);
    w_.write_double(41, d.start_angle);
    write_matrix(42, d.revolved_entity_transform);
    w_.write_double(43, d.draft_angle);
    w_.write_double(44, d.start_draft_distance);
    w_.write_double(45, d.end_draft_distance);
    w_.write_double(46, d.twist_angle);
    w_.write_bool(290, d.solid);
    w_.write_bool(291, d.close_to_axis);
  }

  void write_kind(const SweptSurfaceData& d) {
    w_.write_string(100, "AcDbSweptSurface");
    // This value exists only from AC1021 on; an unknown version is treated as a new one. It stands
    // before the group 90 that leads the sweep entity.
    if (s_.at_least(CadVersion::AC1021) || s_.version == CadVersion::Unknown) w_.write_i32(90, d.leading_value);
    write_embedded(90, d.sweep_entity);
    // The path leads with 91 where the sweep entity has 90, but the size after either one is a
    // group 90.
    write_embedded(91, d.path_entity);
    write_matrix(40, d.sweep_entity_transform);
    write_matrix(41, d.path_entity_transform);
    // The second pair of transforms goes out with the options, under 46 and 47; the first pair was
    // written above under 40 and 41.
    write_sweep_options(d, d.second_sweep_entity_transform, d.second_path_entity_transform, d.reference_vector);
  }

  void write_kind(const NurbsSurfaceData& d) {
    w_.write_string(100, "AcDbNurbSurface");
    w_.write_i16(170, d.value_170);
    w_.write_bool(290, d.flag);
    // Each point has its own code: the first goes under 10, the third under 12.
    for (std::size_t i = 0; i < d.points.size(); ++i) w_.write_point3(10 + static_cast<std::int32_t>(i), d.points[i]);
  }

  void write_matrix(std::int32_t code, const Matrix16& m) {
    // The elements go out in the order held, one group each under the same code.
    for (double v : m) w_.write_double(code, v);
  }

  void write_sweep_options(const SweepOptions& o, const Matrix16& sweep, const Matrix16& path,
                           const Vector3& reference) {
    w_.write_double(42, o.draft_angle);
    w_.write_double(43, o.draft_start_distance);
    w_.write_double(44, o.draft_end_distance);
    w_.write_double(45, o.twist_angle);
    w_.write_double(48, o.scale_factor);
    w_.write_double(49, o.align_angle);
    // The two matrices follow codes 48 and 49: the groups here are not in ascending order.
    write_matrix(46, sweep);
    write_matrix(47, path);
    w_.write_bool(290, o.flags.solid);
    w_.write_i16(70, o.sweep_alignment);
    w_.write_i16(71, o.option_71);
    w_.write_bool(292, o.flags.align_start);
    w_.write_bool(293, o.flags.bank);
    w_.write_bool(294, o.flags.base_point_set);
    w_.write_bool(295, o.flags.sweep_entity_transform_computed);
    w_.write_bool(296, o.flags.path_entity_transform_computed);
    w_.write_point3(11, reference);
  }

  // Lead code L with the DWG type, 90 with the size in whole bytes as bits, then the bytes in
  // 127-byte pieces; L = 0 and 90 = 0 when there is no entity.
  void write_embedded(std::int32_t lead, const SurfaceSource& source) {
    const EmbeddedSourceEncoding encoding = encode_embedded_source(source, generation_, s_.version);
    if (encoding.unsupported)
      note_partly_written(s_, surface_,
                          fmt::format("its embedded {} cannot be written as DWG bits and is left out",
                                      encoding.unsupported->entity_type()));
    // Without encoded data both groups still go out as 0, so the values written after the entity
    // keep their places.
    if (!encoding.encoded) {
      w_.write_i32(lead, 0);
      w_.write_i32(90, 0);
      return;
    }
    const dwg::EncodedEmbeddedEntity& encoded = *encoding.encoded;
    // The size is worked out in 64 bits and capped. 300 bytes give 2400 and chunks of 127, 127 and
    // 46 bytes; from 268,435,456 bytes on, the product passes the 32-bit limit and 2,147,483,647
    // is written.
    const std::uint64_t bits = std::uint64_t{encoded.bytes.size()} * 8;
    w_.write_i32(lead, static_cast<std::int32_t>(encoded.type_code));
    w_.write_i32(90, static_cast<std::int32_t>(std::min<std::uint64_t>(bits, INT32_MAX)));
    w_.write_binary_chunks(310, encoded.bytes);
  }

  // A handle under the binary-chunk group 310: its bytes, most significant first, so that the value
  // is the handle's hexadecimal text (with an even number of digits, as binary data needs).
  void write_handle_chunk(Handle h) {
    std::uint8_t bytes[8];
    std::size_t n = 0;
    for (int shift = 56; shift >= 0; shift -= 8) {
      const auto b = static_cast<std::uint8_t>(h.value >> shift);
      // Leading zero bytes are skipped, and later ones are kept: 0x1A2 gives 01 A2 and 0x10000
      // gives 01 00 00. The test on the last shift makes handle 0 one zero byte instead of an
      // empty chunk.
      if (n > 0 || b != 0 || shift == 0) bytes[n++] = b;
    }
    w_.write_binary(310, std::span<const std::uint8_t>(bytes, n));
  }

  DxfSectionWriter& s_;
  DxfStreamWriter& w_;
  const Surface& surface_;
  std::uint8_t generation_;
};

}  // namespace

void write_entity_record(DxfSectionWriter& s, const Surface& e, Handle owner) { SurfaceWriter(s, e).write(owner); }

}  // namespace zaruziru
