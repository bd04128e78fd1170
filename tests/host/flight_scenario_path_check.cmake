# A scenario file that exists from the current directory is the one flown: a user loads what they just
# saved under the same name, with or without ".scn", and relative paths with a slash, also through ".."
# to a file outside the host root. Bare names that are no file there still come from the host root's
# Scenarios/.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/cases)
function(fly)
    execute_process(COMMAND ${FLIGHT} ${ARGN} WORKING_DIRECTORY ${OUT}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR NOT out MATCHES "created   Vireo9: class vireo9_s37")
        message(FATAL_ERROR "flight ${ARGN} (in ${OUT}) exited with ${rc}:\n${out}${err}")
    endif()
endfunction()
fly(--until 0 --save saved.scn Default)
file(READ ${OUT}/saved.scn saved)
# The copy differs from the saved file and Default.scn in the root: its date shows which file was flown.
string(REPLACE "Date MJD " "Date MJD 6" copy "${saved}")
file(WRITE ${OUT}/cases/x.scn "${copy}")
foreach(arg saved.scn saved cases/x.scn cases/x ./cases/x.scn ${OUT}/cases/x)
    fly(--until 0 --save again.scn ${arg})
    file(READ ${OUT}/again.scn again)
    string(REGEX MATCH "Date MJD [0-9.]+" date "${again}")
    if(arg MATCHES "cases" AND NOT date STREQUAL "Date MJD 660000.5"
       OR NOT arg MATCHES "cases" AND NOT date STREQUAL "Date MJD 60000.5")
        message(FATAL_ERROR "flight ${arg} did not fly the file of that name (${date})")
    endif()
endforeach()
# The build's host root holds the current directory; the scenario in the source tree is outside it.
file(RELATIVE_PATH outside ${OUT} ${OUTSIDE})
execute_process(COMMAND ${FLIGHT} --until 0 ${outside} WORKING_DIRECTORY ${OUT}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "created   Probe: class HostTest/hosttest")
    message(FATAL_ERROR "flight ${outside} (in ${OUT}) exited with ${rc}:\n${out}${err}")
endif()
# A name with folders is looked up under the host root's Scenarios/ as a bare name is, with or without
# ".scn", and still from the host root itself; from there ".." never leads out of Scenarios/.
foreach(case "Reference/vireo4_two@created   Vireo9: class vireo4_two" "Physics/PlainOrbit@created   Probe: class Physics/body"
             "Physics/PlainOrbit.scn@created   Probe: class Physics/body"
             "Scenarios/Physics/PlainOrbit@created   Probe: class Physics/body")
    string(REPLACE "@" ";" case "${case}")
    list(GET case 0 name)
    list(GET case 1 created)
    execute_process(COMMAND ${FLIGHT} --until 1 ${name} WORKING_DIRECTORY ${OUT}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR NOT out MATCHES "${created}")
        message(FATAL_ERROR "flight --until 1 ${name} (in ${OUT}) exited with ${rc}:\n${out}${err}")
    endif()
endforeach()
execute_process(COMMAND ${FLIGHT} --until 1 Physics/../../Scenarios/Default WORKING_DIRECTORY ${OUT}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "^flight: error: no scenario \"Physics/\\.\\./\\.\\./Scenarios/Default\"")
    message(FATAL_ERROR "flight Physics/../../Scenarios/Default (in ${OUT}) exited with ${rc}:\n${err}")
endif()
