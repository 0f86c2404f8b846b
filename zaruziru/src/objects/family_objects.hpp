#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/geometry.hpp"
#include "entities/any_entity.hpp"
#include "entities/records/table_entity.hpp"
#include "objects/cad_object.hpp"
#include "objects/group_value.hpp"
#include "tables/name_lookup.hpp"

// The records of the object families whose many member kinds the DXF and DWG object readers fill.
// Each record keeps its references in fields of the shapes the handle remapping visits (one
// handle, an optional handle, a handle list, an entry list, a typed value that may hold a handle);
// the readers add their value fields beside them.

namespace zaruziru {

// ---------------------------------------------------------------------------------------------
// BLOCKVISIBILITYPARAMETER

struct VisibilityState {
  std::string name;                   // 303
  std::vector<Handle> entity_handles;  // 332
  std::vector<Handle> parameter_handles;  // 333
  bool operator==(const VisibilityState&) const = default;
};

// The visibility parameter's data, shared by the object kind, the dynamic-block member of the same
// layout and the document's map of visibility parameters.
struct VisibilityParameterData {
  Handle handle;
  Handle owner_handle;
  GroupValue evaluation_value;        // 91 when of the handle kind
  std::string name;                   // 301
  std::string description;            // 302
  Vector3 base_point;                 // 1010
  std::vector<Handle> entity_handles;  // 331
  std::vector<VisibilityState> states;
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

class DynamicBlockObject : public ObjectRecord<ObjectKind::DynamicBlockObject, DynamicBlockObject> {
 public:
  std::string dxf_type_name;    // as read
  std::string subclass_marker;  // as read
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

struct AssocValueEntry {
  GroupValue value;
  Handle trailing_reference;
  bool operator==(const AssocValueEntry&) const = default;
};

struct AssocValueParam {
  std::string name;
  std::vector<AssocValueEntry> values;
  Handle reference;
  bool operator==(const AssocValueParam&) const = default;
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
  std::string dxf_type_name;  // normalised
  std::string class_name;     // as the classes section gives it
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

// The value of a MiscObjectRecord: the member kind and its references by shape.
struct MiscObject {
  MiscObjectKind kind = MiscObjectKind::Other;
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
  bool operator==(const BreakPointReference&) const = default;
};

struct LayerIndexEntry {
  std::string layer_name;  // 8
  Handle id_buffer;        // 360
  std::int32_t entry_count = 0;
  bool operator==(const LayerIndexEntry&) const = default;
};

struct CellStyleMapStyle {
  std::string name;
  Handle handle;
  std::vector<NamedHandle> entries;
  bool operator==(const CellStyleMapStyle&) const = default;
};

struct TableGeometryCell {
  Handle handle;
  bool operator==(const TableGeometryCell&) const = default;
};

class DatabaseRecord : public ObjectRecord<ObjectKind::DatabaseRecord, DatabaseRecord> {
 public:
  DatabaseRecordKind record_kind = DatabaseRecordKind::Dummy;
  std::vector<Handle> object_handles;            // IDBUFFER
  std::int32_t julian_day = 0;                   // INDEX, LAYER_INDEX time stamp
  std::int32_t milliseconds = 0;
  std::vector<LayerIndexEntry> layer_entries;    // LAYER_INDEX
  std::vector<BreakPointReference> break_points;  // BREAKDATA
  Handle associated_object;                      // BREAKDATA
  Handle second_handle;                          // BREAKDATA
  std::int16_t break_count = 0;                  // BREAKDATA 70
  std::vector<CellStyleMapStyle> cell_styles;    // CELLSTYLEMAP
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

  // LSDEFINITION and the five component names are known kinds; any other class name is kept too.
  bool is_known_kind() const;
  std::string_view dxf_name() const override { return class_name; }
};

// ---------------------------------------------------------------------------------------------
// Objects of registered classes (written as ACAD_PROXY_OBJECT) and ACAD_PROXY_OBJECT itself

class ProxyObject : public ObjectRecord<ObjectKind::ProxyObject, ProxyObject> {
 public:
  std::string class_name;
  std::vector<GroupValue> values;
  std::vector<ObjectReference> object_references;

  std::string_view dxf_name() const override { return "ACAD_PROXY_OBJECT"; }
};

class ProxyObjectData : public ObjectRecord<ObjectKind::ProxyObjectData, ProxyObjectData> {
 public:
  std::int32_t class_id = 0;       // 91
  std::vector<std::uint8_t> data;  // 310
  std::vector<ObjectReference> object_references;

  std::string_view dxf_name() const override { return "ACAD_PROXY_OBJECT"; }
};

// An object of a type the library does not model, kept as read.
class UnknownObject : public ObjectRecord<ObjectKind::UnknownObject, UnknownObject> {
 public:
  std::string type_name;
  std::optional<std::vector<RawGroupPair>> pairs;
  std::optional<std::vector<std::uint8_t>> raw_bytes;
  std::uint8_t source_version = 255;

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

struct ContextLeaderLine {
  std::optional<Handle> reference_340;
  std::optional<Handle> reference_341;
  bool operator==(const ContextLeaderLine&) const = default;
};

struct ContextLeaderRoot {
  std::vector<ContextLeaderLine> lines;
  bool operator==(const ContextLeaderRoot&) const = default;
};

class ObjectContextData : public ObjectRecord<ObjectKind::ObjectContextData, ObjectContextData> {
 public:
  ContextDataKind context_kind = ContextDataKind::Generic;
  bool is_default = false;           // 290
  Handle scale_handle;               // 340 after AcDbAnnotScaleObjectContextData
  Handle dimension_block;            // dimension kinds, written as 2
  std::optional<Handle> mleader_text_style;     // 340
  std::optional<Handle> mleader_block_content;  // 341
  std::optional<Handle> mleader_third_reference;
  std::vector<ContextLeaderRoot> leader_roots;  // MLEADER
  std::optional<Handle> embedded_scale_handle;  // MTEXT attribute: present with its object data
  Handle hatch_view_reference;                  // 330 of the hatch view kind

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
