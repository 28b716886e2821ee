"""The game's sound effects, each a function returning mono samples at dsp.RATE.

A gunshot is three layers: the crack (a few milliseconds of bright noise: the muzzle blast's
front), the body (a low tone gliding down plus band-limited noise: the weight of the gun) and the
tail (the space answering, made by sox's reverb and echoes). The distant variant heard from
enemies' guns keeps the body's low end and the tail and loses the crack's brightness.
"""
import json
import math
import os

import numpy as np

from dsp import (RATE, bandpass, decay, fade_out, formants, highpass, lowpass, noise, place, room, seconds,
                 silence, soft_clip, sox, sweep, trim_silence)

# ---------------------------------------------------------------------------------------------
# Guns


class Gun:
    """The recipe of one gun's shot."""

    def __init__(self, seed, crack_hz, crack_s, crack_gain, body_f0, body_f1, body_tau, noise_hz, noise_tau,
                 noise_gain, drive, reverberance, room_scale, wet_db, tail_s, echoes=()):
        self.__dict__.update(locals())
        del self.__dict__["self"]


GUNS = {
    # A short, hard crack in a small room: the squared slide of a service pistol.
    "pistol": Gun(11, 2500, 0.004, 1.0, 420, 140, 0.018, 3200, 0.030, 0.9, 1.6, 35, 30, -8, 0.35),
    # Lighter and higher than the pistol, with a tail that dies fast enough that a burst at 13
    # rounds a second stays a row of separate shots.
    "smg": Gun(12, 3500, 0.003, 0.8, 520, 220, 0.012, 4200, 0.018, 0.8, 1.3, 20, 20, -12, 0.22),
    # A wide, dull boom: the thick barrel of a pump gun.
    "shotgun": Gun(13, 1500, 0.008, 0.7, 110, 42, 0.090, 1300, 0.110, 1.3, 2.2, 60, 70, -5, 0.9),
    # A firm crack with a medium tail.
    "marksman": Gun(14, 3000, 0.005, 1.1, 260, 80, 0.035, 2600, 0.050, 1.0, 1.8, 55, 60, -6, 0.8,
                    echoes=((0.22, 0.25),)),
    # The bolt gun: a supersonic crack and a long echo off the hills.
    "sniper": Gun(15, 4500, 0.004, 1.5, 180, 55, 0.060, 2200, 0.070, 1.1, 2.0, 75, 100, -4, 1.6,
                  echoes=((0.35, 0.35), (0.8, 0.2))),
    # The heavy rifle: deeper, with the muzzle brake's blast and the longest echo.
    "heavy_sniper": Gun(16, 3800, 0.006, 1.4, 120, 34, 0.110, 1700, 0.120, 1.4, 2.6, 85, 100, -3, 2.1,
                        echoes=((0.45, 0.4), (1.0, 0.25))),
    # A punchy mid-range report with a short tail: bursts at ten rounds a second do not smear.
    "assault_rifle": Gun(17, 2800, 0.004, 1.0, 300, 110, 0.022, 3000, 0.028, 1.0, 1.9, 30, 35, -10, 0.3),
}


def gun_shot(g, far=False):
    length = 0.25 + 4 * g.body_tau
    crack = highpass(noise(g.crack_s * 3, g.seed), g.crack_hz) * decay(g.crack_s * 3, g.crack_s, attack=0.0002)
    body = sweep(length, g.body_f0, g.body_f1, g.body_tau * 0.8) * decay(length, g.body_tau * 1.4)
    rumble = lowpass(noise(length, g.seed + 100), g.noise_hz) * decay(length, g.noise_tau)
    dry = silence(length)
    dry = place(dry, crack, 0, g.crack_gain)
    dry = place(dry, body, 0.0005, 1.0)
    dry = place(dry, rumble, 0, g.noise_gain)
    dry = soft_clip(dry, g.drive)
    if far:
        # Far away: the high end is gone, the blast is softened and the space is most of it.
        dry = lowpass(lowpass(dry, 1400), 1400)
        wet_db, tail = g.wet_db + 4, g.tail_s * 1.4
    else:
        wet_db, tail = g.wet_db, g.tail_s
    out = room(dry, g.reverberance, g.room_scale, wet_db, 0, tail)
    for delay_s, gain in g.echoes:
        echo = lowpass(dry, 1800 if not far else 900)
        out = place(out, room(echo, 90, 100, 0, 0, 0.4), delay_s, gain * (1.3 if far else 1.0))
    return trim_silence(out)


def tick(seed, hz, tau, gain=1.0, length=0.06):
    """A small metal contact: a resonant ping of filtered noise."""
    n = noise(length, seed) * decay(length, tau * 0.4, attack=0.0002)
    return gain * bandpass(n, hz, 6.0) + 0.3 * gain * highpass(n, 3000) * decay(length, tau * 0.2)


def dry_click():
    return trim_silence(place(tick(21, 3200, 0.006), tick(22, 5200, 0.004, 0.6), 0.012))


def mag_out(seed=31):
    slide = bandpass(noise(0.12, seed), 1800, 1.5) * decay(0.12, 0.05) * 0.5
    return place(tick(seed + 1, 2200, 0.02, 0.9, 0.1), slide, 0.01)


def mag_in(seed=33):
    # The magazine seats with a solid knock and a latch click.
    knock = lowpass(noise(0.1, seed), 900) * decay(0.1, 0.02) * 1.4
    return place(knock, tick(seed + 1, 2800, 0.015, 1.0, 0.08), 0.035)


def slide_rack(seed=35):
    back = bandpass(noise(0.08, seed), 2400, 2.0) * decay(0.08, 0.03) * 0.7
    s = place(tick(seed + 1, 2000, 0.015, 0.8, 0.06), back, 0.0)
    return place(s, tick(seed + 2, 3000, 0.02, 1.2, 0.1), 0.11)


def bolt_open(seed=37):
    lift = tick(seed, 1500, 0.02, 0.9, 0.08)
    pull = bandpass(noise(0.15, seed + 1), 1600, 1.2) * np.linspace(0.2, 1, int(0.15 * RATE)) * 0.4
    return place(place(lift, pull, 0.06), tick(seed + 2, 2300, 0.02, 0.9, 0.08), 0.22)


def bolt_close(seed=39):
    push = bandpass(noise(0.12, seed), 1900, 1.2) * np.linspace(1, 0.3, int(0.12 * RATE)) * 0.4
    s = place(push, tick(seed + 1, 2600, 0.02, 1.1, 0.08), 0.12)
    return place(s, lowpass(noise(0.06, seed + 2), 700) * decay(0.06, 0.012), 0.2, 1.2)


def charging_handle(seed=41):
    pull = bandpass(noise(0.09, seed), 2100, 1.5) * decay(0.09, 0.04) * 0.6
    s = place(tick(seed + 1, 1900, 0.02, 0.8, 0.08), pull, 0.01)
    return place(s, tick(seed + 2, 2700, 0.025, 1.2, 0.1), 0.14)


def shell_in(seed=43):
    # A shell pushed into the tube: a dull plastic-and-brass slide and a click.
    push = bandpass(noise(0.08, seed), 1100, 1.0) * decay(0.08, 0.03) * 0.8
    return place(push, tick(seed + 1, 2400, 0.012, 0.9, 0.06), 0.06)


def pump(seed=45):
    back = lowpass(noise(0.09, seed), 1500) * decay(0.09, 0.03) * 1.2
    fwd = lowpass(noise(0.09, seed + 1), 1700) * decay(0.09, 0.025) * 1.3
    s = place(place(tick(seed + 2, 1700, 0.02, 1.0, 0.08), back, 0.0), tick(seed + 3, 1500, 0.02, 1.0, 0.08), 0.13)
    return place(s, fwd, 0.15)


def sequence(length, steps):
    """Reload steps placed at their times: a list of (seconds, samples, gain)."""
    out = silence(length)
    for at, s, gain in steps:
        out = place(out, s, at, gain)
    return fade_out(out[: int(length * RATE)], 0.02)


# Reload steps at fractions of the reload time, the reload animation's length (guns.json's
# "reloadTime"); a magazine gun's steps are magazine out, magazine in and the slide, bolt or
# handle that chambers the first round.
RELOADS = {
    "pistol": [(0.10, mag_out), (0.50, mag_in), (0.78, slide_rack)],
    "smg": [(0.12, mag_out), (0.52, mag_in), (0.78, charging_handle)],
    "marksman": [(0.12, mag_out), (0.52, mag_in), (0.78, charging_handle)],
    "sniper": [(0.08, bolt_open), (0.25, mag_out), (0.58, mag_in), (0.82, bolt_close)],
    "heavy_sniper": [(0.08, bolt_open), (0.25, mag_out), (0.58, mag_in), (0.82, bolt_close)],
    "assault_rifle": [(0.12, mag_out), (0.52, mag_in), (0.80, charging_handle)],
}


def reload_times():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "..", "content", "data", "guns.json")) as f:
        text = "\n".join(line for line in f if not line.lstrip().startswith("//"))
    prefab = {g["prefab"].split("/")[-1][:-5]: g["reloadTime"] for g in json.loads(text)["guns"]}
    return prefab


def gun_sounds():
    out = {}
    times = reload_times()
    for name, g in GUNS.items():
        out[f"shot_{name}"] = gun_shot(g)
        out[f"shot_{name}_far"] = gun_shot(g, far=True)
    for name, steps in RELOADS.items():
        t = times[name]
        out[f"reload_{name}"] = sequence(t, [(f * t, make(seed=50 + i * 7), 1.0) for i, (f, make) in enumerate(steps)])
    # The pump gun loads shell by shell: each load is one shell; the last adds the pump.
    out["reload_shotgun"] = trim_silence(shell_in())
    out["reload_shotgun_last"] = trim_silence(place(shell_in(47), pump(), 0.22))
    out["dry_click"] = dry_click()
    out["ready"] = trim_silence(place(tick(61, 1800, 0.02, 0.8, 0.08), tick(62, 2600, 0.02, 1.0, 0.08), 0.09))
    return out


# ---------------------------------------------------------------------------------------------
# The world

# Per surface: (seed, heel band Hz, heel q, heel tau, scuff band, scuff gain, extra)
SURFACES = {
    "grass": dict(thud=260, tau=0.03, rustle=3500, rustle_gain=0.9, rustle_tau=0.07, ring=None),
    "concrete": dict(thud=180, tau=0.015, rustle=2600, rustle_gain=0.6, rustle_tau=0.02, ring=None),
    "wood": dict(thud=240, tau=0.035, rustle=1800, rustle_gain=0.35, rustle_tau=0.02, ring=(420, 0.06)),
    "metal": dict(thud=200, tau=0.02, rustle=3000, rustle_gain=0.4, rustle_tau=0.02, ring=(1150, 0.12)),
    "water": dict(thud=160, tau=0.03, rustle=1200, rustle_gain=1.2, rustle_tau=0.12, ring=None, splash=True),
    "snow": dict(thud=140, tau=0.04, rustle=900, rustle_gain=1.1, rustle_tau=0.09, ring=None, crunch=True),
}


def footstep(surface, seed, weight=1.0):
    p = SURFACES[surface]
    length = 0.35
    heel = lowpass(noise(length, seed), p["thud"] * 2) * decay(length, p["tau"]) * 1.6 * weight
    heel += sweep(length, p["thud"], p["thud"] * 0.6, 0.02) * decay(length, p["tau"]) * 0.6 * weight
    toe = bandpass(noise(length, seed + 1), p["rustle"], 0.9) * decay(length, p["rustle_tau"]) * p["rustle_gain"]
    out = place(heel, toe, 0.03 / weight)
    if p.get("ring"):
        f, tau = p["ring"]
        out = place(out, bandpass(noise(length, seed + 2), f, 12) * decay(length, tau) * 2.0, 0.0)
    if p.get("splash"):
        drops = np.zeros(int(length * RATE))
        r = np.random.default_rng(seed + 3)
        for _ in range(12):
            at = r.uniform(0.01, 0.2)
            drops = place(drops, sweep(0.03, r.uniform(900, 2000), r.uniform(1500, 3000), 0.01) *
                          decay(0.03, 0.006), at, r.uniform(0.1, 0.3))
        out = place(out, drops[: int(length * RATE)], 0)
    if p.get("crunch"):
        grains = noise(length, seed + 4) * (np.random.default_rng(seed + 5).random(int(length * RATE)) > 0.93)
        out = place(out, highpass(grains, 1500) * decay(length, 0.08) * 1.2, 0.02)
    return out


def steps_loop(surface, interval, weight):
    """Two steps, left and right, that loop: `interval` seconds apart."""
    out = silence(2 * interval)
    out = place(out, footstep(surface, 100, weight), 0.0)
    out = place(out, footstep(surface, 200, weight * 0.92), interval)
    # What rings past the end comes back at the start, so the loop has no seam.
    n = int(2 * interval * RATE)
    head, tail = out[:n].copy(), out[n:]
    head[: len(tail)] += tail
    return head


def impact(surface, seed):
    n = 0.5
    if surface == "flesh":
        thump = lowpass(noise(n, seed), 400) * decay(n, 0.03) * 2.0
        wet = bandpass(noise(n, seed + 1), 900, 1.5) * decay(n, 0.05) * 0.8
        return trim_silence(soft_clip(place(thump, wet, 0.005), 1.5))
    hit = highpass(noise(0.02, seed), 2000) * decay(0.02, 0.002, attack=0.0001) * 1.2
    if surface == "water":
        body = lowpass(noise(n, seed + 1), 1500) * decay(n, 0.08)
        body = place(body, sweep(0.1, 600, 1800, 0.05) * decay(0.1, 0.03) * 0.5, 0.02)
    elif surface == "metal":
        body = sum(bandpass(noise(n, seed + k), f, 25) * decay(n, 0.15) * 3 for k, f in enumerate((1900, 3300, 4700)))
    elif surface == "wood":
        body = bandpass(noise(n, seed + 1), 700, 2) * decay(n, 0.03) * 1.5
    elif surface == "snow":
        body = lowpass(noise(n, seed + 1), 700) * decay(n, 0.03)
        hit *= 0.3
    elif surface == "dirt":
        body = lowpass(noise(n, seed + 1), 1100) * decay(n, 0.025) * 1.3
        body = place(body, highpass(noise(0.2, seed + 5), 2500) * decay(0.2, 0.05) * 0.3, 0.03)
    else:  # concrete, stone
        body = bandpass(noise(n, seed + 1), 1400, 1.2) * decay(n, 0.02) * 1.3
        body = place(body, highpass(noise(0.15, seed + 5), 3500) * decay(0.15, 0.04) * 0.3, 0.02)
    return trim_silence(room(place(body, hit, 0), 20, 20, -12, 0, 0.2))


def whiz(seed=71):
    # A bullet passing: a band of noise swelling and falling, its pitch gliding down as it goes by.
    n = 0.35
    t = seconds(n)
    env = np.exp(-((t - 0.12) / 0.05) ** 2)
    carrier = noise(n, seed)
    hi = bandpass(carrier[: len(t) // 2], 4200, 3) 
    lo = bandpass(carrier[len(t) // 2:], 2600, 3)
    return fade_out(np.concatenate([hi, lo]) * env * 3, 0.05)


def explosion(far=False, seed=81):
    n = 2.4
    t = seconds(n)
    boom = sweep(n, 70, 28, 0.25) * decay(n, 0.35, attack=0.002) * 1.4
    cutoff = lowpass(noise(n, seed), 900 if far else 2500) * decay(n, 0.5, attack=0.002) * 1.5
    debris = np.zeros(len(t))
    if not far:
        r = np.random.default_rng(seed + 1)
        for _ in range(40):
            debris = place(debris, tick(int(r.integers(1 << 30)), r.uniform(1500, 4500), 0.01, r.uniform(0.05, 0.2)),
                           r.uniform(0.15, 1.6))
        debris = debris[: len(t)]
    dry = soft_clip(boom + cutoff + debris, 2.5)
    if far:
        dry = lowpass(dry, 600)
    return trim_silence(room(dry, 80, 100, -3 if far else -6, 20 if far else 0, 1.5))


def door():
    # A heavy door swinging: a low hinge creak, then the knock of the end stop.
    n = 1.2
    t = seconds(n)
    creak_f = 180 + 60 * np.sin(2 * math.pi * 1.3 * t)
    creak = np.sin(2 * math.pi * np.cumsum(creak_f) / RATE)
    creak = bandpass(np.sign(creak) * (np.random.default_rng(91).random(len(t)) > 0.6), 900, 2) * 0.6
    env = np.minimum(1, t / 0.1) * np.clip((1.0 - t) / 0.2, 0, 1)
    out = creak * env
    out = place(out, lowpass(noise(0.3, 92), 300) * decay(0.3, 0.05) * 2.5, 1.0)
    return trim_silence(room(out, 40, 50, -8, 0, 0.4))


def alarm():
    # A two-tone siren, one second, whole periods in both halves so that it loops without a click.
    t = seconds(1.0)
    f = np.where(t < 0.5, 880.0, 660.0)
    ph = 2 * math.pi * np.cumsum(f) / RATE
    return np.sin(ph) + np.sin(3 * ph) / 3 + np.sin(5 * ph) / 5


def chime():
    # The checkpoint: two bell-like notes a fifth apart.
    out = silence(1.2)
    for at, f in ((0.0, 880.0), (0.14, 1318.5)):
        n = 1.0
        t = seconds(n)
        bell = (np.sin(2 * math.pi * f * t) + 0.4 * np.sin(2 * math.pi * 2.76 * f * t) * np.exp(-t / 0.1)) * decay(n, 0.35)
        out = place(out, bell, at, 0.6)
    return fade_out(out, 0.1)


def tally():
    out = silence(0.6)
    for k in range(8):
        out = place(out, tick(100 + k, 1400 + 90 * k, 0.03, 1.0, 0.05), 0.07 * k)
    return out


def jump():
    # Leaving the ground: a cloth-and-gear rustle.
    n = 0.25
    return bandpass(noise(n, 95), 1600, 0.8) * np.sin(math.pi * seconds(n) / n) ** 2


def land(surface=None):
    # Both feet coming down hard, the second just after the first: on one surface, or (the plain
    # landing) concrete then the softer grass.
    first, second = (surface, surface) if surface else ("concrete", "grass")
    seed = 97 + (sorted(SURFACES).index(surface) * 2 + 2 if surface else 0)
    return trim_silence(place(footstep(first, seed, 1.5), footstep(second, seed + 1, 1.2), 0.02, 0.6))


def body_fall(seed=105):
    # A body coming down on the ground: a deep, soft thump of the torso (no ring: flesh and cloth),
    # the gear on it rattling just after, and a short scrape of cloth as it settles.
    n = 0.7
    thump = sweep(n, 95, 48, 0.08) * decay(n, 0.07, attack=0.003)
    thud = lowpass(noise(n, seed), 420) * decay(n, 0.05, attack=0.002)
    gear = bandpass(noise(0.12, seed + 1), 2400, 1.5) * decay(0.12, 0.025)
    cloth = bandpass(noise(0.3, seed + 2), 1100, 0.7) * np.sin(math.pi * seconds(0.3) / 0.3) ** 2
    dry = place(silence(n), thump, 0, 1.0)
    dry = place(dry, thud, 0, 1.4)
    dry = place(dry, gear, 0.035, 0.25)
    dry = place(dry, cloth, 0.06, 0.18)
    return trim_silence(room(soft_clip(dry, 1.4), 20, 20, -14, 0, 0.25))


def world_sounds():
    out = {}
    for s in SURFACES:
        out[f"steps_{s}_walk"] = steps_loop(s, 0.5, 0.8)
        out[f"steps_{s}_run"] = steps_loop(s, 0.33, 1.2)
        out[f"land_{s}"] = land(s)
    for s in ("concrete", "dirt", "wood", "metal", "water", "snow", "flesh"):
        out[f"impact_{s}"] = impact(s, 300 + len(s))
    out["whiz"] = whiz()
    out["explosion"] = explosion()
    out["explosion_far"] = explosion(far=True)
    out["door"] = door()
    out["alarm"] = alarm()
    out["chime"] = chime()
    out["tally"] = tally()
    out["jump"] = jump()
    out["land"] = land()
    out["body_fall"] = body_fall()
    return out


# ---------------------------------------------------------------------------------------------
# Voices: no words. A glottal pulse train through a vocal tract's formants, for the soldiers
# through a radio's band and crackle; for the zombies lower, rougher and wetter.


def voice(length, pitch, vowel, seed, rough=0.0, breath=0.2):
    """`pitch(t)` in Hz, `vowel`: formant bands; `rough` adds an irregular throat rattle."""
    t = seconds(length)
    f = pitch(t) * (1 + 0.02 * np.sin(2 * math.pi * 5.5 * t))
    if rough:
        f = f * (1 + rough * lowpass(noise(length, seed), 40) * 6)
    ph = np.cumsum(f) / RATE
    pulse = 2 * (ph % 1.0) - 1
    src = pulse + breath * noise(length, seed + 1)
    if rough:
        src *= 1 + rough * 3 * np.sin(2 * math.pi * 31 * t)
    return formants(src, vowel)


AH = [(700, 6, 1.0), (1200, 8, 0.6), (2600, 10, 0.25)]
OH = [(450, 6, 1.0), (800, 8, 0.6), (2500, 10, 0.2)]
EH = [(550, 6, 1.0), (1800, 8, 0.5), (2500, 10, 0.25)]
UH = [(350, 5, 1.0), (650, 6, 0.7), (2300, 10, 0.15)]


def envelope(length, attack, release):
    t = seconds(length)
    return np.minimum(1, t / attack) * np.clip((length - t) / release, 0, 1)


def radio(x, seed):
    """A field radio: a narrow band, a little distortion, crackle and a squelch at each end."""
    band = bandpass(highpass(x, 400), 1500, 0.8)
    band = soft_clip(band / max(1e-9, np.max(np.abs(band))) * 2.5, 1.0)
    crackle = noise(len(x) / RATE, seed) * (np.random.default_rng(seed).random(len(x)) > 0.997) * 0.6
    hiss = bandpass(noise(len(x) / RATE, seed + 1), 2500, 0.7) * 0.04
    squelch = bandpass(noise(0.06, seed + 2), 2000, 1.0) * decay(0.06, 0.02) * 0.5
    out = place(place(band + crackle + hiss, squelch, 0.0), squelch, len(x) / RATE - 0.06)
    return out


def soldier_alert(seed=501):
    # A sharp call, two syllables rising then falling, through the radio.
    n = 0.7
    p = lambda t: np.where(t < 0.3, 170 + 120 * t, 190 - 60 * (t - 0.3))
    v = voice(n, p, AH, seed) * envelope(n, 0.02, 0.1)
    v *= 0.55 + 0.45 * (np.abs(seconds(n) - 0.3) > 0.04)
    return radio(v, seed)


def soldier_pain(seed=511):
    n = 0.45
    v = voice(n, lambda t: 260 - 160 * t, EH, seed, rough=0.05, breath=0.4) * envelope(n, 0.01, 0.2)
    return trim_silence(v)


def soldier_grunt(seed=515):
    # The breath knocked out by a hit: a short, low, closed grunt, shorter and softer than the cry.
    n = 0.22
    v = voice(n, lambda t: 150 - 120 * t, UH, seed, rough=0.1, breath=0.7) * envelope(n, 0.008, 0.12)
    return trim_silence(v)


def soldier_death(seed=521):
    n = 0.9
    v = voice(n, lambda t: 210 * np.exp(-t / 0.5) + 70, OH, seed, rough=0.08, breath=0.5) * envelope(n, 0.02, 0.5)
    return trim_silence(v)


def zombie_groan(seed, length=1.6, base=85):
    p = lambda t: base + 20 * np.sin(2 * math.pi * t / length) + 8 * np.sin(2 * math.pi * 3.1 * t)
    v = voice(length, p, UH, seed, rough=0.25, breath=0.6) * envelope(length, 0.25, 0.5)
    return trim_silence(room(lowpass(v, 2000), 30, 30, -12, 0, 0.3))


def zombie_lunge(seed=541):
    n = 0.6
    v = voice(n, lambda t: 120 + 160 * t, AH, seed, rough=0.3, breath=0.9) * envelope(n, 0.03, 0.15)
    return trim_silence(soft_clip(v / np.max(np.abs(v)) * 2, 2))


def zombie_snarl(seed=545):
    # The leap's snarl: a rasping intake that breaks into a rough, rising growl.
    n = 0.75
    rasp = bandpass(noise(0.18, seed + 3), 1800, 0.6) * np.sin(math.pi * seconds(0.18) / 0.18) ** 2
    v = voice(0.6, lambda t: 95 + 140 * t - 60 * t * t, AH, seed, rough=0.45, breath=1.0) * envelope(0.6, 0.02, 0.2)
    v = soft_clip(v / np.max(np.abs(v)) * 2.5, 2.5)
    return trim_silence(place(place(silence(n), rasp, 0, 0.5), v, 0.12, 1.0))


def zombie_attack(seed=551):
    n = 0.5
    v = voice(n, lambda t: 150 - 40 * t, AH, seed, rough=0.35, breath=0.8) * envelope(n, 0.01, 0.2)
    swipe = bandpass(noise(0.2, seed + 5), 1200, 0.7) * np.sin(math.pi * seconds(0.2) / 0.2) ** 2
    return trim_silence(place(soft_clip(v / np.max(np.abs(v)) * 2, 2), swipe, 0.15, 0.8))


def boss_roar(seed=561):
    n = 2.2
    p = lambda t: 60 + 25 * np.sin(math.pi * t / n)
    v = voice(n, p, AH, seed, rough=0.4, breath=0.7) * envelope(n, 0.15, 0.8)
    sub = np.sin(2 * math.pi * np.cumsum(p(seconds(n)) / 2) / RATE) * envelope(n, 0.2, 0.8) * 0.5
    return trim_silence(room(soft_clip(v / np.max(np.abs(v)) * 2.5 + sub, 2.5), 70, 90, -6, 10, 0.8))


def enemy_sounds():
    return {
        "soldier_alert": soldier_alert(),
        "soldier_pain": soldier_pain(),
        "soldier_death": soldier_death(),
        "zombie_idle": zombie_groan(531),
        "zombie_idle_2": zombie_groan(532, 1.9, 72),
        "zombie_lunge": zombie_lunge(),
        "zombie_snarl": zombie_snarl(),
        "soldier_grunt": soldier_grunt(),
        "zombie_attack": zombie_attack(),
        "zombie_pain": zombie_groan(533, 0.6, 110),
        "boss_roar": boss_roar(),
        "hurt": soldier_pain(519),
    }


def ambient_sounds():
    """The maps' beds: eight-second loops."""
    out = {}
    n = 8.5
    t = seconds(n)
    gust = 0.55 + 0.3 * np.sin(2 * math.pi * t / 4.0) + 0.15 * np.sin(2 * math.pi * t / 1.6 + 1.3)
    out["ambient_wind"] = gust * (lowpass(noise(n, 601), 220) * 2 + bandpass(noise(n, 602), 900, 0.7))
    leaves = bandpass(noise(n, 611), 3000, 0.6) * (0.5 + 0.35 * np.sin(2 * math.pi * t / 8))
    stream = lowpass(noise(n, 612), 400) * (0.8 + 0.2 * np.sin(2 * math.pi * t * 3))
    forest = 0.6 * leaves + 0.9 * stream
    for at, f0 in ((0.9, 4200), (2.6, 3600), (4.4, 4600), (6.3, 3900)):
        for k in range(3):
            forest = place(forest, sweep(0.08, f0, f0 * 0.8, 0.03) * decay(0.08, 0.025) * 0.25, at + 0.11 * k)
    out["ambient_forest"] = forest[: len(t)]
    hum = 2 * math.pi * 50 * t
    beat = np.mod(t, 0.5)
    pulses = np.where(beat < 0.12, np.maximum(0, np.sin(2 * math.pi * beat / 0.03)), 0)
    out["ambient_night"] = (0.18 * (np.sin(hum) + 0.4 * np.sin(2 * hum)) +
                            0.12 * (0.6 + 0.4 * np.sin(2 * math.pi * t / 4)) * pulses * np.sin(2 * math.pi * 4300 * t) +
                            2.0 * lowpass(noise(n, 621), 90))
    for k, v in out.items():
        # Fold the last half second onto the start: the loop joins without a seam.
        m = int(0.5 * RATE)
        body = v[:-m].copy()
        w = np.linspace(0, 1, m)
        body[:m] = body[:m] * w + v[-m:] * (1 - w)
        out[k] = body
    return out
