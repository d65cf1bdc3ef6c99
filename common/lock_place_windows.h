#pragma once

// Windows only: where velmora's lock on its log (common/file_cut_back.cpp)
// and sortrun's on its lock file (runner/run_lock_windows.cpp) lie.

#include <windows.h>

// Windows' byte-range locks are mandatory: a lock on a file's text would
// stop others reading it (sortlog the log, a refused sortrun the holder's
// process id). The lock is on one byte far beyond any text a file holds.
inline OVERLAPPED lock_place() {
    OVERLAPPED place{};
    place.Offset = 0xFFFFFFFEU;
    place.OffsetHigh = 0x7FFFFFFFU;
    return place;
}
