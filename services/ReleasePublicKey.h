#pragma once

#include <QByteArray>
#include <QString>

// The Ed25519 public key that releases are checked with, as the configuration gives it: base64
// of the 32 raw bytes. A key of small order (the all-zero key, the identity point and the other
// six points of order 2, 4 or 8, in any of their encodings) is refused: with such a key a
// signature can be made for any tarball without the private half.
namespace ReleasePublicKey {

inline constexpr qsizetype size = 32;

enum class Problem {
    None,
    NotAKey,    // not base64, or not 32 bytes
    Degenerate, // a point of small order
};

// What is wrong with the text as a key.
Problem problemOf(const QString &text);
// The raw key; empty when the text has a problem.
QByteArray fromText(const QString &text);
// Whether 32 raw bytes encode a point of small order.
bool isDegenerate(const QByteArray &key);

} // namespace ReleasePublicKey
