# Runs one fuzz target as a test: its seeds and the inputs earlier long runs kept (KEPT, when there are
# any), then mutations up to a fixed number of runs with a fixed seed, new inputs into an emptied folder,
# so every run starts from the same corpus and the seeds and kept inputs stay as they are.
# The target runs on a host root of its own, hard links to the build's (ROOT): the scratch files it
# writes there never show in the build's root, which other tests copy meanwhile.
#   cmake -DFUZZER=<exe> -DSEEDS=<dir> -DOUT=<dir> -DROOT=<dir> -DRUNS=<n> [-DKEPT=<dir>]
#         [-DDICT=<file>] [-DOPTIONS=<list>] -P run_fuzzer.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(root ${OUT}-root)
file(REMOVE_RECURSE ${root})
file(GLOB_RECURSE files RELATIVE ${ROOT}
     ${ROOT}/Modules/* ${ROOT}/Config/* ${ROOT}/Meshes/* ${ROOT}/Scenarios/*)
foreach(f ${files})
    get_filename_component(dir ${root}/${f} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${ROOT}/${f} ${root}/${f} COPY_ON_ERROR)
endforeach()
set(dict_option "")
if(DICT)
    set(dict_option -dict=${DICT})
endif()
if(KEPT AND NOT IS_DIRECTORY ${KEPT})
    set(KEPT "")
endif()
get_filename_component(name ${FUZZER} NAME)
execute_process(COMMAND ${CMAKE_COMMAND} -E env VIREO_FUZZ_ROOT=${root}
                        ${FUZZER} -runs=${RUNS} -seed=1 ${dict_option} ${OPTIONS}
                        -artifact_prefix=${OUT}/../${name}- ${OUT} ${SEEDS} ${KEPT}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${name} failed (${result}); the input that failed is in ${OUT}/..")
endif()
