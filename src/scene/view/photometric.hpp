#pragma once

// Photometric light data: the numbers of an IES LM-63 photometric file, the eight-sample vertical
// distribution the mesh shader reads, and the tint of a colour temperature.

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::scene {

// Every piece between white space and commas that reads as a number, in order.
std::vector<double> collect_photometric_numbers(std::span<const std::string_view> lines);

// The intensity at the polar angles 0, 180/7, ..., 180 degrees, normalised to 0..1; none for a file
// without a usable TILT line, with a tilt file, with missing values or without any light.
std::optional<std::array<float, 8>> photometric_profile(std::string_view text);

// The folders beside a drawing where the web files of its lights are also looked for, in this order.
inline constexpr std::array<std::string_view, 6> kPhotometricFolders{"Photometric", "photometric", "Web",
                                                                     "web",         "Lights",      "lights"};
// Web files are small text files; a larger one is not read.
inline constexpr std::size_t kMaxPhotometricFileBytes = std::size_t{8} << 20;

// The profile of the web file a light names, found as pictures are (absolute, below the drawing's
// folder, beside it, in the web folders); none when it is missing, unreadable or unusable.
std::optional<std::array<float, 8>> photometric_file_profile(std::string_view stored,
                                                             const std::optional<std::filesystem::path>& drawing_folder);

// The factors a colour temperature (kelvin) multiplies the light's RGB with; (1, 1, 1) below 1000 K.
std::array<float, 3> colour_temperature_tint(double kelvin);

}  // namespace vorn::scene
