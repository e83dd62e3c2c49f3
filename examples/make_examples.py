#!/usr/bin/env python3
"""Writes the bundled demo: routes (CR LF line ends, as the simulator's home platform uses them),
a train folder with tiny bitmaps, a demo signal system and a qel10.cfg that points at them.

Run from anywhere: python3 examples/make_examples.py. The files it writes are committed; run it
again only after changing the texts below."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(relative, data):
    path = os.path.join(HERE, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(path, "wb") as out:
        out.write(data)


def crlf(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n")


def bitmap(width, height, colour_of):
    """A 24-bit uncompressed BMP; colour_of(x, y) gives (r, g, b)."""
    row_size = (width * 3 + 3) // 4 * 4
    pixels = bytearray()
    for y in range(height - 1, -1, -1):  # bottom-up rows
        row = bytearray()
        for x in range(width):
            r, g, b = colour_of(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        pixels += row
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + bytes(pixels)


# The comma dialect: a line with three timed stations and a passing loop (rail 1) that leaves
# the main track at 100 m and rejoins it at 275 m, with a static train standing on it.
CSV_ROUTE = """\
; Zendrik demo route in the comma dialect
With Route
.Comment Demo line for Zendrik,
.Timetable Demo line timetable,
.Gauge 1435,
.Change 0,
.RunInterval 180,
With Train
.Folder DemoTrain,
With Structure
.Rail(0) demo\\ballast.b3d,
.Rail(1) demo\\loop.b3d,
.Ground(0) demo\\grass.b3d,
.WallL(0) demo\\wall_left.b3d,
.WallR(0) demo\\wall_right.b3d,
.DikeL(0) demo\\dike_left.b3d,
.DikeR(0) demo\\dike_right.b3d,
.FreeObj(0) demo\\tree.b3d,
.FreeObj(1) demo\\statictrain.b3d,
With Track
0,.Sta Alpha;;10.00;;;;;;30,.Stop 1,.Wall 0;-1;0,.Limit 60,
25,.Signal 4;;-3;0,.FreeObj 0;0;-8;0;0,
50,.FreeObj 0;0;9;0;0,
75,.Limit 80,
100,.Railstart 1;0;0;1,
125,.Rail 1;1.9;0,
150,.Rail 1;3.8;0,.WallEnd 0,
175,.Rail 1;3.8;0,.FreeObj 1;1;0;0;0,
200,.Curve 600;0,.Rail 1;3.8;0,
225,.Rail 1;3.8;0,
250,.Rail 1;1.9;0,.Curve 0;0,
275,.Railend 1;0;0,
300,.Signal 4;;-3;0,
375,.Stop 1,
400,.Sta Beta;10.04;10.05;;;;;;30,.Wall 0;1;0,
425,.Signal 4;;-3;0,
500,.Curve -800;0,.Dike 0;-1;0,
575,.Curve 0;0,.DikeEnd 0,.WallEnd 0,
675,.Stop 1,
700,.Sta Gamma;10.09;;;;;;;30,
750,.FreeObj 0;0;-7;0;0,
800,
"""

# The same kind of line in the sectioned dialect.
RW_ROUTE = """\
Zendrik demo route in the sectioned dialect. Everything before the first section header
is a description that the reader skips.

[Route]
Comment = Demo line for Zendrik
Gauge = 1435
Change = 0
Interval = 180

[Train]
File = DemoTrain

[Object]
Rail(0) = demo\\ballast.b3d
Rail(1) = demo\\loop.b3d
FreeObj(0) = demo\\tree.b3d
FreeObj(1) = demo\\statictrain.b3d

[Railway]
0 @Station(Alpha;9.59;10.00;0;0;) @Stop(1) @Wall(0;-1;0)
25 @Signal(4;;-3;0) @FreeObj(0;0;-8;0;0)
100 @RailStart(1;0;0;1)
125 @Rail(1;1.9;0)
150 @Rail(1;3.8;0) @WallEnd(0)
175 @Rail(1;3.8;0) @FreeObj(1;1;0;0;0)
200 @Rail(1;3.8;0) @Curve(600;0)
225 @Rail(1;1.9;0) @Curve(0;0)
250 @RailEnd(1;0;0)
300 @Signal(4;;-3;0)
375 @Stop(1)
400 @Station(Beta;10.04;10.05;0;0;)
500 @Height(1)
600 @Station(Gamma;10.08;T;0;0;)
650
"""

# A template: comma-dialect text with template commands. Trees come from a repeat section,
# their sides at random, and a question decides whether the loop gets a static train.
KVT_ROUTE = """\
#version<1>
#notes<>
Zendrik demo template: a short line whose trees are placed by a repeat section and whose
passing loop may hold a static train.
#endnotes<>
With Route
.Timetable Template demo,
.Gauge 1435,
With Train
.Folder DemoTrain,
With Structure
.Rail(0) demo\\ballast.b3d,
.Rail(1) demo\\loop.b3d,
.FreeObj(0) demo\\tree.b3d,
.FreeObj(1) demo\\statictrain.b3d,
With Track
0,.Sta Alpha;;10.00;;;;;;30,.Stop 1,
#setvalue<pos,25>
#repeat<>
#value<pos>,.FreeObj 0;0;#rndset<side>;0;0,
#setvalue<pos,#add<#value<pos>,50>>
#if<#greater<#value<pos>,300>>#breakrepeat<>#endif<>
#endrepeat<>
100,.Railstart 1;0;0;1,
125,.Rail 1;1.9;0,
150,.Rail 1;3.8;0,
#if<#choice<Put a static train on the passing loop?>>
175,.FreeObj 1;1;0;0;0,
#endif<>
200,.Rail 1;1.9;0,
225,.Railend 1;0;0,
300,.Signal 4;;-3;0,
375,.Stop 1,
400,.Sta Beta;10.05;10.06;;;;;;30,
450,
"""
# The random set must be defined before it is used; it goes first.
KVT_ROUTE = KVT_ROUTE.replace("With Route\n", "#definerndset<side,-8,-7,7,8>\nWith Route\n", 1)

TRAIN_TXT = """\
DemoTrain: a two-car electric unit drawn for the Zendrik demo.
Top speed 120 km/h.
"""

# A custom signal system: its signals are written as .sig commands with the template below.
# The byte 0xA7 followed by a letter is a placeholder the randomizer fills.
SIGSYS = (
    "Demo Signals\n"
    "Two-aspect demo signals for the Zendrik demo.\n"
    "Bitmaps: signal1.bmp (red) and relay1.bmp (grey).\n"
    "#end#\n"
    "#speeds#\n"
    "With Route\n"
    ".Comment Demo Signals speeds,\n"
    "#end#\n"
    "#signaldef#\xa7s\xa7a\xa7p\xa7n\xa7p\xa7x\xa7p\xa7y\xa7p\xa7t\xa7e#end#\n"
    "#relaydef#\xa7r\xa7x\xa7p\xa7y\xa7e#end#\n"
)

CONFIG = "../vorn\n../routes\n../trains\n0 0 0 0 0 0\n650 653 700 20 710\n0 0 59400 0\nVORN Default"


def main():
    write("routes/demo-line.csv", crlf(CSV_ROUTE))
    write("routes/demo-line.rw", crlf(RW_ROUTE))
    write("routes/demo-template.kvt", crlf(KVT_ROUTE))
    write("trains/DemoTrain/train.dat", crlf("DemoTrain\nthe simulator's train data would go here\n"))
    write("trains/DemoTrain/train.txt", crlf(TRAIN_TXT))
    write("trains/DemoTrain/train.bmp",
          bitmap(32, 16, lambda x, y: (200, 40, 40) if 3 < y < 12 else (230, 230, 230)))
    write("trains/DemoTrain/panel.bmp",
          bitmap(32, 16, lambda x, y: (30, 30, 30) if (x + y) % 8 else (0, 200, 0)))
    write("work/DemoSignals/sigsys.txt", crlf(SIGSYS))
    write("work/DemoSignals/signal1.bmp", bitmap(8, 16, lambda x, y: (220, 0, 0) if y < 8 else (40, 40, 40)))
    write("work/DemoSignals/relay1.bmp", bitmap(8, 8, lambda x, y: (128, 128, 128)))
    write("work/qel10.cfg", CONFIG)


if __name__ == "__main__":
    main()
