// SPDX-License-Identifier: GPL-3.0-or-later
#include "BatchWork.h"

#include "BatchPictures.h"

#include "Files.h"
#include "Messages.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

// The progress line on a terminal, rewritten in place as pictures finish. Called under the
// run's lock.
class Progress {
public:
    explicit Progress(int total)
        : total_(total), shown_(isatty(STDOUT_FILENO) != 0),
          start_(std::chrono::steady_clock::now()) {}

    ~Progress() { Clear(); }

    void Finished(const std::string& file) {
        ++done_;
        if (!shown_) return;
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        const int left = int(elapsed / done_ * (total_ - done_) + 0.5);
        char counts[64];
        std::snprintf(counts, sizeof counts, "[%d/%d] ", done_, total_);
        char time[32];
        std::snprintf(time, sizeof time, ", %d:%02d left", left / 60, left % 60);
        Clear();
        line_ = counts;
        line_ += ExtractFileName(file);
        line_ += time;
        Draw();
    }

    // A message on a line of its own, the progress line after it again.
    void Message(const std::string& text) {
        Clear();
        std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(stderr);
        Draw();
    }

private:
    void Clear() {
        if (line_.empty()) return;
        std::printf("\r\033[K");
        std::fflush(stdout);
    }
    void Draw() {
        if (line_.empty()) return;
        std::printf("%s", line_.c_str());
        std::fflush(stdout);
    }

    int total_;
    int done_ = 0;
    bool shown_;
    std::chrono::steady_clock::time_point start_;
    std::string line_; // as shown, empty when nothing is
};

// The input a worker thread is working on, for its messages.
thread_local const std::string* currentInput = nullptr;

// What the library tells the user while the pictures are worked on (a picture too large, a
// damaged JPEG) names the picture it is about and keeps clear of the progress line.
class JobMessages final : public MessageService {
public:
    JobMessages(std::mutex& lock, Progress& progress) : lock_(lock), progress_(progress) {
        SetMessageService(this);
    }
    ~JobMessages() override { SetMessageService(nullptr); }

    void ShowMessage(const std::string& text) override { Print(text); }
    void ShowError(const std::string& title, const std::string& text) override {
        Print(title + ": " + text);
    }

private:
    void Print(const std::string& text) {
        const std::lock_guard<std::mutex> held(lock_);
        progress_.Message(currentInput ? *currentInput + ": " + text : text);
    }

    std::mutex& lock_;
    Progress& progress_;
};

// Each worker takes the next job until none is left; the calling thread is one of them. The
// failure of each job, empty when it succeeded.
std::vector<std::string> RunOnThreads(const std::vector<PictureJob>& jobs, int threads,
                                      const std::function<void(const PictureJob&)>& work) {
    std::atomic<std::size_t> next{0};
    std::mutex lock;
    std::vector<std::string> failures(jobs.size());
    Progress progress(int(jobs.size()));
    const JobMessages messages(lock, progress);
    auto worker = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            std::string failure;
            currentInput = &jobs[i].in;
            try {
                work(jobs[i]);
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
    for (std::size_t t = 1; t < count; ++t)
        workers.emplace_back(worker);
    worker();
    for (std::thread& thread : workers)
        thread.join();
    return failures;
}

} // namespace

bool ManyPictures(const Arguments& args) {
    return args.values.count("--out-dir") != 0;
}

std::vector<PictureJob> PictureJobs(const std::vector<std::string>& inputs, const Arguments& args,
                                    const TImageUtils& utils) {
    namespace fs = std::filesystem;
    if (inputs.empty()) throw UsageProblem("no input picture");
    const std::string folder = args.values.at("--out-dir");
    const auto format = args.values.find("--format");
    if (format == args.values.end()) throw UsageProblem("--out-dir needs --format EXT");
    std::string extension = format->second;
    if (extension.rfind('.', 0) != 0) extension = "." + extension;
    RequireWritableFormat(utils, "--format " + extension);
    std::vector<PictureJob> jobs;
    std::map<std::string, std::string> written; // output, input
    for (const std::string& in : inputs) {
        const std::string out = (fs::path(folder) / fs::path(in).stem()).string() + extension;
        const auto [at, fresh] = written.emplace(out, in);
        if (!fresh) throw UsageProblem(at->second + " and " + in + " would both write " + out);
        jobs.push_back({in, out});
    }
    if (!DirectoryExists(folder)) throw WorkFailed("no such folder: " + folder);
    return jobs;
}

int WorkerThreads(const Arguments& args) {
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const int threads = IntegerOption(args, "-j", cores);
    if (threads < 1) throw UsageProblem("-j must be 1 or more");
    return threads;
}

int RunPictureJobs(const std::string& command, const std::vector<PictureJob>& jobs, int threads,
                   const std::function<void(const PictureJob&)>& work) {
    const std::vector<std::string> failures = RunOnThreads(jobs, threads, work);
    const auto failed = std::count_if(failures.begin(), failures.end(),
                                      [](const std::string& f) { return !f.empty(); });
    if (failed == 0) return ExitDone;
    std::fprintf(stderr, "veldra-batch %s: %d of %d pictures failed:\n", command.c_str(),
                 int(failed), int(jobs.size()));
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (failures[i].empty()) continue;
        // Most failures name their file already.
        const bool named = failures[i].find(jobs[i].in) != std::string::npos;
        std::fprintf(stderr, "  %s%s\n", named ? "" : (jobs[i].in + ": ").c_str(),
                     failures[i].c_str());
    }
    return ExitFailed;
}
