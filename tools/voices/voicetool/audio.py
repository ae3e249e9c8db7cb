"""Cutting, levelling, measuring and encoding a spoken clip: numbers in, mono Opus out."""

import math
import subprocess
import tempfile
import wave
from pathlib import Path

import numpy as np
from scipy import signal


def db(x: float) -> float:
    return 20.0 * math.log10(x) if x > 0 else -200.0


def k_weighting(rate: int):
    """The two K-weighting stages (head shelf, 38 Hz high-pass) at `rate`, as second-order sections."""
    k = math.tan(math.pi * 1681.974450955533 / rate)
    q = 0.7071752369554196
    vh = 10.0 ** (3.999843853973347 / 20.0)
    vb = vh ** 0.4996667741545416
    a0 = 1.0 + k / q + k * k
    shelf = [(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
             1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0]
    k = math.tan(math.pi * 38.13547087602444 / rate)
    q = 0.5003270373238773
    a0 = 1.0 + k / q + k * k
    high_pass = [1.0, -2.0, 1.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0]
    return np.array([shelf, high_pass])


def loudness(x: np.ndarray, rate: int) -> float:
    """Integrated loudness of a mono clip in LUFS: gated 400 ms blocks in 100 ms steps; a clip
    shorter than one block is measured whole."""
    y = signal.sosfilt(k_weighting(rate), x.astype(np.float64))
    step = rate // 10
    steps = len(y) // step
    if steps < 4:
        mean_square = float(np.mean(y * y)) if len(y) else 0.0
        return -0.691 + 10.0 * math.log10(mean_square) if mean_square > 0 else -200.0
    powers = np.array([np.sum(y[i * step:(i + 1) * step] ** 2) for i in range(steps)])
    blocks = np.array([powers[i:i + 4].sum() / (4 * step) for i in range(steps - 3)])
    with np.errstate(divide="ignore"):
        block_lufs = -0.691 + 10.0 * np.log10(blocks)
    kept = blocks[block_lufs > -70.0]
    if kept.size == 0:
        return -200.0
    relative = -0.691 + 10.0 * math.log10(kept.mean()) - 10.0
    kept = blocks[(block_lufs > -70.0) & (block_lufs > relative)]
    return -0.691 + 10.0 * math.log10(kept.mean())


def true_peak(x: np.ndarray) -> float:
    """The peak between the samples too, from four times oversampling, in dBTP."""
    if len(x) == 0:
        return -200.0
    return db(float(np.max(np.abs(signal.resample_poly(x.astype(np.float64), 4, 1)))))


def limit(x: np.ndarray, rate: int, ceiling_db: float) -> np.ndarray:
    """Holds the oversampled peaks under `ceiling_db` with a look-ahead gain that opens again
    over 60 ms: only the few loud syllables that pass the ceiling are touched."""
    ceiling = 10.0 ** (ceiling_db / 20.0)
    over = np.abs(signal.resample_poly(x.astype(np.float64), 4, 1))
    envelope = over[: 4 * len(x)].reshape(-1, 4).max(axis=1)
    if len(envelope) < len(x):
        envelope = np.pad(envelope, (0, len(x) - len(envelope)))
    gain = np.minimum(1.0, ceiling / np.maximum(envelope, 1e-9))
    # The gain falls before a peak arrives (2 ms look-ahead) and rises slowly after it.
    ahead = max(1, int(rate * 0.002))
    gain = np.array([gain[max(0, i - ahead):i + ahead + 1].min() for i in range(len(gain))])
    release = math.exp(-1.0 / (rate * 0.060))
    smoothed = np.empty_like(gain)
    level = 1.0
    for i, g in enumerate(gain):
        level = g if g < level else g + (level - g) * release
        smoothed[i] = level
    return x * smoothed


def edges(x: np.ndarray, threshold_db: float):
    """First and last sample above the threshold, or None for a clip that never passes it."""
    loud = np.nonzero(np.abs(x) > 10.0 ** (threshold_db / 20.0))[0]
    if loud.size == 0:
        return None
    return int(loud[0]), int(loud[-1])


def trim(x: np.ndarray, rate: int, threshold_db: float, lead_ms: float, tail_ms: float) -> np.ndarray:
    """Cuts the clip to `lead_ms` before the first and `tail_ms` after the last sample above
    the threshold, fading both margins with a raised cosine."""
    found = edges(x, threshold_db)
    if found is None:
        raise ValueError("the voice spoke nothing audible")
    return cut(x, rate, *found, lead_ms, tail_ms)


def cut(x: np.ndarray, rate: int, first: int, last: int, lead_ms: float, tail_ms: float) -> np.ndarray:
    """The clip from `lead_ms` before sample `first` to `tail_ms` after sample `last`, both
    margins faded with a raised cosine."""
    lead = int(rate * lead_ms / 1000)
    tail = int(rate * tail_ms / 1000)
    start = max(0, first - lead)
    end = min(len(x), last + 1 + tail)
    y = x[start:end].copy()
    head = first - start
    if head > 0:
        y[:head] *= 0.5 - 0.5 * np.cos(np.pi * np.arange(head) / head)
    fade = end - (last + 1)
    if fade > 0:
        y[len(y) - fade:] *= 0.5 + 0.5 * np.cos(np.pi * (np.arange(fade) + 1) / fade)
    return y


def resample(x: np.ndarray, rate_in: int, rate_out: int) -> np.ndarray:
    g = math.gcd(rate_in, rate_out)
    return signal.resample_poly(x.astype(np.float64), rate_out // g, rate_in // g)


def high_pass(x: np.ndarray, rate: int, hz: float) -> np.ndarray:
    return signal.sosfilt(signal.butter(2, hz, "highpass", fs=rate, output="sos"), x)


def write_wav(path: Path, x: np.ndarray, rate: int) -> None:
    pcm = np.clip(np.round(x * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(pcm.tobytes())


def read_wav(path: Path):
    with wave.open(str(path), "rb") as src:
        rate = src.getframerate()
        channels = src.getnchannels()
        data = np.frombuffer(src.readframes(src.getnframes()), dtype="<i2").astype(np.float64) / 32768.0
    return data.reshape(-1, channels)[:, 0], rate


def encode_opus(x: np.ndarray, rate: int, out: Path, bitrate_kbps: int) -> None:
    """Mono Opus, byte for byte the same on every run (a fixed stream serial, no padding)."""
    with tempfile.TemporaryDirectory() as work:
        wav = Path(work) / "clip.wav"
        write_wav(wav, x, rate)
        part = out.with_suffix(".opus.part")
        subprocess.run(["opusenc", "--quiet", "--bitrate", str(bitrate_kbps), "--serial", "1", "--padding", "0",
                        "--discard-comments", str(wav), str(part)], check=True)
        part.replace(out)


def decode_opus(path: Path, rate: int) -> np.ndarray:
    """The clip as the app hears it, at `rate`."""
    with tempfile.TemporaryDirectory() as work:
        wav = Path(work) / "clip.wav"
        subprocess.run(["opusdec", "--quiet", "--rate", str(rate), "--no-dither", str(path), str(wav)], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        x, _ = read_wav(wav)
    return x
