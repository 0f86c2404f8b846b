#pragma once

// Stand-in for the associative-network and constraint objects until their decoders are in: the
// entry point exists and takes no class name, so that every record reaches the later families.

#include <cstdint>
#include <optional>
#include <string_view>

#include "document/cad_version.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct AssocObject {
  bool operator==(const AssocObject&) const = default;
};

inline std::optional<AssocObject> read_associative_object(DwgObjectReader&, std::string_view, std::uint8_t, CadVersion) {
  return std::nullopt;
}

}  // namespace zaruziru
