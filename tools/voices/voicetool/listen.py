"""A speech recogniser from the model hub, hearing clips as a listener would (no hint of the text)."""

import os

import numpy as np

DEFAULT_MODEL = "openai/whisper-small"


class Listener:
    def __init__(self, model: str = DEFAULT_MODEL):
        import torch
        from transformers import logging, pipeline

        # Its warnings about generation settings come once a clip and say nothing about the clip.
        logging.set_verbosity_error()

        torch.set_num_threads(max(1, min(8, os.cpu_count() or 1)))
        self.model = model
        self.recognise = pipeline("automatic-speech-recognition", model=model, device="cpu")

    def hear(self, clips: list) -> list:
        """Transcripts of 16 kHz mono clips, in order."""
        inputs = [{"raw": np.asarray(x, dtype=np.float32), "sampling_rate": 16000} for x in clips]
        # Every line is a few words: a cap on the tokens stops a recogniser that runs away
        # repeating itself on a short clip from taking minutes. One clip at a time: in a batch
        # the other clips change the arithmetic a little, and with it a close call.
        out = self.recognise(inputs, batch_size=1,
                             generate_kwargs={"language": "en", "task": "transcribe", "max_new_tokens": 40})
        return [o["text"].strip() for o in out]
