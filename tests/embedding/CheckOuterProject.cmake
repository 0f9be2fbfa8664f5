# Configures the outer project and checks which of Skimtrail's targets and tests it got.
file(REMOVE_RECURSE "${OUTER_BINARY}")
execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${OUTER_SOURCE}" -B "${OUTER_BINARY}" -G "${GENERATOR}"
        -DSKIMTRAIL_SOURCE=${SKIMTRAIL_SOURCE} -DBUILD_TESTING=ON
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The outer project does not configure:\n${output}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} --build "${OUTER_BINARY}" --target help
    RESULT_VARIABLE result OUTPUT_VARIABLE targets ERROR_VARIABLE targets)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "No list of the outer project's targets:\n${targets}")
endif()
if(NOT targets MATCHES "(^|\n)skimtrail:")
    message(FATAL_ERROR "The outer project lacks the program:\n${targets}")
endif()
if(targets MATCHES "_tests:|_bench:|gtest")
    message(FATAL_ERROR "The outer project got Skimtrail's tests or benchmarks:\n${targets}")
endif()

execute_process(COMMAND ${CMAKE_CTEST_COMMAND} -N --test-dir "${OUTER_BINARY}"
    OUTPUT_VARIABLE tests ERROR_VARIABLE tests)
if(NOT tests MATCHES "outer\\.own" OR tests MATCHES "_tests|embedding\\.")
    message(FATAL_ERROR "The outer project's tests are not its own alone:\n${tests}")
endif()
file(REMOVE_RECURSE "${OUTER_BINARY}")
