#include "platform/linux/ProcMapsProcessLibraries.h"

#include <QFile>
#include <QSet>

namespace {

// A mapped file's name: the last part of the path that ends its line, without the mark the kernel
// adds when the file was replaced on disk ("… (deleted)"); empty for a mapping of no file
// (anonymous memory, "[heap]", "[stack]").
QByteArray mappedFileName(const QByteArray &line)
{
    const qsizetype path = line.indexOf('/');
    if (path < 0)
        return {};
    QByteArray file = line.mid(path);
    if (file.endsWith(" (deleted)"))
        file.chop(10);
    return file.mid(file.lastIndexOf('/') + 1);
}

// A shared library's file name holds ".so" followed by nothing or by its version
// ("libQt6Widgets.so.6.4.2"); fonts, caches and the executable do not.
bool isSharedLibrary(const QByteArray &name)
{
    const qsizetype suffix = name.indexOf(".so");
    return suffix > 0 && (suffix + 3 == name.size() || name.at(suffix + 3) == '.');
}

} // namespace

std::optional<QStringList> ProcMapsProcessLibraries::mappedLibraries(qint32 processIdentifier)
{
    if (processIdentifier < 1)
        return std::nullopt;
    QFile maps(QStringLiteral("/proc/%1/maps").arg(processIdentifier));
    // Files in /proc report a size of 0, so it is read to its end rather than by size.
    if (!maps.open(QIODevice::ReadOnly))
        return std::nullopt;
    return librariesInMaps(maps.readAll());
}

QStringList ProcMapsProcessLibraries::librariesInMaps(const QByteArray &maps)
{
    QStringList libraries;
    QSet<QByteArray> seen;
    for (const QByteArray &line : maps.split('\n')) {
        const QByteArray name = mappedFileName(line);
        if (!isSharedLibrary(name) || seen.contains(name))
            continue;
        seen.insert(name);
        libraries.append(QString::fromLocal8Bit(name));
    }
    return libraries;
}
