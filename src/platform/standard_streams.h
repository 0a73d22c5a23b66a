#pragma once

namespace morvex {

// Whether the program's error output goes to a terminal (a person watches it) rather than to a
// file or a pipe.
bool errorOutputIsTerminal();

// Standard input and output carry bytes as they are: on Windows the C library would otherwise
// turn every line end into CR LF on the way out (and back on the way in), and a file written
// from the tool's output would differ from the one Linux gives.
void useBinaryStandardStreams();

} // namespace morvex
