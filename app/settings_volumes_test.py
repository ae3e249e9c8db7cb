#!/usr/bin/env python3
"""The grown-ups' volumes as the mixed output carries them: on the Settings page each of the voice,
the music and the effects is set to a step, and the sample that step plays (a line of the voice, a
moment of the menu's song, a pop) is measured in --audio-out against the same sample at full.

settings_volumes_test.py BINARY CONTENT_DIR
"""
import json
import math
import os
import struct
import subprocess
import sys
import tempfile
import wave

GAINS = [0.0, 0.1, 0.25, 0.5, 1.0]
# Each channel: its controls' prefix, and the part of the sample measured, from the tap (seconds).
CHANNELS = {"Voice": (0.05, 1.0), "Music": (0.3, 2.2), "Effects": (0.0, 0.25)}


class App:
    def __init__(self, binary, content, work, name):
        self.wav = os.path.join(work, name + ".wav")
        self.proc = subprocess.Popen(
            [binary, "--headless", "--content", content, "--prefs", os.path.join(work, name + ".sqlite3"), "--seed", "1",
             "--clock", "2024-01-01T09:00:00Z", "--audio-out", self.wav],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def do(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        answer = self.proc.stdout.readline().strip()
        if not answer.startswith("ok"):
            raise SystemExit(f"'{line}' was answered '{answer}'")
        return json.loads(answer[3:]) if answer.startswith("ok ") else None

    def fields(self, name):
        return self.do("dump " + name)["components"][0]["fields"]

    def now(self):
        return self.do("dump")["t"]

    def quit(self):
        self.do("quit")
        self.proc.wait(timeout=60)


def open_settings(app):
    app.do("tap @MainMenuUIMngr.WelcomeParentsStart")
    # The screens' music off: the menu's song is heard only as the music volume's sample.
    app.do("tap MusicButton")
    app.do("press ParentsGate")
    app.do("wait 3.2")
    app.do("release")
    task = app.fields("GateMngr")
    for number in task["order"]:
        app.do("tap GateTaskButton%d" % (task["shown"].index(number) + 1))
    app.do("tap SettingsButton")


def session(binary, content, work, name, steps):
    """Sets each channel to its step; returns, per channel, the app's time of the tap that played
    the measured sample, and the wave file."""
    app = App(binary, content, work, name)
    open_settings(app)
    taps = {}
    for channel, step in steps.items():
        for _ in range(4 - step - 1):
            app.do(f"tap {channel}VolumeDown")
        app.do("wait 3")
        taps[channel] = app.now()
        app.do(f"tap {channel}VolumeDown" if step < 4 else f"tap {channel}VolumeUp")
        app.do("wait 3")
    prefs = app.do("prefs")
    app.quit()
    return taps, app.wav, prefs


def rms(path, start, end):
    with wave.open(path) as w:
        rate = w.getframerate()
        w.setpos(int(start * rate))
        frames = w.readframes(int((end - start) * rate))
    samples = struct.unpack("<%dh" % (len(frames) // 2), frames)
    return math.sqrt(sum(s * s for s in samples) / max(1, len(samples))) / 32768.0


def main():
    binary, content = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        full_taps, full_wav, _ = session(binary, content, work, "full", {c: 4 for c in CHANNELS})
        reference = {c: rms(full_wav, full_taps[c] + a, full_taps[c] + b) for c, (a, b) in CHANNELS.items()}
        for c, level in reference.items():
            if level < 0.01:
                failures.append(f"{c} at full: the sample is not heard ({level:.4f} RMS)")
        # The screens' music switch is off: the music's sample stops again, whatever its volume.
        after = rms(full_wav, full_taps["Music"] + 2.7, full_taps["Music"] + 3.0)
        if after > 1e-4:
            failures.append(f"the music went on after its sample with the switch off ({after:.4f} RMS)")
        for case, steps in {"low": {"Voice": 2, "Music": 1, "Effects": 0}, "mixed": {"Voice": 0, "Music": 3, "Effects": 2}}.items():
            taps, wav, prefs = session(binary, content, work, case, steps)
            for c, (a, b) in CHANNELS.items():
                kept = prefs.get(f"Settings{c}Volume")
                if kept != steps[c]:
                    failures.append(f"{case}: {c} is stored as {kept}, not {steps[c]}")
                level = rms(wav, taps[c] + a, taps[c] + b)
                want = GAINS[steps[c]]
                if want == 0:
                    ok = level < 1e-4
                    said = f"{level:.6f} RMS, want silence"
                else:
                    db = 20 * math.log10(max(level, 1e-9) / reference[c])
                    want_db = 20 * math.log10(want)
                    ok = abs(db - want_db) <= 1.0
                    said = f"{db:+.1f} dB against full, want {want_db:+.1f} dB"
                print(f"{case}: {c} at step {steps[c]}: {said}")
                if not ok:
                    failures.append(f"{case}: {c} at step {steps[c]}: {said}")
    for f in failures:
        print("FAIL " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
