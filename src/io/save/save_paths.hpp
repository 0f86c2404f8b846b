#pragma once

// The names a save works with beside its target: the hidden temporary file the drawing is written
// to first (and the making of it), the backup copy of the file it replaces, and the extension a chosen name is given.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "zaruziru/io/whole_file_write.hpp"

namespace vorn::io {

// True when the path's extension is exactly "dxf" in any ASCII letter case.
bool is_dxf_path(const std::filesystem::path& path);

// True when the path's extension is "dxf" or "dwg" in any ASCII letter case.
bool has_drawing_extension(const std::filesystem::path& path);

// A DWG file is never replaced, whichever way the save came: true when the target is no DXF file and
// something stands at it (zaruziru::dwg_target_taken). The save dialog and the save command ask it
// to offer a new name at once; the save itself refuses such a target before it writes.
bool is_existing_dwg_target(const std::filesystem::path& target);

// ".{stem}.vqs-save-{pid}-{counter}.{extension}" in the target's folder ("." without one); the stem
// "drawing" and the extension "dwg" when the target has none.
std::filesystem::path temp_save_path(const std::filesystem::path& target, std::uint64_t pid, std::uint64_t counter);

// The next number of the process-wide temporary name counter (0 first), so that saves running at
// once never share a temporary name.
std::uint64_t next_temp_save_counter();

// Makes `temp` the save's new temporary file beside the target (zaruziru::create_temporary): open
// for writing and reading back, never through a symbolic link (a name planted there fails instead
// of being written through), the next counter taken while the name exists.
std::error_code create_temp_save_file(const std::filesystem::path& target, zaruziru::TemporaryFile& temp);

// The backup of a replaced target: its whole name with ".bak" added (hall.dxf.bak), so that the
// backups of hall.dxf and hall.dwg stay apart and the hall.bak that other programs keep for hall.dwg
// is never overwritten by a DXF save.
std::filesystem::path backup_save_path(const std::filesystem::path& target);

// "dxf" when the suggested path's extension is dxf in any ASCII case, else "dwg".
std::string_view default_save_extension(const std::filesystem::path& suggested);

// The path kept when its extension is dxf or dwg in any ASCII case; otherwise its extension set
// (replaced or added) to `default_extension`.
std::filesystem::path ensure_drawing_extension(const std::filesystem::path& path, std::string_view default_extension);

}  // namespace vorn::io
