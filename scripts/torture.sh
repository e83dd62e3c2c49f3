#!/usr/bin/env bash
# Tries zendrik-cli as a bad day would: SIGKILL at random moments of start and of restore, two
# runs at once in one working folder, and a full small filesystem (when one can be mounted).
# Every trial checks the folders byte for byte and the exit statuses, and each scenario prints
# "N passed, M failed". Not part of the default test run.
#   scripts/torture.sh [TRIALS] [ZENDRIK_CLI]     (default 200 trials, build/release's program)
set -uo pipefail
cd "$(dirname "$0")/.."
trials=${1:-200}
cli=$(realpath "${2:-build/release/app/cli/zendrik-cli}")
[ -x "$cli" ] || { echo "torture: no zendrik-cli at $cli (build first)" >&2; exit 2; }
base=$(mktemp -d)
trap 'rm -rf "$base"' EXIT
total_failed=0

# A fresh setup in $1: the working folder work/ with the signal system Tower, a simulator folder
# sim/ with a stand-in simulator and its own bitmaps, and two routes.
setup() {
    local root=$1
    rm -rf "$root"
    mkdir -p "$root/work/Tower" "$root/sim" "$root/routes" "$root/trains/T"
    printf 'Tower Signals\nA test system.\n#end#\n#speeds#\n.Comment speeds,\n#end#\n' \
        > "$root/work/Tower/sigsys.txt"
    for n in 1 2 3 4 5 6; do
        printf 'tower signal %s\0\377' "$n" > "$root/work/Tower/Signal$n.bmp"
        printf 'vorn signal %s' "$n" > "$root/sim/Signal$n.bmp"
    done
    printf 'tower relay' > "$root/work/Tower/relay_a.bmp"
    printf 'vorn relay' > "$root/sim/relay_a.bmp"
    printf '#!/bin/sh\nexit 0\n' > "$root/sim/vornnet.exe"
    chmod 755 "$root/sim/vornnet.exe"
    touch "$root/trains/T/train.dat"
    printf '%s\n%s\n%s\n0 0 0 0 0 0\n650 653 700 20 710\n0 0 59400 0\nTower Signals' \
        "$root/sim" "$root/routes" "$root/trains" > "$root/work/qel10.cfg"
    for name in Alpha Bravo; do
        {
            printf 'With Track\r\n'
            for p in 0 100 200 300 400 500 600 700 800 900; do
                printf '%s,.Sta %s%s\r\n' "$p" "$name" "$p"
            done
        } > "$root/routes/$name.csv"
    done
}

# Every file under the folders with its checksum, minus the run's own outputs.
snapshot() {
    (cd "$1" && find work sim -type f ! -name sigswap.qel ! -name qel.lock ! -name qel.tmp \
        ! -name chart.html ! -name qeltemp.csv ! -name '.*.tmp' -print0 | sort -z |
        xargs -0 sha256sum)
}

random_delay() { printf '0.%03d' $((RANDOM % ${1:-40})); }

report() {
    echo "$1: $2 passed, $3 failed"
    total_failed=$((total_failed + $3))
}

# 1. SIGKILL at a random moment of start, then one restore puts everything back.
kill_start() {
    local root=$base/a passed=0 failed=0 i before status
    for ((i = 0; i < trials; i++)); do
        setup "$root"
        before=$(snapshot "$root")
        (cd "$root/work" && exec "$cli" start ../routes/Alpha.csv --train T --seed 1 \
            > /dev/null 2>&1) &
        sleep "$(random_delay 30)"
        kill -9 $! 2> /dev/null
        wait $! 2> /dev/null
        (cd "$root/work" && "$cli" restore > /dev/null 2>&1)
        status=$?
        if [ $status -eq 0 ] && [ "$(snapshot "$root")" = "$before" ] &&
            [ ! -e "$root/work/sigswap.qel" ] && [ ! -e "$root/work/tempswap.bmp" ]; then
            passed=$((passed + 1))
        else
            failed=$((failed + 1))
        fi
    done
    report "kill during start, then restore" $passed $failed
}

# 2. A complete start, then SIGKILL during restore, then one more restore.
kill_restore() {
    local root=$base/b passed=0 failed=0 i before status
    for ((i = 0; i < trials; i++)); do
        setup "$root"
        before=$(snapshot "$root")
        (cd "$root/work" && "$cli" start ../routes/Alpha.csv --train T --seed 1 > /dev/null 2>&1)
        (cd "$root/work" && exec "$cli" restore > /dev/null 2>&1) &
        sleep "$(random_delay 15)"
        kill -9 $! 2> /dev/null
        wait $! 2> /dev/null
        (cd "$root/work" && "$cli" restore > /dev/null 2>&1)
        status=$?
        if [ $status -eq 0 ] && [ "$(snapshot "$root")" = "$before" ] &&
            [ ! -e "$root/work/sigswap.qel" ]; then
            passed=$((passed + 1))
        else
            failed=$((failed + 1))
        fi
    done
    report "kill during restore, then restore" $passed $failed
}

# The snapshot of a setup after the swap: every pair traded places.
swapped_snapshot() {
    local root=$1 copy=$base/swapped f
    rm -rf "$copy"
    cp -a "$root" "$copy"
    for f in "$root"/sim/*.bmp; do
        f=$(basename "$f")
        cp "$root/work/Tower/$f" "$copy/sim/$f"
        cp "$root/sim/$f" "$copy/work/Tower/$f"
    done
    snapshot "$copy"
}

# 3. Two starts at once: each exits 0, or 1 as the busy one; the bitmaps are swapped exactly
# once, and a restore puts everything back.
two_starts() {
    local root=$base/c passed=0 failed=0 i before swapped s1 s2 ok
    for ((i = 0; i < trials; i++)); do
        setup "$root"
        before=$(snapshot "$root")
        swapped=$(swapped_snapshot "$root")
        (cd "$root/work" && "$cli" start ../routes/Alpha.csv --train T --seed 1 \
            > /dev/null 2>&1) &
        local p1=$!
        (cd "$root/work" && "$cli" start ../routes/Alpha.csv --train T --seed 2 \
            > /dev/null 2>&1) &
        local p2=$!
        wait $p1
        s1=$?
        wait $p2
        s2=$?
        ok=1
        { [ $s1 -le 1 ] && [ $s2 -le 1 ] && [ $((s1 + s2)) -le 1 ]; } || ok=0
        [ "$(snapshot "$root")" = "$swapped" ] || ok=0
        (cd "$root/work" && "$cli" restore > /dev/null 2>&1) || ok=0
        [ "$(snapshot "$root")" = "$before" ] || ok=0
        if [ $ok -eq 1 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
    done
    report "two starts at once" $passed $failed
}

# 4. Two process runs at once on two routes: a run that exits 0 wrote its own route, never the
# other's; the busy one exits 1 and writes nothing.
two_processes() {
    local root=$base/d passed=0 failed=0 i s1 s2 ok
    for ((i = 0; i < trials; i++)); do
        setup "$root"
        (cd "$root/work" && "$cli" process ../routes/Alpha.csv --train T --seed 1 \
            --out ../routes/a.csv > /dev/null 2>&1) &
        local p1=$!
        (cd "$root/work" && "$cli" process ../routes/Bravo.csv --train T --seed 1 \
            --out ../routes/b.csv > /dev/null 2>&1) &
        local p2=$!
        wait $p1
        s1=$?
        wait $p2
        s2=$?
        ok=1
        { [ $s1 -le 1 ] && [ $s2 -le 1 ] && [ $((s1 + s2)) -le 1 ]; } || ok=0
        if [ $s1 -eq 0 ]; then
            grep -q Alpha "$root/routes/a.csv" && ! grep -q Bravo "$root/routes/a.csv" || ok=0
        else
            [ ! -e "$root/routes/a.csv" ] || ok=0
        fi
        if [ $s2 -eq 0 ]; then
            grep -q Bravo "$root/routes/b.csv" && ! grep -q Alpha "$root/routes/b.csv" || ok=0
        else
            [ ! -e "$root/routes/b.csv" ] || ok=0
        fi
        if [ $ok -eq 1 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
    done
    report "two process runs at once" $passed $failed
}

# 5. Two --save runs at once: qel10.cfg ends as one of the two runs wrote it (or as before for
# a run refused as busy), never emptied, reset or mixed.
two_saves() {
    local root=$base/e passed=0 failed=0 i s1 s2 ok old got
    for ((i = 0; i < trials; i++)); do
        setup "$root"
        old=$(cat "$root/work/qel10.cfg")
        (cd "$root/work" && "$cli" process ../routes/Alpha.csv --seed 1 --save \
            --set pathChancePercent=31 --out ../routes/a.csv > /dev/null 2>&1) &
        local p1=$!
        (cd "$root/work" && "$cli" process ../routes/Alpha.csv --seed 1 --save \
            --set pathChancePercent=64 --out ../routes/b.csv > /dev/null 2>&1) &
        local p2=$!
        wait $p1
        s1=$?
        wait $p2
        s2=$?
        got=$(cat "$root/work/qel10.cfg")
        ok=1
        { [ $s1 -le 1 ] && [ $s2 -le 1 ] && [ $((s1 + s2)) -le 1 ]; } || ok=0
        case "$got" in
            "${old/700 20 710/700 31 710}" | "${old/700 20 710/700 64 710}") ;;
            *) ok=0 ;;
        esac
        if [ $ok -eq 1 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
    done
    report "two --save runs at once" $passed $failed
}

# 6. A full small filesystem: every write fails cleanly (status 1) and the old files stay.
full_filesystem() {
    local root=$base/f passed=0 failed=0 i
    mkdir -p "$root"
    if ! mount -t tmpfs -o size=1m tmpfs "$root" 2> /dev/null; then
        echo "full small filesystem: skipped (no tmpfs can be mounted here)"
        return
    fi
    for ((i = 0; i < trials / 10 + 1; i++)); do
        setup "$root/t"
        printf 'old listing' > "$root/t/work/qel.tmp"
        local cfg save=()
        cfg=$(cat "$root/t/work/qel10.cfg")
        # Every other trial saves qel10.cfg first; the rest fail on the listing.
        [ $((i % 2)) -eq 0 ] && save=(--save)
        head -c 2000000 /dev/zero > "$root/t/filler" 2> /dev/null
        (cd "$root/t/work" && "$cli" process ../routes/Alpha.csv --seed 1 "${save[@]}" \
            > /dev/null 2>&1)
        local status=$?
        if [ $status -eq 1 ] && [ "$(cat "$root/t/work/qel10.cfg")" = "$cfg" ] &&
            { [ "$(cat "$root/t/work/qel.tmp")" = "old listing" ] ||
                [ ! -e "$root/t/work/qel.tmp" ]; } &&
            [ -z "$(find "$root/t" -name '.*.tmp')" ]; then
            passed=$((passed + 1))
        else
            failed=$((failed + 1))
        fi
        rm -rf "$root/t"
    done
    umount "$root"
    report "full small filesystem" $passed $failed
}

kill_start
kill_restore
two_starts
two_processes
two_saves
full_filesystem
[ $total_failed -eq 0 ]
