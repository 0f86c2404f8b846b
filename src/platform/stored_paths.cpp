/*
 * Turns file names as a drawing stores them into paths that exist on disk, one component at a
 * time. Splitting a name and spotting a foreign root work on the text alone, while find_entry
 * searches a single folder. resolve_stored_path chains find_entry, so the entry found for one
 * component is the folder searched for the next. find_referenced_file sits on top and also demands
 * a regular file, which the lookups below it do not. No state is kept between calls.
 */
#include "platform/stored_paths.hpp"

#include <algorithm>
#include <system_error>

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "platform/bounded_file.hpp"

namespace vorn::platform {

namespace {

bool same_folded(std::string_view a, std::string_view b) {
  const auto ua = icu::UnicodeString::fromUTF8(icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())));
  const auto ub = icu::UnicodeString::fromUTF8(icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())));
  return ua.caseCompare(ub, U_FOLD_CASE_DEFAULT) == 0;
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::vector<std::string> split_stored_path(std::string_view stored) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The loop runs one step past the last character, so that the end closes the final component
  // just as a separator would. For "a/b", i = 1 yields "a" and i = 3 yields "b".
  for (std::size_t i = 0; i <= stored.size(); ++i) {
    if (i == stored.size() || is_separator(stored[i])) {
      if (i > start) parts.emplace_back(stored.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

bool is_foreign_absolute(std::string_view stored) {
  const bool drive = stored.size() >= 2 && stored[1] == ':' &&
                     ((stored[0] >= 'A' && stored[0] <= 'Z') || (stored[0] >= 'a' && stored[0] <= 'z'));
  const bool share = stored.size() >= 2 && is_separator(stored[0]) && is_separator(stored[1]);
  return drive || share;
}

std::string stored_file_name(std::string_view stored) {
  const auto parts = split_stored_path(stored);
  return parts.empty() ? std::string() : parts.back();
}

std::optional<std::filesystem::path> find_entry(const std::filesystem::path& folder, std::string_view name) {
  if (name.empty()) return std::nullopt;
  std::error_code ec;
  const std::filesystem::path exact = folder / std::filesystem::path(std::string(name));
  // The listing below never contains "." or "..", so these two are settled here and never reach
  // the case-folded search.
  if (name == "." || name == ".." || std::filesystem::exists(exact, ec)) {
    if (std::filesystem::exists(exact, ec)) return exact;
    return std::nullopt;
  }
  std::vector<std::string> matches;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (same_folded(entry, name)) matches.push_back(entry);
  }
  if (matches.empty()) return std::nullopt;
  // A folder is listed in no set order, so the smallest name is taken to give the same answer each
  // time. With "B.png" and "b.PNG" present, "b.png" leads to "B.png".
  return folder / *std::min_element(matches.begin(), matches.end());
}

std::optional<std::filesystem::path> resolve_stored_path(std::string_view stored, const std::filesystem::path& base) {
  if (is_foreign_absolute(stored)) {
    const std::string name = stored_file_name(stored);
    return name.empty() ? std::nullopt : find_entry(base, name);
  }
  std::filesystem::path at = !stored.empty() && stored.front() == '/' ? std::filesystem::path("/") : base;
  const auto parts = split_stored_path(stored);
  if (parts.empty()) return std::nullopt;
  for (const auto& part : parts) {
    auto next = find_entry(at, part);
    if (!next) return std::nullopt;
    // The spelling on disk replaces the stored one before the next step: "pics/logo.PNG" goes
    // through Pics to Pics/Logo.png.
    at = std::move(*next);
  }
  return at;
}

std::optional<std::filesystem::path> find_referenced_file(std::string_view stored,
                                                          const std::optional<std::filesystem::path>& folder) {
  if (stored.empty()) return std::nullopt;
  const std::filesystem::path as_given(stored);
  if (as_given.is_absolute() && is_regular_path(as_given)) return as_given;
  if (!folder) return std::nullopt;
  // A folder can match the stored name too; the regular-file test then lets the search go on to
  // the last component.
  if (auto below = resolve_stored_path(stored, *folder); below && is_regular_path(*below)) return below;
  const std::string last = stored_file_name(stored);
  if (last.empty()) return std::nullopt;
  if (auto beside = find_entry(*folder, last); beside && is_regular_path(*beside)) return beside;
  return std::nullopt;
}

}  // namespace vorn::platform
