// The phone-number cipher of UserAuthService: AES-256-CBC with PKCS#7 padding under a fixed key
// and IV per environment, as the user API expects the "phone" member.
#include "account/UserAuthService.h"

#include "services/AppConfiguration.h"
#include "services/AppHttpServiceError.h"

#include "orv/OrvDomainManager.h"

#include <openssl/evp.h>

#include <memory>

namespace {

constexpr int keyLength = 32;
constexpr int ivLength = 16;
constexpr int blockLength = 16;

[[noreturn]] void encryptionFailed()
{
    throw AppHttpServiceError::requestFailed(UserAuthService::encryptionFailedMessage);
}

} // namespace

UserAuthService::PhoneCryptoConfiguration UserAuthService::PhoneCryptoConfiguration::current(
    const AppConfiguration &configuration)
{
    const AppConfiguration::PhoneCipher &pair = configuration.phoneCipher(OrvDomainManager::shared().currentEnvironment());
    return {pair.key, pair.iv};
}

QString UserAuthService::encryptedPhoneNumber(const QString &phoneNumber) const
{
    const QByteArray key = m_phoneCrypto.key.trimmed().toUtf8();
    const QByteArray iv = m_phoneCrypto.iv.trimmed().toUtf8();
    if (key.isEmpty() || iv.isEmpty())
        encryptionFailed();
    return QString::fromLatin1(aesEncrypt(phoneNumber.toUtf8(), key, iv).toBase64());
}

QByteArray UserAuthService::aesEncrypt(const QByteArray &plainText, const QByteArray &key, const QByteArray &iv)
{
    if (key.size() != keyLength || iv.size() != ivLength)
        encryptionFailed();
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *ivBytes = reinterpret_cast<const unsigned char *>(iv.constData());
    // Padding (PKCS#7) is the cipher's default.
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, keyBytes, ivBytes) != 1)
        encryptionFailed();
    QByteArray cipherText(plainText.size() + blockLength, Qt::Uninitialized);
    auto *output = reinterpret_cast<unsigned char *>(cipherText.data());
    int written = 0;
    int finalWritten = 0;
    if (EVP_EncryptUpdate(context.get(), output, &written, reinterpret_cast<const unsigned char *>(plainText.constData()),
                          int(plainText.size()))
            != 1
        || EVP_EncryptFinal_ex(context.get(), output + written, &finalWritten) != 1)
        encryptionFailed();
    cipherText.resize(written + finalWritten);
    return cipherText;
}
