# The application's keyboard over the GUI toolkit: the toolkit's key events in the toolkit-free form
# of the keyboard module, and the filter that hands every window's key presses on. Linked by the
# application.

find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)
file(GLOB vorn_keys_qt_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/qt/*.cpp")
add_library(vorn_keys_qt ${vorn_library_kind} ${vorn_keys_qt_sources})
target_link_libraries(vorn_keys_qt PUBLIC vorn_viewer Qt6::Widgets)

if(VORN_TESTS)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
  # Key presses in a real window, delivered through the window system (the tests run under Xvfb).
  vorn_viewer_test_folder("${CMAKE_CURRENT_LIST_DIR}/tests/qt_keys" vorn_viewer vorn_keys_qt Qt6::Widgets Qt6::Test)
endif()
