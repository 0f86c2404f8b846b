// The entities of kinds this library does not model, which go back out with the groups kept from
// reading, and the registered classes that go out under their own names.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "zaruziru/classes/dxf_class.hpp"
#include "zaruziru/embedded/proxy_payload/chunked_data.hpp"
#include "zaruziru/entities/records/extended.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_writer.hpp"
#include "zaruziru/io/dxf/writer/entities/extended_entity_writer.hpp"
#include "zaruziru/io/dxf/writer/records/extended_data_writer.hpp"
#include "zaruziru/io/dxf/writer/records/group_values.hpp"

namespace zaruziru {

namespace {

std::optional<std::int16_t> int16_of_text(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::int16_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::uint32_t record_bits(std::size_t bytes) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{bytes} * 8, INT32_MAX));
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

// An entity of a class this library does not model, read from a DWG file: DXF has a record for
// exactly that, the proxy entity. It carries what a proxy of the class carries in a DWG file: the
// class's number and format version, the graphics the drawing program stored for it, the class's
// own data and texts (what follows the common entity data) and its references.
void write_dwg_record_as_proxy(DxfSectionWriter& s, const UnknownEntity& e, Handle owner) {
  ProxyEntityData proxy;
  proxy.application_class_id = e.further_u16;
  if (const auto written = s.written_class(e.further_u16)) {
    proxy.format_version = static_cast<std::uint32_t>(written->row->dwg_version);
    proxy.maintenance_version = static_cast<std::uint32_t>(written->row->maintenance_version);
  }
  CommonEntityData common = e.common;
  if (auto& graphics = common.extra_mut().proxy_graphics) {
    proxy.graphics = split_binary_chunks(*graphics, record_bits(graphics->size()), 0);
    graphics.reset();
  }
  proxy.entity_data = e.class_data;
  proxy.further_data = e.class_texts;
  proxy.object_ids = e.class_references;
  DxfStreamWriter& w = s.writer;
  w.write_string(0, "ACAD_PROXY_ENTITY");
  s.write_entity_head(common, s.record_handle(&e, e.handle()), owner);
  write_proxy_groups(s, proxy);
  write_extended_data(w, e.common.extra().extended_data.records);
}

}  // namespace

void write_entity_record(DxfSectionWriter& s, const UnknownEntity& e, Handle owner) {
  if (!e.raw_pairs) {
    if (!e.raw_record.empty()) {
      write_dwg_record_as_proxy(s, e, owner);
      return;
    }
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


void write_extended_class(const ExtendedClassWriter& x, const RegisteredClassData& d) {
  write_group_value_list(x.w, d.payload.entries);
  write_typed_handle_list(x.w, d.object_ids);
}
}  // namespace zaruziru
