# The interactive application: its state, messages, update and subscription, and the shell over the
# GUI toolkit (qt/) that runs them. A library of its own, linked by the executable's interactive role;
# vorn_viewer stays free of the toolkit.

find_package(Qt6 6.4 REQUIRED COMPONENTS Gui Widgets)

file(GLOB_RECURSE vorn_previewer_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*.cpp")
# The media viewer's web host is a library of its own (media_viewer/part.cmake): only the host
# program links it and the web engine under it.
list(FILTER vorn_previewer_sources EXCLUDE REGEX "/tests/|/web_host/")
add_library(vorn_previewer ${vorn_library_kind} ${vorn_previewer_sources})
set_target_properties(vorn_previewer PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
target_link_libraries(vorn_previewer PUBLIC vorn_viewer vorn_io_qt vorn_gpu vorn_views_gl vorn_keys_qt vorn_snap_qt Qt6::Gui Qt6::Widgets)
# The toolkit's keyword macros (slots, signals, emit) would rewrite names of the document library's
# headers in the same unity batches.
target_compile_definitions(vorn_previewer PUBLIC QT_NO_KEYWORDS)
# Tasks are brace-built records whose fields change as the application grows: a value landing in the
# wrong field (a function in a flag) must stop the build, not warn.
target_compile_options(vorn_previewer PRIVATE -Werror=narrowing)

# Folders of the application that need more (packages, data paths, test programs) say so in a
# part.cmake of their own.
file(GLOB vorn_previewer_parts CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*/part.cmake")
list(SORT vorn_previewer_parts)
foreach(part_file ${vorn_previewer_parts})
  include("${part_file}")
endforeach()

if(VORN_TESTS)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
  # The state and its update without windows.
  vorn_viewer_test_folder("${CMAKE_CURRENT_LIST_DIR}/tests/core" vorn_previewer)
  # The settings panels, calibration, monitors and fullscreen presets.
  include("${CMAKE_CURRENT_LIST_DIR}/panels/panels.cmake")
  # The application in a real window under the X display (scripts/test starts Xvfb), and the
  # executable driven from outside.
  # The window tests take four to five minutes under the sanitizers: two shards keep each run well
  # inside the limit of one test program.
  vorn_viewer_test_folder("${CMAKE_CURRENT_LIST_DIR}/tests/window" vorn_previewer Qt6::Test SHARDS 2)
  if(TARGET previewer_window_tests)
    target_compile_definitions(previewer_window_tests PRIVATE VORN_EXECUTABLE="$<TARGET_FILE:vorn>"
                               VORN_PROGRAM_HELP_DIR="${vorn_program_dir}/help"
                               VORN_SAMPLES_DIR="${PROJECT_SOURCE_DIR}/samples")
    add_dependencies(previewer_window_tests vorn)
    # The tests ask the X server which windows of other test programs lie over the program's.
    find_package(X11 REQUIRED)
    target_link_libraries(previewer_window_tests PRIVATE X11::xcb)
    # Both runs (the two locales) put the help folder beside the same test program and type into
    # windows of the same display: one at a time.
    set_tests_properties(previewer_window_tests.shard0 previewer_window_tests.shard1
                         locale_tr.previewer_window_tests.shard0 locale_tr.previewer_window_tests.shard1
                         PROPERTIES RESOURCE_LOCK previewer_window)
  endif()
endif()
