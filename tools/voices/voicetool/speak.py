"""A neural voice, loaded by name from the model hub or from a folder, speaking one line."""

from pathlib import Path

import numpy as np
import onnxruntime
from piper import PiperVoice, SynthesisConfig


def model_files(voice: dict):
    """The voice's model and its settings file: {"folder": DIR, "model": NAME} for a voice of
    one's own, {"repo": ..., "revision": ..., "model": PATH} for one from the hub."""
    if "folder" in voice:
        onnx = Path(voice["folder"]).expanduser() / f"{voice['model']}.onnx"
        return onnx, Path(f"{onnx}.json")
    from huggingface_hub import hf_hub_download

    onnx = hf_hub_download(voice["repo"], f"{voice['model']}.onnx", revision=voice["revision"])
    config = hf_hub_download(voice["repo"], f"{voice['model']}.onnx.json", revision=voice["revision"])
    return Path(onnx), Path(config)


class Speaker:
    def __init__(self, voice: dict):
        onnx, config = model_files(voice)
        self.voice = PiperVoice.load(onnx, config_path=config)
        self.rate = self.voice.config.sample_rate
        self.speaker = voice.get("speaker")

    def say(self, text: str, style: dict, gap_ms: float, seed: int) -> np.ndarray:
        """The line as float samples at `self.rate`, its sentences joined by a short pause. The
        model's noise is seeded, so the same line and style give the same clip."""
        onnxruntime.set_seed(seed)
        config = SynthesisConfig(
            speaker_id=self.speaker,
            length_scale=style["length_scale"],
            noise_scale=style["noise_scale"],
            noise_w_scale=style["noise_w"],
            normalize_audio=False,
        )
        gap = np.zeros(int(self.rate * gap_ms / 1000))
        parts = []
        for chunk in self.voice.synthesize(text, syn_config=config):
            if parts:
                parts.append(gap)
            parts.append(self._audible(chunk.audio_float_array.astype(np.float64)))
        if not parts:
            raise ValueError(f"the voice said nothing for {text!r}")
        return np.concatenate(parts)

    def _audible(self, x: np.ndarray) -> np.ndarray:
        """One sentence without the model's silence around it (20 ms kept at either end), so
        that the pause between sentences is the one asked for."""
        peak = float(np.max(np.abs(x))) if len(x) else 0.0
        loud = np.nonzero(np.abs(x) > peak * 10 ** (-45 / 20))[0]
        if peak == 0 or loud.size == 0:
            return x
        margin = int(self.rate * 0.020)
        return x[max(0, loud[0] - margin):loud[-1] + 1 + margin]
