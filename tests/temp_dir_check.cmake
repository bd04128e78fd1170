# The tests' temporary folder: MODE=empty makes it exist and empty before the tests; MODE=check fails
# when a test left anything in it, and lists what.
#   cmake -DDIR=<folder> -DMODE=empty|check -P temp_dir_check.cmake
if(MODE STREQUAL "empty")
    file(REMOVE_RECURSE ${DIR})
    file(MAKE_DIRECTORY ${DIR})
elseif(MODE STREQUAL "check")
    file(GLOB left LIST_DIRECTORIES true RELATIVE ${DIR} ${DIR}/* ${DIR}/.*)
    if(left)
        string(REPLACE ";" "\n  " left "${left}")
        message(FATAL_ERROR "tests left files in ${DIR}:\n  ${left}")
    endif()
else()
    message(FATAL_ERROR "MODE must be empty or check")
endif()
