#pragma once

// Entities that records keep in DWG form (the profiles and paths of surfaces, the entities of the
// solid-history objects), encoded for a save: the 310 data of a DXF record, or the bits of a DWG record.

#include <cstdint>
#include <optional>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/entities/records/modeler.hpp"
#include "zaruziru/io/dwg/embedded_entity.hpp"

namespace zaruziru {

struct EmbeddedSourceEncoding {
  std::optional<dwg::EncodedEmbeddedEntity> encoded;
  // The entity the source holds when the embedded form cannot hold its kind; it is left out.
  const AnyEntity* unsupported = nullptr;
};

// A decoded entity encoded anew in the form of the generation and version, or the kept bits as they
// came; nothing when the source holds neither.
EmbeddedSourceEncoding encode_embedded_source(const SurfaceSource& source, std::uint8_t generation, CadVersion version);

}  // namespace zaruziru
