#include "platform/linux/ProcMapsProcessLibraries.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <limits>

#include <unistd.h>

namespace {

// This test program is built on Qt: its own mappings name Qt's core library, under the file name
// of the library itself ("libQt6Core.so.6.4.2"), and the C library; the executable, not a library,
// is left out.
TEST(ProcMapsProcessLibrariesTest, ReadsTheLibrariesOfARunningProcess)
{
    ProcMapsProcessLibraries libraries;
    const std::optional<QStringList> mapped = libraries.mappedLibraries(qint32(getpid()));
    ASSERT_TRUE(mapped.has_value());
    EXPECT_FALSE(mapped->filter(QRegularExpression(QStringLiteral("^libQt6Core\\.so\\.6(\\.|$)"))).isEmpty())
        << mapped->join(u' ').toStdString();
    EXPECT_FALSE(mapped->filter(QRegularExpression(QStringLiteral("^libc\\.so\\.6$"))).isEmpty())
        << mapped->join(u' ').toStdString();
    EXPECT_FALSE(mapped->contains(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
    EXPECT_EQ(QSet<QString>(mapped->cbegin(), mapped->cend()).size(), mapped->size()) << "a library is listed twice";
}

TEST(ProcMapsProcessLibrariesTest, AProcessThatCannotBeInspectedHasNone)
{
    ProcMapsProcessLibraries libraries;
    for (const qint32 pid : {-1, 0, std::numeric_limits<qint32>::max()}) {
        SCOPED_TRACE(pid);
        EXPECT_EQ(libraries.mappedLibraries(pid), std::nullopt);
    }
}

TEST(ProcMapsProcessLibrariesTest, TakesTheSharedLibrariesAmongTheMappedFiles)
{
    const QByteArray maps =
        "558ce075f000-558ce0761000 r--p 00000000 fe:00 247498    /usr/bin/kate\n"
        "5629931ab000-562993223000 rw-p 00000000 00:00 0         [heap]\n"
        "7f00a0000000-7f00a0021000 rw-p 00000000 00:00 0 \n"
        "7f00a1000000-7f00a1200000 r--p 00000000 fe:00 1001      /usr/lib/x86_64-linux-gnu/libQt5Widgets.so.5.15.8\n"
        "7f00a1200000-7f00a1400000 r-xp 00200000 fe:00 1001      /usr/lib/x86_64-linux-gnu/libQt5Widgets.so.5.15.8\n"
        "7f00a2000000-7f00a2100000 r--p 00000000 fe:00 1002      /usr/lib/x86_64-linux-gnu/qt5/plugins/konsolepart.so\n"
        "7f00a3000000-7f00a3100000 r--p 00000000 fe:00 1003      /opt/My Editor/libvte-2.91.so.0 (deleted)\n"
        "7f00a4000000-7f00a4100000 r--s 00000000 fe:00 1004      /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\n"
        "7f00a5000000-7f00a5100000 r--s 00000000 fe:00 1005      /home/user/.cache/fontconfig/x.cache-8\n"
        "7f00a6000000-7f00a6100000 rw-s 00000000 00:01 1006      /memfd:wayland-shm (deleted)\n"
        "7f00a7000000-7f00a7100000 r--p 00000000 fe:00 1007      /usr/lib/x86_64-linux-gnu/libsolid.something\n"
        "7ffd2409da000-7ffd2409de000 r--p 00000000 00:00 0        [vvar]";
    EXPECT_EQ(ProcMapsProcessLibraries::librariesInMaps(maps),
              (QStringList{QStringLiteral("libQt5Widgets.so.5.15.8"), QStringLiteral("konsolepart.so"),
                           QStringLiteral("libvte-2.91.so.0")}));
}

} // namespace
