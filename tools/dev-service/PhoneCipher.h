#pragma once

#include <QString>

#include <optional>

namespace devservice {

// The service's side of the phone-number encryption: the "phone" member of the sign-in calls is
// the Base64 of the number's UTF-8 bytes under AES-256-CBC with PKCS#7 padding, the key and IV
// texts used as bytes. The pair is the develop environments' one; the program's configuration
// defaults carry the same.
namespace PhoneCipher {

inline constexpr const char *developKey = "c64e62c7b6847dc438d5744404a3b9e7";
inline constexpr const char *developIV = "14fd8017830b8a1f";

// The phone number, or nothing when the text is not Base64 of a cipher text under the pair (or
// not UTF-8 once decrypted).
std::optional<QString> decrypt(const QString &base64);

} // namespace PhoneCipher

} // namespace devservice
