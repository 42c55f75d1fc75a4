#!/usr/bin/env bash
# scripts/rtmp stop with pid files that name processes it did not start (a
# stale folder after a reboot) must leave those processes alone.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
dir=$(mktemp -d)
trap 'kill "$other" 2>/dev/null || true; rm -rf "$dir"' EXIT
sleep 300 &
other=$!
echo 19350 >"$dir/rtmp.port"
echo "$other" >"$dir/nginx.pid"
echo "$other" >"$dir/publish-test.pid"
VELTORA_RTMP_DIR="$dir" "$root/scripts/rtmp" stop
VELTORA_RTMP_DIR="$dir" "$root/scripts/rtmp" unpublish test
if ! kill -0 "$other" 2>/dev/null; then
  echo "FAIL: scripts/rtmp stopped an unrelated process" >&2
  exit 1
fi
[ ! -e "$dir/nginx.pid" ] || { echo "FAIL: stale pid file kept" >&2; exit 1; }
