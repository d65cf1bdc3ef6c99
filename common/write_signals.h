#pragma once

// A write beyond a file-size limit (SIGXFSZ) or into a pipe or FIFO whose
// reader has gone (SIGPIPE) would kill the process without a word. Ignored,
// the write fails with EFBIG or EPIPE instead, and the failure is reported
// like any other. Windows has neither signal: such writes fail with an error
// there already, and these do nothing.

// Both signals: velmora and tessik.
void ignore_write_signals();

// SIGXFSZ alone: sortlog, which as a filter ends quietly by SIGPIPE when its
// reader goes (sortlog | head).
void ignore_file_size_signal();
