#!/bin/sh
# kora as the modules run it: a program on its own; the stand-in is Python.
exec "${FAKE_KORA_PYTHON:-python3}" "$(dirname "$0")/fake_kora.py" "$@"
