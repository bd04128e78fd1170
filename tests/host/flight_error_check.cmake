# Runs the flight runner with ARGS ("|" between arguments) and checks what the README promises for
# errors: a non-zero exit and one line on stderr, "flight: error: ...", holding EXPECT when given. With
# BEFORE_RUN the fault is found before the flight: there is no end report. STDOUT names a file for the
# timeline instead of a pipe.
string(REPLACE "|" ";" args "${ARGS}")
if(DEFINED STDOUT)
    execute_process(COMMAND ${FLIGHT} ${args} RESULT_VARIABLE rc OUTPUT_FILE ${STDOUT} ERROR_VARIABLE err)
    set(out "")
else()
    execute_process(COMMAND ${FLIGHT} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
endif()
if(rc EQUAL 0)
    message(FATAL_ERROR "flight ${args} exited with 0; stderr:\n${err}")
endif()
if(NOT err MATCHES "^flight: error: [^\n]+\n$")
    message(FATAL_ERROR "flight ${args}: stderr is not one error line:\n${err}")
endif()
if(DEFINED EXPECT AND NOT err MATCHES "${EXPECT}")
    message(FATAL_ERROR "flight ${args}: error lacks \"${EXPECT}\":\n${err}")
endif()
if(BEFORE_RUN AND out MATCHES "(^|\n)end at ")
    message(FATAL_ERROR "flight ${args}: the run went ahead before the fault was found:\n${out}")
endif()
