#pragma once

// A drawing that was only partly read (a damaged file, references that did not bind, entities left
// out) is a recovered drawing: saving it over the file it came from could replace a file the
// program did not fully understand with less than it held, so such a save is refused and the
// drawing can only be saved under a new name. The application asks these two questions before it
// starts a save and shows "save.recoveryOverwrite" when the second says yes.

#include <filesystem>
#include <optional>

#include "io/open_result.hpp"

namespace vorn::io {

// True when the open counts as recovered: no stamp of the file could be taken, a reference did not
// bind, the read was not clean (failed sections, errors, or a stream that ended early), entities were
// left out for unusable geometry, or the file is neither a .dwg nor a .dxf file.
bool opened_as_recovered(const std::filesystem::path& path, const LoadPayload& payload);

// True when a recovered drawing would be saved over the file it was read from.
bool saves_over_recovered_source(bool recovered, const std::optional<std::filesystem::path>& document_path,
                                 const std::filesystem::path& target);

}  // namespace vorn::io
