#pragma once

// The per-kind readers of the common entity kinds. Each starts right after its record's group 0
// pair and leaves the next record's group 0 pair pushed back (entity_reader.hpp).

#include <string>
#include <string_view>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_reader.hpp"

namespace zaruziru::entity_reading {

// Unknown names and foreign classes.
CadResult<UnknownEntity> read_unknown_entity(DxfSectionReader& section, std::string_view name);
CadResult<ExtendedEntity> read_class_group_entity(DxfSectionReader& section, std::string_view name);

// Points and curves.
CadResult<Point> read_point(DxfSectionReader& section);
CadResult<Line> read_line(DxfSectionReader& section);
CadResult<Circle> read_circle(DxfSectionReader& section);
CadResult<Arc> read_arc(DxfSectionReader& section);
CadResult<Ellipse> read_ellipse(DxfSectionReader& section);
// The layout shared by RAY and XLINE; the caller makes it the one or the other.
struct InfiniteLineData {
  CommonEntityData common;
  Vector3 base_point;
  Vector3 direction{1, 0, 0};
};
CadResult<InfiniteLineData> read_ray_or_xline(DxfSectionReader& section);
CadResult<Spline> read_spline(DxfSectionReader& section);
CadResult<Helix> read_helix(DxfSectionReader& section);

// Polylines. A POLYLINE comes with its VERTEX and SEQEND records and becomes a Polyline2D,
// Polyline3D, PolygonMesh or PolyfaceMesh.
CadResult<LwPolyline> read_lwpolyline(DxfSectionReader& section);
CadResult<EntityPtr> read_polyline(DxfSectionReader& section);

// Texts.
CadResult<Text> read_text(DxfSectionReader& section);
CadResult<MText> read_mtext(DxfSectionReader& section);
CadResult<Shape> read_shape(DxfSectionReader& section);

// Dimensions: DIMENSION by its type code; ARC_DIMENSION and LARGE_RADIAL_DIMENSION by name.
CadResult<Dimension> read_dimension(DxfSectionReader& section);
CadResult<Dimension> read_arc_or_large_radial_dimension(DxfSectionReader& section, std::string_view name);

// Planar, mesh and multiline kinds.
CadResult<Solid> read_solid(DxfSectionReader& section);
CadResult<Face3D> read_face3d(DxfSectionReader& section);
CadResult<Mesh> read_mesh(DxfSectionReader& section);
CadResult<MLine> read_mline(DxfSectionReader& section);

// Block references and attributes. An INSERT with 66 = 1 takes the ATTRIB records that follow it
// and their SEQEND.
CadResult<Insert> read_insert(DxfSectionReader& section);
CadResult<AttributeEntity> read_attrib(DxfSectionReader& section);
CadResult<AttributeDefinition> read_attdef(DxfSectionReader& section);
// After a group 101 pair: the text of the embedded multi-line text object (groups 1 and 3 joined),
// up to a group 0 or an extended-data pair, which is pushed back.
CadResult<std::string> read_embedded_text(DxfStreamReader& stream);

// Paper-space viewports.
CadResult<Viewport> read_viewport(DxfSectionReader& section);

// The ENDBLK record after its group 0: default common data with the handle (5) and layer (8).
CadResult<CommonEntityData> read_block_end(DxfStreamReader& stream);

}  // namespace zaruziru::entity_reading
