#pragma once

namespace vorn::scene {

// Empties the picture cache and the PDF page cache: the drawing loader calls it before it gathers a
// freshly read document, so that every (re)load reads its pictures and pages again.
void clear_picture_caches();

}  // namespace vorn::scene
