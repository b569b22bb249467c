#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace quorvel {

// Which system the program runs on, in one line for the log and reports: the distribution from
// os-release, the kernel and the processor architecture.
class TSystemVersionInfo {
 public:
  // Reads /etc/os-release (else /usr/lib/os-release) and asks Qt for the kernel and architecture.
  TSystemVersionInfo();
  // The same from given parts; an empty os-release text means none could be read.
  TSystemVersionInfo(const QByteArray &osRelease, const QString &kernelType, const QString &kernelVersion,
                     const QString &architecture);

  QString DistributionName() const { return FDistributionName; }
  QString DistributionId() const { return FDistributionId; }
  QString DistributionVersion() const { return FDistributionVersion; }
  QString KernelType() const { return FKernelType; }
  QString KernelVersion() const { return FKernelVersion; }
  QString Architecture() const { return FArchitecture; }
  QString Description() const { return FDescription; }

  // The KEY=VALUE assignments of an os-release file, with quotes and escapes removed.
  static QMap<QString, QString> ParseOsRelease(const QByteArray &text);

 private:
  void Compose(const QByteArray &osRelease);

  QString FDistributionName;
  QString FDistributionId;
  QString FDistributionVersion;
  QString FKernelType;
  QString FKernelVersion;
  QString FArchitecture;
  QString FDescription;
};

}  // namespace quorvel
