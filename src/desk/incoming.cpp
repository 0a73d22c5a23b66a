#include "desk/incoming.h"

#include "bundle/bundle_reader.h"

namespace morvex::desk {

QList<bundle::ReceivedPath> receivedFilesIn(const QStringList& paths) {
    return bundle::receivedPaths(paths);
}

} // namespace morvex::desk
