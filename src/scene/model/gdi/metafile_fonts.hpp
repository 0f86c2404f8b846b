#pragma once

// The installed TrueType faces as the picture library's metafile text asks for them: families
// found by loose names, the em metrics of a face, filled glyphs and whole shaped lines.

#include "scene/model/gdi/metafile_text.hpp"

namespace vorn::text {

scene::gdi::MetafileFontServices metafile_font_services_of_text_library();

}  // namespace vorn::text
