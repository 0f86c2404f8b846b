/*
 * Splits a module stream at its text offset into leading bytes, kept as they are, and source that
 * is decompressed and decoded, then joins the two again on writing. Parsing stores each editable
 * value beside an as-read twin; writing compares the pairs to choose between the original
 * compressed bytes and a fresh compression.
 */
#include "zaruziru/embedded/vba/vba_module_stream.hpp"

#include "zaruziru/embedded/vba/vba_container.hpp"
#include "zaruziru/embedded/vba/vba_text.hpp"

namespace zaruziru {

std::optional<VbaModuleStream> parse_vba_module_stream(std::span<const std::uint8_t> bytes, std::uint32_t text_offset,
                                                       std::uint16_t code_page) {
  // An offset equal to the size passes and leaves an empty source span; a larger one would put
  // subspan out of range.
  if (text_offset > bytes.size()) return std::nullopt;
  auto source = bytes.subspan(text_offset);
  auto decompressed = decompress_vba_container(source);
  if (!decompressed) return std::nullopt;
  VbaModuleStream module;
  module.head = split_byte_chunks(bytes.first(text_offset));
  module.text = decode_vba_text(*decompressed, code_page);
  module.text_as_read = module.text;
  module.source_as_read = split_byte_chunks(source);
  module.text_offset = module.text_offset_as_read = text_offset;
  module.code_page = module.code_page_as_read = code_page;
  return module;
}

std::vector<std::uint8_t> write_vba_module_stream(const VbaModuleStream& module) {
  std::vector<std::uint8_t> out = collect_sorted_entries(module.head);
  // Pads or cuts the head so that the source starts exactly at text_offset: a 10-byte head with
  // offset 12 gains two zero bytes.
  out.resize(module.text_offset, 0);
  if (module.text == module.text_as_read && module.code_page == module.code_page_as_read &&
      module.text_offset == module.text_offset_as_read) {
    auto source = collect_sorted_entries(module.source_as_read);
    out.insert(out.end(), source.begin(), source.end());
  } else {
    auto source = compress_vba_container(encode_vba_text(module.text, module.code_page));
    out.insert(out.end(), source.begin(), source.end());
  }
  return out;
}

}  // namespace zaruziru
