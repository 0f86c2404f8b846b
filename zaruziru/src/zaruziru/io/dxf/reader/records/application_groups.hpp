#pragma once

// Application-data groups (code 102) of DXF records: the reactor and extension-dictionary groups of
// the common data, and the groups of other applications, which are skipped.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/entities/common_entity_data.hpp"
#include "zaruziru/io/dxf/reader/dxf_section_reader.hpp"

namespace zaruziru {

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
// The application group of a 102 pair as the ACAD_TABLE and MULTILEADER readers take it: every group
// runs to a 102 pair whose trimmed text is "}" (or to the end of the stream); in a group opened by
// "{ACAD_REACTORS" each valid 330 handle is appended to the reactors, so a second group adds to the
// first, and in one opened by "{ACAD_XDICTIONARY" each valid 360 handle sets the extension
// dictionary; other groups are skipped. A text that does not open a group reads nothing. A group
// that the next record ends leaves a Warning note.
CadResult<void> read_braced_application_group(DxfSectionReader& reader, const DxfPair& pair,
                                              CommonEntityData& common);
// After a 102 "{ACAD_REACTORS" pair: the 330 handles up to the closing 102 pair. A group that the
// next record's group 0 pair ends keeps the handles read and leaves a Warning note.
CadResult<std::vector<Handle>> read_reactor_handles(DxfSectionReader& reader);
// After a 102 "{ACAD_XDICTIONARY" pair: the last valid 360 handle up to the closing 102 pair, ended
// by the next record like the reactor group.
CadResult<std::optional<Handle>> read_xdictionary_handle(DxfSectionReader& reader);

}  // namespace zaruziru
