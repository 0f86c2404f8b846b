/*
 * Picks the serial ports out of a list of device names, puts them in order, and checks a device
 * path typed by hand. Listing looks at the part after the last slash, so full paths and bare names
 * are treated alike. A typed path skips that test, which is how /dev/pts/4 can be entered although
 * it is not listed.
 */
#include "previewer/serial/serial_port_names.hpp"

#include <algorithm>
#include <array>

#include "scene/pick/name_order.hpp"

namespace vorn::previewer::serial {
namespace {

constexpr std::array<std::string_view, 3> kDevicePrefixes{"ttyS", "ttyUSB", "ttyACM"};

std::string_view base_name(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool all_digits(std::string_view text) {
  // std::all_of is true for an empty range, so without the first test a bare "ttyS" would pass as
  // a port.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool is_listed_serial_port(std::string_view name) {
  const std::string_view base = base_name(name);
  for (std::string_view prefix : kDevicePrefixes)
    if (base.substr(0, prefix.size()) == prefix && all_digits(base.substr(prefix.size()))) return true;
  if (base.size() > 2) {
    std::string upper(base.substr(0, 3));
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    if (upper == "COM") return true;
  }
  return false;
}

std::vector<std::string> serial_port_names_from(std::vector<std::string> names) {
  std::erase_if(names, [](const std::string& name) { return !is_listed_serial_port(name); });
  std::stable_sort(names.begin(), names.end(), pick::compare_names_by_number);
  return names;
}

std::string typed_port_path(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  const std::string_view path = text.substr(first, last - first + 1);
  if (path.substr(0, 5) != "/dev/" || path.size() == 5) return {};
  // Refuses ".." as a whole path part: /dev/../x fails, /dev/a..b passes.
  if (path.find("/../") != std::string_view::npos || path.ends_with("/..")) return {};
  return std::string(path);
}

}  // namespace vorn::previewer::serial
