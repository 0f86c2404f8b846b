/*
 * Folds a matrix into the placement stored in ACIS data by parsing it to a model, replacing the
 * body transform and serialising the model again.
 */
#include "zaruziru/entities/modeler_transform.hpp"

namespace zaruziru {

void transform_modeler_data(AcisData& data, const Matrix4& m) {
  std::optional<AcisModel> model = data.model();
  if (!model) return;
  const AcisTransform t = model->transform_matrix();
  // The old scale goes into the axes here, so the new transform is written with scale 1.
  const double scale = t[12];
  std::array<double, 9> axes{};
  for (int axis = 0; axis < 3; ++axis) {
    const Vector3 v{t[3 * axis] * scale, t[3 * axis + 1] * scale, t[3 * axis + 2] * scale};
    const Vector3 w = m.transform_vector(v);
    axes[3 * axis] = w.x;
    axes[3 * axis + 1] = w.y;
    axes[3 * axis + 2] = w.z;
  }
  const Vector3 moved = m.transform_vector({t[9], t[10], t[11]}) + Vector3{m.m[0][3], m.m[1][3], m.m[2][3]};
  model->set_body_transform(axes, {moved.x, moved.y, moved.z}, 1.0);
  AcisData out;
  out.sat_text = normalize_sat_text(write_sat(*model));
  data = std::move(out);
}

}  // namespace zaruziru
