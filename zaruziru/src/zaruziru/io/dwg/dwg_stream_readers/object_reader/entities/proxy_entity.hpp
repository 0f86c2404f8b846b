#pragma once

// ACAD_PROXY_ENTITY records: entities whose class their writer saved in a generic form. Everything
// the record holds is kept so that the drawing can be written back; proxies that this library
// wrote itself for kinds it models no other way come back as their registered-class payload.

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/embedded/proxy_payload/chunked_data.hpp"
#include "zaruziru/embedded/proxy_payload/registered_class_payload.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/io/dwg/dwg_type_codes.hpp"

namespace zaruziru {

// What a handle reference of a proxy points at, by its reference code (2 to 5); relative codes
// and the others give None.
enum class DwgProxyReferenceKind : std::uint8_t { None, SoftOwner, HardOwner, SoftPointer, HardPointer };

struct DwgProxyHandleRef {
  Handle handle;
  DwgProxyReferenceKind kind = DwgProxyReferenceKind::None;

  bool operator==(const DwgProxyHandleRef&) const = default;
};

struct DwgProxyEntityData {
  std::uint32_t class_id = 0;
  std::string text;                // AC1018 and later
  std::uint32_t version_word = 0;  // object version in the low 16 bits, maintenance version in the high
  std::int32_t object_version = 0;
  std::int32_t maintenance_version = 0;
  bool data_format = false;        // AC1015 and later
  ChunkedData data_bits;           // the rest of the data stream, bit-exact
  ChunkedData graphics;            // the entity's graphics bytes
  ChunkedData string_bits;         // the string stream, bit-exact; empty when there is none
  std::vector<DwgProxyHandleRef> handle_references;
  std::uint16_t record_type = dwg::object_kind::kProxyEntity;

  bool operator==(const DwgProxyEntityData&) const = default;
};

// A proxy that carries this library's registered-class payload, with the record's references.
struct DwgRegisteredProxy {
  RegisteredClassPayload payload;
  std::vector<DwgProxyHandleRef> handle_references;

  bool operator==(const DwgRegisteredProxy&) const = default;
};

using DwgProxyEntity = std::variant<DwgProxyEntityData, DwgRegisteredProxy>;

// What follows a record's common data, in the form a proxy of its class carries it: the rest of the
// data stream and of the string stream, bit-exact, and the references the handle stream still holds.
struct DwgClassParts {
  ChunkedData data_bits;
  ChunkedData string_bits;
  std::vector<DwgProxyHandleRef> handle_references;
};

// Reads those parts from the reader's positions; `record_handle` is the base of relative references.
DwgClassParts read_class_parts(DwgObjectReader& r, Handle record_handle);

// `graphics`: the graphics bytes of the common entity data (empty when it has none);
// `record_handle`: the base of relative handle references.
DwgProxyEntity read_proxy_entity(DwgObjectReader& r, CadVersion version, std::span<const std::uint8_t> graphics,
                                 Handle record_handle);

}  // namespace zaruziru
