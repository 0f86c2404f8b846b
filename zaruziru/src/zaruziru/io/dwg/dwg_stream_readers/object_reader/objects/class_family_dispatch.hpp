#pragma once

// The decoders of class objects whose kind no fixed type or class-name kind covers, tried in a
// fixed order by the record's class name; a record that none of them takes keeps its bytes. The DWG
// reader converts what this dispatch returns into the document's objects.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/associative_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/context_data_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/dynamic_block_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/linestyle_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/misc_class_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/named_class_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/solid_history_objects.hpp"

namespace zaruziru {

// Why a record is kept as its bytes.
enum class RawRecordCause : std::uint8_t {
  NoDecoder,                   // no decoder knows the class
  KeptWithReferences,          // a class whose records are kept with their data and references as they stand
  DeclinedLinestyleComponent,  // a linestyle component of a type the decoder does not know
  ContextDataWithoutLayout,    // a context-data class without a layout of its own
};

// A record no decoder takes, kept whole so that a writer can put it back.
struct RawRecordBytes {
  Handle handle;           // the record's own handle
  std::string class_name;  // as the caller gives it
  std::vector<std::uint8_t> bytes;
  RawRecordCause cause = RawRecordCause::NoDecoder;
  // A context-data record of a class without a layout: the first handle of its handle stream, the
  // scale, when it is not 0.
  std::optional<Handle> context_data_scale;

  bool operator==(const RawRecordBytes&) const = default;
};

// The dynamic-block and solid-history families share EvalGraphObject.
using ClassFamilyObject = std::variant<AssocObject, MiscClassObject, EvalGraphObject, LinestyleData, NamedClassObject,
                                       DwgObjectContextData, RawRecordBytes>;

// Decodes a class record (positioned after the common object data) by the first family that takes
// its class name, compared in ASCII upper case: associative, miscellaneous, dynamic-block,
// solid-history (from AC1012 on), linestyle, the classes kept with their references, named class
// objects, annotation context data. A record that none takes, a record of a class kept with its
// references, and a linestyle record whose component type its decoder declines, is kept as raw
// record bytes with its handle and class name. Of such a record nothing is read but the head of
// the declined linestyle component and the scale of the context data. Records of type code 81 are
// decoded under the class name "VBA_PROJECT".
ClassFamilyObject decode_class_family_object(DwgObjectReader& r, std::string_view class_name, std::uint8_t family,
                                             CadVersion version);

}  // namespace zaruziru
