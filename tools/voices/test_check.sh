#!/usr/bin/env bash
# The intelligibility check as part of ./test: sets up the recogniser where the package registry
# and the model hub answer, hears every committed voice clip and fails on a misheard line. Where
# either cannot be had it says so and skips; it never skips silently. It hears with the small
# recogniser, which takes about 5 minutes on 15 cores; with fewer than 8 it would take most of the
# suite's time, so there it skips unless TT_VOICE_CHECK_MODEL names a recogniser to use.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
model=${TT_VOICE_CHECK_MODEL:-openai/whisper-small}
cores=$(nproc 2>/dev/null || echo 2)
if [ -z "${TT_VOICE_CHECK_MODEL:-}" ] && [ "$cores" -lt 8 ]; then
  echo "voice intelligibility check: skipped, $cores cores are too few for $model in the suite (run tools/voices/check)"
  exit 0
fi
if ! venv=$("$here/setup" --check 2>"${TMPDIR:-/tmp}/tt-voice-setup.log" | tail -1); then
  echo "voice intelligibility check: skipped, the recogniser could not be installed:"
  tail -n 3 "${TMPDIR:-/tmp}/tt-voice-setup.log"
  exit 0
fi

PYTHONPATH="$here" "$venv/bin/python" -m voicetool.check --model "$model" --quiet
status=$?
if [ $status -eq 3 ]; then
  echo "voice intelligibility check: skipped, $model could not be loaded from the model hub"
  exit 0
fi
[ $status -eq 0 ] && echo "voice intelligibility check: passed ($model)" || echo "voice intelligibility check: FAILED ($model)"
exit $status
