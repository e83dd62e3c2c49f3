// The command codes the randomizer acts on: the indices of the route command tables, the same
// numbers that the command listing carries and that the output templates are indexed by.
#pragma once

namespace zendrik::command_code {

inline constexpr int Position = 0;
inline constexpr int RouteSection = 1;
inline constexpr int TrackSection = 6;
inline constexpr int SignalDefinition = 17;
inline constexpr int RunInterval = 18;
inline constexpr int DeveloperId = 19;
inline constexpr int TrainFolder = 20;
inline constexpr int PoleDefinition = 25;
inline constexpr int FreeObjectDefinition = 49;
// Codes up to this one start a new line of the written route; later ones continue it.
inline constexpr int LastLineStarting = 51;
inline constexpr int RailStart = 52;
inline constexpr int Rail = 53;
inline constexpr int RailEnd = 54;
inline constexpr int RailType = 55;
inline constexpr int Accuracy = 56;
inline constexpr int Curve = 57;
inline constexpr int Turn = 59;
inline constexpr int Adhesion = 60;
inline constexpr int Signal = 62;
inline constexpr int Sig = 63;
inline constexpr int Relay = 64;
inline constexpr int Sta = 68;
inline constexpr int Station = 69;
inline constexpr int Form = 70;
inline constexpr int Pole = 71;
inline constexpr int PoleEnd = 72;
inline constexpr int Wall = 73;
inline constexpr int WallEnd = 74;
inline constexpr int Dike = 75;
inline constexpr int DikeEnd = 76;
inline constexpr int Marker = 77;
inline constexpr int Crack = 80;
inline constexpr int FreeObject = 81;
inline constexpr int Doppler = 84;
inline constexpr int PrecedingTrain = 85;
inline constexpr int LastCommand = 91;
inline constexpr int Count = 92;

}  // namespace zendrik::command_code
