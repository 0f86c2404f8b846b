/*
 * Repairs two structures of a document in place: the handles of the block markers kept in the
 * block records, and the root dictionary of named objects. The marker repair hands out unused
 * handles from a counter that starts at the header's handle seed, and raises the seed past them at
 * the end. The dictionary repair returns at once if the header names a dictionary, else adopts an
 * ownerless one, and only if there is none builds a new root. That root takes in the dictionaries
 * the header names first, then those that still list the lost root as a reactor.
 */
#include "zaruziru/io/dwg/dwg_document_builder/structure_repair.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "zaruziru/basic_types/unicode_text.hpp"

namespace zaruziru {

namespace {

// Adds the handle of the table itself as well as those of its entries.
template <class Table>
void add_table_handles(std::vector<std::uint64_t>& list, const Table& table) {
  list.push_back(table.handle.value);
  for (const auto& entry : table) list.push_back(entry.handle.value);
}

// The handles the document's records use (objects, tables and their entries, entities other than
// block markers), answered from the document's own maps: a set of every handle would cost more than
// the few block markers it is asked about.
class HandlesInUse {
 public:
  // Gathers the table handles once, so a handle given to a table entry afterwards is not seen;
  // handles given out later must go through claim. The list is sorted because contains searches it
  // by halves.
  explicit HandlesInUse(const Document& d) : d_(d) {
    add_table_handles(tables_, d.layers);
    add_table_handles(tables_, d.linetypes);
    add_table_handles(tables_, d.text_styles);
    add_table_handles(tables_, d.block_records);
    add_table_handles(tables_, d.dim_styles);
    add_table_handles(tables_, d.app_ids);
    add_table_handles(tables_, d.views);
    add_table_handles(tables_, d.vports);
    add_table_handles(tables_, d.ucss);
    add_table_handles(tables_, d.viewport_entity_headers);
    std::sort(tables_.begin(), tables_.end());
  }

  bool contains(std::uint64_t value) const {
    const Handle h{value};
    if (claimed_.contains(value) || std::binary_search(tables_.begin(), tables_.end(), value) ||
        d_.objects.contains(h))
      return true;
    const auto position = d_.entity_index.find(h);
    // The index is checked against the entity it points to: a position past the end, an empty slot
    // or an entity with another handle does not count as a use.
    if (!position || *position >= d_.entities.size()) return false;
    const EntityPtr& e = d_.entities[*position];
    // Block markers are left out because theirs are the very handles being checked; counted, a
    // correct marker handle would look taken and be renewed.
    return e && e->handle() == h && e->kind() != EntityKind::Block && e->kind() != EntityKind::BlockEnd;
  }
  // Marks the handle used; false when it was in use already.
  bool claim(std::uint64_t value) {
    if (contains(value)) return false;
    claimed_.insert(value);
    return true;
  }

 private:
  const Document& d_;
  std::vector<std::uint64_t> tables_;
  std::unordered_set<std::uint64_t> claimed_;
};

bool is_dictionary(const CadObject* object) { return object && object->kind() == ObjectKind::Dictionary; }
bool is_any_dictionary(const CadObject* object) {
  return object && (object->kind() == ObjectKind::Dictionary || object->kind() == ObjectKind::DictionaryWithDefault);
}

void replace_in_list(std::vector<Handle>& list, Handle from, Handle to) {
  std::replace(list.begin(), list.end(), from, to);
}

// The owner and the reactor list of the side map of a dictionary that the new root takes in.
void adopt(Document& d, Handle dictionary, Handle root, Handle lost_root, bool owner_always) {
  // With owner_always the owner is replaced whatever it was. Without it, an owner other than null
  // or the lost root stays, so a dictionary that belongs elsewhere is not taken from its owner.
  if (CadObject* object = d.get_object_mut(dictionary)) {
    if (owner_always || object->owner_handle.is_null() || object->owner_handle == lost_root)
      object->owner_handle = root;
  }
  if (auto reactors = d.reactors_by_handle.find(dictionary); reactors != d.reactors_by_handle.end())
    replace_in_list(reactors->second, lost_root, root);
}

// The entry name of an orphaned dictionary, from the kinds of the objects its entries name.
std::string recovered_entry_name(const Document& d, Handle handle, const Dictionary& dictionary) {
  // The order is a ranking: a dictionary whose entries name both a layout and a group is called
  // ACAD_LAYOUT, whichever entry comes first.
  constexpr std::array<std::pair<ObjectKind, std::string_view>, 10> kByKind = {{
      {ObjectKind::Layout, "ACAD_LAYOUT"},
      {ObjectKind::MLineStyle, "ACAD_MLINESTYLE"},
      {ObjectKind::PlotSettings, "ACAD_PLOTSETTINGS"},
      {ObjectKind::MultiLeaderStyle, "ACAD_MLEADERSTYLE"},
      {ObjectKind::TableStyle, "ACAD_TABLESTYLE"},
      {ObjectKind::Scale, "ACAD_SCALELIST"},
      {ObjectKind::VisualStyle, "ACAD_VISUALSTYLE"},
      {ObjectKind::Material, "ACAD_MATERIAL"},
      {ObjectKind::BookColor, "ACAD_COLOR"},
      {ObjectKind::Group, "ACAD_GROUP"},
  }};
  std::array<bool, kByKind.size()> present{};
  bool acds = false;
  bool variables = false;
  for (const NamedHandle& entry : dictionary.entries) {
    // The names are tested before the target is looked up, so they count even if the object they
    // name is absent.
    if (ascii_iequals(entry.name, "AcDsRecords") || ascii_iequals(entry.name, "AcDsSchemas")) acds = true;
    if (ascii_iequals(entry.name, "CANNOSCALE")) variables = true;
    const CadObject* target = d.get_object(entry.handle);
    if (!target) continue;
    for (std::size_t i = 0; i < kByKind.size(); ++i)
      if (target->kind() == kByKind[i].first) present[i] = true;
  }
  // Kinds found among the targets win over the entry names, and the name made from the handle is
  // the last resort.
  for (std::size_t i = 0; i < kByKind.size(); ++i)
    if (present[i]) return std::string(kByKind[i].second);
  if (acds) return "ACAD_ACDSRECORDS";
  if (variables) return "AcDbVariableDictionary";
  return "RECOVERED_" + handle.to_hex();
}

// The handle that most dictionaries name as a reactor without it being a DICTIONARY: the root the
// file lost. Ties go to the smallest handle.
Handle estimate_lost_root(const Document& d) {
  std::unordered_map<std::uint64_t, std::uint64_t> scores;
  for (const auto& [h, reactors] : d.reactors_by_handle) {
    if (!is_any_dictionary(d.get_object(h))) continue;
    for (Handle r : reactors)
      if (!is_dictionary(d.get_object(r))) ++scores[r.value];
  }
  Handle best;
  std::uint64_t best_score = 0;
  // The map has no fixed order, so the tie rule is what makes the result repeatable: with scores
  // of 3 for both 0xC and 0x1F, 0xC wins. No scores give a null handle.
  for (const auto& [h, score] : scores)
    if (score > best_score || (score == best_score && h < best.value)) {
      best = Handle{h};
      best_score = score;
    }
  return best;
}

}  // namespace

void repair_block_entity_handles(Document& document, Handle highest_file_handle) {
  HeaderVariables& header = document.header;
  // One above the highest handle of the file, held at the maximum so that it does not wrap to
  // zero: 0x2F0 gives 0x2F1. The seed is only ever raised to it.
  const Handle above_file{highest_file_handle.value == UINT64_MAX ? UINT64_MAX : highest_file_handle.value + 1};
  if (header.handseed < above_file) header.handseed = above_file;

  HandlesInUse in_use(document);
  // A null seed starts at 1, since 0 is the null handle. A seed at or beyond the damage limit is
  // not used for counting; the document supplies the start instead.
  std::uint64_t counter = header.handseed.is_null() ? 1 : header.handseed.value;
  if (counter >= Document::kFirstDamagedHandleSeed) counter = document.next_handle_seed().value;
  // The first field to claim a handle keeps it; a null field or a later duplicate gets the next
  // unused one. If two records both name 0x21, the second is renewed: with the counter at 0x300
  // and 0x300 in use, it takes 0x301 and the counter goes on to 0x302.
  auto keep_or_renew = [&](Handle& field) {
    if (!field.is_null() && in_use.claim(field.value)) return;
    while (in_use.contains(counter) && counter != UINT64_MAX) ++counter;
    field = Handle{counter};
    in_use.claim(counter);
    if (counter != UINT64_MAX) ++counter;
  };
  for (BlockRecord& record : document.block_records.entries_mut()) {
    keep_or_renew(record.block_entity_handle);
    keep_or_renew(record.end_block_handle);
  }
  // Leaves the seed past the handles given out above, without lowering a seed that is already
  // higher.
  if (header.handseed.value < counter) header.handseed = Handle{counter};
}

void recover_named_object_dictionary(Document& document) {
  HeaderVariables& header = document.header;
  // A dictionary with a default does not pass as the root here, though it may be taken in as an
  // entry below.
  if (is_dictionary(document.get_object(header.named_objects_dictionary_handle))) return;

  // An ownerless dictionary takes the root's place: the one with the most entries, the larger
  // handle on a tie (the map is walked in handle order).
  Handle adopted;
  std::size_t most = 0;
  for (const auto& [h, object] : document.objects) {
    const auto* dictionary = object->get_if<Dictionary>();
    if (!dictionary || !dictionary->owner_handle.is_null()) continue;
    // The first candidate is taken even if it has no entries. The >= lets a later handle win a
    // tie: of sizes 3, 5 and 5, the third is adopted.
    if (adopted.is_null() || dictionary->entries.size() >= most) {
      adopted = h;
      most = dictionary->entries.size();
    }
  }
  if (!adopted.is_null()) {
    header.named_objects_dictionary_handle = adopted;
    return;
  }

  Handle lost_root = estimate_lost_root(document);
  // When no reactor list points to a lost root, the handle still in the header stands for it.
  if (lost_root.is_null()) lost_root = header.named_objects_dictionary_handle;
  const Handle root_handle = document.allocate_handle();
  Dictionary root;
  root.handle = root_handle;
  root.cloning_flag = 1;
  root.hard_owner = false;

  const std::array<std::pair<std::string_view, Handle>, 8> header_dictionaries = {{
      {"ACAD_GROUP", header.group_dictionary_handle},
      {"ACAD_MLINESTYLE", header.mline_style_dictionary_handle},
      {"ACAD_LAYOUT", header.layout_dictionary_handle},
      {"ACAD_PLOTSETTINGS", header.plot_settings_dictionary_handle},
      {"ACAD_PLOTSTYLENAME", header.plot_style_name_dictionary_handle},
      {"ACAD_MATERIAL", header.material_dictionary_handle},
      {"ACAD_COLOR", header.color_dictionary_handle},
      {"ACAD_VISUALSTYLE", header.visual_style_dictionary_handle},
  }};
  // These go in before the orphans and so get their standard names. A header handle that names no
  // dictionary is skipped.
  for (const auto& [name, handle] : header_dictionaries) {
    if (!is_any_dictionary(document.get_object(handle))) continue;
    root.add_entry(std::string(name), handle);
    adopt(document, handle, root_handle, lost_root, true);
  }

  // The dictionaries that name the lost root as a reactor, in handle order.
  std::vector<Handle> orphans;
  // The dictionaries taken in above no longer appear here, because adopt has replaced the lost
  // root in their reactor lists; without that they would be entered twice.
  for (const auto& [h, reactors] : document.reactors_by_handle)
    if (std::find(reactors.begin(), reactors.end(), lost_root) != reactors.end()) orphans.push_back(h);
  for (Handle h : orphans) {
    const auto* dictionary = document.get_object_as<Dictionary>(h);
    if (!dictionary) continue;
    std::string name = recovered_entry_name(document, h, *dictionary);
    // A name already in the root is not reused, so a second group dictionary is entered under its
    // handle instead of competing with the first.
    if (root.find(name)) name = "RECOVERED_" + h.to_hex();
    root.add_entry(std::move(name), h);
    adopt(document, h, root_handle, lost_root, false);
  }

  // Inserted once its entries are complete. The root is moved from here, so the header takes its
  // handle from root_handle.
  document.insert_object(std::move(root));
  header.named_objects_dictionary_handle = root_handle;
}

}  // namespace zaruziru
