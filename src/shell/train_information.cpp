/*
 * Collects what is known of the selected train from its folder: the beginning of its description
 * and the paths of its pictures.
 */
#include "shell/train_information.h"

#include <algorithm>

#include "foundation/text_buffer.h"
#include "platform/files.h"
#include "platform/text_file.h"
#include "shell/app_context.h"

namespace zendrik {

TrainInformation readTrainInformation(const AppContext& context) {
    const std::string& train = context.settings.shell.selectedTrain;
    const std::string folder = joinPath(context.settings.config.trainFolder, train);
    TrainInformation info;
    info.name = train;
    const TextBuffer text = loadTextFile(joinPath(folder, "train.txt"));
    // A description that cannot be loaded is not an error here: the name and the picture paths are
    // filled in all the same.
    if (text.isValid()) {
        const std::string_view all = text.text();
        info.text.assign(all.substr(0, std::min(all.size(), TrainTextMaxLength)));
    }
    info.trainPicture = joinPath(folder, "train.bmp");
    // Two candidates, with panel2.bmp first; neither is opened or looked for here.
    info.panelPictures = {joinPath(folder, "panel2.bmp"), joinPath(folder, "panel.bmp")};
    return info;
}

}  // namespace zendrik
