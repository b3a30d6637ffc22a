#pragma once

#include <QString>

#include <functional>

// Unpacks a gzip-compressed ustar archive into a folder, trusting none of its names: an entry
// with an absolute path or a ".." component, a link that could lead out of the folder (absolute,
// or with a ".." component), a hard link, a device, an extended header, a path that runs through
// something other than a real folder, and a second entry for a file already written are all
// refused. Files keep only their executable bit. Writes nothing outside `destination`, which must
// exist; on a refusal what was unpacked so far stays for the caller to remove.
//
// An archive that would unpack to more than its limits (bytes of file content, entries) is
// refused as soon as an entry's header says it goes over, before its content is written: a
// release is a few hundred megabytes at most, so a bomb stops early.
namespace TarballExtractor {

struct Limits
{
    qint64 bytes = qint64(1) << 30; // 1 GiB
    int entries = 20000;
};

// Told the fraction of the archive read so far (0 to 1), at most once per percent; returning
// false stops the unpacking, which then ends as refused.
using Progress = std::function<bool(double fraction)>;

// Throws AppUpdateInstallError naming the entry or the damage.
void extract(const QString &tarballPath, const QString &destination, const Progress &progress = {}, Limits limits = {});

} // namespace TarballExtractor
