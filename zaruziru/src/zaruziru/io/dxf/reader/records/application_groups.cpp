/*
 * Reads the application groups of a record, keeping reactor handles and the extension dictionary
 * handle and passing over the content of other groups. Two entry points choose by the opening text
 * of the pair they are given, and the group's pairs are then pulled from the section's stream.
 * Every such read goes through one helper, which is given a test for the closing pair and a
 * callback for the pairs. Stream errors go back to the caller, while a group left open only leaves
 * a note.
 */
#include "zaruziru/io/dxf/reader/records/application_groups.hpp"

#include <fmt/format.h>

namespace zaruziru {

namespace {

// Reads an application group of a record with `take`; a group that the next record ends leaves a
// note naming the record it belongs to.
template <class Closes, class Take>
CadResult<void> read_noted_group(DxfSectionReader& reader, Closes&& closes, Take&& take) {
  // The location still names this record: the group 0 pair that may end the group moves it on.
  DxfReadLocation record = reader.stream.location();
  auto closed = read_application_group_until(reader.stream, closes, take);
  if (!closed) return std::unexpected(std::move(closed.error()));
  // Not an error: the caller still gets success and whatever the callback gathered. A record
  // without a name or handle is noted with an empty name or a default handle.
  if (!*closed)
    reader.note(NotificationType::Warning,
                unclosed_group_note(record.record_name.value_or(""), record.handle.value_or(Handle{})));
  return {};
}

// Accepts whatever pair it is asked about, so the closing text need not be "}", unlike with
// closing_brace.
bool any_group_end(const DxfPair&) { return true; }

bool closing_brace(const DxfPair& pair) { return pair.trimmed_text() == "}"; }

// Skips an application-data group of another application up to its closing 102 "}".
CadResult<void> skip_application_group(DxfSectionReader& reader) {
  return read_noted_group(reader, closing_brace, [](const DxfPair&) {});
}

}  // namespace

std::string unclosed_group_note(std::string_view name, Handle handle) {
  return fmt::format("{} {}: application group not closed before the next object", name, handle.to_hex());
}

// Stores a group's result only after the whole group was read, so a failed read leaves `common` as
// it was. A second group replaces the first: reactors 1F and 2A, then a group with 3B, leave only
// 3B.
CadResult<void> read_common_application_group(DxfSectionReader& reader, const DxfPair& pair,
                                              CommonEntityData& common) {
  std::string_view text = pair.trimmed_text();
  if (text.empty()) return {};
  if (text == "{ACAD_REACTORS") {
    auto reactors = read_reactor_handles(reader);
    if (!reactors) return std::unexpected(std::move(reactors.error()));
    // An empty group writes only where extras exist already, and there it clears the earlier
    // reactors.
    if (!reactors->empty() || common.extras) common.extra_mut().reactors = std::move(*reactors);
    return {};
  }
  if (text == "{ACAD_XDICTIONARY") {
    auto dictionary = read_xdictionary_handle(reader);
    if (!dictionary) return std::unexpected(std::move(dictionary.error()));
    if (dictionary->has_value() || common.extras) common.extra_mut().xdictionary_handle = *dictionary;
    return {};
  }
  // front() relies on the return for empty text above.
  if (text.front() == '{') return skip_application_group(reader);
  return {};
}

// Writes each handle into `common` as its pair arrives, so handles read before an error stay.
// Reactors of repeated groups add up: 1F and 2A, then 3B, leave all three.
CadResult<void> read_braced_application_group(DxfSectionReader& reader, const DxfPair& pair,
                                              CommonEntityData& common) {
  const std::string_view text = pair.trimmed_text();
  if (!text.starts_with('{')) return {};
  if (text == "{ACAD_REACTORS") {
    return read_noted_group(reader, closing_brace, [&](const DxfPair& p) {
      if (p.raw_code == 330)
        if (auto h = Handle::from_hex_digits(p.trimmed_text())) common.extra_mut().reactors.push_back(*h);
    });
  }
  if (text == "{ACAD_XDICTIONARY") {
    return read_noted_group(reader, closing_brace, [&](const DxfPair& p) {
      if (p.raw_code == 360)
        if (auto h = Handle::from_hex_digits(p.trimmed_text())) common.extra_mut().xdictionary_handle = *h;
    });
  }
  return skip_application_group(reader);
}

CadResult<std::vector<Handle>> read_reactor_handles(DxfSectionReader& reader) {
  std::vector<Handle> handles;
  auto read = read_noted_group(reader, any_group_end, [&](const DxfPair& pair) {
    if (pair.raw_code == 330)
      if (auto h = Handle::from_hex_digits(pair.trimmed_text())) handles.push_back(*h);
  });
  if (!read) return std::unexpected(std::move(read.error()));
  return handles;
}

// The last 360 that parses wins; one that does not parse leaves the earlier handle in place.
CadResult<std::optional<Handle>> read_xdictionary_handle(DxfSectionReader& reader) {
  std::optional<Handle> result;
  auto read = read_noted_group(reader, any_group_end, [&](const DxfPair& pair) {
    if (pair.raw_code == 360)
      if (auto h = Handle::from_hex_digits(pair.trimmed_text())) result = *h;
  });
  if (!read) return std::unexpected(std::move(read.error()));
  return result;
}

}  // namespace zaruziru
