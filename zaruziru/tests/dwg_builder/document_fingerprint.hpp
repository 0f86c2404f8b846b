/*
 * Turns a document into one string, so that two reads can be checked with a plain string
 * comparison. fingerprint starts with the DXF text, which dxf_text_of gets by letting the writer
 * fill a file in memory, and then appends lines for the entities, block records, side maps,
 * objects and notes in the order their containers give them. A failure while writing or reading
 * back becomes part of the text instead of an error.
 */
#pragma once

// A complete text picture of a document read from a DWG file, for comparing two reads: the DXF
// file the writer makes of it, and what DXF does not carry (the entity list's order, every entity's
// common data, the block records' entity lists, the side maps of the DWG file, the notes).

#include <sys/mman.h>
#include <unistd.h>

#include <fmt/format.h>

#include <string>

#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dxf/writer/dxf_writer.hpp"

namespace zaruziru::builder_test {

inline std::string dxf_text_of(const Document& d) {
  // The writer used here needs a descriptor; an anonymous memory file gives it one and is gone
  // once closed.
  const int fd = memfd_create("dwg-builder-test", 0);
  if (fd < 0) return "memfd_create failed";
  std::string text;
  if (auto written = write_dxf_to_descriptor(DxfWriter{d, false}, fd); !written) {
    text = "write failed: " + written.error().message();
  } else {
    // The end position is the size. pread takes its own offset, 0, so there is no need to seek
    // back.
    const off_t size = lseek(fd, 0, SEEK_END);
    text.resize(static_cast<std::size_t>(size));
    if (pread(fd, text.data(), text.size(), 0) != size) text = "read back failed";
  }
  close(fd);
  return text;
}

inline std::string handles_text(const std::vector<Handle>& handles) {
  std::string out;
  for (Handle h : handles) out += h.to_hex() + ",";
  return out;
}

inline std::string fingerprint(const Document& d) {
  std::string out = dxf_text_of(d);
  for (const auto& e : d.entities) {
    const CommonEntityData& c = e->common;
    // An entity without a space value prints 255, and all three colour bytes are printed whatever
    // the tag.
    out += fmt::format("entity {} {} owner {} layer {} linetype {} color {} {}{}{} weight {} scale {} space {} ds {}\n",
                       entity_kind_name(e->kind()), c.handle.to_hex(), c.owner_handle.to_hex(), std::string(c.layer),
                       std::string(c.linetype), static_cast<int>(c.color.tag), c.color.payload[0], c.color.payload[1],
                       c.color.payload[2], c.line_weight.to_number(), c.linetype_scale, c.space.value_or(255),
                       c.has_ds_data);
    const CommonEntityExtras& x = c.extra();
    // Raw extended data and proxy graphics go in as sizes only, not as content.
    out += fmt::format(" reactors {} raw {} graphics {}\n", handles_text(x.reactors), x.extended_data.raw_blocks.size(),
                       x.proxy_graphics ? x.proxy_graphics->size() : 0);
  }
  for (const BlockRecord& r : d.block_records)
    out += fmt::format("block {} {} [{}]\n", r.name, r.handle.to_hex(), handles_text(r.entity_handles));
  for (const auto& [h, list] : d.object_eed) out += fmt::format("eed {} {}\n", h.to_hex(), list.size());
  for (const auto& [h, x] : d.xdictionary_owners) out += fmt::format("xdictionary {} {}\n", h.to_hex(), x.to_hex());
  for (const auto& [h, list] : d.reactors_by_handle) out += fmt::format("reactors {} {}\n", h.to_hex(), handles_text(list));
  for (const auto& [h, list] : d.block_entities) out += fmt::format("owned {} {}\n", h.to_hex(), handles_text(list));
  for (const auto& [h, o] : d.objects) out += fmt::format("object {} {}\n", h.to_hex(), object_kind_name(o->kind()));
  for (const auto& n : d.notifications.entries()) out += n.display() + "\n";
  out += fmt::format("seeds {} {}\n", d.header.handseed.to_hex(), d.next_handle.to_hex());
  return out;
}

}  // namespace zaruziru::builder_test
