#include "tools/dev-service/PhoneCipher.h"

#include <QByteArray>
#include <QStringDecoder>

#include <openssl/evp.h>

#include <memory>

namespace devservice::PhoneCipher {

std::optional<QString> decrypt(const QString &base64)
{
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(base64.toLatin1(),
                                                                                QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty() || decoded.decoded.size() % 16 != 0)
        return std::nullopt;
    const QByteArray &cipherText = *decoded;
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context
        || EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char *>(developKey),
                              reinterpret_cast<const unsigned char *>(developIV))
            != 1)
        return std::nullopt;
    QByteArray plainText(cipherText.size(), Qt::Uninitialized);
    auto *output = reinterpret_cast<unsigned char *>(plainText.data());
    int written = 0;
    int finalWritten = 0;
    if (EVP_DecryptUpdate(context.get(), output, &written, reinterpret_cast<const unsigned char *>(cipherText.constData()),
                          int(cipherText.size()))
            != 1
        || EVP_DecryptFinal_ex(context.get(), output + written, &finalWritten) != 1)
        return std::nullopt;
    plainText.resize(written + finalWritten);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(plainText);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

} // namespace devservice::PhoneCipher
