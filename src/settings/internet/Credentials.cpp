/*
 * Turns a credential into hexadecimal text for the settings file and back. CipherValue hashes the
 * passphrase to a key, and Crypt works on the bytes in place; the IV travels in front of the
 * ciphertext, so reading needs just the text and the passphrase. A refused cipher call and an
 * unreadable text both give an empty string, while a library that cannot start throws.
 */
#include "settings/internet/Credentials.h"

#include "common/base/Errors.h"

#include <QCryptographicHash>

#include <cctype>

#include <gcrypt.h>

namespace quorvel {

namespace {

constexpr int kIvBytes = 8;

// The static runs its lambda once, also with several threads; if it throws, the next call tries
// again. libgcrypt wants the version check before its other calls.
void EnsureGcrypt() {
  static const bool ready = [] {
    if (!gcry_check_version(GCRYPT_VERSION)) throw Error(QStringLiteral("libgcrypt cannot be initialised."));
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
  }();
  (void)ready;
}

// Blowfish-CFB over the bytes; false when libgcrypt refuses.
bool Crypt(const QByteArray &key, const QByteArray &iv, QByteArray &data, bool encipher) {
  EnsureGcrypt();
  gcry_cipher_hd_t cipher = nullptr;
  if (gcry_cipher_open(&cipher, GCRY_CIPHER_BLOWFISH, GCRY_CIPHER_MODE_CFB, 0) != 0) return false;
  bool ok = gcry_cipher_setkey(cipher, key.constData(), static_cast<size_t>(key.size())) == 0 &&
            gcry_cipher_setiv(cipher, iv.constData(), static_cast<size_t>(iv.size())) == 0;
  if (ok && !data.isEmpty()) {
    auto *bytes = reinterpret_cast<unsigned char *>(data.data());
    const auto size = static_cast<size_t>(data.size());
    ok = (encipher ? gcry_cipher_encrypt(cipher, bytes, size, nullptr, 0)
                   : gcry_cipher_decrypt(cipher, bytes, size, nullptr, 0)) == 0;
  }
  gcry_cipher_close(cipher);
  return ok;
}

QByteArray DeriveKey(const QString &passphrase) {
  return QCryptographicHash::hash(passphrase.toUtf8(), QCryptographicHash::Sha256);
}

}  // namespace

QString CipherValue(const QString &value, bool encipher, const QString &passphrase) {
  const QByteArray key = DeriveKey(passphrase);
  if (encipher) {
    // A fresh IV makes equal values encipher differently. CFB needs no padding: "abc" gives 8 + 3
    // bytes, so 22 digits.
    QByteArray iv(kIvBytes, '\0');
    EnsureGcrypt();
    gcry_create_nonce(iv.data(), kIvBytes);
    QByteArray data = value.toUtf8();
    if (!Crypt(key, iv, data, true)) return QString();
    return QString::fromLatin1((iv + data).toHex().toUpper());
  }
  const QByteArray text = value.trimmed().toLatin1();
  // The IV alone is 16 digits, the shortest text accepted, and reads back as an empty value. The
  // digits are checked one by one because fromHex skips invalid characters instead of failing.
  if (text.size() < 2 * kIvBytes || text.size() % 2 != 0) return QString();
  for (const char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return QString();
  const QByteArray bytes = QByteArray::fromHex(text);
  QByteArray data = bytes.mid(kIvBytes);
  if (!Crypt(key, bytes.left(kIvBytes), data, false)) return QString();
  const QString result = QString::fromUtf8(data);
  // A text under another key deciphers to noise, which is no value of ours.
  return result.toUtf8() == data ? result : QString();
}

}  // namespace quorvel
