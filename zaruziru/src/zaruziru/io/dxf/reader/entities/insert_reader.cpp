// INSERT (and ACDBVIEWREPBLOCKREFERENCE) records with the ATTRIB records that follow them up to
// their SEQEND.
#include <cmath>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dxf/reader/entities/core_entity_readers.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"

namespace zaruziru::entity_reading {

namespace {

// A scale of (nearly) zero would make the block's geometry collapse and its transform singular.
double usable_scale(double s) { return std::fabs(s) < 1e-12 ? 1e-12 : s; }

// A column or row count of groups 70 and 71. A count that a 16-bit value cannot hold leaves the
// count as it was (one copy in that direction unless an earlier pair gave another); one above the
// largest is kept in `refused` for the note.
std::uint16_t grid_count(const DxfPair& pair, std::uint16_t current, std::optional<std::int64_t>& refused) {
  auto v = int16_of(pair);
  if (!v) {
    if (auto wide = pair.value.as_i64(); wide && *wide > std::numeric_limits<std::int16_t>::max()) refused = *wide;
    return current;
  }
  return *v < 2 ? 1 : static_cast<std::uint16_t>(*v);
}

// The note of a grid count that was refused: the drawing shows fewer copies than the file names.
void note_refused_count(DxfSectionReader& section, const Insert& insert, std::string_view what,
                        std::optional<std::int64_t> refused, std::uint16_t kept) {
  if (!refused) return;
  section.note(NotificationType::Warning,
               fmt::format("INSERT{}: its {} count {} is more than the count can hold ({} at most): it is read with {} "
                           "{}{}",
                           insert.common.handle.is_null() ? std::string() : " " + insert.common.handle.to_hex(), what,
                           *refused, std::numeric_limits<std::int16_t>::max(), kept, what, kept == 1 ? "" : "s"));
}

constexpr std::string_view kViewRepMarker = "AcDbViewRepBlockReference";

CadResult<void> read_attribute_sequence(DxfSectionReader& section, Insert& insert) {
  DxfStreamReader& stream = section.stream;
  for (;;) {
    auto next = stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    if (!*next) return {};
    DxfPair& pair = **next;
    if (pair.raw_code != 0) {
      stream.push_back(std::move(pair));
      return {};
    }
    const std::string_view name = pair.trimmed_text();
    if (name == "ATTRIB") {
      auto attribute = read_attrib(section);
      if (!attribute) return std::unexpected(std::move(attribute.error()));
      insert.attributes.push_back(std::move(*attribute));
      continue;
    }
    if (name == "SEQEND") {
      auto end = read_sequence_end(stream);
      if (!end) return std::unexpected(std::move(end.error()));
      insert.seqend_handle = *end;
      return {};
    }
    // The sequence ended without its SEQEND: the record belongs to the caller.
    stream.push_back(std::move(pair));
    return {};
  }
}

}  // namespace

CadResult<Insert> read_insert(DxfSectionReader& section) {
  CommonEntityData common;
  KeptLayerColor kept;
  std::string block_name;
  PointAccumulator insertion;
  PointAccumulator normal;
  double scales[3] = {1.0, 1.0, 1.0};
  double rotation = 0.0;
  double column_spacing = 0.0;
  double row_spacing = 0.0;
  std::uint16_t column_count = 1;
  std::uint16_t row_count = 1;
  bool attributes_follow = false;
  bool view_representation = false;
  std::optional<Handle> view_reference;
  std::optional<std::int64_t> refused_columns;
  std::optional<std::int64_t> refused_rows;

  auto done = read_record(section, common, [&](const DxfPair& pair) {
    if (kept.take(pair)) return true;
    switch (pair.raw_code) {
      case 2: block_name.assign(pair.value_text()); return true;
      case 10: case 20: case 30: feed_point(insertion, pair); return true;
      case 41: case 42: case 43: set_real(scales[pair.raw_code - 41], pair); return true;
      case 44: set_real(column_spacing, pair); return true;
      case 45: set_real(row_spacing, pair); return true;
      case 50: set_angle(rotation, pair); return true;
      case 66: attributes_follow = pair.value.as_i64() == 1; return true;
      case 70: column_count = grid_count(pair, column_count, refused_columns); return true;
      case 71: row_count = grid_count(pair, row_count, refused_rows); return true;
      case 100:
        // Trimming only shortens a text, so a shorter one cannot be the marker.
        view_representation = pair.value_text().size() >= kViewRepMarker.size() &&
                              ascii_iequals(pair.trimmed_text(), kViewRepMarker);
        return true;
      case 210: case 220: case 230: feed_point(normal, pair); return true;
      case 330:
        if (!view_representation) return false;
        view_reference = Handle::from_hex_digits(pair.trimmed_text());
        return true;
      default: return false;
    }
  });
  if (!done) return std::unexpected(std::move(done.error()));

  Insert e(std::move(block_name), point_or(insertion, Vector3{}));
  e.common = std::move(common);
  kept.apply(e.common);
  e.x_scale = usable_scale(scales[0]);
  e.y_scale = usable_scale(scales[1]);
  e.z_scale = usable_scale(scales[2]);
  e.rotation = rotation;
  e.column_count = column_count;
  e.row_count = row_count;
  e.column_spacing = column_spacing;
  e.row_spacing = row_spacing;
  e.reference_handles[0] = view_reference;
  set_point(e.normal, normal);
  note_refused_count(section, e, "column", refused_columns, column_count);
  note_refused_count(section, e, "row", refused_rows, row_count);

  if (attributes_follow) {
    auto attributes = read_attribute_sequence(section, e);
    if (!attributes) return std::unexpected(std::move(attributes.error()));
  }
  return e;
}

CadResult<EntityPtr> read_insert_record(EntityReadContext& c) { return share_result(read_insert(c.section)); }

}  // namespace zaruziru::entity_reading
