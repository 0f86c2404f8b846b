/*
 * Formats an AcisModel as SAT text, with AcisModel::to_sat forwarding to write_sat. Three header
 * lines come first, then one line per record and the end marker. Before version 7 the record ids
 * and the null pointers inserted by upgrade_legacy_record are left out, which restores the older
 * layout. normalize_sat_text is separate from this path and reduces SAT text to uniform line ends
 * without the end marker.
 */
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "zaruziru/embedded/acis/acis_model.hpp"
#include "zaruziru/embedded/mtext_format/number_syntax.hpp"

namespace zaruziru {

namespace {

// Position of the null pointer that versions before 7 do not write, by base type; -1 for none.
int legacy_pointer_position(std::string_view base) {
  static constexpr std::string_view kFirst[] = {"body",  "wire",   "face",   "loop",    "edge",     "point",    "curve",
                                                "vertex", "coedge", "pcurve", "surface", "subshell", "transform"};
  if (base == "lump") return 1;
  if (base == "shell") return 2;
  for (auto name : kFirst)
    if (name == base) return 0;
  return -1;
}

}  // namespace

std::string format_sat_real(double x) {
  // Negative zero compares equal as well, so it loses its sign.
  if (x == 0.0) return "0";
  double magnitude = std::fabs(x);
  // The 1e15 bound keeps the cast well within int64_t. 5.0 is written as "5", which the reader
  // takes back as an Integer.
  if (std::isfinite(x) && magnitude < 1e15 && x == std::trunc(x)) return fmt::format("{}", static_cast<std::int64_t>(x));
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  // Very small and very large values get an exponent of at least three digits: 1e-6 arrives from
  // to_chars as "1e-06" and leaves as "1e-006", and 1.5e20 becomes "1.5e+020".
  if (magnitude < 0.001 || magnitude >= 1e15) {
    char buffer[64];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific);
    std::string_view text(buffer, static_cast<std::size_t>(ptr - buffer));
    std::size_t e = text.find('e');
    std::string mantissa(text.substr(0, e));
    if (mantissa.find('.') != std::string::npos) {
      while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
      while (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
    }
    int exponent = 0;
    std::string_view exp_text = text.substr(e + 1);
    // std::from_chars does not accept a leading plus sign.
    if (!exp_text.empty() && exp_text.front() == '+') exp_text.remove_prefix(1);
    std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);
    return fmt::format("{}e{}{:03}", mantissa, exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  }
  return shortest_plain_decimal(x);
}

std::string write_sat(const AcisModel& model) {
  bool modern = model.version_major >= 7;
  std::string out;
  out += fmt::format("{} {} {} {}\n", model.version(), model.version_major < 7 ? model.record_count : 0,
                     model.body_count, model.header_flag ? 1 : 0);
  // The '@' is what makes parse_sat choose the "@count text" form. The counts are byte sizes, as
  // the reader expects.
  const char* at = model.version_major > 6 ? "@" : "";
  out += fmt::format("{}{} {} {}{} {} {}{} {}\n", at, model.product.size(), model.product, at,
                     model.modeler_version.size(), model.modeler_version, at, model.date.size(), model.date);
  out += format_sat_real(model.units[0]);
  out += ' ';
  out += format_sat_real(model.units[1]);
  if (model.units_third) {
    out += ' ';
    out += format_sat_real(*model.units_third);
  }
  out += '\n';
  for (const AcisRecord& record : model.records) {
    out += record.type_name;
    out += ' ';
    write_sat_reference(record.attribute, out);
    if (modern) out += fmt::format(" {}", record.record_id);
    // The value at this index is dropped without being looked at, so a model older than version 7
    // must hold the inserted null pointer there: index 1 for a lump, 2 for a shell.
    int skip = modern ? -1 : legacy_pointer_position(record.base_type());
    for (std::size_t i = 0; i < record.values.size(); ++i) {
      if (static_cast<int>(i) == skip) continue;
      out += ' ';
      record.values[i].write_sat(out, modern);
    }
    out += " #\n";
  }
  out += "End-of-ACIS-data\n";
  return out;
}

std::string AcisModel::to_sat() const { return write_sat(*this); }

// One CR is removed per line, and the end marker with everything after it is cut. The last line
// gains an LF if it had none: "a\r\nb" becomes "a\nb\n".
std::string normalize_sat_text(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.starts_with("End-of-ACIS-data") || line.starts_with("End-of-ASM-data")) break;
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace zaruziru
