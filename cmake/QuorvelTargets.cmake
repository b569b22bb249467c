# Helpers for the targets of the tree: tests that need no display, tests of widgets and the map page,
# and the executables that belong in the program folder.
include(GoogleTest)

# Tests never ask ExifTool's release feed on the internet: a closed local port stands in for it.
set(QUORVEL_TEST_FEED "QUORVEL_EXIFTOOL_FEED_URL=http://127.0.0.1:9/rss.xml")

# True when a test reads the shared fixtures (it names QUORVEL_SHARED_DIR or includes
# tests/common/SharedFixtures.h) and they are missing: such a test is left out.
function(quorvel_test_lacks_fixtures result)
  set(${result} FALSE PARENT_SCOPE)
  if(QUORVEL_HAVE_FIXTURES)
    return()
  endif()
  foreach(source ${ARGN})
    file(READ "${CMAKE_CURRENT_SOURCE_DIR}/${source}" text)
    string(FIND "${text}" "QUORVEL_SHARED_DIR" position)
    string(FIND "${text}" "SharedFixtures.h" helper)
    if(NOT position EQUAL -1 OR NOT helper EQUAL -1)
      message(STATUS "Left out without the shared fixtures: ${CMAKE_CURRENT_SOURCE_DIR}/${source}")
      set(${result} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# The executable of a test over quorvel_core. Without the fixtures it reads it stays out of the build and
# its ctest is listed as disabled; target and test still exist, so that the folder's add_dependencies
# and set_tests_properties hold. QUORVEL_TEST_LEFT_OUT tells the caller.
function(quorvel_test_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  quorvel_test_lacks_fixtures(lacks ${ARG_SOURCES})
  set(QUORVEL_TEST_LEFT_OUT ${lacks} PARENT_SCOPE)
  if(lacks)
    add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES DISABLED TRUE)
  else()
    add_executable(${name} ${ARG_SOURCES})
  endif()
  target_link_libraries(${name} PRIVATE quorvel_core ${ARG_LIBS})
  if(NOT QUORVEL_TEST_DEBUG_INFO)
    # Each test program holds the program's libraries whole: with their debug information a build of
    # every test takes fifteen gigabytes of disk, without it two.
    target_link_options(${name} PRIVATE LINKER:--strip-debug)
  endif()
  target_compile_definitions(${name} PRIVATE
    QUORVEL_SHARED_DIR="${QUORVEL_SHARED_DIR}"
    QUORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QUORVEL_BIN_DIR="${QUORVEL_BIN_DIR}")
endfunction()

# quorvel_add_gtest(NAME SOURCES a.cpp ... [LIBS ...])
# A GoogleTest executable over quorvel_core; every test case becomes a ctest test.
function(quorvel_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  quorvel_test_executable(${name} SOURCES ${ARG_SOURCES}
    LIBS GTest::gtest GTest::gmock GTest::gtest_main ${ARG_LIBS})
  if(QUORVEL_TEST_LEFT_OUT)
    return()
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;${QUORVEL_TEST_FEED}")
endfunction()

# quorvel_add_qtest(NAME SOURCES a.cpp ... [LIBS ...])
# A QTest executable for widgets or the map page, run without a display.
function(quorvel_add_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  quorvel_test_executable(${name} SOURCES ${ARG_SOURCES} LIBS Qt6::Test ${ARG_LIBS})
  if(QUORVEL_TEST_LEFT_OUT)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;${QUORVEL_TEST_FEED}")
endfunction()

# An executable that lives in the program folder.
function(quorvel_bin_executable name)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${QUORVEL_BIN_DIR}")
endfunction()
