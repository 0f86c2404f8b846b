#pragma once

// The bodies of the named-class kinds that the family's dispatch (render_family_writer.cpp) writes
// with its own writers. Each writes what follows the kind's first subclass marker for the kinds of
// its group and nothing for any other kind.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "document/cad_version.hpp"
#include "objects/render_viewrep_records.hpp"

namespace zaruziru {

class DxfStreamWriter;

// A list's length under a 32-bit count group.
inline std::int32_t list_count(std::size_t n) {
  return static_cast<std::int32_t>(std::min<std::size_t>(n, INT32_MAX));
}

// Spatial and partial-viewing indexes, the layer filter, the VBA project, section manager and
// section settings.
void write_index_and_section_body(DxfStreamWriter& w, const RenderViewRepVariant& value);
// Light list, sun, render settings, backgrounds, render entry, environment and global options, sun
// study. Some groups depend on the output version.
void write_render_body(DxfStreamWriter& w, CadVersion version, const RenderViewRepVariant& value);

}  // namespace zaruziru
