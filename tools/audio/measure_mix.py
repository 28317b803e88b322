#!/usr/bin/env python3
"""Measures a recorded mix: peak and RMS in dBFS, samples at full scale and clipping events.

The recording is raw interleaved PCM as SDL's disk audio driver writes it (SDL_AUDIODRIVER=disk,
SDL_DISKAUDIOFILE=...): 32-bit floats by default (the game's device format), or 16-bit integers
with --s16. A clipping event is a run of neighbouring samples of one channel at full scale.

    tools/audio/measure_mix.py recording.raw [--s16] [--channels 2] [--rate 44100] [--skip SECONDS]
"""
import argparse
import array
import math
import sys

FULL_SCALE = 32767 / 32768  # what a 16-bit device makes its largest value


def decibels(level):
    return 20 * math.log10(level) if level > 0 else float("-inf")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("path")
    parser.add_argument("--s16", action="store_true", help="16-bit integer samples instead of floats")
    parser.add_argument("--channels", type=int, default=2)
    parser.add_argument("--rate", type=int, default=44100)
    parser.add_argument("--skip", type=float, default=0, help="seconds to leave out at the start")
    args = parser.parse_args()

    samples = array.array("h" if args.s16 else "f")
    with open(args.path, "rb") as f:
        data = f.read()
    usable = len(data) - len(data) % samples.itemsize
    samples.frombytes(data[:usable])
    if sys.byteorder != "little":
        samples.byteswap()
    scale = 1 / 32768 if args.s16 else 1.0
    start = int(args.skip * args.rate) * args.channels

    peak = 0.0
    squares = 0.0
    full = 0
    events = 0
    in_run = [False] * args.channels
    count = 0
    for i in range(start, len(samples)):
        x = abs(samples[i] * scale)
        squares += x * x
        count += 1
        if x > peak:
            peak = x
        c = i % args.channels
        if x >= FULL_SCALE:
            full += 1
            if not in_run[c]:
                events += 1
            in_run[c] = True
        else:
            in_run[c] = False
    if count == 0:
        sys.exit(f"{args.path}: no samples")
    rms = math.sqrt(squares / count)
    print(f"seconds {count / args.channels / args.rate:.1f}  peak {decibels(peak):.2f} dBFS  "
          f"rms {decibels(rms):.1f} dBFS  full-scale samples {full}  clipping events {events}")


if __name__ == "__main__":
    main()
