#!/usr/bin/env bash
# Runs zendrik-cli process and chart over the examples, the fuzz corpora, the test fixtures and
# generated routes (several seeds and sizes, every option on, with a custom signal system), and
# compares every output (qel.tmp, the temporary route, chart.html, standard output and error,
# the exit status) with those of a reference build.
#   scripts/reference-runs.sh REFERENCE_CLI [CLI] [ROUTEGEN]
# CLI defaults to build/dev/app/cli/zendrik-cli, ROUTEGEN to the zendrik-routegen beside it in
# build/dev/bench. A reference build: git worktree add /tmp/ref BASE && cmake -S /tmp/ref -B
# /tmp/ref/build && cmake --build /tmp/ref/build --target zendrik-cli. Set REFERENCE_SIZES
# (KiB, comma-separated) for other generated sizes. Exit status 0 when every output is equal.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
[ $# -ge 1 ] || { echo "usage: $0 REFERENCE_CLI [CLI] [ROUTEGEN]" >&2; exit 2; }
reference=$(realpath "$1")
candidate=$(realpath "${2:-build/dev/app/cli/zendrik-cli}")
routegen=$(realpath "${3:-build/dev/bench/zendrik-routegen}")
sizes=${REFERENCE_SIZES:-16,300,2048}
seeds=(1 7 23)
out=${REFERENCE_OUT:-$root/build/reference-runs}
rm -rf "$out"
mkdir -p "$out/inputs"

every=(--set randomizeTrackQuality=1 --set randomizeStationWait=1 --set randomizeStationJam=1
    --set randomizeStarterAspect=1 --set tiltingTrain=1 --set signallingEffect=656
    --set adhesionMode=654 --set alternativePathMode=702 --set timetableMode=712
    --set pathChancePercent=100 --set signalDistances=1 --set easeStrictness=1)

# Inputs, made once and copied for each program: a demo tree (routes, trains, work) per route.
inputs=$out/inputs
cases=()
add_demo_case() {  # NAME ROUTE_FILE
    mkdir -p "$inputs/$1"
    cp -R examples/trains examples/work "$inputs/$1"/
    mkdir -p "$inputs/$1/routes"
    cp "$2" "$inputs/$1/routes/"
    cases+=("$1:$(basename "$2")")
}
for f in examples/routes/* fuzz/corpus/fuzz_route_reader/* tests/fixtures/reader/*; do
    add_demo_case "$(basename "$(dirname "$f")")-$(basename "$f")" "$f"
done
IFS=, read -r -a size_list <<< "$sizes"
# A route that is not there: the failure path's message and status.
mkdir -p "$inputs/missing/work" "$inputs/missing/routes"
cases+=("missing:absent.csv")
for kind in csv rw kvt; do
    for size in "${size_list[@]}"; do
        for seed in "${seeds[@]}"; do
            name=gen-$kind-$size-$seed
            mkdir -p "$inputs/$name/work" "$inputs/$name/routes"
            "$routegen" "$kind" "$size" "$seed" "$inputs/$name/routes/route.$kind"
            "$routegen" --signal-system "$inputs/$name/work"
            cases+=("$name:route.$kind")
        done
    done
done

# Runs one program on every case: each run in a fresh copy of the case's tree.
run_all() {  # LABEL CLI
    local label=$1 cli=$2 entry name route tree run
    for entry in "${cases[@]}"; do
        name=${entry%%:*}
        route=${entry#*:}
        for run in plain every every-seed2 chart listing out-listing; do
            tree=$out/$label/$name/$run
            mkdir -p "$tree"
            cp -R "$inputs/$name"/. "$tree"/
            local system=Bench
            [ -d "$tree/work/DemoSignals" ] && system="Demo Signals"
            local args=()
            case $run in
                plain) args=(process "../routes/$route" --train DemoTrain --seed 1 --choice yes) ;;
                every) args=(process "../routes/$route" --train DemoTrain --seed 5 --choice yes
                    --out ../out.csv "${every[@]}" --set "signalSystemName=$system") ;;
                every-seed2) args=(process "../routes/$route" --train DemoTrain --seed 99
                    --choice no "${every[@]}" --set "signalSystemName=$system"
                    --set alternativePathMode=701 --set pathChancePercent=40
                    --set showRouteErrors=1) ;;
                chart) args=(chart "../routes/$route" --train DemoTrain --seed 3 --choice yes
                    "${every[@]}" --set "signalSystemName=$system") ;;
                listing) args=() ;;
                # The temporary route named as the listing file itself.
                out-listing) args=(process "../routes/$route" --train DemoTrain --seed 2
                    --choice yes --out qel.tmp) ;;
            esac
            if [ "$run" = listing ]; then
                # The listing printer over the listing a plain run wrote.
                if [ -f "$out/$label/$name/plain/work/qel.tmp" ]; then
                    (cd "$tree/work" && set +e
                        "$cli" listing ../../plain/work/qel.tmp > stdout 2> stderr
                        echo $? > status)
                fi
            else
                (cd "$tree/work" && set +e
                    "$cli" "${args[@]}" > stdout 2> stderr
                    echo $? > status)
            fi
            # Inputs are compared too (a run must not change them), but trains are not outputs.
            rm -rf "$tree/trains"
        done
    done
}

run_all reference "$reference"
run_all candidate "$candidate"

if diff -r "$out/reference" "$out/candidate" > "$out/differences.txt"; then
    count=$(find "$out/candidate" -name status | wc -l)
    echo "reference runs: ${#cases[@]} inputs, $count runs, every output identical"
else
    echo "reference runs: outputs differ (see $out/differences.txt):"
    head -20 "$out/differences.txt"
    exit 1
fi
