#include "matcher/pattern_tables.h"

// The bytes 0xA3 and 0xA7 are written as hex escapes that end their string piece, so that a
// following letter is never taken as part of the escape.

namespace zendrik {

// clang-format off
const PatternTable CsvPatterns = {
    "!+,",  // 0
    "!with&\xA3" "route!",  // 1
    "!with&\xA3" "train!",  // 2
    "!with&\xA3" "structure!",  // 3
    "!with&\xA3" "texture!",  // 4
    "!with&\xA3" "cycle!",  // 5
    "!with&\xA3" "track!",  // 6
    "!route\xA3" ".",  // 7
    "!train\xA3" ".",  // 8
    "!structure\xA3" ".",  // 9
    "!texture\xA3" ".",  // 10
    "!cycle\xA3" ".",  // 11
    "!track\xA3" ".",  // 12
    ".\xA3" "comment&\xA3" "*,",  // 13
    ".\xA3" "timetable&\xA3" "*,",  // 14
    ".\xA3" "change&\xA3" "+!",  // 15
    ".\xA3" "gauge&\xA3" "+!",  // 16
    ".\xA3" "signal\xA3" "(\xA3" "+\xA3" ")\xA3" "+!",  // 17
    ".\xA3" "runinterval&\xA3" "+!",  // 18
    ".\xA3" "developerid&\xA3" "*,",  // 19
    ".\xA3" "folder&\xA3" "*,",  // 20
    ".\xA3" "rail\xA3" "(\xA3" "+\xA3" ")\xA3" "+!",  // 21
    ".\xA3" "run\xA3" "(\xA3" "+\xA3" ")\xA3" "+!",  // 22
    ".\xA3" "flange(\xA3" "+\xA3" ")\xA3" "+!",  // 23
    ".\xA3" "rail\xA3" "(\xA3" "+\xA3" ")\xA3" "*,",  // 24
    ".\xA3" "pole\xA3" "(*)\xA3" "*,",  // 25
    ".\xA3" "ground\xA3" "(\xA3" "+\xA3" ")\xA3" "*,",  // 26
    ".\xA3" "formcl\xA3" "(\xA3" "+\xA3" ")\xA3" "*,",  // 27
    ".\xA3" "formcr\xA3" "(\xA3" "+\xA3" ")\xA3" "*,",  // 28
    ".\xA3" "forml\xA3" "(\xA3" "+\xA3" ")\xA3" "*,",  // 29
    ".\xA3" "formr\xA3" "(\xA3" "+\xA3" ")\xA3" "*,",  // 30
    ".\xA3" "formcl\xA3" "*,",  // 31
    ".\xA3" "formcr\xA3" "*,",  // 32
    ".\xA3" "forml\xA3" "*,",  // 33
    ".\xA3" "formr\xA3" "*,",  // 34
    ".\xA3" "roofcr\xA3" "(\xA3" "+\xA3" ")\xA3" "*,",  // 35
    ".\xA3" "roofcl\xA3" "(\xA3" "+\xA3" ")\xA3" "*,",  // 36
    ".\xA3" "roofl\xA3" "(\xA3" "+\xA3" ")\xA3" "*,",  // 37
    ".\xA3" "roofr\xA3" "(\xA3" "+\xA3" ")\xA3" "*,",  // 38
    ".\xA3" "roofcr\xA3" "*,",  // 39
    ".\xA3" "roofcl\xA3" "*,",  // 40
    ".\xA3" "roofl\xA3" "*,",  // 41
    ".\xA3" "roofr\xA3" "*,",  // 42
    ".\xA3" "dikel\xA3" "(\xA3" "+\xA3" ")\xA3" "*,",  // 43
    ".\xA3" "diker\xA3" "(\xA3" "+\xA3" ")\xA3" "*,",  // 44
    ".\xA3" "walll\xA3" "(\xA3" "+\xA3" ")\xA3" "*,",  // 45
    ".\xA3" "wallr\xA3" "(\xA3" "+\xA3" ")\xA3" "*,",  // 46
    ".\xA3" "crackl\xA3" "(\xA3" "+\xA3" ")\xA3" "*,",  // 47
    ".\xA3" "crackr\xA3" "(\xA3" "+\xA3" ")\xA3" "*,",  // 48
    ".\xA3" "freeobj\xA3" "(\xA3" "+\xA3" ")\xA3" "*,",  // 49
    ".\xA3" "background\xA3" "(\xA3" "+\xA3" ")\xA3" "*,",  // 50
    ".\xA3" "ground\xA3" "(\xA3" "+\xA3" ")\xA3" ".\xA3" "params&\xA3" "*,",  // 51
    ".\xA3" "railstart&\xA3" "*,",  // 52
    ".\xA3" "rail&\xA3" "*,",  // 53
    ".\xA3" "railend&\xA3" "*,",  // 54
    ".\xA3" "railtype&\xA3" "*,",  // 55
    ".\xA3" "accuracy&\xA3" "*,",  // 56
    ".\xA3" "curve&\xA3" "*,",  // 57
    ".\xA3" "pitch&\xA3" "*,",  // 58
    ".\xA3" "turn&\xA3" "*,",  // 59
    ".\xA3" "adhesion&\xA3" "*,",  // 60
    ".\xA3" "fog&\xA3" "*,",  // 61
    ".\xA3" "signal&\xA3" "*,",  // 62
    ".\xA3" "sig&\xA3" "*,",  // 63
    ".\xA3" "relay&\xA3" "*,",  // 64
    ".\xA3" "pattern&\xA3" "*,",  // 65
    ".\xA3" "limit&\xA3" "*,",  // 66
    ".\xA3" "stop*,",  // 67
    ".\xA3" "sta&\xA3" "*,",  // 68
    ".\xA3" "station&\xA3" "*,",  // 69
    ".\xA3" "form&\xA3" "*,",  // 70
    ".\xA3" "pole&\xA3" "*,",  // 71
    ".\xA3" "poleend&\xA3" "*,",  // 72
    ".\xA3" "wall&\xA3" "*,",  // 73
    ".\xA3" "wallend&\xA3" "*,",  // 74
    ".\xA3" "dike&\xA3" "*,",  // 75
    ".\xA3" "dikeend&\xA3" "*,",  // 76
    ".\xA3" "marker&\xA3" "*,",  // 77
    ".\xA3" "height&\xA3" "*,",  // 78
    ".\xA3" "ground&\xA3" "*,",  // 79
    ".\xA3" "crack&\xA3" "*,",  // 80
    ".\xA3" "freeobj&\xA3" "*,",  // 81
    ".\xA3" "back&\xA3" "*,",  // 82
    ".\xA3" "announce&\xA3" "*,",  // 83
    ".\xA3" "doppler&\xA3" "*,",  // 84
    ".\xA3" "pretrain&\xA3" "*,",  // 85
    ".\xA3" "transponder&\xA3" "*,",  // 86
    ".\xA3" "tr&\xA3" "*,",  // 87
    "",  // 88
    "",  // 89
    "",  // 90
    "",  // 91
};

// Rows 22 and 23 end in a line end, as rows 15 to 18 do: ending in a number they could never
// complete, and a line such as "Run(2) = 3" would be read as the track position 3. Row 21 stays
// open on purpose: completed, it would take rail object definitions such as "Rail(1) = 5".
const PatternTable RwPatterns = {
    "\xA7" "+\xA7",  // 0
    "[\xA3" "route\xA3" "]",  // 1
    "[\xA3" "train\xA3" "]",  // 2
    "[\xA3" "object\xA3" "]",  // 3
    "",  // 4
    "[\xA3" "cycle\xA3" "]",  // 5
    "[\xA3" "railway\xA3" "]",  // 6
    "",  // 7
    "",  // 8
    "",  // 9
    "",  // 10
    "",  // 11
    "",  // 12
    "",  // 13
    "",  // 14
    "&change\xA3" "=\xA3" "+%",  // 15
    "&gauge\xA3" "=\xA3" "+%",  // 16
    "&signal\xA3" "(\xA3" "+\xA3" ")\xA3" "=\xA3" "+%",  // 17
    "&interval\xA3" "=\xA3" "+%",  // 18
    "&developerid\xA3" "=\xA3" "*%",  // 19
    "&file\xA3" "=\xA3" "*%",  // 20
    "&rail\xA3" "(\xA3" "+\xA3" ")\xA3" "=\xA3" "+",  // 21
    "&run\xA3" "(\xA3" "+\xA3" ")\xA3" "=\xA3" "+%",  // 22
    "&flange\xA3" "(\xA3" "+\xA3" ")\xA3" "=\xA3" "+%",  // 23
    "&rail\xA3" "(\xA3" "+\xA3" ")\xA3" "=\xA3" "*%",  // 24
    "&pole\xA3" "(*)\xA3" "=\xA3" "*%",  // 25
    "&ground\xA3" "(\xA3" "+\xA3" ")\xA3" "=\xA3" "*%",  // 26
    "&formcl\xA3" "(\xA3" "+\xA3" ")\xA3" "=\xA3" "*%",  // 27
    "&formcr\xA3" "(\xA3" "+\xA3" ")\xA3" "=\xA3" "*%",  // 28
    "&forml\xA3" "(\xA3" "+\xA3" ")\xA3" "=\xA3" "*%",  // 29
    "&formr\xA3" "(\xA3" "+\xA3" ")\xA3" "=\xA3" "*%",  // 30
    "&formcl\xA3" "=\xA3" "*%",  // 31
    "&formcr\xA3" "=\xA3" "*%",  // 32
    "&forml\xA3" "=\xA3" "*%",  // 33
    "&formr\xA3" "=\xA3" "*%",  // 34
    "&roofcr\xA3" "(\xA3" "+\xA3" ")\xA3" "=\xA3" "*%",  // 35
    "&roofcl\xA3" "(\xA3" "+\xA3" ")\xA3" "=\xA3" "*%",  // 36
    "&roofl\xA3" "(\xA3" "+\xA3" ")\xA3" "=\xA3" "*%",  // 37
    "&roofr\xA3" "(\xA3" "+\xA3" ")\xA3" "=\xA3" "*%",  // 38
    "&roofcr\xA3" "=\xA3" "*%",  // 39
    "&roofcl\xA3" "=\xA3" "*%",  // 40
    "&roofl\xA3" "=\xA3" "*%",  // 41
    "&roofr\xA3" "=\xA3" "*%",  // 42
    "&dikel\xA3" "(\xA3" "+\xA3" ")\xA3" "=\xA3" "*%",  // 43
    "&diker\xA3" "(\xA3" "+\xA3" ")\xA3" "=\xA3" "*%",  // 44
    "&walll\xA3" "(\xA3" "+\xA3" ")\xA3" "=\xA3" "*%",  // 45
    "&wallr\xA3" "(\xA3" "+\xA3" ")\xA3" "=\xA3" "*%",  // 46
    "&crackl\xA3" "(\xA3" "+\xA3" ")\xA3" "=\xA3" "*%",  // 47
    "&crackr\xA3" "(\xA3" "+\xA3" ")\xA3" "=\xA3" "*%",  // 48
    "&freeobj\xA3" "(\xA3" "+\xA3" ")\xA3" "=\xA3" "*%",  // 49
    "&back\xA3" "(\xA3" "+\xA3" ")\xA3" "=\xA3" "*%",  // 50
    "&+\xA3" "=\xA3" "*%",  // 51
    "railstart\xA3" "(*)",  // 52
    "rail\xA3" "(*)",  // 53
    "railend\xA3" "(*)",  // 54
    "railtype\xA3" "(*)",  // 55
    "accuracy\xA3" "(*)",  // 56
    "curve\xA3" "(*)",  // 57
    "pitch\xA3" "(*)",  // 58
    "turn\xA3" "(*)",  // 59
    "adhesion\xA3" "(*)",  // 60
    "fog\xA3" "(*)",  // 61
    "signal\xA3" "(*)",  // 62
    "sig\xA3" "(*)",  // 63
    "relay\xA3" "(*)",  // 64
    "pattern\xA3" "(*)",  // 65
    "limit\xA3" "(*)",  // 66
    "stop\xA3" "(*)",  // 67
    "sta\xA3" "(*)",  // 68
    "station\xA3" "(2*)",  // 69
    "form\xA3" "(*)",  // 70
    "pole\xA3" "(*)",  // 71
    "poleend\xA3" "(*)",  // 72
    "wall\xA3" "(*)",  // 73
    "wallend\xA3" "(*)",  // 74
    "dike\xA3" "(*)",  // 75
    "dikeend\xA3" "(*)",  // 76
    "marker\xA3" "(*)",  // 77
    "height\xA3" "(*)",  // 78
    "ground\xA3" "(*)",  // 79
    "crack\xA3" "(*)",  // 80
    "freeobj\xA3" "(*)",  // 81
    "back\xA3" "(*)",  // 82
    "announce\xA3" "(*)",  // 83
    "doppler\xA3" "(*)",  // 84
    "pretrain\xA3" "(*)",  // 85
    "transponder\xA3" "(*)",  // 86
    "tr\xA3" "(*)",  // 87
    "$\xA3" "chr\xA3" "(*)",  // 88
    "$\xA3" "rnd\xA3" "(\xA3" "+\xA3" ";\xA3" "+\xA3" ")",  // 89
    "$\xA3" "sub\xA3" "(\xA3" "+\xA3" ")\xA3" "=\xA3" "*,",  // 90
    "$\xA3" "sub\xA3" "(\xA3" "+\xA3" ")",  // 91
};
// clang-format on

}  // namespace zendrik
