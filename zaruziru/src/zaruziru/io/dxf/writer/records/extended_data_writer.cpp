// Extended data (XData): the application blocks after a record's own groups.
#include "zaruziru/io/dxf/writer/records/extended_data_writer.hpp"

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/extended_data.hpp"

namespace zaruziru {

// Writes each application name under 1001, then its values in stored order, since a value belongs
// to the last 1001 before it. The kind picks both the group code and the accessor; a value whose
// accessor returns null writes no group.
void write_extended_data(DxfStreamWriter& w, const std::vector<ExtendedDataRecord>& records) {
  for (const ExtendedDataRecord& record : records) {
    w.write_string(1001, record.application_name);
    for (const ExtendedDataValue& value : record.values) {
      const std::int32_t code = dxf_code_of(value.kind);
      switch (value.kind) {
        case ExtendedDataKind::String:
        case ExtendedDataKind::ControlString:
        case ExtendedDataKind::LayerName:
          if (const auto* text = value.as_text()) w.write_string(code, *text);
          break;
        case ExtendedDataKind::BinaryData:
          // The DXF convention holds 127 bytes per 1004 group; longer data goes out in pieces.
          if (const auto* bytes = value.as_bytes()) {
            // Empty data has no piece to split off, so it takes the single-group call.
            if (bytes->empty())
              w.write_binary(code, *bytes);
            else
              w.write_binary_chunks(code, *bytes);
          }
          break;
        case ExtendedDataKind::Handle:
          // Written as stored: unlike owners and reactors in the entity head, this handle is
          // neither checked nor replaced.
          if (const auto* h = value.as_handle()) w.write_handle(code, *h);
          break;
        case ExtendedDataKind::Point:
        case ExtendedDataKind::WorldPosition:
        case ExtendedDataKind::WorldDisplacement:
        case ExtendedDataKind::WorldDirection:
          // The four point kinds share this form and differ only in the code worked out above.
          if (const auto* p = value.as_point()) w.write_point3(code, *p);
          break;
        case ExtendedDataKind::Real:
        case ExtendedDataKind::Distance:
        case ExtendedDataKind::ScaleFactor:
          if (const auto* d = value.as_real()) w.write_double(code, *d);
          break;
        case ExtendedDataKind::Integer16:
          if (const auto* i = value.as_int16()) w.write_i16(code, *i);
          break;
        case ExtendedDataKind::Integer32:
          if (const auto* i = value.as_int32()) w.write_i32(code, *i);
          break;
      }
    }
  }
}

// Returns a reference, not a copy: either the document's own entry, valid while that entry stays
// in the map, or one shared empty list. Callers can loop over the result without testing for a
// missing entry.
const std::vector<ExtendedDataRecord>& kept_extended_data(const Document& document, Handle handle) {
  static const std::vector<ExtendedDataRecord> kNone;
  // A null handle identifies no record, so it gets the empty list without a lookup.
  if (handle.is_null()) return kNone;
  const auto it = document.extended_data_by_handle.find(handle);
  return it == document.extended_data_by_handle.end() ? kNone : it->second;
}

}  // namespace zaruziru
