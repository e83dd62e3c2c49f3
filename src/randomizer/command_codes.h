// The command codes the randomizer acts on, under the short names its handlers use. They are the
// route reader's codes (the indices of the route command tables, the numbers the command listing
// carries and the output templates are indexed by), so both halves of the pipeline share one
// numbering.
#pragma once

#include "reader/command_codes.h"

namespace zendrik::command_code {

inline constexpr int Position = TrackPositionCode;
inline constexpr int RouteSection = RouteSectionCode;
inline constexpr int TrackSection = TrackSectionCode;
inline constexpr int SignalDefinition = SignalDefinitionCode;
inline constexpr int RunInterval = RunIntervalCode;
inline constexpr int DeveloperId = DeveloperIdCode;
inline constexpr int TrainFolder = FolderCode;
inline constexpr int PoleDefinition = PoleDefinitionCode;
inline constexpr int FreeObjectDefinition = FreeObjDefinitionCode;
// Codes up to this one start a new line of the written route; later ones continue it.
inline constexpr int LastLineStarting = GroundParamsCode;
inline constexpr int RailStart = RailStartCode;
inline constexpr int Rail = RailCode;
inline constexpr int RailEnd = RailEndCode;
inline constexpr int RailType = RailTypeCode;
inline constexpr int Accuracy = AccuracyCode;
inline constexpr int Curve = CurveCode;
inline constexpr int Turn = TurnCode;
inline constexpr int Adhesion = AdhesionCode;
inline constexpr int Signal = SignalCode;
inline constexpr int Sig = SigCode;
inline constexpr int Relay = RelayCode;
inline constexpr int Sta = StaCode;
inline constexpr int Station = StationCode;
inline constexpr int Form = FormCode;
inline constexpr int Pole = PoleCode;
inline constexpr int PoleEnd = PoleEndCode;
inline constexpr int Wall = WallCode;
inline constexpr int WallEnd = WallEndCode;
inline constexpr int Dike = DikeCode;
inline constexpr int DikeEnd = DikeEndCode;
inline constexpr int Marker = MarkerCode;
inline constexpr int Crack = CrackCode;
inline constexpr int FreeObject = FreeObjCode;
inline constexpr int Doppler = DopplerCode;
inline constexpr int PrecedingTrain = PreTrainCode;
inline constexpr int LastCommand = LastCommandCode;
inline constexpr int Count = CommandCodeCount;

}  // namespace zendrik::command_code
