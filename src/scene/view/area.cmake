# Views, cameras and layouts: the frame data and the per-view preparation (view), camera operations
# and extents (camera_ops), model tiles and wheel zoom (viewport_navigation), layouts, paper sheets,
# paper-space projection and preview overlays. The sources compile one by one, outside the library's
# unity batches: adding them must not move the batch borders of the other areas' files.
file(GLOB_RECURSE vorn_views_sources CONFIGURE_DEPENDS
     "${CMAKE_CURRENT_LIST_DIR}/*.cpp"
     "${PROJECT_SOURCE_DIR}/src/scene/camera_ops/*.cpp"
     "${PROJECT_SOURCE_DIR}/src/scene/viewport_navigation/*.cpp"
     "${PROJECT_SOURCE_DIR}/src/scene/layout/*.cpp"
     "${PROJECT_SOURCE_DIR}/src/scene/paper/*.cpp"
     "${PROJECT_SOURCE_DIR}/src/scene/project/*.cpp"
     "${PROJECT_SOURCE_DIR}/src/scene/preview/*.cpp")
list(FILTER vorn_views_sources EXCLUDE REGEX "/tests/|/gl/|/qt/")
set_source_files_properties(${vorn_views_sources} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
