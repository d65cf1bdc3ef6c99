# clang++ with LLVM's libc++, the C++ library of macOS, on this Linux machine.
# Every C++ library in a process must be built with it: scripts/cross-test
# builds oneTBB and GoogleTest with this file too, into a prefix it gives.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_FLAGS_INIT -stdlib=libc++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -stdlib=libc++)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -stdlib=libc++)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -stdlib=libc++)

# Debian builds Google Benchmark with libstdc++: it cannot link here, and what
# needs it is left out.
set(CMAKE_DISABLE_FIND_PACKAGE_benchmark ON)
