# cmake --install BUILD_DIR --prefix PREFIX puts velmora, tessik, sortlog and sortrun in
# PREFIX/bin, their manual pages in PREFIX/share/man/man1 and sortlog's bash
# completion in PREFIX/share/bash-completion/completions and the copyright in
# PREFIX/share/doc/sort-speedup, and nothing else anywhere; the programs run
# from there, and sortlog and sortrun tell their versions.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DVERSION=... [-DSUFFIX=.exe] [-DMAN_SUFFIX=.gz]
#         [-DEMULATOR=wine] -P install_test.cmake
# SUFFIX: the programs' file name ending; EMULATOR: what runs a cross build's
# programs here.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${output}")
endif()

# Compressed, as the manual pages are, where gzip was found.
set(CHANGELOG "")
if(MAN_SUFFIX)
  set(CHANGELOG share/doc/sort-speedup/changelog.gz)
endif()
file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
set(expected
    bin/sortlog${SUFFIX} bin/sortrun${SUFFIX} bin/tessik${SUFFIX} bin/velmora${SUFFIX}
    share/bash-completion/completions/sortlog ${CHANGELOG} share/doc/sort-speedup/copyright
    share/man/man1/sortlog.1${MAN_SUFFIX} share/man/man1/sortrun.1${MAN_SUFFIX}
    share/man/man1/tessik.1${MAN_SUFFIX} share/man/man1/velmora.1${MAN_SUFFIX})
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed: ${installed}")
endif()

execute_process(COMMAND ${EMULATOR} "${PREFIX}/bin/sortlog${SUFFIX}" --help
                RESULT_VARIABLE status OUTPUT_VARIABLE help)
if(NOT status EQUAL 0 OR NOT help MATCHES "^Usage: sortlog")
  message(FATAL_ERROR "the installed sortlog --help gave ${status}:\n${help}")
endif()
execute_process(COMMAND ${EMULATOR} "${PREFIX}/bin/sortlog${SUFFIX}" --version
                RESULT_VARIABLE status OUTPUT_VARIABLE version)
# A Windows program's text-mode output ends its lines in CR LF.
string(REPLACE "\r\n" "\n" version "${version}")
if(NOT status EQUAL 0 OR NOT version STREQUAL "sortlog ${VERSION}\n")
  message(FATAL_ERROR "the installed sortlog --version gave ${status}: ${version}")
endif()
execute_process(COMMAND ${EMULATOR} "${PREFIX}/bin/sortrun${SUFFIX}" --version
                RESULT_VARIABLE status OUTPUT_VARIABLE version)
string(REPLACE "\r\n" "\n" version "${version}")
if(NOT status EQUAL 0 OR NOT version STREQUAL "sortrun ${VERSION}\n")
  message(FATAL_ERROR "the installed sortrun --version gave ${status}: ${version}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
