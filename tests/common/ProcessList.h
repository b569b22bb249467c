// The processes /proc shows, so that a test finds what its runs left behind by parent or by group.
#pragma once

#include <QByteArray>
#include <QDir>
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
  for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool number = false;
    const qint64 pid = name.toLongLong(&number);
    if (!number) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // "pid (name) state parent group ...": the name may hold blanks and parentheses.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 3 || fields[0] == "Z") continue;
    QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
    command.open(QIODevice::ReadOnly);
    processes.push_back({pid, fields[1].toLongLong(), fields[2].toLongLong(), command.readAll().replace('\0', ' ')});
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
