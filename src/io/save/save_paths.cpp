/*
 * Works out the names a save needs from its target path, mostly by pure path and string handling.
 * create_temp_save_file joins the pieces: process id, shared atomic counter and temp_save_path
 * give each candidate name for the new file.
 */
#include "io/save/save_paths.hpp"

#include <atomic>

#include <unistd.h>

#include <fmt/format.h>

#include "zaruziru/basic_types/text_encoding.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dwg/dwg_writer.hpp"

namespace vorn::io {

namespace {

// The extension without its dot, as the bytes of the name give it.
std::string extension_of(const std::filesystem::path& path) {
  // The extension comes with its dot, so "hall.dxf" gives "dxf". A file named just ".dxf" has no
  // extension by the rules of std::filesystem and gives an empty string.
  std::string extension = path.extension().string();
  if (!extension.empty()) extension.erase(0, 1);
  return extension;
}

bool has_extension(const std::filesystem::path& path, std::string_view wanted) {
  const std::string extension = extension_of(path);
  return extension.size() == wanted.size() && zaruziru::ascii_iequals(extension, wanted);
}

// Name pieces shown as text: invalid UTF-8 in a file name is replaced.
std::string as_text(const std::string& bytes) { return zaruziru::decode_text(bytes, zaruziru::TextEncoding::Utf8); }

}  // namespace

bool is_dxf_path(const std::filesystem::path& path) { return has_extension(path, "dxf"); }

bool has_drawing_extension(const std::filesystem::path& path) {
  return has_extension(path, "dxf") || has_extension(path, "dwg");
}

bool is_existing_dwg_target(const std::filesystem::path& target) {
  // Whatever does not end in dxf is treated as DWG here, so "hall" and "hall.txt" are tested as
  // well.
  return !is_dxf_path(target) && zaruziru::dwg_target_taken(target);
}

std::filesystem::path temp_save_path(const std::filesystem::path& target, std::uint64_t pid, std::uint64_t counter) {
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  const std::string stem = target.has_stem() ? as_text(target.stem().string()) : std::string("drawing");
  const std::string extension_bytes = extension_of(target);
  const std::string extension = extension_bytes.empty() ? std::string("dwg") : as_text(extension_bytes);
  // For "plans/hall.dxf", pid 41 and counter 3 this is "plans/.hall.vqs-save-41-3.dxf".
  return folder / fmt::format(".{}.vqs-save-{}-{}.{}", stem, pid, counter, extension);
}

std::uint64_t next_temp_save_counter() {
  static std::atomic<std::uint64_t> counter{0};
  // fetch_add returns the value before the addition, so concurrent callers get different numbers.
  return counter.fetch_add(1);
}

std::error_code create_temp_save_file(const std::filesystem::path& target, zaruziru::TemporaryFile& temp) {
  const auto pid = static_cast<std::uint64_t>(::getpid());
  // The counter is taken inside the lambda, so each call of it yields a new name.
  return zaruziru::create_temporary(temp, [&] { return temp_save_path(target, pid, next_temp_save_counter()); });
}

std::filesystem::path backup_save_path(const std::filesystem::path& target) {
  std::filesystem::path backup = target;
  // Appends to the file name itself; replace_extension would turn hall.dxf into hall.bak.
  backup += ".bak";
  return backup;
}

std::string_view default_save_extension(const std::filesystem::path& suggested) {
  return is_dxf_path(suggested) ? "dxf" : "dwg";
}

std::filesystem::path ensure_drawing_extension(const std::filesystem::path& path, std::string_view default_extension) {
  if (has_drawing_extension(path)) return path;
  std::filesystem::path out = path;
  // Whatever follows the last dot is lost: "hall.v2" becomes "hall.dwg" with the default "dwg".
  out.replace_extension(default_extension);
  return out;
}

}  // namespace vorn::io
