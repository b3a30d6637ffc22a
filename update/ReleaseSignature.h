#pragma once

#include <QByteArray>

// Ed25519 checks of a release's detached signature. Keys and signatures are raw bytes: a public
// key of 32 bytes, a signature of 64.
namespace ReleaseSignature {

inline constexpr qsizetype publicKeySize = 32;
inline constexpr qsizetype signatureSize = 64;

// True only when `signature` is a valid signature of `message` by the holder of `publicKey`; a
// key or signature of the wrong size, and a degenerate key (ReleasePublicKey), are no match.
bool verify(const QByteArray &publicKey, const QByteArray &message, const QByteArray &signature);

} // namespace ReleaseSignature
