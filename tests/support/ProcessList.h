// The processes /proc shows, so that a test finds what its runs left behind by parent or by group.
#pragma once

#include "platform/ChildProcesses.h"

#include <QByteArray>
#include <QFile>
#include <QSet>
#include <QString>

#include <unistd.h>
#include <vector>

namespace quorvel::test {

struct TProcessEntry {
  qint64 Pid = 0;
  qint64 Parent = 0;
  qint64 Group = 0;
  QByteArray CommandLine;  // the arguments joined by blanks
};

// The processes that run; a zombie counts as ended: a killed grandchild stays one under a parent that
// never waits for it.
inline std::vector<TProcessEntry> RunningProcesses() {
  std::vector<TProcessEntry> processes;
  for (const TProcessStat &process : ProcessTable()) {
    if (process.State == 'Z') continue;
    QFile command(QStringLiteral("/proc/%1/cmdline").arg(process.Pid));
    command.open(QIODevice::ReadOnly);
    processes.push_back({process.Pid, process.Parent, process.Group, command.readAll().replace('\0', ' ')});
  }
  return processes;
}

// The running processes this test process started itself.
inline std::vector<TProcessEntry> ChildProcesses() {
  std::vector<TProcessEntry> children;
  for (const TProcessEntry &process : RunningProcesses()) {
    if (process.Parent == getpid()) children.push_back(process);
  }
  return children;
}

// The running processes of these process groups.
inline std::vector<TProcessEntry> ProcessesInGroups(const QSet<qint64> &groups) {
  std::vector<TProcessEntry> members;
  for (const TProcessEntry &process : RunningProcesses()) {
    if (groups.contains(process.Group)) members.push_back(process);
  }
  return members;
}

}  // namespace quorvel::test
