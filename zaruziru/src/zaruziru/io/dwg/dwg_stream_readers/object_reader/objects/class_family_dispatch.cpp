#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/class_family_dispatch.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/record_values.hpp"
#include "zaruziru/objects/object_names.hpp"

namespace zaruziru {

namespace {

// Classes whose records are kept with their data and handle references only: no decoder reads them.
constexpr std::string_view kKeptWithReferencesNames[] = {
    "NPOCOLLECTION",            "MCDBCONTAINER2",           "XREFPANELOBJECT",
    "EXACXREFPANELOBJECT",      "ACAD_PROXY_OBJECT_WRAPPER", "AEC_REFEDIT_STATUS_TRACKER",
};

bool is_kept_with_references(std::string_view upper_name) {
  return std::find(std::begin(kKeptWithReferencesNames), std::end(kKeptWithReferencesNames), upper_name) !=
         std::end(kKeptWithReferencesNames);
}

RawRecordBytes raw_record(const DwgObjectReader& r, std::string_view class_name, RawRecordCause cause) {
  return {r.record_handle, std::string(class_name), copy_record_bytes(r), cause, std::nullopt};
}

}  // namespace

ClassFamilyObject decode_class_family_object(DwgObjectReader& r, std::string_view class_name, std::uint8_t family,
                                             CadVersion version) {
  const std::string name = ascii_upper(class_name);
  if (is_associative_class_name(name)) {
    if (auto object = read_associative_object(r, name, family, version)) return std::move(*object);
  }
  if (auto object = read_misc_class_object(r, name)) return std::move(*object);
  if (auto object = read_dynamic_block_object(r, name)) return std::move(*object);
  // The solid-history decoder needs a known format version.
  if (dwg_version_generation(version)) {
    if (auto object = read_solid_history_object(r, name, family, version)) return std::move(*object);
  }
  if (is_linestyle_class_name(name)) {
    // A component of a type the decoder does not know is kept as it stands, so that the definition
    // referring to it does not dangle.
    if (auto object = read_linestyle_object(r, name)) return std::move(*object);
    return raw_record(r, class_name, RawRecordCause::DeclinedLinestyleComponent);
  }
  if (is_kept_with_references(name)) return raw_record(r, class_name, RawRecordCause::KeptWithReferences);
  if (auto object = read_named_class_object(r, name, family, version)) return std::move(*object);
  if (is_object_context_data_name(name)) {
    if (auto object = read_object_context_data(r, name, family, version)) return std::move(*object);
    RawRecordBytes raw = raw_record(r, class_name, RawRecordCause::ContextDataWithoutLayout);
    if (const Handle scale = r.read_handle(); !scale.is_null()) raw.context_data_scale = scale;
    return raw;
  }
  return raw_record(r, class_name, RawRecordCause::NoDecoder);
}

}  // namespace zaruziru
