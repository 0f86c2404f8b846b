#pragma once

// Objects data of AC1018 drawings built record by record, handed to the builder directly: lines,
// polyline heads with their vertices and sequence end, and a multiline whose data cannot be read.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "../support/dwg_record_builder.hpp"
#include "../support/object_map_entries.hpp"
#include "zaruziru/io/dwg/dwg_build_input.hpp"

namespace zaruziru::builder_test {

using testing_support::BitPacker;
using testing_support::DwgRecordParts;

inline constexpr CadVersion kVersion = CadVersion::AC1018;

// The common entity data of an AC1018 record: no extended data, no graphics, no reactors, no
// extension dictionary, colour by layer, linetype and plot style by layer, line weight code 29.
// Mode 0 names the owner in the handle stream; 1 and 2 are paper and model space.
inline DwgRecordParts entity_parts(std::uint16_t type, std::uint64_t handle, std::uint8_t mode = 2,
                                   std::uint64_t owner = 0, std::uint64_t layer = 0x10) {
  DwgRecordParts p;
  p.version = kVersion;
  p.type = type;
  p.data.handle(0, handle).bs(0);
  p.data.bit(false);
  p.data.bits(mode, 2);
  if (mode == 0) p.handles.handle(4, owner);
  p.data.bl(0);
  p.data.bit(true);  // no extension dictionary
  p.data.bs(256);    // colour by layer
  p.data.bd(1.0);
  p.handles.handle(5, layer);
  p.data.bits(0, 2).bits(0, 2);
  p.data.bs(0).byte(29);
  return p;
}

inline BitPacker& dd_full(BitPacker& b, double v) { return b.bits(3, 2).rd(v); }

inline std::vector<std::uint8_t> line_record(std::uint64_t handle, const Vector3& a, const Vector3& b,
                                             std::uint8_t mode = 2, std::uint64_t owner = 0) {
  DwgRecordParts p = entity_parts(19, handle, mode, owner);
  p.data.bit(false).rd(a.x);
  dd_full(p.data, b.x).rd(a.y);
  dd_full(p.data, b.y).rd(a.z);
  dd_full(p.data, b.z);
  p.data.bt(0.0).be(Vector3{0, 0, 1});
  return testing_support::build_dwg_record(p);
}

inline std::vector<std::uint8_t> polyline_2d_record(std::uint64_t handle, std::int32_t owned = 0) {
  DwgRecordParts p = entity_parts(15, handle);
  p.data.bs(0).bs(0).bd(0).bd(0).bt(0.0).bd(0).be(Vector3{0, 0, 1}).bl(owned);
  return testing_support::build_dwg_record(p);
}

inline std::vector<std::uint8_t> vertex_2d_record(std::uint64_t handle, std::uint64_t owner, const Vector3& at) {
  DwgRecordParts p = entity_parts(10, handle, 0, owner);
  p.data.byte(0).p3(at).bd(0).bd(0).bd(0).bd(0);
  return testing_support::build_dwg_record(p);
}

inline std::vector<std::uint8_t> seqend_record(std::uint64_t handle, std::uint64_t owner) {
  return testing_support::build_dwg_record(entity_parts(6, handle, 0, owner));
}

// An MLINE whose vertex count is negative: its decoding stops.
inline std::vector<std::uint8_t> broken_mline_record(std::uint64_t handle) {
  DwgRecordParts p = entity_parts(47, handle);
  p.data.bd(1.0).byte(1).p3(Vector3{}).p3(Vector3{0, 0, 1}).bs(1).byte(2).bs(0xFFFF);
  return testing_support::build_dwg_record(p);
}

struct Drawing {
  std::vector<std::vector<std::uint8_t>> records;
  std::vector<std::uint64_t> handles;

  void add(std::uint64_t handle, std::vector<std::uint8_t> record) {
    handles.push_back(handle);
    records.push_back(std::move(record));
  }

  // The builder's input: the records one after another, each under its handle.
  DwgBuildInput input() const {
    std::vector<std::int64_t> offsets;
    ObjectsSection section = testing_support::objects_section_of(kVersion, records, &offsets);
    ObjectMap map;
    for (std::size_t i = 0; i < handles.size(); ++i) test_support::set_offset(map, Handle{handles[i]}, offsets[i]);
    auto built = DwgBuildInput::make(*section.data, kVersion, std::move(map), TextEncoding::Windows1252);
    return std::move(*built);
  }
};

}  // namespace zaruziru::builder_test
