// The Train information dialog as plain data: the train's folder name, the text of its
// train.txt and the pictures to show, all taken from the selected train's folder.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zendrik {

struct AppContext;

// The text field shows at most this many characters of train.txt.
inline constexpr std::size_t TrainTextMaxLength = 4090;

// The pictures' sizes and places on the dialog, in pixels.
struct PicturePlacement {
    int x;
    int y;
    int width;
    int height;
};
inline constexpr PicturePlacement TrainPicturePlacement = {194, 40, 202, 129};
inline constexpr PicturePlacement PanelPicturePlacement = {9, 9, 176, 160};

struct TrainInformation {
    std::string name;
    std::string text;
    std::string trainPicture;
    // The cab panel pictures to try, in order: the first that loads is shown.
    std::vector<std::string> panelPictures;
};

TrainInformation readTrainInformation(const AppContext& context);

}  // namespace zendrik
