// Linked into every program of the ThreadSanitizer build only.
//
// Qt starts a process with a clone that shares the parent's memory until the child runs the program
// (CLONE_VM | CLONE_VFORK). The sanitizer follows fork and vfork but not such a clone: the child runs the
// sanitizer's hooks on the memory and thread state of the parent's thread, and that thread's accesses
// then lose their order with a later join, which shows as races that cannot happen. Here the child gets
// its own copy of the memory instead, as after fork; the parent still waits until the child runs the
// program, and the sanitizer's own clone handling (next in line) sees a fork it knows.
#include <cstdarg>
#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

extern "C" int clone(int (*function)(void *), void *stack, int flags, void *argument, ...) {
  va_list rest;
  va_start(rest, argument);
  pid_t *parentTid = va_arg(rest, pid_t *);
  void *tls = va_arg(rest, void *);
  pid_t *childTid = va_arg(rest, pid_t *);
  va_end(rest);
  using TClone = int (*)(int (*)(void *), void *, int, void *, ...);
  static const auto next = reinterpret_cast<TClone>(dlsym(RTLD_NEXT, "clone"));
  if ((flags & CLONE_VM) && (flags & CLONE_VFORK)) flags &= ~CLONE_VM;
  return next(function, stack, flags, argument, parentTid, tls, childTid);
}
