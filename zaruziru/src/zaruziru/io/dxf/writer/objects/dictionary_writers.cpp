// DICTIONARY, ACDBDICTIONARYWDFLT and DICTIONARYVAR records.
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"

namespace zaruziru {

namespace {

// Entries that own what they name: the listed hard-owned names, the three names that always own,
// and every entry of a hard-owner dictionary.
bool is_hard_owner_entry(const Dictionary& d, std::string_view name) {
  for (const std::string& owned : d.hard_owned_names)
    if (ascii_iequals(owned, name)) return true;
  for (std::string_view always : {"ACAD_SORTENTS", "ACAD_FILTER", "SPATIAL"})
    if (ascii_iequals(always, name)) return true;
  return d.hard_owner;
}

// An entry goes out when the file holds a record for what it names; the others are counted.
bool keep_entry(ObjectSection& o, Handle h) {
  if (o.writes(h)) return true;
  o.note_dropped_entry();
  return false;
}

}  // namespace

void write_object_record(ObjectSection& o, const Dictionary& d) {
  DxfStreamWriter& w = o.w;
  o.head("DICTIONARY", d, ObjectHead::OwnerRepaired);
  w.write_string(100, "AcDbDictionary");
  w.write_byte(280, d.hard_owner ? 1 : 0);
  w.write_byte(281, static_cast<std::uint8_t>(d.cloning_flag));
  for (const NamedHandle& entry : d.entries) {
    if (!keep_entry(o, entry.handle)) continue;
    w.write_string(3, entry.name);
    w.write_handle(is_hard_owner_entry(d, entry.name) ? 360 : 350, entry.handle);
  }
}

void write_object_record(ObjectSection& o, const DictionaryWithDefault& d) {
  DxfStreamWriter& w = o.w;
  o.head("ACDBDICTIONARYWDFLT", d, ObjectHead::HeldLinks);
  w.write_string(100, "AcDbDictionary");
  w.write_i16(281, d.cloning_flag);
  for (const NamedHandle& entry : d.entries) {
    if (!keep_entry(o, entry.handle)) continue;
    w.write_string(3, entry.name);
    w.write_handle(350, entry.handle);
  }
  w.write_string(100, "AcDbDictionaryWithDefault");
  w.write_handle(340, d.default_entry);
}

void write_object_record(ObjectSection& o, const DictionaryVar& v) {
  DxfStreamWriter& w = o.w;
  o.head("DICTIONARYVAR", v, ObjectHead::OwnerAsReactor);
  w.write_string(100, "DictionaryVariables");
  w.write_byte(280, static_cast<std::uint8_t>(v.schema));
  w.write_string(1, v.value);
}

}  // namespace zaruziru
