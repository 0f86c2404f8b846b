// LIGHT, SECTIONLINE, DRAWINGVIEW and the entities of kinds this library does not model, which go
// back out with the groups kept from reading.
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "entities/records/extended.hpp"
#include "entities/records/views.hpp"
#include "io/dxf/writer/entities/entity_dispatch.hpp"
#include "io/dxf/writer/entities/entity_writer.hpp"
#include "io/dxf/writer/records/extended_data_writer.hpp"

namespace zaruziru {

namespace {

std::int16_t whole_number(double v) {
  if (!(v > -32768.5 && v < 32767.5)) return v > 0 ? 32767 : (v < 0 ? -32768 : 0);
  return static_cast<std::int16_t>(std::lround(v));
}

void write_light_extended_properties(DxfStreamWriter& w, const LightExtendedProperties& p) {
  w.write_bool(290, p.flag);
  w.write_string(300, p.file_name);
  w.write_i16(70, p.values_70[0]);
  w.write_double(40, p.values_40[0]);
  w.write_double(41, p.values_40[1]);
  w.write_i16(71, p.values_70[1]);
  w.write_double(42, p.values_40[2]);
  w.write_i16(72, p.values_70[2]);
  // The vector goes under 43, 53 and 63; 63 is a 16-bit group, which holds its z as a whole number.
  w.write_double(43, p.vector.x);
  w.write_double(53, p.vector.y);
  w.write_i16(63, whole_number(p.vector.z));
  w.write_i16(73, p.values_70[3]);
  for (std::int32_t i = 0; i < 3; ++i) w.write_double(46 + i, p.values_46[static_cast<std::size_t>(i)]);
  for (std::int32_t i = 0; i < 3; ++i) w.write_i16(74 + i, p.values_70[static_cast<std::size_t>(4 + i)]);
  w.write_double(49, p.values_46[3]);
  for (std::int32_t i = 0; i < 5; ++i) w.write_double(50 + i, p.values_50[static_cast<std::size_t>(i)]);
  w.write_i16(77, p.values_70[7]);
}

std::optional<std::int16_t> int16_of_text(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::int16_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// The reader keeps an unknown entity's layer, colour, line weight and AcDbEntity marker among its
// groups, where the common head writes them too. Those of the AcDbEntity part go into the head's
// data instead, so that the record does not carry them twice (and gain another copy each save);
// the result marks the groups the head now stands for.
std::vector<bool> take_head_groups(const std::vector<std::pair<std::int32_t, std::string>>& pairs,
                                   CommonEntityData& common) {
  std::vector<bool> in_head(pairs.size(), false);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const auto& [code, text] = pairs[i];
    if (code == 100) {
      if (text != "AcDbEntity") break;
      in_head[i] = true;
    } else if (code == 8) {
      common.layer = std::string_view(text);
      in_head[i] = true;
    } else if (code == 62) {
      if (auto v = int16_of_text(text)) {
        common.color = Color::from_aci(*v);
        in_head[i] = true;
      }
    } else if (code == 370) {
      if (auto v = int16_of_text(text)) {
        common.line_weight = LineWeight::from_number(*v);
        in_head[i] = true;
      }
    }
  }
  return in_head;
}

}  // namespace

void write_entity_record(DxfSectionWriter& s, const Light& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  write_record_start(s, "LIGHT", e, owner);
  w.write_string(100, "AcDbLight");
  w.write_i32(90, e.version);
  w.write_string(1, e.name);
  w.write_i16(70, static_cast<std::int16_t>(e.light_type));
  w.write_bool(290, e.status);
  w.write_color(63, e.color);
  if (e.color.is_rgb()) w.write_i32(421, static_cast<std::int32_t>(e.color.true_color_value()));
  w.write_bool(291, e.plot_glyph);
  w.write_double(40, e.intensity);
  w.write_point3(10, e.position);
  w.write_point3(11, e.target);
  w.write_i16(72, static_cast<std::int16_t>(e.attenuation_type));
  w.write_bool(292, e.use_attenuation_limits);
  w.write_double(41, e.attenuation_start);
  w.write_double(42, e.attenuation_end);
  w.write_double(50, e.hotspot_angle);
  w.write_double(51, e.falloff_angle);
  w.write_bool(293, e.cast_shadows);
  w.write_i16(73, static_cast<std::int16_t>(e.shadow_type));
  w.write_i32(91, e.shadow_map_size);
  w.write_i16(280, e.shadow_softness);
  if (!e.has_extended_properties) return;
  w.write_bool(295, e.extended_properties.has_value());
  if (e.extended_properties) write_light_extended_properties(w, *e.extended_properties);
}

void write_entity_record(DxfSectionWriter& s, const SectionLine& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  write_record_start(s, "SECTIONLINE", e, owner);
  w.write_string(100, "AcDbViewSymbol");
  w.write_i16(70, e.view_flags[0]);
  w.write_handle(340, e.view_handle_a);
  w.write_double(40, e.view_real);
  w.write_handle(330, e.view_handle_b);
  w.write_i16(70, e.view_flags[1]);
  w.write_string(100, "AcDbSectionSymbol");
  w.write_i16(70, e.symbol_flags);
  for (std::int32_t count : e.counts) w.write_i32(90, count);
  for (const SectionLineVertex& v : e.vertices) {
    w.write_point3(10, v.point);
    w.write_double(40, v.value);
    w.write_string(1, v.label);
    w.write_point3(11, v.second_point);
    w.write_i16(280, v.flag);
  }
}

void write_entity_record(DxfSectionWriter& s, const DrawingView& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  write_record_start(s, "DRAWINGVIEW", e, owner);
  w.write_string(100, "AcDbViewBorder");
  w.write_i16(70, e.flags);
  w.write_point2(10, e.first_corner);
  w.write_point2(10, e.second_corner);
  w.write_handle(330, e.handle_a);
  for (double r : e.reals) w.write_double(40, r);
  w.write_handle(340, e.handle_b);
}

void write_entity_record(DxfSectionWriter& s, const UnknownEntity& e, Handle owner) {
  if (!e.raw_pairs) {
    note_partly_written(s, e,
                        fmt::format("left out of the file: no groups of its {} record were kept to write back",
                                    e.dxf_name));
    return;
  }
  DxfStreamWriter& w = s.writer;
  const auto& pairs = *e.raw_pairs;
  CommonEntityData common = e.common;
  const std::vector<bool> in_head = take_head_groups(pairs, common);
  w.write_string(0, e.dxf_name);
  s.write_entity_head(common, s.record_handle(&e, e.handle()), owner);
  for (std::size_t i = 0; i < pairs.size(); ++i)
    if (!in_head[i]) w.write_string(pairs[i].first, pairs[i].second);
  // Its extended data was read apart from the kept groups: it follows them, as after any record.
  write_extended_data(w, e.common.extra().extended_data.records);
}

}  // namespace zaruziru
