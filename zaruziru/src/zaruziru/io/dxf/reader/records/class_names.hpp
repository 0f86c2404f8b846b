#pragma once

#include <string_view>

namespace zaruziru {

// The class name given to records kept as unknown entities or objects ("AcDbObject" by default).
std::string_view class_name_for_dxf_name(std::string_view dxf_name);

}  // namespace zaruziru
