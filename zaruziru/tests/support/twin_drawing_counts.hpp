/*
 * Ties drawing files to the entities they must yield, as a compile-time table, so that a read can
 * be checked against fixed numbers. A row names the DXF file and carries a fixed-size list of kind
 * and count pairs, whose unused tail stays empty. The table is constant data, and the text views
 * in it point at string literals, which live for the whole run. Some of the numbers are asserted
 * in the entity drawing tests too, such as the five Surface entities of 2004/Surface.dxf, so a
 * changed drawing touches both places.
 */
#pragma once

// Entities of the DXF test drawings that have a DWG twin of a version the DWG reader reads (the
// twins of the versions before AC1012 must be refused, so they are not listed). Both files of a
// pair hold the same drawing: reading the DWG file must give these counts as well. Counted by
// kind over every entity of the drawing (model space, paper spaces and block definitions; BLOCK
// and ENDBLK markers, vertices and attributes inside their owners not counted separately).

#include <array>
#include <cstddef>
#include <string_view>

namespace zaruziru::test_support {

struct TwinKindCount {
  // Compared as text, so a kind that is renamed must be respelled here by hand; the compiler
  // cannot tell. An empty view marks an unused slot.
  std::string_view kind;  // entity_kind_name of the kind
  // Zero goes with an unused slot. A kind that a drawing lacks is left out of its row, not listed
  // with zero.
  std::size_t count = 0;
};

struct TwinDrawing {
  // Spelled as on disk: "example_2018.dxf" stands for peer-a/example_2018.dxf. Letter case counts
  // on some file systems, as in RAY.dxf and circle.dxf.
  std::string_view file;  // below peer-a/
  // 32 is the capacity of a row, not its length. The fullest rows, the two example drawings, use
  // 28 slots and leave four default ones, so a loop over the array must pass over slots with an
  // empty kind. More than 32 kinds in a row fail to compile.
  std::array<TwinKindCount, 32> kinds{};
};

// The 34 must follow the number of rows: one row too many fails to compile, but a number too large
// compiles and leaves a row with an empty file name. In a row's kinds the outer brace is the
// std::array, the next its inner array, then one brace per pair. Rows are sorted with capitals
// before small letters, kinds by name. The versions of a drawing may differ: r14/Leader.dxf has an
// ExtendedEntity where 2018/Leader.dxf has a MultiLeader, both with 13 entities.
inline constexpr std::array<TwinDrawing, 34> kTwinDrawings{{
    TwinDrawing{"2000/Constraints.dxf", {{{"Circle", 1}, {"Line", 1}}}},
    TwinDrawing{"2000/Leader.dxf",
                {{{"Leader", 1}, {"Line", 4}, {"LwPolyline", 1}, {"MText", 1}, {"MultiLeader", 1},
                 {"RasterImage", 5}}}},
    TwinDrawing{"2000/PolyLine2D.dxf", {{{"Line", 4}, {"Polyline2D", 2}, {"Viewport", 7}}}},
    TwinDrawing{"2000/PolyLine3D.dxf", {{{"Polyline3D", 1}}}},
    TwinDrawing{"2000/TS1.dxf",
                {{{"Arc", 5}, {"AttributeDefinition", 2}, {"Circle", 2}, {"Dimension", 6}, {"Ellipse", 1},
                 {"Face3D", 1}, {"Hatch", 2}, {"Insert", 1}, {"Leader", 1}, {"Line", 25}, {"LwPolyline", 3},
                 {"MLine", 1}, {"MText", 9}, {"Ole2Frame", 1}, {"Point", 20}, {"PolygonMesh", 1}, {"Ray", 1},
                 {"Region", 1}, {"Solid", 9}, {"Solid3D", 1}, {"Spline", 1}, {"TableEntity", 1}, {"Text", 1}}}},
    TwinDrawing{"2000/entities-2d.dxf",
                {{{"Arc", 1}, {"AttributeDefinition", 2}, {"Circle", 1}, {"Dimension", 1}, {"Insert", 2},
                 {"Line", 5}, {"LwPolyline", 1}, {"Point", 4}, {"Shape", 1}, {"Solid", 4}, {"Text", 1}}}},
    TwinDrawing{"2000/entities-3d.dxf",
                {{{"Arc", 1}, {"AttributeDefinition", 2}, {"Circle", 1}, {"Dimension", 1}, {"Face3D", 1},
                 {"Insert", 2}, {"Line", 5}, {"LwPolyline", 1}, {"Point", 4}, {"Shape", 1}, {"Solid", 4},
                 {"Text", 1}}}},
    TwinDrawing{"2004/Constraints.dxf", {{{"Circle", 1}, {"Line", 1}}}},
    TwinDrawing{"2004/Leader.dxf",
                {{{"Leader", 1}, {"Line", 4}, {"LwPolyline", 1}, {"MText", 1}, {"MultiLeader", 1},
                 {"RasterImage", 5}}}},
    TwinDrawing{"2004/Surface.dxf",
                {{{"Ellipse", 2}, {"Line", 4}, {"LwPolyline", 4}, {"Mesh", 2}, {"Point", 1}, {"Surface", 5}}}},
    TwinDrawing{"2004/Underlay.dxf", {{{"Underlay", 3}}}},
    TwinDrawing{"2004/material.dxf", {{{"Solid", 1}, {"Viewport", 4}}}},
    TwinDrawing{"2007/Arc.dxf", {{{"Arc", 1}}}},
    TwinDrawing{"2007/Constraints.dxf", {{{"Circle", 1}, {"Line", 1}}}},
    TwinDrawing{"2007/ConstructionLine.dxf", {{{"XLine", 1}}}},
    TwinDrawing{"2007/Donut.dxf", {{{"LwPolyline", 1}}}},
    TwinDrawing{"2007/Ellipse.dxf", {{{"Ellipse", 1}}}},
    TwinDrawing{"2007/Helix.dxf", {{{"Helix", 1}}}},
    TwinDrawing{"2007/Leader.dxf",
                {{{"Leader", 1}, {"Line", 4}, {"LwPolyline", 1}, {"MText", 1}, {"MultiLeader", 1},
                 {"RasterImage", 5}}}},
    TwinDrawing{"2007/Line.dxf", {{{"Line", 1}}}},
    TwinDrawing{"2007/Polygon.dxf", {{{"LwPolyline", 1}}}},
    TwinDrawing{"2007/Polyline.dxf", {{{"LwPolyline", 1}}}},
    TwinDrawing{"2007/RAY.dxf", {{{"Ray", 1}}}},
    TwinDrawing{"2007/Text.dxf", {{{"MText", 1}}}},
    TwinDrawing{"2007/circle.dxf", {{{"Circle", 1}}}},
    TwinDrawing{"2010/Constraints.dxf", {{{"Circle", 1}, {"Line", 1}}}},
    TwinDrawing{"2010/Leader.dxf",
                {{{"Leader", 2}, {"Line", 4}, {"LwPolyline", 1}, {"MText", 1}, {"MultiLeader", 1},
                 {"RasterImage", 5}, {"Tolerance", 1}}}},
    TwinDrawing{"2013/Constraints.dxf", {{{"Circle", 1}, {"Line", 1}}}},
    TwinDrawing{"2013/Leader.dxf",
                {{{"Leader", 1}, {"Line", 4}, {"LwPolyline", 1}, {"MText", 1}, {"MultiLeader", 1},
                 {"RasterImage", 5}}}},
    TwinDrawing{"2018/Constraints.dxf", {{{"Circle", 1}, {"Line", 1}}}},
    TwinDrawing{"2018/Leader.dxf",
                {{{"Leader", 1}, {"Line", 4}, {"LwPolyline", 1}, {"MText", 1}, {"MultiLeader", 1},
                 {"RasterImage", 5}}}},
    TwinDrawing{"example_2000.dxf",
                {{{"Arc", 5}, {"AttributeDefinition", 3}, {"Circle", 1}, {"Dimension", 10}, {"Ellipse", 1},
                 {"Face3D", 2}, {"Hatch", 1}, {"Insert", 10}, {"Light", 1}, {"Line", 68}, {"LwPolyline", 11},
                 {"MLine", 1}, {"MText", 18}, {"MultiLeader", 1}, {"Point", 46}, {"PolyfaceMesh", 1},
                 {"Polyline3D", 1}, {"Ray", 1}, {"Region", 2}, {"Solid", 15}, {"Solid3D", 1}, {"Spline", 2},
                 {"TableEntity", 1}, {"Text", 2}, {"Tolerance", 1}, {"Viewport", 2}, {"Wipeout", 2}, {"XLine", 1}}}},
    TwinDrawing{"example_2018.dxf",
                {{{"Arc", 5}, {"AttributeDefinition", 3}, {"Circle", 1}, {"Dimension", 10}, {"Ellipse", 1},
                 {"Face3D", 2}, {"Hatch", 1}, {"Insert", 10}, {"Light", 1}, {"Line", 68}, {"LwPolyline", 11},
                 {"MLine", 1}, {"MText", 18}, {"MultiLeader", 1}, {"Point", 46}, {"PolyfaceMesh", 1},
                 {"Polyline3D", 1}, {"Ray", 1}, {"Region", 2}, {"Solid", 15}, {"Solid3D", 1}, {"Spline", 2},
                 {"TableEntity", 1}, {"Text", 2}, {"Tolerance", 1}, {"Viewport", 2}, {"Wipeout", 2}, {"XLine", 1}}}},
    TwinDrawing{"r14/Leader.dxf",
                {{{"ExtendedEntity", 1}, {"Leader", 1}, {"Line", 4}, {"LwPolyline", 1}, {"MText", 1},
                 {"RasterImage", 5}}}},
}};

}  // namespace zaruziru::test_support
