#pragma once

// A reseller's name, company and icon from "oem-branding.json" beside the program, read once and
// kept for the run; without a usable file the product's own name and icon stand.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vorn::previewer {

// The product's short code that a branding file must name.
inline constexpr std::string_view kProductKey = "TVL";
inline constexpr std::string_view kProductName = "vorn";
// Branding files and their icons larger than these are never read.
inline constexpr std::size_t kBrandingFileCap = 32768;
inline constexpr std::size_t kBrandingIconCap = 2097152;

struct OemBranding {
  std::filesystem::path base_dir;
  nlohmann::json document;
};

// The branding of the file's bytes found in `base_dir`; none when the bytes are not a JSON object
// of schema 1 naming this product (leading byte-order marks are skipped).
std::optional<OemBranding> parse_oem_branding(std::string_view bytes, const std::filesystem::path& base_dir);

// The text of a field when it is usable: a string that, trimmed, is not empty, has at most 100
// characters and no control character.
std::optional<std::string> usable_branding_text(const nlohmann::json& document, std::string_view key);

// The name for the titles: the branded name (or the product's), " · " and the company when given.
std::string branding_name_of(const std::optional<OemBranding>& branding);

// The icon file's bytes when the branding names one inside its folder, with the extension "ico",
// at most 2 MiB.
std::optional<std::vector<std::uint8_t>> branding_icon_of(const std::optional<OemBranding>& branding);

// The branding beside the running program, read on first use.
const std::optional<OemBranding>& load_oem_branding();
std::string branding_display_name();
std::optional<std::vector<std::uint8_t>> branding_icon_bytes();

}  // namespace vorn::previewer
