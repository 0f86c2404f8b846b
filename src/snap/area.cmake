# Object snapping: the settings, the search over the render wires near the cursor and the marker
# shapes. The sources compile in unity batches of their own area, so that adding one moves no other
# area's batch borders.
file(GLOB vorn_snap_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*.cpp")
set_source_files_properties(${vorn_snap_sources} PROPERTIES VORN_UNITY_AREA snap)

# The snap marker and selection rectangle painted with the toolkit (the main area's top layer).
find_package(Qt6 6.4 REQUIRED COMPONENTS Gui Widgets)
file(GLOB vorn_snap_qt_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/qt/*.cpp")
add_library(vorn_snap_qt ${vorn_library_kind} ${vorn_snap_qt_sources})
target_link_libraries(vorn_snap_qt PUBLIC vorn_viewer Qt6::Gui Qt6::Widgets)

if(VORN_TESTS)
  # Pixels of the overlay painted into an image.
  vorn_viewer_test_folder("${CMAKE_CURRENT_LIST_DIR}/tests/qt_overlay" vorn_viewer vorn_snap_qt Qt6::Gui)
  # The toolkit's libraries keep allocations for the whole process: the pixel tests' leak
  # suppressions serve this program too.
  if(TARGET snap_qt_overlay_tests)
    target_sources(snap_qt_overlay_tests PRIVATE "${PROJECT_SOURCE_DIR}/src/scene/pipeline/tests/gl/lsan_suppressions.cpp")
  endif()
endif()
