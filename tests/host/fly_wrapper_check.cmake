# scripts/fly hands its arguments to the runner as given: a bad command line gets the runner's own
# message and exit status, a scenario anywhere among the options is the one flown, and without one the
# default scenario flies. The wrapper runs from a copy whose set-up builds nothing but says it built, a
# line that must reach stderr and not the timeline; its build's runner is this build's.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/scripts ${OUT}/build/default)
file(COPY ${FLY} DESTINATION ${OUT}/scripts)
file(WRITE ${OUT}/scripts/setup.sh "set -euo pipefail\nROOT='${OUT}'\nbuild_preset() { echo \"built $1\"; }\n")
file(CREATE_LINK ${FLIGHT} ${OUT}/build/default/flight SYMBOLIC)

# Arguments ("|" between them) @ what the wrapper's stdout or stderr must hold.
foreach(case "--until@flight: error: option --until needs a value"
             "--until|0@created   Vireo9: class vireo9_s37"
             "--until=0|Default@created   Vireo9: class vireo9_s37"
             "--until|0|Default|--focus|Bastion@created   Vireo9: class vireo9_s37"
             "--until|0|--|Default@created   Vireo9: class vireo9_s37"
             "--until|0|A|B@more than one scenario given \\(A, B\\)")
    string(REPLACE "@" ";" case "${case}")
    list(GET case 0 args)
    list(GET case 1 expected)
    string(REPLACE "|" ";" args "${args}")
    execute_process(COMMAND ${OUT}/scripts/fly ${args} WORKING_DIRECTORY ${OUT}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    execute_process(COMMAND ${FLIGHT} ${args} WORKING_DIRECTORY ${OUT}
                    RESULT_VARIABLE own_rc OUTPUT_VARIABLE own_out ERROR_VARIABLE own_err)
    if(NOT rc EQUAL own_rc OR NOT out STREQUAL own_out OR NOT err STREQUAL "built default\n${own_err}")
        message(FATAL_ERROR "scripts/fly ${args} exited with ${rc}, the runner with ${own_rc}\n"
                            "scripts/fly:\n${out}${err}\nthe runner:\n${own_out}${own_err}")
    endif()
    if(NOT "${out}${err}" MATCHES "${expected}")
        message(FATAL_ERROR "scripts/fly ${args} lacks \"${expected}\":\n${out}${err}")
    endif()
endforeach()
