// SPDX-License-Identifier: GPL-3.0-or-later
// veldra-batch animate: an animation stepped as the window's timer steps it, written as one
// animated WebP file or every frame to its own file.

#include "batch/BatchCommands.h"
#include "batch/BatchFrames.h"
#include "batch/BatchHelp.h"
#include "batch/BatchPictures.h"
#include "batch/BatchRandom.h"
#include "batch/BatchStreams.h"
#include "batch/BatchWork.h"

#include "animation/ScrollFactory.h"
#include "animation/SoftFade.h"
#include "strategies/StrategyTable.h"

#include <algorithm>
#include <cctype>

namespace {

// Turns one command line into a run of animation frames. The first word is parsed into an Effect,
// the Effect into a VDTransition, and the transition is started on the composed screen and then
// stepped; after each step the same screen goes to FrameOutput, which is finished once the loop
// ends. The words offered and the words accepted come from the same strategy table and prefixes.
// Option values are checked before the input picture is loaded, so a usage mistake is reported
// before that work.
constexpr int MaxDefaultFrames = 100;
// AnimationWords and EffectFrom share both prefixes, so a listed word and its parsing change
// together.
const std::string FadePrefix = "fade:";
const std::string ScrollPrefix = "scroll:";

// "animate runs 4 (Transmutation), 13 (Fragment), fade:<picture> or scroll:L|R|U|D"
std::string EffectChoices() {
    // Each animated row brings its own trailing comma, so the closing text joins on correctly for
    // any number of rows, even none.
    std::string choices = "animate runs ";
    for (const StrategyRow& row : StrategyRows())
        if (row.makeAnimation)
            choices += std::to_string(row.number) + " (" + StrategyName(row) + "), ";
    return choices + "fade:<picture> or scroll:L|R|U|D";
}

// The words ANIMATION may be: the animated strategies' numbers with their names, fade: before
// a picture and each scroll.
std::vector<CommandWord> AnimationWords() {
    std::vector<CommandWord> words;
    for (const StrategyRow& row : StrategyRows())
        if (row.makeAnimation) words.push_back({std::to_string(row.number), StrategyName(row)});
    words.push_back({FadePrefix, "a soft fade to the picture that follows", true});
    const std::pair<ScrollDirection, const char*> scrolls[] = {{ScrollDirection::Left, "left"},
                                                               {ScrollDirection::Right, "right"},
                                                               {ScrollDirection::Up, "up"},
                                                               {ScrollDirection::Down, "down"}};
    for (const auto& [direction, way] : scrolls)
        words.push_back(
            {ScrollPrefix + ScrollLetter(direction), std::string("a mirror scroll ") + way});
    return words;
}

// What the first word asks for: an animated strategy, a fade with the picture it ends on, or a
// scroll.
struct Effect {
    // One of the three fields is set per effect: strategy is null for fades and scrolls, fadeTo is
    // empty unless it is a fade, and scroll is None unless it is a scroll. MakeAnimation and
    // Animate choose their branch by this.
    const StrategyRow* strategy;
    std::string fadeTo;
    ScrollDirection scroll;
};

// Prefixes are tried first, then strategy numbers. A word that fits nothing, or the number of a
// still strategy, ends in UsageProblem with the list of choices.
Effect EffectFrom(const std::string& word) {
    if (word.rfind(FadePrefix, 0) == 0) {
        const std::string picture = word.substr(FadePrefix.size());
        if (picture.empty()) throw UsageProblem("fade: needs the picture to fade to");
        return {nullptr, picture, ScrollDirection::None};
    }
    if (word.rfind(ScrollPrefix, 0) == 0) {
        const std::string dir = word.substr(ScrollPrefix.size());
        // One letter in either case is accepted: scroll:l becomes L and gives Left. An empty or
        // longer rest, as in scroll:left, becomes None and is refused below.
        const ScrollDirection direction =
            dir.size() == 1
                ? ScrollDirectionOf(char(std::toupper(static_cast<unsigned char>(dir[0]))))
                : ScrollDirection::None;
        if (direction == ScrollDirection::None)
            throw UsageProblem("scroll: takes L, R, U or D, not '" + dir + "'");
        return {nullptr, "", direction};
    }
    // WholeNumber would throw its own message for a word like sunset, so only words made of digits
    // reach it; the others get the list of choices. This also turns away +4, which std::stoi would
    // take.
    const bool digits = !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
    const StrategyRow* row = digits ? FindStrategy(WholeNumber(word, "the animation")) : nullptr;
    if (row && row->makeAnimation) return {row, "", ScrollDirection::None};
    throw UsageProblem("'" + word + "' is no animation: " + EffectChoices());
}

std::unique_ptr<VDTransition> MakeAnimation(const Effect& effect, bool randomize) {
    if (effect.strategy) return effect.strategy->makeAnimation(randomize);
    if (!effect.fadeTo.empty()) return std::make_unique<SoftFade>(SoftFadeId, randomize);
    return MakeScroll(effect.scroll, randomize);
}

} // namespace

int Animate(const Arguments& args) {
    if (args.words.size() != 3)
        throw UsageProblem("animate takes an animation, an input file and an output pattern");
    const Effect effect = EffectFrom(args.words[0]);
    RefuseOptionsOfManyPictures(args, IsStandardStream(args.words[2]));
    BatchLibrary utils;
    const FramesRequest request = FramesRequestFrom(args, args.words[2], utils);
    const int frames = IntegerOption(args, "--frames", MaxDefaultFrames);
    if (frames < 1) throw UsageProblem("--frames must be 1 or more");
    const ScreenSize size = ScreenSizeFrom(args);
    // Set up before the animation is made and kept until Animate returns, so that creation, start
    // and steps all run within it.
    const RandomScope random(SeedOption(args));

    const std::string in = InputFile(args.words[1]);
    const ComposedPicture composed = LoadComposed(utils, in, size);
    // A borrowed pointer: composed owns the screen and has to outlive the frame loop.
    TImageDef* const screen = composed.screen.get();
    const TRect pictureRect = composed.rect;
    const TRect client{0, 0, size.width, size.height};

    const std::unique_ptr<VDTransition> animation = MakeAnimation(effect, args.Has("--random"));
    if (!effect.fadeTo.empty()) {
        // ending lives only to the end of this block, so it is gone before the first Step.
        const ComposedPicture ending = LoadComposed(utils, InputFile(effect.fadeTo), size);
        animation->Start(screen, ending.screen.get(), client, 0);
    } else if (effect.strategy) {
        // A strategy gets the screen as both pictures and works on the picture's rectangle, while
        // fades and scrolls are given the whole client area.
        animation->Start(screen, screen, pictureRect, 0);
    } else {
        animation->Start(screen, nullptr, client, 0);
    }
    if (animation->FrameCount == 0)
        throw WorkFailed("the animation cannot run on " + ShownName(in));

    // The animation stops at its end or after the frames asked for; endless scrolls and the
    // long animations stop after MaxDefaultFrames when no number was given.
    FrameOutput output(request, size);
    // A scroll's frame count divides its shift, and it runs until the frames asked for.
    const int expected =
        effect.scroll != ScrollDirection::None ? frames : std::min(frames, animation->FrameCount);
    // Step works on the screen in place, so each frame must be added before the next step. The
    // frame for which Step returns false is still written, and the loop stops after it.
    for (int frame = 1; frame <= frames; ++frame) {
        const bool more = animation->Step(screen, client);
        output.SetDone(double(frame) / expected);
        output.Add(frame, *screen);
        if (!more) break;
    }
    output.Finish();
    return ExitDone;
}

namespace {

// Animate looks options up as "--" plus the name given here, so a rename has to be made in both
// places. The 100 in the help text is typed by hand and must follow MaxDefaultFrames.
constexpr BatchOption Options[] = {
    {"frames", 0, OptionValue::Number, "N",
     "at most N frames (default: to the end, at most\n"
     "100; the scrolls never end)"},
    VideoQualityOption,
    CodecOption,
    ClockSeedOption,
    {"random", 0, OptionValue::None, "",
     "the shorter, randomly varied form of {animated} and\n"
     "the scrolls"},
    WidthOption,
    HeightOption,
    AnimationFormatOption,
    StrictOption,
    MaxPixelsOption,
    QuietOption,
    VerboseOption,
    HelpOption,
};

constexpr const char* Forms[] = {"animate [OPTION]... ANIMATION IN OUT"};

constexpr const char* Examples[] = {
    "animate fade:sunset.jpg holiday.jpg fade.webp --width 800 --height 600",
    "animate 13 holiday.jpg frames/f%04d.png --frames 40 --seed 3",
    "animate scroll:L holiday.jpg scroll.mp4 --frames 200 --width 1920 --height 1080"};

} // namespace

// The help promises numbering from 0001, which rests on Animate counting its frames from 1.
const BatchCommand AnimateCommand = {
    "animate",
    "an animation as a video, an animated WebP or numbered frames",
    Forms,
    "Steps an animation as the window's 50 ms timer does, on the screen the window would show\n"
    "the picture on, and writes it as one video or animated file (each frame shown 50 ms) or\n"
    "each frame as its own picture. ANIMATION is {animations}, fade:PICTURE a\n"
    "soft fade to another picture, or scroll:L, R, U or D a mirror scroll. An OUT with %04d\n"
    "once takes the frame number there (from 0001); without it OUT is one file: .mp4 (H.264,\n"
    "20 frames a second), .webm (VP9, or AV1 with --codec av1), .gif (one palette for the\n"
    "clip, dithered, looping) or .webp (animated WebP). IN - is standard input, OUT -\n"
    "standard output with --format.",
    Options,
    Examples,
    AnimatedStrategiesSection,
    Animate,
    AnimationWords};
