#include "scene/pick/handle_name.hpp"

#include <charconv>

namespace vorn::pick {

std::optional<std::uint64_t> handle_from_name(std::string_view name) {
  if (!name.empty() && name.front() == '+') name.remove_prefix(1);
  if (name.empty()) return std::nullopt;
  // from_chars accepts no sign for unsigned values, so "-42" and "++42" fail at the first byte.
  for (const char c : name) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
  if (error != std::errc{} || end != name.data() + name.size()) return std::nullopt;
  return value;
}

}  // namespace vorn::pick
