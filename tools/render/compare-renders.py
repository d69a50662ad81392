#!/usr/bin/env python3
"""Renders the same cases with two quarrion-render binaries and prints the largest absolute
difference between their outputs, per case and overall.

    tools/render/compare-renders.py OLD/quarrion-render NEW/quarrion-render [--presets DIR]

Cases: the golden-output settings (every circuit, HQ off and on, mono and stereo, another rate,
an odd block, the gate, the trims, a partial mix, POWER off), every .vlp preset under DIR
(default: the repository's presets/) with HQ off and on, mono and stereo, at 44.1 and 48 kHz,
and the demo phrase through "00 - INIT" and "Singing Lead" with HQ on. Exits 1 if any case
differs by more than --tolerance (default 1e-6) or a render fails.
"""

import argparse
import math
import os
import pathlib
import random
import struct
import subprocess
import sys
import tempfile


def write_float_wav(path, channels, rate):
    frames = len(channels[0])
    data = bytearray()
    for n in range(frames):
        for ch in channels:
            data += struct.pack("<f", ch[n])
    header = struct.pack("<4sI4s", b"RIFF", 36 + len(data), b"WAVE")
    fmt = struct.pack("<4sIHHIIHH", b"fmt ", 16, 3, len(channels), rate,
                      rate * 4 * len(channels), 4 * len(channels), 32)
    with open(path, "wb") as f:
        f.write(header + fmt + struct.pack("<4sI", b"data", len(data)) + data)


def read_float_wav(path):
    blob = pathlib.Path(path).read_bytes()
    if blob[:4] != b"RIFF" or blob[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a WAV file")
    pos, channels, bits, samples = 12, 0, 0, None
    while pos + 8 <= len(blob):
        tag, size = struct.unpack_from("<4sI", blob, pos)
        body = blob[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            channels, bits = struct.unpack_from("<H", body, 2)[0], struct.unpack_from("<H", body, 14)[0]
        elif tag == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    if bits != 32 or samples is None:
        raise ValueError(f"{path}: expected 32-bit float audio")
    values = struct.unpack(f"<{len(samples) // 4}f", samples)
    return [values[c::channels] for c in range(channels)]


def guitar_like(rate, seconds, seed):
    """Plucked notes and chords with decays, a pause (so a gate closes) and a loud stab."""
    rng = random.Random(seed)
    out = [0.0] * int(rate * seconds)
    notes = [(0.0, 82.4, 0.5), (0.4, 110.0, 0.4), (0.8, 146.8, 0.3), (1.2, 196.0, 0.35),
             (1.2, 246.9, 0.3), (1.2, 329.6, 0.25), (2.3, 82.4, 0.9), (2.3, 123.5, 0.8)]
    for start, freq, level in notes:
        freq *= 1.0 + 0.003 * (seed - 1)
        first = int(start * rate)
        for n in range(first, len(out)):
            t = (n - first) / rate
            env = level * math.exp(-3.0 * t)
            if env < 1e-5:
                break
            out[n] += env * sum(math.sin(2 * math.pi * freq * k * t) / k for k in (1, 2, 3, 5))
    for n in range(len(out)):
        out[n] += 1e-4 * (rng.random() - 0.5)
    pause = (int(1.8 * rate), int(2.3 * rate))
    for n in range(*pause):
        out[n] *= 0.001
    return out


def cases(preset_dir):
    knobs = ["GAIN=70", "BASS=60", "CONT=40", "TREB=55", "VOL=50"]
    for mods in ("Default", "Bright", "Sharp"):
        for hq in ("off", "on"):
            for layout in ("mono", "stereo"):
                yield (f"golden {mods} HQ={hq} {layout}", (layout, 44100),
                       knobs + [f"MODS={mods}", f"HQ={hq}"], [])
    yield "golden 48k HQ", ("stereo", 48000), knobs + ["HQ=on"], []
    yield "golden block 97 HQ", ("stereo", 44100), knobs + ["HQ=on"], ["--block", "97"]
    yield "golden gate 85", ("stereo", 44100), knobs + ["GATE=85"], []
    yield "golden trims", ("stereo", 44100), knobs + ["IGAIN=9", "OGAIN=-4"], []
    yield "golden mix 60 HQ Bright", ("stereo", 44100), knobs + ["MIX=60", "HQ=on",
                                                                  "MODS=Bright"], []
    yield "golden POWER off HQ", ("stereo", 44100), knobs + ["POWER=off", "HQ=on"], []
    for preset in sorted(pathlib.Path(preset_dir).rglob("*.vlp")):
        for hq in ("off", "on"):
            for layout in ("mono", "stereo"):
                for rate in (44100, 48000):
                    yield (f"{preset.stem} HQ={hq} {layout} {rate}", (layout, rate),
                           [f"HQ={hq}"], ["--preset", str(preset)])
    yield "demo 00 - INIT", None, [], ["--preset", "00 - INIT", "--preset-folder", preset_dir]
    yield ("demo Singing Lead HQ", None, ["HQ=on"],
           ["--preset", "Singing Lead", "--preset-folder", preset_dir])


def distance(a, b):
    d = abs(a - b)
    return d if d == d else (0.0 if a != a and b != b else math.inf)


def render(binary, input_file, sets, extra, output):
    args = [binary] + ([input_file] if input_file else []) + ["-o", output, "--float", "-q"]
    for s in sets:
        args += ["--set", s]
    subprocess.run(args + extra, check=True, capture_output=True)
    return read_float_wav(output)


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--presets", default=str(root / "presets"))
    parser.add_argument("--tolerance", type=float, default=1e-6)
    options = parser.parse_args()

    with tempfile.TemporaryDirectory() as work:
        inputs = {}
        for rate in (44100, 48000):
            left, right = guitar_like(rate, 3.0, 1), guitar_like(rate, 3.0, 2)
            inputs[("mono", rate)] = os.path.join(work, f"mono{rate}.wav")
            inputs[("stereo", rate)] = os.path.join(work, f"stereo{rate}.wav")
            write_float_wav(inputs[("mono", rate)], [left], rate)
            write_float_wav(inputs[("stereo", rate)], [left, right], rate)

        worst, failed = 0.0, False
        for name, source, sets, extra in cases(options.presets):
            input_file = inputs[source] if source else None
            try:
                old = render(options.old, input_file, sets, extra, os.path.join(work, "old.wav"))
                new = render(options.new, input_file, sets, extra, os.path.join(work, "new.wav"))
            except subprocess.CalledProcessError as e:
                print(f"{name}: render failed: {e.stderr.decode().strip()}")
                failed = True
                continue
            if len(old) != len(new) or any(len(a) != len(b) for a, b in zip(old, new)):
                print(f"{name}: different lengths")
                failed = True
                continue
            diff = max(distance(a, b) for co, cn in zip(old, new) for a, b in zip(co, cn))
            worst = max(worst, diff)
            print(f"{diff:.3e}  {name}")

    print(f"largest absolute difference: {worst:.3e} (tolerance {options.tolerance:g})")
    return 1 if failed or worst > options.tolerance else 0


if __name__ == "__main__":
    sys.exit(main())
