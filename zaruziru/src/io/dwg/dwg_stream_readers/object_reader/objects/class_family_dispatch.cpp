#include "io/dwg/dwg_stream_readers/object_reader/objects/class_family_dispatch.hpp"

#include <utility>

#include "document/unicode_text.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/record_values.hpp"

namespace zaruziru {

namespace {

RawRecordBytes raw_record(const DwgObjectReader& r, std::string_view class_name) {
  return {r.record_handle, std::string(class_name), copy_record_bytes(r), std::nullopt};
}

}  // namespace

ClassFamilyObject decode_class_family_object(DwgObjectReader& r, std::string_view class_name, std::uint8_t family,
                                             CadVersion version) {
  if (auto object = read_associative_object(r, class_name, family, version)) return std::move(*object);
  if (auto object = read_misc_class_object(r, class_name)) return std::move(*object);
  if (auto object = read_dynamic_block_object(r, class_name)) return std::move(*object);
  // The solid-history decoder compares the name as it is given and needs a known format version.
  if (dwg_version_generation(version)) {
    if (auto object = read_solid_history_object(r, ascii_upper(class_name), family, version)) return std::move(*object);
  }
  if (is_linestyle_class_name(class_name)) {
    // A component of a type the decoder does not know is kept as it stands, so that the definition
    // referring to it does not dangle.
    if (auto object = read_linestyle_object(r, class_name)) return std::move(*object);
    return raw_record(r, class_name);
  }
  if (auto object = read_named_class_object(r, class_name, family, version)) return std::move(*object);
  if (is_object_context_data_name(class_name)) {
    if (auto object = read_object_context_data(r, class_name, family, version)) return std::move(*object);
    RawRecordBytes raw = raw_record(r, class_name);
    if (const Handle scale = r.read_handle(); !scale.is_null()) raw.context_data_scale = scale;
    return raw;
  }
  return raw_record(r, class_name);
}

}  // namespace zaruziru
