# The serial device reader runs over Qt SerialPort.
find_package(Qt6 6.4 REQUIRED COMPONENTS SerialPort)
target_link_libraries(vorn_previewer PUBLIC Qt6::SerialPort)

if(VORN_TESTS)
  # Reports, markers, counters and the panel's state without a port.
  vorn_viewer_test_folder("${CMAKE_CURRENT_LIST_DIR}/tests/core" vorn_previewer)
  # The port reader over an in-test pseudo-terminal pair.
  vorn_viewer_test_folder("${CMAKE_CURRENT_LIST_DIR}/tests/port" vorn_previewer)
  # The serial tab's widgets, off screen.
  find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
  vorn_viewer_test_folder("${CMAKE_CURRENT_LIST_DIR}/tests/view" vorn_previewer Qt6::Test)
endif()
if(TARGET previewer_serial_core_tests)
  target_compile_definitions(previewer_serial_core_tests PRIVATE
    VORN_TEMPLATE_SOURCE_DIR="${vorn_template_dir}")
endif()
