# The executable and its three roles. The entry's code is a library of its own, so that the tests of
# src/bin/tests link it. `vorn`, at build/<tree>/src/bin/vorn, is a small launcher that replaces
# itself with one of three programs beside it: `vorn-analysis` for the headless analysis, which links
# no GUI toolkit and so starts without loading its libraries, `vorn-viewer` for the interactive
# viewer, which links no web engine, and `vorn-media-viewer` for the media-viewer host. All run the
# same entry and hand a role they do not link over to the program that does, so any of them runs any
# command line.

find_package(CLI11 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

file(GLOB vorn_cli_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*.cpp")
list(FILTER vorn_cli_sources EXCLUDE REGEX "/main\\.cpp$")
add_library(vorn_cli ${vorn_library_kind} ${vorn_cli_sources})
target_link_libraries(vorn_cli PUBLIC vorn_viewer CLI11::CLI11 nlohmann_json::nlohmann_json ${CMAKE_DL_LIBS})

add_executable(vorn_interactive "${CMAKE_CURRENT_LIST_DIR}/roles/viewer_main.cpp")
target_link_libraries(vorn_interactive PRIVATE vorn_cli vorn_previewer)
set_target_properties(vorn_interactive PROPERTIES OUTPUT_NAME "vorn-viewer" RUNTIME_OUTPUT_DIRECTORY "${vorn_program_dir}")

add_executable(vorn_media "${CMAKE_CURRENT_LIST_DIR}/roles/media_host_main.cpp")
target_link_libraries(vorn_media PRIVATE vorn_cli vorn_media_host)
set_target_properties(vorn_media PROPERTIES OUTPUT_NAME "vorn-media-viewer" RUNTIME_OUTPUT_DIRECTORY "${vorn_program_dir}")

add_executable(vorn_analysis "${CMAKE_CURRENT_LIST_DIR}/roles/analysis_main.cpp")
target_link_libraries(vorn_analysis PRIVATE vorn_cli)
set_target_properties(vorn_analysis PROPERTIES OUTPUT_NAME "vorn-analysis" RUNTIME_OUTPUT_DIRECTORY "${vorn_program_dir}")

if(VORN_SANITIZE)
  foreach(program vorn_interactive vorn_media vorn_analysis)
    target_sources(${program} PRIVATE "${CMAKE_CURRENT_LIST_DIR}/roles/lsan_suppressions.cpp")
  endforeach()
endif()

add_executable(vorn "${CMAKE_CURRENT_LIST_DIR}/main.cpp")
target_include_directories(vorn PRIVATE "${CMAKE_CURRENT_LIST_DIR}/..")
set_target_properties(vorn PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${vorn_program_dir}")
add_dependencies(vorn vorn_interactive vorn_media vorn_analysis vorn_templates)

# The template drawings of the product panels, written as DWG by the viewer's own save into the Model
# folder beside the programs, from the DXF drawings of data/templates/make_templates.py.
add_executable(vorn_template_dwg "${CMAKE_CURRENT_LIST_DIR}/tools/template_dwg.cpp")
target_link_libraries(vorn_template_dwg PRIVATE vorn_viewer)
set_target_properties(vorn_template_dwg PROPERTIES OUTPUT_NAME "vorn-template-dwg")
set(vorn_template_sources)
set(vorn_template_files)
foreach(name Single TOTALBLK Attachment 线号模版)
  list(APPEND vorn_template_sources "${PROJECT_SOURCE_DIR}/data/templates/Model/${name}.dxf")
  list(APPEND vorn_template_files "${vorn_template_dir}/${name}.dwg")
endforeach()
add_custom_command(OUTPUT ${vorn_template_files}
                   COMMAND vorn_template_dwg "${vorn_template_dir}" ${vorn_template_sources}
                   DEPENDS vorn_template_dwg ${vorn_template_sources}
                   COMMENT "Writing the template drawings into ${vorn_template_dir}" VERBATIM)
add_custom_target(vorn_templates ALL DEPENDS ${vorn_template_files})

# The local help pages that F1 opens, in the help folder beside the programs.
file(GLOB_RECURSE vorn_help_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/data/help/*.html")
set(vorn_help_files)
foreach(source ${vorn_help_sources})
  file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}/data/help" "${source}")
  add_custom_command(OUTPUT "${vorn_program_dir}/help/${relative}"
                     COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${vorn_program_dir}/help/${relative}"
                     DEPENDS "${source}" VERBATIM)
  list(APPEND vorn_help_files "${vorn_program_dir}/help/${relative}")
endforeach()
add_custom_target(vorn_help ALL DEPENDS ${vorn_help_files})
add_dependencies(vorn vorn_help)

if(VORN_TESTS)
  # The tests run the executable itself as well, so they know where it is and are built after it.
  file(GLOB vorn_cli_test_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/tests/*")
  foreach(dir ${vorn_cli_test_dirs})
    if(IS_DIRECTORY "${dir}")
      get_filename_component(group "${dir}" NAME)
      if(group STREQUAL "testdata_reports")
        # Every test drawing read and prepared under the sanitizers: the longest program of this area.
        vorn_viewer_test_folder("${dir}" vorn_cli COST 40 SHARDS 2)
      else()
        vorn_viewer_test_folder("${dir}" vorn_cli)
      endif()
      if(TARGET bin_${group}_tests)
        target_compile_definitions(bin_${group}_tests PRIVATE VORN_EXECUTABLE="$<TARGET_FILE:vorn>")
        add_dependencies(bin_${group}_tests vorn)
      endif()
    endif()
  endforeach()
endif()
