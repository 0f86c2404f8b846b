/*
 * Builds the small pieces of text that the rows and groups of the inspector are put together from:
 * handles, numbers, colours, dates and tagged values. The functions keep no state and return new
 * strings, and the larger ones call the smaller, as format_tagged_value does with truncate_chars,
 * fixed and format_optional_handle.
 */
#include "scene/inspector/value_format.hpp"

#include <cstdlib>
#include <variant>

namespace vorn::scene {

ObjectProperty new_object_property(std::string_view label, std::string value) {
  return ObjectProperty{std::string(label), std::move(value), kObjectDataSection};
}

std::string format_optional_handle(Handle handle) {
  if (handle.value == 0) return std::string(none_text());
  return fmt::format("{:X}", handle.value);
}

std::string truncate_chars(std::string_view text, std::size_t max_chars) {
  // Characters are counted by their lead bytes, so a cut never falls inside one.
  std::size_t characters = 0;
  std::size_t cut = text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    // With a limit of 3, "abcd" sets the cut at index 3 and gives "abc… (4 chars)". The loop runs
    // on after the cut because the message needs the full count.
    if (characters == max_chars) cut = i;
    ++characters;
  }
  if (characters <= max_chars) return std::string(text);
  return fmt::format("{}\u2026 ({} chars)", text.substr(0, cut), characters);
}

std::string fixed(double value, int decimals) { return fmt::format("{:.{}f}", value, decimals); }

std::string zero_padded(std::int64_t value, int digits) {
  // Negating in unsigned arithmetic also works for the smallest 64-bit value, where -value would
  // overflow. The sign is added outside the padding, so -5 with 4 digits gives "-0005".
  const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  return fmt::format("{}{:0{}}", value < 0 ? "-" : "", magnitude, digits);
}

std::string format_rgb(std::uint32_t value) { return fmt::format("#{:06X}", value & 0xFFFFFFu); }

std::string format_date(std::int16_t year, std::int16_t month, std::int16_t day, std::int16_t hour,
                        std::int16_t minute, std::int16_t second, std::int16_t millisecond) {
  return fmt::format("{}-{}-{} {}:{}:{}.{}", zero_padded(year, 4), zero_padded(month, 2), zero_padded(day, 2),
                     zero_padded(hour, 2), zero_padded(minute, 2), zero_padded(second, 2), zero_padded(millisecond, 3));
}

std::string format_named_handle(std::string_view name, Handle handle) {
  return fmt::format("{}={}", name, format_optional_handle(handle));
}

std::string format_layer_index_entry(std::string_view name, std::int32_t count, Handle handle) {
  return fmt::format("{}: {} layers, buffer {}", name, count, format_optional_handle(handle));
}

std::string format_tagged_value(std::string_view name, std::int32_t code, const zaruziru::RegisteredClassValue& value) {
  // std::visit needs a call operator for every alternative of the variant. With an exact overload
  // for each type, a bool prints as a word and is not taken for a number.
  struct Writer {
    std::string operator()(const std::string& text) const { return truncate_chars(text, 512); }
    std::string operator()(bool flag) const { return flag ? "true" : "false"; }
    std::string operator()(double v) const { return fixed(v, 12); }
    std::string operator()(Handle h) const { return format_optional_handle(h); }
    std::string operator()(const std::vector<std::uint8_t>& bytes) const {
      return fmt::format("{} bytes", bytes.size());
    }
    std::string operator()(std::uint8_t v) const { return fmt::format("{}", v); }
    std::string operator()(std::int16_t v) const { return fmt::format("{}", v); }
    std::string operator()(std::int32_t v) const { return fmt::format("{}", v); }
    std::string operator()(std::int64_t v) const { return fmt::format("{}", v); }
  };
  return fmt::format("{}:{}={}", name, code, std::visit(Writer{}, value));
}

}  // namespace vorn::scene
