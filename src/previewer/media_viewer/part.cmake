# The media viewer host runs a web view with a channel to its page.
find_package(Qt6 6.4 REQUIRED COMPONENTS Network WebEngineWidgets WebChannel)
target_link_libraries(vorn_previewer PUBLIC Qt6::Network Qt6::WebEngineWidgets Qt6::WebChannel)

if(VORN_TESTS)
  # Markers, sources, placement, launch records and protocol lines without windows.
  vorn_viewer_test_folder("${CMAKE_CURRENT_LIST_DIR}/tests/core" vorn_previewer)
endif()

# The page channel object needs the meta-object compiler.
qt6_wrap_cpp(vorn_media_moc "${CMAKE_CURRENT_LIST_DIR}/qt/page_channel.hpp" TARGET vorn_previewer)
target_sources(vorn_previewer PRIVATE ${vorn_media_moc})

if(VORN_TESTS)
  # Host windows in the test process and real host processes of the executable under the X display.
  find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
  vorn_viewer_test_folder("${CMAKE_CURRENT_LIST_DIR}/tests/host" vorn_previewer Qt6::Test)
  if(TARGET previewer_media_viewer_host_tests)
    target_compile_definitions(previewer_media_viewer_host_tests PRIVATE VORN_EXECUTABLE="$<TARGET_FILE:vorn>")
    add_dependencies(previewer_media_viewer_host_tests vorn)
    # The tests move the X pointer and drag with it: one program at a time on the display, and not
    # beside the application's window tests. They also hold a host process to the product's four
    # seconds from launch to window, which a sanitizer build of the web engine keeps on a small
    # machine only when no other test competes for its cores: they run alone.
    set_tests_properties(previewer_media_viewer_host_tests locale_tr.previewer_media_viewer_host_tests
                         PROPERTIES RESOURCE_LOCK previewer_window RUN_SERIAL TRUE)
  endif()
endif()
