# The sweep tessellator of large polygon fills (GLU's; no GL context is needed for it).
find_library(VORN_GLU_LIBRARY NAMES GLU REQUIRED)
find_path(VORN_GLU_INCLUDE_DIR GL/glu.h REQUIRED)
target_include_directories(vorn_viewer PRIVATE "${VORN_GLU_INCLUDE_DIR}")
target_link_libraries(vorn_viewer PRIVATE "${VORN_GLU_LIBRARY}")

# The geometric entity converters compile one by one, outside the library's unity batches: the
# batches are cut from the sorted list of every source, and files added here would otherwise move
# the boundaries of every batch after them.
file(GLOB_RECURSE geometric_entity_sources CONFIGURE_DEPENDS
  "${CMAKE_CURRENT_SOURCE_DIR}/entities/common/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/entities/lwpolyline/*.cpp"
  "${CMAKE_CURRENT_SOURCE_DIR}/entities/polyline/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/entities/spline/*.cpp"
  "${CMAKE_CURRENT_SOURCE_DIR}/entities/mesh/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/entities/hatch/*.cpp"
  "${CMAKE_CURRENT_SOURCE_DIR}/entities/mline/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/entities/solid/*.cpp"
  "${CMAKE_CURRENT_SOURCE_DIR}/entities/shape/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/entities/extended/*.cpp"
  "${CMAKE_CURRENT_SOURCE_DIR}/entities/grips/*.cpp")
list(FILTER geometric_entity_sources EXCLUDE REGEX "/tests/")
set_source_files_properties(${geometric_entity_sources} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
