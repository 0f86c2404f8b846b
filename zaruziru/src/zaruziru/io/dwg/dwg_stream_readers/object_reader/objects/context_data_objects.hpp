#pragma once

// Annotation context data: one record per annotation scale of an annotative object, holding the
// scale and the values the object takes at that scale. The classes are named
// ACDB_<kind>OBJECTCONTEXTDATA_CLASS, and two hatch classes ACDB_HATCH<kind>CONTEXTDATA_CLASS.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/multileader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct DwgContextAnnotScale {
  bool operator==(const DwgContextAnnotScale&) const = default;
};

struct DwgContextTolerance {
  Vector3 location;
  Vector3 horizontal_direction;

  bool operator==(const DwgContextTolerance&) const = default;
};

struct DwgContextText {
  std::int16_t horizontal_mode = 0;
  double rotation = 0.0;
  Vector2 alignment_point;  // raw doubles
  Vector2 insertion_point;  // raw doubles

  bool operator==(const DwgContextText&) const = default;
};

// The text columns of a multi-line text frame; absent when the column type is 0.
struct DwgContextColumns {
  std::int32_t type = 0;
  std::int32_t count = 0;
  double width = 0.0;
  double gutter = 0.0;
  bool auto_height = false;
  bool flow_reversed = false;
  std::vector<double> heights;  // only for type 2 without auto height

  bool operator==(const DwgContextColumns&) const = default;
};

struct DwgContextMText {
  std::int32_t attachment = 0;  // DXF 70
  Vector3 x_direction;          // DXF 11
  Vector3 insertion_point;      // DXF 10
  double defined_width = 0.0;   // DXF 40
  double defined_height = 0.0;  // DXF 41
  double extents_width = 0.0;   // DXF 42
  double extents_height = 0.0;  // DXF 43
  std::optional<DwgContextColumns> columns;

  bool operator==(const DwgContextMText&) const = default;
};

struct DwgContextBlockReference {
  double rotation = 0.0;  // DXF 50
  Vector3 insertion_point;
  Vector3 scale;  // DXF 41, 42, 43

  bool operator==(const DwgContextBlockReference&) const = default;
};

struct DwgContextLeader {
  std::vector<Vector3> vertices;
  Vector3 x_direction;
  bool flag = false;
  Vector3 first_offset;
  Vector3 second_offset;

  bool operator==(const DwgContextLeader&) const = default;
};

// The dimension kinds, in the order their classes are listed: ALDIM, ANGDIM, DMDIM, RADIM,
// RADIMLG, ORDDIM.
enum class DwgContextDimensionKind : std::uint8_t { Aligned, Angular, Diametric, Radial, RadialLarge, Ordinate };

struct DwgContextDimension {
  DwgContextDimensionKind kind = DwgContextDimensionKind::Aligned;
  Vector2 text_location;  // raw doubles
  bool first_flag = false;
  double value = 0.0;
  std::array<bool, 6> flags{};
  std::uint8_t byte = 0;
  std::array<bool, 3> last_flags{};
  Vector3 first_point;
  std::optional<Vector3> second_point;  // DMDIM, RADIMLG and ORDDIM
  Handle second_handle;                 // read after the scale

  bool operator==(const DwgContextDimension&) const = default;
};

// The multi-line text that an attribute context may embed, with the handles read after the scale.
struct DwgContextEmbeddedText {
  std::int32_t handle_count = 0;  // as clamped
  bool first_flag = false;
  bool second_flag = false;  // from AC1027
  std::int16_t value = 0;
  bool third_flag = false;
  DwgContextMText frame;
  Handle first_handle;
  std::vector<Handle> handles;
  std::optional<Handle> optional_handle;  // only when the first flag is clear
  Handle last_handle;

  bool operator==(const DwgContextEmbeddedText&) const = default;
};

struct DwgContextMTextAttribute {
  std::int16_t horizontal_mode = 0;
  double rotation = 0.0;
  Vector2 alignment_point;  // raw doubles
  Vector2 insertion_point;  // raw doubles
  std::optional<DwgContextEmbeddedText> embedded;

  bool operator==(const DwgContextMTextAttribute&) const = default;
};

struct DwgContextPatternLine {
  double angle = 0.0;
  Vector2 base_point;
  Vector2 offset;
  std::vector<double> dashes;

  bool operator==(const DwgContextPatternLine&) const = default;
};

struct DwgContextHatchScale {
  std::vector<DwgContextPatternLine> pattern_lines;
  std::array<double, 4> values{};
  std::vector<std::int32_t> integers;
  bool flag = false;

  bool operator==(const DwgContextHatchScale&) const = default;
};

struct DwgContextHatchView {
  DwgContextHatchScale hatch;
  std::array<double, 4> view_values{};
  bool view_flag = false;
  Handle second_handle;  // read after the scale

  bool operator==(const DwgContextHatchView&) const = default;
};

using ContextDataPayload =
    std::variant<DwgContextAnnotScale, DwgContextTolerance, DwgContextText, DwgContextMText, DwgContextBlockReference,
                 DwgContextLeader, DwgContextDimension, DwgMLeaderContext, DwgContextMTextAttribute,
                 DwgContextHatchScale, DwgContextHatchView>;

// A decoded context-data record: the common part and the payload of its class.
struct DwgObjectContextData {
  std::int16_t class_version = 0;  // DXF 70
  bool is_default = false;         // DXF 290
  Handle scale;                    // DXF 340, the first handle of the record
  ContextDataPayload payload;

  bool operator==(const DwgObjectContextData&) const = default;
};

// True for the class names of annotation context data: any name holding OBJECTCONTEXTDATA, and the
// two hatch classes (the name upper-cased first).
bool is_object_context_data_name(std::string_view class_name);

// Reads a context-data record (positioned after the common object data) of one of the sixteen
// classes, upper-cased and compared whole. Any other name gives no value and reads nothing.
std::optional<DwgObjectContextData> read_object_context_data(DwgObjectReader& r, std::string_view class_name,
                                                              std::uint8_t family, CadVersion version);

}  // namespace zaruziru
