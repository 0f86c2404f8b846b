#pragma once

// The product's per-user folders. They are named "vorn"; earlier releases named them "Tavrostel"
// (panel settings, languages) and "Quorvane" (the folder the file dialogs last used). What such a
// folder holds is carried over on first use, so that nobody loses their settings to the rename.

#include <filesystem>
#include <string_view>

namespace vorn::platform {

inline constexpr std::string_view kProductFolder = "vorn";

// `base`/vorn/`relative`. While nothing is there yet and an earlier release's folder under `base`
// holds `relative` (a file or a folder), that is copied in first; the earlier copy stays for the
// earlier release. A copy that fails leaves the new place as it found it (a partial copy is
// removed), and the earlier copy is not read in its stead: the caller reads the new place, which
// then holds nothing.
std::filesystem::path product_path(const std::filesystem::path& base, const std::filesystem::path& relative);

}  // namespace vorn::platform
