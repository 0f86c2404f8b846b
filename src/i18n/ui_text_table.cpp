#include "i18n/ui_text_table.hpp"

#include <nlohmann/json.hpp>

namespace vorn::i18n {

namespace {

// Collects the string members of the outermost object; everything nested is passed over.
class TableReader : public nlohmann::json::json_sax_t {
 public:
  UiTextTable table;
  bool top_is_object = false;

  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t& text) override {
    if (depth_ == 1) table[key_] = std::move(text);
    return value();
  }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override { return open(true); }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(false); }
  bool end_array() override { return close(); }
  bool key(string_t& name) override {
    if (depth_ == 1) key_ = std::move(name);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool value() { return depth_ > 0; }  // a bare value at the top is no table
  bool open(bool object) {
    if (depth_ == 0) top_is_object = object;
    ++depth_;
    return top_is_object;
  }
  bool close() {
    --depth_;
    return true;
  }

  std::size_t depth_ = 0;
  std::string key_;
};

}  // namespace

std::optional<UiTextTable> parse_ui_text_table(std::string_view json) {
  // The JSON reader would pass over a byte-order mark; a table file must not begin with one.
  if (json.starts_with("\xEF\xBB\xBF")) return std::nullopt;
  TableReader reader;
  bool parsed = nlohmann::json::sax_parse(json.begin(), json.end(), &reader, nlohmann::json::input_format_t::json, true);
  if (!parsed || !reader.top_is_object || reader.table.empty()) return std::nullopt;
  return std::move(reader.table);
}

}  // namespace vorn::i18n
