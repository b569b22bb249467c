#pragma once

#include <QByteArray>

#include <sys/types.h>
#include <vector>

namespace quorvel {

// The browser engine's helper processes fork their own children and may end after the program: left
// to a parent that never waits for them (the init of a container), they stay as zombies. The program
// takes over its orphaned descendants at start and waits for every one of them before it ends.

// A process as the system shows it: its name (at most 15 characters), its state ('R', 'S', … ; 'Z' for
// one that ended and waits to be reaped), its parent and its process group.
struct TProcessStat {
  pid_t Pid;
  QByteArray Name;
  char State;
  pid_t Parent;
  pid_t Group;
};

// Every process, from /proc.
std::vector<TProcessStat> ProcessTable();

// This process's children.
std::vector<TProcessStat> ChildProcesses();

// Makes the program the parent of any descendant whose own parent ends first.
void AdoptOrphanedDescendants();

// Reaps every child that has ended, and waits up to the time for the children of that program name
// (as the system shows it, at most 15 characters) to end; those still running then are ended. Other
// children are left running: a program the user opened from here goes on. Call it last, once nothing
// else of the program waits for a child of its own.
void ReapChildren(const QByteArray &name, int waitMs);

}  // namespace quorvel
