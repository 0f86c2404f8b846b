// The state of one DXF write: the handle set the references are checked against, the names and
// handles the records look up, and the placement plan.
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"

#include <optional>
#include <unordered_set>

#include "zaruziru/document/document.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"

namespace zaruziru {

namespace {

template <class Table>
void add_table_handles(HandleIndex& set, const Table& table) {
  set.insert(table.handle, 0);
  for (const auto& entry : table) set.insert(entry.handle, 0);
}

// The dictionary written first, which a reader takes for the root: a file does not name it. It is
// a dictionary without an owner that no other dictionary lists (an ownerless one can hang under the
// root, listed there but not owned), the one with the most entries, the header's on a tie, else
// the larger handle. Where every ownerless dictionary is listed, the same rule over all of them.
Handle root_dictionary_of(const Document& document) {
  std::unordered_set<Handle> listed;
  for (const auto& [h, object] : document.objects)
    if (const auto* dict = object->get_if<Dictionary>())
      for (const NamedHandle& entry : dict->entries)
        if (entry.handle != h) listed.insert(entry.handle);
  const Handle named = document.header.named_objects_dictionary_handle;
  struct Choice {
    Handle handle;
    std::size_t entries = 0;
  };
  std::optional<Choice> unlisted, any;
  const auto consider = [&named](std::optional<Choice>& best, Handle h, std::size_t entries) {
    // The map runs in handle order: a later one wins a tie unless the header names the earlier one.
    if (!best || entries > best->entries || (entries == best->entries && best->handle != named))
      best = Choice{h, entries};
  };
  for (const auto& [h, object] : document.objects) {
    const auto* dict = object->get_if<Dictionary>();
    if (!dict || !dict->owner_handle.is_null()) continue;
    consider(any, h, dict->entries.size());
    if (!listed.contains(h)) consider(unlisted, h, dict->entries.size());
  }
  if (unlisted) return unlisted->handle;
  return any ? any->handle : Handle{};
}

}  // namespace

std::optional<DxfSectionWriter::WrittenClass> DxfSectionWriter::written_class(std::uint32_t class_number) const {
  if (!classes || class_number > 0x7FFF) return std::nullopt;
  const auto it = class_places.find(static_cast<std::int32_t>(class_number));
  if (it == class_places.end()) return std::nullopt;
  return WrittenClass{&classes->classes()[it->second], 500 + it->second};
}

Handle DxfSectionWriter::written_text_style(Handle style) const {
  if (style.is_null() || passes(style)) return style;
  const TextStyle* standard = source_document ? source_document->text_styles.get("Standard") : nullptr;
  return standard ? plan_.handle_of(standard, standard->handle) : Handle{};
}

void DxfSectionWriter::write_text_style_reference(std::int32_t code, const std::optional<Handle>& style) {
  if (!style) return;
  const Handle written = written_text_style(*style);
  if (!written.is_null() || style->is_null()) writer.write_handle(code, written);
}

void DxfSectionWriter::collect_handles(const Document& document) {
  source_document = &document;
  // Entities pass through the document's own index; everything else the file holds goes here.
  HandleIndex set;
  set.reserve(document.objects.size() + document.table_entry_count() + 64);
  for (const auto& [h, object] : document.objects)
    if (object_has_record(*object)) set.insert(h, 0);

  block_names.clear();
  model_space_record = Handle{};
  for (const BlockRecord& record : document.block_records) {
    set.insert(record.handle, 0);
    block_names[record.handle] = record.name;
    if (record.name.size() == 12 && ascii_iequals(record.name, "*Model_Space")) model_space_record = record.handle;
  }
  add_table_handles(set, document.layers);
  add_table_handles(set, document.linetypes);
  add_table_handles(set, document.text_styles);
  add_table_handles(set, document.dim_styles);
  add_table_handles(set, document.app_ids);
  add_table_handles(set, document.views);
  add_table_handles(set, document.vports);
  add_table_handles(set, document.ucss);
  set.insert(document.block_records.handle, 0);
  known_handles = std::move(set);
  entity_index = &document.entity_index;
  classes = &document.classes;
  class_places.clear();
  std::uint32_t place = 0;
  for (const DxfClass& c : document.classes) class_places.try_emplace(c.class_number, place++);

  root_dictionary = root_dictionary_of(document);
  normal_plot_style = Handle{};
  for (const auto& [h, object] : document.objects) {
    if (const auto* with_default = object->get_if<DictionaryWithDefault>(); with_default && normal_plot_style.is_null())
      for (const auto& entry : with_default->entries)
        if (entry.name == "Normal") {
          normal_plot_style = with_default->default_entry;
          break;
        }
  }

  // Which record goes where, and the handle each one is written with.
  const Handle first_fresh = next_handle;
  plan_ = plan_placement(document, next_handle, known_handles, notes);
  if (plan_.model_space_position != kNoPosition) model_space_record = block_record_handle(plan_.model_space_position);
  // The two linetypes under the handles the file gives them (a linetype read without one gets one).
  const LineType* bylayer = document.linetypes.get("ByLayer");
  bylayer_linetype = bylayer ? plan_.handle_of(bylayer, bylayer->handle) : Handle{};
  const LineType* byblock = document.linetypes.get("ByBlock");
  byblock_linetype = byblock ? plan_.handle_of(byblock, byblock->handle) : Handle{};
  // The seed was sized for the handles taken while writing; the ones taken here come on top.
  handle_seed.value += next_handle.value - first_fresh.value;
}

}  // namespace zaruziru
