#!/usr/bin/env python3
"""Writes the check's test signal: two plucked notes and a sine burst, mono 32-bit float WAV.

A plucked note's decay sweeps the drive through the whole curve of the clipper, and the burst
holds a steady level, so a changed Gain, Bass or circuit shows in the output.
"""
import math
import random
import struct
import sys


def pluck(out, rate, start, freq, amp, seconds, rng):
    period = int(rate / freq)
    buf = [rng.uniform(-1.0, 1.0) for _ in range(period)]
    for i in range(int(seconds * rate)):
        j = i % period
        v = buf[j]
        buf[j] = 0.996 * 0.5 * (v + buf[(i + 1) % period])
        if start + i < len(out):
            out[start + i] += amp * v


def main():
    path, rate, length = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    rng = random.Random(16)
    out = [0.0] * length
    pluck(out, rate, int(0.25 * rate), 110.0, 0.5, 1.1, rng)
    pluck(out, rate, int(1.5 * rate), 196.0, 0.35, 1.1, rng)
    burst = int(0.8 * rate)
    start = int(2.8 * rate)
    for i in range(min(burst, length - start)):
        t = i / rate
        out[start + i] += 0.3 * math.sin(math.pi * t / 0.8) ** 2 * math.sin(2 * math.pi * 330 * t)
    data = struct.pack("<%df" % length, *out)
    header = (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt "
              + struct.pack("<IHHIIHH", 16, 3, 1, rate, rate * 4, 4, 32)
              + b"data" + struct.pack("<I", len(data)))
    with open(path, "wb") as f:
        f.write(header + data)


if __name__ == "__main__":
    main()
