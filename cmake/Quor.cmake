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

# Linking a program with its debug sections takes far more memory than a
# compile: at most two links run at once, whatever the number of jobs.
set_property(GLOBAL APPEND PROPERTY JOB_POOLS quor_link=2)
set(CMAKE_JOB_POOL_LINK quor_link)

option(QUOR_FUZZ "Build the libFuzzer targets (clang only, see scripts/fuzz)" OFF)
if(QUOR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUOR_FUZZ needs clang")
  endif()
  file(WRITE ${PROJECT_BINARY_DIR}/fuzz-targets.txt "")
endif()

set(QUOR_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
# CI turns a new warning of the project's own targets into a failed build; a
# fresh build has none.
option(QUOR_WERROR "Make the compiler warnings of the project's targets errors" OFF)
if(QUOR_WERROR)
  list(APPEND QUOR_WARNINGS -Werror)
endif()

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
  set_property(GLOBAL APPEND PROPERTY QUOR_HEADLESS_LIBRARIES ${target})
endfunction()

# Test programs link without their debug sections: there are many of them, each
# carries the whole closure of its libraries, and their debug information made
# most of a build tree's disk. QUOR_TEST_DEBUG_INFO=ON keeps it for a debugger.
option(QUOR_TEST_DEBUG_INFO "Keep debug information in the test programs" OFF)
function(quor_test_link_options exe)
  if(NOT QUOR_TEST_DEBUG_INFO)
    target_link_options(${exe} PRIVATE -Wl,--strip-debug)
  endif()
endfunction()

# A test program that reaches the application's subsystems (the engine
# host, the solvers, the run and its dialogs, the application's commands,
# the settings sheets, data assistants and flowsheets, the nonlinear solve,
# the analyses, the exchanges, the results and the reports), through
# its own libraries or the libraries they link, has the application session
# installed before its first test, as the programs install it at start-up.
function(quor_test_app_session exe)
  set(queue ${ARGN})
  set(seen "")
  while(queue)
    list(POP_FRONT queue dep)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
    if(dep IN_LIST seen OR NOT TARGET ${dep})
      continue()
    endif()
    list(APPEND seen ${dep})
    if(dep MATCHES "^quor_(run|run_gui|ui_.*|assistants.*|flowsheet.*|host|solvers.*|nonlinear_.*|analysis_.*|integration.*|results|runrecords|sqlstore|reports|report_generator)$")
      target_sources(${exe} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/AppSessionEnvironment.cpp)
      target_link_libraries(${exe} PRIVATE quor_run)
      return()
    endif()
    get_target_property(links ${dep} INTERFACE_LINK_LIBRARIES)
    if(links)
      list(APPEND queue ${links})
    endif()
  endwhile()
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
  quor_test_app_session(${exe} ${Q_DEPS})
  quor_test_link_options(${exe})
  target_compile_definitions(${exe} PRIVATE
    QUOR_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    QUOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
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
  quor_test_properties(${exe} "${labels}")
endfunction()

# The labels of a test program's discovered tests; a test that skips itself
# (GTEST_SKIP, a peer program that cannot be had) is reported by ctest as
# skipped, not as passed.
function(quor_test_properties exe labels)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${exe}_labels.cmake)
  file(WRITE ${script} "set_tests_properties(\${${exe}_TESTS} PROPERTIES LABELS \"${labels}\" "
                       "SKIP_REGULAR_EXPRESSION \"\\\\[  SKIPPED \\\\]\")\n")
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

# ---- The desktop window (Qt) ----
#
# QUOR_GUI (ON) builds the Qt half: gui/framework, app/gui, the quorwin program
# and their tests. Only the three functions below link Qt. Every library made
# by quor_library is headless: quor_check_headless_libraries(), called once
# at the end of the top-level CMakeLists, fails the configuration when Qt is
# in the link closure of one of them.
#
# quor_gui_library(<target> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# quor_gui_program(<target> SOURCES ... [DEPS ...])
# quor_gui_tests(<label> [PEER] SOURCES ... [DEPS ...])
#   tests labelled <label> and "gui" (and "peer" with PEER, in test_<label>_peer);
#   they run on Qt's offscreen platform.
option(QUOR_GUI "Build the desktop window (Qt 6 Widgets)" ON)
if(QUOR_GUI)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets PrintSupport Svg Test)
endif()
set(QUOR_QT_LIBRARIES Qt6::Widgets Qt6::PrintSupport Qt6::Svg)

function(quor_gui_setup target)
  set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON)
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
endfunction()

function(quor_gui_library target)
  cmake_parse_arguments(Q "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${target} STATIC ${Q_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${QUOR_WARNINGS})
  target_link_libraries(${target} PUBLIC ${Q_DEPS} ${QUOR_QT_LIBRARIES})
  if(Q_PRIVATE_DEPS)
    target_link_libraries(${target} PRIVATE ${Q_PRIVATE_DEPS})
  endif()
  quor_gui_setup(${target})
endfunction()

function(quor_gui_program target)
  cmake_parse_arguments(Q "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${Q_SOURCES})
  target_compile_options(${target} PRIVATE ${QUOR_WARNINGS})
  target_link_libraries(${target} PRIVATE ${Q_DEPS} ${QUOR_QT_LIBRARIES})
  quor_gui_setup(${target})
endfunction()

function(quor_gui_tests label)
  cmake_parse_arguments(Q "PEER" "" "SOURCES;DEPS" ${ARGN})
  set(exe test_${label})
  set(labels "${label};gui")
  if(Q_PEER)
    set(exe test_${label}_peer)
    set(labels "${label};gui;peer")
  endif()
  add_executable(${exe} ${Q_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/gui/GuiTestMain.cpp)
  target_compile_options(${exe} PRIVATE ${QUOR_WARNINGS})
  target_link_libraries(${exe} PRIVATE ${Q_DEPS} quor_test_support GTest::gtest ${QUOR_QT_LIBRARIES} Qt6::Test)
  quor_test_app_session(${exe} ${Q_DEPS})
  quor_test_link_options(${exe})
  target_compile_definitions(${exe} PRIVATE
    QUOR_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    QUOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  quor_gui_setup(${exe})
  gtest_discover_tests(${exe} TEST_LIST ${exe}_TESTS DISCOVERY_TIMEOUT 60)
  quor_test_properties(${exe} "${labels}")
endfunction()

# Fails the configuration when a headless library has Qt in its link closure.
function(quor_check_headless_libraries)
  get_property(targets GLOBAL PROPERTY QUOR_HEADLESS_LIBRARIES)
  foreach(target IN LISTS targets)
    set(pending ${target})
    set(seen "")
    while(pending)
      list(POP_FRONT pending current)
      if(current IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${current})
      if(current MATCHES "^Qt[0-9]*::")
        message(FATAL_ERROR "${target} is a headless library but links ${current}: Qt belongs only in the gui folders")
      endif()
      if(TARGET ${current})
        get_target_property(links ${current} LINK_LIBRARIES)
        get_target_property(ilinks ${current} INTERFACE_LINK_LIBRARIES)
        foreach(l IN LISTS links ilinks)
          if(l AND NOT l MATCHES "-NOTFOUND$")
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
            list(APPEND pending ${l})
          endif()
        endforeach()
      endif()
    endwhile()
  endforeach()
endfunction()

# quor_soname(<variable> <library file>): the name a link to the shared
# library would record (its SONAME), by which a library the program loads at
# its first call is loaded.
function(quor_soname variable file)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${file} OUTPUT_VARIABLE headers)
  if(NOT headers MATCHES "SONAME +([^ \n]+)")
    message(FATAL_ERROR "No library name in ${file}")
  endif()
  set(${variable} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# ---- Outside libraries from their static archives ----
#
# Every shared library a program loads at its start costs the dynamic linker
# its relocations, and every symbol look-up of every module in the process
# walks one more library. A program may therefore link some outside libraries
# from their static archives (Debian's -dev packages ship them): only those
# that no other module of its process links (the engine library, the
# late-bound ZIP, ODBC, PostgreSQL, cryptography and LAPACK libraries, the
# ODBC drivers, Qt and its plug-ins), since a library twice in one process
# keeps two states (two SQLite copies break each other's locks of one file).
# SQLite, zlib, bzip2 and the C++ run-time stay shared.
#
# quor_outside_library(<name> SHARED <targets...> ARCHIVES <names...> [ARCHIVE_DEPS <targets...>])
#   An interface target <name>: the SHARED targets, or, in a program whose
#   property QUOR_LINK_FROM_ARCHIVES is on, the archives lib<name>.a in the
#   order given followed by ARCHIVE_DEPS. A library's own sources, compiled
#   outside any program, take the headers from the SHARED targets.
#   A program's property QUOR_SHARED_OUTSIDE_LIBRARIES lists the <name>s it
#   links shared all the same: those another module of its process may load
#   (in the window, Qt's image plug-ins load libdeflate through libtiff).
function(quor_outside_library name)
  cmake_parse_arguments(Q "" "" "SHARED;ARCHIVES;ARCHIVE_DEPS" ${ARGN})
  set(archives "")
  foreach(archive IN LISTS Q_ARCHIVES)
    find_library(QUOR_ARCHIVE_${archive} NAMES lib${archive}.a REQUIRED)
    list(APPEND archives ${QUOR_ARCHIVE_${archive}})
  endforeach()
  # Evaluated on the program being linked, whichever library brings <name> in.
  set(from_archives "$<AND:$<BOOL:$<TARGET_PROPERTY:QUOR_LINK_FROM_ARCHIVES>>,$<NOT:$<IN_LIST:${name},$<TARGET_PROPERTY:QUOR_SHARED_OUTSIDE_LIBRARIES>>>>")
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE "$<${from_archives}:${archives};${Q_ARCHIVE_DEPS}>"
                                          "$<$<NOT:${from_archives}>:${Q_SHARED}>")
endfunction()
