#pragma once

namespace quorvel {

// What the window's save progress bar shows, driven by the save queue's events: the saves done of those
// handed to the queue. The saves run ahead of the window's handling of their reports, so the saves done
// whose reports are still to come count too.
struct TSaveProgress {
  bool Shown = false;
  int Position = 0;
  int Maximum = 0;

  // unreported: the saves done whose reports are still to come.
  void Started(int pendingCount, int unreported);
  void Removed();
  // One save reported.
  void Saved(int unreported);
  void Finished() { Shown = false; }

 private:
  void Count(int unreported);

  int FReported = 0;  // since the start
};

}  // namespace quorvel
