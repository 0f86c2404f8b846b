# Views, cameras and layouts: the frame data, the views a layout's frame draws (its tiles or its
# paper sheet and viewports), the per-view preparation and preview overlays (view), camera operations
# (camera_ops), model tiles, wheel zoom and the true-size anchor (viewport_navigation) and the
# paper-space projection (project). The sources compile in unity batches of their own
# area: adding one must not move the batch borders of the other areas' files.
file(GLOB_RECURSE vorn_views_sources CONFIGURE_DEPENDS
     "${CMAKE_CURRENT_LIST_DIR}/*.cpp"
     "${PROJECT_SOURCE_DIR}/src/scene/camera_ops/*.cpp"
     "${PROJECT_SOURCE_DIR}/src/scene/viewport_navigation/*.cpp"
     "${PROJECT_SOURCE_DIR}/src/scene/project/*.cpp"
     # The materials and visual styles of the Scene's meshes, which the views draw with.
     "${PROJECT_SOURCE_DIR}/src/scene/mod/materials.cpp"
     "${PROJECT_SOURCE_DIR}/src/scene/mod/material_textures.cpp"
     "${PROJECT_SOURCE_DIR}/src/scene/mod/visual_style.cpp")
list(FILTER vorn_views_sources EXCLUDE REGEX "/tests/|/gl/|/frame_source/")
set_source_files_properties(${vorn_views_sources} PROPERTIES VORN_UNITY_AREA views)

# The drawing area's frame source over the views: code over the GUI toolkit, outside vorn_viewer.
file(GLOB vorn_views_frame_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/frame_source/*.cpp")
add_library(vorn_views_gl ${vorn_library_kind} ${vorn_views_frame_sources})
target_link_libraries(vorn_views_gl PUBLIC vorn_gpu)
# The document library names a variable `slots`: the toolkit's keyword macros stay off here.
target_compile_definitions(vorn_views_gl PRIVATE QT_NO_KEYWORDS)

if(VORN_TESTS)
  # Whole drawings on screen: read, fitted, drawn offscreen and compared with an independent renderer
  # (python3 with ezdxf); needs an X display.
  set(view_drawings "${PROJECT_SOURCE_DIR}/src/scene/tests/view_drawings")
  vorn_viewer_test_folder("${view_drawings}" vorn_viewer vorn_views_gl vorn_gpu Qt6::Gui Qt6::Widgets Qt6::OpenGL
                          COST 180 SHARDS 3)
  if(TARGET scene_view_drawings_tests)
    target_sources(scene_view_drawings_tests PRIVATE "${PROJECT_SOURCE_DIR}/src/scene/pipeline/tests/gl/lsan_suppressions.cpp")
    target_compile_definitions(scene_view_drawings_tests PRIVATE VORN_SAMPLES_DIR="${PROJECT_SOURCE_DIR}/samples"
                               QT_NO_KEYWORDS)
    # Every run (the shards of the two locales) keeps its reference pictures and failed frames in the
    # same folder beside the program: one at a time.
    foreach(shard 0 1 2)
      set_tests_properties(scene_view_drawings_tests.shard${shard} locale_tr.scene_view_drawings_tests.shard${shard}
                           PROPERTIES RESOURCE_LOCK scene_view_drawings)
    endforeach()
  endif()
endif()
