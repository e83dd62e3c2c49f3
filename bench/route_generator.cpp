/*
 * Builds a synthetic route as text: a header, then one position line per 25-metre block until the
 * wanted size is reached, then a closing stop. Helpers append their commands to the current line,
 * steered by countdowns and one random generator that live in the writer and carry over from block
 * to block. That is how a loop, platform or wall begun in one block can be ended in a later one.
 * The header includes a second file of object definitions, which has to be generated for the same
 * dialect.
 */
#include "route_generator.h"

#include <array>
#include <cstdio>
#include <string>

#include "foundation/random_generator.h"

namespace zendrik::bench {

namespace {

constexpr int BlockLength = 25;
constexpr int SecondsPerDay = 86400;
// Rails 1..3 carry loops that leave rail 0 and come back; rails 4..5 sidings beside it.
constexpr int FirstLoopRail = 1;
constexpr int LoopRailCount = 3;
constexpr int FirstSidingRail = 4;
constexpr int SidingRailCount = 2;
// Lateral offsets of a loop, block by block: away from rail 0, along it, back.
constexpr std::array<const char*, 2> LoopOut = {"2", "3.8"};
constexpr std::array<const char*, 2> LoopBack = {"2", "0"};
// Equals the last entry of LoopOut, so the parallel part continues where the way out ends.
constexpr const char* LoopOffset = "3.8";
// Free-object indices of the structure section; StaticTrainObject's file name is a train.
constexpr int TreeObjectCount = 4;
constexpr int StaticTrainObject = 5;
constexpr int SignalPostObject = 6;

constexpr std::array<const char*, 12> StationNames = {
    "Aldmoor",   "Brenwick", "Carrow Junction", "Dunmere", "Elsford",   "Farrowgate",
    "Glenhaven", "Harlowe",  "Ivybridge Halt",  "Kestrel", "Larkfield", "Marnock"};

// Gives hours, a point, then two digits each for minutes and seconds: 30615 becomes "8.3015".
// Times past midnight wrap round, so 86400 becomes "0.0000".
std::string timeText(int seconds) {
    seconds %= SecondsPerDay;
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d%02d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

// Writes one route, block after block, in the chosen dialect.
class RouteWriter {
  public:
    // With both flags false the writer produces the plain comma dialect; Kvt keeps that comma
    // syntax and adds its # directives.
    RouteWriter(RouteDialect dialect, std::uint32_t seed)
        : rw_(dialect == RouteDialect::Rw), kvt_(dialect == RouteDialect::Kvt), random_(seed) {}

    // The size is tested between blocks, so the last block and the closing line go beyond the
    // target, and a target smaller than the header gives a route without blocks. The text is moved
    // out of the member at the end, so a writer serves for one build.
    std::string build(std::size_t targetBytes) {
        text_.reserve(targetBytes + 4096);
        writeHeader();
        while (text_.size() < targetBytes) writeBlock();
        writeEnd();
        return std::move(text_);
    }

  private:
    struct SideTrack {
        // Otherwise the number of blocks since the track began, which decides what the next block
        // writes.
        int step = -1;  // -1: not laid
        int length = 0;
        int side = 1;
    };

    // The callers count on values from 0 to count - 1. All choices share this one sequence, so
    // adding, removing or moving a draw changes the rest of the route for a given seed.
    int draw(int count) { return random_.choose(count); }
    // Mostly asked once per block: chance(20) comes true about once in 50 blocks, or 1250 metres.
    bool chance(int perMille) { return draw(1000) < perMille; }

    void line(std::string_view text) {
        text_ += text;
        text_ += "\r\n";
    }
    // A header command: "Name args" in a section of the comma dialect, "Name = args" in the
    // sectioned one. The comma dialect puts a point in front.
    void header(std::string_view csvName, std::string_view rwName, std::string_view args) {
        if (rw_) {
            // An empty rwName marks a command that the sectioned dialect leaves out, as with
            // Timetable and the Height of the header.
            if (rwName.empty()) return;
            text_ += rwName;
            text_ += " = ";
        } else {
            text_ += '.';
            text_ += csvName;
            text_ += ' ';
        }
        text_ += args;
        text_ += "\r\n";
    }
    // A track command on the current position line.
    void command(std::string_view name, std::string_view args) {
        // Limit with 60 becomes " @Limit(60)" here and ",.Limit 60" below. No line end is added,
        // so that further commands can follow; writeBlock and writeEnd close the line.
        if (rw_) {
            text_ += " @";
            text_ += name;
            text_ += '(';
            text_ += args;
            text_ += ')';
        } else {
            text_ += ",.";
            text_ += name;
            text_ += ' ';
            text_ += args;
        }
    }
    void writeHeader() {
        // These definitions come first because the header and the blocks below refer to them by
        // name. The platform macro begins with a comma, so it can be appended straight to a
        // position line.
        if (kvt_) {
            line("#version<1>");
            line("#notes<>A long generated line for the benchmarks.#endnotes<>");
            line("#setvalue<limit,100>");
            line("#setvalue<run,240>");
            line("#setword<ground,ground\\grass.x>");
            line("#definerndset<trees,trees\\oak.x,trees\\birch.x,trees\\pine.x,endlisting>");
            line("#definemacro<platform>,.Stop 0,.Form 0;L;0;0#endmacro<>");
        }
        line("; Generated benchmark route");
        line(rw_ ? "[Route]" : "With Route");
        header("Comment", "Comment", "Generated benchmark route");
        header("Timetable", "", "timetable.bmp");
        header("Change", "Change", "0");
        header("Gauge", "Gauge", "1435");
        header("Signal(0)", "Signal(0)", "0");
        header("Signal(1)", "Signal(1)", "30");
        header("Signal(2)", "Signal(2)", "60");
        header("Signal(3)", "Signal(3)", "100");
        header("RunInterval", "Interval", kvt_ ? "#value<run>" : "240");
        header("DeveloperID", "DeveloperID", "1234567");
        line(rw_ ? "[Train]" : "With Train");
        header("Folder", "File", "bench train");
        line(rw_ ? "[Object]" : "With Structure");
        // The include file has no section line of its own, so it must be pulled in while the
        // structure section is open.
        line("#include<" + std::string(IncludeFileName) + ">");
        for (int i = 0; i < TreeObjectCount; ++i) {
            const std::string index = "FreeObj(" + std::to_string(i) + ")";
            if (kvt_)
                header(index, index, "#rndset<trees>");
            else
                header(index, index, "trees\\tree" + std::to_string(i) + ".x");
        }
        // The indices here and in the next line are written out and must match StaticTrainObject
        // and SignalPostObject.
        header("FreeObj(5)", "FreeObj(5)", "Vehicles\\Static_Train_Coach.x");
        header("FreeObj(6)", "FreeObj(6)", "signals\\post.x");
        header("Ground(0)", "Ground(0)", kvt_ ? "#word<ground>" : "ground\\grass.x");
        // The track section has to be opened last, because the blocks that follow belong to it.
        line(rw_ ? "[Railway]" : "With Track");
        header("Height", "", "0.3");
    }

    // One 25-metre block: a position line and what stands there.
    void writeBlock() {
        text_ += std::to_string(position_);
        if (rw_) text_ += ' ';
        // The call order fixes both the order of commands on the line and the order of the random
        // draws. layRails also has to run before placeLineside, which reads the loop steps it has
        // just advanced.
        layRails();
        placeStation();
        placeSignal();
        shapeTrack();
        placeLineside();
        placeObjects();
        text_ += "\r\n";
        // Stands after the line end, so the comment gets its own line and cannot swallow commands.
        if (chance(15)) line("; km post");
        position_ += BlockLength;
    }

    void layRails() {
        for (int i = 0; i < LoopRailCount; ++i) layLoop(FirstLoopRail + i, loops_[i]);
        for (int i = 0; i < SidingRailCount; ++i) laySiding(FirstSidingRail + i, sidings_[i]);
    }

    void layLoop(int rail, SideTrack& track) {
        const std::string r = std::to_string(rail);
        if (track.step < 0) {
            if (!chance(8)) return;
            track.step = 0;
            // 4 to 15 blocks, counting the two of the way out but not the two of the way back.
            track.length = 4 + draw(12);
            track.side = draw(2) == 0 ? 1 : -1;
            command("RailStart", r + ";0;0;0");
            ++track.step;
            return;
        }
        // s is this block's distance from RailStart in blocks. With length 4, blocks 1 to 6 write
        // offsets 2, 3.8, 3.8, 3.8, 2 and 0, and block 7 finds no offset and ends the rail.
        const int s = track.step++;
        const char* x = nullptr;
        if (s <= static_cast<int>(LoopOut.size()))
            x = LoopOut[static_cast<std::size_t>(s - 1)];
        else if (s <= track.length)
            x = LoopOffset;
        else if (s <= track.length + static_cast<int>(LoopBack.size()))
            x = LoopBack[static_cast<std::size_t>(s - track.length - 1)];
        if (x == nullptr) {
            command("RailEnd", r + ";0;0");
            track.step = -1;
            return;
        }
        // The sign is left off for the final 0, which would otherwise read "-0".
        const std::string offset = (track.side < 0 && x[0] != '0' ? "-" : "") + std::string(x);
        command("Rail", r + ";" + offset + ";0;" + std::to_string(rail % 2));
        // Standing trains are kept to the part at full offset, before the block where the way back
        // is about to begin; with length 4 that is block 3 alone.
        if (s > 2 && s < track.length && chance(150))
            command("FreeObj", r + ";" + std::to_string(StaticTrainObject) + ";0;0;0");
    }

    void laySiding(int rail, SideTrack& track) {
        const std::string r = std::to_string(rail);
        const std::string x = rail == FirstSidingRail ? "-4.5" : "8.2";
        if (track.step < 0) {
            if (!chance(4)) return;
            track.step = 0;
            track.length = 8 + draw(30);
            command("RailStart", r + ";" + x + ";0;1");
            return;
        }
        // The step goes up before the test, so RailEnd comes exactly length blocks after
        // RailStart. A siding of length 8 repeats its Rail at step 4 and ends at step 8 without
        // another one.
        if (++track.step >= track.length) {
            command("RailEnd", r + ";" + x + ";0");
            track.step = -1;
            return;
        }
        if (track.step % 4 == 0) command("Rail", r + ";" + x + ";0");
        if (chance(40)) command("FreeObj", r + ";" + std::to_string(StaticTrainObject) + ";0;0;0");
    }

    void placeStation() {
        // The station block writes the first Form itself, and this adds one in each of the next 4
        // to 7 blocks. The last of them also lifts the limit of 60 set at the station.
        if (platform_ > 0) {
            --platform_;
            command("Form", rw_ ? "0;-9;0;0" : "0;L;0;0");
            if (platform_ == 0) command("Limit", kvt_ ? "#value<limit>" : "100");
        }
        // The countdown has to run in each block, whether or not a marker is due. The marker
        // stands 3 blocks, 75 metres, before the station; the first station gets none, as its
        // countdown starts at 1.
        if (--nextStation_ == 3) command("Marker", "signs\\stop.bmp;100");
        if (nextStation_ > 0) return;
        // 30 to 89 blocks, or 750 to 2225 metres, which is longer than the longest platform, so
        // two platforms cannot overlap.
        nextStation_ = 30 + draw(60);
        // The clock moves on by 150 to 449 seconds of running, then by a halt of 30 to 89 seconds.
        // It is never wrapped here; the time texts do that.
        clock_ += 150 + draw(300);
        const int arrival = clock_;
        clock_ += 30 + draw(60);
        // The number after the name counts rounds through the list: station 0 is "Aldmoor 0" and
        // station 12 is "Aldmoor 1".
        const std::string name =
            std::string(
                StationNames[static_cast<std::size_t>(stationCount_ % StationNames.size())]) +
            " " + std::to_string(stationCount_ / StationNames.size());
        // The first station has no arrival: its field stays empty in the comma syntax and is "0"
        // in the sectioned one.
        const bool first = stationCount_++ == 0;
        const std::string arrive = first ? std::string() : timeText(arrival);
        const std::string depart = timeText(clock_);
        if (rw_) {
            command("Station",
                    name + ";" + (first ? "0" : arrive) + ";" + depart + ";1;0;arrive.wav");
        } else if (kvt_ && !first) {
            const int a = arrival % SecondsPerDay;
            const std::string arriveTime = "#time<" + std::to_string(a / 3600) + "," +
                                           std::to_string(a / 60 % 60) + "," +
                                           std::to_string(a % 60) + ">";
            command("Sta", name + ";" + arriveTime + ";" + depart + ";0;1;0;0;arrive.wav;30;50;");
        } else {
            command("Sta", name + ";" + arrive + ";" + depart + ";0;1;0;0;arrive.wav;30;50;");
        }
        // The macro expands to the same Stop and Form that the other dialects write out below.
        if (kvt_) {
            text_ += "#macro<platform>";
        } else {
            command("Stop", "0");
            command("Form", rw_ ? "0;-9;0;0" : "0;L;0;0");
        }
        command("Limit", "60");
        platform_ = 4 + draw(4);
    }

    void placeSignal() {
        if (--nextSignal_ > 0) {
            // The relay stands two blocks, 50 metres, before the signal. The chance is drawn in
            // that block alone.
            if (nextSignal_ == 2 && chance(300)) command("Relay", "-3;0");
            return;
        }
        nextSignal_ = 10 + draw(14);
        const std::string aspects = draw(3) == 0 ? "3" : "4";
        // An empty label still keeps its field, as in "4;;-3;0;1". The count also rises for
        // signals without a label, so labels are unique but have gaps.
        const std::string label = chance(300) ? "S" + std::to_string(signalCount_) : "";
        ++signalCount_;
        command(draw(4) == 0 ? "Sig" : "Signal", aspects + ";" + label + ";-3;0;1");
        if (chance(100)) command("FreeObj", "0;" + std::to_string(SignalPostObject) + ";-3;0;0");
    }

    void shapeTrack() {
        if (--nextCurve_ <= 0) {
            nextCurve_ = 20 + draw(40);
            // One time in three the track is straightened; otherwise the radius is 300 to 2099 in
            // either direction, and one tighter than 600 brings a limit of 80.
            if (draw(3) == 0) {
                command("Curve", "0;0");
            } else {
                const int radius = (300 + draw(1800)) * (draw(2) == 0 ? 1 : -1);
                command("Curve", std::to_string(radius) + ";" + std::to_string(draw(110)));
                if (radius < 600 && radius > -600) command("Limit", "80");
            }
        }
        if (chance(20)) command("Pitch", std::to_string(draw(41) - 20));
        if (chance(8)) command("Height", std::to_string(draw(4)));
        if (chance(6)) command("Accuracy", kvt_ ? "#rnd<1,3>" : "2");
        if (chance(6)) command("Adhesion", "100");
        if (chance(3)) command("RailType", "0;" + std::to_string(draw(2)));
        if (chance(4)) command("Ground", std::to_string(draw(2)));
        if (chance(2)) command("Back", "0");
        if (chance(2)) command("Fog", "0;600;128;128;140");
        if (chance(2)) command("Doppler", "sounds\\bird.wav;-6;2");
        if (chance(1)) command("Announce", "sounds\\bell.wav");
        // This expression goes into all dialects unevaluated, so the value is chosen by whoever
        // reads the route.
        if (chance(10)) command("Limit", "$Rnd(80;120)");
    }

    void placeLineside() {
        // The end is handled before a new start, so a wall may end and another begin in the same
        // block, in that order. A wall drawn with 6 ends six blocks, 150 metres, further on.
        if (wall_ > 0 && --wall_ == 0) command("WallEnd", "0");
        if (wall_ == 0 && chance(12)) {
            wall_ = 6 + draw(20);
            command("Wall", draw(2) == 0 ? "0;-1;0" : "0;1;0");
        }
        if (dike_ > 0 && --dike_ == 0) command("DikeEnd", "0");
        if (dike_ == 0 && chance(8)) {
            dike_ = 10 + draw(30);
            command("Dike", "0;1;0");
        }
        // Poles have no planned length, just a small chance of ending in each block. The else
        // keeps a start and an end out of the same block.
        if (!poles_ && chance(20)) {
            poles_ = true;
            command("Pole", "0;1;0;25;0");
        } else if (poles_ && chance(3)) {
            poles_ = false;
            command("PoleEnd", "0");
        }
        // layLoop has already advanced the step, so 3 here means the loop's block 2, the first at
        // full offset. A rail that is not laid has step -1 and fails the test.
        for (int i = 0; i < LoopRailCount; ++i)
            if (loops_[i].step > 2 && loops_[i].step < loops_[i].length && chance(60))
                command("Crack", "0;" + std::to_string(FirstLoopRail + i) + ";0");
    }

    void placeObjects() {
        const int trees = draw(3);
        for (int i = 0; i < trees; ++i) {
            // 6 to 35 to either side, which keeps trees beyond the loops' 3.8.
            const int x = (6 + draw(30)) * (draw(2) == 0 ? 1 : -1);
            command("FreeObj", "0;" + std::to_string(draw(TreeObjectCount)) + ";" +
                                   std::to_string(x) + ";0;" + std::to_string(draw(360)));
        }
        // The dialect is tested before the chance, so Csv and Rw make the same draws block for
        // block, while Kvt makes extra ones and drifts apart from them. Each branch brings its own
        // leading comma.
        if (kvt_ && chance(40)) {
            text_ += "#if<#chance<50>>,.FreeObj 0;1;-12;0;0#else<>,.FreeObj 0;2;12;0;0#endif<>";
        }
        // The counter rises after each object and is then compared: 1, 2, 3, so the break comes
        // after the third.
        if (kvt_ && chance(5)) {
            // Three copies of one object, by a counted repeat section.
            text_ +=
                "#setvalue<copies,0>#repeat<>,.FreeObj 0;3;-25;0;0"
                "#setvalue<copies,#add<#value<copies>,1>>"
                "#if<#equal<#value<copies>,3>>#breakrepeat<>#endif<>#endrepeat<>";
        }
    }

    void writeEnd() {
        text_ += std::to_string(position_);
        if (rw_) text_ += ' ';
        command("Stop", "0");
        text_ += "\r\n";
    }

    bool rw_;
    bool kvt_;
    RandomGenerator random_;
    std::string text_;
    // Where the next block begins, a multiple of BlockLength; writeEnd uses it for the closing
    // stop.
    int position_ = 0;
    std::array<SideTrack, LoopRailCount> loops_{};
    std::array<SideTrack, SidingRailCount> sidings_{};
    // Blocks until the next station. Starting at 1 puts the first one in the very first block.
    int nextStation_ = 1;
    int stationCount_ = 0;
    int platform_ = 0;
    int clock_ = 8 * 3600;
    // Starting at 4 puts the first signal in the fourth block, at position 75.
    int nextSignal_ = 4;
    int signalCount_ = 0;
    int nextCurve_ = 10;
    // Blocks left of the current wall, 0 when there is none; dike_ works the same way.
    int wall_ = 0;
    int dike_ = 0;
    bool poles_ = false;
};

}  // namespace

std::string_view dialectExtension(RouteDialect dialect) {
    switch (dialect) {
        case RouteDialect::Csv:
            return "csv";
        case RouteDialect::Rw:
            return "rw";
        case RouteDialect::Kvt:
            return "kvt";
    }
    return "csv";
}

// Each call uses a fresh writer, so no counters or random state pass from one route to the next.
std::string generateRoute(RouteDialect dialect, std::size_t targetBytes, std::uint32_t seed) {
    return RouteWriter(dialect, seed).build(targetBytes);
}

// Holds definitions only, for the structure section of the including route. Kvt shares the text of
// the comma dialect.
std::string generateIncludeFile(RouteDialect dialect) {
    if (dialect == RouteDialect::Rw)
        return "Rail(0) = rails\\main.x\r\nRail(1) = rails\\side.x\r\n"
               "WallL(0) = walls\\wall_l.x\r\nWallR(0) = walls\\wall_r.x\r\n"
               "DikeL(0) = walls\\dike_l.x\r\nDikeR(0) = walls\\dike_r.x\r\n"
               "FormL(0) = forms\\platform_l.x\r\nFormR(0) = forms\\platform_r.x\r\n"
               "FormCL(0) = forms\\platform_cl.x\r\nFormCR(0) = forms\\platform_cr.x\r\n"
               "RoofL(0) = forms\\roof_l.x\r\nRoofR(0) = forms\\roof_r.x\r\n"
               "Pole(0;1) = poles\\pole.x\r\nCrackL(0) = forms\\crack_l.x\r\n"
               "CrackR(0) = forms\\crack_r.x\r\nBack(0) = sky.bmp\r\n";
    return ".Rail(0) rails\\main.x\r\n.Rail(1) rails\\side.x\r\n"
           ".WallL(0) walls\\wall_l.x\r\n.WallR(0) walls\\wall_r.x\r\n"
           ".DikeL(0) walls\\dike_l.x\r\n.DikeR(0) walls\\dike_r.x\r\n"
           ".FormL(0) forms\\platform_l.x\r\n.FormR(0) forms\\platform_r.x\r\n"
           ".FormCL(0) forms\\platform_cl.x\r\n.FormCR(0) forms\\platform_cr.x\r\n"
           ".RoofL(0) forms\\roof_l.x\r\n.RoofR(0) forms\\roof_r.x\r\n"
           ".Pole(0;1) poles\\pole.x\r\n.CrackL(0) forms\\crack_l.x\r\n"
           ".CrackR(0) forms\\crack_r.x\r\n.Background(0) sky.bmp\r\n";
}

std::string benchSignalSystemText() {
    // Kept apart from the letters because a hex escape takes in all hex digits after it: an a or e
    // written directly behind it would become part of the number.
    const std::string escape(1, '\xA7');
    auto slot = [&](char letter) { return escape + letter; };
    return std::string(BenchSignalSystemName) +
           "\r\nThree-aspect colour lights for the benchmark routes.\r\n#end#\r\n"
           "#speeds#\r\nWith Route\r\n.Signal(0) 0\r\n.Signal(1) 40\r\n.Signal(2) 80\r\n"
           "With Track\r\n#end#\r\n"
           "#signaldef#" +
           slot('s') + slot('a') + slot('p') + slot('n') + slot('p') + slot('x') + slot('p') +
           slot('y') + slot('p') + "#rnd<1,2>" + slot('e') + "#end#\r\n" + "#relaydef#" +
           slot('r') + slot('x') + slot('p') + slot('y') + slot('e') + "#end#\r\n";
}

}  // namespace zendrik::bench
