#pragma once

// How the inspector writes its values: handles, numbers, colours, dates, texts cut to a length, and
// lists cut to a fixed number of items with a count of the rest.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/core.h>

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/embedded/proxy_payload/registered_class_payload.hpp"
#include "scene/inspector/object_property.hpp"

namespace vorn::scene {

ObjectProperty new_object_property(std::string_view label, std::string value);

// Upper-case hexadecimal without leading zeros; "None" for the null handle.
std::string format_optional_handle(Handle handle);
inline std::string_view none_text() { return "None"; }
inline std::array<std::string, 2> format_handle_pair(std::pair<Handle, Handle> pair) {
  return {format_optional_handle(pair.first), format_optional_handle(pair.second)};
}

// The text itself when it has at most `max_chars` characters (Unicode scalar values), otherwise
// its first `max_chars` characters followed by "… (" + the whole count + " chars)".
std::string truncate_chars(std::string_view text, std::size_t max_chars);

// Fixed point with exactly `decimals` digits after the point, correctly rounded, no exponent.
std::string fixed(double value, int decimals);
// A 16-bit integer padded with zeros to at least `digits` digits; a minus sign stands before them.
std::string zero_padded(std::int64_t value, int digits);
// The low 24 bits as "#RRGGBB".
std::string format_rgb(std::uint32_t value);
// "YYYY-MM-DD hh:mm:ss.mmm", the values as stored.
std::string format_date(std::int16_t year, std::int16_t month, std::int16_t day, std::int16_t hour,
                        std::int16_t minute, std::int16_t second, std::int16_t millisecond);
// A 32-bit field that holds flags, shown as the unsigned number of its bits (-1 gives 4294967295).
inline std::string format_unsigned_flags(std::int32_t value) {
  return fmt::format("{}", static_cast<std::uint32_t>(value));
}

// The first `limit` items written by `item` and joined by "; ", then "; … +" and the number of
// items left out, when there are any. An empty list gives the empty text.
template <class Range, class ItemFormat>
std::string join_limited(const Range& items, std::size_t limit, ItemFormat&& item) {
  std::string out;
  std::size_t count = 0;
  for (const auto& element : items) {
    if (count < limit) {
      if (count > 0) out += "; ";
      out += item(element);
    }
    ++count;
  }
  if (count > limit) out += fmt::format("; \u2026 +{}", count - limit);
  return out;
}

template <class Range>
std::string join_handles(const Range& handles) {
  return join_limited(handles, 64, [](Handle h) { return format_optional_handle(h); });
}
template <class Range>
std::string join_handles_wide(const Range& handles) {
  return join_limited(handles, 128, [](Handle h) { return format_optional_handle(h); });
}
template <class Range>
std::string join_reals(const Range& values) {
  return join_limited(values, 64, [](double v) { return fixed(v, 6); });
}
template <class Range>
std::string join_integers(const Range& values) {
  return join_limited(values, 128, [](std::int32_t v) { return fmt::format("{}", v); });
}
template <class Range>
std::string join_texts(const Range& texts) {
  return join_limited(texts, 64, [](const auto& text) { return std::string(text); });
}

// "{name}={handle}".
std::string format_named_handle(std::string_view name, Handle handle);
// "{name}: {count} layers, buffer {handle}".
std::string format_layer_index_entry(std::string_view name, std::int32_t count, Handle handle);
// "{name}:{code}={value}", the value written by its kind (texts cut to 512 characters, doubles
// with 12 decimals, binary data as its byte count).
std::string format_tagged_value(std::string_view name, std::int32_t code, const zaruziru::RegisteredClassValue& value);

}  // namespace vorn::scene
