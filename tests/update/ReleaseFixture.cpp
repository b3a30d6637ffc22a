#include "tests/update/ReleaseFixture.h"

#include <QCryptographicHash>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <zlib.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace releasefixture {

KeyPair newKeyPair()
{
    EVP_PKEY *raw = nullptr;
    const std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                              &EVP_PKEY_CTX_free);
    if (!context || EVP_PKEY_keygen_init(context.get()) != 1 || EVP_PKEY_keygen(context.get(), &raw) != 1)
        throw std::runtime_error("cannot make an Ed25519 key");
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(raw, &EVP_PKEY_free);
    KeyPair keys{QByteArray(32, 0), QByteArray(32, 0)};
    size_t length = 32;
    EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char *>(keys.publicKey.data()), &length);
    length = 32;
    EVP_PKEY_get_raw_private_key(key.get(), reinterpret_cast<unsigned char *>(keys.privateKey.data()), &length);
    return keys;
}

QByteArray sign(const KeyPair &keys, const QByteArray &message)
{
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                     reinterpret_cast<const unsigned char *>(keys.privateKey.constData()), 32),
        &EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    QByteArray signature(64, 0);
    size_t length = 64;
    if (!key || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                          reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()))
            != 1)
        throw std::runtime_error("cannot sign");
    return signature;
}

QString sha256Hex(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

TarballWriter &TarballWriter::file(const QString &name, const QByteArray &content, bool executable)
{
    entry(name, '0', content, {}, executable ? 0755 : 0644);
    return *this;
}

TarballWriter &TarballWriter::folder(const QString &name)
{
    entry(name, '5', {}, {}, 0755);
    return *this;
}

TarballWriter &TarballWriter::link(const QString &name, const QString &target)
{
    entry(name, '2', {}, target, 0777);
    return *this;
}

TarballWriter &TarballWriter::hardLink(const QString &name, const QString &target)
{
    entry(name, '1', {}, target, 0644);
    return *this;
}

TarballWriter &TarballWriter::claimedFile(const QString &name, qint64 size)
{
    m_archive += header(name, '0', size, {}, 0644);
    return *this;
}

void TarballWriter::entry(const QString &name, char type, const QByteArray &content, const QString &linkTarget, int mode)
{
    m_archive += header(name, type, content.size(), linkTarget, mode);
    m_archive += content;
    m_archive += QByteArray((512 - content.size() % 512) % 512, 0);
}

QByteArray TarballWriter::header(const QString &name, char type, qint64 size, const QString &linkTarget, int mode) const
{
    QByteArray header(512, 0);
    const auto put = [&header](int offset, const QByteArray &value) {
        std::memcpy(header.data() + offset, value.constData(), size_t(value.size()));
    };
    put(0, name.toUtf8().left(100));
    put(100, QByteArray::number(mode, 8).rightJustified(7, '0'));
    put(108, "0000000");
    put(116, "0000000");
    put(124, QByteArray::number(size, 8).rightJustified(11, '0'));
    put(136, "00000000000");
    header[156] = type;
    put(157, linkTarget.toUtf8().left(100));
    put(257,
        QByteArray("ustar\0"
                   "00",
                   8));
    put(148, "        ");
    int sum = 0;
    for (const char c : header)
        sum += static_cast<unsigned char>(c);
    put(148, QByteArray::number(sum, 8).rightJustified(6, '0') + QByteArray("\0 ", 2));
    return header;
}

QByteArray TarballWriter::gzipped() const
{
    const QByteArray archive = m_archive + QByteArray(1024, 0);
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("cannot compress");
    QByteArray out(int(deflateBound(&stream, uLong(archive.size()))), 0);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(archive.constData()));
    stream.avail_in = uInt(archive.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

QByteArray programTarball(const QString &version)
{
    return TarballWriter()
        .folder(QStringLiteral("bin"))
        .file(QStringLiteral("bin/vendral"), "#!/bin/sh\necho " + version.toUtf8() + "\n", true)
        .folder(QStringLiteral("lib"))
        .file(QStringLiteral("lib/libOrvNetwork.so.0"), "library " + version.toUtf8())
        .link(QStringLiteral("lib/libOrvNetwork.so"), QStringLiteral("libOrvNetwork.so.0"))
        .gzipped();
}

} // namespace releasefixture
