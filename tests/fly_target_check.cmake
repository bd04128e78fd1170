# scripts/fly builds the target fly: what flying needs and nothing more. Every program, library and
# module that building it links is the runner, the host library or a module that flights load, each of
# those is among them, and the host root is laid out; once built, nothing is left to do.
#   cmake -DBUILD=<build folder> -DNINJA=<ninja> "-DNEEDED=<file>;..." -P fly_target_check.cmake
execute_process(COMMAND ${NINJA} -C ${BUILD} -t commands fly
                RESULT_VARIABLE status OUTPUT_VARIABLE commands ERROR_VARIABLE error)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the build has no target fly: ${error}")
endif()
string(REGEX MATCHALL " -o [^ \n]+" outputs "${commands}")
set(linked)
foreach(output ${outputs})
    string(SUBSTRING "${output}" 4 -1 file)
    if(NOT file MATCHES "\\.o$")
        list(APPEND linked ${BUILD}/${file})
    endif()
endforeach()
set(extra ${linked})
list(REMOVE_ITEM extra ${NEEDED})
set(missing ${NEEDED})
list(REMOVE_ITEM missing ${linked})
if(extra OR missing)
    string(REPLACE ";" "\n  " extra "${extra}")
    string(REPLACE ";" "\n  " missing "${missing}")
    message(FATAL_ERROR "fly builds more or less than flying needs.\nbeyond it:\n  ${extra}\nmissing:\n  ${missing}")
endif()
if(NOT commands MATCHES "copy_directory [^\n]*/data ")
    message(FATAL_ERROR "fly does not lay out the host root")
endif()
# Built once, fly has nothing left to do: the host root is laid out again only when data/ changed, so a
# second scripts/fly builds and says nothing.
execute_process(COMMAND ${NINJA} -C ${BUILD} -n fly RESULT_VARIABLE status OUTPUT_VARIABLE dry ERROR_VARIABLE error)
if(NOT status EQUAL 0 OR NOT dry MATCHES "no work to do")
    message(FATAL_ERROR "a built tree still has work for fly:\n${dry}${error}")
endif()
