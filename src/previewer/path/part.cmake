# Path lines and circuits: the core of both panels lives in src/previewer/path and
# src/previewer/circuit (plain C++, built into vorn_previewer); the circuit spreadsheet is read with
# libzip and pugixml.

find_package(PkgConfig REQUIRED)
pkg_check_modules(VORN_LIBZIP REQUIRED IMPORTED_TARGET libzip)
find_package(pugixml REQUIRED)
find_package(Qt6 6.4 REQUIRED COMPONENTS TextToSpeech)
target_link_libraries(vorn_previewer PUBLIC PkgConfig::VORN_LIBZIP pugixml::pugixml Qt6::TextToSpeech)

if(VORN_TESTS)
  vorn_viewer_test_folder("${CMAKE_CURRENT_LIST_DIR}/tests/core" vorn_previewer)
  vorn_viewer_test_folder("${PROJECT_SOURCE_DIR}/src/previewer/circuit/tests/core" vorn_previewer)
  # Speaks into a null sink of a sound server of its own: needs the speech service and the sound
  # server that scripts/setup installs, and skips without them.
  vorn_viewer_test_folder("${PROJECT_SOURCE_DIR}/src/previewer/circuit/tests/speech" vorn_previewer)
endif()

# The libFuzzer programs of the spreadsheet reader and of the MTEXT plain text are made by src/'s
# fuzz step after the area files; they take the two readers' sources themselves, not the whole
# application library (the test tree's replay program links it whole).
function(vorn_path_fuzz_sources)
  set(dir "${PROJECT_SOURCE_DIR}/src/previewer")
  # The test tree's link check of each target (fuzz_link_<name>) links what its libFuzzer program links.
  foreach(prefix fuzz fuzz_link)
    if(TARGET ${prefix}_circuit_xlsx_sheet)
      target_sources(${prefix}_circuit_xlsx_sheet PRIVATE "${dir}/circuit/xlsx_reader.cpp" "${dir}/circuit/xlsx_cells.cpp"
                     "${dir}/circuit/xlsx_tree.cpp" "${dir}/circuit/xlsx_sheet_stream.cpp" "${dir}/path/circuit_table.cpp"
                     "${dir}/path/table_operations.cpp")
      target_link_libraries(${prefix}_circuit_xlsx_sheet PRIVATE PkgConfig::VORN_LIBZIP pugixml::pugixml)
    endif()
    if(TARGET ${prefix}_path_mtext_plain_text)
      target_sources(${prefix}_path_mtext_plain_text PRIVATE "${dir}/path/mtext_plain_text.cpp")
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL vorn_path_fuzz_sources)
