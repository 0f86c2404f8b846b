// MATERIAL records.
//
// The record reuses group codes: the normal map has the diffuse map's codes, and 270 to 273 are
// mapper numbers of the bump and refraction maps before the first advanced value and advanced
// lighting numbers after it. The reader switches meaning once, at that first advanced value.
#include <array>

#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"
#include "zaruziru/io/dxf/reader/objects/style_object_readers.hpp"
#include "zaruziru/io/dxf/reader/records/application_groups.hpp"

namespace zaruziru::object_reading {

namespace {

// The maps in the order of their element counters; the diffuse codes name the normal map once the
// advanced part has begun.
enum class MapSlot : std::uint8_t { Diffuse, Specular, Reflection, Opacity, Bump, Refraction, Normal };
enum class MapField : std::uint8_t { FileName, BlendFactor, Transform, Source, Projection, Tiling, AutoTransform };

// One row sends a group code to one field of one map; take_map_pair carries it out.
struct MapCode {
  std::int32_t code;
  MapSlot slot;
  MapField field;
  bool before_advanced_only;  // the code means something else once the advanced part has begun
};

// Six maps with seven fields each make the 42 rows. The normal map has none, as it is reached
// through the diffuse rows. No code occurs twice. The size must grow with the table: too many rows
// do not compile, while too few leave zeroed rows that match code 0.
constexpr std::array<MapCode, 42> kMapCodes = {{
    {3, MapSlot::Diffuse, MapField::FileName, false},
    {42, MapSlot::Diffuse, MapField::BlendFactor, false},
    {43, MapSlot::Diffuse, MapField::Transform, false},
    {72, MapSlot::Diffuse, MapField::Source, false},
    {73, MapSlot::Diffuse, MapField::Projection, false},
    {74, MapSlot::Diffuse, MapField::Tiling, false},
    {75, MapSlot::Diffuse, MapField::AutoTransform, false},
    {4, MapSlot::Specular, MapField::FileName, false},
    {46, MapSlot::Specular, MapField::BlendFactor, false},
    {47, MapSlot::Specular, MapField::Transform, false},
    {77, MapSlot::Specular, MapField::Source, false},
    {78, MapSlot::Specular, MapField::Projection, false},
    {79, MapSlot::Specular, MapField::Tiling, false},
    {170, MapSlot::Specular, MapField::AutoTransform, false},
    {6, MapSlot::Reflection, MapField::FileName, false},
    {48, MapSlot::Reflection, MapField::BlendFactor, false},
    {49, MapSlot::Reflection, MapField::Transform, false},
    {171, MapSlot::Reflection, MapField::Source, false},
    {172, MapSlot::Reflection, MapField::Projection, false},
    {173, MapSlot::Reflection, MapField::Tiling, false},
    {174, MapSlot::Reflection, MapField::AutoTransform, false},
    {7, MapSlot::Opacity, MapField::FileName, false},
    {141, MapSlot::Opacity, MapField::BlendFactor, false},
    {142, MapSlot::Opacity, MapField::Transform, false},
    {175, MapSlot::Opacity, MapField::Source, false},
    {176, MapSlot::Opacity, MapField::Projection, false},
    {177, MapSlot::Opacity, MapField::Tiling, false},
    {178, MapSlot::Opacity, MapField::AutoTransform, false},
    {8, MapSlot::Bump, MapField::FileName, false},
    {143, MapSlot::Bump, MapField::BlendFactor, false},
    {144, MapSlot::Bump, MapField::Transform, false},
    {179, MapSlot::Bump, MapField::Source, false},
    {270, MapSlot::Bump, MapField::Projection, true},
    {271, MapSlot::Bump, MapField::Tiling, true},
    {272, MapSlot::Bump, MapField::AutoTransform, true},
    {9, MapSlot::Refraction, MapField::FileName, false},
    {146, MapSlot::Refraction, MapField::BlendFactor, false},
    {147, MapSlot::Refraction, MapField::Transform, false},
    {273, MapSlot::Refraction, MapField::Source, true},
    {274, MapSlot::Refraction, MapField::Projection, false},
    {275, MapSlot::Refraction, MapField::Tiling, false},
    {276, MapSlot::Refraction, MapField::AutoTransform, false},
}};

// Null sends the caller on to its own switch. The pointer aims into the constant table, so it
// stays valid.
const MapCode* find_map_code(std::int32_t code) {
  for (const auto& row : kMapCodes)
    if (row.code == code) return &row;
  return nullptr;
}

// Values of a material never skip a pair: what does not parse gives zero.
double real_of(const DxfPair& pair) { return pair.value.as_double().value_or(0.0); }
std::int16_t short_of(const DxfPair& pair) { return pair.value.as_i16().value_or(0); }
std::int32_t int_of(const DxfPair& pair) { return pair.value.as_i32().value_or(0); }
// The number is read as 16 bits and then cut to its low eight, without a range check: 257 gives 1
// and -1 gives 255.
std::uint8_t byte_of(const DxfPair& pair) { return static_cast<std::uint8_t>(short_of(pair)); }
bool bool_of(const DxfPair& pair) { return pair.value.as_bool().value_or(false); }

// The state of one record while its pairs come in. It borrows the stream and the flaws, which must
// outlive it, and a new record needs a new object because nothing here is reset.
struct MaterialReading {
  DxfStreamReader& stream;
  RecordFlaws& flaws;
  Material material;
  // Once set, it stays set to the end of the record, so the meaning of a code depends on where its
  // pair stands.
  bool advanced = false;
  bool ambient_value_taken = false;
  // Elements filled so far in each map's transform, indexed by MapSlot; the array needs as many
  // places as that enumeration has values. The normal map counts apart from the diffuse map, so
  // its first 43 starts again at element 0.
  std::array<std::uint8_t, 7> transform_counts{};

  MaterialMap& map_of(MapSlot slot) {
    switch (slot) {
      case MapSlot::Diffuse: return material.diffuse_map;
      case MapSlot::Specular: return material.specular_map;
      case MapSlot::Reflection: return material.reflection_map;
      case MapSlot::Opacity: return material.opacity_map;
      case MapSlot::Bump: return material.bump_map;
      case MapSlot::Refraction: return material.refraction_map;
      case MapSlot::Normal: return material.normal_map;
    }
    // Reached only for a value outside the enumeration; it gives the function a result on every
    // path.
    return material.diffuse_map;
  }

  // Marks the record as having reached its advanced part.
  void enter_advanced() {
    // The first flag is part of the result, the second steers this reader; they are set together.
    material.has_advanced_data = true;
    advanced = true;
  }

  CadResult<void> take_map_pair(const MapCode& row, const DxfPair& pair) {
    // The same code changes its target here: 42 before the first advanced value sets the diffuse
    // blend factor, and after it that of the normal map.
    const MapSlot slot = row.slot == MapSlot::Diffuse && advanced ? MapSlot::Normal : row.slot;
    MaterialMap& map = map_of(slot);
    switch (row.field) {
      case MapField::FileName: map.file_name = pair.text(); break;
      case MapField::BlendFactor: map.blend_factor = real_of(pair); break;
      case MapField::Transform: {
        // Each repeat of the code gives the next element, so the third 43 fills transform[2]. The
        // count is a reference, which carries the increment over to the next pair, and elements
        // beyond the size of the transform are dropped.
        auto& count = transform_counts[static_cast<std::size_t>(slot)];
        if (count < map.transform.size()) map.transform[count++] = real_of(pair);
        break;
      }
      case MapField::Projection: map.projection = byte_of(pair); break;
      case MapField::Tiling: map.tiling = byte_of(pair); break;
      case MapField::AutoTransform: map.auto_transform = byte_of(pair); break;
      case MapField::Source: {
        map.source = byte_of(pair);
        // The procedural data follows directly in the stream and reuses codes of the record, so it
        // has to be read before the main loop sees it. Otherwise the 460 of a wood colour would
        // start the advanced part, and a generic 271 would be taken as bump tiling.
        if (map.source != 2) break;
        auto procedural = read_procedural_map(stream, 0);
        if (!procedural) return std::unexpected(std::move(procedural.error()));
        // This is empty if no procedural map follows; the source still stays 2.
        map.procedural = std::move(*procedural);
        break;
      }
    }
    return {};
  }

  CadResult<void> take(const DxfPair& pair) {
    Material& m = material;
    const std::int32_t code = pair.raw_code;
    // The table goes before the switch. Rows marked before_advanced_only give way once the
    // advanced part has begun, which is the only way 270 to 273 reach their cases below.
    if (const MapCode* row = find_map_code(code); row && !(row->before_advanced_only && advanced))
      return take_map_pair(*row, pair);
    switch (code) {
      case 1: m.name = pair.text(); break;
      case 2: m.description = pair.text(); break;
      case 5: set_handle(m.handle, pair); break;
      case 330: set_handle(m.owner_handle, pair); break;
      case 102: {
        // A group left open up to the next record ends this one there, with a note.
        CadResult<bool> closed = true;
        if (pair.value_text() == "{ACAD_REACTORS") {
          // A later reactor group replaces an earlier one instead of adding to it.
          m.reactors.clear();
          closed = read_application_group(stream, [&](const DxfPair& p) {
            if (p.raw_code == 330)
              if (auto h = trimmed_handle_of(p)) m.reactors.push_back(*h);
          });
        } else if (pair.value_text() == "{ACAD_XDICTIONARY") {
          m.xdictionary_handle.reset();
          closed = read_application_group(stream, [&](const DxfPair& p) {
            if (p.raw_code == 360)
              if (auto h = trimmed_handle_of(p)) m.xdictionary_handle = *h;
          });
        }
        if (!closed) return std::unexpected(std::move(closed.error()));
        if (!*closed) flaws.unclosed_group = true;
        break;
      }
      // This has to come ahead of the 90 that carries the ambient colour, because that case looks
      // at the method already stored.
      case 70: m.ambient.method = byte_of(pair); break;
      case 71: m.diffuse.method = byte_of(pair); break;
      case 76: m.specular.method = byte_of(pair); break;
      case 40: m.ambient.factor = real_of(pair); break;
      case 41: m.diffuse.factor = real_of(pair); break;
      case 45: m.specular.factor = real_of(pair); break;
      case 90:
        // The first 90 after an overriding ambient method is the ambient colour, any other the
        // self-illumination as an integer.
        if (m.ambient.method == 1 && !ambient_value_taken) {
          m.ambient.value = pair.value.as_i32();
          // Set even if the number did not parse, so the next 90 is not taken for the colour. With
          // 70 = 1, a first 90 gives the ambient value and a second 90 = 5 sets the
          // self-illumination to 5.0.
          ambient_value_taken = true;
        } else {
          m.self_illumination = static_cast<double>(int_of(pair));
        }
        break;
      case 91: m.diffuse.value = pair.value.as_i32(); break;
      case 92: m.specular.value = pair.value.as_i32(); break;
      case 44: m.gloss = real_of(pair); break;
      case 140: m.opacity = real_of(pair); break;
      case 145: m.refraction_index = real_of(pair); break;
      case 148: m.translucence = real_of(pair); break;
      // Shares its field with the integer form of code 90; whichever comes later in the record
      // wins.
      case 149: m.self_illumination = real_of(pair); break;
      case 468: m.reflectivity = real_of(pair); break;
      case 93: m.illumination_model = int_of(pair); break;
      case 94: m.channel_flags = int_of(pair); break;
      case 282: m.mode = short_of(pair); break;
      case 290:
        // The presence of the pair starts the advanced part, not its value: a false does so too.
        m.advanced_flag_290 = bool_of(pair);
        enter_advanced();
        break;
      case 293:
        m.advanced_flag_293 = bool_of(pair);
        enter_advanced();
        break;
      case 460:
      case 461:
      case 462:
      case 463:
      case 464: {
        // The order of the pointers must follow the codes, as code - 460 is the index: 462 gives
        // 2. The five case labels keep the index between 0 and 4.
        double* field[] = {&m.advanced_real_460, &m.advanced_real_461, &m.advanced_real_462, &m.advanced_real_463,
                           &m.advanced_real_464};
        *field[code - 460] = real_of(pair);
        enter_advanced();
        break;
      }
      case 465:
        // Before the advanced part this code is dropped. The 465 of a marble map does not come
        // here, as read_procedural_map consumes it.
        if (advanced) m.normal_map_strength = real_of(pair);
        break;
      // After the first advanced value: the advanced lighting numbers.
      case 270: m.advanced_setting_270 = short_of(pair); break;
      case 271: m.normal_map_method = short_of(pair); break;
      case 272: m.advanced_setting_272 = short_of(pair); break;
      case 273: m.advanced_setting_273 = short_of(pair); break;
      default: break;
    }
    return {};
  }
};

}  // namespace

CadResult<Material> read_material_object(DxfStreamReader& stream, RecordFlaws& flaws) {
  // The three values fill the members in the order of their declaration; the rest start from their
  // own initialisers. Moving a member or adding one in front changes what they set.
  MaterialReading reading{stream, flaws, Material{}};
  auto read = read_record_pairs(stream, [&](const DxfPair& pair) { return reading.take(pair); });
  if (!read) return std::unexpected(std::move(read.error()));
  // The move is needed because a member of a local object is not moved on return by itself;
  // without it the material would be copied.
  return std::move(reading.material);
}

CadResult<ObjectPtr> read_material_record(ObjectReadContext& context) {
  RecordFlaws flaws;
  auto material = read_material_object(context.stream(), flaws);
  if (!material) return std::unexpected(std::move(material.error()));
  // The note reads the handle, so it has to come before the material is moved out.
  note_flaws(context, flaws, material->handle);
  return share_object(std::move(*material));
}

}  // namespace zaruziru::object_reading
