# What a run leaves in the files it writes. A run that fails keeps an old file whole and leaves no file
# of its own making that it did not write; a run that succeeds replaces all that an old file held.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
string(REPEAT "an old line that the saved scenario is no longer than\n" 2000 old)
foreach(name kept.scn kept.json kept.csv)
    file(WRITE ${OUT}/${name} "${old}")
endforeach()
# The answer at 0.5 s finds no input box: the run stops there.
execute_process(COMMAND ${FLIGHT} --until 1 --type 0.5:42 --save ${OUT}/kept.scn --dump ${OUT}/kept.json
                        --save ${OUT}/new.scn ${SCENARIO}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(rc EQUAL 0)
    message(FATAL_ERROR "the failing run exited with 0")
endif()
foreach(name kept.scn kept.json)
    file(READ ${OUT}/${name} text)
    if(NOT text STREQUAL old)
        message(FATAL_ERROR "the failing run changed ${name}")
    endif()
endforeach()
if(EXISTS ${OUT}/new.scn)
    message(FATAL_ERROR "the failing run left new.scn behind")
endif()

execute_process(COMMAND ${FLIGHT} --until 1 --save ${OUT}/kept.scn --dump ${OUT}/kept.json
                        --record ${OUT}/kept.csv ${SCENARIO}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "flight exited with ${rc}: ${err}")
endif()
foreach(name kept.scn kept.json kept.csv)
    file(READ ${OUT}/${name} text)
    if(text MATCHES "an old line")
        message(FATAL_ERROR "${name} still holds old lines after the run:\n${text}")
    endif()
endforeach()
file(READ ${OUT}/kept.scn saved)
if(NOT saved MATCHES "^BEGIN_DESC" OR NOT saved MATCHES "END_SHIPS\n$")
    message(FATAL_ERROR "the saved scenario is not whole:\n${saved}")
endif()
file(READ ${OUT}/kept.json json)
string(JSON time GET "${json}" time)
if(NOT time EQUAL 1)
    message(FATAL_ERROR "the dump is not the world at 1 s: time ${time}")
endif()

# A run that ends with error events writes no --dump and no --save either: here --save names the very
# scenario flown, which stays whole (a frame of 1e5 s holds the burning vehicle: an error event).
file(READ ${ROOT}/Scenarios/Default.scn flown)
file(WRITE ${OUT}/fail.scn "${flown}")
execute_process(COMMAND ${FLIGHT} --dt 1e5 --until 1e5 --save ${OUT}/fail.scn --dump ${OUT}/fail.json ${OUT}/fail.scn
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
file(READ ${OUT}/fail.scn after)
if(NOT rc EQUAL 1 OR NOT after STREQUAL flown OR EXISTS ${OUT}/fail.json)
    message(FATAL_ERROR "the run with error events (exit ${rc}) wrote its outputs: ${err}")
endif()

# One file for two outputs, or an output that is the timeline's file, is refused before the run; the
# files stay as they were.
foreach(case "--record|${OUT}/kept.csv|--dump|${OUT}/kept.csv@--record [^ ]*/kept.csv and --dump [^ ]*/kept.csv are one file"
             "--dump|${OUT}/kept.json|--save|${OUT}/./kept.json@--dump [^ ]*/kept.json and --save [^ ]*/kept.json are one file"
             "--record|${OUT}/new.csv|--save|${OUT}/new.csv@are one file"
             "--record|/dev/stdout@--record /dev/stdout is the timeline's file")
    string(REPLACE "@" ";" case "${case}")
    list(GET case 0 args)
    list(GET case 1 expected)
    string(REPLACE "|" ";" args "${args}")
    file(READ ${OUT}/kept.csv before)
    execute_process(COMMAND ${FLIGHT} --until 1 ${args} ${SCENARIO} RESULT_VARIABLE rc OUTPUT_FILE ${OUT}/timeline.txt
                    ERROR_VARIABLE err)
    file(READ ${OUT}/timeline.txt timeline)
    file(READ ${OUT}/kept.csv kept)
    if(NOT rc EQUAL 1 OR NOT err MATCHES "^flight: error: [^\n]*${expected}[^\n]*\n$" OR timeline MATCHES "end at"
       OR NOT kept STREQUAL before OR EXISTS ${OUT}/new.csv)
        message(FATAL_ERROR "${args} (exit ${rc}): ${err}\n${timeline}")
    endif()
endforeach()

# flight --help into a full device is an error as any other output is.
execute_process(COMMAND ${FLIGHT} --help RESULT_VARIABLE rc OUTPUT_FILE /dev/full ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "^flight: error: cannot write the timeline[^\n]*\n$")
    message(FATAL_ERROR "flight --help > /dev/full: exit ${rc}: ${err}")
endif()

# --save writes the scenario's bytes as they were read, a Latin-1 byte in a name among them, so that
# the save loads back exactly; the timeline shows that byte as UTF-8.
file(READ ${SCENARIO} scenario)
string(ASCII 176 degree)
string(REPLACE "Sat" "Sat${degree}" scenario "${scenario}")
file(WRITE ${OUT}/latin1.scn "${scenario}")
execute_process(COMMAND ${FLIGHT} --until 0.1 --save ${OUT}/latin1_saved.scn ${OUT}/latin1.scn
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ ${OUT}/latin1_saved.scn saved HEX)
file(WRITE ${OUT}/latin1_timeline.txt "${out}")
file(READ ${OUT}/latin1_timeline.txt out HEX)
if(NOT rc EQUAL 0 OR NOT saved MATCHES "536174b03a" OR NOT out MATCHES "536174c2b03a")
    message(FATAL_ERROR "the Latin-1 name (exit ${rc}): ${err}\n${out}")
endif()
