#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/basic_types/text_encoding.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/bit_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/handle_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_kind.hpp"

namespace zaruziru {

// The objects data of a DWG file (AcDb:AcDbObjects, decompressed) with what is needed to read its
// records. Shared read-only by every record decoder; framing a record copies nothing, and the
// record's readers borrow the bytes: the section outlives every record read from it.
struct ObjectsSection {
  BitReader::Bytes data;
  ObjectMap object_map;
  TextEncoding text_encoding = TextEncoding::Windows1252;
  CadVersion version = CadVersion::Unknown;
  // Bytes the section does not own, read in place of `data` when set (the objects of an AC1012 to
  // AC1015 file, read straight from the mapped file); whoever sets them keeps them alive.
  std::span<const std::uint8_t> borrowed{};

  std::span<const std::uint8_t> bytes() const {
    if (!borrowed.empty()) return borrowed;
    return data ? std::span<const std::uint8_t>(*data) : std::span<const std::uint8_t>();
  }
  std::uint64_t size() const { return bytes().size(); }
  std::uint8_t family() const { return version_family(version); }
};

// One block of a record's extended data: the application's handle and the block's bytes, decoded
// later (read_extended_data_item).
struct EedBlock {
  Handle application;
  std::vector<std::uint8_t> bytes;

  bool operator==(const EedBlock&) const = default;
};

// The data every entity record starts with, as read.
struct DwgEntityCommon {
  Handle handle;
  std::vector<EedBlock> extended_data;
  std::optional<std::vector<std::uint8_t>> graphics;  // proxy graphics
  std::uint8_t entity_mode = 0;                       // 0: owner follows; 1 paper space; 2 model space
  Handle owner;
  std::vector<Handle> reactors;
  std::optional<Handle> extension_dictionary;
  bool has_ds_data = false;
  Handle layer;
  std::uint8_t linetype_flags = 0;  // 0 by layer, 1 by block, 2 continuous, 3 the handle
  std::optional<Handle> linetype;
  std::optional<Handle> previous_entity;  // both present or both absent
  std::optional<Handle> next_entity;
  Color color;
  std::uint8_t transparency = 0;
  std::uint8_t transparency_kind = 0;  // a transparency_kind value
  std::optional<Handle> color_handle;
  double linetype_scale = 1.0;
  std::uint8_t material_flags = 0;
  std::optional<Handle> material;
  std::uint8_t shadow_flags = 0;
  std::uint8_t plot_style_flags = 0;
  std::optional<Handle> plot_style;
  std::optional<Handle> full_visual_style;
  std::optional<Handle> face_visual_style;
  std::optional<Handle> edge_visual_style;
  bool invisible = false;
  std::uint8_t line_weight = 0;  // the code as stored
  dwg::ObjectKind kind = 0;

  bool operator==(const DwgEntityCommon&) const = default;
};

// The data every non-entity record starts with, as read.
struct DwgObjectCommon {
  Handle handle;
  std::vector<EedBlock> extended_data;
  Handle owner;
  std::vector<Handle> reactors;
  std::optional<Handle> extension_dictionary;
  dwg::ObjectKind kind = 0;
  std::uint8_t owner_code = 0;  // the reference code the owner was read with (6 to 12: relative)
  // From AC1027: the data-storage section holds data for the record (a layout's thumbnail).
  bool has_ds_data = false;

  bool operator==(const DwgObjectCommon&) const = default;
};

struct RecordFrame;

// The reading context of one object record: its data stream, string stream (from AC1021) and
// handle stream, all over the record's bytes. Every decoder of a record kind reads through one.
//
// Two source rules hold for every decoder: texts come from the string stream when the record has
// one, else from the data stream (`read_text`); handle references come from the handle stream when
// there is one, else from the data stream, relative to the record's own handle (`read_handle`).
// Everything else is read from `data`.
struct DwgObjectReader {
  BitReader data;
  std::optional<BitReader> strings;
  std::optional<BitReader> handles;
  std::uint64_t handle_stream_size = 0;  // bits; from AC1024, else 0
  Handle record_handle;                  // 0 until the common data reads it
  std::int64_t handles_start = 0;        // bit where the handle stream starts
  std::int64_t data_end = 0;             // bit where the data stream's own bits end
  CadVersion version = CadVersion::Unknown;

  explicit DwgObjectReader(BitReader data_stream);

  // A reader of a bit string that has only a data stream (entities embedded in other data): no
  // string or handle stream, record handle 0, the data ending with the bits.
  static DwgObjectReader data_only(BitReader data_stream);

  // Cuts the record at `offset` out of the objects data and sets up its streams. The data reader
  // then stands after the type code (AC1021: after the object size in bits that follows it).
  static CadResult<RecordFrame> read_record_frame(const ObjectsSection& section, std::int64_t offset);

  // The AcDb:Handles decoder (see handle_reader.hpp).
  static ObjectMap read_object_map(std::span<const std::uint8_t> section);

  // The record handle (which becomes the base of relative references) and the extended data.
  // Called by the two common-data readers, never alone.
  std::pair<Handle, std::vector<EedBlock>> read_record_handle_and_eed();
  // Exactly one of these follows the frame; the kind's decoder continues where it stops.
  DwgEntityCommon read_common_entity_data(const ObjectsSection& section, dwg::ObjectKind kind);
  DwgObjectCommon read_common_object_data(const ObjectsSection& section, dwg::ObjectKind kind);

  // Version family: 0 AC1012/AC1014, 1 AC1015, 2 AC1018, 3 AC1021, 4 AC1024 and later.
  std::uint8_t family() const { return version_family(version); }

  BitReader& text_reader() { return strings ? *strings : data; }
  BitReader& handle_reader() { return handles ? *handles : data; }
  // T under the text source rule.
  std::string read_text() { return text_reader().read_text(); }
  std::string read_text_with_escapes() { return text_reader().read_text_with_escapes(); }
  // H under the handle source rule, relative to the record handle.
  HandleReference read_handle_reference() { return handle_reader().read_handle_reference(record_handle); }
  Handle read_handle() { return read_handle_reference().handle; }
  // CMC and TC: read from the data stream, their names from the text source.
  NamedColor read_named_cmc_color() { return data.read_named_cmc_color(text_reader()); }
  Color read_cmc_color() { return data.read_cmc_color(text_reader()); }
  Color read_true_color() { return data.read_true_color(text_reader()); }

  // True when the record was shorter than what was read from it: a stream read past the end of the
  // record, the data stream went beyond its own end, or a count claimed more than the record holds.
  // A record without a string stream reads its texts as empty without counting as cut short.
  bool ran_over() const;
};

// A framed record: its type code and its reader, which reads the section's bytes in place.
struct RecordFrame {
  std::uint16_t type_code = 0;
  DwgObjectReader reader;
};

// The type code of the record at `offset`, without setting up a reader.
CadResult<std::uint16_t> peek_record_type(const ObjectsSection& section, std::int64_t offset);

}  // namespace zaruziru
