#include "chart/tech_chart.h"

#include <array>
#include <string>

#include "foundation/string_helpers.h"
#include "foundation/text_buffer.h"
#include "foundation/token_stack.h"
#include "platform/files.h"
#include "reader/command_listing.h"
#include "shell/app_context.h"

namespace zendrik {

namespace {

// The chart has one column group per rail index 0..15.
constexpr int ChartRailCount = 16;
// Rows are written only for positions that are multiples of this.
constexpr int ChartRowInterval = 25;
// The station label holds at most this many characters.
constexpr std::size_t StationLabelMaxLength = 255;
constexpr int NoStructure = -1;

// Listing codes the chart reacts to.
constexpr int PositionCode = 0;
constexpr int RailStartCode = 52;
constexpr int RailCode = 53;
constexpr int RailEndCode = 54;
constexpr int RailTypeCode = 55;
constexpr int StaCode = 68;
constexpr int StationCode = 69;
constexpr int PoleCode = 71;
constexpr int PoleEndCode = 72;
constexpr int WallCode = 73;
constexpr int WallEndCode = 74;
constexpr int DikeCode = 75;
constexpr int DikeEndCode = 76;
constexpr int LastPatternCode = 91;

constexpr const char* ChartHead[] = {
    "<html><head><style type=text/css>\r\n",        "table {font-family:arial;font-size:8pt;}\r\n",
    "td.path {background-color:#FFFFDD;}\r\n",      "</style></head><body><center>",
    "<table cellspacing=2 cellpadding=2 border=2>",
};
constexpr const char* ChartTail = "</table></center></body></html>";

struct ChartRail {
    float x = 0.0f;
    float y = 0.0f;
    int railType = 0;
    bool present = false;
    bool shaded = false;
    bool pathSetInRow = false;
    int wallStructure = NoStructure;
    int wallSide = 0;
    int dikeStructure = NoStructure;
    int dikeSide = 0;
};

bool isRailIndex(int i) {
    return i >= 0 && i < ChartRailCount;
}

// Station names come from route text; characters with a meaning in HTML are written as
// entities so that a name like "A<B" shows as written instead of breaking the table.
void appendHtmlText(std::string& page, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '<':
                page += "&lt;";
                break;
            case '>':
                page += "&gt;";
                break;
            case '&':
                page += "&amp;";
                break;
            default:
                page.push_back(c);
                break;
        }
    }
}

class ChartBuilder {
  public:
    ChartBuilder() {
        rails_[0].present = true;
        rails_[0].shaded = true;
    }

    void handleLine(int code, TokenStack& fields) {
        switch (code) {
            case PositionCode:
                handlePosition(fields);
                break;
            case RailStartCode:
            case RailCode:
            case RailEndCode:
                handleRail(code, fields);
                break;
            case RailTypeCode:
                handleRailType(fields);
                break;
            case StaCode:
            case StationCode:
                fields.popText(stationLabel_);
                if (stationLabel_.size() > StationLabelMaxLength)
                    stationLabel_.resize(StationLabelMaxLength);
                rowPending_ = true;
                break;
            case PoleCode:
            case PoleEndCode:
            case WallCode:
            case WallEndCode:
            case DikeCode:
            case DikeEndCode:
                handleStructure(code, fields);
                break;
            case AnnotationCode:
                handleAnnotation(fields);
                break;
            default:
                break;
        }
    }

    std::string& page() { return page_; }

  private:
    void handlePosition(TokenStack& fields) {
        if (rowPending_ && rowPosition_ % ChartRowInterval == 0) writeRow();
        for (auto& rail : rails_) rail.pathSetInRow = false;
        rowPosition_ = fields.popInt(0);
        rowPending_ = false;
    }

    void handleRail(int code, TokenStack& fields) {
        const int i = fields.popInt(0);
        if (!isRailIndex(i)) return;
        ChartRail& rail = rails_[static_cast<std::size_t>(i)];
        if (!fields.empty()) rail.x = fields.popFloat(rail.x);
        if (!fields.empty()) rail.y = fields.popFloat(rail.y);
        if (!fields.empty()) rail.railType = fields.popInt(rail.railType);
        if (code == RailEndCode) {
            rail.present = false;
            rail.shaded = false;
            rail.pathSetInRow = false;
        } else {
            rail.present = true;
        }
        rowPending_ = true;
    }

    void handleRailType(TokenStack& fields) {
        const int i = fields.popInt(0);
        if (!fields.empty() && isRailIndex(i)) {
            ChartRail& rail = rails_[static_cast<std::size_t>(i)];
            rail.railType = fields.popInt(rail.railType);
        }
        rowPending_ = true;
    }

    void handleStructure(int code, TokenStack& fields) {
        const int i = fields.popInt(0);
        if (!isRailIndex(i)) return;
        ChartRail& rail = rails_[static_cast<std::size_t>(i)];
        switch (code) {
            case WallCode:
                rail.wallSide = fields.popInt(rail.wallSide);
                rail.wallStructure = fields.popInt(rail.wallStructure);
                break;
            case WallEndCode:
                rail.wallStructure = NoStructure;
                break;
            case DikeCode:
                rail.dikeSide = fields.popInt(rail.dikeSide);
                rail.dikeStructure = fields.popInt(rail.dikeStructure);
                break;
            case DikeEndCode:
                rail.dikeStructure = NoStructure;
                break;
            default:
                break;  // poles are not drawn, but they still mark the row as changed
        }
        rowPending_ = true;
    }

    void handleAnnotation(TokenStack& fields) {
        const int kind = fields.popInt(0);
        if (kind == PathSwitchKind) {
            const int from = fields.popInt(0);
            if (isRailIndex(from) && !rails_[static_cast<std::size_t>(from)].pathSetInRow)
                rails_[static_cast<std::size_t>(from)].shaded = false;
            const int to = fields.popInt(0);
            if (isRailIndex(to)) {
                rails_[static_cast<std::size_t>(to)].pathSetInRow = true;
                rails_[static_cast<std::size_t>(to)].shaded = true;
            }
        }
        rowPending_ = true;
    }

    void writeRow() {
        page_ += formatText("<tr><th>%d", rowPosition_);
        if (!stationLabel_.empty()) {
            page_ += "<br>";
            appendHtmlText(page_, stationLabel_);
            stationLabel_.clear();
        }
        page_ += "</th>";
        for (int i = 0; i < ChartRailCount; ++i) {
            const ChartRail& rail = rails_[static_cast<std::size_t>(i)];
            if (!rail.present) {
                page_ += "<td></td><td></td><td></td>";
                continue;
            }
            page_ += "<td>";
            if (rail.wallStructure != NoStructure && rail.wallSide != 1)
                page_ += formatText("> W %d<br>", rail.wallStructure);
            if (rail.dikeStructure != NoStructure && rail.dikeSide != 1)
                page_ += formatText("> D %d<br>", rail.dikeStructure);
            page_ += "</td>";
            page_ += formatText("<td%s>Tr #%d, ty:%d, x:%1.1f, y:%1.1f</td>",
                                rail.shaded ? " class=\"path\"" : "", i, rail.railType,
                                static_cast<double>(rail.x), static_cast<double>(rail.y));
            page_ += "<td>";
            if (rail.dikeStructure != NoStructure && rail.dikeSide != -1)
                page_ += formatText("< D %d<br>", rail.dikeStructure);
            if (rail.wallStructure != NoStructure && rail.wallSide != -1)
                page_ += formatText("< W %d<br>", rail.wallStructure);
            page_ += "</td>";
        }
        page_ += "</tr>";
    }

    std::array<ChartRail, ChartRailCount> rails_;
    int rowPosition_ = 0;
    bool rowPending_ = false;
    std::string stationLabel_;
    std::string page_;
};

// Room reserved for the page, per byte of the listing.
constexpr std::size_t ChartBytesPerListingByte = 8;

}  // namespace

bool writeTechChart(AppContext& context, ProgressSink* progress) {
    const std::string listingPath = context.workPath("qel.tmp");
    TextBuffer listing = TextBuffer::fromFile(listingPath);
    if (!listing.isValid()) {
        context.ui.showError("Could not read file:", listingPath);
        return false;
    }

    ChartBuilder chart;
    // A chart takes about five bytes per listing byte. Reserving room for more up front costs no
    // memory until it is written, and spares the copy that growing a huge page would make, which
    // briefly held the old and the new page together.
    chart.page().reserve(static_cast<std::size_t>(listing.getLength()) * ChartBytesPerListingByte);
    for (const char* text : ChartHead) chart.page() += text;

    ProgressReporter reporter(progress);
    const double length = listing.getLength();
    std::string line;
    TokenStack fields;
    while (listing.readLine(line, ListingLineMaxSize, true)) {
        const int code = listingCode(line[0]);
        if (code < AnnotationCode || code > LastPatternCode) continue;
        fields.clear();
        readListingFields(line, fields);
        chart.handleLine(code, fields);
        reporter.report(static_cast<int>(listing.getPosition() * 100.0 / length));
    }
    chart.page() += ChartTail;

    const std::string chartPath = context.workPath("chart.html");
    deleteFile(chartPath);
    if (!writeWholeFile(chartPath, chart.page())) {
        context.ui.showError("Could not write file:", chartPath);
        return false;
    }
    return true;
}

}  // namespace zendrik
