// XRECORD records, the advanced values of a material brought up to date in its ADVMATERIAL record.
#include <algorithm>
#include <optional>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"
#include "zaruziru/io/dxf/writer/records/group_values.hpp"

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

}  // namespace zaruziru
