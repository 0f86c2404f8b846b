/*
 * Reads the reseller's file once and derives the displayed name and icon from it on each call.
 * load_oem_branding hands the bytes to parse_oem_branding, which checks only the schema and the
 * product key. The name and icon fields are checked later, when branding_name_of or
 * branding_icon_of reads them, so one unusable field falls back alone and leaves the others in
 * force.
 */
#include "previewer/panels/branding/oem_branding.hpp"

#include <mutex>
#include <system_error>

#include "i18n/executable_dir.hpp"
#include "platform/bounded_file.hpp"

namespace vorn::previewer {
namespace {

constexpr std::size_t kMaxTextCharacters = 100;

// One code point of well-formed UTF-8 (the JSON reader has checked the text) and its length.
char32_t decode(std::string_view text, std::size_t& length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  // The view must not be empty, as its first byte is read before any check. In each branch the
  // length stays within what is left of the text, so callers can cut off that many bytes.
  if (lead < 0x80 || text.size() < 2) {
    length = 1;
    return lead;
  }
  if (lead < 0xE0) {
    length = 2;
    // The bytes C2 A0 give (0x02 << 6) | 0x20 = 0xA0, the no-break space.
    return static_cast<char32_t>(((lead & 0x1F) << 6) | (byte(1) & 0x3F));
  }
  if (lead < 0xF0 || text.size() < 4) {
    length = std::min<std::size_t>(3, text.size());
    if (length < 3) return 0xFFFD;
    return static_cast<char32_t>(((lead & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F));
  }
  length = 4;
  return static_cast<char32_t>(((lead & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) |
                               (byte(3) & 0x3F));
}

// Unicode White_Space.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool is_control(char32_t c) { return c <= 31 || (c >= 127 && c <= 159); }

// Trims whole code points, so a no-break space of two bytes is never cut in half. The result
// points into the caller's text and must not outlive it.
std::string_view trim_white_space(std::string_view text) {
  // Leading.
  while (!text.empty()) {
    std::size_t length = 0;
    if (!is_white_space(decode(text, length))) break;
    text.remove_prefix(length);
  }
  // Trailing: step back to the start of the last character.
  while (!text.empty()) {
    std::size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t length = 0;
    if (!is_white_space(decode(text.substr(start), length))) break;
    text.remove_suffix(text.size() - start);
  }
  return text;
}

// Compares component by component, because a plain text prefix would take /app/vorn2/logo.ico as
// lying inside /app/vorn.
bool starts_with_components(const std::filesystem::path& path, const std::filesystem::path& base) {
  auto p = path.begin();
  for (auto b = base.begin(); b != base.end(); ++b, ++p) {
    if (b->empty()) continue;
    if (p == path.end() || *p != *b) return false;
  }
  return true;
}

bool is_ico_extension(const std::filesystem::path& path) {
  const std::string extension = path.extension().string();
  // The extension includes its dot, so four characters are expected and the letters start at index
  // 1.
  if (extension.size() != 4) return false;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return lower(extension[1]) == 'i' && lower(extension[2]) == 'c' && lower(extension[3]) == 'o';
}

}  // namespace

std::optional<OemBranding> parse_oem_branding(std::string_view bytes, const std::filesystem::path& base_dir) {
  while (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  // The final false turns parse exceptions off; malformed text comes back as a discarded value,
  // tested next.
  nlohmann::json document = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (document.is_discarded() || !document.is_object()) return std::nullopt;
  const auto version = document.find("schema_version");
  // A version written as 1.0 or as a string is refused too, since the value must be an unsigned
  // integer.
  if (version == document.end() || !version->is_number_unsigned() || version->get<std::uint64_t>() != 1) {
    return std::nullopt;
  }
  const auto key = document.find("product_key");
  if (key == document.end() || !key->is_string()) return std::nullopt;
  std::string upper = key->get<std::string>();
  // The key may be written in any ASCII letter case: "tvl" is raised to "TVL" before the
  // comparison.
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  if (upper != kProductKey) return std::nullopt;
  return OemBranding{base_dir, std::move(document)};
}

std::optional<std::string> usable_branding_text(const nlohmann::json& document, std::string_view key) {
  const auto field = document.find(key);
  if (field == document.end() || !field->is_string()) return std::nullopt;
  const std::string& raw = field->get_ref<const std::string&>();
  const std::string_view text = trim_white_space(raw);
  if (text.empty()) return std::nullopt;
  std::size_t characters = 0;
  for (std::string_view rest = text; !rest.empty();) {
    std::size_t length = 0;
    // Trimming came first, so a tab at either end is dropped, while a tab between two words makes
    // the whole field unusable.
    if (is_control(decode(rest, length))) return std::nullopt;
    rest.remove_prefix(length);
    ++characters;
  }
  // The limit counts code points, not bytes: 100 letters of two bytes each take 200 bytes and
  // still pass.
  if (characters > kMaxTextCharacters) return std::nullopt;
  return std::string(text);
}

std::string branding_name_of(const std::optional<OemBranding>& branding) {
  if (!branding) return std::string(kProductName);
  std::string name = usable_branding_text(branding->document, "software_name").value_or(std::string(kProductName));
  // The company does not depend on software_name: when only the company is usable, it follows the
  // product's own name.
  if (const std::optional<std::string> company = usable_branding_text(branding->document, "company_name")) {
    name += " \xC2\xB7 ";
    name += *company;
  }
  return name;
}

std::optional<std::vector<std::uint8_t>> branding_icon_of(const std::optional<OemBranding>& branding) {
  if (!branding) return std::nullopt;
  const auto field = branding->document.find("icon_path");
  if (field == branding->document.end() || !field->is_string()) return std::nullopt;
  const std::filesystem::path relative(field->get<std::string>());
  // On Windows "C:logo.ico" and "\logo.ico" are not absolute, yet joining either could replace
  // part or all of base_dir, so root names and root directories are tested separately.
  if (relative.empty() || relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) {
    return std::nullopt;
  }
  std::error_code ec;
  // Resolving links and ".." must come before the folder test; otherwise "../logo.ico" would still
  // begin with the base folder's components. A file that does not exist ends here with an error.
  const std::filesystem::path icon = std::filesystem::canonical(branding->base_dir / relative, ec);
  if (ec) return std::nullopt;
  const std::filesystem::path base = std::filesystem::canonical(branding->base_dir, ec);
  if (ec || !starts_with_components(icon, base)) return std::nullopt;
  // This looks at the resolved path, so a link named logo.ico that leads to a file with another
  // extension is refused.
  if (!is_ico_extension(icon)) return std::nullopt;
  auto bytes = platform::read_bounded_file(icon, kBrandingIconCap);
  if (!bytes) return std::nullopt;
  return std::move(*bytes);
}

const std::optional<OemBranding>& load_oem_branding() {
  static std::once_flag once;
  static std::optional<OemBranding> branding;
  // Threads arriving during the first read wait for it. An early return counts as done, so a file
  // missing at first use is not looked for again.
  std::call_once(once, [] {
    const auto dir = i18n::executable_dir();
    if (!dir || dir->empty()) return;
    auto bytes = platform::read_bounded_text(*dir / "oem-branding.json", kBrandingFileCap);
    if (!bytes) return;
    branding = parse_oem_branding(*bytes, *dir);
  });
  return branding;
}

std::string branding_display_name() { return branding_name_of(load_oem_branding()); }

std::optional<std::vector<std::uint8_t>> branding_icon_bytes() { return branding_icon_of(load_oem_branding()); }

}  // namespace vorn::previewer
