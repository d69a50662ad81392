#!/bin/bash
# Quarrion's processing cost against a peer distortion pedal (Guitarix's DS-1 LV2 plug-in), in
# one run on this machine:
#   1. ns per channel-sample, block 256, HQ off/on at default knobs and GAIN max, against the
#      DS-1's ns per sample (lv2bench), each side run alternately three times, medians compared;
#   2. the block holding a circuit-variant change or an HQ switch against ordinary blocks
#      (median over 60 changes, from BM_ChangeBlock);
#   3. quarrion-render on the demo phrase, HQ off and on, as multiples of real time;
#   4. the heap one instance holds after prepare at 48 and 192 kHz, and its growth with use.
# Both sides are timed by the wall clock (lv2bench reports nothing else), so run it on an
# otherwise quiet machine; the ratios are what to compare between runs. With a second build (the
# same sources built with another JUCE version, e.g. build-juce8), its blocks are timed in the same
# rounds and goal 1 also gives its cost as a ratio to the first build's.
#
# Usage: bench/compare-with-peer.sh [BUILD_DIR [SECOND_BUILD_DIR]]
#        (Release builds with benchmarks; default build)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
bench="$build/bench/quarrion_bench_process_block"
render="$build/tools/render/quarrion-render"
second="${2:-}"
second_bench=""
if [ -n "$second" ]; then
    second_bench="$second/bench/quarrion_bench_process_block"
    if [ ! -x "$second_bench" ]; then
        echo "missing $second_bench: build quarrion_bench_process_block in $second" >&2
        exit 1
    fi
fi
peer='http://guitarix.sourceforge.net/plugins/gx_bossds1_#_bossds1_'
block=256
frames=2400000
rounds=3

for program in "$bench" "$render"; do
    if [ ! -x "$program" ]; then
        echo "missing $program: build the Release targets quarrion_bench_process_block and quarrion-render" >&2
        exit 1
    fi
done

missing=()
command -v lv2bench >/dev/null || missing+=(lilv-utils)
dpkg-query -W -f='${Status}' guitarix-lv2 2>/dev/null | grep -q "ok installed" || missing+=(guitarix-lv2)
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    echo "Installing ${missing[*]} ..."
    $sudo apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

cases=("hq:0/fullgain:0" "hq:0/fullgain:1" "hq:1/fullgain:0" "hq:1/fullgain:1")
names=("HQ off, default knobs" "HQ off, GAIN max" "HQ on, default knobs" "HQ on, GAIN max")
goals=(0.25 0.25 0.5 0.5)

for round in $(seq 1 $rounds); do
    echo "Round $round of $rounds ..."
    lv2bench -b $block -n $frames "$peer" | awk -v n=$frames '{printf "%.2f\n", $1 / n * 1e9}' \
        >>"$work/peer"
    for side in own second; do
        program=$([ $side = own ] && echo "$bench" || echo "$second_bench")
        [ -n "$program" ] || continue
        "$program" --benchmark_filter="BM_ProcessBlock/block:$block/" --benchmark_min_time=1 \
            --benchmark_format=json >"$work/$side.json" 2>/dev/null
        python3 - "$work/$side.json" "$block" >>"$work/$side" <<'EOF'
import json, sys
report = json.load(open(sys.argv[1]))
block = int(sys.argv[2])
for b in report["benchmarks"]:
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
    case = b["name"].split("/", 2)[2]
    print(case, b["real_time"] * scale / (2 * block))  # stereo: two channel-samples per frame
EOF
    done
done

peer_median=$(median <"$work/peer")
echo
echo "Goal 1: cost per channel-sample, block $block, 48 kHz stereo (DS-1: mono, per sample)"
echo "  DS-1 (lv2bench): $(tr '\n' ' ' <"$work/peer")-> median $peer_median ns"
printf "  %-24s %12s %10s %8s\n" "case" "ns (median)" "/ DS-1" "goal"
for i in "${!cases[@]}"; do
    own=$(grep "^${cases[$i]} " "$work/own" | awk '{print $2}' | median)
    ratio=$(awk -v a="$own" -v b="$peer_median" 'BEGIN {printf "%.2f", a / b}')
    verdict=$(awk -v r="$ratio" -v g="${goals[$i]}" 'BEGIN {print (r <= g) ? "met" : "not met"}')
    printf "  %-24s %12.1f %10s %8s  %s\n" "${names[$i]}" "$own" "$ratio" "<= ${goals[$i]}" "$verdict"
done
if [ -n "$second" ]; then
    echo "  Second build ($second), same rounds:"
    printf "  %-24s %12s %14s\n" "case" "ns (median)" "/ first build"
    for i in "${!cases[@]}"; do
        own=$(grep "^${cases[$i]} " "$work/own" | awk '{print $2}' | median)
        other=$(grep "^${cases[$i]} " "$work/second" | awk '{print $2}' | median)
        printf "  %-24s %12.1f %14s\n" "${names[$i]}" "$other" \
            "$(awk -v a="$other" -v b="$own" 'BEGIN {printf "%.3f", a / b}')"
    done
fi

echo
echo "Goal 2: block with a change / median ordinary block (median over 60 changes; goal <= 2)"
"$bench" --benchmark_filter='BM_ChangeBlock' --benchmark_format=json 2>/dev/null >"$work/change.json"
python3 - "$work/change.json" <<'EOF'
import json, sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    kind = "HQ switch" if "hqswitch:1" in b["name"] else "variant change"
    block = b["name"].split("block:")[1].split("/")[0]
    r = b["change_over_ordinary"]
    print("  %-15s block %4s: %5.2f  (change %.1f us, ordinary %.1f us, worst change %.1f us, %d changes)  %s"
          % (kind, block, r, b["change_us"], b["ordinary_us"], b["worst_change_us"], b["changes"],
             "met" if r <= 2.0 else "not met"))
EOF

echo
echo "Goal 3: quarrion-render on the demo phrase (median of $rounds; goals 200x HQ off, 80x HQ on)"
for hq in off on; do
    for round in $(seq 1 $rounds); do
        "$render" -o "$work/demo.wav" --set HQ=$hq 2>&1 | sed -n 's/.* \([0-9.]*\)x real time.*/\1/p'
    done >"$work/render-$hq"
    goal=$([ $hq = off ] && echo 200 || echo 80)
    value=$(median <"$work/render-$hq")
    printf "  HQ %-3s: %6sx real time (runs: %s)  %s\n" "$hq" "$value" \
        "$(tr '\n' ' ' <"$work/render-$hq" | sed 's/ $//')" \
        "$(awk -v v="$value" -v g=$goal 'BEGIN {print (v >= g) ? "met" : "not met"}')"
done

echo
echo "Goal 4: heap held by one instance"
"$bench" --benchmark_filter='BM_InstanceHeap' --benchmark_format=json 2>/dev/null >"$work/heap.json"
python3 - "$work/heap.json" <<'EOF'
import json, sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    rate = b["name"].split("rate:")[1].split("/")[0]
    print("  %6s Hz: %8.1f KiB after prepare, %+.1f KiB after %d s of use with changes"
          % (rate, b["prepared_kib"], b["growth_kib"], b["used_seconds"]))
EOF
