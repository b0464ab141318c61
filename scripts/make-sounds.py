#!/usr/bin/env python3
"""Writes the final-invoice window's two sounds (our own, synthesised): a short click-like blip when a row
is added, a longer rising two-note chime when a row is updated. Run once; the WAVs are kept in the sources."""
import math
import struct
import sys
import wave

RATE = 22050


def tone(freq, ms, volume=0.35):
    count = int(RATE * ms / 1000)
    samples = []
    for i in range(count):
        t = i / RATE
        # A fast attack and an exponential fade keep the start and end free of clicks.
        envelope = min(1.0, i / (RATE * 0.004)) * math.exp(-4.0 * i / count)
        value = math.sin(2 * math.pi * freq * t) + 0.3 * math.sin(4 * math.pi * freq * t)
        samples.append(int(32767 * volume * envelope * value / 1.3))
    return samples


def write(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", s) for s in samples))


folder = sys.argv[1] if len(sys.argv) > 1 else "src/gui/shell/sounds"
write(f"{folder}/row-added.wav", tone(1046.5, 90))
write(f"{folder}/row-updated.wav", tone(784.0, 140) + tone(1174.7, 220))
