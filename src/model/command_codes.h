// The command codes of the route reader: the index of a command's entry in the two pattern
// tables, the number the command listing carries for it. The names follow the keywords of the
// commands; the ranges group the section headers, the section prefixes and the route commands.
#pragma once

namespace zendrik {

enum CommandCode : int {
    TrackPositionCode = 0,
    RouteSectionCode = 1,
    TrainSectionCode = 2,
    StructureSectionCode = 3,
    TextureSectionCode = 4,
    CycleSectionCode = 5,
    TrackSectionCode = 6,
    RoutePrefixCode = 7,
    TrainPrefixCode = 8,
    StructurePrefixCode = 9,
    TexturePrefixCode = 10,
    CyclePrefixCode = 11,
    TrackPrefixCode = 12,
    CommentCode = 13,
    TimetableCode = 14,
    ChangeCode = 15,
    GaugeCode = 16,
    SignalDefinitionCode = 17,
    RunIntervalCode = 18,
    DeveloperIdCode = 19,
    FolderCode = 20,
    RailNumberCode = 21,
    RunSoundCode = 22,
    FlangeSoundCode = 23,
    RailDefinitionCode = 24,
    PoleDefinitionCode = 25,
    GroundDefinitionCode = 26,
    FormCLDefinitionCode = 27,
    FormCRDefinitionCode = 28,
    FormLDefinitionCode = 29,
    FormRDefinitionCode = 30,
    FormCLCode = 31,
    FormCRCode = 32,
    FormLCode = 33,
    FormRCode = 34,
    RoofCRDefinitionCode = 35,
    RoofCLDefinitionCode = 36,
    RoofLDefinitionCode = 37,
    RoofRDefinitionCode = 38,
    RoofCRCode = 39,
    RoofCLCode = 40,
    RoofLCode = 41,
    RoofRCode = 42,
    DikeLDefinitionCode = 43,
    DikeRDefinitionCode = 44,
    WallLDefinitionCode = 45,
    WallRDefinitionCode = 46,
    CrackLDefinitionCode = 47,
    CrackRDefinitionCode = 48,
    FreeObjDefinitionCode = 49,
    BackgroundDefinitionCode = 50,
    GroundParamsCode = 51,
    RailStartCode = 52,
    RailCode = 53,
    RailEndCode = 54,
    RailTypeCode = 55,
    AccuracyCode = 56,
    CurveCode = 57,
    PitchCode = 58,
    TurnCode = 59,
    AdhesionCode = 60,
    FogCode = 61,
    SignalCode = 62,
    SigCode = 63,
    RelayCode = 64,
    PatternCode = 65,
    LimitCode = 66,
    StopCode = 67,
    StaCode = 68,
    StationCode = 69,
    FormCode = 70,
    PoleCode = 71,
    PoleEndCode = 72,
    WallCode = 73,
    WallEndCode = 74,
    DikeCode = 75,
    DikeEndCode = 76,
    MarkerCode = 77,
    HeightCode = 78,
    GroundCode = 79,
    CrackCode = 80,
    FreeObjCode = 81,
    BackCode = 82,
    AnnounceCode = 83,
    DopplerCode = 84,
    PreTrainCode = 85,
    TransponderCode = 86,
    TrCode = 87,
    ChrCode = 88,
    RndCode = 89,
    SubAssignCode = 90,
    SubCode = 91,
};

// The number of entries of each pattern table.
inline constexpr int CommandCodeCount = 92;
inline constexpr int FirstSectionCode = RouteSectionCode;
inline constexpr int LastSectionCode = TrackSectionCode;
inline constexpr int FirstPrefixCode = RoutePrefixCode;
inline constexpr int LastPrefixCode = TrackPrefixCode;
inline constexpr int FirstRouteCommandCode = CommentCode;
inline constexpr int LastCommandCode = SubCode;
// Codes up to this one start a new line of the written route; later ones continue it.
inline constexpr int LastLineStartingCode = GroundParamsCode;
// The substitutions of the template language, tried by the preprocessor at every "$".
inline constexpr int FirstSubstitutionCode = RndCode;
inline constexpr int LastSubstitutionCode = SubCode;

// The matcher's result when no entry matched.
inline constexpr int NoMatch = -3;

}  // namespace zendrik
