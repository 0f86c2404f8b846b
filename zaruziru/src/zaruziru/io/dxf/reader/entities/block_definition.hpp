#pragma once

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/io/dxf/reader/dxf_stream_reader.hpp"

namespace zaruziru {

class Document;

// Called right after the group 0 "BLOCK" pair: reads the block's header, its entities and its
// ENDBLK record into the document. True when the block was read through its ENDBLK record, false
// when the stream ended first.
CadResult<bool> read_block_definition(DxfStreamReader& stream, Document& document);

}  // namespace zaruziru
