// The shared parts of the object readers: the context, record skipping and number texts.
#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"

#include <charconv>
#include <limits>

#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dxf/reader/records/application_groups.hpp"

namespace zaruziru::object_reading {

CadVersion ObjectReadContext::version() const { return document.version; }

NotificationList& ObjectReadContext::notes() const { return section.notes ? *section.notes : document.notifications; }

CadResult<ObjectPtr> drop_malformed_object(ObjectReadContext& context, std::string message) {
  context.note(NotificationType::Warning, std::move(message));
  auto skipped = skip_record(context.stream());
  if (!skipped) return std::unexpected(std::move(skipped.error()));
  return ObjectPtr{};
}

void note_flaws(ObjectReadContext& context, const RecordFlaws& flaws, Handle handle) {
  if (flaws.unclosed_group) context.note(NotificationType::Warning, unclosed_group_note(context.name, handle));
}

std::optional<std::int16_t> parse_int16_text(std::string_view text) {
  auto v = parse_dxf_integer(text);
  if (!v || *v < std::numeric_limits<std::int16_t>::min() || *v > std::numeric_limits<std::int16_t>::max())
    return std::nullopt;
  return static_cast<std::int16_t>(*v);
}

std::optional<std::int32_t> parse_int32_text(std::string_view text) {
  auto v = parse_dxf_integer(text);
  if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(*v);
}

std::optional<std::uint64_t> parse_count_text(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace zaruziru::object_reading
