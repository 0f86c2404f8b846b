#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/objects/cad_object.hpp"
#include "zaruziru/objects/group_value.hpp"

namespace zaruziru {

// GROUP: a named set of entities.
class Group : public ObjectRecord<ObjectKind::Group, Group> {
 public:
  std::string name;
  std::string description;       // 300
  std::vector<Handle> entities;  // 340, in order
  bool unnamed = false;          // 70
  bool selectable = true;        // 71

  std::string_view dxf_name() const override { return "GROUP"; }
  // Linear search in list order.
  bool contains(Handle h) const {
    for (Handle e : entities)
      if (e == h) return true;
    return false;
  }
};

// SCALE: an annotation scale.
class Scale : public ObjectRecord<ObjectKind::Scale, Scale> {
 public:
  std::int16_t flags = 0;     // 70
  std::string name;           // 300
  double paper_units = 1.0;   // 140
  double drawing_units = 1.0;  // 141
  bool is_unit_scale = true;  // 290
  bool second_flag = false;

  Scale() = default;
  // The unit-scale flag is set when the two units differ by less than 1e-10.
  Scale(std::string_view name_, double paper, double drawing)
      : name(name_), paper_units(paper), drawing_units(drawing), is_unit_scale(std::fabs(paper - drawing) < 1e-10) {}

  std::string_view dxf_name() const override { return "SCALE"; }
};

// SORTENTSTABLE: the draw order of a block's entities.
class SortEntitiesTable : public ObjectRecord<ObjectKind::SortEntitiesTable, SortEntitiesTable> {
 public:
  struct Entry {
    Handle entity;  // 331
    Handle sort;    // 5
    bool operator==(const Entry&) const = default;
  };

  std::vector<Entry> entries;
  // The record's pairs as the DXF reader met them; absent in a new table.
  std::optional<std::vector<RawGroupPair>> raw_pairs;
  Handle block_owner;  // 330 of the body: the block record whose entities are ordered
  // CadVersion value of the drawing it was read from; 255 when none.
  std::uint8_t source_version = 255;

  std::string_view dxf_name() const override { return "SORTENTSTABLE"; }

  // Replaces the sort handle of the entity's entry in place (true), or appends a new entry (false).
  bool set_sort_handle(Handle entity, Handle sort) {
    if (auto it = index_.find(entity); it != index_.end()) {
      entries[it->second].sort = sort;
      return true;
    }
    index_.emplace(entity, entries.size());
    entries.push_back(Entry{entity, sort});
    return false;
  }
  const Entry* find(Handle entity) const {
    auto it = index_.find(entity);
    return it == index_.end() ? nullptr : &entries[it->second];
  }
  // Rebuilds the index after `entries` was changed directly.
  void rebuild_index() {
    index_.clear();
    for (std::size_t i = 0; i < entries.size(); ++i) index_.emplace(entries[i].entity, i);
  }

 private:
  std::unordered_map<Handle, std::size_t> index_;
};

// IMAGEDEF: an image file referred to by IMAGE entities.
class ImageDefinition : public ObjectRecord<ObjectKind::ImageDefinition, ImageDefinition> {
 public:
  std::string file_name;              // 1
  std::int32_t class_version = 0;     // 90
  bool image_loaded = false;          // 280
  std::array<std::uint32_t, 2> size_pixels{};  // 10, 20
  Vector2 pixel_size;                 // 11, 21
  std::uint8_t resolution_unit = 0;   // 281

  std::string_view dxf_name() const override { return "IMAGEDEF"; }
};

class ImageDefinitionReactor : public ObjectRecord<ObjectKind::ImageDefinitionReactor, ImageDefinitionReactor> {
 public:
  std::int32_t class_version = 2;  // 90; every real file holds 2
  Handle image_handle;             // 330 of the IMAGE entity

  std::string_view dxf_name() const override { return "IMAGEDEF_REACTOR"; }
};

enum class UnderlayKind : std::uint8_t { Pdf, Dwf, Dgn };

// PDFDEFINITION, DWFDEFINITION or DGNDEFINITION.
class UnderlayDefinition : public ObjectRecord<ObjectKind::UnderlayDefinition, UnderlayDefinition> {
 public:
  UnderlayKind underlay_kind = UnderlayKind::Pdf;
  std::string file_path;  // 1
  std::string name;       // 2; for a PDF the page number

  std::string_view dxf_name() const override {
    switch (underlay_kind) {
      case UnderlayKind::Dwf: return "DWFDEFINITION";
      case UnderlayKind::Dgn: return "DGNDEFINITION";
      default: return "PDFDEFINITION";
    }
  }
};

class RasterVariables : public ObjectRecord<ObjectKind::RasterVariables, RasterVariables> {
 public:
  std::int32_t class_version = 0;     // 90
  std::int16_t display_frame = 0;     // 70
  std::int16_t display_quality = 0;   // 71
  std::int16_t units = 0;             // 72

  std::string_view dxf_name() const override { return "RASTERVARIABLES"; }
};

class WipeoutVariables : public ObjectRecord<ObjectKind::WipeoutVariables, WipeoutVariables> {
 public:
  std::int16_t display_frame = 0;  // 70

  std::string_view dxf_name() const override { return "WIPEOUTVARIABLES"; }
};

// DBCOLOR: a colour-book colour.
class BookColor : public ObjectRecord<ObjectKind::BookColor, BookColor> {
 public:
  Color color;
  std::string color_name;
  std::string book_name;

  std::string_view dxf_name() const override { return "DBCOLOR"; }
};

// SPATIAL_FILTER: the clipping boundary of a block reference.
class SpatialFilter : public ObjectRecord<ObjectKind::SpatialFilter, SpatialFilter> {
 public:
  std::optional<double> front_clip;  // 40 after 72 = 1
  std::optional<double> back_clip;   // 41
  std::vector<Vector2> boundary;     // 10, 20
  Vector3 normal{0.0, 0.0, 1.0};     // 210
  Vector3 origin;                    // 11
  // The inverse of the block reference's transform, then the transform into the boundary's
  // coordinate system (twelve 40 values each, three rows of four).
  Matrix4 inverse_block_transform;
  Matrix4 clip_transform;
  bool display_boundary = true;  // 71

  std::string_view dxf_name() const override { return "SPATIAL_FILTER"; }
};

struct GeoMeshPoint {
  Vector2 source;       // 13, 23
  Vector2 destination;  // 14, 24
  bool operator==(const GeoMeshPoint&) const = default;
};

// GEODATA: the geographic placement of the drawing.
class GeoData : public ObjectRecord<ObjectKind::GeoData, GeoData> {
 public:
  std::int32_t version = 0;          // 90
  Handle host_block;                 // the second 330
  std::int16_t coordinate_type = 0;  // 70
  Vector3 design_point;              // 10
  Vector3 reference_point;           // 11
  double horizontal_unit_scale = 1.0;  // 40
  std::int32_t horizontal_units = 0;   // 91
  double vertical_unit_scale = 1.0;    // 41
  std::int32_t vertical_units = 0;     // 92
  Vector3 up_direction{0.0, 0.0, 1.0};  // 210
  Vector2 north_direction{0.0, 1.0};    // 12
  double longitude = 0.0;
  double latitude = 0.0;
  std::string coordinate_system;        // 301, continued by 303
  std::int32_t scale_estimation_method = 0;  // 95
  double user_scale_factor = 1.0;            // 141
  bool sea_level_correction = false;         // 294
  double sea_level_elevation = 0.0;          // 142
  double coordinate_projection_radius = 0.0;  // 143
  std::string geo_rss_tag;                   // 302
  std::string text_303;                      // 303 of version 1
  std::string text_304;                      // 304
  std::string observation_from_tag;          // 305
  std::string observation_to_tag;            // 306
  std::string observation_coverage_tag;      // 307
  std::vector<GeoMeshPoint> mesh_points;
  std::vector<std::array<std::int32_t, 3>> mesh_faces;  // 97, 98, 99
  // The values between CIVIL3D_DATA_BEGIN and CIVIL3D_DATA_END.
  bool has_civil_data = false;
  Vector2 civil_14;  // 14, 24
  Vector2 civil_15;  // 15, 25
  Vector2 civil_16;  // 16, 26
  Vector2 civil_17;  // 17, 27
  double civil_54 = 0.0;
  double civil_140 = 0.0;
  std::int32_t civil_93 = 0;
  std::int32_t civil_94 = 0;
  bool civil_292 = false;
  bool civil_293 = false;
  // Values of a version 1 DWG record that DXF has no group for: two points and the civil flag after
  // point 17.
  Vector3 point_a;
  Vector3 scale_point_b;
  bool civil_flag = false;

  std::string_view dxf_name() const override { return "GEODATA"; }
};

}  // namespace zaruziru
