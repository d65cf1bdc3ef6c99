# cmake --install BUILD_DIR --prefix PREFIX puts velmora, tessik and sortlog in
# PREFIX/bin and nothing else anywhere, and they run from there.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P install_test.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${output}")
endif()

file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
if(NOT installed STREQUAL "bin/sortlog;bin/tessik;bin/velmora")
  message(FATAL_ERROR "installed: ${installed}")
endif()

execute_process(COMMAND "${PREFIX}/bin/sortlog" --help RESULT_VARIABLE status
                OUTPUT_VARIABLE help)
if(NOT status EQUAL 0 OR NOT help MATCHES "^Usage: sortlog")
  message(FATAL_ERROR "the installed sortlog --help gave ${status}:\n${help}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
