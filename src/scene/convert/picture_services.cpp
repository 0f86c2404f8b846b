#include "scene/convert/picture_services.hpp"

namespace vorn::convert {

// The picture loader is not linked yet: every named picture counts as present.
bool picture_available(std::string_view, const zaruziru::Document&) { return true; }

}  // namespace vorn::convert
