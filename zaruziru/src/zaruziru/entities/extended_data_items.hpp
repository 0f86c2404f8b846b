#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/entities/extended_data.hpp"

namespace zaruziru {

// Layer handle -> layer name, for the layer items of extended data.
using LayerNamesByHandle = std::unordered_map<Handle, std::string>;

// Decodes the bytes of one application's block of extended data as a DWG record keeps it (a code
// byte and a fixed layout per item) into its values, in stored order. `utf16_strings` selects the
// string form of files from AC1021 on (a count of UTF-16 units) over the older one (a byte count,
// a code page and the bytes). A layer item takes its name from `layer_names`, the empty name when
// the handle is not there. Nothing when the block is malformed: an unknown code, or an item that
// runs past the end; the values before the fault are dropped too.
std::optional<std::vector<ExtendedDataValue>> read_extended_data_item(std::span<const std::uint8_t> block,
                                                                      bool utf16_strings,
                                                                      const LayerNamesByHandle& layer_names);

}  // namespace zaruziru
