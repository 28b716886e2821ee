"""The score: note data written as Standard MIDI files and rendered by fluidsynth with the
General MIDI sound font. Sparse percussion and low strings (the art direction); every mission
family has a calm layer and a combat layer of the same length, tempo and key that loop together,
so that the game can fade the combat layer in and out over the calm one.
"""
import os
import struct
import subprocess
import tempfile

import numpy as np

from dsp import MUSIC_RATE, read_wav

SOUND_FONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
PPQ = 480

# General MIDI programs
STRINGS, TREMOLO, PIZZ, CELLO, CONTRABASS, HORN, TIMPANI, TAIKO, CHOIR, PAD, CELESTA, BRASS = (
    48, 44, 45, 42, 43, 60, 47, 116, 52, 89, 8, 61)
DRUMS = 9  # the percussion channel
KICK, SNARE, RIM, TOM_LO, TOM_MID, CYMBAL, SHAKER, HAT = 36, 38, 37, 41, 45, 49, 82, 42

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def n(name):
    """'A2', 'C#3', 'Bb1' -> MIDI key."""
    k = NOTE[name[0]]
    rest = name[1:]
    if rest[0] == "#":
        k, rest = k + 1, rest[1:]
    elif rest[0] == "b":
        k, rest = k - 1, rest[1:]
    return 12 * (int(rest) + 1) + k


class Track:
    def __init__(self, channel, program, volume=100, pan=64):
        self.channel, self.program, self.volume, self.pan = channel, program, volume, pan
        self.notes = []  # (start beat, length beats, key, velocity)

    def add(self, beat, length, key, vel=80):
        self.notes.append((beat, length, key if isinstance(key, int) else n(key), vel))
        return self

    def chord(self, beat, length, keys, vel=70):
        for k in keys:
            self.add(beat, length, k, vel)
        return self


def _vlq(v):
    out = [v & 0x7F]
    v >>= 7
    while v:
        out.append(0x80 | (v & 0x7F))
        v >>= 7
    return bytes(reversed(out))


def write_midi(path, bpm, tracks):
    chunks = []
    tempo = int(60_000_000 / bpm)
    meta = b"\x00\xff\x51\x03" + tempo.to_bytes(3, "big") + b"\x00\xff\x2f\x00"
    chunks.append(b"MTrk" + struct.pack(">I", len(meta)) + meta)
    for tr in tracks:
        ev = []
        if tr.channel != DRUMS:
            ev.append((0, 0, bytes([0xC0 | tr.channel, tr.program])))
        ev.append((0, 0, bytes([0xB0 | tr.channel, 7, tr.volume])))
        ev.append((0, 0, bytes([0xB0 | tr.channel, 10, tr.pan])))
        for beat, length, key, vel in tr.notes:
            on = int(round(beat * PPQ))
            off = int(round((beat + length) * PPQ))
            ev.append((on, 2, bytes([0x90 | tr.channel, key, vel])))
            ev.append((off, 1, bytes([0x80 | tr.channel, key, 0])))
        ev.sort(key=lambda e: (e[0], e[1]))
        data, last = b"", 0
        for tick, _, msg in ev:
            data += _vlq(tick - last) + msg
            last = tick
        data += b"\x00\xff\x2f\x00"
        chunks.append(b"MTrk" + struct.pack(">I", len(data)) + data)
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 1, len(chunks), PPQ) + b"".join(chunks))


def render(bpm, tracks, beats, loop):
    """Renders the tracks to stereo samples at MUSIC_RATE. A loop is cut at `beats` with the
    ringing past its end folded onto its start, so that it repeats without a seam; a sting keeps
    its ringing end."""
    with tempfile.TemporaryDirectory() as d:
        mid, wav = os.path.join(d, "m.mid"), os.path.join(d, "m.wav")
        write_midi(mid, bpm, tracks)
        subprocess.run(["fluidsynth", "-q", "-n", "-i", "-g", "0.5", "-r", str(MUSIC_RATE), "-F", wav,
                        SOUND_FONT, mid], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        x, rate = read_wav(wav)
    assert rate == MUSIC_RATE
    length = int(round(beats * 60 / bpm * MUSIC_RATE))
    if x.shape[0] < length:
        x = np.concatenate([x, np.zeros((length - x.shape[0], 2))])
    if not loop:
        return x
    body, tail = x[:length].copy(), x[length:]
    m = min(len(tail), length)
    body[:m] += tail[:m]
    return body


# ---------------------------------------------------------------------------------------------
# The pieces. Bars of four beats.


def ostinato(tr, bars, keys, vel=70, step=0.5, accent=(0,)):
    """Staccato eighths over the bars, cycling `keys`; accents on the given eighths of a bar."""
    for bar in range(bars):
        for i in range(int(4 / step)):
            k = keys[(bar * int(4 / step) + i) % len(keys)]
            tr.add(bar * 4 + i * step, step * 0.6, k, vel + (20 if i in accent else 0))


def pads(tr, chords, bar_len=4, vel=60):
    for i, ch in enumerate(chords):
        tr.chord(i * bar_len, bar_len, ch, vel)


def family_theme(root, minor_chords, bpm, bars, perc_style):
    """The calm and combat layers of a mission theme: `minor_chords` one per two bars."""
    calm_str = Track(0, STRINGS, 90, 64)
    calm_bass = Track(1, CONTRABASS, 95, 60)
    calm_perc = Track(DRUMS, 0, 70)
    for i, ch in enumerate(minor_chords):
        calm_str.chord(i * 8, 8, ch, 50)
        calm_bass.add(i * 8, 8, ch[0] - 12, 60)
    for bar in range(0, bars, 2):
        calm_perc.add(bar * 4, 1, TOM_LO, 50)

    combat_cello = Track(2, CELLO, 100, 50)
    combat_perc = Track(DRUMS, 0, 110)
    combat_tim = Track(3, TIMPANI, 100, 70)
    for i, ch in enumerate(minor_chords):
        ostinato_keys = [ch[0], ch[0], ch[1], ch[0], ch[2], ch[0], ch[1], ch[0]]
        for bar in range(2):
            for e in range(8):
                combat_cello.add(i * 8 + bar * 4 + e * 0.5, 0.3, ostinato_keys[e] - 12, 75 + (25 if e in (0, 3, 6) else 0))
        combat_tim.add(i * 8, 1, ch[0] - 12, 100)
        combat_tim.add(i * 8 + 4, 1, ch[0] - 12, 80)
    for bar in range(bars):
        b = bar * 4
        if perc_style == "march":
            for e in (0, 1.5, 2, 3, 3.5):
                combat_perc.add(b + e, 0.2, SNARE if e in (1.5, 3.5) else TOM_MID, 90)
            combat_perc.add(b, 0.5, KICK, 110)
        elif perc_style == "pulse":
            for e in range(8):
                combat_perc.add(b + e * 0.5, 0.1, HAT, 60 + (30 if e % 2 == 0 else 0))
            combat_perc.add(b, 0.5, KICK, 110)
            combat_perc.add(b + 2.5, 0.5, KICK, 100)
            combat_perc.add(b + 1, 0.2, RIM, 80)
            combat_perc.add(b + 3, 0.2, RIM, 80)
        elif perc_style == "sparse":
            combat_perc.add(b, 1, TOM_LO, 100)
            combat_perc.add(b + 2.5, 0.5, TOM_MID, 80)
        else:  # "pound": the zombies' heavy drums
            for e in (0, 0.75, 1.5, 2, 3, 3.5):
                combat_perc.add(b + e, 0.3, TOM_LO if e < 2 else TOM_MID, 105)
            combat_perc.add(b, 0.5, KICK, 120)
            combat_perc.add(b + 2, 0.5, KICK, 110)
    beats = bars * 4
    calm = render(bpm, [calm_str, calm_bass, calm_perc], beats, loop=True)
    combat = render(bpm, [combat_cello, combat_tim, combat_perc], beats, loop=True)
    return calm, combat


def menu_theme():
    bpm = 72
    s = Track(0, STRINGS, 90)
    b = Track(1, CONTRABASS, 90)
    h = Track(2, HORN, 85, 70)
    p = Track(3, TIMPANI, 80)
    chords = [["D3", "F3", "A3"], ["Bb2", "D3", "F3"], ["F2", "A2", "C3"], ["C3", "E3", "G3"]] * 2
    for i, ch in enumerate(chords):
        s.chord(i * 4, 4, ch, 55)
        b.add(i * 4, 4, n(ch[0]) - 12, 65)
        p.add(i * 4, 1, n(ch[0]) - 12 if n(ch[0]) - 12 > 40 else n(ch[0]), 70)
    melody = [("A3", 2), ("D4", 1), ("E4", 1), ("F4", 3), ("E4", 1), ("D4", 2), ("C4", 2), ("E4", 4),
              ("A3", 2), ("D4", 1), ("E4", 1), ("F4", 2), ("G4", 2), ("A4", 3), ("G4", 1), ("E4", 4)]
    beat = 0.0
    for key, length in melody:
        h.add(beat, length * 0.95, key, 80)
        beat += length
    return render(bpm, [s, b, h, p], 32, loop=True)


def sting(win):
    bpm = 90
    br = Track(0, BRASS, 110)
    s = Track(1, STRINGS, 100)
    t = Track(2, TIMPANI, 110)
    if win:
        for i, ch in enumerate([["C4", "E4", "G4"], ["D4", "F#4", "A4"], ["G3", "D4", "G4", "B4"]]):
            br.chord(i * 1.0, 1.0 if i < 2 else 3.0, ch, 100)
        s.chord(2, 3, ["G2", "D3", "G3"], 80)
        t.add(2, 1, "G2", 110)
    else:
        s.chord(0, 3.5, ["A2", "C3", "Eb3"], 85)
        br.chord(0, 1.5, ["A2", "E3"], 70)
        br.chord(1.5, 2.0, ["G#2", "D3"], 70)
        t.add(0, 1, "A2", 120)
        t.add(1.5, 1, "A2", 90)
    return render(bpm, [br, s, t], 6, loop=False)


FAMILIES = {
    # The campaign: D minor, a steady march.
    "campaign": (["D3", "F3", "A3"], [["D3", "F3", "A3"], ["Bb2", "D3", "F3"], ["C3", "E3", "G3"], ["A2", "C#3", "E3"]],
                 104, 8, "march"),
    # Challenges: E minor, tight pulse.
    "challenge": (["E3"], [["E3", "G3", "B3"], ["C3", "E3", "G3"], ["D3", "F#3", "A3"], ["B2", "D#3", "F#3"]],
                  112, 8, "pulse"),
    # Still missions: slow and sparse, A minor.
    "still": (["A2"], [["A2", "C3", "E3"], ["F2", "A2", "C3"], ["G2", "B2", "D3"], ["E2", "G#2", "B2"]], 80, 8,
              "sparse"),
    # Zombies: C minor, pounding.
    "zombie": (["C3"], [["C3", "Eb3", "G3"], ["Ab2", "C3", "Eb3"], ["F2", "Ab2", "C3"], ["G2", "B2", "D3"]], 96, 8,
               "pound"),
}


def music_pieces():
    out = {"music_menu": menu_theme(), "sting_win": sting(True), "sting_loss": sting(False)}
    for fam, (_, chords, bpm, bars, style) in FAMILIES.items():
        keys = [[n(k) for k in ch] for ch in chords]
        calm, combat = family_theme(None, keys, bpm, bars, style)
        out[f"music_{fam}_calm"] = calm
        out[f"music_{fam}_combat"] = combat
    return out
