# Helpers for the targets of the tree: tests that need no display, tests of widgets and the map page,
# and the executables that belong in the program folder.
include(GoogleTest)

# Tests never ask ExifTool's release feed on the internet: a closed local port stands in for it.
set(QUORVEL_TEST_FEED "QUORVEL_EXIFTOOL_FEED_URL=http://127.0.0.1:9/rss.xml")

# True when a test source reads the shared fixtures: it names QUORVEL_SHARED_DIR or includes
# tests/support/SharedFixtures.h, or it includes a header of the tests that names QUORVEL_SHARED_DIR (a
# bench whose every use reads them, such as tests/imagedata/saving/SaveFixture.h).
function(quorvel_source_reads_fixtures result source)
  cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" OUTPUT_VARIABLE path)
  file(READ "${path}" text)
  set(${result} FALSE PARENT_SCOPE)
  if(text MATCHES "QUORVEL_SHARED_DIR|SharedFixtures\\.h")
    set(${result} TRUE PARENT_SCOPE)
    return()
  endif()
  cmake_path(GET path PARENT_PATH folder)
  string(REGEX MATCHALL "#[ \t]*include[ \t]*\"[^\"]+\"" includes "${text}")
  foreach(include ${includes})
    string(REGEX REPLACE ".*\"([^\"]+)\"" "\\1" name "${include}")
    foreach(base "${folder}" "${CMAKE_SOURCE_DIR}/tests")
      set(header "${base}/${name}")
      cmake_path(NORMAL_PATH header)
      string(FIND "${header}" "${CMAKE_SOURCE_DIR}/tests/" at)
      if(at EQUAL 0 AND EXISTS "${header}")
        file(STRINGS "${header}" names REGEX "QUORVEL_SHARED_DIR")
        if(names)
          set(${result} TRUE PARENT_SCOPE)
          return()
        endif()
        break()
      endif()
    endforeach()
  endforeach()
endfunction()

# The sources a test program is built from: without the fixtures, the files that read them are left out
# (the caller lists what they test as disabled ctest tests) and QUORVEL_LEFT_OUT names them.
function(quorvel_test_sources kept left_out)
  set(keep "")
  set(out "")
  foreach(source ${ARGN})
    set(reads FALSE)
    if(NOT QUORVEL_HAVE_FIXTURES AND source MATCHES "\\.cpp$")
      quorvel_source_reads_fixtures(reads "${source}")
    endif()
    if(reads)
      message(STATUS "Left out without the shared fixtures: ${CMAKE_CURRENT_SOURCE_DIR}/${source}")
      list(APPEND out "${source}")
    else()
      list(APPEND keep "${source}")
    endif()
  endforeach()
  set(${kept} "${keep}" PARENT_SCOPE)
  set(${left_out} "${out}" PARENT_SCOPE)
endfunction()

# A ctest test that stands for tests left out without the fixtures.
function(quorvel_disabled_test name)
  add_test(NAME ${name} COMMAND "${CMAKE_COMMAND}" -E false)
  set_tests_properties(${name} PROPERTIES DISABLED TRUE)
endfunction()

# The executable of a test program over quorvel_core.
function(quorvel_test_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE quorvel_core ${ARG_LIBS})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  # Only a program with a class of Qt's object model needs moc.
  set(moc OFF)
  foreach(source ${ARG_SOURCES})
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" OUTPUT_VARIABLE path)
    if(path MATCHES "\\.(cpp|h)$" AND EXISTS "${path}")
      file(STRINGS "${path}" objects REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
      if(objects)
        set(moc ON)
      endif()
    endif()
  endforeach()
  set_target_properties(${name} PROPERTIES AUTOMOC ${moc})
  # A unity build includes each test file in a batch file, where GCC takes the fixtures in the file's
  # anonymous namespace for a header's and warns that the test classes built on them are file-local.
  if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  # Qt's values print readably in a failed expectation, and alike in every file of a program.
  target_compile_options(${name} PRIVATE "SHELL:-include \"${CMAKE_SOURCE_DIR}/tests/support/Printers.h\"")
  # Test code runs the program's optimised libraries; unoptimised, it builds in less than half the time.
  target_compile_options(${name} PRIVATE -O0)
  if(NOT QUORVEL_TEST_DEBUG_INFO)
    # Each test program holds the program's libraries whole: their debug information is not needed to
    # run it, and makes the links slow and the build folder large.
    target_link_options(${name} PRIVATE LINKER:--strip-debug)
  endif()
  target_compile_definitions(${name} PRIVATE
    QUORVEL_SHARED_DIR="${QUORVEL_SHARED_DIR}"
    QUORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QUORVEL_BIN_DIR="${QUORVEL_BIN_DIR}")
endfunction()

# The tests' home is in the build folder: no test reads the user's, and a window that starts at home
# lists this folder.
set(QUORVEL_TEST_HOME "${CMAKE_BINARY_DIR}/test-home")
file(MAKE_DIRECTORY "${QUORVEL_TEST_HOME}")
# Each run of a widget test, and each run of the program in a test, works in a folder of its own below
# this one (the temporary files, the widget tests' runtime folder, the program's home): a window's
# folder tree then shows nothing of the system's temporary folder, where other tests and programs keep
# theirs.
set(QUORVEL_TEST_RUNS "${CMAKE_BINARY_DIR}/test-runs")
set(QUORVEL_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;${QUORVEL_TEST_FEED}"
  "HOME=${QUORVEL_TEST_HOME}" "XDG_CONFIG_HOME=${QUORVEL_TEST_HOME}/.config"
  "XDG_DATA_HOME=${QUORVEL_TEST_HOME}/.local/share" "XDG_CACHE_HOME=${QUORVEL_TEST_HOME}/.cache")

# quorvel_add_gtest(NAME SOURCES a.cpp ... [LIBS ...])
# One GoogleTest program for the tests of a folder; every test case becomes a ctest test. Without the
# fixtures, a file that reads them is listed as one disabled test named after it.
function(quorvel_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  quorvel_test_sources(sources left_out ${ARG_SOURCES})
  foreach(source ${left_out})
    get_filename_component(stem "${source}" NAME_WE)
    quorvel_disabled_test(${stem})
  endforeach()
  # The main stands apart from the batches: the application headers it includes bring X11's names,
  # which meet the tests' own.
  set_source_files_properties("${CMAKE_SOURCE_DIR}/tests/support/GTestMain.cpp" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  quorvel_test_executable(${name} SOURCES ${sources} "${CMAKE_SOURCE_DIR}/tests/support/GTestMain.cpp"
    LIBS GTest::gtest GTest::gmock Qt6::Gui ${ARG_LIBS})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "${QUORVEL_TEST_ENVIRONMENT}")
endfunction()

# quorvel_add_qtests(NAME SOURCES a.cpp ... [LIBS ...])
# One program for the QTest classes of a folder, widgets and the map page run without a display. Each
# class registered in its file (QUORVEL_TEST_MAIN) is a ctest test of its name, run as
# `NAME CLASS`; without the fixtures, the classes of the files that read them are listed as disabled.
function(quorvel_add_qtests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  quorvel_test_sources(sources left_out ${ARG_SOURCES})
  foreach(source ${ARG_SOURCES})
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    file(STRINGS "${CMAKE_CURRENT_SOURCE_DIR}/${source}" registrations REGEX "^ *QUORVEL_TEST_(CUSTOM_)?MAIN\\(")
    foreach(registration ${registrations})
      string(REGEX REPLACE "^ *QUORVEL_TEST_(CUSTOM_)?MAIN\\(([A-Za-z0-9_]+).*" "\\2" class "${registration}")
      if(source IN_LIST left_out)
        quorvel_disabled_test(${class})
      else()
        add_test(NAME ${class} COMMAND ${name} ${class})
        # QTest ends the whole program when one function runs 300 s: under load a slow function then
        # takes every later result with it; ctest's own limit still bounds the program.
        set_tests_properties(${class} PROPERTIES ENVIRONMENT "${QUORVEL_TEST_ENVIRONMENT};QTEST_FUNCTION_TIMEOUT=900000")
      endif()
    endforeach()
  endforeach()
  # The main stands apart from the batches: the application headers it includes bring X11's names,
  # which meet the tests' own.
  set_source_files_properties("${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON
    COMPILE_DEFINITIONS "QUORVEL_TEST_RUNS=\"${QUORVEL_TEST_RUNS}\"")
  quorvel_test_executable(${name} SOURCES ${sources} "${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp"
    LIBS Qt6::Test ${ARG_LIBS})
endfunction()

# An executable that lives in the program folder.
function(quorvel_bin_executable name)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${QUORVEL_BIN_DIR}")
endfunction()
