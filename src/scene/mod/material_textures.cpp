/*
 * Turns a material's map into a texture description with its picture attached where one is
 * available. A file picture goes from the search through a process-wide cache keyed by resolved
 * path, while a procedural checker is painted anew for each map. The cache functions share one
 * mutex, and pictures are handed out as shared pointers, so emptying the cache does not invalidate
 * those still in use.
 */
#include "scene/mod/material_textures.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/bounded_file.hpp"
#include "scene/model/picture_limits.hpp"
#include "scene/model/picture_loader.hpp"
#include "scene/model/picture_search.hpp"

namespace vorn::scene {

namespace {

using TextureImagePtr = std::shared_ptr<const MaterialImage>;

// Resolved path to the picture, or to none for a file that could not be read or decoded (never
// tried again until the cache is emptied).
struct TextureCache {
  // Guards both members below, which must change together: bytes is the sum of texture_bytes over
  // the entries.
  std::mutex lock;
  std::map<std::string, TextureImagePtr> entries;
  std::size_t bytes = 0;
};

// Created on first use and never destroyed, so it stays usable while other static objects are torn
// down at exit.
TextureCache& texture_cache() {
  static TextureCache* c = new TextureCache;
  return *c;
}

// A remembered failure is a null image and counts as 0 bytes.
std::size_t texture_bytes(const TextureImagePtr& image) { return image && image->rgba ? image->rgba->size() : 0; }

TextureImagePtr load_texture_file(const std::filesystem::path& path, const std::string& name) {
  const auto bytes = platform::read_bounded_file(path, kMaxPictureFileBytes);
  if (!bytes) {
    trace_picture_failure(name, platform::bounded_read_error_text(bytes.error(), kMaxPictureFileBytes));
    return nullptr;
  }
  const PictureLoad decoded = decode_loaded_picture(*bytes, "", name, kMaxLoadedSide);
  if (!decoded || !decoded->pixels) return nullptr;
  auto image = std::make_shared<MaterialImage>();
  image->width = decoded->width;
  image->height = decoded->height;
  image->rgba = decoded->pixels;
  image->path = name;
  return image;
}

TextureImagePtr cached_file_image(const std::filesystem::path& found) {
  // Resolving links and relative parts lets different spellings of one path share an entry; when
  // that fails, the path as found becomes the key.
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::canonical(found, error);
  if (error) resolved = found;
  const std::string key = resolved.string();
  TextureCache& c = texture_cache();
  {
    // The lock is held for the lookup only, so reading and decoding a file does not hold up other
    // threads. Two threads may then decode the same file at once, which the insertion below allows
    // for.
    const std::scoped_lock guard(c.lock);
    if (const auto it = c.entries.find(key); it != c.entries.end()) return it->second;
  }
  TextureImagePtr image = load_texture_file(resolved, key);
  const std::scoped_lock guard(c.lock);
  // With 200 MiB held, a new picture of 100 MiB drops every entry and leaves 100 MiB counted.
  if (c.bytes + texture_bytes(image) > kMaterialTextureBudget) {
    c.entries.clear();
    c.bytes = 0;
  }
  // Another thread may have stored this path in the meantime; its bytes come off before the entry
  // is replaced, or they would be counted twice.
  if (const auto it = c.entries.find(key); it != c.entries.end()) c.bytes -= texture_bytes(it->second);
  c.entries[key] = image;
  c.bytes += texture_bytes(image);
  return image;
}

std::array<float, 3> checker_colour(const zaruziru::MaterialColor& colour, float grey) {
  std::array<float, 3> rgb{grey, grey, grey};
  // The stored value packs red, green and blue from the high byte down and ignores the top 8 bits:
  // 0xFF8000 gives about (1.0, 0.5, 0.0). Otherwise the given grey stays.
  if (colour.method == 1 && colour.value) {
    const auto v = static_cast<std::uint32_t>(*colour.value);
    rgb = {static_cast<float>((v >> 16) & 0xff) / 255.0f, static_cast<float>((v >> 8) & 0xff) / 255.0f,
           static_cast<float>(v & 0xff) / 255.0f};
  }
  // The factor darkens the fallback grey as well: 0.2 with a factor of 0.5 becomes 0.1.
  const auto factor = static_cast<float>(std::clamp(colour.factor, 0.0, 1.0));
  for (float& c : rgb) c *= factor;
  return rgb;
}

std::uint8_t channel_byte(float c) {
  // Halves away from zero, as std::round does.
  return static_cast<std::uint8_t>(std::round(std::clamp(c, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

MaterialImage procedural_checker(const zaruziru::ProceduralMap& procedural) {
  const std::array<float, 3> a = checker_colour(procedural.color1, 0.2f);
  const std::array<float, 3> b = checker_colour(procedural.color2, 0.8f);
  auto pixels = std::make_shared<std::vector<std::uint8_t>>(64 * 64 * 4);
  for (std::size_t r = 0; r < 64; ++r) {
    for (std::size_t c = 0; c < 64; ++c) {
      // Squares are 8 pixels wide, 8 to a side. Pixel (0, 8) has the sum 0 + 1, which is odd, and
      // takes the second colour; (8, 8) has 1 + 1 and takes the first.
      const std::array<float, 3>& rgb = ((r / 8 + c / 8) % 2 == 1) ? b : a;
      std::uint8_t* px = pixels->data() + (r * 64 + c) * 4;
      px[0] = channel_byte(rgb[0]);
      px[1] = channel_byte(rgb[1]);
      px[2] = channel_byte(rgb[2]);
      px[3] = 255;
    }
  }
  return {64, 64, std::move(pixels), "procedural:" + std::to_string(procedural.kind)};
}

MeshTextureMap material_texture_path(const zaruziru::MaterialMap& map,
                                     const std::optional<std::filesystem::path>& drawing_folder) {
  MeshTextureMap out;
  out.blend_factor = static_cast<float>(std::clamp(map.blend_factor, 0.0, 1.0));
  out.projection = map.projection;
  out.tiling = map.tiling;
  out.auto_transform = map.auto_transform;
  for (std::size_t i = 0; i < 16; ++i) out.transform[i] = static_cast<float>(map.transform[i]);
  out.source = map.source;
  out.file_name = map.file_name;
  out.procedural = map.procedural.has_value();
  // Only source 1 searches for a file; without a drawing folder the search gets an empty path.
  if (map.source == 1) {
    const auto found = find_picture_file(map.file_name, drawing_folder.value_or(std::filesystem::path{}));
    if (found) out.image = cached_file_image(*found);
  }
  // Also steps in when a file was looked for without success, provided the map carries procedural
  // data.
  if (!out.image && map.procedural) out.image = std::make_shared<const MaterialImage>(procedural_checker(*map.procedural));
  return out;
}

void clear_material_texture_cache() {
  TextureCache& c = texture_cache();
  const std::scoped_lock guard(c.lock);
  c.entries.clear();
  c.bytes = 0;
}

// Counts remembered failures too, so this can grow while the byte total stays put.
std::size_t material_texture_cache_count() {
  TextureCache& c = texture_cache();
  const std::scoped_lock guard(c.lock);
  return c.entries.size();
}

std::size_t material_texture_cache_bytes() {
  TextureCache& c = texture_cache();
  const std::scoped_lock guard(c.lock);
  return c.bytes;
}

}  // namespace vorn::scene
