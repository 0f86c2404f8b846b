#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/entities/any_entity.hpp"
#include "zaruziru/embedded/proxy_payload/chunked_data.hpp"
#include "zaruziru/embedded/proxy_payload/registered_class_payload.hpp"
#include "zaruziru/entities/records/hatch.hpp"
#include "zaruziru/entities/records/leaders.hpp"
#include "zaruziru/entities/records/table_entity.hpp"
#include "zaruziru/objects/associative_records.hpp"
#include "zaruziru/objects/cad_object.hpp"
#include "zaruziru/objects/cell_style.hpp"
#include "zaruziru/objects/group_value.hpp"
#include "zaruziru/objects/linestyle_records.hpp"
#include "zaruziru/objects/solid_history_records.hpp"
#include "zaruziru/tables/name_lookup.hpp"

// The records of the object families whose many member kinds the DXF and DWG object readers fill.
// Each record keeps its references in fields of the shapes the handle remapping visits (one
// handle, an optional handle, a handle list, an entry list, a typed value that may hold a handle);
// the readers add their value fields beside them.

namespace zaruziru {

// ---------------------------------------------------------------------------------------------
// BLOCKVISIBILITYPARAMETER

struct VisibilityState {
  std::string name;                   // 303
  std::vector<Handle> entity_handles;  // 332 (handles_332)
  std::vector<Handle> parameter_handles;  // 333 (handles_333)
  bool operator==(const VisibilityState&) const = default;
};

// The visibility parameter's data, shared by the object kind, the dynamic-block member of the same
// layout and the document's map of visibility parameters. It carries copies of the object's own
// handle and owner, since it is kept without the object.
struct VisibilityParameterData {
  Handle handle;
  Handle owner_handle;
  GroupValue evaluation_value;        // the expression's value (`one_point`) as a typed value
  std::string name;                   // 301 (text_301)
  std::string description;            // 302 (text_302)
  Vector3 base_point;                 // 1010 (the position of `one_point`)
  std::vector<Handle> entity_handles;  // 331 (handles_331)
  std::vector<VisibilityState> states;
  Block1PtParameter one_point;
  bool flag_281 = false;
  bool flag_91 = false;
  bool operator==(const VisibilityParameterData&) const = default;
};

class BlockVisibilityParameter : public ObjectRecord<ObjectKind::BlockVisibilityParameter, BlockVisibilityParameter> {
 public:
  VisibilityParameterData data;

  std::string_view dxf_name() const override { return "BLOCKVISIBILITYPARAMETER"; }
};

// ---------------------------------------------------------------------------------------------
// Dynamic-block family

// Which reference layout a dynamic-block member has.
enum class DynamicBlockShape : std::uint8_t {
  NoReferences,         // the properties table, the parameter dependency body and the other members
  PurgePreventer,       // one 340 (`reference`)
  EvaluationValue,      // grips, simple parameters, proxy node: `evaluation_value`
  UserParameter,        // `evaluation_value`, `reference`, `second_value`
  VisibilityParameter,  // `visibility`
  ConstraintParameter,  // `evaluation_value`, `reference`
  Action,               // `evaluation_value`, `handles`
  StretchAction,        // as an action, plus `entries`
  PolarStretchAction,   // as an action, plus `second_handles`
  EvaluationGraph,      // `entries`: the graph nodes
  History,              // one 360 (`reference`)
  SolidHistoryNode,     // `second_value` (its first member) and `reference`
};

// The kind's record of a dynamic-block or solid-history object, chosen by the object name.
using DynamicBlockData = std::variant<
    UnrecognisedDynamicBlockObject, BlockAlignmentGrip, BlockFlipGrip, BlockLinearGrip, BlockLookupGrip,
    BlockPolarGrip, BlockRotationGrip, BlockVisibilityGrip, BlockXYGrip, BlockPropertiesTableGrip, BlockGripExpr,
    BlockAlignmentParameter, BlockFlipParameter, BlockLinearParameter, BlockPolarParameter, BlockRotationParameter,
    BlockXYParameter, BlockBasepointParameter, BlockLookupParameter, BlockPointParameter, BlockUserParameter,
    VisibilityParameterData, BlockAngularConstraintParameter, BlockDiametricConstraintParameter,
    BlockRadialConstraintParameter, BlockAlignedConstraintParameter, BlockLinearConstraintParameter,
    BlockHorizontalConstraintParameter, BlockVerticalConstraintParameter, BlockMoveAction, BlockFlipAction,
    BlockRotationAction, BlockScaleAction, BlockArrayAction, BlockLookupAction, BlockStretchAction,
    BlockPolarStretchAction, BlockParameterDependencyBody, BlockPropertiesTable, EvalGraph, DynamicBlockProxyNode,
    BlockRepresentationData, ShBox, ShWedge, ShSphere, ShCylinder, ShCone, ShPyramid, ShTorus, ShBoolean, ShBrep,
    ShFillet, ShChamfer, ShSweep, ShExtrusion, ShLoft, ShRevolve, ShHistory>;

class DynamicBlockObject : public ObjectRecord<ObjectKind::DynamicBlockObject, DynamicBlockObject> {
 public:
  std::string dxf_type_name;    // the object name as read
  // The class name: read from DWG, or for a DXF object the one its name gives ("AcDbObject" for a
  // name outside the family's table).
  std::string subclass_marker;
  // The typed record of a DXF-read object.
  DynamicBlockData data;
  DynamicBlockShape shape = DynamicBlockShape::NoReferences;
  GroupValue evaluation_value;
  Handle reference;
  GroupValue second_value;
  std::vector<Handle> handles;
  std::vector<Handle> second_handles;
  std::vector<NamedHandle> entries;
  std::optional<VisibilityParameterData> visibility;

  std::string_view dxf_name() const override { return dxf_type_name; }
};

// ---------------------------------------------------------------------------------------------
// Associative-network family

struct AssocDependencyPart {
  std::array<Handle, 3> references{};  // three 330
  Handle owned;                        // 360
  bool operator==(const AssocDependencyPart&) const = default;
};

struct AssocDependencyLink {
  Handle handle;
  bool hard = false;  // written as 360 when set, else 330
  bool operator==(const AssocDependencyLink&) const = default;
};

struct AssocActionPart {
  Handle reference;  // 330
  Handle owned;      // 360
  std::vector<AssocDependencyLink> dependencies;
  std::vector<Handle> owned_params;  // 360
  std::vector<AssocValueParam> value_params;
  bool operator==(const AssocActionPart&) const = default;
};

struct AssocActionParamPart {
  std::vector<Handle> owned;  // 360
  std::optional<std::array<Handle, 3>> extra;
  bool operator==(const AssocActionParamPart&) const = default;
};

struct AssocActionBodyPart {
  std::vector<Handle> handles;
  std::vector<AssocValueParam> value_params;
  Handle reference;
  bool operator==(const AssocActionBodyPart&) const = default;
};

// An entry of a member's entry list: its handles (one or two for most, lists for DIMASSOC).
struct AssocEntry {
  std::int32_t entry_kind = 0;
  std::vector<Handle> handles;
  std::vector<Handle> second_handles;
  std::array<std::optional<Handle>, 2> optional_references{};
  bool operator==(const AssocEntry&) const = default;
};

class AssociativeObject : public ObjectRecord<ObjectKind::AssociativeObject, AssociativeObject> {
 public:
  std::string dxf_type_name;  // the object name as read
  std::string class_name;     // of the canonical name; "AcDbObject" outside the family's table
  AssocData data;
  std::uint8_t state_byte = 255;
  std::optional<AssocDependencyPart> dependency;
  std::optional<AssocActionPart> action;
  std::optional<AssocActionParamPart> action_param;
  std::optional<AssocActionBodyPart> action_body;
  GroupValue value;                 // variable and value dependency: remapped when of the handle kind
  std::vector<Handle> references;   // the member's single references, in record order
  std::vector<Handle> handles;      // the member's handle list
  std::vector<AssocEntry> entries;  // the member's entry list(s)

  std::string_view dxf_name() const override { return dxf_type_name; }
};

// ---------------------------------------------------------------------------------------------
// Miscellaneous rendering, view, point-cloud and view-representation objects

// Member 0 carries no DXF name; members 1-50 in the order of their DXF names.
enum class MiscObjectKind : std::uint8_t {
  Other, SpatialIndex, LayerFilter, PartialViewingIndex, VbaProject, SectionManager, SectionSettings, LightList,
  Sun, RenderSettings, MentalRayRenderSettings, RapidRtRenderSettings, GradientBackground, GroundPlaneBackground,
  RapidRtRenderEnvironment, ImageBackground, SkylightBackground, SolidBackground, RenderEntry, RenderEnvironment,
  RenderGlobal, MotionPath, CurvePath, PointPath, TvDeviceProperties, PointCloudDef, PointCloudDefEx,
  PointCloudDefReactor, PointCloudDefReactorEx, PointCloudColorMap, NavisworksModelDef, ContextDataManager,
  SunStudy, DataTable, DataLink, PersSubentManager, GeomapImage, DetailViewStyle, SectionViewStyle,
  CommandHistory, Scope, StateManager, DocumentOptions, ViewRepSourceManager, ViewRepStandard,
  ViewRepOrientationDef, ViewRepOrientation, ViewRepSectionDefinition, ModelSpaceViewSelectionSet, ViewRep,
  ViewRepModelSpaceSource,
};

inline constexpr std::size_t kMiscObjectKindCount = 51;

// The member's DXF name; the empty text for member 0.
std::string_view misc_object_dxf_name(MiscObjectKind kind);

struct MiscEntry {
  Handle handle;
  std::vector<Handle> handles;
  std::vector<Handle> items;
  bool operator==(const MiscEntry&) const = default;
};

struct RenderViewRepData;  // objects/render_viewrep_records.hpp

// The kind's record of a render or view-representation object, held on the heap so that this header
// stays light; copies deeply. Empty for objects built without it.
class RenderViewRepDataBox {
 public:
  RenderViewRepDataBox() noexcept;
  RenderViewRepDataBox(const RenderViewRepDataBox& other);
  RenderViewRepDataBox(RenderViewRepDataBox&& other) noexcept;
  RenderViewRepDataBox& operator=(const RenderViewRepDataBox& other);
  RenderViewRepDataBox& operator=(RenderViewRepDataBox&& other) noexcept;
  ~RenderViewRepDataBox();

  explicit RenderViewRepDataBox(RenderViewRepData data);

  const RenderViewRepData* get() const noexcept { return data_.get(); }
  RenderViewRepData* get() noexcept { return data_.get(); }
  bool operator==(const RenderViewRepDataBox& other) const;

 private:
  std::unique_ptr<RenderViewRepData> data_;
};

// The value of a MiscObjectRecord: the member kind, its references by shape and, when read from DXF,
// the kind's record (its kind agrees with `kind`).
struct MiscObject {
  MiscObjectKind kind = MiscObjectKind::Other;
  RenderViewRepDataBox data;
  std::optional<Handle> optional_reference;  // ACDBVIEWREP's optional 360
  std::vector<Handle> references;            // single references, in record order
  std::vector<Handle> handles;               // a handle list
  std::vector<MiscEntry> entries;            // an entry list
  std::vector<MiscEntry> second_entries;     // a second entry list (ACDBVIEWREP)
  std::optional<std::vector<Handle>> optional_handles;  // ACDBVIEWREP's 332 entries

  std::string_view dxf_name() const { return misc_object_dxf_name(kind); }
  bool operator==(const MiscObject&) const = default;
};

class MiscObjectRecord : public ObjectRecord<ObjectKind::MiscObject, MiscObjectRecord> {
 public:
  MiscObject value;

  std::string_view dxf_name() const override { return value.dxf_name(); }
};

// The render and view-representation family's object: common data in CadObject, the kind in `value`.
using RenderViewRepObject = MiscObjectRecord;

// ---------------------------------------------------------------------------------------------
// Database records (BREAKDATA, CELLSTYLEMAP, IDBUFFER, LAYER_INDEX, TABLEGEOMETRY, ...)

enum class DatabaseRecordKind : std::uint8_t {
  BreakPointRef, BreakData, CellStyleMap, AcdsRecord, AcdsSchema, Dummy, IdBuffer, Index, LayerIndex,
  LongTransaction, ObjectPtr, PartialViewingFilter, TableGeometry,
};

std::string_view database_record_dxf_name(DatabaseRecordKind kind);

struct BreakPointReference {
  Vector3 first_point;   // 10
  Vector3 second_point;  // 11
  std::int32_t value_71 = 0;
  std::int32_t value_91 = 0;
  std::int16_t value_72 = 0;
  // DWG only: the values before the 71 value and after the points.
  std::int16_t leading_value = 0;
  bool flag = false;
  std::int16_t trailing_value = 0;
  bool operator==(const BreakPointReference&) const = default;
};

struct LayerIndexEntry {
  std::string layer_name;  // 8
  Handle id_buffer;        // 360
  std::int32_t entry_count = 0;
  bool operator==(const LayerIndexEntry&) const = default;
};

// The measured geometry of one content of a table cell.
struct CellContentGeometry {
  Vector3 distance_top_left;    // 10
  Vector3 distance_center;      // 11
  double content_width = 0.0;   // 43
  double content_height = 0.0;  // 44
  double width = 0.0;           // 45
  double height = 0.0;          // 46
  std::int32_t flags = 0;       // 95
  bool operator==(const CellContentGeometry&) const = default;
};

// One cell of a TABLEGEOMETRY.
struct TableGeometryCell {
  std::int32_t flags = 0;  // 93
  double width = 0.0;      // 40
  double height = 0.0;     // 41
  Handle handle;           // 330 after the owner
  std::vector<CellContentGeometry> geometries;
  bool operator==(const TableGeometryCell&) const = default;
};

class DatabaseRecord : public ObjectRecord<ObjectKind::DatabaseRecord, DatabaseRecord> {
 public:
  DatabaseRecordKind record_kind = DatabaseRecordKind::Dummy;
  std::vector<Handle> object_handles;            // IDBUFFER
  std::uint8_t id_buffer_byte = 0;               // IDBUFFER, DWG only: the byte before the handles
  std::int32_t julian_day = 0;                   // INDEX, LAYER_INDEX time stamp
  std::int32_t milliseconds = 0;
  std::vector<LayerIndexEntry> layer_entries;    // LAYER_INDEX
  std::vector<BreakPointReference> break_points;  // BREAKDATA
  Handle associated_object;                      // BREAKDATA
  Handle second_handle;                          // BREAKDATA
  std::int16_t break_count = 0;                  // BREAKDATA 70
  std::vector<MapCellStyle> cell_styles;         // CELLSTYLEMAP
  std::int32_t rows = 0;                         // TABLEGEOMETRY 90
  std::int32_t columns = 0;                      // TABLEGEOMETRY 91
  std::vector<TableGeometryCell> cells;          // TABLEGEOMETRY

  std::string_view dxf_name() const override { return database_record_dxf_name(record_kind); }
};

// ---------------------------------------------------------------------------------------------
// Line-style family (LSDEFINITION and its component records)

enum class LineStyleComponentShape : std::uint8_t { OneHandle, HandleList, HandleAndEntries };

class LineStyleObject : public ObjectRecord<ObjectKind::LineStyleObject, LineStyleObject> {
 public:
  std::string class_name;  // LSDEFINITION, LSSYMBOLCOMPONENT, ... or another class name kept here
  LineStyleComponentShape shape = LineStyleComponentShape::OneHandle;
  Handle reference;
  std::vector<Handle> handles;
  std::vector<NamedHandle> entries;
  std::vector<GroupValue> values;
  std::vector<ObjectReference> object_references;
  // The typed record of a DXF-read object: the definition or the component with its kind.
  LinestyleData data;
  // A record of the family that no decoder reads (a component of a type number other than 1, 2, 3,
  // 4 and 6), kept as a DWG file held it: the bits after its common object data and, apart from
  // them from AC1021, the bits of its string stream. Its references are `object_references`.
  std::optional<ChunkedData> raw_data;
  ChunkedData raw_texts;

  // LSDEFINITION and the five component names are known kinds, unless the record is kept as its raw
  // data; any other class name is kept too.
  bool is_known_kind() const;
  std::string_view dxf_name() const override { return class_name; }
};

// ---------------------------------------------------------------------------------------------
// Objects of registered classes (written as ACAD_PROXY_OBJECT) and ACAD_PROXY_OBJECT itself

class ProxyObject : public ObjectRecord<ObjectKind::ProxyObject, ProxyObject> {
 public:
  std::string class_name;
  std::vector<GroupValue> values;
  // 330 soft pointer, 340 hard pointer, 350 soft owner, 360 hard owner, in file order.
  std::vector<ObjectReference> object_references;
  // The object's binary data (310) in chunks, and a second block of the same shape.
  ChunkedData data;
  ChunkedData second_data;
  std::int32_t proxy_class_id = 0;        // 90
  std::int32_t application_class_id = 0;  // 91
  // Drawing version in the low 16 bits, maintenance version in the high 16 bits (95).
  std::uint32_t object_drawing_format = 0;
  std::uint32_t drawing_version = 0;      // 71
  std::uint32_t maintenance_version = 0;  // 97
  bool data_written_as_dxf = false;       // 70

  std::string_view dxf_name() const override { return "ACAD_PROXY_OBJECT"; }
};

// How an object of a type the library does not model was kept.
enum class UnknownObjectForm : std::uint8_t {
  // The record's pairs as (code, text), for a name no reader knows.
  Raw,
  // Typed values with their subclass markers, for the pass-through kinds and for objects restored
  // from a registered-class payload.
  Typed,
};

// The values a family decoder of the DWG reader took from a record whose kind the document's family
// records do not yet take over from DWG (dynamic-block parameters, grips and actions, solid-history
// nodes, and the rendering and view-representation kinds without a conversion). Defined by the DWG
// reader.
struct DwgClassRecordValues;

// An object of a type the library does not model, kept as read.
class UnknownObject : public ObjectRecord<ObjectKind::UnknownObject, UnknownObject> {
 public:
  UnknownObjectForm form = UnknownObjectForm::Raw;
  std::string type_name;
  // Typed form: the class name and the values, each with the subclass marker it stood under.
  std::string class_name;
  std::vector<RegisteredClassEntry> values;
  // Typed form restored from a proxy: the references of the proxy's data.
  std::vector<ObjectReference> object_references;
  // Typed form: the object's binary data in chunks, with its bit count. Also, beside the raw bytes,
  // the class's own data of a DWG record of a class no decoder knows, and (AC1021 and later) the
  // bits of its string stream.
  ChunkedData data;
  ChunkedData texts;
  // Raw form: the pairs in file order; absent when the record kept none.
  std::optional<std::vector<RawGroupPair>> pairs;
  std::optional<std::vector<std::uint8_t>> raw_bytes;
  // The size in bits of the record's handle stream, which the record frame gives from AC1024.
  std::uint64_t handle_stream_bits = 0;
  std::uint8_t source_version = 255;
  // DWG: what the family decoder read from the record, beside its raw bytes; empty when no decoder
  // took the record.
  std::shared_ptr<const DwgClassRecordValues> dwg_values;

  std::string_view dxf_name() const override { return type_name; }
};

// ---------------------------------------------------------------------------------------------
// Object context data (annotation scale representations)

enum class ContextDataKind : std::uint8_t {
  AnnotScale, BlockReference, Text, MText, AlignedDimension, AngularDimension, DiametricDimension,
  RadialDimension, RadialDimensionLarge, OrdinateDimension, MLeader, MTextAttribute, Leader, Fcf, HatchScale,
  HatchView, Generic,
};

std::string_view context_data_dxf_name(ContextDataKind kind);

// The payloads of the context kinds. Reals are read as the file gives them unless a field says
// otherwise; fields named after their group code have no meaning of their own here.

struct AnnotScaleContextData {
  bool operator==(const AnnotScaleContextData&) const = default;
};

// A context object of a name no kind has.
struct OtherContextData {
  bool operator==(const OtherContextData&) const = default;
};

struct BlockReferenceContextData {
  double rotation = 0.0;  // degrees, as read
  Vector3 insertion_point;
  Vector3 scale;
  bool operator==(const BlockReferenceContextData&) const = default;
};

struct TextContextData {
  std::int16_t horizontal_mode = 0;
  double rotation = 0.0;  // degrees, as read
  Vector2 insertion_point;
  Vector2 alignment_point;
  bool operator==(const TextContextData&) const = default;
};

struct ContextTextColumns {
  std::int32_t column_type = 0;
  std::int32_t count = 0;
  double width = 0.0;
  double gutter = 0.0;
  bool auto_height = false;
  bool flow_reversed = false;
  std::vector<double> heights;  // only for column type 2 without auto height
  bool operator==(const ContextTextColumns&) const = default;
};

struct MTextContextData {
  std::int32_t attachment = 0;
  Vector3 location;
  Vector3 direction;
  double defined_width = 0.0;
  double defined_height = 0.0;
  double extents_width = 0.0;
  double extents_height = 0.0;
  std::optional<ContextTextColumns> columns;
  bool operator==(const MTextContextData&) const = default;
};

enum class DimensionContextKind : std::uint8_t { Aligned, Angular, Diametric, Radial, RadialLarge, Ordinate };

struct DimensionContextData {
  Handle block;  // written as 2
  bool flag_293 = false;
  Vector2 text_location;
  bool flag_294 = false;
  double real_140 = 0.0;
  bool flag_298 = false;
  bool flag_291 = false;
  bool flag_70 = false;
  bool flag_292 = false;
  bool flag_71 = false;
  std::uint8_t byte_280 = 0;
  bool flag_295 = false;
  bool flag_296 = false;
  bool flag_297 = false;
  DimensionContextKind sub_kind = DimensionContextKind::Aligned;
  // The sub-kind's points: one for aligned, angular and radial, two for the others.
  Vector3 first_point;
  Vector3 second_point;
  bool operator==(const DimensionContextData&) const = default;
};

// The multi-line text context embedded in an MText attribute context.
struct EmbeddedMTextContext {
  std::int16_t class_version = 0;
  bool is_default = false;
  Handle scale_handle;
  MTextContextData text;
  // The embedded context's own links and flag byte, as a DWG file gives them; no DXF group.
  Handle owner_handle;
  std::vector<Handle> reactors;
  std::optional<Handle> xdictionary_handle;
  bool data_storage_flag = false;  // from AC1027
  bool operator==(const EmbeddedMTextContext&) const = default;
};

struct MTextAttributeContextData {
  std::int16_t horizontal_mode = 0;
  double rotation = 0.0;  // radians
  Vector2 insertion_point;
  Vector2 alignment_point;
  bool has_mtext = false;
  std::optional<EmbeddedMTextContext> mtext;
  bool operator==(const MTextAttributeContextData&) const = default;
};

struct LeaderContextData {
  std::vector<Vector3> vertices;
  Vector3 x_direction;
  bool flag_290 = false;
  Vector3 point_12;
  Vector3 point_13;
  bool operator==(const LeaderContextData&) const = default;
};

struct FcfContextData {
  Vector3 location;
  Vector3 x_direction;
  bool operator==(const FcfContextData&) const = default;
};

struct HatchContextData {
  std::vector<HatchPatternLine> pattern_lines;  // angles in radians
  double number_40 = 0.0;
  Vector3 point_10;
  std::vector<std::int32_t> integers_90;
  bool flag_290 = false;
  bool operator==(const HatchContextData&) const = default;
};

struct HatchViewContextData {
  HatchContextData hatch;
  Handle view_handle;  // 330
  Vector3 view_point;
  double angle = 0.0;  // radians
  bool flag_290 = false;
  bool operator==(const HatchViewContextData&) const = default;
};

// The payload of a context object, chosen by its DXF name.
using ContextData =
    std::variant<OtherContextData, MLeaderContext, AnnotScaleContextData, BlockReferenceContextData, TextContextData,
                 MTextContextData, DimensionContextData, MTextAttributeContextData, LeaderContextData,
                 FcfContextData, HatchContextData, HatchViewContextData>;

class ObjectContextData : public ObjectRecord<ObjectKind::ObjectContextData, ObjectContextData> {
 public:
  ContextDataKind context_kind = ContextDataKind::Generic;
  std::int16_t class_version = 0;    // 70 after AcDbObjectContextData
  bool is_default = false;           // 290 after AcDbObjectContextData
  Handle scale_handle;               // 340 after AcDbAnnotScaleObjectContextData
  ContextData data;
  // A reference of the multileader kind that DWG files carry and DXF files do not.
  std::optional<Handle> mleader_third_reference;

  std::string_view dxf_name() const override { return context_data_dxf_name(context_kind); }
};

// ---------------------------------------------------------------------------------------------
// TABLECONTENT: the content of a table kept as an object; its data is a table entity record.

class TableContent : public ObjectRecord<ObjectKind::TableContent, TableContent> {
 public:
  TableEntity table;

  std::optional<Handle> table_style_handle() const { return table.table_style_handle; }
  std::string_view dxf_name() const override { return "TABLECONTENT"; }
};

}  // namespace zaruziru
