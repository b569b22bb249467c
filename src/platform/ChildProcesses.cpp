#include "platform/ChildProcesses.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace quorvel {

namespace {

// Reaps every child that has ended.
void ReapEnded() {
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

}  // namespace

std::vector<TProcessStat> ProcessTable() {
  std::vector<TProcessStat> processes;
  for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool number = false;
    const pid_t pid = entry.toInt(&number);
    if (!number) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    // "pid (name) state parent group ...": the name may hold spaces and brackets.
    const qsizetype open = line.indexOf('(');
    const qsizetype close = line.lastIndexOf(')');
    if (open < 0 || close < open) continue;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 3 || fields[0].isEmpty()) continue;
    processes.push_back({pid, line.mid(open + 1, close - open - 1), fields[0].at(0), fields[1].toInt(), fields[2].toInt()});
  }
  return processes;
}

std::vector<TProcessStat> ChildProcesses() {
  std::vector<TProcessStat> children;
  const pid_t self = getpid();
  for (TProcessStat &process : ProcessTable()) {
    if (process.Parent == self) children.push_back(std::move(process));
  }
  return children;
}

void AdoptOrphanedDescendants() { prctl(PR_SET_CHILD_SUBREAPER, 1); }

void ReapChildren(const QByteArray &name, int waitMs) {
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    ReapEnded();
    QList<pid_t> living;
    bool justEnded = false;
    for (const TProcessStat &child : ChildProcesses()) {
      if (child.Name != name.left(15)) continue;
      if (child.State == 'Z')
        justEnded = true;
      else
        living.append(child.Pid);
    }
    // One that ended since the reap is reaped by the next round, and its own children are then ours.
    if (justEnded) continue;
    if (living.isEmpty()) return;
    if (clock.elapsed() < waitMs) {
      QThread::msleep(20);
      continue;
    }
    // An ended helper's own children come to this process: the next round finds them.
    for (const pid_t pid : living) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
}

}  // namespace quorvel
