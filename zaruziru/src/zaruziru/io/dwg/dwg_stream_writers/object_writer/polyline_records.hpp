/*
 * Declares the functions that turn polylines, meshes and small planar, text and curve entities
 * into DWG records through a DwgObjectWriter. The polyline and mesh functions write and finish
 * whole chains of records.
 */
#pragma once

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/planar.hpp"
#include "zaruziru/entities/records/polylines.hpp"
#include "zaruziru/entities/records/texts.hpp"

namespace zaruziru {

class DwgObjectWriter;

// The POLYLINE kinds: the polyline record, its vertices (and faces) and the closing SEQEND.
void write_polyline_2d_records(DwgObjectWriter& w, const Polyline2D& polyline);
void write_polyline_3d_records(DwgObjectWriter& w, const Polyline3D& polyline);
void write_point_polyline_records(DwgObjectWriter& w, const Polyline& polyline);
void write_polyface_mesh_records(DwgObjectWriter& w, const PolyfaceMesh& mesh);
void write_polygon_mesh_records(DwgObjectWriter& w, const PolygonMesh& mesh);

// From here on the functions fill only the body of the open record. Common entity data and
// finish_record are left to the caller.
void write_solid_body(DwgObjectWriter& w, const Solid& solid);
void write_face3d_body(DwgObjectWriter& w, const Face3D& face);
void write_shape_body(DwgObjectWriter& w, const Shape& shape);
void write_tolerance_body(DwgObjectWriter& w, const Tolerance& tolerance);
void write_spline_record_body(DwgObjectWriter& w, const Spline& spline);
void write_helix_body(DwgObjectWriter& w, const Helix& helix);

}  // namespace zaruziru
