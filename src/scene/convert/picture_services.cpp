#include "scene/convert/picture_services.hpp"

#include "scene/convert/referenced_paths.hpp"
#include "scene/model/picture_search.hpp"

namespace vorn::convert {

// The picture cache remembers every answer until the next drawing load, so asking twice costs one
// load; addresses are fetched only when the user allows remote pictures.
bool picture_available(std::string_view stored_path, const zaruziru::Document& document) {
  const auto folder = drawing_directory(document);
  return scene::load_texture_image(stored_path, folder.value_or(std::filesystem::path())).has_value();
}

}  // namespace vorn::convert
