#pragma once

// Finding a picture file that a drawing names: an absolute name, the name below the drawing's folder,
// its last component beside the drawing and in the usual picture folders. Names written on Windows
// (either separator, another letter case, drive letters) are looked up as platform/stored_paths.hpp
// describes; nothing is ever resolved against the working folder.

#include <array>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "scene/model/image_model.hpp"
#include "scene/model/picture_loader.hpp"

namespace vorn::scene {

// The folders beside a drawing where its pictures are also looked for, in this order.
inline constexpr std::array<std::string_view, 4> kPictureFolders{"Textures", "textures", "Materials", "materials"};

// The first candidate that names an existing regular file; else why none does: "not found beside
// the drawing", or "not a regular file: " and the first candidate that exists as something else (a
// folder, a device, a FIFO); empty for an empty text. The drawing folder may be empty (unknown):
// then only an absolute name can be found. An http(s) address is searched like any name, by its last
// component beside the drawing (material maps and photometric files are found so); the pictures that
// are fetched from an address do not come here with it.
std::expected<std::filesystem::path, std::string> find_picture_file(
    std::string_view stored, const std::filesystem::path& drawing_folder,
    std::span<const std::string_view> folder_names = kPictureFolders);

// A picture named by a drawing: an http(s) address (any letter case) goes to fetch_remote_image as it is, any other
// text is searched as above and the found file's path is fetched. A picture left out says why
// (empty for an empty text).
PictureLoad load_texture_image(std::string_view stored, const std::filesystem::path& drawing_folder);

}  // namespace vorn::scene
