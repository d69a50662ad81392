#!/usr/bin/env python3
"""Compares the export of the saved session with the export of the reopened one.

Usage: compare_exports.py FIRST.wav REOPENED.wav TOLERANCE
Prints "AUDIO key value" lines: the level of each, the lag (in samples) that best aligns the
reopened export with the first, and the largest sample difference after that alignment.
"""
import math
import struct
import sys

MAX_LAG = 256


def read_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise SystemExit(path + " is not a WAV file")
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif tag == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    tag, channels, rate, _, _, bits = fmt
    # 3 is IEEE float; 0xFFFE (extensible) is what some writers use for the same samples.
    if tag not in (3, 0xFFFE) or bits != 32:
        raise SystemExit(path + ": expected 32-bit float samples")
    values = struct.unpack("<%df" % (len(samples) // 4), samples)
    # The first channel: the track is mono, panned to the centre of the stereo master.
    return list(values[0::channels]), rate


def rms(x):
    return math.sqrt(sum(v * v for v in x) / len(x)) if x else 0.0


def max_diff(a, b, lag):
    # b[i + lag] against a[i]
    n = min(len(a), len(b)) - MAX_LAG
    return max(abs(a[i] - b[i + lag]) for i in range(MAX_LAG, n))


def best_lag(a, b):
    # Around the loudest stretch of the first export.
    n = min(len(a), len(b))
    centre = max(range(MAX_LAG, n - MAX_LAG, 64), key=lambda i: abs(a[i]))
    lo, hi = max(MAX_LAG, centre - 4096), min(n - MAX_LAG, centre + 4096)
    def score(lag):
        return sum((a[i] - b[i + lag]) ** 2 for i in range(lo, hi))
    return min(range(-MAX_LAG + 1, MAX_LAG), key=score)


def main():
    first, _ = read_wav(sys.argv[1])
    reopened, _ = read_wav(sys.argv[2])
    print("AUDIO rms.first %.6f" % rms(first))
    print("AUDIO rms.reopened %.6f" % rms(reopened))
    lag = best_lag(first, reopened)
    print("AUDIO lag %d" % lag)
    print("AUDIO maxdiff %.8f" % max_diff(first, reopened, lag))


if __name__ == "__main__":
    main()
