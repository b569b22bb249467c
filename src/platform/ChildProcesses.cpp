#include "platform/ChildProcesses.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvel {

namespace {

// Reaps every child that has ended.
void ReapEnded() {
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

// The living children of that name, from /proc: "pid (name) state ppid ...", the name may hold anything.
QList<pid_t> Children(const QByteArray &name) {
  QList<pid_t> children;
  const pid_t self = getpid();
  for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool number = false;
    const pid_t pid = entry.toInt(&number);
    if (!number) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    const qsizetype open = line.indexOf('(');
    const qsizetype close = line.lastIndexOf(')');
    if (open < 0 || close < open) continue;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 2 || fields[1].toInt() != self || fields[0] == "Z") continue;
    if (line.mid(open + 1, close - open - 1) == name.left(15)) children.append(pid);
  }
  return children;
}

}  // namespace

void AdoptOrphanedDescendants() { prctl(PR_SET_CHILD_SUBREAPER, 1); }

void ReapChildren(const QByteArray &name, int waitMs) {
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    ReapEnded();
    const QList<pid_t> living = Children(name);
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
