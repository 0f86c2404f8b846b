#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/visual_style.hpp"

#include <array>

namespace zaruziru {

namespace {

enum class PropertyCode : std::uint8_t { Bl, Bd, Cmc, B, T };

using enum PropertyCode;

// The properties of AC1024 and later records by index, each read as this code and then its flags.
constexpr auto kProperties = std::to_array<PropertyCode>({
    Bl, Bl, Bl,  Bl,  Bd, Bd, Cmc, Bl, Bl, Cmc,  // 0 to 9
    Cmc, Bl, Bl, Bd,  Bl, Cmc, Bd, Bl, Bl, Bl,  // 10 to 19
    Cmc, Bl, Bl, Bl,  B,  Bl, Bd, Bl,           // 20 to 27
});
static_assert(kProperties.size() == 28);
// The 30 properties that AC1027 and later add after them.
constexpr auto kLaterProperties = std::to_array<PropertyCode>({
    B,  B,  B,   B,  B,  B,  B,  B,  B,  Bl,   // 28 to 37
    Bd, Bd, Bl,  Cmc, Bl, Bl, Cmc, B, Bl, Bl,  // 38 to 47
    Bl, B,  Bl,  Cmc, Bd, Bl, T,  B,  Bd, Bd,  // 48 to 57
});
static_assert(kLaterProperties.size() == 30);
constexpr std::size_t kMostProperties = kProperties.size() + kLaterProperties.size();

DwgVisualStyleValue read_value(DwgObjectReader& r, PropertyCode code) {
  BitReader& d = r.data;
  switch (code) {
    case Bl: return d.read_bit_long_signed();
    case Bd: return d.read_bit_double();
    case Cmc: return r.read_cmc_color();
    case B: return d.read_bit();
    case T: return r.read_text();
  }
  return std::int32_t{0};
}

template <std::size_t N>
void read_properties(DwgObjectReader& r, const std::array<PropertyCode, N>& codes,
                     std::vector<DwgVisualStyleProperty>& out) {
  for (PropertyCode code : codes) {
    DwgVisualStyleProperty p;
    p.value = read_value(r, code);
    p.flags = r.data.read_bit_short_signed();
    out.push_back(std::move(p));
  }
}

// The named field of an integer property; 0 when the property is missing or of another kind.
std::int32_t integer_property(const std::vector<DwgVisualStyleProperty>& properties, std::size_t index) {
  if (index >= properties.size()) return 0;
  const auto* value = std::get_if<std::int32_t>(&properties[index].value);
  return value ? *value : 0;
}

void read_older_layout(DwgVisualStyle& s, DwgObjectReader& r, std::uint8_t family) {
  BitReader& d = r.data;
  auto& props = s.properties;
  auto add = [&props](DwgVisualStyleValue value) { props.push_back(DwgVisualStyleProperty{std::move(value), 1}); };
  s.face_lighting_model = static_cast<std::int16_t>(d.read_bit_long());
  s.face_lighting_quality = static_cast<std::int16_t>(d.read_bit_long());
  s.face_color_mode = static_cast<std::int16_t>(d.read_bit_long());
  add(d.read_bit_double());  // face opacity
  add(d.read_bit_double());  // face specular
  add(r.read_cmc_color());   // face mono colour
  s.face_modifier = d.read_bit_long_signed();
  s.edge_model = d.read_bit_long_signed();
  s.edge_style = d.read_bit_long_signed();
  add(r.read_cmc_color());         // edge intersection colour
  add(r.read_cmc_color());         // edge obscured colour
  add(d.read_bit_long_signed());   // edge obscured linetype
  add(d.read_bit_double());        // edge crease angle
  add(d.read_bit_long_signed());   // edge modifier
  add(r.read_cmc_color());         // edge colour
  add(d.read_bit_double());        // edge opacity
  add(d.read_bit_short_signed());  // edge width
  add(d.read_bit_short_signed());  // edge overhang
  add(d.read_bit_long_signed());   // edge jitter
  add(r.read_cmc_color());         // silhouette colour
  add(d.read_bit_short_signed());  // silhouette width
  add(std::int32_t{d.read_raw_char()});  // halo gap
  add(d.read_bit_short_signed());  // isoline count
  add(d.read_bit());               // hide precision
  add(d.read_bit_short_signed());  // display settings
  add(d.read_bit_short_signed());
  add(d.read_bit_long_signed());
  add(d.read_bit_long_signed());
  add(d.read_bit_long_signed());
  // The drawings of AC1014 to AC1018 end with the internal-use bit right after the three integers;
  // the double comes with AC1021. Its place in the list stays, holding 0.
  add(since(family, R2007) ? d.read_bit_double() : 0.0);
  s.internal_use_only = d.read_bit();
}

}  // namespace

DwgVisualStyle read_visual_style(DwgObjectReader& r, std::uint8_t family, CadVersion version) {
  BitReader& d = r.data;
  DwgVisualStyle s;
  s.description = r.read_text();
  s.style_type = static_cast<std::int16_t>(d.read_bit_long());
  if (before(family, R2010)) {
    s.properties.reserve(24);
    read_older_layout(s, r, family);
    return s;
  }
  s.extended_lighting_model = d.read_bit_short_signed();
  s.internal_use_only = d.read_bit();
  s.properties.reserve(kMostProperties);
  read_properties(r, kProperties, s.properties);
  if (version >= CadVersion::AC1027) read_properties(r, kLaterProperties, s.properties);
  s.face_lighting_model = static_cast<std::int16_t>(integer_property(s.properties, 0));
  s.face_lighting_quality = static_cast<std::int16_t>(integer_property(s.properties, 1));
  s.face_color_mode = static_cast<std::int16_t>(integer_property(s.properties, 2));
  s.face_modifier = integer_property(s.properties, 3);
  s.edge_model = integer_property(s.properties, 7);
  s.edge_style = integer_property(s.properties, 8);
  return s;
}

}  // namespace zaruziru
