#pragma once

// Blocks the product panels place, brought into the open drawing from small template drawings in the
// `Model` folder beside the program: the requested block from the template's model space, with the
// layers, linetypes, text and dimension styles and nested blocks its entities name, where the open
// drawing lacks them. An import either defines the block with everything it needs or changes
// nothing.

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::previewer::templates {

// The folders searched for template drawings, in order. By default the `Model` folder beside the
// executable, then the folder the build writes the shipped templates to; tests give their own.
struct TemplateFolders {
  std::vector<std::filesystem::path> folders;
};
TemplateFolders default_template_folders();

// The first existing file (a folder of that name does not count) named `file_name` in the folders.
std::optional<std::filesystem::path> template_drawing_path(std::string_view file_name,
                                                           const TemplateFolders& folders = default_template_folders());

// The template read strictly and quietly; a damaged template is reported with the reader's message.
// Each version of a file (its identity, size and modification time) is read once per process and
// shared read-only by every import: installing a drawing does not read the marker templates again.
std::expected<std::shared_ptr<const zaruziru::Document>, std::string> read_template_drawing(
    const std::filesystem::path& path);

// One block definition copied out of a template.
struct TemplateBlock {
  std::string name;
  std::vector<zaruziru::EntityPtr> entities;
  zaruziru::Vector3 base_point;
};

struct TemplateDependencies {
  std::vector<zaruziru::Layer> layers;
  std::vector<zaruziru::LineType> linetypes;
  std::vector<zaruziru::TextStyle> text_styles;
  std::vector<zaruziru::DimStyle> dimension_styles;
  std::vector<TemplateBlock> blocks;
};

// The model-space entities of a template, deep-copied, in the order the model space owns them.
std::vector<zaruziru::EntityPtr> model_space_entities(const zaruziru::Document& source);
// The blocks reachable through INSERTs (depth first, each once) and the table entries every gathered
// entity names.
TemplateDependencies collect_block_references(const zaruziru::Document& source,
                                              const std::vector<zaruziru::EntityPtr>& entities);
// A copy of the named block of the template; none for a missing block, a layout block or an external
// reference.
std::optional<TemplateBlock> clone_block_entities(const zaruziru::Document& source, std::string_view name);

// Defines `block_name` in the scene's drawing from the model space of the template drawing
// `file_name`. Succeeds at once when the drawing has a block of that name in any letter case.
std::expected<void, std::string> import_template_blocks(scene::Scene& scene, std::string_view file_name,
                                                        std::string_view block_name,
                                                        const TemplateFolders& folders = default_template_folders());
// The same from a template already read (the line-number import reads it once for its check).
std::expected<void, std::string> import_template_document(scene::Scene& scene, const zaruziru::Document& source,
                                                          std::string_view file_name, std::string_view block_name);

}  // namespace vorn::previewer::templates
