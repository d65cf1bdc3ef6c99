#pragma once

// A write beyond a file-size limit (SIGXFSZ) or into a pipe or FIFO whose
// reader has gone (SIGPIPE) would kill the process without a word. Ignored,
// the write fails with EFBIG or EPIPE instead, and the failure is reported
// like any other. Windows has neither signal: such writes fail with an error
// there already, and this does nothing.
void ignore_write_signals();
