"""A neural voice, loaded by name from the model hub or from a folder, speaking one line."""

import json
from pathlib import Path

import numpy as np
import onnx
import onnxruntime
from piper import PiperVoice, SynthesisConfig
from piper.config import PiperConfig


def model_files(voice: dict):
    """The voice's model and its settings file: {"folder": DIR, "model": NAME} for a voice of
    one's own, {"repo": ..., "revision": ..., "model": PATH} for one from the hub."""
    if "folder" in voice:
        onnx_path = Path(voice["folder"]).expanduser() / f"{voice['model']}.onnx"
        return onnx_path, Path(f"{onnx_path}.json")
    from huggingface_hub import hf_hub_download

    onnx_path = hf_hub_download(voice["repo"], f"{voice['model']}.onnx", revision=voice["revision"])
    config = hf_hub_download(voice["repo"], f"{voice['model']}.onnx.json", revision=voice["revision"])
    return Path(onnx_path), Path(config)


class Speaker:
    def __init__(self, voice: dict):
        model_path, config_path = model_files(voice)
        self.config = PiperConfig.from_dict(json.loads(config_path.read_text(encoding="utf-8")))
        self.rate = self.config.sample_rate
        self.speaker = voice.get("speaker")
        # The model draws its noise from random nodes that take no seed from outside: each is
        # given one, so that a take of a line sounds the same every time it is made.
        self.model = onnx.load(str(model_path))
        self.random_nodes = [n for n in self.model.graph.node if n.op_type.startswith("Random")]
        self.takes = {}

    def _voice(self, take: int) -> PiperVoice:
        if take not in self.takes:
            for i, node in enumerate(self.random_nodes):
                for attribute in [a for a in node.attribute if a.name == "seed"]:
                    node.attribute.remove(attribute)
                node.attribute.append(onnx.helper.make_attribute("seed", float(1000 * take + i)))
            self.takes[take] = self.model.SerializeToString()
        # A new session a line: a random node's draws go on from where its last run left them.
        # One thread: split over several, the sums come out in another order from run to run and
        # the voice with them, a little. The tool makes lines side by side in processes instead.
        options = onnxruntime.SessionOptions()
        options.log_severity_level = 3
        options.intra_op_num_threads = 1
        options.inter_op_num_threads = 1
        session = onnxruntime.InferenceSession(self.takes[take], sess_options=options,
                                               providers=["CPUExecutionProvider"])
        return PiperVoice(config=self.config, session=session)

    def say(self, text: str, style: dict, gap_ms: float, take: int) -> np.ndarray:
        """The line as float samples at `self.rate`, its sentences joined by a short pause; the
        same line, style and take give the same samples."""
        config = SynthesisConfig(
            speaker_id=self.speaker,
            length_scale=style["length_scale"],
            noise_scale=style["noise_scale"],
            noise_w_scale=style["noise_w"],
            normalize_audio=False,
        )
        gap = np.zeros(int(self.rate * gap_ms / 1000))
        parts = []
        for chunk in self._voice(take).synthesize(text, syn_config=config):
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
