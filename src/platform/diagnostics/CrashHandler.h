#pragma once
// A crash (segmentation fault, bus error, arithmetic fault, illegal instruction,
// abort) writes a readable stack trace — function names, and files and lines where
// the binary carries them — to standard error and to the log file, then ends the
// process with the same signal, so its exit status still tells what happened.

namespace platform {

/// Installs the handler once; later calls do nothing.
void InstallCrashHandler();

}  // namespace platform
