#pragma once

// The form every read drawing is brought into before the viewer uses it: blocks with their base
// point at the origin, the header's current style names agreeing with the handles that designate
// them, referenced pictures and underlays resolved against the drawing's folder, spline knots that
// do not fit their control points made anew, and the source path recorded.

#include <filesystem>
#include <map>
#include <optional>
#include <string_view>

#include "zaruziru/document/document.hpp"
#include "io/save/read_values.hpp"

namespace vorn::io {

// Runs every fix-up on a freshly read document; cannot fail.
void apply_post_read_fixups(const std::filesystem::path& path, zaruziru::Document& document);

// The current style names taken from the entries their header handles designate; a name whose
// source is missing stays as read.
void sync_current_style_names(zaruziru::Document& document);

// Image files and underlay definition files resolved against the folder (see resolve_referenced_path);
// each name changed is added to `changed` when given, as read and as set.
void resolve_referenced_files(zaruziru::Document& document, const std::optional<std::filesystem::path>& folder,
                              std::map<zaruziru::Handle, ReadFileName>* changed = nullptr);

// Splines whose knots are in order but do not number (control points + degree + 1) get clamped
// knots spaced evenly over the range of the read ones, with a note for each; periodic splines keep
// theirs.
void repair_spline_knots(zaruziru::Document& document);

// The handle of the first entry named `name` (ASCII case ignored) of any dictionary of the document.
std::optional<zaruziru::Handle> find_dictionary_entry(const zaruziru::Document& document, std::string_view name);

// Empty or only Unicode white space.
bool is_blank(std::string_view text);

}  // namespace vorn::io
