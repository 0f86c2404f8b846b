# Template drawings: the product's own lie in data/templates/Model, the second place the import
# looks after the Model folder beside the executable.
target_compile_definitions(vorn_previewer PRIVATE
  VORN_TEMPLATE_SOURCE_DIR="${PROJECT_SOURCE_DIR}/data/templates/Model")

if(VORN_TESTS)
  vorn_viewer_test_folder("${CMAKE_CURRENT_LIST_DIR}/tests/core" vorn_previewer)
  if(TARGET previewer_templates_core_tests)
    target_compile_definitions(previewer_templates_core_tests PRIVATE
      VORN_TEMPLATE_SOURCE_DIR="${PROJECT_SOURCE_DIR}/data/templates/Model")
  endif()
endif()
