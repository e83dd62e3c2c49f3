#!/usr/bin/env bash
# Checks that every #include between folders of src/ and app/ runs down the map in the README's
# Layout section: a file may include headers of its own folder and of the folders its row names
# under "may include". Prints each include the map does not allow, with its file and line, and
# fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

# The map: table rows of the Layout section whose first cell names folders in backticks.
map=$(awk '
    /^## / { inLayout = ($0 == "## Layout") ; next }
    inLayout && /^\|/ {
        n = split($0, cell, "|")
        if (n < 5) next
        folders = cell[2]; allowed = cell[4]
        gsub(/`/, "", folders); gsub(/`/, "", allowed)
        gsub(/ /, "", folders); gsub(/ /, "", allowed)
        if (folders !~ /^(src|app)\//) next
        m = split(folders, list, ",")
        for (i = 1; i <= m; ++i) print list[i] " " allowed
    }' README.md)
if [ -z "$map" ]; then
    echo "check-layers: no map found in the README's Layout section" >&2
    exit 1
fi

awk -v map="$map" '
    BEGIN {
        rows = split(map, line, "\n")
        for (r = 1; r <= rows; ++r) {
            split(line[r], part, " ")
            known[part[1]] = 1
            k = split(part[2], dep, ",")
            for (i = 1; i <= k; ++i) {
                if (dep[i] == "nothing") continue
                target = dep[i] ~ /\// ? dep[i] : "src/" dep[i]
                may[part[1], target] = 1
            }
        }
    }
    FNR == 1 {
        split(FILENAME, p, "/")
        folder = p[1] "/" p[2]
        if (!(folder in known)) {
            printf "%s: folder %s is not in the README'"'"'s layout map\n", FILENAME, folder
            bad = 1
        }
    }
    /^[ \t]*#[ \t]*include[ \t]*"/ {
        header = $0
        sub(/^[^"]*"/, "", header); sub(/".*$/, "", header)
        if (header !~ /\//) next
        split(header, h, "/")
        target = "src/" h[1]
        if (!(target in known) || target == folder) next
        if (!((folder, target) in may)) {
            printf "%s:%d: %s may not include %s (README Layout map)\n", FILENAME, FNR, folder, header
            bad = 1
        }
    }
    END { exit bad }
' $(git ls-files -co --exclude-standard -- 'src/*.h' 'src/*.cpp' 'app/*.h' 'app/*.cpp')
