# Helpers shared by every folder.
#
# quor_library(<target> SOURCES <files...> [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
#   One static library per source folder. Headers are included by their path
#   from the repository root, e.g. #include "platform/afx/AfxString.h".
#   DEPS are the libraries whose types the library's headers show (PUBLIC);
#   PRIVATE_DEPS those only its sources use.
#
# quor_tests(<label> SOURCES <files...> [DEPS <targets...>] [SLOW])
#   One GoogleTest executable per folder, its tests labelled <label>
#   (and "slow" when SLOW is given, which keeps them out of scripts/test;
#   "peer" when PEER is given: tests that run an outside program and may skip
#   when it is not installed). Every such executable links quor_test_support
#   (tests/support); QUOR_TEST_DATA_DIR is the folder testsupport::TestDataDir()
#   gives.

option(QUOR_FUZZ "Build the libFuzzer targets (clang only, see scripts/fuzz)" OFF)
if(QUOR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUOR_FUZZ needs clang")
  endif()
  file(WRITE ${PROJECT_BINARY_DIR}/fuzz-targets.txt "")
endif()

set(QUOR_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

function(quor_library target)
  cmake_parse_arguments(Q "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${target} STATIC ${Q_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${QUOR_WARNINGS})
  if(Q_DEPS)
    target_link_libraries(${target} PUBLIC ${Q_DEPS})
  endif()
  if(Q_PRIVATE_DEPS)
    target_link_libraries(${target} PRIVATE ${Q_PRIVATE_DEPS})
  endif()
endfunction()

function(quor_tests label)
  cmake_parse_arguments(Q "SLOW;PEER" "" "SOURCES;DEPS" ${ARGN})
  if(NOT Q_SOURCES)
    return()
  endif()
  set(exe test_${label})
  if(Q_SLOW)
    set(exe test_${label}_slow)
  endif()
  if(Q_PEER)
    set(exe test_${label}_peer)
  endif()
  add_executable(${exe} ${Q_SOURCES})
  target_compile_options(${exe} PRIVATE ${QUOR_WARNINGS})
  target_link_libraries(${exe} PRIVATE ${Q_DEPS} quor_test_support GTest::gtest GTest::gtest_main)
  target_compile_definitions(${exe} PRIVATE
    QUOR_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    QUOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QUOR_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(labels ${label})
  if(Q_SLOW)
    list(APPEND labels slow)
  endif()
  if(Q_PEER)
    list(APPEND labels peer)
  endif()
  # A list of labels does not survive gtest_discover_tests' PROPERTIES, so the
  # labels are set by a script that runs after the discovered tests are added.
  gtest_discover_tests(${exe} TEST_LIST ${exe}_TESTS DISCOVERY_TIMEOUT 60)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${exe}_labels.cmake)
  file(WRITE ${script} "set_tests_properties(\${${exe}_TESTS} PROPERTIES LABELS \"${labels}\")\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# quor_fuzz_target(<name> SOURCE <file> CORPUS <folder under tests/data> DEPS <targets...>)
#   A libFuzzer target <build>/fuzz/fuzz_<name>, built only when QUOR_FUZZ is on
#   (clang with the sanitizers; scripts/fuzz configures such a build). Every
#   target is listed with its committed corpus in <build>/fuzz-targets.txt, which
#   is what scripts/fuzz runs; the ordinary build replays the same corpora as tests.
function(quor_fuzz_target name)
  if(NOT QUOR_FUZZ)
    return()
  endif()
  cmake_parse_arguments(Q "" "SOURCE;CORPUS" "DEPS" ${ARGN})
  add_executable(fuzz_${name} ${Q_SOURCE})
  target_link_libraries(fuzz_${name} PRIVATE ${Q_DEPS})
  target_compile_definitions(fuzz_${name} PRIVATE QUOR_FUZZING=1)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
  file(APPEND ${PROJECT_BINARY_DIR}/fuzz-targets.txt "${name} tests/data/${Q_CORPUS}\n")
endfunction()
