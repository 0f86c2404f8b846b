#include "previewer/panels/settings/settings_file.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/atomic_file.hpp"
#include "platform/product_folder.hpp"

namespace vorn::previewer {
namespace {

using Record = DisplayCalibration;
using Member = std::variant<double Record::*, float Record::*, std::uint64_t Record::*, std::uint8_t Record::*,
                            std::int32_t Record::*, bool Record::*, std::string Record::*>;

struct Key {
  std::string_view name;
  Member member;
};

// The record's keys in the order the file lists them.
constexpr std::array<Key, 33> kKeys{{
    {"monitor_height_mm", &Record::monitor_height_mm},
    {"vertical_pixels", &Record::vertical_pixels},
    {"correction", &Record::correction},
    {"offset_step", &Record::offset_step},
    {"fullscreen_preset", &Record::fullscreen_preset},
    {"start_fullscreen", &Record::start_fullscreen},
    {"language", &Record::language},
    {"panel_dock_right", &Record::panel_dock_right},
    {"grid_rows", &Record::grid_rows},
    {"grid_cols", &Record::grid_cols},
    {"independent_viewports", &Record::independent_viewports},
    {"panel_offset_x", &Record::panel_offset_x},
    {"panel_offset_y", &Record::panel_offset_y},
    {"col_frame_mm", &Record::col_frame_mm},
    {"row_frame_mm", &Record::row_frame_mm},
    {"line_weight", &Record::line_weight},
    {"highlight_weight", &Record::highlight_weight},
    {"highlight_blink", &Record::highlight_blink},
    {"speech_seed", &Record::speech_seed},
    {"serial_port", &Record::serial_port},
    {"serial_default_open", &Record::serial_default_open},
    {"serial_marker_scale", &Record::serial_marker_scale},
    {"visible_panel_mask", &Record::visible_panel_mask},
    {"show_serial_panel", &Record::show_serial_panel},
    {"one_to_one_open", &Record::one_to_one_open},
    {"one_to_one_position_saved", &Record::one_to_one_position_saved},
    {"one_to_one_x", &Record::one_to_one_x},
    {"one_to_one_y", &Record::one_to_one_y},
    {"media_viewer_autoplay", &Record::media_viewer_autoplay},
    {"media_viewer_width", &Record::media_viewer_width},
    {"media_viewer_height", &Record::media_viewer_height},
    {"media_viewer_offset_x", &Record::media_viewer_offset_x},
    {"media_viewer_offset_y", &Record::media_viewer_offset_y},
}};

std::optional<std::size_t> key_index(std::string_view name) {
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    if (kKeys[i].name == name) return i;
  }
  return std::nullopt;
}

// One JSON scalar as the reader met it: integers of either sign and floating numbers stay apart,
// so that 2.0 is no count and -1 no unsigned value.
using Scalar = std::variant<std::nullptr_t, bool, std::int64_t, std::uint64_t, double, std::string>;

bool store(Record& record, const Member& member, Scalar value) {
  struct Visitor {
    Record& record;
    Scalar& value;
    bool operator()(double Record::*m) const {
      if (const auto* d = std::get_if<double>(&value)) record.*m = *d;
      else if (const auto* i = std::get_if<std::int64_t>(&value)) record.*m = static_cast<double>(*i);
      else if (const auto* u = std::get_if<std::uint64_t>(&value)) record.*m = static_cast<double>(*u);
      else return false;
      return true;
    }
    bool operator()(float Record::*m) const {
      double wide = 0.0;
      if (const auto* d = std::get_if<double>(&value)) wide = *d;
      else if (const auto* i = std::get_if<std::int64_t>(&value)) wide = static_cast<double>(*i);
      else if (const auto* u = std::get_if<std::uint64_t>(&value)) wide = static_cast<double>(*u);
      else return false;
      record.*m = static_cast<float>(wide);
      return true;
    }
    bool operator()(std::uint64_t Record::*m) const {
      if (const auto* u = std::get_if<std::uint64_t>(&value)) record.*m = *u;
      else if (const auto* i = std::get_if<std::int64_t>(&value); i && *i >= 0) record.*m = static_cast<std::uint64_t>(*i);
      else return false;
      return true;
    }
    bool operator()(std::uint8_t Record::*m) const {
      if (const auto* u = std::get_if<std::uint64_t>(&value); u && *u <= 255) record.*m = static_cast<std::uint8_t>(*u);
      else if (const auto* i = std::get_if<std::int64_t>(&value); i && *i >= 0 && *i <= 255)
        record.*m = static_cast<std::uint8_t>(*i);
      else return false;
      return true;
    }
    bool operator()(std::int32_t Record::*m) const {
      constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
      constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
      if (const auto* u = std::get_if<std::uint64_t>(&value); u && *u <= static_cast<std::uint64_t>(high))
        record.*m = static_cast<std::int32_t>(*u);
      else if (const auto* i = std::get_if<std::int64_t>(&value); i && *i >= low && *i <= high)
        record.*m = static_cast<std::int32_t>(*i);
      else return false;
      return true;
    }
    bool operator()(bool Record::*m) const {
      const auto* b = std::get_if<bool>(&value);
      if (!b) return false;
      record.*m = *b;
      return true;
    }
    bool operator()(std::string Record::*m) const {
      auto* s = std::get_if<std::string>(&value);
      if (!s) return false;
      record.*m = std::move(*s);
      return true;
    }
  };
  return std::visit(Visitor{record, value}, member);
}

// Reads the members of the one top-level object into the record. Values of keys the record does
// not know are walked over without being kept, however deeply they nest.
class SettingsSax {
 public:
  using Json = nlohmann::ordered_json;

  Record record;
  std::string error;

  bool null() { return scalar(nullptr); }
  bool boolean(bool value) { return scalar(value); }
  bool number_integer(Json::number_integer_t value) { return scalar(static_cast<std::int64_t>(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return scalar(static_cast<std::uint64_t>(value)); }
  bool number_float(Json::number_float_t, const Json::string_t& text) {
    // The number again from its own text, independent of the process locale (the JSON reader
    // hands the token over with the locale's decimal mark in place of the point); one beyond the
    // double range has no value here.
    std::string token = text;
    for (char& c : token) {
      if ((c < '0' || c > '9') && c != '-' && c != '+' && c != 'e' && c != 'E') c = '.';
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec != std::errc{} || end != token.data() + token.size() || !std::isfinite(value)) {
      return fail("a number is out of range");
    }
    return scalar(value);
  }
  bool string(Json::string_t& value) { return scalar(std::move(value)); }
  bool binary(Json::binary_t&) { return fail("binary values have no place in the settings"); }

  bool start_object(std::size_t) {
    if (depth_ == 0) {
      depth_ = 1;
      return true;
    }
    return open_nested();
  }
  bool end_object() {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) {
    if (depth_ == 0) return fail("the settings are not an object");
    return open_nested();
  }
  bool end_array() {
    --depth_;
    return true;
  }
  bool key(Json::string_t& name) {
    if (depth_ != 1) return true;
    if (!seen_.insert(name).second) return fail("the key \"" + name + "\" is given twice");
    pending_ = key_index(name);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    if (error.empty()) error = e.what();
    return false;
  }

 private:
  std::size_t depth_ = 0;
  std::optional<std::size_t> pending_;
  std::set<std::string, std::less<>> seen_;

  bool fail(std::string text) {
    if (error.empty()) error = std::move(text);
    return false;
  }
  bool open_nested() {
    if (depth_ == 1 && pending_) return fail("the value of \"" + std::string(kKeys[*pending_].name) + "\" has the wrong type");
    ++depth_;
    return true;
  }
  bool scalar(Scalar value) {
    if (depth_ == 0) return fail("the settings are not an object");
    if (depth_ > 1 || !pending_) return true;
    const Key& key = kKeys[*pending_];
    pending_.reset();
    if (!store(record, key.member, std::move(value))) {
      return fail("the value of \"" + std::string(key.name) + "\" has the wrong type");
    }
    return true;
  }
};

// The shortest text that reads back to the same value at the value's own precision; an integral
// value keeps a point and one zero.
template <class Float>
void append_number(std::string& out, Float value) {
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  out += text;
  if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

template <class Integer>
void append_integer(std::string& out, Integer value) {
  std::array<char, 24> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), result.ptr);
}

// Length of the well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t utf8_sequence(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

void append_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  while (!text.empty()) {
    const unsigned char c = static_cast<unsigned char>(text.front());
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0x0F];
        } else {
          const std::size_t length = utf8_sequence(text);
          if (length == 0) {
            // A byte that is no part of a character: the file would not read back.
            out += "\xEF\xBF\xBD";
            text.remove_prefix(1);
            continue;
          }
          out.append(text.substr(0, length));
          text.remove_prefix(length);
          continue;
        }
    }
    text.remove_prefix(1);
  }
  out += '"';
}

void append_value(std::string& out, const Record& record, const Member& member) {
  static const Record kDefaults{};
  std::visit(
      [&](auto Record::*m) {
        using Value = std::remove_cvref_t<decltype(record.*m)>;
        const Value& value = record.*m;
        if constexpr (std::is_same_v<Value, double> || std::is_same_v<Value, float>) {
          append_number(out, std::isfinite(value) ? value : kDefaults.*m);
        } else if constexpr (std::is_same_v<Value, bool>) {
          out += value ? "true" : "false";
        } else if constexpr (std::is_same_v<Value, std::string>) {
          append_string(out, value);
        } else {
          append_integer(out, value);
        }
      },
      member);
}

const char* non_empty_variable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

}  // namespace

std::filesystem::path settings_file_path() {
  // LOCALAPPDATA as set (even empty, which makes the path relative); else the user's
  // configuration folder; "." when nothing names one.
  std::filesystem::path base(".");
  if (const char* local = std::getenv("LOCALAPPDATA")) {
    base = std::filesystem::path(local);
  } else if (const char* config = non_empty_variable("XDG_CONFIG_HOME");
             config && std::filesystem::path(config).is_absolute()) {
    base = std::filesystem::path(config);
  } else if (const char* home = non_empty_variable("HOME")) {
    base = std::filesystem::path(home) / ".config";
  }
  return platform::product_path(base, "display-calibration.json");
}

std::expected<DisplayCalibration, std::string> read_settings_file(std::string_view text) {
  SettingsSax sax;
  bool accepted = false;
  try {
    accepted = nlohmann::ordered_json::sax_parse(text.begin(), text.end(), &sax, nlohmann::json::input_format_t::json,
                                                 true);
  } catch (const std::exception& e) {
    return std::unexpected(std::string(e.what()));
  }
  if (!accepted) return std::unexpected(sax.error.empty() ? std::string("the settings cannot be read") : sax.error);
  return std::move(sax.record);
}

std::string settings_file_text(const DisplayCalibration& record) {
  std::string out = "{\n";
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    out += "  ";
    append_string(out, kKeys[i].name);
    out += ": ";
    append_value(out, record, kKeys[i].member);
    out += i + 1 < kKeys.size() ? ",\n" : "\n";
  }
  out += '}';
  return out;
}

std::expected<void, std::string> write_settings_file_to(const std::filesystem::path& path,
                                                        const DisplayCalibration& record) {
  if (path.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return std::unexpected(ec.message());
  }
  const std::string text = settings_file_text(record);
  if (const std::error_code ec = platform::write_file_atomically(path, std::string_view(text))) return std::unexpected(ec.message());
  return {};
}

std::expected<void, std::string> write_settings_file(const DisplayCalibration& record) {
  return write_settings_file_to(settings_file_path(), record);
}

}  // namespace vorn::previewer
