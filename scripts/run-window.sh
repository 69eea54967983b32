#!/usr/bin/env bash
# Starts the window, or explains how to use the command-line tool when there
# is no display to show it on.
set -euo pipefail
build=${1:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" = "" ]; then
  echo "No display found; try the command-line tool: $build/cli/quorvane-cli fetch http://example.com/ | $build/cli/quorvane-cli links page --base http://example.com/"
  exit 0
fi
exec "$build/app/quorvane"
