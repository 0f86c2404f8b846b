# Entity editing: transforms, grip edits, the refresh scope of undo, dimension explode and the
# built-in hatch pattern list. The sources compile in unity batches of their own area, so that adding
# one moves no other area's batch borders.
file(GLOB vorn_modify_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*.cpp")
set_source_files_properties(${vorn_modify_sources} PROPERTIES VORN_UNITY_AREA modify)

# The grip lists and grip edits of each kind compile one by one, outside the unity batches.
file(GLOB vorn_grip_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/grips/*.cpp")
set_source_files_properties(${vorn_grip_sources} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
