// VISUALSTYLE records in the three layouts of the file versions: the counted property list with
// operation flags (AC1027 on), the 28 properties under their own codes with operation flags
// (AC1024), and the dedicated fields with 24 properties (before AC1024), in the order real files
// give them.
#include <algorithm>
#include <array>
#include <span>

#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"
#include "zaruziru/objects/visual_style_legacy_codes.hpp"

namespace zaruziru {

namespace {

using Kind = VisualStylePropertyValue::Kind;

constexpr std::array<std::int32_t, 28> kAc1024Codes = {71, 72, 73, 90, 40, 41, 63,  74,  91,  64,  65,  75, 175, 42,
                                                       92, 66, 43, 76, 77, 78, 67,  79,  170, 171, 290, 93, 44,  173};
// The places of the older list in the order real files write them: 175 right after 75, and the last
// one after group 291.
constexpr std::array<std::size_t, 3> kLegacyFaceSlots = {0, 1, 2};
constexpr std::array<std::size_t, 20> kLegacyEdgeSlots = {3, 4, 5, 19, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22};
constexpr std::size_t kLegacyLastSlot = 23;

std::int32_t default_code(Kind kind) {
  switch (kind) {
    case Kind::Int16:
    case Kind::Int32: return 90;
    case Kind::Real: return 40;
    case Kind::Int8: return 290;
    case Kind::Colour: return 62;
    case Kind::Text: return 1;
  }
  return 90;
}

bool is_short_code(std::int32_t code) {
  return (code >= 60 && code <= 79) || (code >= 170 && code <= 179) || (code >= 270 && code <= 289);
}

bool is_real_code(std::int32_t code) { return (code >= 40 && code <= 59) || (code >= 140 && code <= 149); }

// An integer under a code that holds reals (the brightness of the older list, 44) is written as a real.
void write_integer(DxfStreamWriter& w, std::int32_t code, std::int32_t v) {
  if (is_real_code(code))
    w.write_double(code, static_cast<double>(v));
  else if (is_short_code(code))
    w.write_i16(code, static_cast<std::int16_t>(v));
  else
    w.write_i32(code, v);
}

// A colour's true colour goes under 420, or in the older layout under 421 to 425 for the colours of
// codes 63 to 67, as real files write it.
void write_visual_style_property(DxfStreamWriter& w, const VisualStyleProperty& p, std::int32_t code,
                                 bool with_operation, std::int32_t true_colour_code = 420) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::int32_t>) write_integer(w, code, v);
        else if constexpr (std::is_same_v<T, double>) w.write_double(code, v);
        else if constexpr (std::is_same_v<T, std::int8_t>) w.write_i16(code, v);
        else if constexpr (std::is_same_v<T, std::string>) w.write_string(code, v);
        else {
          w.write_color(code, v);
          if (v.is_rgb()) w.write_i32(true_colour_code, static_cast<std::int32_t>(v.true_color_value()));
        }
      },
      p.value.value);
  if (with_operation) w.write_i16(176, p.flags);
}

// Group 177 as a DXF file gave it. A DWG read keeps the record's extended lighting model there too,
// which files of AC1027 and later give one higher (a DWG record's 2 is their 3).
std::int16_t extended_lighting_code(const VisualStyle& style, bool counted_up) {
  if (counted_up && style.value_177 == style.extended_lighting_model)
    return static_cast<std::int16_t>(style.extended_lighting_model + 1);
  return style.value_177;
}

}  // namespace

void write_object_record(ObjectSection& o, const VisualStyle& style) {
  DxfStreamWriter& w = o.w;
  o.head("VISUALSTYLE", style, ObjectHead::Full);
  w.write_string(100, "AcDbVisualStyle");
  w.write_string(2, style.description);
  w.write_i16(70, style.style_type);
  if (o.section.at_least(CadVersion::AC1024)) {
    w.write_i16(177, extended_lighting_code(style, o.section.at_least(CadVersion::AC1027)));
    w.write_bool(291, style.internal_use_only != 0);
    std::vector<VisualStyleProperty> properties = build_visual_style_properties(style);
    if (o.section.at_least(CadVersion::AC1027)) {
      std::vector<VisualStyleProperty> further = further_visual_style_properties(style);
      properties.insert(properties.end(), further.begin(), further.end());
      const std::size_t count = std::min<std::size_t>(properties.size(), 32767);
      w.write_i16(70, static_cast<std::int16_t>(count));
      for (std::size_t i = 0; i < count; ++i)
        write_visual_style_property(w, properties[i], default_code(properties[i].value.kind()), true);
    } else {
      for (std::size_t i = 0; i < kAc1024Codes.size(); ++i)
        write_visual_style_property(w, properties[i], kAc1024Codes[i], true);
    }
    return;
  }
  const std::vector<VisualStyleProperty> legacy = older_visual_style_properties(style);
  const auto write_slots = [&](std::span<const std::size_t> slots) {
    for (std::size_t slot : slots)
      write_visual_style_property(w, legacy[slot], kLegacyVisualStyleCodes[slot], false,
                                  kLegacyVisualStyleCodes[slot] + 358);
  };
  w.write_i16(71, style.face_lighting_model);
  w.write_i16(72, style.face_lighting_quality);
  w.write_i16(73, style.face_color_mode);
  w.write_i32(90, style.face_modifiers);
  write_slots(kLegacyFaceSlots);
  w.write_i16(74, static_cast<std::int16_t>(style.edge_style_model));
  w.write_i32(91, style.edge_style);
  write_slots(kLegacyEdgeSlots);
  w.write_bool(291, style.internal_use_only != 0);
  write_slots(std::span<const std::size_t>(&kLegacyLastSlot, 1));
}

}  // namespace zaruziru
