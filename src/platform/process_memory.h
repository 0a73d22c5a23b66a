#pragma once

#include <QtGlobal>

namespace morvex {

// This process's resident memory in bytes; -1 where the system does not tell.
qint64 residentBytes();

// Memory blocks of a megabyte or more (decoded pictures, a picture's bytes) are taken from the
// system for each use and given back when freed. The C library would otherwise keep freed
// blocks for reuse, scattered among smaller ones, and the program would stay some tens of
// megabytes larger after a show of large photos. Called once at the program's start.
void returnLargeBlocksWhenFreed();

} // namespace morvex
