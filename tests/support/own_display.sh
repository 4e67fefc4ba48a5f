#!/usr/bin/env bash
# Runs one gui test program under an X server of its own, so ctest can run the
# gui tests side by side: each has its own display, pointer and keyboard.
# Listing the tests needs no display.  OWN_DISPLAY_SERVER, when set, gives the
# server's screen and extensions in place of the usual ones.
set -u
for a in "$@"; do
  case "$a" in --gtest_list_tests) exec "$@" ;; esac
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# -displayfd: the server picks a free display and writes its number once it
# takes connections.
read -r -a server_args <<<"${OWN_DISPLAY_SERVER:--screen 0 1280x1024x24 +extension GLX}"
unset OWN_DISPLAY_SERVER
Xvfb -displayfd 3 "${server_args[@]}" -nolisten tcp -noreset \
  3>"$scratch/display" 2>"$scratch/log" &
server=$!
for _ in $(seq 1200); do
  grep -q '^[0-9]*$' "$scratch/display" 2>/dev/null && [ "$(wc -l <"$scratch/display")" -ge 1 ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
if ! [ -s "$scratch/display" ]; then
  echo "own_display: Xvfb did not start" >&2
  cat "$scratch/log" >&2
  kill "$server" 2>/dev/null
  exit 1
fi
DISPLAY=":$(head -1 "$scratch/display")" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
