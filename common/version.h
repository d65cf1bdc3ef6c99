#pragma once

// The project's version, as project(... VERSION ...) in CMakeLists.txt sets
// it: "0.1.0". Defined in a source that CMake generates from
// common/version.cpp.in.
const char* project_version();
