#pragma once

#include <QString>

// Unpacks a gzip-compressed ustar archive into a folder, trusting none of its names: an entry
// with an absolute path or a ".." component, a link that could lead out of the folder (absolute,
// or with a ".." component), a hard link, a device, an extended header, a path that runs through
// something other than a real folder, and a second entry for a file already written are all
// refused. Files keep only their executable bit. Writes nothing outside `destination`, which must
// exist; on a refusal what was unpacked so far stays for the caller to remove.
namespace TarballExtractor {

// Throws AppUpdateInstallError naming the entry or the damage.
void extract(const QString &tarballPath, const QString &destination);

} // namespace TarballExtractor
