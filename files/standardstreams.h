#pragma once
// The standard descriptors of a process that may have been started with one
// of them closed (`scrollhex --export - msg.txt >&-`).

namespace files {

// Puts /dev/null on each of descriptors 0, 1 and 2 that is closed, opened
// the other way round (0 for writing, 1 and 2 for reading): no file opened
// later can take the number, so nothing meant for standard output lands in
// another file, and reading standard input or writing standard output fails
// with EBADF as it would on the closed descriptor. Call it first thing in main.
void holdClosedStandardStreams();

} // namespace files
