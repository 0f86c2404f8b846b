// The step of frame building that hands a viewport its refresh mark: a viewport marked for refresh
// is built afresh once, by the next frame that shows it.

#include "scene/mod/scene.hpp"
#include "scene/view/viewport_build.hpp"
#include "scene/view/viewport_request.hpp"

namespace vorn::scene {

std::optional<ViewportData> Scene::viewport_cache_entry(DrawingViews& views, const ViewportRequest& request,
                                                        ViewportBuildInputs inputs) {
  // A caller that forces the build itself counts as well.
  inputs.force = viewport_refresh_marks.erase(viewport_key(request)) > 0 || inputs.force;
  return build_viewport_data(*this, views, request, inputs);
}

}  // namespace vorn::scene
