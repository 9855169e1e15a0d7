// SPDX-License-Identifier: GPL-3.0-or-later
// veldra-batch auto: the window's automatic mode run for a number of steps on a screen of the
// tool's own, every frame the window would show written out, and each step told on request.

#include "batch/BatchCommands.h"
#include "batch/BatchFrames.h"
#include "batch/BatchHelp.h"
#include "batch/BatchPictures.h"
#include "batch/BatchRandom.h"
#include "batch/BatchStreams.h"
#include "batch/BatchWork.h"

#include "animation/SoftFade.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/FolderList.h"
#include "session/QuietHost.h"
#include "session/Session.h"
#include "strategies/StrategyTable.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace {

// The screen automatic mode draws on: the size asked for, a tick that the tool turns, and
// nothing of what only a window does.
class AutoScreen final : public QuietHost {
public:
    explicit AutoScreen(ScreenSize size) : size_(size) {}
    void Attach(Session& session) { session_ = &session; }

    int ClientWidth() const override { return size_.width; }
    int ClientHeight() const override { return size_.height; }
    void Paint() override {
        if (session_) session_->RebuildScreen();
    }
    void SetTicking(bool on) override { ticking_ = on; }
    bool Ticking() const override { return ticking_; }
    void Post(std::function<void()> job) override { job(); }

private:
    ScreenSize size_;
    Session* session_ = nullptr;
    bool ticking_ = false;
};

// The time as the window would see it: every tick 50 ms later. Strategies and the mode reseed the
// random numbers from the clock's seconds as they start, so they follow this time too, and the
// seed is the second the run starts at.
class TickClock final : public Clock {
public:
    explicit TickClock(std::int64_t startSeconds) : startSeconds_(startSeconds) { SetClock(this); }
    ~TickClock() override { SetClock(nullptr); }
    TickClock(const TickClock&) = delete;
    TickClock& operator=(const TickClock&) = delete;

    void Advance() { ms_ += std::uint32_t(Session::TickMs); }
    std::uint32_t TickCount() override { return ms_; }
    std::string LocalTimeStamp() override { return {}; }
    std::int64_t SecondsSince1970() override { return startSeconds_ + ms_ / 1000; }
    void Sleep(std::uint32_t) override {}

private:
    std::int64_t startSeconds_;
    std::uint32_t ms_ = 0;
};

// One step as --log tells it.
struct StepRecord {
    int tick;
    int entry;
    std::string kind;          // fade, fade-part, animation or scroll
    ScrollDirection direction; // of a scroll
    int ticks = 0;             // how many ticks its animation ran
};

StepRecord RecordOf(const AutoStepPlan& plan, int tick) {
    if (plan.Entry == AutoScrollEntry) {
        return {tick, plan.Entry, "scroll", plan.Scroll};
    }
    const StrategyRow* row = FindStrategy(plan.StrategyNo);
    if (row && row->makeAnimation) return {tick, plan.Entry, "animation", ScrollDirection::None};
    return {tick, plan.Entry, plan.AutoStepNo == FadeShortenedAtStepNo ? "fade-part" : "fade",
            ScrollDirection::None};
}

std::string LogLine(int step, const StepRecord& record) {
    std::string line = std::to_string(step) + ' ' + std::to_string(record.tick) + ' ' +
                       std::to_string(record.entry) + ' ' + record.kind;
    if (record.kind == "scroll") line += std::string(" ") + ScrollLetter(record.direction);
    return line + ' ' + std::to_string(record.ticks) + '\n';
}

} // namespace

int Auto(const Arguments& args) {
    if (args.words.size() != 2)
        throw UsageProblem("auto takes an input file and an output pattern");
    if (!args.values.count("--steps")) throw UsageProblem("auto needs --steps N");
    const int steps = IntegerOption(args, "--steps", 0);
    if (steps < 1) throw UsageProblem("--steps must be 1 or more");
    const bool log = args.Has("--log");
    if (log && IsStandardStream(args.words[1]))
        throw UsageProblem("--log writes to standard output, which the frames cannot share");
    RefuseOptionsOfManyPictures(args, IsStandardStream(args.words[1]));
    auto library = std::make_unique<BatchLibrary>();
    BatchLibrary& utils = *library;
    const FramesRequest request = FramesRequestFrom(args, args.words[1], utils);
    const ScreenSize size = ScreenSizeFrom(args);
    const std::string stencilDir = FolderOption(args, "--stencils", ProgramFolder() + "Stencils");
    const std::string sourceDir = FolderOption(args, "--source", "");
    const std::optional<std::uint32_t> seed = SeedOption(args);
    TickClock clock(seed ? std::int64_t(*seed) : CurrentClock().SecondsSince1970());
    const RandomScope random(std::nullopt);

    const std::string in = InputFile(args.words[0]);
    AutoScreen screen(size);
    TStringList stencils = ListPictureFolder(stencilDir, utils.Extensions());
    Session session(screen, std::move(library), std::move(stencils));
    screen.Attach(session);
    CheckLoad(session.Open(in, false), in);
    if (!sourceDir.empty()) session.FollowSourceFolder(sourceDir);

    std::vector<StepRecord> records;
    int tick = 0;
    session.ListenToAutoSteps(
        [&](const AutoStepPlan& plan) { records.push_back(RecordOf(plan, tick)); });
    session.SwitchAutoMode();

    // Every tick shows a frame, the first one as the mode starts; the run ends once the last
    // step's animation has.
    FrameOutput output(request, size);
    TImageDef frame;
    auto addFrame = [&] {
        frame.Assign(session.Screen());
        output.SetDone(double(records.size()) / steps);
        output.Add(tick + 1, frame);
    };
    addFrame();
    while (int(records.size()) < steps || session.AnimationRunning()) {
        const bool animating = session.AnimationRunning();
        ++tick;
        clock.Advance();
        session.Tick(clock.TickCount());
        if (animating) ++records.back().ticks;
        addFrame();
    }
    output.Finish();
    if (log) {
        for (std::size_t i = 0; i < records.size(); ++i)
            std::fputs(LogLine(int(i) + 1, records[i]).c_str(), stdout);
        std::fflush(stdout);
    }
    return ExitDone;
}

namespace {

constexpr BatchOption Options[] = {
    {"steps", 0, OptionValue::Number, "N", "the automatic steps to run (1 or more)"},
    ClockSeedOption,
    WidthOption,
    HeightOption,
    StencilsOption,
    {"source", 0, OptionValue::Folder, "DIR",
     "second pictures of {second} (default: the input's\n"
     "folder)"},
    {"log", 0, OptionValue::None, "",
     "one line a step on standard output: STEP TICK\n"
     "ENTRY KIND [DIR] TICKS"},
    AnimationFormatOption,
    CodecOption,
    VideoQualityOption,
    StrictOption,
    MaxPixelsOption,
    QuietOption,
    VerboseOption,
    HelpOption,
};

constexpr const char* Forms[] = {"auto [OPTION]... IN OUT --steps N"};

constexpr const char* Examples[] = {"auto holiday.jpg composed.mp4 --steps 12 --seed 5 --log",
                                    "auto holiday.jpg frames/a%04d.png --steps 3"};

} // namespace

const BatchCommand AutoCommand = {
    "auto",
    "the automatic mode as a video, an animated WebP or numbered frames",
    Forms,
    "Runs the window's automatic mode on the picture for N steps, exactly as the window runs\n"
    "it: each step draws from the same weighted table, with the random forms, the fades that\n"
    "stop part-way and the short scrolls, transitions on. Every 50 ms tick gives one frame, from\n"
    "the moment the mode starts until the last step's animation ends, written as one video\n"
    "(.mp4, .webm, .gif, 20 frames a second, as animate writes them), one animated WebP file\n"
    "(lossless unless --quality is given) or each frame as its own picture (OUT with %04d\n"
    "once). The same seed gives the same file. With --log, standard output gets one line a\n"
    "step: STEP from 1, TICK the tick it fired at (the first at 0), ENTRY the table entry\n"
    "(1-14, or 202 for a scroll), KIND fade, fade-part, animation or scroll with DIR L, R, U\n"
    "or D, and TICKS the ticks its animation ran.",
    Options,
    Examples,
    nullptr,
    Auto,
    nullptr};
