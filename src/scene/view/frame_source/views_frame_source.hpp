#pragma once

// Binds a drawing area to an opened drawing's views: every paint builds the frame's Primitive from
// the Scene and the DrawingViews, prepares its viewports on the GPU and hands the encoded frame to
// the render step. The application keeps the Scene and the DrawingViews; the callbacks fetch them on
// each paint (none: an empty frame). While `hold` answers true (a drawing installed but not yet
// fitted), the area keeps the picture it shows and nothing is prepared.
//
//   area->set_frame_source(views_frame_source(
//       [&app] { return app.scene.get(); }, [&app] { return &app.views; }, [&app] { return app.frame_settings(); }));

#include <functional>
#include <memory>

// The document library's headers come before the toolkit's, whose keyword macros (unless
// QT_NO_KEYWORDS is defined) would rewrite names in them.
#include "scene/view/viewport_build.hpp"
#include "scene/pipeline/gl/drawing_area.hpp"

namespace vorn::scene {

using SceneAccess = std::function<Scene*()>;
using ViewsAccess = std::function<DrawingViews*()>;
using SettingsAccess = std::function<FrameSettings()>;
using HoldAccess = std::function<bool()>;

pipeline::FrameSource views_frame_source(SceneAccess scene, ViewsAccess views, SettingsAccess settings = {},
                                         HoldAccess hold = {});

}  // namespace vorn::scene
