# Object snapping: the settings, the search over the render wires near the cursor, and the marker
# overlay painted over the drawing widget (the `qt` folder, a target of its own). The library's
# sources compile one by one, outside the unity batches, so that adding them moves no other
# area's batch borders.
file(GLOB vorn_snap_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*.cpp")
set_source_files_properties(${vorn_snap_sources} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
