# The geometric entity converters compile one by one, outside the library's unity batches: the
# batches are cut from the sorted list of every source, and files added here would otherwise move
# the boundaries of every batch after them.
file(GLOB geometric_entity_sources CONFIGURE_DEPENDS
  "${CMAKE_CURRENT_LIST_DIR}/lwpolyline/*.cpp" "${CMAKE_CURRENT_LIST_DIR}/polyline/*.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/spline/*.cpp" "${CMAKE_CURRENT_LIST_DIR}/mesh/*.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/hatch/hatch_outline.cpp" "${CMAKE_CURRENT_LIST_DIR}/mline/*.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/solid/solid_outline.cpp" "${CMAKE_CURRENT_LIST_DIR}/shape/*.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/extended/*.cpp")
set_source_files_properties(${geometric_entity_sources} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

# The built-in hatch pattern list compiles with the entity-editing area, whose hatch tool lists it.
set_source_files_properties("${CMAKE_CURRENT_LIST_DIR}/hatch/hatch_pattern_list.cpp" PROPERTIES VORN_UNITY_AREA modify)
