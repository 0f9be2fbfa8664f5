# Runs the real program offscreen: once on a small log and once on a missing file (whose
# message box must not keep it from taking its picture and quitting), each time checking
# that a PNG picture appeared; and asks it for its version, and for help with no display.
# Expects PROGRAM (the skimtrail binary) and WORK (a scratch folder).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/smoke.log" "first line\nsecond line\n\tindented third line\n")

function(run_program)
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen
            "XDG_CONFIG_HOME=${WORK}/config" "${PROGRAM}" ${ARGN}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 60)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "skimtrail ${ARGN} ended with ${result}:\n${output}\n${errors}")
    endif()
    set(output "${output}" PARENT_SCOPE)
endfunction()

function(expect_png path)
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "no picture at ${path}")
    endif()
    file(READ "${path}" signature LIMIT 8 HEX)
    if(NOT signature STREQUAL "89504e470d0a1a0a")
        message(FATAL_ERROR "${path} is not a PNG picture (starts with ${signature})")
    endif()
endfunction()

run_program("--screenshot=${WORK}/log.png" --screenshot-delay=300 "${WORK}/smoke.log")
expect_png("${WORK}/log.png")

run_program("--screenshot=${WORK}/missing.png" --screenshot-delay=300 "${WORK}/missing.log")
expect_png("${WORK}/missing.png")

run_program(--version)
if(NOT output MATCHES "1\\.0\\.0\\.1")
    message(FATAL_ERROR "--version printed: ${output}")
endif()

execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env --unset=QT_QPA_PLATFORM --unset=DISPLAY
        --unset=WAYLAND_DISPLAY "${PROGRAM}" --help
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 60)
if(NOT result EQUAL 0 OR NOT output MATCHES "--screenshot=PNG")
    message(FATAL_ERROR "--help without a display ended with ${result}:\n${output}\n${errors}")
endif()
