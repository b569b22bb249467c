#pragma once

#include <QThreadPool>
#include <functional>

namespace quorvel {

// Starts a job on a thread of the pool. The job goes over with an ordering of its own that
// ThreadSanitizer sees: Qt hands it over under its own locks, which the sanitizer cannot see in a Qt
// not built with it, so every value the job took along would look unguarded there.
void StartPoolJob(QThreadPool &pool, std::function<void()> job, int priority = 0);

}  // namespace quorvel
