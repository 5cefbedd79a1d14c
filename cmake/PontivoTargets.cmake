# Helpers that give every target of ours the same warnings and layout.

# Warnings for our own code; third-party headers come in as SYSTEM includes. They are errors
# with PONTIVO_WERROR (./test), warnings otherwise.
function(pontivo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(PONTIVO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# pontivo_add_library(name [QT] SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# Creates pontivo_<name> with the alias pontivo::<name>. Headers are included from src/ as
# "folder/file.h"; private headers as "folder/detail/file.h".
function(pontivo_add_library name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(pontivo_${name} STATIC ${ARG_SOURCES})
  add_library(pontivo::${name} ALIAS pontivo_${name})
  target_include_directories(pontivo_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(pontivo_${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  # Headers in the library's detail/ folder are its own: each one stops the compilation unless
  # PONTIVO_BUILDING_<NAME> is defined, which only the library itself (and its own tests, when
  # they must) define.
  string(TOUPPER ${name} upper_name)
  target_compile_definitions(pontivo_${name} PRIVATE PONTIVO_BUILDING_${upper_name})
  if(ARG_QT)
    set_target_properties(pontivo_${name} PROPERTIES AUTOMOC ON)
  endif()
  pontivo_warnings(pontivo_${name})
endfunction()

# pontivo_add_test(name SOURCES ... LIBS ... [QT] [SKIPPABLE] [TIMEOUT seconds] [LABELS ...])
# One GoogleTest executable, its cases registered with CTest one by one. Every case has a
# timeout, so a window left waiting for an answer fails instead of hanging the run. Qt tests run
# on the offscreen platform. SKIPPABLE: a case that calls GTEST_SKIP (an outside checker that is
# not installed) is reported by CTest as skipped, not as passed. LABELS mark the cases for
# ctest -L (for instance "oracle" for the cases checked by an outside program).
function(pontivo_add_test name)
  cmake_parse_arguments(ARG "QT;SKIPPABLE" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(label_properties)
  if(ARG_LABELS)
    set(label_properties LABELS ${ARG_LABELS})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} pontivo::test_support GTest::gtest GTest::gmock)
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE pontivo::test_support_qt)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE
    PONTIVO_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    PONTIVO_SHARED_DIR="${PROJECT_SOURCE_DIR}/../shared"
    PONTIVO_RUNTIME_DIR="${PONTIVO_RUNTIME_DIR}")
  pontivo_warnings(${name})
  if(PONTIVO_SANITIZE)
    # The test code itself at -O1 (the libraries it tests keep their own level): an -O2 test
    # source takes about twice as long to compile under the sanitizers and checks nothing more.
    target_compile_options(${name} PRIVATE -O1)
  endif()
  if(PONTIVO_PCH)
    # GoogleTest, gMock and the standard headers nearly every test source includes.
    target_precompile_headers(${name} PRIVATE
      <gtest/gtest.h> <gmock/gmock.h> <algorithm> <cmath> <filesystem> <fstream> <functional>
      <map> <memory> <optional> <sstream> <string> <string_view> <vector>)
  endif()
  set(skip_properties)
  if(ARG_SKIPPABLE)
    set(skip_properties SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT}
               ${label_properties}
               ENVIRONMENT QT_QPA_PLATFORM=offscreen
               ${skip_properties})
endfunction()
