#include "io/post_read_fixups.hpp"

#include <unordered_map>

#include "document/unicode_text.hpp"
#include "entities/records.hpp"
#include "io/path_text.hpp"
#include "io/referenced_paths.hpp"

namespace vorn::io {

namespace {

using zaruziru::Document;
using zaruziru::Handle;

// The value of the named drawing variable, when a dictionary lists it and it is not empty.
const std::string* dictionary_variable(const Document& document, std::string_view name) {
  const auto h = find_dictionary_entry(document, name);
  if (!h) return nullptr;
  const auto* var = document.get_object_as<zaruziru::DictionaryVar>(*h);
  if (!var || var->value.empty()) return nullptr;
  return &var->value;
}

}  // namespace

std::optional<Handle> find_dictionary_entry(const Document& document, std::string_view name) {
  for (const auto& [handle, object] : document.objects) {
    if (const auto* dict = object->get_if<zaruziru::Dictionary>()) {
      if (auto h = dict->find(name)) return h;
    } else if (const auto* wd = object->get_if<zaruziru::DictionaryWithDefault>()) {
      if (auto h = wd->find(name)) return h;
    }
  }
  return std::nullopt;
}

void sync_current_style_names(Document& document) {
  auto& header = document.header;
  for (const auto& style : document.text_styles)
    if (style.handle == header.current_text_style_handle) {
      header.textstyle = style.name;
      break;
    }
  for (const auto& style : document.dim_styles)
    if (style.handle == header.current_dim_style_handle) {
      header.dimstyle = style.name;
      break;
    }
  if (const auto* mline = document.get_object_as<zaruziru::MLineStyle>(header.current_mline_style_handle))
    header.cmlstyle = mline->name;
  if (const std::string* v = dictionary_variable(document, "CTABLESTYLE")) header.ctablestyle = *v;
  if (const std::string* v = dictionary_variable(document, "CMLEADERSTYLE")) header.cmleaderstyle = *v;
}

void resolve_referenced_files(Document& document, const std::optional<std::filesystem::path>& folder,
                              std::map<Handle, ReadFileName>* changed) {
  std::unordered_map<Handle, std::string> image_files;
  for (const auto& [handle, object] : document.objects)
    if (const auto* def = object->get_if<zaruziru::ImageDefinition>()) image_files.emplace(handle, def->file_name);

  for (const auto& entity : document.entities) {
    const auto* image = entity->get_if<zaruziru::RasterImage>();
    if (!image) continue;
    std::string chosen;
    if (!is_blank(image->image_file)) {
      chosen = image->image_file;
    } else if (image->image_def_handle) {
      if (auto it = image_files.find(*image->image_def_handle); it != image_files.end()) chosen = it->second;
    }
    if (is_blank(chosen)) continue;
    std::string resolved = resolve_referenced_path(chosen, folder).value_or(chosen);
    if (resolved == image->image_file) continue;
    // Only a changed entity is copied; one still shared with another holder keeps its old value there.
    const zaruziru::Handle handle = entity->handle();
    std::string as_read = image->image_file;
    if (auto* mut = document.get_entity_mut(handle)) {
      if (changed) (*changed)[handle] = {std::move(as_read), resolved};
      mut->get_if<zaruziru::RasterImage>()->image_file = std::move(resolved);
    }
  }

  for (auto& [handle, object] : document.objects) {
    const auto* def = object->get_if<zaruziru::UnderlayDefinition>();
    if (!def || is_blank(def->file_path)) continue;
    auto resolved = resolve_referenced_path(def->file_path, folder);
    if (!resolved || *resolved == def->file_path) continue;
    if (auto* mut = document.get_object_as_mut<zaruziru::UnderlayDefinition>(handle)) {
      if (changed) (*changed)[handle] = {mut->file_path, *resolved};
      mut->file_path = std::move(*resolved);
    }
  }
}

void apply_post_read_fixups(const std::filesystem::path& path, Document& document) {
  // What changes here is kept, so that a save writes the file's own values again.
  ReadValues read;
  const auto bases = block_base_points(document);
  document.move_block_base_points_to_origin();
  read.block_bases = moved_blocks(bases, document);
  // The DXF reader already gives attribute and shape rotations in radians and applies each layout's
  // plot-setting pairs as it reads them, so neither is converted a second time here.
  sync_current_style_names(document);
  std::optional<std::filesystem::path> folder;
  if (path.has_parent_path()) folder = path.parent_path();
  resolve_referenced_files(document, folder, &read.file_names);
  document.source_path = path_text(path);
  document.load_adjustments = std::move(read);
}

bool is_blank(std::string_view text) { return zaruziru::trim_unicode_whitespace(text).empty(); }

}  // namespace vorn::io
