// The SHA-256 digest that a catalogue gives for a file, for tests that
// write catalogues.
#pragma once

#include <QByteArrayView>
#include <QCryptographicHash>
#include <QString>

// In lower-case hexadecimal, as the catalogue gives it.
inline QString sha256(QByteArrayView data) {
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}
