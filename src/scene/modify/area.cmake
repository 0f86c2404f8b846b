# Entity editing: transforms, grip edits, the refresh scope of undo, dimension explode and the
# built-in hatch pattern list. The sources compile one by one, outside the library's unity batches,
# so that adding them moves no other area's batch borders.
file(GLOB vorn_modify_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*.cpp")
set_source_files_properties(${vorn_modify_sources} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
