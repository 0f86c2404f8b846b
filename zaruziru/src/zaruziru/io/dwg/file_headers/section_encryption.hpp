#pragma once

#include <cstdint>
#include <string_view>

namespace zaruziru {

// The encryption value of a section in the section map of the paged layouts. The format's own
// program gives the file dependency list 2, though its bytes are stored plainly, and every other
// section 0.
inline std::uint32_t section_map_encryption(std::string_view name) { return name == "AcDb:FileDepList" ? 2 : 0; }

}  // namespace zaruziru
