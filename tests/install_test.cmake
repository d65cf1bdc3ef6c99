# cmake --install BUILD_DIR --prefix PREFIX puts velmora, tessik and sortlog in
# PREFIX/bin and nothing else anywhere, and they run from there.
#   cmake -DBUILD_DIR=... -DPREFIX=... [-DSUFFIX=.exe] [-DEMULATOR=wine] -P install_test.cmake
# SUFFIX: the programs' file name ending; EMULATOR: what runs a cross build's
# programs here.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${output}")
endif()

file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
if(NOT installed STREQUAL "bin/sortlog${SUFFIX};bin/tessik${SUFFIX};bin/velmora${SUFFIX}")
  message(FATAL_ERROR "installed: ${installed}")
endif()

execute_process(COMMAND ${EMULATOR} "${PREFIX}/bin/sortlog${SUFFIX}" --help RESULT_VARIABLE status
                OUTPUT_VARIABLE help)
if(NOT status EQUAL 0 OR NOT help MATCHES "^Usage: sortlog")
  message(FATAL_ERROR "the installed sortlog --help gave ${status}:\n${help}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
