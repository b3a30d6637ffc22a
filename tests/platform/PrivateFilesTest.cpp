#include "platform/PrivateFiles.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>

#include <sys/stat.h>

namespace {

// The mode of the entry itself: a link is not followed.
mode_t modeOfEntry(const QString &path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Names sorted into one line, which a failure shows readably.
std::string sorted(QStringList names)
{
    names.sort();
    return names.join(QLatin1Char(' ')).toStdString();
}

std::string namesIn(const QString &folder)
{
    return sorted(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

// Sets the process's umask for the scope.
class ScopedUmask
{
public:
    explicit ScopedUmask(mode_t mask)
        : m_saved(::umask(mask))
    {
    }
    ~ScopedUmask() { ::umask(m_saved); }
    ScopedUmask(const ScopedUmask &) = delete;
    ScopedUmask &operator=(const ScopedUmask &) = delete;

private:
    mode_t m_saved;
};

} // namespace

class PrivateFilesTest : public ::testing::Test
{
protected:
    QString folder() const { return m_root.filePath(QStringLiteral("vendral")); }
    QString path() const { return folder() + QStringLiteral("/settings.json"); }

    QTemporaryDir m_root;
};

// Whatever the umask, the file is 0600 in a 0700 folder, and it is replaced, not rewritten in
// place: whoever still reads the old file reads it whole, and no copy stays beside it.
TEST_F(PrivateFilesTest, AWriteReplacesTheFileWholeWithMode0600)
{
    for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(0277)}) {
        SCOPED_TRACE(QString::number(mask, 8).toStdString());
        ASSERT_TRUE(QDir().mkpath(folder()));
        testsupport::writeFile(path(), "old content");
        ASSERT_TRUE(QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        QFile oldFile(path());
        ASSERT_TRUE(oldFile.open(QIODevice::ReadOnly));

        QString error;
        {
            const ScopedUmask umask(mask);
            ASSERT_TRUE(PrivateFiles::write(path(), "new content", &error)) << error.toStdString();
        }

        EXPECT_EQ(oldFile.readAll(), "old content");
        EXPECT_EQ(testsupport::readFile(path()), "new content");
        EXPECT_EQ(modeOfEntry(path()), 0600u);
        EXPECT_EQ(modeOfEntry(folder()), 0700u);
        EXPECT_EQ(namesIn(folder()), "settings.json");
        ASSERT_TRUE(QDir(folder()).removeRecursively());
    }
}

// A write that cannot replace the file says why and takes its copy away again.
TEST_F(PrivateFilesTest, AFailedWriteLeavesNoCopy)
{
    ASSERT_TRUE(QDir().mkpath(path() + QStringLiteral("/inside")));

    QString error;
    EXPECT_FALSE(PrivateFiles::write(path(), "content", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(namesIn(folder()), "settings.json");
}

// A write whose folder cannot be made private names the cause: the folder that failed and the
// system's reason, a file in a folder's place, or a folder shared with other users.
TEST_F(PrivateFilesTest, AFolderThatCannotBeMadePrivateNamesTheCause)
{
    struct Case
    {
        const char *name;
        // Lays out the obstacle under the root; false when this user is not stopped by it (root).
        std::function<bool(const QDir &root)> arrange;
        QString file;
        QString error;
    };
    const auto fileNamedVendral = [](const QDir &root) {
        testsupport::writeFile(root.filePath(QStringLiteral("vendral")), "a file");
        return true;
    };
    const Case cases[] = {
        {"a file in the folder's place", fileNamedVendral, QStringLiteral("vendral/settings.json"),
         QStringLiteral("%1/vendral is not a folder")},
        {"a file in place of a folder above", fileNamedVendral, QStringLiteral("vendral/config/settings.json"),
         QStringLiteral("%1/vendral is not a folder")},
        {"a folder shared with other users",
         [](const QDir &root) {
             return root.mkdir(QStringLiteral("vendral"))
                 && ::chmod(QFile::encodeName(root.filePath(QStringLiteral("vendral"))).constData(), 01777) == 0;
         },
         QStringLiteral("vendral/settings.json"), QStringLiteral("the folder %1/vendral is shared with other users")},
        {"a folder this user may not write in",
         [](const QDir &root) {
             const QString locked = root.filePath(QStringLiteral("locked"));
             return root.mkdir(QStringLiteral("locked")) && QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner)
                 && !QDir(locked).mkdir(QStringLiteral("probe"));
         },
         QStringLiteral("locked/vendral/settings.json"),
         QStringLiteral("the folder %1/locked/vendral could not be made: Permission denied")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        if (!c.arrange(QDir(root.path()))) {
            std::cout << "skipped, this user is not stopped by it (root): " << c.name << '\n';
            continue;
        }
        QString error;
        EXPECT_FALSE(PrivateFiles::write(root.filePath(c.file), "content", &error));
        EXPECT_EQ(error.toStdString(), c.error.arg(root.path()).toStdString());
        EXPECT_FALSE(QFileInfo::exists(root.filePath(c.file)));
    }
}

// A file its owner made read-only stays as it is.
TEST_F(PrivateFilesTest, AReadOnlyFileIsNotReplaced)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    testsupport::writeFile(path(), "pinned");
    ASSERT_TRUE(QFile::setPermissions(path(), QFile::ReadOwner));
    if (QFile probe(path()); probe.open(QIODevice::WriteOnly | QIODevice::Append))
        GTEST_SKIP() << "this user writes to read-only files (root)";

    QString error;
    EXPECT_FALSE(PrivateFiles::write(path(), "content", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(testsupport::readFile(path()), "pinned");
    EXPECT_EQ(namesIn(folder()), "settings.json");
}

// A settings file that the user keeps elsewhere and links to stays a link: the write goes to the
// file it names, and the clean-up looks beside that file.
TEST_F(PrivateFilesTest, ALinkedFileIsWrittenThroughTheLink)
{
    const QString kept = m_root.filePath(QStringLiteral("dotfiles"));
    ASSERT_TRUE(QDir().mkpath(kept));
    ASSERT_TRUE(QDir().mkpath(folder()));
    testsupport::writeFile(kept + QStringLiteral("/settings.json"), "old");
    ASSERT_TRUE(QFile::link(kept + QStringLiteral("/settings.json"), path()));

    QString error;
    ASSERT_TRUE(PrivateFiles::write(path(), "new", &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_EQ(testsupport::readFile(kept + QStringLiteral("/settings.json")), "new");
    EXPECT_EQ(namesIn(kept), "settings.json");

    testsupport::writeFile(kept + QStringLiteral("/settings.json.vendral-unfinished-DzZOLr"), "half");
    PrivateFiles::removeUnfinishedWrites(path());
    EXPECT_EQ(namesIn(kept), "settings.json");
}

// Only the copies our writes make, under a name no person gives a file, are taken at start;
// whatever else lies beside the file is the user's.
TEST_F(PrivateFilesTest, TheCleanUpRemovesOnlyTheCopiesOfOurWrites)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QStringList ours{QStringLiteral("settings.json.vendral-unfinished-DzZOLr"),
                           QStringLiteral("settings.json.vendral-unfinished-a1B2c3")};
    const QStringList theirs{QStringLiteral("settings.json"),
                             QStringLiteral("settings.json.backup"),
                             QStringLiteral("settings.json.before"),
                             QStringLiteral("settings.json.DzZOLr"),
                             QStringLiteral("settings.json.vendral-unfinished-DzZOL"),
                             QStringLiteral("settings.json.vendral-unfinished-DzZOLr7"),
                             QStringLiteral("settings.json.vendral-unfinished-DzZ-Lr"),
                             QStringLiteral("settings.jsonXvendral-unfinished-DzZOLr"),
                             QStringLiteral("other.json.vendral-unfinished-DzZOLr"),
                             QStringLiteral(".settings.json.vendral-unfinished-DzZOLr")};
    for (const QString &name : ours + theirs)
        testsupport::writeFile(folder() + QLatin1Char('/') + name, "content");

    PrivateFiles::removeUnfinishedWrites(path());

    EXPECT_EQ(namesIn(folder()), sorted(theirs));
}
