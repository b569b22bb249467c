// Waits in the event loop as the program's own loop runs: QTest's waits sleep 10 ms after each round
// of events, which adds 10 ms to every slice of work a timer hands on and hides stalls that short.
#pragma once

#include <QEventLoop>
#include <QTimer>

namespace quorvel::bench {

// Runs the event loop until done() holds, asked every millisecond, or timeoutMs has passed; whether
// it holds then.
template <typename Done>
bool RunUntil(Done done, int timeoutMs) {
  if (done()) return true;
  QEventLoop loop;
  QTimer check;
  check.setTimerType(Qt::PreciseTimer);
  check.setInterval(1);
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  check.start();
  limit.start(timeoutMs);
  loop.exec();
  return done();
}

// Runs the event loop for ms milliseconds.
inline void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace quorvel::bench
