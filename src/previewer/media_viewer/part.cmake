# The viewer side of the media viewer (launch records, the registry of host processes, the socket to
# them) is part of the application. The host itself, a web view with a channel to its page, is the
# library vorn_media_host: only the host program `vorn-media-viewer` links it, so that the viewer
# process never loads the web engine, whose libraries cost some 17 MB of resident memory at start.
find_package(Qt6 6.4 REQUIRED COMPONENTS Network WebEngineWidgets WebChannel)
target_link_libraries(vorn_previewer PUBLIC Qt6::Network)

file(GLOB vorn_media_host_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/web_host/*.cpp")
add_library(vorn_media_host ${vorn_library_kind} ${vorn_media_host_sources})
target_link_libraries(vorn_media_host PUBLIC vorn_previewer Qt6::WebEngineWidgets Qt6::WebChannel)
target_compile_options(vorn_media_host PRIVATE -Werror=narrowing)
# The page channel object needs the meta-object compiler.
qt6_wrap_cpp(vorn_media_moc "${CMAKE_CURRENT_LIST_DIR}/web_host/page_channel.hpp" TARGET vorn_media_host)
target_sources(vorn_media_host PRIVATE ${vorn_media_moc})

if(VORN_TESTS)
  # Markers, sources, placement, launch records and protocol lines without windows.
  vorn_viewer_test_folder("${CMAKE_CURRENT_LIST_DIR}/tests/core" vorn_previewer)
  # Host windows in the test process and real host processes of the executable under the X display.
  find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
  vorn_viewer_test_folder("${CMAKE_CURRENT_LIST_DIR}/tests/host" vorn_media_host Qt6::Test)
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
