# Fonts and text: FreeType for outlines, fontconfig for the installed fonts, HarfBuzz for shaping
# and the GLU tessellator for glyph fills (one source file includes its header; no GL context).
find_package(PkgConfig REQUIRED)
pkg_check_modules(vorn_text_fonts REQUIRED IMPORTED_TARGET freetype2 fontconfig harfbuzz glu)
target_link_libraries(vorn_viewer PUBLIC PkgConfig::vorn_text_fonts)

# The text sources compile in unity batches of their own area: adding one must not move the batch
# borders of the other areas' files (some of which share anonymous names in one folder).
file(GLOB_RECURSE vorn_text_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*.cpp"
     "${PROJECT_SOURCE_DIR}/src/scene/convert/text_support/*.cpp" "${PROJECT_SOURCE_DIR}/src/scene/convert/multileader/*.cpp"
     "${PROJECT_SOURCE_DIR}/src/scene/model/gdi/metafile_fonts.cpp")
set_source_files_properties(${vorn_text_sources} PROPERTIES VORN_UNITY_AREA text)

# The text tests see only the fonts scripts/setup installs: their font configuration lists those
# files alone, so results do not depend on the machine's other fonts.
if(VORN_TESTS)
  foreach(group scene/tests/text scene/tests/convert_text)
    vorn_viewer_test_folder("${PROJECT_SOURCE_DIR}/src/${group}" vorn_viewer)
    string(REPLACE "/tests/" "_" target "${group}")
    target_compile_definitions(${target}_tests PRIVATE
      VORN_TEST_FONTCONFIG="${PROJECT_SOURCE_DIR}/src/scene/tests/text/fonts.conf"
      VORN_TESTDATA_DIR="${VORN_TESTDATA_DIR}")
  endforeach()
endif()
