#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/value_box.hpp"
#include "zaruziru/entities/any_entity.hpp"
#include "zaruziru/embedded/proxy_payload/registered_class_payload.hpp"
#include "zaruziru/entities/records/texts.hpp"

namespace zaruziru {

// One stored value of a registered-class record (the DXF reader builds these from pairs).
using ClassPayloadEntry = RegisteredClassEntry;

// A reference of a proxy or registered-class record: 1 soft pointer (330), 2 hard pointer (340),
// 3 soft owner (350), 4 hard owner (360).
struct ObjectIdReference {
  Handle handle;
  std::uint8_t kind = 1;

  bool operator==(const ObjectIdReference&) const = default;
};

struct CameraData {
  Handle view_handle;
};

struct SectionObjectData {
  std::string name;                       // DXF 1
  std::vector<Vector3> vertices;          // DXF 11
  std::vector<Vector3> back_line_vertices;  // DXF 12
  Vector3 vertical_direction{0, 0, 1};    // DXF 10
  double top_height = 0.0;                // DXF 40
  double bottom_height = 0.0;             // DXF 41
  Handle geometry_settings_handle;        // DXF 360
  Color indicator_color;                  // DXF 62
  std::int32_t state = 0;                 // DXF 90
  std::int32_t flags = 0;                 // DXF 91
  std::int16_t indicator_transparency = 0;  // DXF 70
};

struct ArcAlignedTextData {
  std::string text;             // DXF 1
  std::string font_name;        // DXF 2
  std::string big_font_name;    // DXF 3
  std::string style_name;       // DXF 7
  Vector3 center;               // DXF 10
  double arc_radius = 0.0;      // DXF 40
  double width_factor = 1.0;    // DXF 41
  double text_height = 0.0;     // DXF 42
  double character_spacing = 0.0;  // DXF 43
  double offset_from_arc = 0.0;    // DXF 44
  double right_offset = 0.0;    // DXF 45
  double left_offset = 0.0;     // DXF 46
  double start_angle = 0.0;     // DXF 50
  double end_angle = 0.0;       // DXF 51
  Vector3 normal{0, 0, 1};      // DXF 210
  Handle arc_handle;            // DXF 330
  std::int32_t color_value = 0; // DXF 90
  std::int16_t direction = 0;   // DXF 71
  std::int16_t alignment = 0;   // DXF 72
  std::int16_t side = 0;        // DXF 73
  std::int16_t character_set = 0;     // DXF 77
  std::int16_t pitch_and_family = 0;  // DXF 78
  bool reversed_character_order = false;  // DXF 70
  bool bold = false;            // DXF 74
  bool italic = false;          // DXF 75
  bool underline = false;       // DXF 76
  bool shx_font = false;        // DXF 79
  bool wizard_flag = false;     // DXF 280
};

struct RTextData {
  std::string style_name;       // DXF 7
  std::optional<Handle> style_handle;  // the text style a DWG record names
  std::string contents;         // DXF 1
  Vector3 insertion_point;      // DXF 10
  Vector3 normal{0, 0, 1};      // DXF 210
  double rotation = 0.0;        // DXF 50
  double text_height = 0.0;     // DXF 40
  std::uint64_t value_64 = 0;
  std::int16_t type_flags = 0;  // DXF 70
};

struct PositionMarkerData {
  ValueBox<MText> label;        // AcDbMTextObjectEmbedded
  std::string notes;            // DXF 1
  Vector3 position;             // DXF 10
  double scale = 0.0;           // the first DXF 40
  double landing_gap = 0.0;     // a later DXF 40
  std::int32_t type = 0;        // DXF 90
  bool first_flag = false;      // the first DXF 290
  bool second_flag = false;     // a later DXF 290
  std::uint8_t text_alignment = 0;  // DXF 280
};

struct CoordinationModelData {
  std::array<double, 16> transform{};  // the first sixteen DXF 40
  Handle definition_handle;            // DXF 340
  double unit_factor = 1.0;            // the seventeenth DXF 40
  std::int16_t flags = 0;              // DXF 70
};

// A clipping boundary of a point cloud: a polygon in its plane and, for a box (type 1), a z range.
struct PointCloudClipBoundary {
  bool inverted = false;
  std::int16_t type = 0;
  std::vector<Vector2> vertices;
  double z_min = 0.0;
  double z_max = 0.0;
};

struct PointCloudData {
  std::string name;                        // DXF 1
  std::vector<std::string> source_files;   // DXF 2
  std::string text_3;                      // DXF 3
  std::vector<std::string> further_list;
  Vector3 location;                        // DXF 10
  Vector3 point_11;                        // DXF 11, extent corner
  Vector3 point_12;                        // DXF 12, extent corner
  std::int64_t value_92 = 0;               // DXF 92
  Vector3 point_13;                        // DXF 13
  Vector3 x_axis{1, 0, 0};                 // DXF 210
  Vector3 y_axis{0, 1, 0};                 // DXF 211
  Vector3 z_axis{0, 0, 1};                 // DXF 212
  Handle handle_330;
  Handle handle_360;
  double value_40 = 0.0;
  double value_41 = 0.0;
  double value_42 = 0.0;
  double value_43 = 0.0;
  std::int16_t flags_70 = 0;
  std::int16_t flags_71 = 0;
  bool flag_290 = false;
  bool further_flag = false;
  std::vector<PointCloudClipBoundary> clip_boundaries;
};

struct PointCloudCropBoundary {
  std::vector<Vector3> vertices;
  Vector3 origin;
  Vector3 u_axis{1, 0, 0};
  Vector3 v_axis{0, 1, 0};
  std::int16_t type = 0;       // DXF 280
  bool first_flag = false;
  bool second_flag = false;
};

struct PointCloudExData {
  std::string name;
  std::string text_2;
  std::string text_3;
  std::string text_4;
  std::vector<PointCloudCropBoundary> cropping_boundaries;
  Vector3 location;            // DXF 10
  Vector3 point_11;            // DXF 11, extent corner
  Vector3 point_12;            // DXF 12, extent corner
  Vector3 x_axis{1, 0, 0};
  Vector3 y_axis{0, 1, 0};
  Vector3 z_axis{0, 0, 1};
  Handle handle_330;
  Handle handle_360;
  double value_40 = 0.0;
  double value_41 = 0.0;
  std::uint64_t value_64 = 0;
  std::int32_t value_90 = 0;
  std::int32_t value_91 = 0;
  std::int16_t flags_70 = 0;
  std::int16_t first_flags_71 = 0;
  std::int16_t second_flags_71 = 0;
  std::int16_t flags_72 = 0;
  bool flag_290 = false;
  bool flag_291 = false;
  bool flag_295 = false;
  bool flag_292 = false;
  bool flag_293 = false;
  bool flag_294 = false;
};

struct ProxyEntityData {
  std::string class_name;
  ChunkedData graphics;
  ChunkedData entity_data;
  ChunkedData further_data;
  std::vector<ObjectIdReference> object_ids;
  std::uint32_t class_id = 498;           // DXF 90
  std::uint32_t application_class_id = 0; // DXF 91
  std::uint32_t drawing_format = 0;       // DXF 95
  std::uint32_t format_version = 0;       // DXF 71
  std::uint32_t maintenance_version = 0;  // DXF 97
  bool data_in_dxf_form = false;          // DXF 70
};

struct CompoundFile;

// OLE data kept as its bytes. A compound file assigned to it is stored as the bytes it writes;
// ole_compound_file() (ole2frame_compound.hpp) parses them again.
struct OleDataBytes {
  std::vector<std::uint8_t> bytes;

  OleDataBytes() = default;
  OleDataBytes& operator=(const CompoundFile& file);
  bool operator==(const OleDataBytes&) const = default;
};

struct OleFrameData {
  OleDataBytes ole_data;  // DXF 310
  std::int16_t ole_version = 0;  // DXF 70
  std::int16_t value_71 = 0;     // DXF 71
};

struct LayoutPrintConfigData {
  std::int16_t value = 0;
  std::int16_t value_93 = 0;
};

struct FormatPair {
  std::int32_t code = 0;
  std::string value;

  bool operator==(const FormatPair&) const = default;
};

struct FormatData {
  std::vector<FormatPair> pairs;
  // The whole DWG record the entity was read from (empty when it came from DXF).
  std::vector<std::uint8_t> raw_record;
  std::uint64_t all_bits = ~std::uint64_t{0};
  std::uint64_t zero = 0;
  std::uint8_t byte_255 = 255;
};

struct RepeatStep {};
struct EndRepeatStep {
  std::int16_t value_70 = 0;
  std::int16_t value_71 = 0;
  double value_40 = 0.0;
  double value_41 = 0.0;
};
struct LoadStep {
  std::int32_t value = 0;
  std::string text;  // DXF 1
};
struct JumpStep {
  std::int32_t target = 0;  // DXF 90
};
// REPEAT, ENDREP, LOAD, JUMP.
using SequenceStep = std::variant<RepeatStep, EndRepeatStep, LoadStep, JumpStep>;

// The value of an evaluation expression: none, real, 2-D point, integer, handle or text.
using EvalExprValue = std::variant<std::monostate, double, Vector2, std::int32_t, Handle, std::string>;

struct BlockConnection {
  std::int32_t id = 0;
  std::string name;
};

// The data of a BLOCKANGULARCONSTRAINTPARAMETERENTITY, grouped by subclass.
struct AngularConstraintParameterData {
  // AcDbEvalExpr
  std::int16_t value_type = 0;
  std::int32_t leading_id = -1;  // DWG only, as EvalExpr::leading_id
  std::int32_t node_id = 0;
  std::int32_t eval_value_98 = 0;
  std::int32_t eval_value_99 = 0;
  EvalExprValue value;
  // AcDbBlockElement
  std::string element_name;  // DXF 300
  std::int32_t element_value_98 = 0;
  std::int32_t element_value_99 = 0;
  std::int32_t element_value_1071 = 0;
  // AcDbBlockParameter
  bool show_properties = false;  // DXF 280
  bool chain_actions = false;    // DXF 281
  // AcDbBlock2PtParameter
  Vector3 base_point;            // DXF 1010
  Vector3 end_point;             // DXF 1011
  std::array<std::int32_t, 4> location_ids{};
  std::array<std::vector<BlockConnection>, 4> connections;
  std::int16_t value_177 = 0;
  // AcDbBlockConstraintParameter
  Handle dependency_handle;      // DXF 330
  // AcDbBlockAngularConstraintParameterEntity
  Vector3 point_1011;
  Vector3 point_1012;
  std::int32_t value_96 = 0;
  std::array<double, 3> values_128{};
  std::vector<double> values_131;
  double value_140 = 0.0;
  bool flag_280 = false;
  std::array<std::string, 3> texts_305{};
};

// The kinds of dynamic-block entity in their fixed order; Generic is never read from DXF.
enum class DynamicBlockKind : std::uint8_t {
  AlignmentParameter, BasepointParameter, FlipParameter, LinearParameter, PointParameter, RotationParameter,
  VisibilityParameter, XyParameter, AngularConstraintParameter, FlipGrip, LinearGrip, PolarGrip, RotationGrip,
  VisibilityGrip, XyGrip, Generic,
};

// The DXF name of a dynamic-block kind ("DYNAMICBLOCKENTITY" for Generic).
std::string_view dynamic_block_kind_name(DynamicBlockKind kind);
// The kind of a DXF name (letter case ignored), or none.
std::optional<DynamicBlockKind> dynamic_block_kind_from_name(std::string_view name);

struct DynamicBlockEntityData {
  DynamicBlockKind kind = DynamicBlockKind::Generic;
  ValueBox<AngularConstraintParameterData> angular_constraint;  // AngularConstraintParameter only
};

struct RegisteredClassData {
  RegisteredClassPayload payload;
  std::vector<ObjectIdReference> object_ids;
};

// The class kinds of an extended entity, in their fixed order.
using ExtendedEntityData =
    std::variant<CameraData, SectionObjectData, ArcAlignedTextData, RTextData, PositionMarkerData,
                 CoordinationModelData, PointCloudData, PointCloudExData, ProxyEntityData, OleFrameData,
                 LayoutPrintConfigData, FormatData, SequenceStep, DynamicBlockEntityData, RegisteredClassData>;

// An entity of a class the library carries through without modelling its geometry.
struct ExtendedEntity : EntityRecord<EntityKind::ExtendedEntity, ExtendedEntity> {
  ExtendedEntityData data;

  ExtendedEntity() = default;
  explicit ExtendedEntity(ExtendedEntityData d) : data(std::move(d)) {}

  // The class name the entity is written under ("CAMERA", "RTEXT", ...).
  std::string_view class_name() const;
};

// An entity whose kind the library does not model, kept with its DXF name and raw pairs.
struct UnknownEntity : EntityRecord<EntityKind::UnknownEntity, UnknownEntity> {
  std::string dxf_name;
  std::optional<std::string> subclass;
  // When present, written back after the common data exactly as read; when absent the entity is
  // not written to DXF.
  std::optional<std::vector<std::pair<std::int32_t, std::string>>> raw_pairs;
  std::int32_t further_value = 0;
  std::uint16_t further_u16 = 0;
  std::uint8_t further_byte = 255;
  // The whole DWG record the entity was read from (empty when it came from DXF); the further values
  // above then hold the size of its handle stream in bits, its record kind and its version.
  std::vector<std::uint8_t> raw_record;
  // What of that record a proxy entity carries, for a save as DXF: the class's own data after the
  // common entity data, its texts (the string stream of AC1021 and later) and its references.
  ChunkedData class_data;
  ChunkedData class_texts;
  std::vector<ObjectIdReference> class_references;

  UnknownEntity() = default;
  explicit UnknownEntity(std::string name) : dxf_name(std::move(name)) {}
  static UnknownEntity with_name(std::string_view name) { return UnknownEntity(std::string(name)); }
};

}  // namespace zaruziru
