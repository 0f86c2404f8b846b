#pragma once

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/embedded/acis/acis_model.hpp"

namespace zaruziru {

// Combines the matrix into the body transform of the ACIS data and stores the result as SAT text
// (SAB data becomes SAT). Data that cannot be read is left as it is.
void transform_modeler_data(AcisData& data, const Matrix4& m);

}  // namespace zaruziru
