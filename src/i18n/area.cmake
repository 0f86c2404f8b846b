# Localisation, panel texts and keyboard shortcuts.

find_package(nlohmann_json 3 REQUIRED)
target_link_libraries(vorn_viewer PUBLIC nlohmann_json::nlohmann_json)

# The first folder searched for panel text tables is the build's own. The definition is given to
# the one file that needs it (which keeps it out of the unity batches and the others' cache keys).
set_source_files_properties("${CMAKE_CURRENT_LIST_DIR}/ui_text_directories.cpp" PROPERTIES
  COMPILE_DEFINITIONS "VORN_BUILD_LANGUAGES_DIR=\"${CMAKE_BINARY_DIR}/Languages\"")

# The key-event adapter over the GUI toolkit, linked by the application.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)
file(GLOB vorn_keys_qt_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/qt/*.cpp")
add_library(vorn_keys_qt ${vorn_library_kind} ${vorn_keys_qt_sources})
target_link_libraries(vorn_keys_qt PUBLIC vorn_viewer Qt6::Widgets)

if(VORN_TESTS)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
  # Key presses in a real window, delivered through the window system (the tests run under Xvfb).
  vorn_viewer_test_folder("${CMAKE_CURRENT_LIST_DIR}/tests/qt_keys" vorn_viewer vorn_keys_qt Qt6::Widgets Qt6::Test)
endif()

if(VORN_TESTS)
  # The built-in texts are generated and committed: the lists and the outputs must agree.
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME i18n_generated_texts COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/scripts/i18n/generate.py" --check)
endif()
