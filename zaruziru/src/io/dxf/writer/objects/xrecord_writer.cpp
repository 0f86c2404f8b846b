// XRECORD, GROUP, SCALE and SORTENTSTABLE records.
#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

#include "document/document.hpp"
#include "document/unicode_text.hpp"
#include "io/dxf/writer/dxf_section_writer.hpp"
#include "io/dxf/writer/objects/object_writer.hpp"
#include "io/dxf/writer/records/group_values.hpp"

namespace zaruziru {

namespace {

bool is_advmaterial_entry(const Dictionary& dictionary, Handle h) {
  for (const NamedHandle& entry : dictionary.entries)
    if (entry.handle == h && ascii_iequals(entry.name, "ADVMATERIAL")) return true;
  return false;
}

// The record's values with the advanced values of the material it belongs to brought up to date:
// the record is the "ADVMATERIAL" entry of the dictionary that is the material's extension
// dictionary. Nothing when no material qualifies.
std::optional<std::vector<GroupValue>> merge_advanced_material_values(ObjectSection& o, const XRecord& record) {
  const auto* owner = o.document.get_object_as<Dictionary>(record.owner_handle);
  if (!owner || !is_advmaterial_entry(*owner, record.handle)) return std::nullopt;
  const Material* m = o.advanced_material_of(record.owner_handle);
  if (!m) return std::nullopt;
  // The record holds the four scales in percent.
  const GroupValue merged[] = {
      {460, m->advanced_real_460 * 100.0}, {461, m->advanced_real_461 * 100.0},
      {462, m->advanced_real_462 * 100.0}, {463, m->advanced_real_463 * 100.0},
      {290, m->advanced_flag_290},         {270, m->advanced_setting_270},
      {464, m->advanced_real_464},         {293, m->advanced_flag_293},
      {272, m->advanced_setting_272},      {273, m->advanced_setting_273},
  };
  std::vector<GroupValue> values = record.values;
  for (const GroupValue& v : merged) {
    auto it = std::find_if(values.begin(), values.end(), [&](const GroupValue& x) { return x.code == v.code; });
    if (it != values.end())
      *it = v;
    else
      values.push_back(v);
  }
  return values;
}

}  // namespace

void write_object_record(ObjectSection& o, const XRecord& record) {
  DxfStreamWriter& w = o.w;
  o.head("XRECORD", record, ObjectHead::Full);
  w.write_string(100, "AcDbXrecord");
  w.write_byte(280, record.cloning_flag);
  const auto merged = merge_advanced_material_values(o, record);
  write_group_values(w, merged ? *merged : record.values);
}

void write_object_record(ObjectSection& o, const Group& group) {
  DxfStreamWriter& w = o.w;
  o.head("GROUP", group, ObjectHead::Plain);
  w.write_string(100, "AcDbGroup");
  w.write_string(300, group.description);
  w.write_i16(70, group.unnamed ? 1 : 0);
  w.write_i16(71, group.selectable ? 1 : 0);
  for (Handle h : group.entities) w.write_handle(340, h);
}

void write_object_record(ObjectSection& o, const Scale& scale) {
  DxfStreamWriter& w = o.w;
  o.head("SCALE", scale, ObjectHead::Plain);
  w.write_string(100, "AcDbScale");
  w.write_string(300, scale.name);
  w.write_double(140, scale.paper_units);
  w.write_double(141, scale.drawing_units);
  w.write_bool(290, scale.is_unit_scale);
}

void write_object_record(ObjectSection& o, const SortEntitiesTable& table) {
  DxfStreamWriter& w = o.w;
  // The pairs the table was read with carry the whole record, as long as they were read under this
  // version and the table keeps its handle in this file.
  if (table.raw_pairs && table.source_version == static_cast<std::uint8_t>(o.section.version) &&
      o.handle == table.handle) {
    w.write_string(0, "SORTENTSTABLE");
    for (const RawGroupPair& pair : *table.raw_pairs) w.write_escaped_string(pair.code, pair.text);
    return;
  }
  o.head("SORTENTSTABLE", table, ObjectHead::Plain);
  w.write_string(100, "AcDbSortentsTable");
  w.write_handle(330, table.block_owner);
  // Fresh sort handles in the order of the stored ones: the draw order stays, and no sort handle
  // can collide with a record of the file.
  const auto& entries = table.entries;
  std::vector<std::size_t> order(entries.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return entries[a].sort < entries[b].sort; });
  std::vector<Handle> sort(entries.size());
  for (std::size_t rank = 0; rank < order.size(); ++rank) sort[order[rank]] = o.section.fresh_handle();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    w.write_handle(331, entries[i].entity);
    w.write_handle(5, sort[i]);
  }
}

}  // namespace zaruziru
