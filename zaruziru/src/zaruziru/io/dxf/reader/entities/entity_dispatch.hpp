#pragma once

// The name dispatch of entity records, shared by the ENTITIES section and block definitions. The
// table itself lives in entity_section.cpp.

#include <cstdint>
#include <span>
#include <string_view>

#include "zaruziru/io/dxf/reader/entities/entity_reader.hpp"

namespace zaruziru::entity_reading {

// Where a row of the table is valid.
enum class RowPlaces : std::uint8_t { Both, EntitiesOnly, BlocksOnly };

struct EntityDispatchRow {
  std::string_view name;  // compared exactly, case-sensitive
  EntityReaderFn reader;
  RowPlaces places = RowPlaces::Both;
};

// Every row of the table, in table order.
std::span<const EntityDispatchRow> entity_dispatch_rows();

// The reader of the exact name in that place; null when the place's table has no such name.
EntityReaderFn find_entity_reader(std::string_view name, RecordPlace place);

// Reads one record whose group 0 pair named `context.name`, by the table of `context.place`, with
// the fallbacks: foreign classes by upper-cased name (ENTITIES section only), SEQEND skipped (no
// entity), any other name an UnknownEntity (with the NotImplemented note in the ENTITIES section).
CadResult<EntityPtr> read_named_record(EntityReadContext& context);

// --- Readers of the table ------------------------------------------------------------------------
// One per row family; names without a row take the fallbacks of read_named_record.

// Points and curves.
CadResult<EntityPtr> read_line_record(EntityReadContext& context);
CadResult<EntityPtr> read_arc_record(EntityReadContext& context);
CadResult<EntityPtr> read_circle_record(EntityReadContext& context);
CadResult<EntityPtr> read_point_record(EntityReadContext& context);
CadResult<EntityPtr> read_ellipse_record(EntityReadContext& context);
CadResult<EntityPtr> read_spline_record(EntityReadContext& context);
CadResult<EntityPtr> read_helix_record(EntityReadContext& context);
CadResult<EntityPtr> read_ray_record(EntityReadContext& context);
CadResult<EntityPtr> read_xline_record(EntityReadContext& context);
// Polylines.
CadResult<EntityPtr> read_lwpolyline_record(EntityReadContext& context);
CadResult<EntityPtr> read_polyline_record(EntityReadContext& context);
// Texts.
CadResult<EntityPtr> read_text_record(EntityReadContext& context);
CadResult<EntityPtr> read_mtext_record(EntityReadContext& context);
CadResult<EntityPtr> read_shape_record(EntityReadContext& context);
// Dimensions; the second takes the record name from the context.
CadResult<EntityPtr> read_dimension_record(EntityReadContext& context);
CadResult<EntityPtr> read_arc_or_large_radial_dimension_record(EntityReadContext& context);
// Planar, mesh and multiline kinds.
CadResult<EntityPtr> read_solid_record(EntityReadContext& context);
CadResult<EntityPtr> read_trace_record(EntityReadContext& context);
CadResult<EntityPtr> read_face3d_record(EntityReadContext& context);
CadResult<EntityPtr> read_mesh_record(EntityReadContext& context);
CadResult<EntityPtr> read_mline_record(EntityReadContext& context);
// Block references and attributes.
CadResult<EntityPtr> read_insert_record(EntityReadContext& context);
CadResult<EntityPtr> read_attdef_record(EntityReadContext& context);
CadResult<EntityPtr> read_attrib_record(EntityReadContext& context);
// Paper-space viewports.
CadResult<EntityPtr> read_viewport_record(EntityReadContext& context);
// Hatches and multi-polygons.
CadResult<EntityPtr> read_hatch_record(EntityReadContext& context);
CadResult<EntityPtr> read_mpolygon_record(EntityReadContext& context);
// Leaders, multileaders, tolerances.
CadResult<EntityPtr> read_multileader_record(EntityReadContext& context);
CadResult<EntityPtr> read_leader_record(EntityReadContext& context);
CadResult<EntityPtr> read_tolerance_record(EntityReadContext& context);
// Tables.
CadResult<EntityPtr> read_acad_table_record(EntityReadContext& context);
// Images, wipeouts, underlays (the kind from the record name) and OLE frames.
CadResult<EntityPtr> read_image_record(EntityReadContext& context);
CadResult<EntityPtr> read_wipeout_record(EntityReadContext& context);
CadResult<EntityPtr> read_underlay_record(EntityReadContext& context);
CadResult<EntityPtr> read_ole2frame_record(EntityReadContext& context);
// Surfaces (the kind from the record name), modeler geometry, lights.
CadResult<EntityPtr> read_surface_record(EntityReadContext& context);
CadResult<EntityPtr> read_solid3d_record(EntityReadContext& context);
CadResult<EntityPtr> read_region_record(EntityReadContext& context);
CadResult<EntityPtr> read_body_record(EntityReadContext& context);
CadResult<EntityPtr> read_light_record(EntityReadContext& context);
// Extended entities (the class from the record name); may give no entity.
CadResult<EntityPtr> read_extended_entity_record(EntityReadContext& context);
// Section lines and drawing views (block definitions only).
CadResult<EntityPtr> read_section_line_record(EntityReadContext& context);
CadResult<EntityPtr> read_drawing_view_record(EntityReadContext& context);

// True for the foreign classes that the ENTITIES section reads by their name (letter case ignored)
// as registered-class extended entities.
bool is_foreign_class_name(std::string_view name);
// Foreign classes known by upper-cased name, as registered-class extended entities.
CadResult<EntityPtr> read_class_group_record(EntityReadContext& context);
// Any name without a reader of its own: an UnknownEntity of that name, after the NotImplemented
// note "Entity not supported, read as UnknownEntity: <name>" when read in the ENTITIES section.
CadResult<EntityPtr> read_unsupported_record(EntityReadContext& context);

}  // namespace zaruziru::entity_reading
