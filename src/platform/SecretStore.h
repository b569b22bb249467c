#pragma once

#include <QString>

#include <optional>

namespace quorvel {

// The desktop's keyring (the Secret Service): values stored there never reach a file of ours. Every
// call answers nullopt/false when no keyring answers; none falls back to storing in clear.
class TSecretStore {
 public:
  // The service name groups the program's entries in the keyring.
  explicit TSecretStore(const QString &service);

  // The value, an empty text when the keyring holds none; nullopt when the keyring cannot be used.
  std::optional<QString> Read(const QString &key) const;
  bool Write(const QString &key, const QString &value) const;
  bool Remove(const QString &key) const;

  // How long a keyring may take to answer.
  static constexpr int kTimeoutMs = 10000;

 private:
  QString FService;
};

}  // namespace quorvel
