/*
 * Empties the two caches one after the other, with no lock held across both calls.
 */
#include "scene/model/picture_caches.hpp"

#include "scene/model/pdf_rasterizer.hpp"
#include "scene/model/picture_loader.hpp"

namespace vorn::scene {

void clear_picture_caches() {
  clear_picture_cache();
  clear_pdf_page_cache();
}

}  // namespace vorn::scene
