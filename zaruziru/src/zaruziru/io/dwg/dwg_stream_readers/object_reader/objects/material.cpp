/*
 * Decodes a MATERIAL record field by field, in stream order. Numbers come from the data reader and
 * texts through the object reader, so a skipped or added read shifts what follows. Colours and
 * maps have helpers of their own, and a procedural map can recurse: a texture may hold a value,
 * the value a named list, and the list further textures, with a depth count bounding the nesting.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/material.hpp"

#include <algorithm>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"

namespace zaruziru {

namespace {

constexpr std::uint8_t kColorOverride = 1;
constexpr std::uint8_t kFileSource = 1;
constexpr std::uint8_t kProceduralSource = 2;
constexpr std::int16_t kGenericTexture = 2;
// The fewest data-stream bits of a named-list entry: the texture type (its name may lie in the
// string stream).
constexpr std::uint32_t kMinProceduralEntryBits = kMinBsBits;

// Method 1 reads a byte, a double and a long; with any other method the record has no long here,
// so value stays empty.
DwgMaterialColor read_material_color(BitReader& d) {
  DwgMaterialColor c;
  c.method = d.read_raw_char();
  c.factor = d.read_bit_double();
  if (c.method == kColorOverride) c.value = d.read_bit_long();
  return c;
}

DwgProceduralValue read_procedural_value(DwgObjectReader& r, int depth) {
  BitReader& d = r.data;
  switch (d.read_bit_short()) {
    case 1: return d.read_bit();
    case 2: return d.read_bit_short_signed();
    case 3: return d.read_bit_double();
    case 4: return r.read_cmc_color();
    case 5: return r.read_text();
    case 6: {
      // A map's texture starts at depth 0 and only lists add one, so lists at depths 0 to 7 are
      // read and one at depth 8 is not.
      if (depth >= kMaxProceduralDepth) return std::monostate{};
      DwgProceduralList list;
      list.entries.resize(record_lists::data_count(r, d.read_bit_short_signed(), kMinProceduralEntryBits));
      for (DwgProceduralEntry& entry : list.entries) {
        entry.name = r.read_text();
        entry.texture = read_procedural_texture(r, depth + 1);
      }
      list.flag = d.read_bit();
      return list;
    }
    default: return std::monostate{};
  }
}

}  // namespace

DwgProceduralTexture read_procedural_texture(DwgObjectReader& r, int depth) {
  BitReader& d = r.data;
  DwgProceduralTexture t;
  t.type = d.read_bit_short_signed();
  if (t.type == 0 || t.type == 1) {
    t.first_color = read_material_color(d);
    t.second_color = read_material_color(d);
  } else if (t.type == kGenericTexture) {
    t.value = read_procedural_value(r, depth);
  }
  return t;
}

DwgMaterialMap read_material_map(DwgObjectReader& r) {
  BitReader& d = r.data;
  DwgMaterialMap m;
  m.blend_factor = d.read_bit_double();
  m.projection = d.read_raw_char();
  m.tiling = d.read_raw_char();
  m.auto_transform = d.read_raw_char();
  for (double& v : m.transform) v = d.read_bit_double();
  m.source = d.read_raw_char();
  // With any other source nothing follows the source byte, and both file_name and procedural stay
  // empty.
  if (m.source == kFileSource) m.file_name = r.read_text();
  else if (m.source == kProceduralSource) m.procedural = read_procedural_texture(r, 0);
  return m;
}

// The order is the record's, not the struct's: diffuse_map, for instance, comes before
// specular_color.
DwgMaterial read_material(DwgObjectReader& r, std::uint8_t family) {
  BitReader& d = r.data;
  DwgMaterial m;
  m.name = r.read_text();
  m.description = r.read_text();
  m.ambient_color = read_material_color(d);
  m.diffuse_color = read_material_color(d);
  m.diffuse_map = read_material_map(r);
  m.specular_color = read_material_color(d);
  m.specular_map = read_material_map(r);
  m.gloss = d.read_bit_double();
  m.reflection_map = read_material_map(r);
  m.opacity = d.read_bit_double();
  m.opacity_map = read_material_map(r);
  m.bump_map = read_material_map(r);
  m.refraction_index = d.read_bit_double();
  m.refraction_map = read_material_map(r);
  // Older records end here and keep the struct's defaults, such as 127 for channel_flags.
  if (since(family, R2007)) {
    m.translucence = d.read_bit_double();
    m.self_illumination = d.read_bit_double();
    m.reflectivity = d.read_bit_double();
    m.illumination_model = d.read_bit_long_signed();
    m.channel_flags = d.read_bit_long_signed();
    m.mode = d.read_bit_long_signed();
  }
  return m;
}

}  // namespace zaruziru
