#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace morvex {

// SHA-256 of `data`, 32 bytes. The same digest as QCryptographicHash, computed with the
// processor's SHA instructions where it has them (about eight times faster on a record of
// 4564 bytes, which counts when an export reads thousands of files) and by QCryptographicHash
// otherwise.
QByteArray sha256(QByteArrayView data);

// Whether sha256() runs on the processor's SHA instructions on this machine.
bool sha256UsesProcessorInstructions();

} // namespace morvex
