// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/StillComposer.h"

#include "imagelib/Imgutils.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Random.h"
#include "platform/SourceFolder.h"
#include "session/ScreenPictures.h"
#include "strategies/StrategyTable.h"

// Composes a still strategy's picture in one call: the row's strategy is prepared from the
// supplies, then draws from the screen picture into the fade target. The utilities, pictures and
// sources are kept by reference, so all three must outlive this object; the stencil cache is a
// member and carries over from one call to the next.
StillComposer::StillComposer(TImageUtils& utils, ScreenPictures& pictures,
                             std::vector<std::string> stencils, const SourceFolder& sources)
    : utils_(utils), pictures_(pictures), stencils_(std::move(stencils)), sources_(sources) {}

bool StillComposer::Compose(const StrategyRow& row, bool outlines, const TRect& client) {
    // Filled by the loader only when a read fails, and held here so the reason is still at hand
    // after preparation.
    std::string unreadStencil;
    const StrategySupplies supplies{[this, &unreadStencil](const std::string& name) {
                                        LoadResult read = utils_.LoadImageFile(name);
                                        if (!read) unreadStencil = name + " (" + read.failure + ")";
                                        return std::move(read.picture);
                                    },
                                    stencils_, stencilCache_, [this] { return PickSecond(); }};
    const std::unique_ptr<CTStrategy> strategy =
        PrepareStillStrategy(row, outlines, supplies, client, pictures_.ScreenRect());
    // Without a stencil these strategies would draw a black picture: the picture stays.
    if (NeedsStencil(row.needs) && !strategy->StencilImage) {
        SayNoStencil(unreadStencil);
        return false;
    }
    // The fade target and the undo copy are touched only after the stencil check, so a refused
    // strategy leaves both alone.
    TImageDef& target = *pictures_.FadeTargetToFill();
    target.SetSize(client.right, client.bottom);
    pictures_.TakeUndo();
    strategy->Apply(*pictures_.Screen(), target, pictures_.ScreenRect(), client);
    return true;
}

std::unique_ptr<TImageDef> StillComposer::PickSecond() const {
    std::unique_ptr<TImageDef> picture;
    const std::vector<std::string>& sources = sources_.Pictures();
    if (!sources.empty()) {
        Randomize();
        picture =
            utils_.LoadImageFile(sources[std::size_t(RandomBelow(int(sources.size())))]).picture;
    }
    // A copy is made because the caller owns the result, while the opened picture stays with the
    // screen's pictures.
    if (!picture && pictures_.Opened()) {
        picture = std::make_unique<TImageDef>();
        picture->Assign(pictures_.Opened());
    }
    return picture;
}

void StillComposer::SayNoStencil(const std::string& unread) {
    // One flag covers both messages, so after the first notice another unreadable stencil goes
    // unreported, even under a different name.
    if (noStencilSaid_) return;
    noStencilSaid_ = true;
    if (stencils_.empty())
        ShowMessage(
            {VD_TEXT("Messages", "No stencil pictures are installed, and strategies 07, 08 and 09 "
                                 "need one. Pictures in %1 serve as stencils."),
             {UserStencilFolder()}});
    else
        ShowMessage(
            {VD_TEXT("Messages",
                     "The stencil picture %1 could not be read; the picture stays as it was."),
             {unread}});
}
