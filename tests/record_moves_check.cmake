# scripts/record-moves on two small records: per column the largest change and the time of it, rows
# matched by time, columns by name, and what is new or gone named as such.
#   cmake -DSCRIPT=<scripts/record-moves> -DDIR=<folder of its own> -P record_moves_check.cmake
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
file(WRITE ${DIR}/old.csv
     "time (s),vessel,altitude (m),speed (m/s),landed (0/1)\n"
     "1.000,Vireo9,38.563,407.865,1\n"
     "2.000,Vireo9,40.000,410.000,0\n"
     "3.000,Vireo9,120.500,420.000,0\n")
file(WRITE ${DIR}/new.csv
     "time (s),vessel,altitude (m),speed (m/s),mass (kg)\n"
     "1.000,Vireo9,38.564,407.865,100.0\n"
     "2.000,Vireo9_2,37.500,-0.000,100.0\n"
     "4.000,Vireo9,130.000,430.000,90.0\n")
set(expected [[
run: 2 rows compared by time (s), 1 new, 1 gone; largest change of each column:
    vessel                   another text in 1 row, the first at 2.000
    altitude (m)             2.500 at 2.000
    speed (m/s)              410.000 at 2.000
    mass (kg)                a new column
    landed (0/1)             gone
same: 3 rows compared by time (s); largest change of each column:
    vessel                   unchanged
    altitude (m)             unchanged
    speed (m/s)              unchanged
    landed (0/1)             unchanged
fresh: a new record, 3 rows
]])
set(got)
foreach(run "run;old.csv;new.csv" "same;old.csv;old.csv" "fresh;none.csv;old.csv")
    list(GET run 0 name)
    list(GET run 1 old)
    list(GET run 2 new)
    execute_process(COMMAND ${SCRIPT} ${name} ${DIR}/${old} ${DIR}/${new} RESULT_VARIABLE status
                    OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "record-moves ${name} failed (${status}): ${out}")
    endif()
    string(APPEND got "${out}")
endforeach()
file(REMOVE_RECURSE ${DIR})
if(NOT got STREQUAL expected)
    message(FATAL_ERROR "record-moves printed:\n${got}\nexpected:\n${expected}")
endif()
