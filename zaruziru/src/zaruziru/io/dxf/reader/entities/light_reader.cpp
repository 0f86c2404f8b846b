// LIGHT records: the light's own values, its colour (63/421), the extended property block that
// begins at group 295, and the proxy graphics of the AcDbEntity subclass.
#include <algorithm>

#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/reader/entities/mleader_context.hpp"
#include "zaruziru/io/dxf/reader/entities/solid_extended_readers.hpp"

namespace zaruziru::entity_reading {

namespace {

// A flag given as a Bool (290-299) or as an integer, non-zero meaning true; false otherwise.
bool light_flag(const DxfPair& pair) {
  if (pair.value.is_bool()) return pair.value.boolean;
  if (pair.value.is_integer()) return pair.value.integer != 0;
  return false;
}

// A number of any kind for the extended vector.
std::optional<double> number_of(const DxfPair& pair) {
  if (pair.value.is_double()) return pair.value.real;
  if (pair.value.is_integer()) return static_cast<double>(pair.value.integer);
  return std::nullopt;
}

struct LightState {
  std::string subclass;
  bool extended = false;
  bool vector_y_taken = false;
  // The first 90 is the record's version; a second one, after the status, is the colour in its
  // 32-bit form (0xC3000005 for colour number 5).
  bool version_taken = false;
  EntityProxyGraphics proxy;
  PointAccumulator position;
  PointAccumulator target;
  LightExtendedProperties properties;
};

// Codes of the part before the first 295; false for the codes that go to the common data.
bool take_before_295(Light& light, const DxfPair& pair) {
  switch (pair.raw_code) {
    case 1: light.name.assign(pair.value_text()); return true;
    case 40: set_real(light.intensity, pair); return true;
    case 41: set_real(light.attenuation_start, pair); return true;
    case 42: set_real(light.attenuation_end, pair); return true;
    case 50: set_real(light.hotspot_angle, pair); return true;
    case 51: set_real(light.falloff_angle, pair); return true;
    case 63: light.color = color_of_pair(pair).value_or(Color::by_layer()); return true;
    case 70: set_int32(light.light_type, pair); return true;
    case 72: set_int32(light.attenuation_type, pair); return true;
    case 73: set_int32(light.shadow_type, pair); return true;
    case 280:
      if (auto v = pair.value.as_i16()) {
        light.shadow_softness = static_cast<std::uint8_t>(std::clamp<std::int16_t>(*v, 0, 255));
      } else {
        light.shadow_softness = 0;
      }
      return true;
    case 290: light.status = light_flag(pair); return true;
    default: return false;
  }
}

// Codes of the extended part after the first 295; false for the codes that go to the common data.
// Code 53 comes twice: first as the y of the extended vector (43, 53, 63), then as the real of slot 53.
bool take_after_295(LightExtendedProperties& properties, bool& vector_y_taken, const DxfPair& pair) {
  const int code = pair.raw_code;
  if (code >= 40 && code <= 42) {
    properties.values_40[static_cast<std::size_t>(code - 40)] = real_or(pair);
    return true;
  }
  if (code >= 46 && code <= 49) {
    properties.values_46[static_cast<std::size_t>(code - 46)] = real_or(pair);
    return true;
  }
  if (code >= 70 && code <= 77) {
    properties.values_70[static_cast<std::size_t>(code - 70)] = int16_or_zero(pair);
    return true;
  }
  switch (code) {
    case 50: properties.values_50[0] = real_or(pair); return true;
    case 51: properties.values_50[1] = real_or(pair); return true;
    case 52: properties.values_50[2] = real_or(pair); return true;
    case 53:
      if (!vector_y_taken) {
        vector_y_taken = true;
        if (auto v = number_of(pair)) properties.vector.y = *v;
      } else {
        properties.values_50[3] = real_or(pair);
      }
      return true;
    case 54: properties.values_50[4] = real_or(pair); return true;
    // The extended vector: 43, 53 and 63 are its x, y and z.
    case 43:
      if (auto v = number_of(pair)) properties.vector.x = *v;
      return true;
    case 63:
      if (auto v = number_of(pair)) properties.vector.z = *v;
      return true;
    case 290: properties.flag = light_flag(pair); return true;
    case 300: properties.file_name.assign(pair.value_text()); return true;
    default: return false;
  }
}

}  // namespace

CadResult<Light> read_light(DxfSectionReader& section) {
  Light light;
  LightState state;
  auto read = read_record(section, light.common, [&](const DxfPair& pair) -> bool {
    if (state.subclass == "AcDbEntity" && state.proxy.take(pair)) return true;
    switch (pair.raw_code) {
      case 10: case 20: case 30: return point_axis_of_code(state.position, pair), true;
      case 11: case 21: case 31: return point_axis_of_code(state.target, pair), true;
      case 90:
        if (state.extended) break;
        if (!state.version_taken) {
          set_int32(light.version, pair);
          state.version_taken = true;
        } else if (auto v = pair.value.as_i32()) {
          light.color = color_from_raw_value(*v);
        }
        return true;
      case 91: set_int16(light.shadow_map_size, pair); return true;
      case 100: state.subclass.assign(pair.value_text()); return true;
      case 291: light.plot_glyph = light_flag(pair); return true;
      case 292: light.use_attenuation_limits = light_flag(pair); return true;
      case 293: light.cast_shadows = light_flag(pair); return true;
      case 295:
        light.has_extended_properties = true;
        state.extended = true;
        return true;
      case 421:
        light.color = pair.value.as_i32() ? Color::from_true_color(static_cast<std::uint32_t>(*pair.value.as_i32()))
                                          : Color::rgb(0, 0, 0);
        return true;
      default: break;
    }
    if (state.extended ? take_after_295(state.properties, state.vector_y_taken, pair) : take_before_295(light, pair)) return true;
    // The entity's own layer, colour number and line weight, as every other kind takes them.
    return take_layer_color_weight(pair, light.common);
  });
  if (!read) return std::unexpected(std::move(read.error()));

  set_point(light.position, state.position);
  set_point(light.target, state.target);
  if (state.extended) light.extended_properties = std::move(state.properties);
  state.proxy.apply(light.common);
  return light;
}

CadResult<EntityPtr> read_light_record(EntityReadContext& context) {
  auto light = read_light(context.section);
  if (!light) return std::unexpected(std::move(light.error()));
  return share_entity(std::move(*light));
}

}  // namespace zaruziru::entity_reading
