#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "zaruziru/classes/dxf_class.hpp"
#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/document/header_variables.hpp"
#include "zaruziru/basic_types/text_encoding.hpp"
#include "zaruziru/io/dwg/dwg_build_input.hpp"

namespace zaruziru {

class Document;

// Where the record decoders plug into the DWG main sequence: the decoders of the classes, header
// variables and handle-map sections, and the record builder. A decoder left empty stops the read
// after the sections it would decode have been extracted, with a note saying so.
struct DwgRecordDecoders {
  std::function<CadResult<DxfClassList>(std::span<const std::uint8_t> section, CadVersion version,
                                        std::uint8_t maintenance_version, TextEncoding encoding)>
      read_classes_section;
  std::function<CadResult<HeaderVariables>(std::span<const std::uint8_t> section, CadVersion version,
                                           std::uint8_t maintenance_version, TextEncoding encoding)>
      read_header_section;
  // Entries of handles the section lists more than once go to `repeated` (see read_object_map).
  std::function<CadResult<ObjectMap>(std::span<const std::uint8_t> section, RepeatedHandles& repeated)> read_object_map;
  std::function<DwgBuildResult(DwgBuildInput input, Document& document)> build_document;
};

// The decoders this library has. The stream readers and the builder register here once they exist.
DwgRecordDecoders installed_dwg_record_decoders();

}  // namespace zaruziru
