/*
 * Collects binary solid data from the records of one section and attaches it to entities found by
 * handle. A group 0 pair closes the record before it, whose handle and bytes become a blob. The
 * blobs wait until ENDSEC or the end of the stream and are then applied in the order read, so the
 * entities have to be in the document by then, and of two blobs for one handle the later stands.
 */
#include <utility>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/modeler.hpp"
#include "zaruziru/basic_types/hex_text.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dxf/reader/sections/read_sections.hpp"

namespace zaruziru {

namespace {

struct AcisBlob {
  Handle handle;
  std::vector<std::uint8_t> bytes;
};

void set_sab_data(AcisData& acis, std::vector<std::uint8_t> bytes) {
  acis.sab_bytes = std::move(bytes);
  acis.binary = true;
  acis.format_version = 2;
}

// The solid's reference point follows the new data: its centre, else the body's translation.
void refresh_centre(ModelerGeometry& modeler) {
  if (auto centre = modeler.acis.point_centre()) modeler.wireframe_point = *centre;
  else if (auto translation = modeler.acis.body_translation()) modeler.wireframe_point = *translation;
}

// A handle that finds no entity, or one of another type, changes nothing and its bytes are
// dropped.
void apply_blob(Document& document, AcisBlob& blob) {
  AnyEntity* entity = document.get_entity_mut(blob.handle);
  if (!entity) return;
  ModelerGeometry* modeler = nullptr;
  if (auto* solid = entity->get_if<Solid3D>()) modeler = &solid->modeler;
  else if (auto* region = entity->get_if<Region>()) modeler = &region->modeler;
  else if (auto* body = entity->get_if<Body>()) modeler = &body->modeler;
  if (modeler) {
    set_sab_data(modeler->acis, std::move(blob.bytes));
    refresh_centre(*modeler);
  } else if (auto* surface = entity->get_if<Surface>()) {
    set_sab_data(surface->modeler.acis, std::move(blob.bytes));
  }
}

void append_hex(std::vector<std::uint8_t>& buffer, std::string_view text) {
  std::vector<std::uint8_t> bytes = lenient_hex_bytes(text);
  buffer.insert(buffer.end(), bytes.begin(), bytes.end());
}

}  // namespace

CadResult<void> read_acds_data(DxfSectionReader& reader, Document& document) {
  std::vector<AcisBlob> blobs;
  std::vector<std::uint8_t> buffer;
  bool is_asm_data = false;
  std::optional<Handle> handle;
  for (;;) {
    auto next = reader.stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    if (!*next) break;
    const DxfPair& p = **next;
    switch (p.raw_code) {
      case 0:
        // This has to run before the name flag and handle are reset below, since they still
        // describe the record that ends here. The clear after it is needed in both cases: a
        // moved-from vector has no specified content, and a rejected record may have left bytes.
        if (is_asm_data && !buffer.empty() && handle) blobs.push_back({*handle, std::move(buffer)});
        buffer.clear();
        if (p.value_text() == "ENDSEC") {
          for (auto& blob : blobs) apply_blob(document, blob);
          return {};
        }
        is_asm_data = false;
        handle.reset();
        break;
      // The name has to come before the 310 pairs, as chunks met while the flag is false are not
      // kept.
      case 2: is_asm_data = p.value_text() == "ASM_Data"; break;
      case 320:
        if (auto h = Handle::from_hex_digits(p.trimmed_text())) handle = *h;
        break;
      case 310:
        if (is_asm_data) append_hex(buffer, p.trimmed_text());
        break;
      default: break;
    }
  }
  // The end of the stream: finished records are applied, an open one is dropped.
  for (auto& blob : blobs) apply_blob(document, blob);
  return {};
}

}  // namespace zaruziru
