// veldra-batch apply: one still strategy run on a picture as the window runs it, on the screen
// the window would compose from the picture.

#include "BatchCommands.h"
#include "BatchPictures.h"
#include "BatchRandom.h"
#include "FolderList.h"

#include "Files.h"
#include "Random.h"
#include "StrategyFactory.h"

namespace {

constexpr int InfixNo = 7;
constexpr int OutfixNo = 8;
constexpr int OffsetNo = 9;

int StrategyNumber(const std::string& word) {
    const int number = WholeNumber(word, "the strategy number");
    if (number == 4 || number == 13)
        throw UsageProblem("strategy " + word + " is animated: run it with animate");
    if (number < 1 || number > 14)
        throw UsageProblem("there is no strategy " + word +
                           ": still strategies are 1 to 14 except 4 and 13");
    return number;
}

// The second picture of the infix and outfix strategies, picked as the window picks it: a
// random picture of the source folder, or the input picture when the folder yields none;
// fitted on a black screen when its size differs from the screen's. rect receives where it
// lies.
std::unique_ptr<TImageDef> PickSecondPicture(TImageUtils& utils, const std::string& sourceDir,
                                             const TImageDef& input, ScreenSize size, TRect& rect) {
    std::unique_ptr<TImageDef> picture;
    const std::vector<std::string> sources = ListPictureFolder(sourceDir, utils.Extensions);
    if (!sources.empty()) {
        Randomize();
        const std::string& chosen = sources[std::size_t(RandomBelow(int(sources.size())))];
        TImageDef* loaded = nullptr;
        int scaleDenom = 0;
        utils.LoadImageFile(chosen, loaded, scaleDenom, 0, 0);
        picture.reset(loaded);
    }
    if (!picture) {
        picture = std::make_unique<TImageDef>();
        picture->Assign(&input);
    }
    rect = {0, 0, size.width, size.height};
    if (picture->Width != size.width || picture->Height != size.height) {
        const std::unique_ptr<TImageDef> fitted = BlackScreen(size);
        const bool fit = picture->Width > size.width || picture->Height > size.height;
        TImageUtils::PaintImageDC(fitted->MemDC, picture.get(), rect, true, fit, false, true);
        picture->Assign(fitted.get());
    }
    return picture;
}

} // namespace

int Apply(const Arguments& args) {
    if (args.words.size() != 3)
        throw UsageProblem("apply takes a strategy number, an input and an output file");
    const int number = StrategyNumber(args.words[0]);
    const std::string& in = args.words[1];
    const std::string& out = args.words[2];
    TImageUtils utils("VELDRA");
    utils.Options = DefaultImgOpts();
    RequireKnownFormat(utils, in);
    RequireKnownFormat(utils, out);
    const ScreenSize size = ScreenSizeFrom(args);
    const auto seedClock = SetUpRandom(args);
    const std::string stencilDir = FolderOption(args, "--stencils", ProgramFolder() + "Stencils");
    const std::string sourceDir = FolderOption(args, "--source", "");

    const std::unique_ptr<TImageDef> picture = LoadPicture(utils, in);
    TRect pictureRect;
    const std::unique_ptr<TImageDef> screen = ComposeScreen(*picture, size, pictureRect);
    const TRect client{0, 0, size.width, size.height};

    const std::unique_ptr<CTStrategy> strategy = MakeStrategy(number, args.Has("--outlines"));
    if (number == InfixNo || number == OutfixNo || number == OffsetNo) {
        const PictureLoader loader = [&utils](const std::string& name, TImageDef*& image) {
            int scaleDenom = 0;
            return utils.LoadImageFile(name, image, scaleDenom, 0, 0);
        };
        const std::vector<std::string> stencils = ListPictureFolder(stencilDir, utils.Extensions);
        StencilPictures stencilCache;
        if (number == OffsetNo) {
            strategy->Prepare(loader, stencils, stencilCache, client, nullptr, pictureRect);
        } else {
            TRect secondRect;
            const std::unique_ptr<TImageDef> second =
                PickSecondPicture(utils, sourceDir, *picture, size, secondRect);
            strategy->Prepare(loader, stencils, stencilCache, client, second.get(), secondRect);
        }
        // Without a stencil these strategies draw nothing: a black picture is no result.
        if (!strategy->StencilImage)
            throw WorkFailed("no stencil picture could be read from " + stencilDir);
    }

    const std::unique_ptr<TImageDef> result = BlackScreen(size);
    strategy->Apply(*screen, *result, pictureRect, client);
    SavePicture(utils, out, *result);
    return ExitDone;
}
