#!/usr/bin/env bash
# End-to-end check in Ardour 7 (headless, ardour7-lua with the Dummy backend): a session with
# Quarrion on a mono track is saved and reopened in a new process, for the VST3 and the LV2
# bundle, and what the reopened session holds, reports and plays is compared with what was
# saved.
#
#   tools/ardour-session-check/run.sh [VST3_BUNDLE [LV2_BUNDLE]]
#
# Needs Ardour 7 (Debian: apt-get install ardour), python3 and nothing else. Everything runs
# in a temporary folder with its own HOME, so Ardour writes no configuration of the user's; the
# plug-in's shared folder points at a folder that does not exist. Exit status 0 only when
# every check of every format passed.
set -uo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
vst3_bundle="$(realpath -m "${1:-$root/build/Quarrion_artefacts/Release/VST3/Quarrion.vst3}")"
lv2_bundle="$(realpath -m "${2:-$root/build/Quarrion_artefacts/Release/LV2/Quarrion.lv2}")"

rate=48000
length=$((4 * rate))
preset_id="6b1f3c52-7a0e-4d8e-9c1a-51a9e6f0c0de"
value_tolerance=0.0001
audio_tolerance=0.0001
silence_rms=0.001

ardour_lua="$(command -v ardour7-lua || true)"
scanner=/usr/lib/ardour7/ardour-vst3-scanner
if [ -z "$ardour_lua" ] || [ ! -x "$scanner" ]; then
    echo "ardour7-lua or $scanner not found: apt-get install ardour" >&2
    exit 2
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/quarrion-ardour-check.XXXXXX")"
if [ -z "${QCHECK_KEEP:-}" ]; then
    trap 'rm -rf "$work"' EXIT
else
    echo "keeping $work"
fi

failures=0
report_file=/dev/null
report() { # report FORMAT CHECK PASS|FAIL|WARN DETAIL; printed once the format's run is over
    printf '%-5s %-4s %-34s %s\n' "$1" "$3" "$2" "$4" >>"$report_file"
}

# value KEY FILE: the value of a "RESULT KEY value" (or "STATE"/"AUDIO") line
value() { awk -v k="$1" '($1 == "RESULT" || $1 == "STATE" || $1 == "AUDIO") && $2 == k { v = $3 } END { print v }' "$2"; }

near() { python3 -c "import sys; sys.exit(0 if abs(float('$1') - float('$2')) <= float('$3') else 1)" 2>/dev/null; }

# run_step NAME LUA OUT: one ardour7-lua process; fails with status 3 when Ardour crashed
# before the step had saved. Ardour 7.3 now and then crashes in ardour7-lua (in a second
# export of a process, also without any plug-in, and now and then in the first), and a step
# run again over a session a crashed process had open was seen to export silence: the caller
# starts the whole format again in a fresh session instead.
run_step() {
    local name="$1" lua="$2" out="$3"
    rm -rf "$QCHECK_EXPORT_DIR"
    mkdir -p "$QCHECK_EXPORT_DIR"
    timeout 300 "$ardour_lua" "$here/$lua" >"$out" 2>&1
    local rc=$?
    if grep -q '^RESULT saved ' "$out"; then
        [ "$rc" -eq 0 ] || echo "      ($FORMAT_NOTE$name: ardour7-lua exited with $rc after saving)"
        return 0
    fi
    echo "      ($FORMAT_NOTE$name: ardour7-lua exited with $rc before saving; output in $out)"
    grep -E '^(Error|\[ERROR\])|free\(\)|Segmentation' "$out" | head -5 | sed 's/^/      /'
    return 3
}

# One Ardour step that exports and saves: runs <step>.lua, keeps its export as <step>.wav and
# reads the plug-in's state from the session snapshot <snapshot> into <state>.out. Uses the
# caller's $dir and $format; returns 3 when the step crashed, 1 when it failed.
export_step() {
    local step="$1" label="$2" snapshot="$3" state="$4"
    export QCHECK_EXPORT_DIR="$dir/export-$step"
    run_step "$step" "$step.lua" "$dir/$step.out"
    local step_rc=$?
    if [ "$step_rc" -ne 0 ]; then
        [ "$step_rc" -eq 3 ] && return 3
        report "$format" "$label" FAIL "see $dir/$step.out"
        return 1
    fi
    local wav
    wav="$(ls "$QCHECK_EXPORT_DIR"/*.wav 2>/dev/null | head -1)"
    [ -n "$wav" ] && mv "$wav" "$dir/$step.wav"
    python3 "$here/session_state.py" "$dir/session" "$snapshot" >"$dir/$state.out" 2>&1
    return 0
}

check_format() {
    local format="$1" bundle="$2" dir="$3"
    mkdir -p "$dir/home/.config/ardour7/export" "$dir/plugins"
    cp "$here/export.preset" "$dir/home/.config/ardour7/export/quarrion-session-check.preset"

    if [ ! -e "$bundle" ]; then
        report "$format" "bundle" FAIL "$bundle does not exist"
        return
    fi
    ln -s "$bundle" "$dir/plugins/$(basename "$bundle")"

    export HOME="$dir/home"
    export XDG_CONFIG_HOME="$dir/home/.config" XDG_CACHE_HOME="$dir/home/.cache"
    export QUARRION_SHARED_FOLDER="$dir/no-shared-folder"
    # Only this bundle. Ardour then reads no other LV2 folder, so it does not know lv2core's
    # classes and lists every LV2 as "Plugin"; nothing here depends on the class.
    export VST3_PATH="$dir/plugins" LV2_PATH="$dir/plugins"
    export QCHECK_DIR="$here" QCHECK_FORMAT="$format" QCHECK_LENGTH="$length"
    export QCHECK_SESSION_DIR="$dir/session" QCHECK_SESSION_NAME="check"
    export QCHECK_EXPORT_PRESET="$preset_id"

    if [ "$format" = VST3 ]; then
        # ardour7-lua reads VST3 plug-ins from the scanner's cache only.
        if ! LD_LIBRARY_PATH=/usr/lib/ardour7 "$scanner" -f -q "$dir/plugins/$(basename "$bundle")" \
                >"$dir/scan.out" 2>&1; then
            report "$format" "scan" FAIL "ardour-vst3-scanner failed, see $dir/scan.out"
            return
        fi
    fi

    # 1. The session, with a region whose file becomes the test signal.
    export QCHECK_EXPORT_DIR="$dir/export-setup"
    rm -rf "$QCHECK_SESSION_DIR"
    run_step setup setup.lua "$dir/setup.out"
    local step_rc=$?
    if [ "$step_rc" -ne 0 ]; then
        [ "$step_rc" -eq 3 ] && return 3
        report "$format" "session created" FAIL "see $dir/setup.out"
        return
    fi
    local source
    source="$(value source "$dir/setup.out")"
    python3 "$here/signal.py" "$source" "$rate" "$length"

    # 2. Insert, set, export, save.
    export_step first "insert, set, export, save" check saved-state || return $?
    # 3. Reopen in a new process, read back, export, save a copy.
    export_step reopen "reopen" reopened reopened-state || return $?

    # Parameters: host ID, the attribute in the plug-in's state, real-unit scale of the state.
    local id attr scale wanted got state_wanted
    while read -r id attr scale; do
        wanted="$(value "set.$id" "$dir/first.out")"
        state_wanted="$(python3 -c "print(round($wanted * $scale) if $scale > 1 else $wanted)")"

        got="$(value "$attr" "$dir/saved-state.out")"
        if near "${got:-nan}" "$state_wanted" "$value_tolerance"; then
            report "$format" "saved state $id" PASS "$got"
        else
            report "$format" "saved state $id" FAIL "plug-in saved ${got:-nothing}, set $state_wanted"
        fi

        got="$(value "control.$id" "$dir/reopen.out")"
        if near "${got:-nan}" "$wanted" "$value_tolerance"; then
            report "$format" "reopened: Ardour's control $id" PASS "$got"
        elif [ "$format" = LV2 ]; then
            # Ardour 7 keeps its own value for an LV2 patch property and does not take the
            # value the plug-in sends: not something the plug-in can change (see the README).
            report "$format" "reopened: Ardour's control $id" WARN "reads ${got:-nothing}, saved $wanted"
        else
            report "$format" "reopened: Ardour's control $id" FAIL "reads ${got:-nothing}, saved $wanted"
        fi

        got="$(value "$attr" "$dir/reopened-state.out")"
        if near "${got:-nan}" "$state_wanted" "$value_tolerance"; then
            report "$format" "reopened: plug-in's value $id" PASS "$got"
        else
            report "$format" "reopened: plug-in's value $id" FAIL "holds ${got:-nothing}, saved $state_wanted"
        fi
    done <<'EOF'
GAIN Gain 1
VOL Volume 1
BASS Bass 1
HQ HQ 1
MODS CircuitType 23
EOF

    local saved_latency when got_latency
    saved_latency="$(value latency.after_export.plugin "$dir/first.out")"
    for when in before_export after_export; do
        got_latency="$(value "latency.$when.plugin" "$dir/reopen.out")"
        if [ -n "$saved_latency" ] && [ "$got_latency" = "$saved_latency" ]; then
            report "$format" "reopened: latency ${when/_/ }" PASS "$got_latency samples"
        else
            report "$format" "reopened: latency ${when/_/ }" FAIL \
                "${got_latency:-nothing}, saved ${saved_latency:-nothing} samples"
        fi
    done

    if [ ! -f "$dir/first.wav" ] || [ ! -f "$dir/reopen.wav" ]; then
        report "$format" "exports" FAIL "an export is missing"
        return
    fi
    python3 "$here/compare_exports.py" "$dir/first.wav" "$dir/reopen.wav" >"$dir/compare.out"
    local rms_first rms_reopened lag diff
    rms_first="$(value rms.first "$dir/compare.out")"
    rms_reopened="$(value rms.reopened "$dir/compare.out")"
    lag="$(value lag "$dir/compare.out")"
    diff="$(value maxdiff "$dir/compare.out")"
    if python3 -c "import sys; sys.exit(0 if min($rms_first, $rms_reopened) > $silence_rms else 1)"; then
        report "$format" "exports not silent" PASS "RMS $rms_first and $rms_reopened"
    else
        report "$format" "exports not silent" FAIL "RMS $rms_first and $rms_reopened"
    fi
    if near "$diff" 0 "$audio_tolerance"; then
        report "$format" "exports equal" PASS "largest difference $diff (aligned at lag $lag)"
    else
        report "$format" "exports equal" FAIL "largest difference $diff at the best lag $lag"
    fi
    if ! near "$diff" 0 "$audio_tolerance"; then
        report "$format" "exports in time" FAIL "not judged: the exports differ"
    elif [ "$lag" = 0 ]; then
        report "$format" "exports in time" PASS "lag 0"
    else
        report "$format" "exports in time" FAIL "the reopened export is $lag samples off"
    fi
}

echo "VST3: $vst3_bundle"
echo "LV2:  $lv2_bundle"
# run_format FORMAT BUNDLE: the whole check, once more in a fresh session if Ardour crashed.
run_format() {
    local format="$1" bundle="$2" attempt status
    for attempt in 1 2; do
        report_file="$work/$format-$attempt.report"
        : >"$report_file"
        FORMAT_NOTE="$format, attempt $attempt: "
        ( check_format "$format" "$bundle" "$work/$format-$attempt" )
        status=$?
        [ "$status" -eq 3 ] || break
        if [ "$attempt" -eq 2 ]; then
            report "$format" "Ardour ran every step" FAIL "ardour7-lua crashed in both attempts"
        fi
    done
    cat "$report_file"
    failures=$((failures + $(grep -c '^[A-Z0-9]* *FAIL ' "$report_file")))
}

run_format VST3 "$vst3_bundle"
run_format LV2 "$lv2_bundle"

if [ "$failures" -eq 0 ]; then
    echo "PASS: every check"
    exit 0
fi
echo "FAIL: $failures check(s) failed"
exit 1
