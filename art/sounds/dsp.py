"""The building blocks of the project's sound synthesiser: noise, tones, envelopes, filters,
room tails through sox, loudness measurement and normalisation, WAV and Ogg Vorbis export.

Everything is seeded: the same sources give the same sounds on every run (up to the encoder).
"""
import math
import os
import subprocess
import tempfile
import wave

import numpy as np

RATE = 32000          # effects: mono at 32 kHz
MUSIC_RATE = 22050    # music: stereo at 22.05 kHz

# Loudness: the RMS of the loudest 400 ms window of a sound (its short-term level), in dBFS.
# Every effect is brought to EFFECT_TARGET_DB, music to MUSIC_TARGET_DB (6 dB under the effects);
# no peak may exceed PEAK_LIMIT_DB after encoding. tests/engine/audio checks the exported files
# against the same figures (sound_content_test.cpp).
WINDOW_S = 0.4
EFFECT_TARGET_DB = -20.0
MUSIC_TARGET_DB = -26.0
PEAK_LIMIT_DB = -1.0
PEAK_BUILD_DB = -3.5  # head room left for the encoder's ripple


def seconds(n, rate=RATE):
    return np.arange(int(round(n * rate))) / rate


def silence(s, rate=RATE):
    return np.zeros(int(round(s * rate)))


def rng(seed):
    return np.random.default_rng(seed)


def noise(s, seed, rate=RATE):
    return rng(seed).uniform(-1, 1, int(round(s * rate)))


def place(dst, src, at, gain=1.0, rate=RATE):
    """Adds `src` into `dst` from `at` seconds on (growing `dst` if needed); returns `dst`."""
    i = int(round(at * rate))
    end = i + len(src)
    if end > len(dst):
        dst = np.concatenate([dst, np.zeros(end - len(dst))])
    dst[i:end] += gain * src
    return dst


def decay(s, tau, attack=0.0005, rate=RATE):
    """An envelope: a short linear attack, then exponential decay with time constant `tau`."""
    t = seconds(s, rate)
    env = np.exp(-t / tau)
    if attack > 0:
        env *= np.minimum(1.0, t / attack)
    return env


def sweep(s, f0, f1, glide, rate=RATE, shape="sine"):
    """A tone gliding exponentially from f0 to f1 with time constant `glide`."""
    t = seconds(s, rate)
    f = f1 + (f0 - f1) * np.exp(-t / glide)
    ph = 2 * math.pi * np.cumsum(f) / rate
    if shape == "saw":
        return 2 * ((ph / (2 * math.pi)) % 1.0) - 1
    if shape == "tri":
        return 2 * np.abs(2 * ((ph / (2 * math.pi)) % 1.0) - 1) - 1
    return np.sin(ph)


def _biquad(x, b0, b1, b2, a1, a2):
    y = np.empty_like(x)
    x1 = x2 = y1 = y2 = 0.0
    for i, v in enumerate(x.tolist()):
        o = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, o
        y[i] = o
    return y


def _rbj(kind, f, q, rate):
    w = 2 * math.pi * min(f, rate * 0.49) / rate
    c, s = math.cos(w), math.sin(w)
    al = s / (2 * q)
    if kind == "lp":
        b = ((1 - c) / 2, 1 - c, (1 - c) / 2)
    elif kind == "hp":
        b = ((1 + c) / 2, -(1 + c), (1 + c) / 2)
    else:  # band-pass, 0 dB peak
        b = (al, 0.0, -al)
    a0 = 1 + al
    return (b[0] / a0, b[1] / a0, b[2] / a0, -2 * c / a0, (1 - al) / a0)


def lowpass(x, f, q=0.707, rate=RATE):
    return _biquad(x, *_rbj("lp", f, q, rate))


def highpass(x, f, q=0.707, rate=RATE):
    return _biquad(x, *_rbj("hp", f, q, rate))


def bandpass(x, f, q=1.0, rate=RATE):
    return _biquad(x, *_rbj("bp", f, q, rate))


def formants(x, bands, rate=RATE):
    """A voice's vocal tract: parallel band-passes at (frequency, q, gain)."""
    return sum(g * bandpass(x, f, q, rate) for f, q, g in bands)


def soft_clip(x, drive=1.0):
    return np.tanh(drive * x) / math.tanh(drive) if drive > 0 else x


def read_wav(path):
    with wave.open(path, "rb") as w:
        ch, rate, n = w.getnchannels(), w.getframerate(), w.getnframes()
        data = np.frombuffer(w.readframes(n), dtype="<i2").astype(np.float64) / 32768.0
    return (data.reshape(-1, ch) if ch > 1 else data), rate


def write_wav(path, x, rate=RATE):
    x = np.asarray(x)
    ch = 1 if x.ndim == 1 else x.shape[1]
    pcm = np.clip(np.round(x * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(ch)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def sox(x, *effects, rate=RATE):
    """Runs `x` through a chain of sox effects (a room's reverb, say) and returns the result. The
    signal is scaled down first so that nothing clips inside sox, and scaled back after."""
    peak = max(float(np.max(np.abs(x))), 1e-9)
    with tempfile.TemporaryDirectory() as d:
        src, dst = os.path.join(d, "in.wav"), os.path.join(d, "out.wav")
        write_wav(src, x * (0.25 / peak), rate)
        subprocess.run(["sox", "-q", src, dst, *map(str, effects)], check=True)
        y, _ = read_wav(dst)
    return y * (peak / 0.25)


def room(x, reverberance, room_scale, wet_db=0.0, pre_delay_ms=0, tail=1.0, rate=RATE):
    """`x` with a room's reverb (sox reverb), its tail `tail` seconds long; mono in and out."""
    padded = np.concatenate([x, np.zeros(int(tail * rate))])
    y = sox(padded, "reverb", reverberance, 50, room_scale, 100, pre_delay_ms, max(-10.0, min(10.0, wet_db)), rate=rate)
    if y.ndim > 1:
        y = y.mean(axis=1)
    return y


def fade_out(x, s, rate=RATE):
    n = min(len(x), int(s * rate))
    if n > 0:
        x = x.copy()
        x[-n:] *= np.linspace(1, 0, n) ** 2
    return x


def trim_silence(x, floor_db=-70.0, rate=RATE):
    """Cuts the inaudible end of a sound."""
    floor = 10 ** (floor_db / 20) * max(float(np.max(np.abs(x))), 1e-9)
    idx = np.nonzero(np.abs(x) > floor)[0]
    end = int(idx[-1]) + 1 if len(idx) else len(x)
    return fade_out(x[: end + int(0.01 * rate)], 0.02, rate)


def loudness_db(x, rate):
    """The measure of the set: RMS of the loudest WINDOW_S window, all channels together, dBFS."""
    sq = x ** 2 if x.ndim == 1 else (x ** 2).mean(axis=1)
    n = max(1, min(len(sq), int(WINDOW_S * rate)))
    c = np.concatenate([[0.0], np.cumsum(sq)])
    best = float(np.max(c[n:] - c[:-n])) / n
    return 10 * math.log10(max(best, 1e-20))


def normalise(x, target_db, rate, peak_db=PEAK_BUILD_DB):
    """Gain to `target_db`; where the peaks would then pass `peak_db`, the peaks are rounded off
    (a soft limiter) and the gain found again."""
    limit = 10 ** (peak_db / 20)
    y = np.asarray(x, dtype=np.float64)
    for _ in range(8):
        y = y * 10 ** ((target_db - loudness_db(y, rate)) / 20)
        peak = float(np.max(np.abs(y)))
        if peak <= limit:
            return y
        # Soft knee from half the limit up: shapes only the loudest peaks.
        knee = 0.5 * limit
        over = np.abs(y) > knee
        y = y.copy()
        y[over] = np.sign(y[over]) * (knee + (limit - knee) * np.tanh((np.abs(y[over]) - knee) / (limit - knee)))
    return np.clip(y, -limit, limit)


def export(path_ogg, x, rate, target_db, quality):
    """Normalises `x` and writes it as Ogg Vorbis at `quality` (oggenc -q). The encoder's ripple can
    lift a sharp transient's peak: the file is decoded again and, while its peak passes
    PEAK_LIMIT_DB, made again with that much more head room."""
    peak_db = PEAK_BUILD_DB
    # No offset and no rumble below hearing: they cost head room and a phone's speaker cannot play them.
    x = highpass(x, 30, rate=rate) if np.ndim(x) == 1 else np.stack([highpass(x[:, c], 30, rate=rate) for c in range(x.shape[1])], axis=1)
    with tempfile.TemporaryDirectory() as d:
        wav, back = os.path.join(d, "x.wav"), os.path.join(d, "back.wav")
        for _ in range(6):
            write_wav(wav, normalise(x, target_db, rate, peak_db), rate)
            subprocess.run(["oggenc", "-Q", "-q", str(quality), "--resample", str(rate), "-o", path_ogg, wav],
                           check=True)
            subprocess.run(["oggdec", "-Q", "-o", back, path_ogg], check=True)
            y, _ = read_wav(back)
            over = 20 * math.log10(max(float(np.max(np.abs(y))), 1e-9)) - (PEAK_LIMIT_DB - 0.2)
            if over <= 0:
                return
            peak_db -= over + 0.3
        raise RuntimeError(f"{path_ogg}: the peak stays above {PEAK_LIMIT_DB} dBFS")
