# Compiler settings shared by every target of the project.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

# lld links the large sanitizer test programs in a fraction of the time of ld.
find_program(LLD_PROGRAM ld.lld)
if(LLD_PROGRAM)
  add_link_options(-fuse-ld=lld)
endif()

# Exact floating point everywhere: no fused multiply-add contraction, no host-specific instructions.
add_compile_options(-Wall -Wextra -ffp-contract=off)
# GCC 12's basic-block vectoriser folds a pair of doubles narrowed to floats and widened back into the
# doubles themselves, so `x - double(float(x))` gives 0: the low parts of split world points were lost
# in optimised builds. The optimised builds go without it; -Og does not run it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-fno-tree-slp-vectorize>)
endif()

if(VORN_SANITIZE)
  # The checks of null and misaligned pointers guard every member access and every load, and cost the
  # sanitizer tree a sixth of its compile time: the address sanitizer already stops at a null
  # dereference with its stack, and a misaligned load on this platform either works or crashes where
  # a test sees it. The fuzz build keeps both.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=null,alignment -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VORN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VORN_FUZZ needs clang")
  endif()
  # libstdc++ 12 hides std::expected from clang, whose concepts macro lags behind what it implements.
  # Undefined behaviour stops the run, so that a report is a failure with its input saved.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -Wno-builtin-macro-redefined
                      -U__cpp_concepts -D__cpp_concepts=202002L)
  add_link_options(-fsanitize=address,undefined)
endif()

# Defines one GoogleTest executable from the sources of a test folder and registers its cases with CTest.
# The arguments after the folder are the libraries to link, then optionally COST <seconds> and
# SHARDS <n> for a program that runs long: COST is its time under the sanitizers, so that CTest starts
# it first on a tree that has no timings of its own yet, and SHARDS runs it as n CTest cases that each
# take every n-th test (GoogleTest's sharding), so that one program does not keep a single core busy
# alone at the end of a run.
function(vorn_add_test_folder target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "COST;SHARDS" "")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  # The entry is compiled once for every program.
  if(NOT TARGET vorn_test_main)
    add_library(vorn_test_main OBJECT "${CMAKE_SOURCE_DIR}/cmake/test_main.cpp")
    target_link_libraries(vorn_test_main PRIVATE GTest::gtest)
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE vorn_test_main ${arg_UNPARSED_ARGUMENTS} GTest::gtest GTest::gmock)
  # Test sources compile in batches: each one repeats the same heavy headers, and under the sanitizers
  # most of a batch's time goes into emitting the code of those headers' inline functions and templates
  # again, so a cold CI build spends most of its time on them. Batches of 16 make one batch of most
  # programs; the files of a test folder keep their anonymous-namespace names apart for that.
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  # The address sanitizer's scope poisoning of every local makes the code of the assertion macros,
  # which expand into many short-lived temporaries, a quarter of a test batch's compile time, and the
  # undefined-behaviour checks of that code almost as much again. The test code itself goes without
  # both; the libraries under test keep them (an inline function of a library header whose only copy
  # is emitted in a test source is the exception: that copy is unchecked for undefined behaviour).
  if(VORN_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize-address-use-after-scope -fno-sanitize=undefined)
  endif()
  # A row of a test table names only the columns its case needs; the members it leaves out keep
  # their defaults.
  target_compile_options(${target} PRIVATE -Wno-missing-field-initializers)
  target_compile_definitions(${target} PRIVATE VORN_TESTDATA_DIR="${VORN_TESTDATA_DIR}" VORN_TEST_FOLDER="${folder}")
  # One CTest case per program: a sanitizer program takes about 0.4 s to start, which over some
  # two thousand cases cost a small CI machine more than the tests themselves. A failure still names
  # its test in the program's output (--output-on-failure); run the program with --gtest_filter to
  # repeat one test. The whole group runs once more under a Turkish locale (dotless i, comma decimal
  # separator).
  set(shards 1)
  if(arg_SHARDS)
    set(shards ${arg_SHARDS})
  endif()
  set(cost 0)
  # A program that hangs is stopped well before CTest's own limit of 25 minutes; the longest one takes
  # about a minute under the sanitizers on a small machine.
  set(timeout 300)
  if(arg_COST)
    math(EXPR cost "${arg_COST} / ${shards}")
  endif()
  foreach(locale "" "locale_tr.")
    if(locale)
      set(lc "LC_ALL=tr_TR.UTF-8")
    else()
      set(lc "LC_ALL=C.UTF-8")
    endif()
    if(shards EQUAL 1)
      add_test(NAME ${locale}${target} COMMAND ${target})
      set_tests_properties(${locale}${target} PROPERTIES ENVIRONMENT "${lc};UBSAN_OPTIONS=print_stacktrace=1"
                                                         COST ${cost} TIMEOUT ${timeout})
    else()
      math(EXPR last "${shards} - 1")
      foreach(i RANGE ${last})
        set(name ${locale}${target}.shard${i})
        add_test(NAME ${name} COMMAND ${target})
        set_tests_properties(${name} PROPERTIES
          ENVIRONMENT "${lc};UBSAN_OPTIONS=print_stacktrace=1;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}"
          COST ${cost} TIMEOUT ${timeout})
      endforeach()
    endif()
  endforeach()
endfunction()
