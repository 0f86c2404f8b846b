#pragma once

// Binding external references into the host drawing: every referenced drawing is loaded in parallel,
// and each one that read cleanly is merged in under names "{reference}|{item}" with fresh handles,
// so that the host shows, picks and saves as one drawing. Each reference gets a report.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "io/xref_loading.hpp"

namespace vorn::io {

enum class XrefStatus : std::uint8_t { Bound, NotBound, Missing };

struct XrefReport {
  std::string name;
  std::string path;  // resolved when found, else as written
  std::vector<std::string> messages;
  std::optional<zaruziru::ReadSummary> read_summary;
  std::optional<std::string> digest;
  XrefStatus status = XrefStatus::Missing;
};

struct XrefBinding {
  std::vector<XrefReport> reports;
  std::uint64_t xref_dropped = 0;  // reference entities left out for unusable geometry
};

// The note of the open for a reference that is not bound: its name, its path and why.
std::string xref_left_out_note(const XrefReport& report);

// The host's references: block records marked as reference or overlay with a path, in table order.
std::vector<XrefRequest> collect_xref_requests(const zaruziru::Document& host);

// Loads, reports and binds every reference of the host; each one not bound is noted in the host's
// notes. `host_file` keeps a reference to the host itself from being bound into it.
XrefBinding bind_external_references(zaruziru::Document& host, const std::optional<std::filesystem::path>& host_folder,
                                     const XrefProgress& progress,
                                     const std::optional<std::filesystem::path>& host_file = std::nullopt);

// "continuous", "bylayer" and "byblock" in any letter case.
bool is_reserved_linetype_name(std::string_view name);

// Copies of the entities of those handles, in order; missing handles and block markers skipped.
std::vector<std::pair<zaruziru::Handle, zaruziru::EntityPtr>> clone_entities_by_handle(
    const zaruziru::Document& document, const std::vector<zaruziru::Handle>& handles);

// Merges one cleanly loaded reference named `name` into the host; returns the count of its
// entities left out for unusable geometry.
std::uint64_t bind_reference(zaruziru::Document& host, const zaruziru::Document& reference, const std::string& name,
                             zaruziru::Handle host_block_record);

}  // namespace vorn::io
