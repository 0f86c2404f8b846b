/*
 * Declares the value structs for four small records and the readers that fill them and return them
 * by value. Members whose field is absent from a record keep their defaults, and links to other
 * objects are held as handles.
 */
#pragma once

// GROUP, SCALE, DBCOLOR and SORTENTSTABLE records.

#include <cstdint>
#include <string>
#include <vector>

#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct DwgGroup {
  std::string description;
  std::int16_t unnamed = 0;  // DXF 70, as read
  bool selectable = false;
  std::vector<Handle> entities;
};

struct DwgScale {
  std::string name;
  std::int16_t unnamed = 0;  // as read
  double paper_units = 0.0;
  double drawing_units = 0.0;
  bool unit_scale = false;
};

struct DwgDbColor {
  Color color;
  std::string color_name;  // empty when absent
  std::string book_name;
};

// Pairs an entity with its sort handle. The halves are filled in separate passes over the entries
// and matched by position.
struct DwgSortEntry {
  Handle sort_handle;
  Handle entity;

  bool operator==(const DwgSortEntry&) const = default;
};

struct DwgSortEntsTable {
  Handle block;  // the owning block record
  std::vector<DwgSortEntry> entries;
};

DwgGroup read_group(DwgObjectReader& r);
DwgScale read_scale(DwgObjectReader& r);
DwgDbColor read_db_color(DwgObjectReader& r);
DwgSortEntsTable read_sort_ents_table(DwgObjectReader& r);

}  // namespace zaruziru
