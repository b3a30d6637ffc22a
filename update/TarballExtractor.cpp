#include "update/TarballExtractor.h"

#include "update/AppUpdateInstallError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int blockSize = 512;
using Block = std::array<char, blockSize>;

[[noreturn]] void refuse(const QString &message)
{
    throw AppUpdateInstallError(message);
}

// Reads the decompressed archive, telling the progress by the share of the compressed file read.
class GzipReader
{
public:
    GzipReader(const QString &path, const TarballExtractor::Progress &progress)
        : m_file(gzopen(QFile::encodeName(path).constData(), "rb"))
        , m_size(QFileInfo(path).size())
        , m_progress(progress)
    {
        if (!m_file)
            refuse(QStringLiteral("cannot open the archive"));
    }
    ~GzipReader() { gzclose(m_file); }
    GzipReader(const GzipReader &) = delete;
    GzipReader &operator=(const GzipReader &) = delete;

    // Fills `data` completely, or refuses a damaged or short archive.
    void read(char *data, qint64 size)
    {
        while (size > 0) {
            const int chunk = int(std::min<qint64>(size, 1 << 20));
            const int got = gzread(m_file, data, unsigned(chunk));
            if (got <= 0)
                refuse(QStringLiteral("the archive is damaged or ends early"));
            data += got;
            size -= got;
        }
        tellProgress();
    }

private:
    void tellProgress()
    {
        if (!m_progress || m_size <= 0)
            return;
        const double fraction = std::min(1.0, double(gzoffset(m_file)) / double(m_size));
        if (fraction - m_told < 0.01 && fraction < 1.0)
            return;
        m_told = fraction;
        if (!m_progress(fraction))
            refuse(QStringLiteral("the unpacking was stopped"));
    }

    gzFile m_file;
    qint64 m_size;
    const TarballExtractor::Progress &m_progress;
    double m_told = 0;
};

QString field(const Block &header, int offset, int length)
{
    const char *start = header.data() + offset;
    const auto end = static_cast<const char *>(std::memchr(start, 0, size_t(length)));
    return QString::fromUtf8(start, end ? end - start : length);
}

qint64 octal(const Block &header, int offset, int length)
{
    bool ok = false;
    const qint64 value = field(header, offset, length).trimmed().toLongLong(&ok, 8);
    if (!ok || value < 0)
        refuse(QStringLiteral("the archive has a damaged header"));
    return value;
}

bool checksumMatches(const Block &header)
{
    qint64 sum = 0;
    for (int i = 0; i < blockSize; ++i)
        sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(header[size_t(i)]);
    return sum == octal(header, 148, 8);
}

// The entry's path as components, refusing what could leave the destination.
QStringList safeComponents(const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        refuse(QStringLiteral("the archive names an absolute or empty path: ") + path);
    QStringList components;
    for (const QString &component : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (component == QLatin1String(".."))
            refuse(QStringLiteral("the archive names a path with \"..\": ") + path);
        if (component != QLatin1String("."))
            components.append(component);
    }
    return components;
}

// Creates the folders leading to `components` (all but the last) below `root`, each a real
// folder: a link or a file on the way is refused.
QString prepareParents(const QString &root, const QStringList &components)
{
    QString path = root;
    for (qsizetype i = 0; i + 1 < components.size(); ++i) {
        path += QLatin1Char('/') + components[i];
        struct stat info
        {
        };
        if (::lstat(QFile::encodeName(path).constData(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                refuse(QStringLiteral("the archive writes through something that is no folder: ") + components.join('/'));
            continue;
        }
        if (::mkdir(QFile::encodeName(path).constData(), 0755) != 0)
            refuse(QStringLiteral("cannot make the folder ") + path + QStringLiteral(": ")
                   + QString::fromLocal8Bit(std::strerror(errno)));
    }
    return path + QLatin1Char('/') + components.last();
}

void writeFile(GzipReader &reader, const QString &path, qint64 size, bool executable)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          executable ? 0755 : 0644);
    if (fd < 0)
        refuse(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
    const std::unique_ptr<int, void (*)(int *)> closer(new int(fd), [](int *file) {
        ::close(*file);
        delete file;
    });
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    qint64 left = size;
    while (left > 0) {
        const qint64 chunk = std::min<qint64>(left, buffer.size());
        reader.read(buffer.data(), chunk);
        for (qint64 written = 0; written < chunk;) {
            const ssize_t n = ::write(fd, buffer.constData() + written, size_t(chunk - written));
            if (n < 0)
                refuse(QStringLiteral("cannot write ") + path + QStringLiteral(": ")
                       + QString::fromLocal8Bit(std::strerror(errno)));
            written += n;
        }
        left -= chunk;
    }
    const qint64 padding = (blockSize - size % blockSize) % blockSize;
    Block skipped{};
    reader.read(skipped.data(), padding);
}

void makeFolder(const QString &path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0) {
        if (!S_ISDIR(info.st_mode))
            refuse(QStringLiteral("the archive names a folder where something else is: ") + path);
        return;
    }
    if (::mkdir(QFile::encodeName(path).constData(), 0755) != 0)
        refuse(QStringLiteral("cannot make the folder ") + path);
}

// Only a relative target without "..": it can then only lead further down from its folder.
void makeLink(const QString &path, const QString &target)
{
    if (target.isEmpty() || target.startsWith(QLatin1Char('/')) || target.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        refuse(QStringLiteral("the archive has a link that leads out of its folder: ") + path + QStringLiteral(" -> ") + target);
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) != 0)
        refuse(QStringLiteral("cannot make the link ") + path);
}

} // namespace

namespace TarballExtractor {

void extract(const QString &tarballPath, const QString &destination, const Progress &progress, Limits limits)
{
    GzipReader reader(tarballPath, progress);
    const QString root = QDir(destination).absolutePath();
    int entries = 0;
    qint64 unpacked = 0;
    for (;;) {
        Block header{};
        reader.read(header.data(), blockSize);
        if (std::all_of(header.begin(), header.end(), [](char c) { return c == 0; }))
            break;
        if (!checksumMatches(header))
            refuse(QStringLiteral("the archive has a damaged header"));
        if (field(header, 257, 5) != QLatin1String("ustar"))
            refuse(QStringLiteral("the archive is not in ustar format"));
        const QString prefix = field(header, 345, 155);
        const QString name = prefix.isEmpty() ? field(header, 0, 100) : prefix + QLatin1Char('/') + field(header, 0, 100);
        const char type = header[156];
        const qint64 size = octal(header, 124, 12);
        if (++entries > limits.entries)
            refuse(QStringLiteral("the archive has more than %1 entries").arg(limits.entries));
        if (size > limits.bytes - unpacked)
            refuse(QStringLiteral("the archive unpacks to more than %1 bytes").arg(limits.bytes));
        unpacked += size;
        const QStringList components = safeComponents(name);
        if (components.isEmpty()) {
            if (type != '5')
                refuse(QStringLiteral("the archive names an empty path"));
            continue;
        }
        const QString path = prepareParents(root, components);
        switch (type) {
        case '0':
        case '\0':
            writeFile(reader, path, size, (octal(header, 100, 8) & 0111) != 0);
            break;
        case '5':
            makeFolder(path);
            break;
        case '2':
            makeLink(path, field(header, 157, 100));
            break;
        default:
            refuse(QStringLiteral("the archive has an entry of a kind that is not unpacked: ") + name);
        }
    }
    if (entries == 0)
        refuse(QStringLiteral("the archive is empty"));
}

} // namespace TarballExtractor
