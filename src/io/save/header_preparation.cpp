/*
 * Changes a document in place so that its header, drawing variables and dimension blocks agree
 * before it is written. The header pass resolves style names to handles, then passes three header
 * values to the variable setter, which creates the dictionary entry and its object where needed.
 * The dimension pass first aligns definition points and collects the handles of dimensions lacking
 * a block, then draws those in one batch and builds a block from each result. New objects are tied
 * together by handles, so each needs its own handle before anything refers to it.
 */
#include "io/save/header_preparation.hpp"

#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/objects/all_objects.hpp"
#include "io/post_read_fixups.hpp"
#include "scene/convert/annotation_scales.hpp"
#include "scene/modify/dimension_explode.hpp"

namespace vorn::io {

namespace {

using zaruziru::Document;
using zaruziru::Handle;

// A new handle above both seeds; both then lie past it.
Handle take_handle(Document& document) { return document.allocate_handle(); }

// Only A to Z change; other bytes, including those of multi-byte characters, pass through, so
// "*D3" and "*d3" give the same key.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The variable dictionary under the root, made (and listed in the root) when missing.
Handle variable_dictionary(Document& document) {
  const Handle root = vorn::convert::ensure_named_object_dictionary(document);
  // An entry that leads to anything but a dictionary counts as missing, and a new dictionary is
  // made.
  if (const auto* dictionary = document.get_object_as<zaruziru::Dictionary>(root))
    if (const auto entry = dictionary->find("AcDbVariableDictionary"))
      if (document.get_object_as<zaruziru::Dictionary>(*entry)) return *entry;
  zaruziru::Dictionary created;
  created.handle = take_handle(document);
  created.owner_handle = root;
  created.cloning_flag = 1;
  created.hard_owner = false;
  // Kept before the move, because the entry in the root and the return value still need it.
  const Handle h = created.handle;
  document.insert_object(std::move(created));
  if (auto* dictionary = document.get_object_as_mut<zaruziru::Dictionary>(root)) dictionary->add_entry("AcDbVariableDictionary", h);
  return h;
}

// The kind's own copy of the definition point; none for the two-line angular kind, which keeps no
// copy to follow.
const zaruziru::Vector3* definition_point_copy(const zaruziru::Dimension& dimension) {
  using namespace zaruziru;
  // The result points into the dimension itself, so it must not outlive it.
  return std::visit(
      [](const auto& kind) -> const Vector3* {
        using K = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<K, Angular2LineDimension>) return nullptr;
        else if constexpr (std::is_base_of_v<CenterChordDimension, K>) return &kind.center;
        else return &kind.definition_point_copy;
      },
      dimension.data);
}

// Different in any coordinate, NaN counting as different.
bool differs(const zaruziru::Vector3& a, const zaruziru::Vector3& b) { return !(a.x == b.x && a.y == b.y && a.z == b.z); }

}  // namespace

void set_dictionary_variable(Document& document, std::string_view name, std::string_view value) {
  // A name that is already listed ends here in every case, so repeated saves update the value and
  // add no second entry.
  if (const auto entry = find_dictionary_entry(document, name)) {
    // An entry that leads elsewhere is the drawing's own business: left alone, nothing made.
    if (auto* variable = document.get_object_as_mut<zaruziru::DictionaryVar>(*entry)) variable->value = std::string(value);
    return;
  }
  const Handle dictionary = variable_dictionary(document);
  zaruziru::DictionaryVar variable(name, value);
  variable.handle = take_handle(document);
  variable.owner_handle = dictionary;
  const Handle h = variable.handle;
  document.insert_object(std::move(variable));
  if (auto* owner = document.get_object_as_mut<zaruziru::Dictionary>(dictionary)) owner->add_entry(std::string(name), h);
}

void prepare_header_for_save(Document& document) {
  auto& header = document.header;
  // A name that matches no style leaves the handle as it was read.
  if (const auto* style = document.text_styles.get(header.textstyle)) header.current_text_style_handle = style->handle;
  if (const auto* style = document.dim_styles.get(header.dimstyle)) header.current_dim_style_handle = style->handle;
  // Multiline styles are found by scanning the objects; the first whose name matches in any ASCII
  // case wins.
  for (const auto& [handle, object] : document.objects) {
    const auto* style = object->get_if<zaruziru::MLineStyle>();
    if (style && zaruziru::ascii_iequals(style->name, header.cmlstyle)) {
      header.current_mline_style_handle = handle;
      break;
    }
  }
  set_dictionary_variable(document, "CTABLESTYLE", header.ctablestyle);
  set_dictionary_variable(document, "CMLEADERSTYLE", header.cmleaderstyle);
  set_dictionary_variable(document, "CANNOSCALE", header.cannoscale);
}

void ensure_dimension_blocks(Document& document) {
  std::unordered_set<std::string> names;
  // Lowercased here and again at the lookup, so a dimension naming "*d3" finds the block "*D3".
  for (const auto& record : document.block_records) names.insert(ascii_lower(record.name));

  std::vector<Handle> without_block;
  for (std::size_t i = 0; i < document.entities.size(); ++i) {
    const auto* dimension = document.entities[i]->get_if<zaruziru::Dimension>();
    if (!dimension) continue;
    const Handle h = dimension->handle();
    const zaruziru::DimensionBase& base = dimension->base();
    if (is_blank(base.block_name) || !names.contains(ascii_lower(base.block_name))) without_block.push_back(h);
    // The kind's copy wins: with a copy at (5,0,0) and a base point at (4,0,0), the base becomes
    // (5,0,0). This happens before any drawing, so the new graphics start from the aligned point.
    if (const zaruziru::Vector3* copy = definition_point_copy(*dimension); copy && differs(*copy, base.definition_point)) {
      const zaruziru::Vector3 point = *copy;
      if (auto* edited = document.get_entity_mut(h))
        if (auto* d = edited->get_if<zaruziru::Dimension>()) d->base().definition_point = point;
    }
  }
  if (without_block.empty()) return;

  // Drawn on the pool, results in the order of the handles.
  std::vector<vorn::modify::ExplodeResult> drawn = vorn::modify::explode_dimensions(document, without_block);
  // Carried on from one dimension to the next: if *D0 and *D2 are taken, the first two drawn get
  // *D1 and *D3.
  std::uint64_t counter = 0;
  for (std::size_t i = 0; i < without_block.size(); ++i) {
    const Handle h = without_block[i];
    // Result i belongs to handle i. An empty result makes no block and uses up no number.
    std::vector<zaruziru::EntityPtr>& parts = drawn[i].entities;
    if (parts.empty()) continue;
    std::string name;
    do {
      name = fmt::format("*D{}", counter);
      if (counter != UINT64_MAX) ++counter;
    } while (document.block_records.get(name));

    // The record and its two marker entities take consecutive handles, so the record can name both
    // before they are added: a seed of 80 gives 80, 81 and 82.
    const Handle record_handle = document.next_handle_seed();
    zaruziru::BlockRecord record(name);
    record.handle = record_handle;
    record.block_entity_handle = Handle{record_handle.value + 1};
    record.end_block_handle = Handle{record_handle.value + 2};
    record.anonymous = true;
    record.insertion_units = 0;
    record.explodable = true;
    record.scalable = 0;
    if (!document.block_records.add(std::move(record))) continue;

    zaruziru::Block block(name, zaruziru::Vector3{});
    block.common.handle = Handle{record_handle.value + 1};
    block.common.owner_handle = record_handle;
    (void)document.add_entity(std::move(block));
    zaruziru::BlockEnd end;
    end.common.handle = Handle{record_handle.value + 2};
    end.common.owner_handle = record_handle;
    (void)document.add_entity(std::move(end));
    for (zaruziru::EntityPtr& part : parts) {
      // The parts drop the handle they came with and are owned by the new record, which makes them
      // the block's contents.
      part->set_handle(Handle{});
      part->common.owner_handle = record_handle;
      (void)document.add_entity(std::move(part));
    }
    // Named last, once the block is filled, and looked up again by handle because entities were
    // added since the first pass.
    if (auto* edited = document.get_entity_mut(h))
      if (auto* d = edited->get_if<zaruziru::Dimension>()) {
        d->base().block_name = name;
        d->base().insertion_point = zaruziru::Vector3{};
      }
  }
}

}  // namespace vorn::io
