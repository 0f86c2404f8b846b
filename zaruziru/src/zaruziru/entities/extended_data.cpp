/*
 * Gives the DXF group code for a kind of extended-data value and finds an application's record by
 * its name.
 */
#include "zaruziru/entities/extended_data.hpp"

namespace zaruziru {

std::int32_t dxf_code_of(ExtendedDataKind kind) {
  switch (kind) {
    case ExtendedDataKind::String: return 1000;
    case ExtendedDataKind::ControlString: return 1002;
    case ExtendedDataKind::LayerName: return 1003;
    case ExtendedDataKind::BinaryData: return 1004;
    case ExtendedDataKind::Handle: return 1005;
    case ExtendedDataKind::Point: return 1010;
    case ExtendedDataKind::WorldPosition: return 1011;
    case ExtendedDataKind::WorldDisplacement: return 1012;
    case ExtendedDataKind::WorldDirection: return 1013;
    case ExtendedDataKind::Real: return 1040;
    case ExtendedDataKind::Distance: return 1041;
    case ExtendedDataKind::ScaleFactor: return 1042;
    case ExtendedDataKind::Integer16: return 1070;
    case ExtendedDataKind::Integer32: return 1071;
  }
  // Reached only by a number outside the enumerators; it counts as a string.
  return 1000;
}

// A linear scan that gives null when no name matches. The pointer leads into the records vector,
// so adding or removing records can leave it dangling.
const ExtendedDataRecord* ExtendedData::find(std::string_view application_name) const {
  for (const auto& r : records)
    if (r.application_name == application_name) return &r;
  return nullptr;
}

// The same scan, for callers that change the record in place.
ExtendedDataRecord* ExtendedData::find(std::string_view application_name) {
  for (auto& r : records)
    if (r.application_name == application_name) return &r;
  return nullptr;
}

}  // namespace zaruziru
