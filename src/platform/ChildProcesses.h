#pragma once

#include <QByteArray>

#include <sys/types.h>
#include <vector>

namespace quorvel {

// The browser engine's helper processes fork their own children and may end after the program: left
// to a parent that never waits for them (the init of a container), they stay as zombies. The program
// takes over its orphaned descendants at start and waits for every one of them before it ends.

// A process whose parent is this one, as the system shows it: its name (at most 15 characters) and
// its state ('R', 'S', … ; 'Z' for one that ended and waits to be reaped).
struct TChildProcess {
  pid_t Pid;
  QByteArray Name;
  char State;
};

// This process's children, from /proc.
std::vector<TChildProcess> ChildProcesses();

// Makes the program the parent of any descendant whose own parent ends first.
void AdoptOrphanedDescendants();

// Reaps every child that has ended, and waits up to the time for the children of that program name
// (as the system shows it, at most 15 characters) to end; those still running then are ended. Other
// children are left running: a program the user opened from here goes on. Call it last, once nothing
// else of the program waits for a child of its own.
void ReapChildren(const QByteArray &name, int waitMs);

}  // namespace quorvel
