# Localisation, panel texts and keyboard shortcuts.

find_package(nlohmann_json 3 REQUIRED)
target_link_libraries(vorn_viewer PUBLIC nlohmann_json::nlohmann_json)

# The first folder searched for panel text tables is the build's own. The definition is given to
# the one file that needs it (which keeps it out of the unity batches and the others' cache keys).
set_source_files_properties("${CMAKE_CURRENT_LIST_DIR}/ui_text_directories.cpp" PROPERTIES
  COMPILE_DEFINITIONS "VORN_BUILD_LANGUAGES_DIR=\"${CMAKE_BINARY_DIR}/Languages\"")

if(VORN_TESTS)
  # The built-in texts are generated and committed: the lists and the outputs must agree.
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME i18n_generated_texts COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/scripts/i18n/generate.py" --check)
endif()
