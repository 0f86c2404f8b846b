/*
 * Gathers the section readers and the document builder into the one set of functions that read_dwg
 * calls, so the container code depends on this table and not on the individual readers.
 */
#include "zaruziru/io/dwg/dwg_record_decoders.hpp"

#include "zaruziru/io/dwg/dwg_document_builder/build_document.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/classes_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/handle_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/header_reader.hpp"

namespace zaruziru {

DwgRecordDecoders installed_dwg_record_decoders() {
  DwgRecordDecoders decoders;
  decoders.read_classes_section = read_classes_section;
  decoders.read_header_section = read_header_section;
  // Adapts the signature: the decoder passes the list of repeated handles by reference, the reader
  // function takes a pointer.
  decoders.read_object_map = [](std::span<const std::uint8_t> section, RepeatedHandles& repeated) -> CadResult<ObjectMap> {
    return read_object_map(section, &repeated);
  };
  decoders.build_document = build_document;
  return decoders;
}

}  // namespace zaruziru
