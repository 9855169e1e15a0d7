// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shares a range of rows between the calling thread and helper threads made once for the whole
// run, one per further core, so that a long pixel operation uses every core without paying for
// a new thread on each call. The rows are cut into consecutive parts of nearly equal size, so
// work that makes each row on its own gives the same bytes on any number of cores.
//
// A call made while another call has the helpers runs all its rows on its own thread: callers
// on several threads never wait for each other, and the machine is never oversubscribed.

#include <cstddef>
#include <functional>

// Runs work(partBegin, partEnd) over non-empty parts covering [begin, end) and returns when all
// are done; an exception from any part is rethrown here once every part has finished. bytes is
// about what the whole work reads and writes: below a megabyte the handing over would cost more
// than it saves, and the calling thread does it all.
void SplitRows(int begin, int end, std::size_t bytes, const std::function<void(int, int)>& work);

// Runs own on the calling thread and beside on a helper at the same time, and returns when both
// are done; an exception from either is rethrown here once both have finished. When no helper
// is free (or splitting is off), the calling thread runs own and then beside, so beside may wait
// for something own does only when own cannot wait for beside.
void RunBeside(const std::function<void()>& own, const std::function<void()>& beside);

// What a thread works for, kept by whoever defines it (the batch tool's job, which its memory
// reservations count against); null on a thread that works for none. A helper takes the calling
// thread's owner while it works for that call, so the work counts alike on whichever thread runs.
struct WorkOwner;
void SetWorkOwner(WorkOwner* owner);
WorkOwner* CurrentWorkOwner();

// The number of parts a call can be cut into: the helpers plus the calling thread.
int RowSplitterThreads();

// On by default; off makes every call run all its rows on the calling thread, so that a shared
// run can be compared with a single-threaded one.
void SetRowSplitting(bool on);
