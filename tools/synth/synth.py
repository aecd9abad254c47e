#!/usr/bin/env python3
"""Makes Bulwark's sounds: every effect and the menu music, synthesised from
oscillators, noise, envelopes and simple filters, written as mono 16-bit WAV at
22 050 Hz into content/audio/. The music loop is then encoded to Ogg Vorbis
with sox when sox is installed (apt-get install sox); without sox it stays WAV.

    tools/synth/synth.py               # all sounds into content/audio/
    tools/synth/synth.py win fail      # only these
    tools/synth/synth.py --list        # the names
    tools/synth/synth.py --content DIR # into DIR/audio/ instead

Only the Python standard library is used, and every random choice comes from
a generator seeded per sound, so the same script always writes the same files.
Change a recipe below, run the script, listen, commit the files it wrote.
"""

import argparse
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "content", "audio")


# ------------------------------------------------------------------ building blocks


def frames(seconds):
    return int(round(seconds * RATE))


def silence(seconds):
    return [0.0] * frames(seconds)


def tone(freq, seconds, shape="sine", phase=0.0):
    """An oscillator; `freq` is a number or a function of time (a sweep)."""
    n = frames(seconds)
    out = [0.0] * n
    for i in range(n):
        t = i / RATE
        f = freq(t) if callable(freq) else freq
        phase += f / RATE
        p = phase % 1.0
        if shape == "sine":
            out[i] = math.sin(2 * math.pi * p)
        elif shape == "square":
            out[i] = 1.0 if p < 0.5 else -1.0
        elif shape == "triangle":
            out[i] = 4 * abs(p - 0.5) - 1
        elif shape == "saw":
            out[i] = 2 * p - 1
    return out


def sweep(start, end, seconds, curve=2.0):
    """A frequency falling (or rising) from start to end, faster at first for curve > 1."""
    def f(t):
        x = min(t / seconds, 1.0)
        return end + (start - end) * (1 - x) ** curve
    return f


def noise(seconds, rng):
    return [rng.uniform(-1, 1) for _ in range(frames(seconds))]


def decay(signal, seconds, attack=0.002):
    """An exponential fade to -60 dB after `seconds`, with a short linear attack against clicks."""
    a = frames(attack)
    k = math.log(1000) / max(seconds * RATE, 1)
    return [s * (min(1.0, i / a) if a else 1.0) * math.exp(-k * i) for i, s in enumerate(signal)]


def adsr(signal, attack, release, sustain_until=None):
    n = len(signal)
    a, r = frames(attack), frames(release)
    hold = n - r if sustain_until is None else frames(sustain_until)
    out = []
    for i, s in enumerate(signal):
        g = 1.0
        if i < a:
            g = i / a
        if i >= hold:
            g *= max(0.0, 1 - (i - hold) / max(r, 1))
        out.append(s * g)
    return out


def lowpass(signal, cutoff):
    y, out = 0.0, []
    alpha = 1 - math.exp(-2 * math.pi * cutoff / RATE)
    for s in signal:
        y += alpha * (s - y)
        out.append(y)
    return out


def highpass(signal, cutoff):
    low = lowpass(signal, cutoff)
    return [s - l for s, l in zip(signal, low)]


def bandpass(signal, centre, q=2.0):
    """A resonant band-pass (RBJ biquad, constant peak gain)."""
    w = 2 * math.pi * centre / RATE
    alpha = math.sin(w) / (2 * q)
    b0, b2 = alpha, -alpha
    a0, a1, a2 = 1 + alpha, -2 * math.cos(w), 1 - alpha
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for x in signal:
        y = (b0 * x + b2 * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1, y2, y1 = x1, x, y1, y
        out.append(y)
    return out


def gain(signal, g):
    return [s * g for s in signal]


def mix(*parts, length=None):
    """Sums (offset_seconds, signal) pairs or plain signals starting at 0."""
    items = [p if isinstance(p, tuple) else (0.0, p) for p in parts]
    n = length if length is not None else max(frames(o) + len(s) for o, s in items)
    out = [0.0] * n
    for offset, s in items:
        start = frames(offset)
        for i, v in enumerate(s):
            if start + i < n:
                out[start + i] += v
    return out


def soft_clip(signal, drive=1.5):
    t = math.tanh(drive)
    return [math.tanh(s * drive) / t for s in signal]


def finish(signal, peak=0.89, fade=0.004):
    """Normalises to `peak` and fades the last few milliseconds so the end never clicks."""
    top = max(abs(s) for s in signal) or 1.0
    out = [s * peak / top for s in signal]
    f = frames(fade)
    for i in range(min(f, len(out))):
        out[-1 - i] *= i / f
    return out


def midi(note):
    return 440.0 * 2 ** ((note - 69) / 12)


# ------------------------------------------------------------------ the sounds


def enemy_shot(rng):
    crack = decay(bandpass(noise(0.12, rng), 1800, 1.2), 0.05)
    zap = decay(tone(sweep(950, 240, 0.16), 0.16, "square"), 0.13)
    body = decay(tone(sweep(160, 60, 0.12), 0.14), 0.12)
    return finish(mix(gain(crack, 1.0), gain(lowpass(zap, 3000), 0.35), gain(body, 0.8)))


def shield_deflect(rng):
    # A struck metal plate: inharmonic partials, the high ones dying first, and a bright click.
    base = 640.0
    partials = [(1.0, 1.0, 0.42), (2.32, 0.6, 0.26), (3.96, 0.45, 0.16), (5.43, 0.3, 0.1), (6.79, 0.2, 0.07)]
    ring = mix(*[gain(decay(tone(base * r, 0.45), d), a) for r, a, d in partials])
    click = decay(highpass(noise(0.02, rng), 3500), 0.012, attack=0.0005)
    return finish(mix(ring, gain(click, 1.4)))


def enemy_hit(rng):
    # Layered so a kill lands: a bright crack on top, a mid smack, a sub kick that drops, and a short
    # crunchy tail, squeezed together.
    crack = decay(highpass(noise(0.03, rng), 3000), 0.01, attack=0.0003)
    smack = decay(lowpass(noise(0.12, rng), 2400), 0.06, attack=0.001)
    thump = decay(tone(sweep(230, 65, 0.12), 0.22), 0.15)
    kick = decay(tone(sweep(120, 38, 0.18, 1.5), 0.3), 0.2, attack=0.002)
    crunch = decay(bandpass(noise(0.16, rng), 900, 1.1), 0.09, attack=0.004)
    return finish(soft_clip(mix(gain(crack, 0.8), gain(smack, 0.8), gain(thump, 0.9), gain(kick, 1.1),
                                (0.015, gain(crunch, 0.5))), 2.4))


def ragdoll_thud(rng):
    body = decay(tone(sweep(100, 42, 0.15), 0.3), 0.18, attack=0.004)
    scuff = decay(lowpass(noise(0.12, rng), 480), 0.08, attack=0.003)
    return finish(mix(gain(body, 1.0), gain(scuff, 1.2)), peak=0.85)


def mirror_break(rng):
    length = 0.85
    hiss = decay(highpass(noise(0.45, rng), 2800), 0.28, attack=0.001)
    crack = decay(bandpass(noise(0.05, rng), 1200, 0.8), 0.03, attack=0.0005)
    tinkles = []
    for _ in range(44):
        at = min(rng.expovariate(1 / 0.14), 0.6)
        freq = rng.uniform(2400, 7200)
        grain = decay(tone(freq, 0.09, phase=rng.random()), rng.uniform(0.02, 0.07), attack=0.0005)
        tinkles.append((at, gain(grain, rng.uniform(0.15, 0.5) * (1 - at))))
    shards = mix((0.0, gain(hiss, 0.8)), (0.0, gain(crack, 0.9)), *tinkles, length=frames(length))
    return finish(soft_clip(finish(shards, peak=1.0), 2.5))


def box_knock(rng):
    wood = mix(gain(decay(tone(205, 0.18), 0.07), 1.0), gain(decay(tone(468, 0.18), 0.04), 0.6),
               gain(decay(tone(735, 0.18), 0.02), 0.35))
    click = decay(bandpass(noise(0.02, rng), 1100, 1.5), 0.012, attack=0.0005)
    return finish(mix(wood, gain(click, 0.8)))[:frames(0.18)]


def player_hit(rng):
    buzz = decay(lowpass(tone(sweep(230, 95, 0.25, 1.2), 0.35, "square"), 1400), 0.3, attack=0.003)
    crunch = decay(lowpass(noise(0.12, rng), 1800), 0.07)
    return finish(soft_clip(mix(gain(buzz, 0.9), gain(crunch, 0.7)), 2.2))


def bell(freq, seconds, decay_seconds):
    return mix(decay(tone(freq, seconds), decay_seconds),
               gain(decay(tone(freq * 2.0, seconds), decay_seconds * 0.5), 0.35),
               gain(decay(tone(freq * 3.01, seconds), decay_seconds * 0.25), 0.12))


def pack_cleared(rng):
    return finish(mix((0.0, bell(midi(88), 0.3, 0.25)), (0.09, bell(midi(95), 0.36, 0.32))))


def brass(freq, seconds):
    body = mix(tone(freq, seconds, "triangle"), gain(tone(freq * 2, seconds), 0.3),
               gain(tone(freq * 1.003, seconds, "saw"), 0.15))
    return adsr(lowpass(body, 3200), 0.01, min(0.12, seconds / 2))


def win(rng):
    notes = [(0.0, 72, 0.14), (0.12, 76, 0.14), (0.24, 79, 0.14), (0.36, 84, 0.7)]
    parts = [(at, brass(midi(n), d)) for at, n, d in notes]
    shimmer = (0.36, gain(bell(midi(96), 0.8, 0.6), 0.25))
    return finish(mix(*parts, shimmer))


def fail(rng):
    # The falling three notes and the sigh, in soft triangles that fade rather than buzz, and quiet: it
    # follows the sting, which already said what happened.
    notes = [(0.0, 67, 0.22), (0.24, 66, 0.22), (0.48, 65, 0.22)]
    parts = [(at, decay(lowpass(tone(midi(n), d, "triangle"), 1400), 0.16, attack=0.01)) for at, n, d in notes]
    last = adsr(lowpass(tone(sweep(midi(64), midi(60), 0.6, 0.7), 0.6, "triangle"), 1000), 0.02, 0.35)
    wobble = [s * (0.8 + 0.2 * math.sin(2 * math.pi * 5 * i / RATE)) for i, s in enumerate(last)]
    return finish(mix(*parts, (0.72, gain(wobble, 0.8))), peak=0.45)


def sting(rng):
    """The moment an enemy gets through: a sharp, dissonant stab with a hit under it."""
    stab = mix(tone(midi(70), 0.5, "saw"), tone(midi(71), 0.5, "saw"), gain(tone(midi(58), 0.5, "square"), 0.6))
    stab = decay(lowpass(stab, 2600), 0.28, attack=0.002)
    hit = decay(tone(sweep(180, 50, 0.15), 0.25), 0.16)
    return finish(soft_clip(mix(gain(stab, 0.7), gain(hit, 0.9)), 1.6), peak=0.8)


def star(rng):
    """A star popping in on the win screen: a quick bright chime with a rising flick."""
    flick = decay(tone(sweep(1200, 2400, 0.06), 0.08), 0.05, attack=0.001)
    return finish(mix(gain(bell(midi(91), 0.4, 0.22), 0.8), gain(flick, 0.35)), peak=0.7)


def ambience(rng):
    """A light bed under the fight: a soft breeze that swells and falls and a few far-off birds. Six
    seconds; whatever runs past the end is folded onto the start, so it loops without a seam."""
    length = frames(6.0)
    out = [0.0] * length
    wind = lowpass(lowpass(noise(6.0, rng), 500), 700)
    for i, v in enumerate(wind):
        swell = 0.6 + 0.4 * math.sin(2 * math.pi * i / length + 0.7)
        out[i] += v * swell * 0.9
    for _ in range(5):
        at = rng.uniform(0.0, 6.0)
        base = rng.uniform(2600, 3600)
        for k in range(rng.randint(2, 4)):
            chirp = decay(tone(sweep(base, base * 1.25, 0.07), 0.09), 0.06, attack=0.005)
            start = frames(at + k * 0.12)
            for j, v in enumerate(chirp):
                out[(start + j) % length] += v * 0.06
    return finish(out, peak=0.5, fade=0.0)


def button_tap(rng):
    tick = decay(tone(1750, 0.05), 0.015, attack=0.0005)
    grit = decay(highpass(noise(0.01, rng), 2500), 0.004, attack=0.0002)
    return finish(mix(tick, gain(grit, 0.4)), peak=0.8)


def menu_music(rng):
    """Four bars at 100 beats a minute, Cmaj7 - Am7 - Fmaj7 - G6, soft pad, bass and a plucked arpeggio.
    Tails that run past the end are folded back onto the start, so the loop joins without a seam."""
    beat = 60 / 100
    bar = 4 * beat
    length = frames(4 * bar)
    chords = [[60, 64, 67, 71], [57, 60, 64, 67], [53, 57, 60, 64], [55, 59, 62, 64]]
    roots = [36, 33, 29, 31]
    out = [0.0] * length

    def add(at, signal, level):
        start = frames(at)
        for i, v in enumerate(signal):
            out[(start + i) % length] += v * level

    for b, chord in enumerate(chords):
        for n in chord:
            pad = mix(tone(midi(n), bar + 0.6), tone(midi(n) * 1.004, bar + 0.6, phase=0.3))
            add(b * bar, adsr(lowpass(pad, 1800), 0.5, 0.9), 0.06)
        add(b * bar, adsr(tone(midi(roots[b]), bar, "triangle"), 0.05, 0.4), 0.22)
        pattern = [0, 1, 2, 3, 2, 1, 2, 3]
        for step, k in enumerate(pattern):
            note = chord[k] + 12
            pluck = decay(mix(tone(midi(note), 0.5), gain(tone(midi(note) * 2, 0.5, "triangle"), 0.2)), 0.35)
            add(b * bar + step * beat / 2, pluck, 0.09 + 0.03 * rng.random())
    return finish(out, peak=0.8, fade=0.0)


SOUNDS = {
    "enemy_shot": enemy_shot,
    "shield_deflect": shield_deflect,
    "enemy_hit": enemy_hit,
    "ragdoll_thud": ragdoll_thud,
    "mirror_break": mirror_break,
    "box_knock": box_knock,
    "player_hit": player_hit,
    "pack_cleared": pack_cleared,
    "win": win,
    "fail": fail,
    "button_tap": button_tap,
    "sting": sting,
    "star": star,
    "ambience": ambience,
    "menu_music": menu_music,
}
ENCODED_AS_OGG = {"menu_music"}


# ------------------------------------------------------------------ output


def write_wav(path, signal):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * 32767))) for s in signal))


def write_sound(name, signal):
    if name in ENCODED_AS_OGG and shutil.which("sox"):
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.join(tmp, name + ".wav")
            write_wav(wav, signal)
            path = os.path.join(OUT, name + ".ogg")
            subprocess.run(["sox", wav, "-C", "3", path], check=True)
            return path
    if name in ENCODED_AS_OGG:
        print(f"synth: sox is not installed; {name} stays WAV (its clip must then name {name}.wav)",
              file=sys.stderr)
    path = os.path.join(OUT, name + ".wav")
    write_wav(path, signal)
    return path


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("names", nargs="*", help="sounds to make (default: all)")
    parser.add_argument("--list", action="store_true", help="list the sounds and stop")
    parser.add_argument("--content", help="content root to write into (default: the checkout's content/)")
    args = parser.parse_args()
    global OUT
    if args.content:
        OUT = os.path.join(args.content, "audio")
    if args.list:
        print("\n".join(SOUNDS))
        return 0
    unknown = [n for n in args.names if n not in SOUNDS]
    if unknown:
        print(f"synth: unknown sound {', '.join(unknown)}; known: {', '.join(SOUNDS)}", file=sys.stderr)
        return 2
    os.makedirs(OUT, exist_ok=True)
    for name in args.names or SOUNDS:
        signal = SOUNDS[name](random.Random(name))
        path = write_sound(name, signal)
        print(f"{os.path.relpath(path, ROOT) if not args.content else path}: {len(signal) / RATE:.2f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
