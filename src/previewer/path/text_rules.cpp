/*
 * Writes numbers as text with std::to_chars, which adds no terminator, so each string ends at the
 * returned pointer.
 */
#include "previewer/path/text_rules.hpp"

#include <array>
#include <charconv>

namespace vorn::previewer::path {

std::string handle_text(zaruziru::Handle handle) {
  // A 64-bit value needs at most 16 hexadecimal digits, so the buffer cannot be too short.
  std::array<char, 20> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), handle.value, 16);
  return std::string(buffer.data(), result.ptr);
}

std::optional<zaruziru::Handle> parse_handle_text(std::string_view text) { return zaruziru::Handle::from_hex(text); }

std::string decimal_text(std::uint64_t value) {
  std::array<char, 24> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

}  // namespace vorn::previewer::path
