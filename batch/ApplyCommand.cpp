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

// "1 to 14 except 4 and 13": the still strategies, told from the table.
std::string StillNumbers() {
    const auto rows = StrategyRows();
    std::string animated;
    for (const StrategyRow& row : rows) {
        if (!row.makeAnimation) continue;
        animated += (animated.empty() ? " except " : " and ") + std::to_string(row.number);
    }
    return std::to_string(rows.front().number) + " to " + std::to_string(rows.back().number) +
           animated;
}

const StrategyRow& StillStrategy(const std::string& word) {
    const StrategyRow* row = FindStrategy(WholeNumber(word, "the strategy number"));
    if (row && row->makeAnimation)
        throw UsageProblem("strategy " + word + " is animated: run it with animate");
    if (!row)
        throw UsageProblem("there is no strategy " + word + ": still strategies are " +
                           StillNumbers());
    return *row;
}

// The second picture of the infix and outfix strategies, picked as the window picks it: a
// random picture of the source folder, or the input picture when the folder yields none.
std::unique_ptr<TImageDef> PickSecondPicture(TImageUtils& utils, const std::string& sourceDir,
                                             const TImageDef& input) {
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
    return picture;
}

} // namespace

int Apply(const Arguments& args) {
    if (args.words.size() != 3)
        throw UsageProblem("apply takes a strategy number, an input and an output file");
    const StrategyRow& row = StillStrategy(args.words[0]);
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

    const std::vector<std::string> stencils = row.needs == Preparation::Nothing
                                                  ? std::vector<std::string>{}
                                                  : ListPictureFolder(stencilDir, utils.Extensions);
    StencilPictures stencilCache;
    const StrategySupplies supplies{[&utils](const std::string& name, TImageDef*& image) {
                                        int scaleDenom = 0;
                                        return utils.LoadImageFile(name, image, scaleDenom, 0, 0);
                                    },
                                    stencils, stencilCache,
                                    [&] { return PickSecondPicture(utils, sourceDir, *picture); }};
    const std::unique_ptr<CTStrategy> strategy =
        PrepareStillStrategy(row, args.Has("--outlines"), supplies, client, pictureRect);
    // Without a stencil these strategies draw nothing: a black picture is no result.
    if (row.needs != Preparation::Nothing && !strategy->StencilImage)
        throw WorkFailed("no stencil picture could be read from " + stencilDir);

    const std::unique_ptr<TImageDef> result = BlackScreen(size);
    strategy->Apply(*screen, *result, pictureRect, client);
    SavePicture(utils, out, *result);
    return ExitDone;
}
