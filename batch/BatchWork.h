// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Many pictures through one command: the output name of each input, and a run of the pictures
// on worker threads that goes on past a failed picture and lists the failures at the end.

#include "batch/BatchArguments.h"
#include "imagelib/Imgutils.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct PictureJob {
    std::string in;
    std::string out;
};

// True when the command line asks for the several-inputs form (--out-dir given).
bool ManyPictures(const Arguments& args);
// In the form of one input and one output, throws UsageProblem for the options only several
// inputs use: --jobs, and --format unless formatTaken (the output is -). Left unchecked, a stray
// option would let "convert a.jpg b.jpg --format png" write a.jpg over b.jpg.
void RefuseOptionsOfManyPictures(const Arguments& args, bool formatTaken);

// One job per input: the output lies in --out-dir (which must exist) under the input's name
// with the extension of --format, which utils must write. Two inputs that would write the same
// file, an output that is one of the inputs (by device and inode, so links count) and - among
// the inputs are usage problems, found before any picture is touched.
std::vector<PictureJob> PictureJobs(const std::vector<std::string>& inputs, const Arguments& args,
                                    const TImageUtils& utils);

// --jobs N (1 or more), or the number of cores.
int WorkerThreads(const Arguments& args);

// Runs work on every job over the given number of threads, the jobs sharing one memory budget
// (batch/MemoryBudget.h) that a picture waits for before it is read. A job fails by throwing; the
// run goes on and the failures are listed on stderr at the end, in the order of the inputs. While
// stderr is a terminal a progress line shows the count, the current file and the time left.
// ExitDone when every job succeeded, else ExitFailed.
int RunPictureJobs(const std::string& command, const std::vector<PictureJob>& jobs, int threads,
                   const std::function<void(const PictureJob&)>& work);

// The memory budget the jobs of the last run shared and the most they held of it at once.
struct SharedMemory {
    std::int64_t budget;
    std::int64_t mostHeld;
};
SharedMemory LastRunMemory();
