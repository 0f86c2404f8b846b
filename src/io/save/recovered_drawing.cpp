/*
 * Decides from the load results whether a drawing counts as recovered, and whether a save would
 * then hit its own source.
 */
#include "io/save/recovered_drawing.hpp"

#include "io/read_summary_fields.hpp"
#include "io/referenced_paths.hpp"
#include "io/save/save_paths.hpp"

namespace vorn::io {

bool opened_as_recovered(const std::filesystem::path& path, const LoadPayload& payload) {
  if (!payload.source_stamp) return true;
  // One reference with any status other than Bound is enough.
  for (const auto& report : payload.xref_reports)
    if (report.status != XrefStatus::Bound) return true;
  if (payload.read_summary && !summary_is_clean(*payload.read_summary)) return true;
  if (payload.corrupt_dropped > 0 || payload.xref_dropped > 0) return true;
  return !has_drawing_extension(path);
}

// A drawing without a path has no source to overwrite; that test also guards the dereference.
bool saves_over_recovered_source(bool recovered, const std::optional<std::filesystem::path>& document_path,
                                 const std::filesystem::path& target) {
  return recovered && document_path && paths_refer_to_same_file(*document_path, target);
}

}  // namespace vorn::io
