/*
 * Brings a template drawing's model space into the open drawing as one named block, with the
 * layers, line types, styles and nested blocks it refers to. The file is found in the template
 * folders and read through a cache keyed by its version. Entities are copied without the handles
 * that mean something only in the template, and names link the two drawings instead. Table entries
 * go in first, then nested blocks, then the references among the new entries are translated, and
 * the requested block comes last. Where the open drawing already has an entry of a name, its own
 * is kept.
 */
#include "previewer/templates/template_import.hpp"

#include <algorithm>
#include <compare>
#include <cstdint>
#include <map>
#include <mutex>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records.hpp"
#include "io/drawing_read.hpp"
#include "previewer/templates/block_from_entities.hpp"

#ifndef VORN_TEMPLATE_SOURCE_DIR
#define VORN_TEMPLATE_SOURCE_DIR ""
#endif

namespace vorn::previewer::templates {
namespace {

using zaruziru::AnyEntity;
using zaruziru::EntityKind;
using zaruziru::EntityPtr;
using zaruziru::Handle;

// On Linux /proc/self/exe links to the running binary, so the result does not depend on the
// working directory. An error gives no folder instead of an exception.
std::optional<std::filesystem::path> executable_folder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || !self.has_parent_path()) return std::nullopt;
  return self.parent_path();
}

// The overload with an error code makes a missing or unreachable path answer false instead of
// throwing.
bool is_regular(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Copies leave these two out because the new block gets a BLOCK and ENDBLK of its own in
// add_block_record.
bool is_block_frame(const AnyEntity& entity) {
  return entity.kind() == EntityKind::Block || entity.kind() == EntityKind::BlockEnd;
}

// Handles into the template's objects (extension dictionaries, reactors, plot styles, materials,
// colour books, visual styles) would name unrelated objects of the open drawing: copies go without
// them, and the names they carry beside some of them serve instead.
void drop_object_references(zaruziru::CommonEntityData& common) {
  if (zaruziru::CommonEntityExtras* extra = common.extras.get()) {
    extra->xdictionary_handle.reset();
    extra->reactors.clear();
    extra->linetype_handle.reset();
    extra->color_book_handle.reset();
    extra->material_handle.reset();
    extra->plot_style_handle.reset();
    extra->visual_style_handles = {};
  }
  if (common.material_flags == 3) common.material_flags = 0;
  if (common.plot_style_flags == 3) common.plot_style_flags = 0;
}

EntityPtr detached_copy(const AnyEntity& entity) {
  EntityPtr copy = entity.clone();
  drop_object_references(copy->common);
  // Attributes carry common data of their own, so clearing the INSERT alone would leave template
  // handles in them.
  if (auto* insert = copy->get_if<zaruziru::Insert>())
    for (auto& attribute : insert->attributes) drop_object_references(attribute.common);
  return copy;
}

// Deep copies of the entities a block record owns, in its order, without BLOCK and ENDBLK.
std::vector<EntityPtr> copy_owned(const zaruziru::Document& source, const zaruziru::BlockRecord& record) {
  std::vector<EntityPtr> out;
  out.reserve(record.entity_handles.size());
  for (Handle h : record.entity_handles) {
    // Handles that lead to no entity are skipped, so the copy can be shorter than the record's
    // list.
    const AnyEntity* entity = source.get_entity(h);
    if (!entity || is_block_frame(*entity)) continue;
    out.push_back(detached_copy(*entity));
  }
  return out;
}

// The open drawing's handle of the entry that `h` names in the template, found by its name; 0 when
// the open drawing has no entry of that name.
template <class Entry>
Handle same_named(const zaruziru::SymbolTable<Entry>& template_table, const zaruziru::SymbolTable<Entry>& table,
                  Handle h) {
  // A null handle means no reference and stays null. Otherwise the name bridges the two drawings:
  // if 0x1A is "Notes" in the template and "Notes" is 0x2F in the open drawing, the result is
  // 0x2F. The template is searched entry by entry because the handle, not the name, is known.
  if (h.is_null()) return h;
  for (const Entry& entry : template_table)
    if (entry.handle == h) {
      const Entry* found = table.get(entry.name);
      return found ? found->handle : Handle{};
    }
  return Handle{};
}

// Table entries copied from the template name other objects by handle: those handles are taken
// over by name into the open drawing, or dropped.
void translate_references(zaruziru::Layer& layer) {
  // A layer's handles are all dropped, not looked up, so this can run before any table has been
  // merged.
  layer.plot_style_handle = layer.linetype_handle = layer.material_handle = layer.further_handle = Handle{};
}

void translate_references(zaruziru::LineType& linetype, const zaruziru::Document& source,
                          const zaruziru::Document& document) {
  // The text styles must be merged by now, or a style that only the template had would come out as
  // null.
  for (auto& element : linetype.elements)
    element.style_handle = same_named(source.text_styles, document.text_styles, element.style_handle);
}

// Works on a style already in the open drawing whose handles are still the template's. Text
// styles, blocks and line types must be in place first. It may run just once per style: a second
// pass would look up the open drawing's handles in the template.
void translate_references(zaruziru::DimStyle& style, const zaruziru::Document& source,
                          const zaruziru::Document& document) {
  style.dimtxsty = same_named(source.text_styles, document.text_styles, style.dimtxsty);
  for (Handle* block : {&style.dimldrblk, &style.dimblk, &style.dimblk1, &style.dimblk2})
    *block = same_named(source.block_records, document.block_records, *block);
  for (Handle* linetype : {&style.dimltype, &style.dimltex1, &style.dimltex2})
    *linetype = same_named(source.linetypes, document.linetypes, *linetype);
}

const zaruziru::BlockRecord* record_by_handle(const zaruziru::Document& document, Handle h) {
  for (const auto& record : document.block_records)
    if (record.handle == h) return &record;
  return nullptr;
}

// The layout object is asked first, then the block record with the customary name. A null handle
// means neither was found, and model_space_entities then falls back to the owners of the entities.
Handle model_space_handle(const zaruziru::Document& source) {
  // The object map is ordered by handle, so the lowest-handled "Model" layout is taken.
  for (const auto& [h, object] : source.objects)
    if (const auto* layout = object->get_if<zaruziru::Layout>(); layout && layout->name == "Model" &&
                                                                  !layout->block_record.is_null())
      return layout->block_record;
  if (const auto* record = source.block_records.get("*Model_Space")) return record->handle;
  return Handle{};
}

// An empty result means that this kind of entity names no text style.
std::string_view text_style_of(const AnyEntity& entity) {
  if (const auto* text = entity.get_if<zaruziru::Text>()) return text->style;
  if (const auto* mtext = entity.get_if<zaruziru::MText>()) return mtext->style;
  if (const auto* def = entity.get_if<zaruziru::AttributeDefinition>()) return def->style;
  if (const auto* attribute = entity.get_if<zaruziru::AttributeEntity>()) return attribute->style;
  return {};
}

std::string_view dimension_style_of(const AnyEntity& entity) {
  if (const auto* dimension = entity.get_if<zaruziru::Dimension>()) return dimension->base().style;
  if (const auto* leader = entity.get_if<zaruziru::Leader>()) return leader->dimension_style;
  return {};
}

// ByLayer and ByBlock defer to the layer or the block, and Continuous is present in every drawing,
// so none of the three is copied from a template.
bool is_builtin_linetype(std::string_view name) {
  return zaruziru::ascii_iequals(name, "Continuous") || zaruziru::ascii_iequals(name, "ByLayer") ||
         zaruziru::ascii_iequals(name, "ByBlock");
}

template <class Entry>
void copy_entries(const zaruziru::SymbolTable<Entry>& table, const std::set<std::string>& names,
                  std::vector<Entry>& out) {
  // The set yields each name once and in sorted order; a name the template's table lacks is
  // skipped.
  for (const std::string& name : names)
    if (const Entry* entry = table.get(name)) out.push_back(*entry);
}

// A copied entry takes a new handle from the larger seed; both seeds move past it. The names of the
// entries added, in order.
template <class Entry>
std::vector<std::string> merge_entries(zaruziru::Document& document, zaruziru::SymbolTable<Entry>& table,
                                       std::vector<Entry> entries) {
  std::vector<std::string> added;
  for (Entry& entry : entries) {
    // An existing entry keeps its content and handle. The test runs for each entry in turn, so a
    // name repeated within the list is added once.
    if (table.contains(entry.name)) continue;
    const std::uint64_t h = std::max(document.next_handle.value, document.header.handseed.value);
    entry.handle = Handle{h};
    document.next_handle = document.header.handseed = Handle{h + 1};
    // Noted before the move below empties the entry. Callers need these names because only the
    // added entries still hold template handles to translate.
    added.push_back(entry.name);
    (void)table.add(std::move(entry));
  }
  return added;
}

// What tells one version of a template file from another without reading it.
struct FileVersion {
  std::string path;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified_ns = 0;
  // Makes the struct usable as a map key and compares the members in their order. A file rewritten
  // at the same path and size still differs by its modification time, so it misses the cache.
  auto operator<=>(const FileVersion&) const = default;
};

std::optional<FileVersion> file_version(const std::filesystem::path& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  // Seconds and nanoseconds are joined in one number: 2 s and 5 ns give 2000000005. Two writes
  // within the same second can thus be told apart.
  return FileVersion{path.string(), static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                     static_cast<std::int64_t>(st.st_size),
                     static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// Imports run on the GUI thread and on the panels' workers alike.
std::mutex& template_cache_mutex() {
  static std::mutex m;
  return m;
}

// To be used only with template_cache_mutex held, as read_template_drawing does.
std::map<FileVersion, std::shared_ptr<const zaruziru::Document>>& template_cache() {
  static std::map<FileVersion, std::shared_ptr<const zaruziru::Document>> cache;
  return cache;
}

}  // namespace

TemplateFolders default_template_folders() {
  TemplateFolders out;
  // The order matters: template_drawing_path takes the first hit, so the Model folder beside the
  // executable goes before the folder set at build time.
  if (auto folder = executable_folder()) out.folders.push_back(*folder / "Model");
  if (std::string_view source = VORN_TEMPLATE_SOURCE_DIR; !source.empty()) out.folders.emplace_back(source);
  return out;
}

std::optional<std::filesystem::path> template_drawing_path(std::string_view file_name, const TemplateFolders& folders) {
  // Template names such as "线号模版.dwg" are UTF-8 text, and u8path reads them as such.
  const std::filesystem::path name = std::filesystem::u8path(file_name);
  for (const auto& folder : folders.folders)
    if (const auto candidate = folder / name; is_regular(candidate)) return candidate;
  return std::nullopt;
}

std::expected<std::shared_ptr<const zaruziru::Document>, std::string> read_template_drawing(
    const std::filesystem::path& path) {
  // Taken before the file is read. If the template is rewritten meanwhile, the entry carries the
  // old stamp and the next call reads the file again.
  const std::optional<FileVersion> version = file_version(path);
  // Held during the read as well, so two threads that want the same template do not both parse it;
  // a request for another template waits too.
  std::lock_guard lock(template_cache_mutex());
  std::map<FileVersion, std::shared_ptr<const zaruziru::Document>>& cache = template_cache();
  if (version)
    if (const auto it = cache.find(*version); it != cache.end()) return it->second;
  auto read = io::read_drawing_quiet(path, {});
  // A failed read is not cached, so the next call tries the file again. Without a version the
  // drawing is still read, but not stored.
  if (!read) return std::unexpected(std::move(read.error()));
  auto document = std::make_shared<const zaruziru::Document>(std::move(read->document));
  if (version) {
    // A rewritten template is a new version; the old one is not read again.
    std::erase_if(cache, [&](const auto& entry) { return entry.first.path == version->path; });
    // Callers that hold the previous version keep it alive through their shared pointer, even
    // though the cache has let go of it.
    cache.emplace(*version, document);
  }
  return document;
}

std::vector<EntityPtr> model_space_entities(const zaruziru::Document& source) {
  const Handle model = model_space_handle(source);
  // The record gives the entities in its own order. Without a record, the scan below takes those
  // owned by model space and those that name no owner.
  if (const auto* record = record_by_handle(source, model)) return copy_owned(source, *record);
  std::vector<EntityPtr> out;
  for (const auto& entity : source.iter_entities()) {
    if (!entity || is_block_frame(*entity)) continue;
    const Handle owner = entity->common.owner_handle;
    if (owner.is_null() || owner == model) out.push_back(detached_copy(*entity));
  }
  return out;
}

std::optional<TemplateBlock> clone_block_entities(const zaruziru::Document& source, std::string_view name) {
  const zaruziru::BlockRecord* record = source.block_records.get(name);
  if (!record) return std::nullopt;
  // Both prefixes are 12 characters long, so numbered layouts such as "*Paper_Space0" are refused
  // too. Layout spaces are not blocks to be brought along.
  if (name.substr(0, 12) == "*Model_Space" || name.substr(0, 12) == "*Paper_Space") return std::nullopt;
  // The content of an external reference lives in another file, so there is nothing here to copy.
  if (record->is_xref) return std::nullopt;
  TemplateBlock out;
  out.name = std::string(name);
  if (const auto* block = source.get_entity_as<zaruziru::Block>(record->block_entity_handle))
    out.base_point = block->base_point;
  out.entities = copy_owned(source, *record);
  return out;
}

TemplateDependencies collect_block_references(const zaruziru::Document& source, const std::vector<EntityPtr>& entities) {
  TemplateDependencies out;
  // A name enters the stack once. If A inserts B and C, and B inserts C again, C is collected a
  // single time, and blocks that insert each other cannot keep the loop running.
  std::set<std::string> seen;
  std::vector<std::string> stack;
  auto note_inserts = [&](const std::vector<EntityPtr>& list) {
    for (const auto& entity : list)
      if (const auto* insert = entity ? entity->get_if<zaruziru::Insert>() : nullptr) {
        std::string name(insert->block_name);
        if (seen.insert(name).second) stack.push_back(std::move(name));
      }
  };
  note_inserts(entities);
  // Follows the INSERTs inside each collected block, to any depth. A name that
  // clone_block_entities declines is dropped without an error.
  while (!stack.empty()) {
    const std::string name = std::move(stack.back());
    stack.pop_back();
    if (auto block = clone_block_entities(source, name)) {
      note_inserts(block->entities);
      out.blocks.push_back(std::move(*block));
    }
  }

  std::set<std::string> layers, linetypes, text_styles, dimension_styles;
  auto note_names = [&](const std::vector<EntityPtr>& list) {
    for (const auto& entity : list) {
      if (!entity) continue;
      if (std::string_view layer = entity->common.layer; !layer.empty()) layers.emplace(layer);
      if (std::string_view linetype = entity->common.linetype; !linetype.empty() && !is_builtin_linetype(linetype))
        linetypes.emplace(linetype);
      if (std::string_view style = text_style_of(*entity); !style.empty()) text_styles.emplace(style);
      if (std::string_view style = dimension_style_of(*entity); !style.empty()) dimension_styles.emplace(style);
    }
  };
  // Names are gathered once the nested blocks are complete, since their entities may use layers
  // and styles that the top level does not.
  note_names(entities);
  for (const auto& block : out.blocks) note_names(block.entities);
  copy_entries(source.layers, layers, out.layers);
  copy_entries(source.linetypes, linetypes, out.linetypes);
  copy_entries(source.text_styles, text_styles, out.text_styles);
  copy_entries(source.dim_styles, dimension_styles, out.dimension_styles);
  return out;
}

std::expected<void, std::string> import_template_document(scene::Scene& scene, const zaruziru::Document& source,
                                                          std::string_view file_name, std::string_view block_name) {
  // These are detached copies. The source may be the cached document that other imports share, so
  // nothing of it is moved or edited.
  std::vector<EntityPtr> entities = model_space_entities(source);
  if (entities.empty()) return std::unexpected(fmt::format("Model/{} has no model-space entities", file_name));
  // Every refusal of the final definition is known before the drawing changes, so that a refused
  // import leaves no stray layers or nested blocks behind.
  if (std::string refusal = block_refusal(scene.document, block_name, entities.size()); !refusal.empty())
    return std::unexpected(std::move(refusal));
  TemplateDependencies dependencies = collect_block_references(source, entities);
  zaruziru::Document& document = scene.document;
  // The open undo step keeps the tables as they were: the import adds layers, styles and blocks.
  scene.log_tables();
  for (zaruziru::Layer& layer : dependencies.layers) translate_references(layer);
  merge_entries(document, document.layers, std::move(dependencies.layers));
  // Kept for later: line types and dimension styles refer to text styles, blocks and other line
  // types, which are not all in the drawing yet.
  const auto linetypes = merge_entries(document, document.linetypes, std::move(dependencies.linetypes));
  merge_entries(document, document.text_styles, std::move(dependencies.text_styles));
  const auto dimension_styles = merge_entries(document, document.dim_styles, std::move(dependencies.dimension_styles));
  for (auto& block : dependencies.blocks)
    define_block_if_missing(scene, block.name, block.base_point, std::move(block.entities));
  // Now each table they point into is filled. Entries the drawing already had are not in these
  // lists, as their handles are its own. The lookup finds each name because merge_entries has just
  // added it.
  for (const std::string& name : linetypes) translate_references(*document.linetypes.get_mut(name), source, document);
  for (const std::string& name : dimension_styles)
    translate_references(*document.dim_styles.get_mut(name), source, document);
  // The template's insertion base becomes the block's origin: with a base of (100, 0, 0), a line
  // starting there starts at (0, 0, 0) in the block.
  auto made = make_block_from_entities(scene, std::move(entities), block_name, source.header.insbase);
  if (!made) return std::unexpected(std::move(made.error()));
  return {};
}

std::expected<void, std::string> import_template_blocks(scene::Scene& scene, std::string_view file_name,
                                                        std::string_view block_name, const TemplateFolders& folders) {
  // A block already defined counts as success and spares looking for the file. The check goes by
  // name alone; replacing a definition takes a direct call of import_template_document under a
  // free name.
  if (scene.document.block_records.contains(block_name)) return {};
  const auto path = template_drawing_path(file_name, folders);
  if (!path) return std::unexpected(fmt::format("missing Model/{}", file_name));
  auto source = read_template_drawing(*path);
  if (!source) return std::unexpected(std::move(source.error()));
  return import_template_document(scene, **source, file_name, block_name);
}

}  // namespace vorn::previewer::templates
