// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchWork.h"

#include "batch/BatchConsole.h"
#include "batch/BatchPictures.h"
#include "batch/MemoryBudget.h"

#include "platform/Files.h"
#include "platform/Messages.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <thread>

namespace {

// The progress line: the count, the current file and the time left, rewritten as pictures
// finish. Called under the run's lock.
class Progress {
public:
    explicit Progress(int total) : total_(total), start_(std::chrono::steady_clock::now()) {}

    ~Progress() { ShowProgress(""); }

    void Finished(const std::string& file) {
        ++done_;
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        const int left = int(elapsed / done_ * (total_ - done_) + 0.5);
        char counts[64];
        std::snprintf(counts, sizeof counts, "[%d/%d] ", done_, total_);
        char time[32];
        std::snprintf(time, sizeof time, ", %d:%02d left", left / 60, left % 60);
        ShowProgress(counts + ExtractFileName(file) + time);
    }

private:
    int total_;
    int done_ = 0;
    std::chrono::steady_clock::time_point start_;
};

// The input a worker thread is working on, for its messages.
thread_local const std::string* currentInput = nullptr;

// What the library tells the user while the pictures are worked on (a picture too large)
// names the picture it is about.
class JobMessages final : public MessageService {
public:
    JobMessages() { SetMessageService(this); }
    ~JobMessages() override { SetMessageService(nullptr); }

    // The batch tool speaks English: its output is read by scripts.
    void ShowMessage(const UserText& text) override { Print(text.English()); }
    void ShowError(const UserText& title, const UserText& text) override {
        Print(title.English() + ": " + text.English());
    }

private:
    static void Print(const std::string& text) {
        PrintLine(currentInput ? *currentInput + ": " + text : text);
    }
};

SharedMemory lastRunMemory{0, 0};

// Each worker takes the next job until none is left; the calling thread is one of them. The
// jobs share one memory budget. The failure of each job, empty when it succeeded.
std::vector<std::string> RunOnThreads(const std::vector<PictureJob>& jobs, int threads,
                                      const std::function<void(const PictureJob&)>& work) {
    std::atomic<std::size_t> next{0};
    std::mutex lock;
    std::vector<std::string> failures(jobs.size());
    Progress progress(int(jobs.size()));
    const JobMessages messages;
    MemoryBudget budget(WorkersMemoryBudget());
    auto worker = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            std::string failure;
            currentInput = &jobs[i].in;
            try {
                budget.RunJob([&] { work(jobs[i]); });
            } catch (const std::exception& e) {
                failure = e.what();
            }
            currentInput = nullptr;
            const std::lock_guard<std::mutex> held(lock);
            failures[i] = failure;
            progress.Finished(jobs[i].in);
        }
    };
    std::vector<std::thread> workers;
    const std::size_t count = std::min(jobs.size(), std::size_t(threads));
    // Where no more threads can be started (a tight limit on the address space), fewer work.
    try {
        for (std::size_t t = 1; t < count; ++t)
            workers.emplace_back(worker);
    } catch (const std::system_error&) {
    }
    worker();
    for (std::thread& thread : workers)
        thread.join();
    lastRunMemory = {budget.Total(), budget.MostHeld()};
    return failures;
}

} // namespace

bool ManyPictures(const Arguments& args) {
    return args.Given("--out-dir");
}

void RefuseOptionsOfManyPictures(const Arguments& args, bool formatTaken) {
    const std::string why = "; without it the words are one input and one output";
    if (args.Given("--format") && !formatTaken)
        throw UsageProblem("--format is used only with --out-dir or an output of -" + why);
    if (args.Given("--jobs")) throw UsageProblem("--jobs is used only with --out-dir" + why);
}

namespace {

// The files of the inputs by device and inode, so that a link or another spelling of an input
// is known too.
struct FileIdentity {
    dev_t device;
    ino_t inode;
    auto operator<=>(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(const std::string& fileName) {
    struct stat status;
    if (stat(fileName.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

} // namespace

std::vector<PictureJob> PictureJobs(const std::vector<std::string>& inputs, const Arguments& args,
                                    const TImageUtils& utils) {
    namespace fs = std::filesystem;
    if (inputs.empty()) throw UsageProblem("no input picture");
    if (std::find(inputs.begin(), inputs.end(), "-") != inputs.end())
        throw UsageProblem("- (standard input) is one input and one output, not --out-dir's");
    const std::string folder = args.values.at("--out-dir");
    const auto format = args.values.find("--format");
    if (format == args.values.end()) throw UsageProblem("--out-dir needs --format EXT");
    std::string extension = format->second;
    if (extension.rfind('.', 0) != 0) extension = "." + extension;
    RequireWritableFormat(utils, "--format " + extension);
    std::map<FileIdentity, std::string> inputFiles;
    for (const std::string& in : inputs)
        if (const auto identity = IdentityOf(in)) inputFiles.emplace(*identity, in);
    std::vector<PictureJob> jobs;
    std::map<std::string, std::string> written; // output, input
    for (const std::string& in : inputs) {
        const std::string out = (fs::path(folder) / fs::path(in).stem()).string() + extension;
        const auto [at, fresh] = written.emplace(out, in);
        if (!fresh) throw UsageProblem(at->second + " and " + in + " would both write " + out);
        const auto identity = IdentityOf(out);
        const auto input = identity ? inputFiles.find(*identity) : inputFiles.end();
        if (input != inputFiles.end())
            throw UsageProblem(in + " would be written over " +
                               (input->second == out ? "itself" : "the input " + input->second) +
                               " as " + out);
        jobs.push_back({in, out});
    }
    if (!DirectoryExists(folder)) throw WorkFailed("no such folder: " + folder);
    return jobs;
}

int WorkerThreads(const Arguments& args) {
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const int threads = IntegerOption(args, "--jobs", cores);
    if (threads < 1) throw UsageProblem("--jobs must be 1 or more");
    return threads;
}

SharedMemory LastRunMemory() {
    return lastRunMemory;
}

int RunPictureJobs(const std::string& command, const std::vector<PictureJob>& jobs, int threads,
                   const std::function<void(const PictureJob&)>& work) {
    const std::vector<std::string> failures = RunOnThreads(jobs, threads, work);
    const auto failed = std::count_if(failures.begin(), failures.end(),
                                      [](const std::string& f) { return !f.empty(); });
    if (failed == 0) return ExitDone;
    PrintLine("veldra-batch " + command + ": " + std::to_string(failed) + " of " +
              std::to_string(jobs.size()) + " pictures failed:");
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (failures[i].empty()) continue;
        // Most failures name their file already.
        const bool named = failures[i].find(jobs[i].in) != std::string::npos;
        PrintLine("  " + (named ? "" : jobs[i].in + ": ") + failures[i]);
    }
    return ExitFailed;
}
