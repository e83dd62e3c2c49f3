#include "chart/tech_chart.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/size_bounds.h"
#include "foundation/string_helpers.h"
#include "foundation/text_buffer.h"
#include "foundation/token_stack.h"
#include "listing/command_listing.h"
#include "listing/listing_line_cursor.h"
#include "model/command_codes.h"
#include "model/rails.h"
#include "platform/atomic_file.h"
#include "platform/files.h"

namespace zendrik {

namespace {

// Rows are written only for positions that are multiples of this.
constexpr int ChartRowInterval = 25;
// The station label holds at most this many characters.
constexpr std::size_t StationLabelMaxLength = 255;
constexpr int NoStructure = -1;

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
    // The rail's three cells as the last row showed them; redone only after a change.
    std::string cells;
    bool changed = true;
};

// The fields of one listing line, taken first to last with TokenStack's rules: a text holds at
// most TokenMaxLength characters, and a missing or empty one gives the default.
class LineFields {
  public:
    void load(std::string_view line) {
        fields_.clear();
        next_ = 0;
        ListingFieldCursor cursor(line);
        std::string_view field;
        while (cursor.next(field)) fields_.push_back(field.substr(0, TokenMaxLength));
    }
    bool empty() const { return next_ == fields_.size(); }
    int popInt(int defaultValue) {
        if (empty()) return defaultValue;
        const std::string_view text = fields_[next_++];
        return text.empty() ? defaultValue : textToInt(text);
    }
    float popFloat(float defaultValue) {
        if (empty()) return defaultValue;
        const std::string_view text = fields_[next_++];
        return text.empty() ? defaultValue : static_cast<float>(textToDouble(text));
    }
    std::string_view popText() { return empty() ? std::string_view() : fields_[next_++]; }

  private:
    std::vector<std::string_view> fields_;
    std::size_t next_ = 0;
};

// "%d" and "%1.1f" (never narrower than the width 1) without printf.
void appendDecimal(std::string& out, int value) {
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, static_cast<std::size_t>(end - text));
}

void appendOneDecimal(std::string& out, float value) {
    // to_chars with a precision prints what printf prints for the same conversion.
    char text[400];
    const auto end = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                   std::chars_format::fixed, 1)
                         .ptr;
    out.append(text, static_cast<std::size_t>(end - text));
}

bool isRailIndex(int i) {
    return i >= 0 && i < RailCount;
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

    void handleLine(int code, LineFields& fields) {
        switch (code) {
            case TrackPositionCode:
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
                stationLabel_.assign(fields.popText().substr(0, StationLabelMaxLength));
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

    // Whether lines of the code change anything; the others are only counted for the progress.
    static bool reactsTo(int code) {
        switch (code) {
            case TrackPositionCode:
            case RailStartCode:
            case RailCode:
            case RailEndCode:
            case RailTypeCode:
            case StaCode:
            case StationCode:
            case PoleCode:
            case PoleEndCode:
            case WallCode:
            case WallEndCode:
            case DikeCode:
            case DikeEndCode:
            case AnnotationCode:
                return true;
            default:
                return false;
        }
    }

  private:
    void handlePosition(LineFields& fields) {
        if (rowPending_ && rowPosition_ % ChartRowInterval == 0) writeRow();
        for (auto& rail : rails_) rail.pathSetInRow = false;
        rowPosition_ = fields.popInt(0);
        rowPending_ = false;
    }

    void handleRail(int code, LineFields& fields) {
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
        rail.changed = true;
        rowPending_ = true;
    }

    void handleRailType(LineFields& fields) {
        const int i = fields.popInt(0);
        if (!fields.empty() && isRailIndex(i)) {
            ChartRail& rail = rails_[static_cast<std::size_t>(i)];
            rail.railType = fields.popInt(rail.railType);
            rail.changed = true;
        }
        rowPending_ = true;
    }

    void handleStructure(int code, LineFields& fields) {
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
        rail.changed = true;
        rowPending_ = true;
    }

    void handleAnnotation(LineFields& fields) {
        const int kind = fields.popInt(0);
        if (kind == PathSwitchKind) {
            const int from = fields.popInt(0);
            if (isRailIndex(from) && !rails_[static_cast<std::size_t>(from)].pathSetInRow) {
                rails_[static_cast<std::size_t>(from)].shaded = false;
                rails_[static_cast<std::size_t>(from)].changed = true;
            }
            const int to = fields.popInt(0);
            if (isRailIndex(to)) {
                rails_[static_cast<std::size_t>(to)].pathSetInRow = true;
                rails_[static_cast<std::size_t>(to)].shaded = true;
                rails_[static_cast<std::size_t>(to)].changed = true;
            }
        }
        rowPending_ = true;
    }

    void writeRow() {
        page_ += "<tr><th>";
        appendDecimal(page_, rowPosition_);
        if (!stationLabel_.empty()) {
            page_ += "<br>";
            appendHtmlText(page_, stationLabel_);
            stationLabel_.clear();
        }
        page_ += "</th>";
        for (int i = 0; i < RailCount; ++i) {
            ChartRail& rail = rails_[static_cast<std::size_t>(i)];
            if (rail.changed) {
                rail.cells.clear();
                appendRailCells(rail.cells, rail, i);
                rail.changed = false;
            }
            page_ += rail.cells;
        }
        page_ += "</tr>";
    }

    static void appendRailCells(std::string& out, const ChartRail& rail, int i) {
        if (!rail.present) {
            out += "<td></td><td></td><td></td>";
            return;
        }
        out += "<td>";
        if (rail.wallStructure != NoStructure && rail.wallSide != 1) {
            out += "> W ";
            appendDecimal(out, rail.wallStructure);
            out += "<br>";
        }
        if (rail.dikeStructure != NoStructure && rail.dikeSide != 1) {
            out += "> D ";
            appendDecimal(out, rail.dikeStructure);
            out += "<br>";
        }
        out += "</td>";
        // "<td%s>Tr #%d, ty:%d, x:%1.1f, y:%1.1f</td>"
        out += rail.shaded ? "<td class=\"path\">Tr #" : "<td>Tr #";
        appendDecimal(out, i);
        out += ", ty:";
        appendDecimal(out, rail.railType);
        out += ", x:";
        appendOneDecimal(out, rail.x);
        out += ", y:";
        appendOneDecimal(out, rail.y);
        out += "</td>";
        out += "<td>";
        if (rail.dikeStructure != NoStructure && rail.dikeSide != -1) {
            out += "< D ";
            appendDecimal(out, rail.dikeStructure);
            out += "<br>";
        }
        if (rail.wallStructure != NoStructure && rail.wallSide != -1) {
            out += "< W ";
            appendDecimal(out, rail.wallStructure);
            out += "<br>";
        }
        out += "</td>";
    }

    std::array<ChartRail, RailCount> rails_;
    int rowPosition_ = 0;
    bool rowPending_ = false;
    std::string stationLabel_;
    std::string page_;
};

// The page goes to the file in pieces of about this size, so that a chart (about five bytes per
// listing byte) is never held whole.
constexpr std::size_t ChartPieceSize = std::size_t{1} << 20;

}  // namespace

bool writeTechChart(const std::string& listingPath, const std::string& chartPath, UserInterface& ui,
                    ProgressSink* progress) {
    std::string listing;
    if (!readWholeFile(listingPath, listing)) {
        ui.showError("Could not read file:", listingPath);
        return false;
    }
    return writeTechChartFromText(std::move(listing), chartPath, ui, progress);
}

bool writeTechChartFromText(std::string listing, const std::string& chartPath, UserInterface& ui,
                            ProgressSink* progress) {
    // The listing is read as a text buffer reads it: the text ends at its first zero byte, and
    // reading stops for good at a byte 0xFF.
    listing.resize(std::min(listing.size(), listing.find('\0')));
    ListingLineCursor lines(listing);

    ChartBuilder chart;
    // A row adds less than a piece more before the page is handed on.
    chart.page().reserve(2 * ChartPieceSize);
    for (const char* head : ChartHead) chart.page() += head;
    // The old chart stays until the new one replaces it; whatever fails, none is left (a run
    // that cannot write its chart leaves no stale one behind).
    AtomicFileWriter file(chartPath, FileWriting::InBackground);
    std::size_t handedOn = 0;
    const auto handOn = [&] {
        handedOn += chart.page().size();
        (void)file.append(chart.page());
        chart.page().clear();
    };

    beginStage(progress, "Drawing the tech chart");
    ProgressReporter reporter(progress);
    const double length = static_cast<double>(listing.size());
    LineFields fields;
    std::string_view line;
    // A line adds at most a row, checked once per line: past the bound the chart is given up.
    const std::size_t bound = sizeBound(ChartBoundFloor, ChartBoundPerListingByte, listing.size());
    while (lines.next(line)) {
        const int code = listingCode(line[0]);
        if (code < AnnotationCode || code > LastCommandCode) continue;
        if (chart.reactsTo(code)) {
            fields.load(line);
            chart.handleLine(code, fields);
            if (handedOn + chart.page().size() > bound) {
                deleteFile(chartPath);
                ui.showError(boundMessage("tech chart", bound), chartPath);
                return false;
            }
            if (chart.page().size() >= ChartPieceSize) handOn();
        }
        reporter.report(static_cast<int>(static_cast<double>(lines.position()) * 100.0 / length));
    }
    chart.page() += ChartTail;
    handOn();
    if (!file.commit()) {
        deleteFile(chartPath);
        ui.showError("Could not write file:", chartPath);
        return false;
    }
    return true;
}

}  // namespace zendrik
