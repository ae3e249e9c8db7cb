#!/usr/bin/env python3
"""tap_to_sound.py X Y N [SINK]: clicks the display's point X,Y N times, at random gaps, and
times each click to the first loud sample the sound server's null sink plays after it (read
back from the sink's monitor in 2 ms blocks, each stamped as it arrives). Prints one line:
clicks, how many were heard, and the median, least and most delay in ms; exits 2 when none
was heard. Needs parec (pulseaudio-utils) and xdotool, with DISPLAY and PULSE_SERVER set."""
import random, statistics, subprocess, sys, threading, time, array

x, y, n = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
sink = sys.argv[4] if len(sys.argv) > 4 else 'nullsink'
RATE = 48000
rec = subprocess.Popen(['parec', '-d', sink + '.monitor', '--raw', '--format=s16le', '--rate=%d' % RATE,
                        '--channels=1', '--latency-msec=2'], stdout=subprocess.PIPE, bufsize=0)
stamps = []  # (monotonic time of the block's last sample, index of the sample after it)
samples = array.array('h')
stop = False

def read():
    while not stop:
        block = rec.stdout.read(192)
        if not block:
            break
        now = time.monotonic()
        part = array.array('h')
        part.frombytes(block[:len(block) // 2 * 2])
        samples.extend(part)
        stamps.append((now, len(samples)))

reader = threading.Thread(target=read, daemon=True)
reader.start()
time.sleep(1.0)
clicks = []
subprocess.run(['xdotool', 'mousemove', str(x), str(y)], check=True)
for _ in range(n):
    time.sleep(random.uniform(0.6, 0.9))
    clicks.append(time.monotonic())
    subprocess.run(['xdotool', 'click', '1'], check=True)
time.sleep(0.8)
stop = True
rec.terminate()
reader.join(timeout=2)

def sample_time(index):
    # The arrival of the block holding the sample, less the samples that came after it in it.
    for stamp, end in stamps:
        if end > index:
            return stamp - (end - 1 - index) / RATE
    return None

delays = []
threshold = 0.05 * 32768
for c in clicks:
    # The first loud sample after the click (searching from the sample heard at that moment).
    start = next((end for stamp, end in stamps if stamp >= c), None)
    if start is None:
        continue
    start = max(0, start - int(0.004 * RATE))
    hit = next((i for i in range(start, min(len(samples), start + RATE // 4)) if abs(samples[i]) > threshold), None)
    if hit is not None:
        delays.append((sample_time(hit) - c) * 1000)
if not delays:
    print('no sound heard after the clicks')
    sys.exit(2)
delays.sort()
print('clicks %d heard %d  median %.1f ms  min %.1f  max %.1f' % (n, len(delays), statistics.median(delays), delays[0], delays[-1]))
