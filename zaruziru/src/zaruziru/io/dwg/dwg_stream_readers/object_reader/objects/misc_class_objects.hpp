#pragma once

// Small non-graphical objects that a class number selects: index objects (INDEX, LAYER_INDEX,
// IDBUFFER), break data (BREAKDATA, BREAKPOINTREF), table companions (CELLSTYLEMAP, TABLEGEOMETRY)
// and four classes whose records hold nothing that is kept.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/record_values.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/table_style.hpp"

namespace zaruziru {

// The forms, in the order the document model keeps them; DUMMY and OBJECT_PTR come from type codes
// and kinds of their own, never from this reader.
enum class MiscClassKind : std::uint8_t {
  BreakPointRef,
  BreakData,
  CellStyleMap,
  AcdsRecord,
  AcdsSchema,
  Dummy,
  IdBuffer,
  Index,
  LayerIndex,
  LongTransaction,
  ObjectPtr,
  PartialViewingFilter,
  TableGeometry,
};

// The DXF name of a form ("BREAKPOINTREF", ..., "TABLEGEOMETRY").
std::string_view misc_class_dxf_name(MiscClassKind kind);

struct DwgBreakPointReference {
  std::int16_t first_value = 0;
  bool flag = false;
  std::int32_t value_71 = 0;
  std::int16_t value_72 = 0;
  std::int32_t value_91 = 0;
  Vector3 point_10;
  Vector3 point_11;
  std::int16_t last_value = 0;

  bool operator==(const DwgBreakPointReference&) const = default;
};

struct DwgBreakData {
  std::int16_t value_70 = 0;
  std::vector<DwgBreakPointReference> references;
  Handle handle_330;
  Handle second_handle;

  bool operator==(const DwgBreakData&) const = default;
};

struct DwgCellStyleMap {
  std::vector<DwgTableCellStyle> styles;  // each as table styles of AC1024 and later hold it

  bool operator==(const DwgCellStyleMap&) const = default;
};

struct DwgIdBuffer {
  std::uint8_t value = 0;
  std::vector<Handle> objects;

  bool operator==(const DwgIdBuffer&) const = default;
};

struct DwgIndexTimestamp {
  DwgJulianTimestamp timestamp;

  bool operator==(const DwgIndexTimestamp&) const = default;
};

struct DwgLayerIndexEntry {
  std::int32_t value_90 = 0;
  std::string name;  // DXF 8
  Handle handle;     // DXF 360

  bool operator==(const DwgLayerIndexEntry&) const = default;
};

struct DwgLayerIndex {
  DwgJulianTimestamp timestamp;
  std::vector<DwgLayerIndexEntry> entries;

  bool operator==(const DwgLayerIndex&) const = default;
};

struct DwgTableGeometryContent {
  Vector3 point_10;
  Vector3 point_11;
  double value_43 = 0.0;
  double value_44 = 0.0;
  double value_45 = 0.0;
  double value_46 = 0.0;
  std::int32_t value_95 = 0;

  bool operator==(const DwgTableGeometryContent&) const = default;
};

struct DwgTableGeometryCell {
  std::int32_t value_93 = 0;
  double value_40 = 0.0;
  double value_41 = 0.0;
  Handle handle_330;
  std::vector<DwgTableGeometryContent> contents;

  bool operator==(const DwgTableGeometryCell&) const = default;
};

struct DwgTableGeometry {
  std::int32_t value_90 = 0;
  std::int32_t value_91 = 0;
  std::vector<DwgTableGeometryCell> cells;

  bool operator==(const DwgTableGeometry&) const = default;
};

// The forms without data hold std::monostate.
struct MiscClassObject {
  MiscClassKind kind = MiscClassKind::Dummy;
  std::variant<std::monostate, DwgBreakData, DwgCellStyleMap, DwgIdBuffer, DwgIndexTimestamp, DwgLayerIndex,
               DwgTableGeometry>
      data;

  std::string_view dxf_name() const { return misc_class_dxf_name(kind); }
  bool operator==(const MiscClassObject&) const = default;
};

// Reads the record (positioned after the common object data) when the class name, upper-cased, is
// one of the eleven names; any other name gives no value and reads nothing.
std::optional<MiscClassObject> read_misc_class_object(DwgObjectReader& r, std::string_view class_name);

}  // namespace zaruziru
