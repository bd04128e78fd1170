# A scenario found nowhere: exit 1 and one error line that names the current folder and the host root's
# Scenarios/ once each, and lists the scenarios there with the nearest name first.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
file(WRITE ${OUT}/mine.scn "BEGIN_SHIPS\nEND_SHIPS\n")
execute_process(COMMAND ${FLIGHT} --until 0 Defualt WORKING_DIRECTORY ${OUT}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "." "\\." out_re "${OUT}")
if(NOT rc EQUAL 1
   OR NOT err MATCHES "^flight: error: no scenario \"Defualt\" in the current folder \\(${out_re}\\) or in [^\n]*/Scenarios; the scenarios there, nearest first: Default, [^\n]*mine[^\n]*\n$")
    message(FATAL_ERROR "flight --until 0 Defualt (in ${OUT}) exited with ${rc}:\n${err}")
endif()
# Neither place twice, and no path of a file that is not there.
string(REGEX MATCHALL "/Scenarios;" roots "${err}")
string(FIND "${err}" "Defualt.scn" tried)
string(REPLACE "${OUT}" "" once "${err}")
string(FIND "${once}" "${OUT}" twice)
list(LENGTH roots root_count)
if(NOT root_count EQUAL 1 OR NOT tried EQUAL -1 OR NOT twice EQUAL -1)
    message(FATAL_ERROR "flight --until 0 Defualt names a place twice or a file that is not there:\n${err}")
endif()
