# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -P ConfigureWithoutFixtures.cmake
# Configures the tree as a clone without the shared fixtures would (in a build folder of its own, which
# it removes again) and fails on any CMake error: a user's first command must not stop there.
foreach(variable SOURCE_DIR WORK_DIR GENERATOR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

# The python3 first on PATH may be a version manager's shim that takes seconds a start, and FindPython
# starts it six times: the system's own interpreter, where there is one, answers at once.
find_program(system_python NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
set(python_hint)
if(system_python)
  set(python_hint "-DPython3_EXECUTABLE=${system_python}")
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}/build" -G "${GENERATOR}"
          "-DQUORVEL_SHARED_DIR=${WORK_DIR}/no-shared-folder" ${python_hint}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
file(REMOVE_RECURSE "${WORK_DIR}")

string(FIND "${output}" "CMake Error" error_at)
if(NOT error_at EQUAL -1)
  string(SUBSTRING "${output}" ${error_at} -1 output)
endif()
if(NOT result EQUAL 0 OR NOT error_at EQUAL -1)
  message(FATAL_ERROR "Configuring without the shared fixtures failed (exit ${result}):\n${output}")
endif()
message(STATUS "Configured without the shared fixtures")
