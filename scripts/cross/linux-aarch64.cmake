# Linux on 64-bit ARM with Debian's cross compiler and its multiarch arm64
# libraries (TBB, GoogleTest, Google Benchmark), found through their CMake
# packages in /usr/lib/aarch64-linux-gnu. The programs run under qemu-user,
# through the binfmt handler scripts/cross-test registers.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
