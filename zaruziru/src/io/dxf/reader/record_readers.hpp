#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/handle.hpp"
#include "entities/common_entity_data.hpp"
#include "entities/extended_data.hpp"
#include "entities/records/extended.hpp"
#include "io/dxf/reader/dxf_section_reader.hpp"

namespace zaruziru {

// Readers of the data that every record of a DXF file may carry (handles, application-data groups,
// extended data, common entity properties), shared by the section, entity and object readers.

// The handle rule: an optional leading '+', hexadecimal digits of either case, at most 64 bits.
// The text is taken as it is (not trimmed).
std::optional<Handle> parse_handle_rule(std::string_view text);
// The trimmed text by the handle rule; 0 when it is not a handle.
Handle parse_handle_text(std::string_view text);

// Takes the pair into the common entity data when it is one of the common codes (5, 6, 48, 60, 67,
// 102, 330, 348, 420, 430, 440, 1001) and returns true; returns false, having read and changed
// nothing, for any other code (the layer 8, colour 62 and line weight 370 among them).
CadResult<bool> read_common_entity_code(DxfSectionReader& reader, const DxfPair& pair, CommonEntityData& common);

struct ExtendedDataResult {
  ExtendedData data;
  // The pair that ended the extended data (the caller pushes it back); none at the end of the stream.
  std::optional<DxfPair> ending;
};

// Reads the rest of an application group (after its opening code-102 pair) up to and including the
// code-102 pair that `closes` accepts, handing every other pair to `take`. A group 0 pair met first
// ends the group without its closing pair: it is pushed back and the result is false, so that the
// record ends there and the next record is read as it stands. The end of the stream closes the group.
template <class Closes, class Take>
CadResult<bool> read_application_group_until(DxfStreamReader& stream, Closes&& closes, Take&& take) {
  for (;;) {
    auto next = stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    if (!*next) return true;
    DxfPair& pair = **next;
    if (pair.raw_code == 102 && closes(static_cast<const DxfPair&>(pair))) return true;
    if (pair.raw_code == 0) {
      stream.push_back(std::move(pair));
      return false;
    }
    take(static_cast<const DxfPair&>(pair));
  }
}

// The same, closed by any code-102 pair.
template <class Take>
CadResult<bool> read_application_group(DxfStreamReader& stream, Take&& take) {
  return read_application_group_until(stream, [](const DxfPair&) { return true; }, std::forward<Take>(take));
}

// The note for a record whose application group was not closed before the next record.
std::string unclosed_group_note(std::string_view name, Handle handle);

// The application group that a 102 pair opens: "{ACAD_REACTORS" and "{ACAD_XDICTIONARY" go to the
// common data, any other group is skipped; a group that the next record ends leaves a Warning note.
CadResult<void> read_common_application_group(DxfSectionReader& reader, const DxfPair& pair,
                                              CommonEntityData& common);
// Reads extended data starting at a 1001 pair, which the caller has pushed back.
CadResult<ExtendedDataResult> read_extended_data(DxfSectionReader& reader);
// After a 102 "{ACAD_REACTORS" pair: the 330 handles up to the closing 102 pair. A group that the
// next record's group 0 pair ends keeps the handles read and leaves a Warning note.
CadResult<std::vector<Handle>> read_reactor_handles(DxfSectionReader& reader);
// After a 102 "{ACAD_XDICTIONARY" pair: the last valid 360 handle up to the closing 102 pair, ended
// by the next record like the reactor group.
CadResult<std::optional<Handle>> read_xdictionary_handle(DxfSectionReader& reader);
// Given the 1001 pair "AcadAnnotative" of a table entry: whether the entry is annotative (the last
// 1070 of that application is not 0). The extended data itself is dropped.
CadResult<bool> read_table_entry_common(DxfSectionReader& reader, DxfPair pair);

// A pair of a record the library does not model, typed by its code's value kind and kept with the
// subclass marker current at it.
ClassPayloadEntry group_value_from_pair(std::string_view subclass, const DxfPair& pair);

// The class name given to records kept as unknown entities or objects ("AcDbObject" by default).
std::string_view class_name_for_dxf_name(std::string_view dxf_name);

// Bytes of hexadecimal text taken two characters at a time; pieces that are not two hexadecimal
// digits are skipped, a single last character is ignored.
std::vector<std::uint8_t> lenient_hex_bytes(std::string_view text);

// Transparency from a 440 (or AcCmTransparency 1071) value: 255 minus the low byte when the value
// is of the by-value form (top seven bits 0000001), otherwise 0.
std::uint8_t transparency_of_value(std::int32_t value);

}  // namespace zaruziru
