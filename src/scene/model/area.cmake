# Raster pictures and metafiles: the picture decoders, the HTTP client of remote pictures, and the
# test programs that compare with the pictures other tools write.

find_package(PkgConfig REQUIRED)
pkg_check_modules(vorn_picture_libs REQUIRED IMPORTED_TARGET libtiff-4 libwebp OpenEXR libcurl)
# stb_image is compiled by one file of ours (with only the formats it serves), so only its header
# folder is used, not the packaged library of every stb format.
pkg_check_modules(vorn_stb REQUIRED stb)
target_link_libraries(vorn_viewer PUBLIC PkgConfig::vorn_picture_libs)
target_include_directories(vorn_viewer PRIVATE ${vorn_stb_INCLUDE_DIRS})
set_source_files_properties("${CMAKE_CURRENT_LIST_DIR}/stb_reader.cpp" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

# The picture benchmark compares our PNG decode with libpng's own (a yardstick only).
# The benchmarks are defined after this file, so the link is made at the end of the top folder.
function(vorn_link_picture_bench)
  if(TARGET picture_bench)
    find_package(PNG REQUIRED)
    target_link_libraries(picture_bench PRIVATE PNG::PNG)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL vorn_link_picture_bench)
# The metafile players name their record kinds in anonymous enums of the same names, and the BMP and
# DDS readers their pixel formats: such files must not share a unity batch, wherever the batches of
# the library fall as other folders grow.
set_source_files_properties("${CMAKE_CURRENT_LIST_DIR}/gdi/wmf.cpp" "${CMAKE_CURRENT_LIST_DIR}/bmp_reader.cpp"
                            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
