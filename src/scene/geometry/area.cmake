# The sweep tessellator of large polygon fills (GLU's; no GL context is needed for it).
find_library(VORN_GLU_LIBRARY NAMES GLU REQUIRED)
find_path(VORN_GLU_INCLUDE_DIR GL/glu.h REQUIRED)
target_include_directories(vorn_viewer PRIVATE "${VORN_GLU_INCLUDE_DIR}")
target_link_libraries(vorn_viewer PRIVATE "${VORN_GLU_LIBRARY}")

# The plane and polygon helpers compile one by one, outside the library's unity batches, as the
# geometric entity converters do (src/scene/convert/area.cmake).
file(GLOB scene_geometry_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*.cpp")
set_source_files_properties(${scene_geometry_sources} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
