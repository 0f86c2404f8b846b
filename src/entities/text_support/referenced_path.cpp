/*
 * Tries the name as it stands, then lets platform::resolve_stored_path look in the drawing's
 * folder for the whole name and then for its last component; the first hit is returned.
 */
#include "entities/text_support/referenced_path.hpp"

#include <system_error>

#include "platform/stored_paths.hpp"

namespace vorn::text {

std::optional<std::string> resolve_referenced_path(std::string_view name,
                                                   const std::optional<std::filesystem::path>& drawing_folder) {
  if (name.empty()) return std::nullopt;
  // With ec a failed check reads as absent instead of throwing.
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::path(name), ec)) return std::string(name);
  if (!drawing_folder) return std::nullopt;
  if (auto found = platform::resolve_stored_path(name, *drawing_folder)) return found->string();
  const std::string last = platform::stored_file_name(name);
  if (!last.empty())
    if (auto found = platform::resolve_stored_path(last, *drawing_folder)) return found->string();
  return std::nullopt;
}

}  // namespace vorn::text
