#pragma once

// The rules every DXF entity reader follows, shared by the readers of the ENTITIES section and of
// block definitions.
//
// A reader is entered right after the group 0 pair that named its record. It reads the record's
// pairs up to the next group 0 pair, which it pushes back for the caller, or to the end of the
// stream, which ends the record quietly. Codes it does not take go to read_common_entity_code; what
// that does not take either is dropped without a note. Values of the wrong kind leave their field
// as it was. Only stream errors (and the few checks a reader names) are errors; they end the
// section read.
//
// Registering a reader: write `CadResult<EntityPtr> read_<kind>_record(EntityReadContext&)` (the
// declarations are in entity_dispatch.hpp) and point the kind's rows of the dispatch table in
// entity_section.cpp at it.

#include <array>
#include <concepts>
#include <initializer_list>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/document/notifications.hpp"
#include "zaruziru/basic_types/text_encoding.hpp"
#include "zaruziru/entities/any_entity.hpp"
#include "zaruziru/entities/common_entity_data.hpp"
#include "zaruziru/io/dxf/reader/dxf_pair.hpp"
#include "zaruziru/io/dxf/reader/record_pairs.hpp"
#include "zaruziru/io/dxf/reader/records/common_entity_codes.hpp"
#include "zaruziru/io/dxf/reader/dxf_section_reader.hpp"

namespace zaruziru {

class Document;

namespace entity_reading {

// Where the record being read stands.
enum class RecordPlace : std::uint8_t { EntitiesSection, BlockDefinition };

// What a reader of the dispatch table is handed for one record.
struct EntityReadContext {
  // The pair stream with the section's record count; read_common_entity_code takes it as it is.
  DxfSectionReader& section;
  // The drawing being read. Records are read on worker threads while earlier ones are being
  // stored (record_runs.hpp): readers read nothing of it but its version, change nothing in it, and
  // leave their notes through note(). The caller stores what they return.
  Document& document;
  // The record's name exactly as the group 0 pair gave it.
  std::string_view name;
  RecordPlace place = RecordPlace::EntitiesSection;

  DxfStreamReader& stream() const { return section.stream; }
  bool in_block() const { return place == RecordPlace::BlockDefinition; }
  // Pushes a note onto the section's notes (the drawing's when the section has none).
  void note(NotificationType kind, std::string message) const;
};

// A reader of the dispatch table: the entity read, a null pointer for "no entity", or the error
// that ends the section.
using EntityReaderFn = CadResult<EntityPtr> (*)(EntityReadContext&);

// Moves a finished record into the shared pointer the document keeps.
template <class T>
EntityPtr share_entity(T&& record) {
  return share_as<AnyEntity>(std::forward<T>(record));
}

// A typed reader's result as the dispatch table returns it.
template <class T>
CadResult<EntityPtr> share_result(CadResult<T>&& result) {
  return share_result_as<AnyEntity>(std::move(result));
}

// --- The record loop ------------------------------------------------------------------------------

// Reads the pairs of one record and offers each to `take`, which returns whether it used the pair
// (bool, or CadResult<bool> for a reader that reads nested pairs itself). A pair it does not use
// goes to read_common_entity_code with `common`; one that neither takes is dropped. The loop ends
// at the next group 0 pair (pushed back) or at the end of the stream; a read error, an error of
// `take` or of the common-data reader is returned.
template <class Take>
CadResult<void> read_record(DxfSectionReader& section, CommonEntityData& common, Take&& take) {
  return read_record_pairs(section.stream, [&](const DxfPair& pair) -> CadResult<void> {
    using Result = std::invoke_result_t<Take&, const DxfPair&>;
    if constexpr (std::is_same_v<Result, bool>) {
      if (take(pair)) return {};
    } else {
      auto taken = take(pair);
      if (!taken) return std::unexpected(std::move(taken.error()));
      if (*taken) return {};
    }
    auto common_taken = read_common_entity_code(section, pair, common);
    if (!common_taken) return std::unexpected(std::move(common_taken.error()));
    return {};
  });
}

// Gives up a record that cannot be read to its end: pushes `message` as a Warning note, drops the
// record's remaining pairs (skip_record) and gives no entity, so that the section goes on
// with the next record.
CadResult<EntityPtr> drop_malformed_record(EntityReadContext& context, std::string message);


// --- Values ---------------------------------------------------------------------------------------

inline std::optional<double> real_of(const DxfPair& pair) { return pair.value.as_double(); }
inline std::optional<std::int16_t> int16_of(const DxfPair& pair) { return pair.value.as_i16(); }
inline std::optional<std::int32_t> int32_of(const DxfPair& pair) { return pair.value.as_i32(); }
// Flags of the codes 290-299.
inline std::optional<bool> bool_of(const DxfPair& pair) { return pair.value.as_bool(); }

// The value of a TEXT, ATTRIB or ATTDEF: there "\U+XXXX" and "\M+nXXXX" name a character in every
// version, as they do in every text before AC1021, whose escapes the stream has turned into
// characters already.
inline std::string single_line_text_of(const DxfPair& pair, const DxfStreamReader& stream) {
  const std::string_view text = pair.value_text();
  if (stream.code_page_escapes() || !holds_code_page_escape(text)) return std::string(text);
  return decode_code_page_escapes(text);
}

inline void set_angle(double& radians, const DxfPair& pair) {
  if (pair.value.is_double()) radians = pair.value.real * kDegreesToRadians;
}

// The colour rule of group 62: an integer that fits 16 bits through Color::from_aci; nothing for
// any other value.
inline std::optional<Color> color_of_pair(const DxfPair& pair) {
  if (auto v = pair.value.as_i16()) return Color::from_aci(*v);
  return std::nullopt;
}
// The line-weight rule of group 370: an integer that fits 16 bits (-1 ByLayer, -2 ByBlock,
// -3 Default, any other number a value); nothing for any other value.
inline std::optional<LineWeight> line_weight_of_pair(const DxfPair& pair) {
  if (auto v = pair.value.as_i16()) return LineWeight::from_number(*v);
  return std::nullopt;
}

// The shared codes 8 (layer), 62 (colour) and 370 (line weight), straight into the common data.
// True when the pair was one of them.
inline bool take_layer_color_weight(const DxfPair& pair, CommonEntityData& common) {
  switch (pair.raw_code) {
    case 8: common.layer = pair.value_text(); return true;
    case 62:
      if (auto c = color_of_pair(pair)) common.color = *c;
      return true;
    case 370:
      if (auto w = line_weight_of_pair(pair)) common.line_weight = *w;
      return true;
    default: return false;
  }
}

// Values a reader keeps apart from the common data while it reads (the kinds whose rules let a
// true colour of group 420 win over group 62 whatever their order) and applies at the end.
struct KeptLayerColor {
  std::optional<ShortString> layer;
  Color color = Color::by_layer();
  std::optional<LineWeight> line_weight;

  // Takes 8, 62 and (when `with_weight`) 370; true when the pair was one of them.
  bool take(const DxfPair& pair, bool with_weight = true) {
    switch (pair.raw_code) {
      case 8: layer = ShortString(pair.value_text()); return true;
      case 62:
        if (auto c = color_of_pair(pair)) color = *c;
        return true;
      case 370:
        if (!with_weight) return false;
        if (auto w = line_weight_of_pair(pair)) line_weight = *w;
        return true;
      default: return false;
    }
  }
  // The layer and line weight when given, and the colour unless the common data holds a true colour.
  void apply(CommonEntityData& common) {
    if (layer) common.layer = std::move(*layer);
    if (line_weight) common.line_weight = *line_weight;
    if (!common.color.is_rgb()) common.color = color;
  }
};

// --- Points ---------------------------------------------------------------------------------------

// Feeds a coordinate pair to the accumulator of its point: the code's tens digit gives the axis
// (10-38, 110-138, 210-238: x, y, z); only a Double is taken, and a later value for the same axis
// replaces the earlier one. Each reader keeps one accumulator per point and feeds it only that
// point's codes, so the accumulator's slot is not needed here.
inline bool feed_point(PointAccumulator& point, const DxfPair& pair) {
  if (!pair.value.is_double()) return false;
  switch ((pair.raw_code % 100) / 10) {
    case 1: point.x = pair.value.real; return true;
    case 2: point.y = pair.value.real; return true;
    case 3: point.z = pair.value.real; return true;
    default: return false;
  }
}

// The point when its x and y came (z 0.0 when missing).
inline std::optional<Vector3> point_of(const PointAccumulator& point) {
  if (!point.has_xy()) return std::nullopt;
  return Vector3{*point.x, *point.y, point.z.value_or(0.0)};
}
// The point when its x and y came, else the fallback.
inline Vector3 point_or(const PointAccumulator& point, const Vector3& fallback) {
  if (!point.has_xy()) return fallback;
  return Vector3{*point.x, *point.y, point.z.value_or(0.0)};
}
// Sets the field when the point is complete.
inline void set_point(Vector3& field, const PointAccumulator& point) {
  if (point.has_xy()) field = Vector3{*point.x, *point.y, point.z.value_or(0.0)};
}

// The points of a record, each gathered from the x, y and z pairs of its x code (10 with 20 and 30,
// 210 with 220 and 230, ...) and stored into its field at the end when its x and y came.
class RecordPoints {
 public:
  struct Field {
    std::int32_t x_code;
    Vector3* target;
  };

  RecordPoints(std::initializer_list<Field> fields) {
    for (const Field& f : fields)
      if (count_ < slots_.size()) slots_[count_++] = Slot{f.x_code, f.target, {}};
  }

  // True when the pair is a coordinate of one of the points.
  bool take(const DxfPair& pair) {
    for (std::size_t i = 0; i < count_; ++i) {
      const std::int32_t offset = pair.raw_code - slots_[i].x_code;
      if (offset == 0 || offset == 10 || offset == 20) {
        feed_point(slots_[i].point, pair);
        return true;
      }
    }
    return false;
  }

  void apply() const {
    for (std::size_t i = 0; i < count_; ++i) set_point(*slots_[i].target, slots_[i].point);
  }

 private:
  struct Slot {
    std::int32_t x_code = 0;
    Vector3* target = nullptr;
    PointAccumulator point;
  };
  std::array<Slot, 4> slots_{};
  std::size_t count_ = 0;
};

}  // namespace entity_reading
}  // namespace zaruziru
