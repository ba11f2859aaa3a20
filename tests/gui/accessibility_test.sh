#!/usr/bin/env bash
# Runs accessibility_test.py on a session bus of its own, with Debian's python3
# (which holds python3-pyatspi). Arguments: the editor, and --korean or nothing.
set -euo pipefail
for tool in dbus-run-session /usr/bin/python3 Xvfb; do
  if ! command -v "$tool" >/dev/null; then
    exec "$(dirname "$0")/../../scripts/missing-tool" "$tool is not installed"
  fi
done
if [ ! -x /usr/libexec/at-spi-bus-launcher ]; then
  exec "$(dirname "$0")/../../scripts/missing-tool" "at-spi2-core is not installed"
fi
exec dbus-run-session -- /usr/bin/python3 "$(dirname "$0")/accessibility_test.py" "$@" 2> >(grep -v -e '^dbus-daemon' -e 'SpiRegistry daemon' >&2)
