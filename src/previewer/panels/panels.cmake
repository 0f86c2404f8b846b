# Tests of the panels: the parts without a window, and the windows themselves under the X display.
vorn_viewer_test_folder("${CMAKE_CURRENT_LIST_DIR}/tests/core" vorn_previewer)

# Every settings edit of the application writes the settings file: the application's own tests
# write into a folder of the build, never into the user's.
foreach(test previewer_core_tests locale_tr.previewer_core_tests)
  if(TEST ${test})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "LOCALAPPDATA=${CMAKE_CURRENT_BINARY_DIR}/previewer_core_home")
  endif()
endforeach()
