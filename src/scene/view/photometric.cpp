/*
 * Reduces a photometric light description to eight relative brightness samples and, separately,
 * turns a colour temperature into an RGB tint. photometric_file_profile finds and reads the file
 * within a size limit and hands its text to photometric_profile. That locates the TILT= line,
 * flattens what follows into one list of numbers and picks values by position, so line breaks
 * after TILT= carry no meaning. Failures along this path end in an empty optional.
 */
#include "scene/view/photometric.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/bounded_file.hpp"
#include "scene/model/picture_search.hpp"

namespace vorn::scene {

namespace {

// The Unicode White_Space characters, as UTF-8 byte sequences beside the ASCII ones.
std::size_t white_space_length(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c == ' ' || (c >= 0x09 && c <= 0x0d)) return 1;
  static constexpr std::string_view kWide[] = {"\xc2\x85", "\xc2\xa0", "\xe1\x9a\x80", "\xe2\x80\x80", "\xe2\x80\x81",
                                                "\xe2\x80\x82", "\xe2\x80\x83", "\xe2\x80\x84", "\xe2\x80\x85", "\xe2\x80\x86",
                                                "\xe2\x80\x87", "\xe2\x80\x88", "\xe2\x80\x89", "\xe2\x80\x8a", "\xe2\x80\xa8",
                                                "\xe2\x80\xa9", "\xe2\x80\xaf", "\xe2\x81\x9f", "\xe3\x80\x80"};
  // substr stops at the end of s, so a sequence cut short there simply fails to match.
  for (const std::string_view w : kWide)
    if (s.substr(i, w.size()) == w) return w.size();
  // Zero means "not white space"; the scanning loop in collect_photometric_numbers relies on it.
  return 0;
}

std::optional<double> parse_number(std::string_view piece) {
  // std::from_chars does not accept a leading plus sign.
  if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
  double value = 0.0;
  const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  // The whole piece must be consumed, so "12abc" is no number rather than 12.
  if (error != std::errc{} || end != piece.data() + piece.size()) return std::nullopt;
  return value;
}

// Changes ASCII letters only, whatever the locale, and leaves the bytes of multi-byte characters
// alone.
std::string upper_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The candela at angle a of one group: clamped at the ends, interpolated between.
double candela_at(std::span<const double> angles, std::span<const double> values, double a) {
  // Both spans must be non-empty and the angles ascending. Past the two clamps, hi is then at
  // least 1 and hi - 1 exists. For angles 0, 90, 180 with values 100, 50, 0, a = 45 gives hi = 1,
  // t = 0.5 and a result of 75.
  if (a <= angles.front()) return values.front();
  if (a >= angles.back()) return values.back();
  const std::size_t hi = static_cast<std::size_t>(std::lower_bound(angles.begin(), angles.end(), a) - angles.begin());
  const std::size_t lo = hi - 1;
  const double t = (a - angles[lo]) / std::max(angles[hi] - angles[lo], 1e-9);
  return values[lo] + (values[hi] - values[lo]) * t;
}

}  // namespace

// Pieces that are not numbers are dropped without a placeholder, so "1, abc 2" yields 1 and 2, and
// positions count numbers only.
std::vector<double> collect_photometric_numbers(std::span<const std::string_view> lines) {
  std::vector<double> out;
  for (const std::string_view line : lines) {
    std::size_t i = 0;
    while (i < line.size()) {
      std::size_t start = i;
      while (i < line.size() && line[i] != ',' && white_space_length(line, i) == 0) ++i;
      if (i > start) {
        if (const std::optional<double> v = parse_number(line.substr(start, i - start))) out.push_back(*v);
      }
      // The scan stopped at a comma or white space, so this step is at least one byte and the loop
      // moves on. Wide spaces are skipped whole.
      if (i < line.size()) i += line[i] == ',' ? 1 : white_space_length(line, i);
    }
  }
  return out;
}

std::optional<std::array<float, 8>> photometric_profile(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    const std::size_t end = std::min(text.find('\n', pos), text.size());
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(upper_ascii(line));
    if (end == text.size()) break;
    pos = end + 1;
  }
  std::size_t tilt_line = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].size() >= 5 && lines[i].starts_with("TILT=")) {
      tilt_line = i;
      break;
    }
  }
  if (tilt_line == lines.size()) return std::nullopt;
  // Lines were upper-cased above, so "tilt=none" matches too. A value other than these two, such
  // as a file name, gives no profile.
  const std::string_view tilt = trim(std::string_view(lines[tilt_line]).substr(5));
  if (tilt != "NONE" && tilt != "INCLUDE") return std::nullopt;
  std::vector<std::string_view> rest(lines.begin() + static_cast<std::ptrdiff_t>(tilt_line) + 1, lines.end());
  const std::vector<double> n = collect_photometric_numbers(rest);
  std::size_t k = 0;
  if (tilt == "INCLUDE") {
    if (n.size() < 2) return std::nullopt;
    const double pairs = std::round(n[1]);
    // Checked before the conversion, since casting NaN or an oversized double to an integer is
    // undefined.
    if (!(pairs >= 0.0) || pairs > 1e9) return std::nullopt;
    // Skips the included tilt block: two leading numbers, then two per pair. With n[1] = 3, k
    // becomes 8.
    k = 2 + 2 * static_cast<std::size_t>(pairs);
  }
  if (n.size() < k + 13) return std::nullopt;
  const double multiplier = n[k + 2];
  const double v_count = std::round(n[k + 3]);
  const double h_count = std::round(n[k + 4]);
  // Rejects NaN as well. The upper limits keep h * v at or below 16,777,216, so the size sums
  // below cannot overflow.
  if (!(v_count >= 2.0 && v_count <= 4096.0) || !(h_count >= 1.0 && h_count <= 4096.0)) return std::nullopt;
  const auto v = static_cast<std::size_t>(v_count);
  const auto h = static_cast<std::size_t>(h_count);
  const std::size_t angles_at = k + 13;
  // The h horizontal angles are stepped over and not read. With k = 0, v = 3 and h = 2, the
  // vertical angles start at 13 and the candela values at 18, and 24 numbers are required.
  const std::size_t candela_at_start = angles_at + v + h;
  if (n.size() < candela_at_start + h * v) return std::nullopt;
  const std::span<const double> vertical(n.data() + angles_at, v);
  std::array<double, 8> samples{};
  for (std::size_t l = 0; l < 8; ++l) {
    // Eight evenly spaced angles from 0 to 180 degrees, both ends included.
    const double a = static_cast<double>(l) * 180.0 / 7.0;
    double sum = 0.0;
    for (std::size_t g = 0; g < h; ++g) {
      sum += candela_at(vertical, std::span<const double>(n.data() + candela_at_start + g * v, v), a);
    }
    // Plain mean over the horizontal groups, regardless of their angles. A negative multiplier
    // counts as zero, which leaves no light and fails the next check.
    samples[l] = std::max(sum * std::max(multiplier, 0.0) / static_cast<double>(h), 0.0);
  }
  const double largest = *std::max_element(samples.begin(), samples.end());
  if (!(largest > 1e-9) || !std::isfinite(largest)) return std::nullopt;
  std::array<float, 8> out{};
  // The brightest sample becomes 1, so only the shape survives, not the absolute intensity: 200
  // and 100 turn into 1 and 0.5.
  for (std::size_t l = 0; l < 8; ++l) out[l] = static_cast<float>(std::clamp(samples[l] / largest, 0.0, 1.0));
  return out;
}

std::optional<std::array<float, 8>> photometric_file_profile(std::string_view stored,
                                                             const std::optional<std::filesystem::path>& drawing_folder) {
  const auto found = find_picture_file(stored, drawing_folder.value_or(std::filesystem::path()), kPhotometricFolders);
  if (!found) return std::nullopt;
  const auto text = platform::read_bounded_text(*found, kMaxPhotometricFileBytes);
  if (!text) return std::nullopt;
  return photometric_profile(*text);
}

std::array<float, 3> colour_temperature_tint(double kelvin) {
  // NaN fails this comparison too and gives plain white.
  if (!(kelvin >= 1000.0)) return {1.0f, 1.0f, 1.0f};
  // t is in hundreds of kelvin, from 10 to 400. At 6600 K it is 66: red and blue are 255, green
  // comes to about 255.6 and is clamped, and the tint is white.
  const double t = std::min(kelvin, 40000.0) / 100.0;
  const double red = t <= 66.0 ? 255.0 : 329.698727446 * std::pow(t - 60.0, -0.1332047592);
  const double green = t <= 66.0 ? 99.4708025861 * std::log(t) - 161.1195681661
                                 : 288.1221695283 * std::pow(t - 60.0, -0.0755148492);
  // The lower branch also keeps the logarithm away from t = 10, where its argument would be zero.
  const double blue = t >= 66.0 ? 255.0 : t <= 19.0 ? 0.0 : 138.5177312231 * std::log(t - 10.0) - 305.0447927307;
  const auto channel = [](double c) { return static_cast<float>(std::clamp(c, 0.0, 255.0) / 255.0); };
  return {channel(red), channel(green), channel(blue)};
}

}  // namespace vorn::scene
