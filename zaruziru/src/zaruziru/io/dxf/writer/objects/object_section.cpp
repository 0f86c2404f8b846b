// The OBJECTS section: the root dictionary first, then every other object once, in ascending handle
// order, each through the writer of its kind.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "zaruziru/document/document.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dxf/application_blocks.hpp"
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/records/extended_data_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"
#include "zaruziru/io/dxf/writer/records/symbol_names.hpp"

namespace zaruziru {

namespace {

// The extended data that closes an object's record: as kept, with the annotative block of a table
// style as its flag gives it.
std::vector<ExtendedDataRecord> written_extended_data(const CadObject& object) {
  // Only a table style can have its kept data changed. The third argument tells whether the kept
  // annotative block already agrees with the style's flag; the fourth is the block that matches
  // the flag.
  const std::vector<ExtendedDataRecord>& kept = object.extended_data.records;
  if (const auto* style = object.get_if<TableStyle>())
    return with_own_block(kept, kAnnotativeApplication, annotative_in(kept) == style->annotative,
                          annotative_block(style->annotative));
  return kept;
}

}  // namespace

// The raw unknown test runs first, so such an object is counted under its own note even if its
// type name is empty too. Both write and object_has_record rely on this result, so what counts as
// having a record stays the same for both.
ObjectRecordFate object_record_fate(const CadObject& object) {
  if (const auto* unknown = object.get_if<UnknownObject>(); unknown && unknown->form == UnknownObjectForm::Raw &&
                                                             !unknown->pairs.has_value() && !is_dwg_class_record(*unknown))
    return ObjectRecordFate::UnknownWithoutPairs;
  // A record named "" would not be a record at all.
  if (object.dxf_name().empty()) return ObjectRecordFate::NoKnownKind;
  return ObjectRecordFate::Written;
}

// One handle is counted for each entry of each draw-order table: tables of 3 and 5 entries give 8.
// A table written back from its raw pairs takes none, so the sum is an upper bound for these
// tables.
std::uint64_t object_section_fresh_handles(const Document& document) {
  std::uint64_t n = 0;
  for (const auto& [h, object] : document.objects)
    if (const auto* table = object ? object->get_if<SortEntitiesTable>() : nullptr) n += table->entries.size();
  return n;
}

// The section and the document are held by reference and must outlive this object. The stream is
// the section's own, so writes through either land in the same sequence.
ObjectSection::ObjectSection(DxfSectionWriter& section_, const Document& document_)
    : section(section_), w(section_.writer), document(document_) {}

Handle ObjectSection::root_dictionary() const { return section.root_dictionary; }

bool ObjectSection::writes(Handle h) const {
  const CadObject* object = document.get_object(h);
  return object && object_has_record(*object) && section.passes(h);
}

// An object without a record is only counted for the notes: nothing reaches the stream and the
// current handle stays as it was.
bool ObjectSection::write(Handle stored, const CadObject& object) {
  switch (object_record_fate(object)) {
    case ObjectRecordFate::Written: break;
    case ObjectRecordFate::UnknownWithoutPairs: ++unknown_without_pairs_; return false;
    case ObjectRecordFate::NoKnownKind: ++without_kind_; return false;
  }
  // The handle must be set before the record writer runs, since writers read it: the draw-order
  // writer compares it with the table's stored handle.
  handle = section.record_handle(&object, stored);
  switch (object.kind()) {
// Each kind becomes a case that casts to its record type, and that type selects the overload. The
// cast is unchecked, so the kind and the actual type must agree.
#define ZARUZIRU_OBJECT_CASE(K, T) \
  case ObjectKind::K: write_object_record(*this, static_cast<const T&>(object)); break;
    ZARUZIRU_OBJECT_KINDS(ZARUZIRU_OBJECT_CASE)
#undef ZARUZIRU_OBJECT_CASE
  }
  // Extended data closes a record, so it is written here once for all kinds, after the kind's own
  // groups.
  write_extended_data(w, written_extended_data(object));
  return true;
}

// The first call indexes the materials in one pass and later calls only look up. The separate flag
// is needed because the index may rightly be empty. As emplace keeps an existing key, the first
// material in document order wins a shared dictionary.
const Material* ObjectSection::advanced_material_of(Handle xdictionary) {
  if (!materials_indexed_) {
    materials_indexed_ = true;
    for (const auto& [h, object] : document.objects) {
      const auto* material = object ? object->get_if<Material>() : nullptr;
      if (material && material->xdictionary_handle && material->has_advanced_properties())
        advanced_materials_.emplace(*material->xdictionary_handle, material);
    }
  }
  auto it = advanced_materials_.find(xdictionary);
  return it == advanced_materials_.end() ? nullptr : it->second;
}

// The first call links all layouts together, because a layout without a record may only take a
// space that no other layout names. Results are keyed by address, so a layout that is not one of
// the document's own objects gets its stored block record back.
Handle ObjectSection::layout_block_record(const Layout& layout) {
  if (!layouts_linked_) {
    layouts_linked_ = true;
    // Stored block record handles to the handles the file gives the records.
    std::unordered_map<Handle, Handle> written;
    const auto& records = document.block_records.entries();
    for (std::size_t i = 0; i < records.size(); ++i) written.emplace(records[i].handle, section.block_record_handle(i));
    std::vector<const Layout*> unlinked;
    std::unordered_set<Handle> taken;
    for (const auto& [h, object] : document.objects) {
      const auto* l = object ? object->get_if<Layout>() : nullptr;
      if (!l) continue;
      // Named records are all marked as taken in this pass, before any unlinked layout chooses
      // one; choosing earlier could give away a space that a later layout names.
      if (auto it = written.find(l->block_record); it != written.end()) {
        layout_records_.emplace(l, it->second);
        taken.insert(it->second);
      } else {
        unlinked.push_back(l);
      }
    }
    // The spaces a layout can be linked to: model space, or the paper spaces in table order.
    std::vector<Handle> model_spaces;
    std::vector<Handle> paper_spaces;
    if (const std::size_t at = section.model_space_position(); at != DxfSectionWriter::kNoPosition)
      model_spaces.push_back(section.block_record_handle(at));
    if (const std::size_t at = section.paper_space_position(); at != DxfSectionWriter::kNoPosition)
      paper_spaces.push_back(section.block_record_handle(at));
    // The plain paper space was added above and is skipped here. "*Paper_Space" has 12 characters,
    // so only longer names such as "*Paper_Space0" pass.
    for (std::size_t i = 0; i < records.size(); ++i)
      // The other paper spaces: "*Paper_Space0" and on.
      if (i != section.paper_space_position() && records[i].name.size() > 12 && has_paper_space_prefix(records[i].name))
        paper_spaces.push_back(section.block_record_handle(i));
    for (const Layout* l : unlinked) {
      // The name "Model" is matched without regard to ASCII case. With the model space and one
      // paper space free, unlinked layouts "Model", "A" and "B" give two relinked and one
      // unlinked: "B" finds nothing left.
      const auto& spaces = ascii_iequals(l->name, "Model") ? model_spaces : paper_spaces;
      auto free = std::find_if(spaces.begin(), spaces.end(), [&](Handle h) { return !taken.contains(h); });
      // A layout left over gets no map entry, so the final lookup returns its stored block record.
      if (free == spaces.end()) {
        ++unlinked_layouts_;
        continue;
      }
      taken.insert(*free);
      layout_records_.emplace(l, *free);
      ++relinked_layouts_;
    }
  }
  auto it = layout_records_.find(&layout);
  return it == layout_records_.end() ? layout.block_record : it->second;
}

// Call this after the last record, since the counts grow while records are written. Each count
// above zero gives one note.
void ObjectSection::push_notes() {
  NotificationList& notes = section.notes;
  if (unknown_without_pairs_ > 0)
    notes.push(NotificationType::Warning,
               fmt::format("{} unknown objects were not written: they were read without any group to write back",
                           unknown_without_pairs_));
  if (without_kind_ > 0)
    notes.push(NotificationType::Warning,
               fmt::format("{} objects of no known kind were not written: they have no type name", without_kind_));
  if (relinked_layouts_ > 0)
    notes.push(NotificationType::Warning,
               fmt::format("{} layouts named no block record of the drawing: each was linked to the space of its name",
                           relinked_layouts_));
  if (unlinked_layouts_ > 0)
    notes.push(NotificationType::Warning,
               fmt::format("{} layouts name no block record of the drawing and no free space was left for them",
                           unlinked_layouts_));
  if (dropped_entries_ > 0)
    notes.push(NotificationType::Warning,
               fmt::format("{} dictionary entries were left out: they name objects the file does not hold",
                           dropped_entries_));
}

CadResult<void> DxfSectionWriter::write_objects(const Document& document) {
  writer.write_string(0, "SECTION");
  writer.write_string(2, "OBJECTS");
  ObjectSection objects(*this, document);
  const Handle root = objects.root_dictionary();
  if (!root.is_null())
    if (const CadObject* dictionary = document.get_object(root)) objects.write(root, *dictionary);
  // The map holds its objects in ascending handle order, which makes the file the same on every run.
  for (const auto& [h, object] : document.objects) {
    // A failed stream ends the loop at once, without ENDSEC or the section's notes.
    if (!writer.ok()) return status();
    // The root was written ahead of the loop and would otherwise appear twice. With no root the
    // handle is null and the loop covers all objects.
    if (h == root || !object) continue;
    objects.write(h, *object);
  }
  writer.write_string(0, "ENDSEC");
  objects.push_notes();
  return status();
}

}  // namespace zaruziru
