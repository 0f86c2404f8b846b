#pragma once

// One application's extended data on an entity, replaced as a whole: the media tools tag the
// inserts of their attachments with it.

#include <optional>
#include <string_view>
#include <vector>

#include "zaruziru/document/document.hpp"

namespace vorn::previewer {

// With values, the entity ends up with exactly one group of that application holding them (the
// application id registered first); without, with none of that application's data.
void ensure_app_id(zaruziru::Document& document, zaruziru::Handle entity, std::string_view application,
                   const std::optional<std::vector<zaruziru::ExtendedDataValue>>& values);

}  // namespace vorn::previewer
