# Template drawings: the build writes the product's own into the Model folder beside the programs
# (src/bin); the import looks there after the Model folder beside the running executable, which is the
# same folder for the viewer and the only one for the test programs.
target_compile_definitions(vorn_previewer PRIVATE
  VORN_TEMPLATE_SOURCE_DIR="${vorn_template_dir}")

if(VORN_TESTS)
  vorn_viewer_test_folder("${CMAKE_CURRENT_LIST_DIR}/tests/core" vorn_previewer)
  if(TARGET previewer_templates_core_tests)
    target_compile_definitions(previewer_templates_core_tests PRIVATE
      VORN_TEMPLATE_SOURCE_DIR="${vorn_template_dir}"
      VORN_TEMPLATE_DXF_DIR="${PROJECT_SOURCE_DIR}/data/templates/Model"
      VORN_PROGRAM_DIR="$<TARGET_FILE_DIR:vorn>")
  endif()
endif()
