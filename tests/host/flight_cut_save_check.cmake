# A save cut short is refused with one error line and a non-zero exit, never flown with the vessels
# before the cut: a save of the default flight at 320 s (the vehicle, its shed parts and the pad's
# successors), cut after BEGIN_SHIPS and after each vessel's END. The whole save still flies.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${FLIGHT} --until 320 --save full.scn Default WORKING_DIRECTORY ${OUT}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "flight --until 320 --save full.scn Default exited with ${rc}:\n${err}")
endif()
file(READ ${OUT}/full.scn full)

function(fly_cut length expected)
    string(SUBSTRING "${full}" 0 ${length} cut)
    file(WRITE ${OUT}/cut.scn "${cut}")
    execute_process(COMMAND ${FLIGHT} --until 0 cut.scn WORKING_DIRECTORY ${OUT}
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    if(rc EQUAL 0 OR NOT err MATCHES "^flight: error: [^\n]*/cut\\.scn:${expected}\n$")
        message(FATAL_ERROR "the save cut after byte ${length}: exit ${rc}, stderr:\n${err}"
                            "expected one error line ending in cut.scn:${expected}")
    endif()
endfunction()

# After BEGIN_SHIPS: the world would be empty.
string(FIND "${full}" "\nBEGIN_SHIPS\n" at)
math(EXPR at "${at} + 13")
string(SUBSTRING "${full}" 0 ${at} head)
string(REGEX MATCHALL "\n" newlines "${head}")
list(LENGTH newlines begin_line)
fly_cut(${at} "${begin_line}: BEGIN_SHIPS has no END_SHIPS \\(the file ends at line ${begin_line}\\)")

# After each vessel's END: the vessels before the cut would fly alone.
set(rest "${full}")
set(offset 0)
set(vessels 0)
foreach(guard RANGE 1000)
    string(FIND "${rest}" "\nEND\n" at)
    if(at EQUAL -1)
        break()
    endif()
    math(EXPR offset "${offset} + ${at} + 5")
    math(EXPR at "${at} + 5")
    string(SUBSTRING "${rest}" ${at} -1 rest)
    string(SUBSTRING "${full}" 0 ${offset} head)
    string(REGEX MATCHALL "\n" newlines "${head}")
    list(LENGTH newlines last_line)
    fly_cut(${offset}
            "${begin_line}: BEGIN_SHIPS has no END_SHIPS \\(the file ends at line ${last_line}\\)")
    math(EXPR vessels "${vessels} + 1")
endforeach()
if(vessels LESS 10)
    message(FATAL_ERROR "the save at 320 s holds ${vessels} vessels, not the dozen expected:\n${full}")
endif()

execute_process(COMMAND ${FLIGHT} --until 0 full.scn WORKING_DIRECTORY ${OUT}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the whole save does not fly: exit ${rc}\n${err}")
endif()
