# Picking: the interaction index, hit tests, rectangle selection, the entity box quadtree and name
# ordering. The sources compile in unity batches of their own area: adding one must not move the batch
# borders of the other areas' files.
file(GLOB vorn_pick_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*.cpp")
set_source_files_properties(${vorn_pick_sources} PROPERTIES VORN_UNITY_AREA pick)

if(VORN_TESTS)
  # Reads and converts every test drawing once: started early, before the quick programs.
  vorn_viewer_test_folder("${PROJECT_SOURCE_DIR}/src/scene/tests/pick_drawings" vorn_viewer COST 25)
endif()
