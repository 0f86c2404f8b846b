#pragma once

#include <cstdint>
#include <span>

#include "zaruziru/classes/dxf_class.hpp"
#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/text_encoding.hpp"

namespace zaruziru {

// Decodes the AcDb:Classes section: the classes whose records carry type codes of 500 and above,
// in file order. Fails only on an unknown version, a section too short for its frame, a wrong
// start sentinel or a data size the section cannot hold; a class list that ends early inside the
// data is not an error.
CadResult<DxfClassList> read_classes_section(std::span<const std::uint8_t> section, CadVersion version,
                                             std::uint8_t maintenance_version, TextEncoding encoding);

}  // namespace zaruziru
