#!/usr/bin/env bash
# Starts the program in a real X server with a window manager and checks what the
# window system records of its window, and a screenshot of it.
#   window_e2e.sh PROGRAM
set -euo pipefail
program=$1
for tool in Xvfb openbox xdotool xprop import convert; do
  command -v $tool >/dev/null || { echo "window_e2e: $tool is missing (scripts/install-deps)"; exit 1; }
done

work=$(mktemp -d)
display=:$((500 + RANDOM % 400))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
trap 'kill $app $wm $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
app= wm=
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display openbox >/dev/null 2>&1 & wm=$!
sleep 0.5
DISPLAY=$display QT_QPA_PLATFORM=xcb "$program" >"$work/out" 2>&1 & app=$!

window=
for _ in $(seq 100); do
  window=$(DISPLAY=$display xdotool search --name '^Form1$' 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "FAIL: no window named Form1"; cat "$work/out"; exit 1; }
sleep 1.5

failures=0
check() { if eval "$2"; then echo "PASS: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi; }

state=$(DISPLAY=$display xprop -id "$window" _NET_WM_STATE)
hints=$(DISPLAY=$display xprop -id "$window" _MOTIF_WM_HINTS)
geometry=$(DISPLAY=$display xdotool getwindowgeometry "$window")
echo "$state"; echo "$hints"; echo "$geometry"
check "out of the task bar" '[[ $state == *_NET_WM_STATE_SKIP_TASKBAR* ]]'
check "maximised" '[[ $state == *_NET_WM_STATE_MAXIMIZED_VERT* && $state == *_NET_WM_STATE_MAXIMIZED_HORZ* ]]'
# Motif hints: flags, functions, decorations; no decorations means no border or title bar.
check "borderless" '[[ $(echo "$hints" | awk -F"= " "{print \$2}" | cut -d, -f3 | tr -d " ") == 0x0 ]]'
check "fills the screen" '[[ $geometry == *"Geometry: 1024x768"* ]]'

DISPLAY=$display import -window root "$work/shot.png"
pixel() { convert "$work/shot.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:; }
check "label .5 recoloured at load" '[[ $(pixel 521 166) == 228,255,189 ]]'
check "tick numbers recoloured at load" '[[ $(pixel 780 344) == 228,255,189 ]]'
check "window background white" '[[ $(pixel 900 700) == 255,255,255 ]]'
kill -0 "$app" || { echo "FAIL: the program ended"; failures=$((failures + 1)); }
exit $failures
