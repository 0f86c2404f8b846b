#include "io/post_read_fixups.hpp"

#include <fmt/format.h>

#include <cmath>
#include <unordered_map>
#include <vector>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records.hpp"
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

// Clamped knots spaced evenly over [first, last] for n control points of degree p.
std::vector<double> clamped_uniform_knots(std::size_t n, std::size_t p, double first, double last) {
  std::vector<double> knots(n + p + 1, first);
  const std::size_t spans = n - p;
  for (std::size_t i = 1; i < spans; ++i)
    knots[p + i] = first + (last - first) * static_cast<double>(i) / static_cast<double>(spans);
  for (std::size_t i = n; i < knots.size(); ++i) knots[i] = last;
  return knots;
}

// A spline whose knots are numbers in order but too few or too many for its control points and
// degree: other readers draw it with knots made anew, and so does this one. A periodic spline is
// kept as read: it may be stored by one period (n + 1 knots for n control points), which the curve
// carries round the period when it is drawn; clamped knots would open it.
bool knots_need_repair(const zaruziru::Spline& s) {
  if (s.degree <= 0 || s.knots.empty() || s.periodic) return false;
  const auto p = static_cast<std::size_t>(s.degree);
  if (s.control_points.size() < p + 1 || s.knots.size() == s.control_points.size() + p + 1) return false;
  for (std::size_t i = 0; i < s.knots.size(); ++i)
    if (!std::isfinite(s.knots[i]) || (i > 0 && s.knots[i] < s.knots[i - 1])) return false;
  return true;
}

}  // namespace

void repair_spline_knots(Document& document) {
  std::vector<Handle> repairs;
  for (const auto& entity : document.entities)
    if (const auto* spline = entity->get_if<zaruziru::Spline>(); spline && knots_need_repair(*spline))
      repairs.push_back(entity->handle());
  for (const Handle handle : repairs) {
    auto* spline = document.get_entity_mut(handle)->get_if<zaruziru::Spline>();
    const std::size_t n = spline->control_points.size();
    const auto p = static_cast<std::size_t>(spline->degree);
    const double first = spline->knots.front();
    const double last = spline->knots.back() > first ? spline->knots.back() : first + 1.0;
    document.notifications.push(
        zaruziru::NotificationType::Warning,
        fmt::format("SPLINE {} has {} knots for {} control points of degree {}; it is drawn with {} clamped knots "
                    "spaced evenly from {:.10g} to {:.10g}",
                    handle.to_hex(), spline->knots.size(), n, p, n + p + 1, first, last));
    spline->knots = clamped_uniform_knots(n, p, first, last);
  }
}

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
  repair_spline_knots(document);
  document.source_path = path_text(path);
  document.load_adjustments = std::move(read);
}

bool is_blank(std::string_view text) { return zaruziru::trim_unicode_whitespace(text).empty(); }

}  // namespace vorn::io
