# The GPU pipelines. The pass lists, tables, batching and uniform packing live in vorn_viewer (no GL
# headers); the device layer under gl/ and the drawing-area widget are the library vorn_gpu, the only
# code that includes OpenGL headers.

find_package(Qt6 6.4 REQUIRED COMPONENTS Gui Widgets OpenGL OpenGLWidgets)
find_package(OpenGL REQUIRED)

file(GLOB_RECURSE vorn_gpu_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/gl/*.cpp" "${CMAKE_CURRENT_LIST_DIR}/qt/*.cpp")
list(FILTER vorn_gpu_sources EXCLUDE REGEX "/tests/")
add_library(vorn_gpu ${vorn_library_kind} ${vorn_gpu_sources})
set_target_properties(vorn_gpu PROPERTIES AUTOMOC ON UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
target_link_libraries(vorn_gpu PUBLIC vorn_viewer Qt6::Gui Qt6::Widgets Qt6::OpenGL Qt6::OpenGLWidgets OpenGL::GL)

if(VORN_TESTS)
  # Pixel tests: an OpenGL 4.5 context on the X display (scripts/test starts a virtual one).
  vorn_viewer_test_folder("${CMAKE_CURRENT_LIST_DIR}/tests/gl" vorn_viewer vorn_gpu Qt6::Gui Qt6::Widgets Qt6::OpenGL)
  # The pixel tests read drawings through the document library, whose names (slots, signals) the
  # toolkit's keyword macros would otherwise rewrite.
  target_compile_definitions(scene_pipeline_gl_tests PRIVATE QT_NO_KEYWORDS)
endif()
