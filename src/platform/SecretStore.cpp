/*
 * Turns QtKeychain's asynchronous jobs into blocking calls. Each operation builds its job on the
 * stack, and Run drives it in a nested event loop until it finishes or the time-out passes, so the
 * calling thread still handles other events meanwhile.
 */
#include "platform/SecretStore.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace quorvel {

namespace {

// Runs the job to its end (or the time-out); true when it ended without error. Needs the application
// object for the D-Bus replies.
bool Run(QKeychain::Job &job) {
  if (!QCoreApplication::instance()) return false;
  // The job lives on the caller's stack, so it must not delete itself.
  job.setAutoDelete(false);
  job.setInsecureFallback(false);
  QEventLoop loop;
  bool finished = false;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QTimer::singleShot(TSecretStore::kTimeoutMs, &loop, &QEventLoop::quit);
  job.start();
  // A quit before exec has no effect, so a job that finished within start must not enter the loop.
  if (!finished) loop.exec();
  return finished && job.error() == QKeychain::NoError;
}

}  // namespace

TSecretStore::TSecretStore(const QString &service) : FService(service) {}

std::optional<QString> TSecretStore::Read(const QString &key) const {
  QKeychain::ReadPasswordJob job(FService);
  job.setKey(key);
  if (Run(job)) return job.textData();
  if (job.error() == QKeychain::EntryNotFound) return QString();
  return std::nullopt;
}

bool TSecretStore::Write(const QString &key, const QString &value) const {
  QKeychain::WritePasswordJob job(FService);
  job.setKey(key);
  job.setTextData(value);
  return Run(job);
}

bool TSecretStore::Remove(const QString &key) const {
  QKeychain::DeletePasswordJob job(FService);
  job.setKey(key);
  // Removing a key that isn't there counts as success.
  return Run(job) || job.error() == QKeychain::EntryNotFound;
}

}  // namespace quorvel
