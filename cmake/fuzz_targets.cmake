# vorn_add_fuzz_targets(<program> <sources...> LIBRARIES <libraries...> [FUZZ_LIBRARIES <libraries...>]):
# the fuzz targets of one folder,
# <folder>/<name>.cpp with seeds in <folder>/corpus/<name>. With VORN_FUZZ each is a libFuzzer program
# fuzz_<name>. In the test tree all of them are built into one replay program, <program>, that CTest
# runs once per target over its seeds (`<program> <name> <files or folders>...`), as fuzz_replay.<name>:
# compiled in batches, the targets share the library headers they include, which in one program each
# cost the test tree's cold build more than the targets themselves. Within a folder the targets keep
# their anonymous-namespace names apart for that. A list vorn_fuzz_extra_inputs_<name> names further
# inputs a target replays; a list vorn_fuzz_libraries_<name> what a target links besides the others.
# The libFuzzer programs link FUZZ_LIBRARIES when given (else LIBRARIES). When they do, the test tree
# also links each target alone, with a main of its own, against exactly what its libFuzzer program
# links (fuzz_link_<name>): a target that calls into a library it does not name fails the test
# tree's build, not only the fuzz tree's.
function(vorn_add_fuzz_targets program)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBRARIES;FUZZ_LIBRARIES")
  set(sources ${arg_UNPARSED_ARGUMENTS})
  set(fuzz_libraries ${arg_LIBRARIES})
  if(arg_FUZZ_LIBRARIES)
    set(fuzz_libraries ${arg_FUZZ_LIBRARIES})
  endif()
  if(VORN_FUZZ)
    foreach(src ${sources})
      get_filename_component(name "${src}" NAME_WE)
      add_executable(fuzz_${name} "${src}")
      target_link_libraries(fuzz_${name} PRIVATE ${fuzz_libraries} ${vorn_fuzz_libraries_${name}})
      target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    endforeach()
    return()
  endif()
  if(NOT VORN_TESTS OR NOT sources)
    return()
  endif()
  set(generated "${CMAKE_CURRENT_BINARY_DIR}/${program}_targets")
  set(wrappers "")
  set(declarations "")
  set(rows "")
  foreach(src ${sources})
    get_filename_component(name "${src}" NAME_WE)
    get_filename_component(folder "${src}" DIRECTORY)
    # The entry point of each target gets a name of its own.
    file(CONFIGURE OUTPUT "${generated}/${name}.cpp" CONTENT
         "#define LLVMFuzzerTestOneInput vorn_fuzz_${name}\n#include \"${src}\"\n#undef LLVMFuzzerTestOneInput\n")
    list(APPEND wrappers "${generated}/${name}.cpp")
    string(APPEND declarations "extern \"C\" int vorn_fuzz_${name}(const std::uint8_t* data, std::size_t size);\n")
    string(APPEND rows "    {\"${name}\", vorn_fuzz_${name}},\n")
    add_test(NAME fuzz_replay.${name}
             COMMAND ${program} ${name} "${folder}/corpus/${name}" ${vorn_fuzz_extra_inputs_${name}})
    if(arg_FUZZ_LIBRARIES)
      file(CONFIGURE OUTPUT "${generated}/${name}_alone.cpp" CONTENT
           "#include <cstddef>\n#include <cstdint>\n#include <iterator>\n\n#include \"${PROJECT_SOURCE_DIR}/cmake/fuzz_replay.hpp\"\n\nextern \"C\" int vorn_fuzz_${name}(const std::uint8_t* data, std::size_t size);\nconst FuzzTarget kFuzzTargets[] = {{\"${name}\", vorn_fuzz_${name}}};\nconst std::size_t kFuzzTargetCount = std::size(kFuzzTargets);\n")
      add_executable(fuzz_link_${name} "${generated}/${name}.cpp" "${generated}/${name}_alone.cpp"
                     "${PROJECT_SOURCE_DIR}/cmake/fuzz_replay_main.cpp")
      target_link_libraries(fuzz_link_${name} PRIVATE ${fuzz_libraries} ${vorn_fuzz_libraries_${name}})
    endif()
  endforeach()
  file(CONFIGURE OUTPUT "${generated}/targets.cpp" CONTENT
       "#include <iterator>\n\n#include \"${PROJECT_SOURCE_DIR}/cmake/fuzz_replay.hpp\"\n\n${declarations}\nconst FuzzTarget kFuzzTargets[] = {\n${rows}};\nconst std::size_t kFuzzTargetCount = std::size(kFuzzTargets);\n")
  add_executable(${program} ${wrappers} "${generated}/targets.cpp" "${PROJECT_SOURCE_DIR}/cmake/fuzz_replay_main.cpp")
  target_link_libraries(${program} PRIVATE ${arg_LIBRARIES})
  set_target_properties(${program} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
endfunction()
