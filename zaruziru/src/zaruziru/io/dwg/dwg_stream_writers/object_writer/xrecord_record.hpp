#pragma once

#include <cstdint>
#include <vector>

#include "zaruziru/document/document.hpp"

namespace zaruziru {

class DwgObjectWriter;

// An XRECORD's values as the record's data block: each value after its 16-bit group code; texts in
// UTF-16 from AC1021, in the code page before; binary data in items of at most 255 bytes.
std::vector<std::uint8_t> encode_xrecord_values(const std::vector<GroupValue>& values, bool unicode,
                                                TextEncoding encoding, std::uint8_t code_page, NotificationList* notes,
                                                Handle owner);
void write_xrecord_body(DwgObjectWriter& w, const XRecord& record);

}  // namespace zaruziru
