// The MATERIAL record: colours, maps (file or procedural) and, from AC1021, the further values.
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/material_record.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"
#include "zaruziru/objects/material.hpp"

#include <algorithm>

namespace zaruziru {

namespace {

// Tables nest at most eight deep (depths 0 to 7); a table below that is written as no value, which
// is where a reader stops too.
constexpr int kMaxProceduralDepth = 8;
// The entry count is a signed 16-bit number: a longer table keeps its first 32,767 entries.
constexpr std::size_t kMaxProceduralEntries = 0x7FFF;

// The colour value follows only for method 1, where an unset one is written as 0; with other
// methods a stored value is left out.
void write_material_color(BitWriter& d, const MaterialColor& c) {
  d.write_byte(c.method);
  d.write_bit_double(c.factor);
  if (c.method == 1) d.write_bit_long(c.value.value_or(0));
}

// Declared ahead because nodes and table values write each other recursively.
void write_procedural(DwgObjectWriter& w, const ProceduralMap& p, int depth);

// Writes a type code, then the value in the form that code calls for. The depth is the number of
// tables already around this node.
void write_procedural_value(DwgObjectWriter& w, const ProceduralMap& p, int depth) {
  BitWriter& d = w.record().data;
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, bool>) {
          d.write_bit_short(1);
          d.write_bit(v);
        } else if constexpr (std::is_same_v<V, std::int16_t>) {
          d.write_bit_short(2);
          d.write_bit_short(v);
        } else if constexpr (std::is_same_v<V, double>) {
          d.write_bit_short(3);
          d.write_bit_double(v);
        } else if constexpr (std::is_same_v<V, Color>) {
          d.write_bit_short(4);
          d.write_cmc_color(v);
        } else if constexpr (std::is_same_v<V, std::string>) {
          d.write_bit_short(5);
          w.write_text(v, Handle{});
        } else if constexpr (std::is_same_v<V, ProceduralTable>) {
          // A map's top node has depth 0, so eight nested tables are written at depths 0 to 7. A
          // ninth arrives with depth 8 and gives only the code 0, without count, entries or end
          // bit.
          if (depth >= kMaxProceduralDepth) {
            d.write_bit_short(0);
            return;
          }
          d.write_bit_short(6);
          // Limited before the cast: 40,000 entries would otherwise turn into a count of -25,536.
          // The loop uses the same limited count, so count and entries agree.
          const std::size_t count = std::min(v.size(), kMaxProceduralEntries);
          d.write_bit_short(static_cast<std::int16_t>(count));
          for (std::size_t i = 0; i < count; ++i) {
            w.write_text(v[i].name, Handle{});
            write_procedural(w, v[i].value, depth + 1);
          }
          // The end bit comes from the node holding the table, and is written even when the table
          // is empty.
          d.write_bit(p.table_end);
        } else {
          d.write_bit_short(0);
        }
      },
      p.value.value);
}

// The kind selects what follows: two colours for 0 and 1, a typed value for 2. Any other kind
// writes its number alone, and whatever else the node holds is dropped.
void write_procedural(DwgObjectWriter& w, const ProceduralMap& p, int depth) {
  BitWriter& d = w.record().data;
  d.write_bit_short(p.kind);
  if (p.kind == 0 || p.kind == 1) {
    write_material_color(d, p.color1);
    write_material_color(d, p.color2);
  } else if (p.kind == 2) {
    write_procedural_value(w, p, depth);
  }
}

void write_material_map(DwgObjectWriter& w, const MaterialMap& m) {
  BitWriter& d = w.record().data;
  d.write_bit_double(m.blend_factor);
  d.write_byte(m.projection);
  d.write_byte(m.tiling);
  d.write_byte(m.auto_transform);
  for (double v : m.transform) d.write_bit_double(v);
  // The source byte decides what follows: a file name for 1, a procedural node for 2, nothing for
  // other values.
  d.write_byte(m.source);
  // A procedural source without its data gets the default node: a wood map of two unset colours.
  if (m.source == 1) w.write_text(m.file_name, Handle{});
  else if (m.source == 2) write_procedural(w, m.procedural.value_or(ProceduralMap{}), 0);
}

}  // namespace

// Colours, maps and numbers are interleaved in a fixed order without tags, so moving one call
// shifts every later field.
void write_material_body(DwgObjectWriter& w, const Material& m) {
  BitWriter& d = w.record().data;
  w.write_text(m.name, m.handle);
  w.write_text(m.description, m.handle);
  write_material_color(d, m.ambient);
  write_material_color(d, m.diffuse);
  write_material_map(w, m.diffuse_map);
  write_material_color(d, m.specular);
  write_material_map(w, m.specular_map);
  d.write_bit_double(m.gloss);
  write_material_map(w, m.reflection_map);
  d.write_bit_double(m.opacity);
  write_material_map(w, m.opacity_map);
  write_material_map(w, m.bump_map);
  d.write_bit_double(m.refraction_index);
  write_material_map(w, m.refraction_map);
  // For older targets the record ends with the refraction map and these six values are dropped
  // without a note.
  if (since(w.family(), R2007)) {
    d.write_bit_double(m.translucence);
    d.write_bit_double(m.self_illumination);
    d.write_bit_double(m.reflectivity);
    d.write_bit_long(m.illumination_model);
    d.write_bit_long(m.channel_flags);
    d.write_bit_long(m.mode);
  }
}

}  // namespace zaruziru
