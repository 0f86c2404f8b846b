#pragma once

// The settings file on disk: where it lives, how its text is read strictly and how the record is
// written back whole. The record itself is declared with the start-up read in display_settings.hpp.

#include <expected>
#include <filesystem>
#include <string>

#include "previewer/panels/settings/display_settings.hpp"

namespace vorn::previewer {

// The record as the file's text: one member per line in the record's order, two-space indent, no
// final line break. A value that cannot be stored (infinite, not a number) is written as that
// key's default, and text that is not UTF-8 has its bad bytes replaced, so that whatever is
// written reads back.
std::string settings_file_text(const DisplayCalibration& record);

// Writes the record to `path`, creating its folder first; the old file is replaced only by a
// complete new one. The error is the system's message.
std::expected<void, std::string> write_settings_file_to(const std::filesystem::path& path,
                                                        const DisplayCalibration& record);

// The same at settings_file_path().
std::expected<void, std::string> write_settings_file(const DisplayCalibration& record);

}  // namespace vorn::previewer
