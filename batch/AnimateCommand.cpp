// veldra-batch animate: an animation stepped as the window's timer steps it, every frame
// written to its own file.

#include "BatchCommands.h"
#include "BatchPictures.h"
#include "BatchRandom.h"

#include "ScrollFactory.h"
#include "SoftFade.h"
#include "StrategyTable.h"

#include <cctype>
#include <cstdio>

namespace {

constexpr int MaxDefaultFrames = 100;
const std::string FadePrefix = "fade:";
const std::string ScrollPrefix = "scroll:";
const std::string FrameField = "%04d";

// "animate runs 4 (Transmutation), 13 (Fragment), fade:<picture> or scroll:L|R|U|D"
std::string EffectChoices() {
    std::string choices = "animate runs ";
    for (const StrategyRow& row : StrategyRows())
        if (row.makeAnimation)
            choices += std::to_string(row.number) + " (" + StrategyName(row) + "), ";
    return choices + "fade:<picture> or scroll:L|R|U|D";
}

// What the first word asks for: an animated strategy, a fade with the picture it ends on, or a
// scroll.
struct Effect {
    const StrategyRow* strategy;
    std::string fadeTo;
    int scrollId;
};

Effect EffectFrom(const std::string& word) {
    if (word.rfind(FadePrefix, 0) == 0) {
        const std::string picture = word.substr(FadePrefix.size());
        if (picture.empty()) throw UsageProblem("fade: needs the picture to fade to");
        return {nullptr, picture, 0};
    }
    if (word.rfind(ScrollPrefix, 0) == 0) {
        const std::string dir = word.substr(ScrollPrefix.size());
        const int id = dir.size() == 1
                           ? ScrollIdFor(char(std::toupper(static_cast<unsigned char>(dir[0]))))
                           : 0;
        if (id == 0) throw UsageProblem("scroll: takes L, R, U or D, not '" + dir + "'");
        return {nullptr, "", id};
    }
    const bool digits = !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
    const StrategyRow* row = digits ? FindStrategy(WholeNumber(word, "the animation")) : nullptr;
    if (row && row->makeAnimation) return {row, "", 0};
    throw UsageProblem("'" + word + "' is no animation: " + EffectChoices());
}

std::unique_ptr<VDTransition> MakeAnimation(const Effect& effect, bool randomize) {
    if (effect.strategy) return effect.strategy->makeAnimation(randomize);
    if (!effect.fadeTo.empty()) return std::make_unique<SoftFade>(SoftFadeId, randomize);
    return MakeScroll(effect.scrollId, randomize);
}

void RequireFrameField(const std::string& pattern) {
    const std::size_t at = pattern.find(FrameField);
    if (at == std::string::npos || pattern.find(FrameField, at + 1) != std::string::npos)
        throw UsageProblem("the output pattern needs " + FrameField +
                           " once, where the frame number goes");
}

// The pattern with the frame number, at least four digits, in place of %04d.
std::string FrameFileName(const std::string& pattern, int frame) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", frame);
    std::string name = pattern;
    name.replace(name.find(FrameField), FrameField.size(), digits);
    return name;
}

} // namespace

int Animate(const Arguments& args) {
    if (args.words.size() != 3)
        throw UsageProblem("animate takes an animation, an input file and an output pattern");
    const Effect effect = EffectFrom(args.words[0]);
    const std::string& in = args.words[1];
    const std::string& pattern = args.words[2];
    TImageUtils utils("VELDRA");
    utils.Options = DefaultImgOpts();
    RequireKnownFormat(utils, in);
    if (!effect.fadeTo.empty()) RequireKnownFormat(utils, effect.fadeTo);
    RequireFrameField(pattern);
    RequireKnownFormat(utils, pattern);
    const int frames = IntegerOption(args, "--frames", MaxDefaultFrames);
    if (frames < 1) throw UsageProblem("--frames must be 1 or more");
    const ScreenSize size = ScreenSizeFrom(args);
    const auto seedClock = SetUpRandom(args);

    const std::unique_ptr<TImageDef> picture = LoadPicture(utils, in);
    TRect pictureRect;
    const std::unique_ptr<TImageDef> screen = ComposeScreen(*picture, size, pictureRect);
    const TRect client{0, 0, size.width, size.height};

    const std::unique_ptr<VDTransition> animation = MakeAnimation(effect, args.Has("--random"));
    if (!effect.fadeTo.empty()) {
        const std::unique_ptr<TImageDef> other = LoadPicture(utils, effect.fadeTo);
        TRect otherRect;
        const std::unique_ptr<TImageDef> ending = ComposeScreen(*other, size, otherRect);
        animation->Start(screen.get(), ending.get(), client, 0);
    } else if (effect.strategy) {
        animation->Start(screen.get(), screen.get(), pictureRect, 0);
    } else {
        animation->Start(screen.get(), nullptr, client, 0);
    }
    if (animation->FrameCount == 0) throw WorkFailed("the animation cannot run on " + in);

    // The animation stops at its end or after the frames asked for; endless scrolls and the
    // long animations stop after MaxDefaultFrames when no number was given.
    for (int frame = 1; frame <= frames; ++frame) {
        const bool more = animation->Step(screen.get(), client);
        SavePicture(utils, FrameFileName(pattern, frame), *screen);
        if (!more) break;
    }
    return ExitDone;
}
