# Tests of the panels: the parts without a window, and the windows themselves under the X display.
vorn_viewer_test_folder("${CMAKE_CURRENT_LIST_DIR}/tests/core" vorn_previewer)

# Every settings edit of the application writes the settings file: the application's own tests
# write into a folder of the build, never into the user's.
foreach(test previewer_core_tests locale_tr.previewer_core_tests)
  if(TEST ${test})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "LOCALAPPDATA=${CMAKE_CURRENT_BINARY_DIR}/previewer_core_home")
  endif()
endforeach()

# The fuzz target of the settings reader lives with the viewer's fuzz targets but reads through
# this library; the libFuzzer programs are made after the areas are read (the test tree's replay
# program links this library whole).
cmake_language(DEFER CALL vorn_link_panels_fuzz_targets)
function(vorn_link_panels_fuzz_targets)
  foreach(target fuzz_panels_settings fuzz_panels_branding)
    if(TARGET ${target})
      target_link_libraries(${target} PRIVATE vorn_previewer)
    endif()
  endforeach()
endfunction()
vorn_viewer_test_folder("${CMAKE_CURRENT_LIST_DIR}/tests/window" vorn_previewer Qt6::Test)
if(TARGET previewer_panels_window_tests)
  # The splash test looks at the splash window through the X server itself, whose headers' macros
  # keep it out of the batches.
  target_link_libraries(previewer_panels_window_tests PRIVATE X11::X11)
  set_source_files_properties("${CMAKE_CURRENT_LIST_DIR}/tests/window/splash_window_test.cpp" PROPERTIES
                              SKIP_UNITY_BUILD_INCLUSION ON)
  # The windows of both locale runs share the test display, and the two-monitor run starts an X
  # server of its own: one run at a time.
  set_tests_properties(previewer_panels_window_tests locale_tr.previewer_panels_window_tests PROPERTIES
                       RESOURCE_LOCK previewer_window)
endif()
