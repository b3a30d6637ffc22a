#pragma once

#include <QByteArray>
#include <QString>

// Releases as the packaging script makes them, made in the test: Ed25519 key pairs and
// signatures, and gzip-compressed ustar archives written entry by entry, names as given (so
// that a test can write the names an attacker would).
namespace releasefixture {

struct KeyPair
{
    QByteArray publicKey;  // 32 raw bytes
    QByteArray privateKey; // the 32-byte seed
};

KeyPair newKeyPair();
QByteArray sign(const KeyPair &keys, const QByteArray &message);
QString sha256Hex(const QByteArray &data);

class TarballWriter
{
public:
    TarballWriter &file(const QString &name, const QByteArray &content, bool executable = false);
    TarballWriter &folder(const QString &name);
    TarballWriter &link(const QString &name, const QString &target);
    TarballWriter &hardLink(const QString &name, const QString &target);
    // A header announcing a file of `size` bytes, with none of its content after it.
    TarballWriter &claimedFile(const QString &name, qint64 size);
    // The archive, ended and compressed.
    QByteArray gzipped() const;

private:
    void entry(const QString &name, char type, const QByteArray &content, const QString &linkTarget, int mode);
    QByteArray header(const QString &name, char type, qint64 size, const QString &linkTarget, int mode) const;

    QByteArray m_archive;
};

// An installable tree: "bin/vendral", a script that prints `version`, and a library with the
// usual link beside it.
QByteArray programTarball(const QString &version);

} // namespace releasefixture
