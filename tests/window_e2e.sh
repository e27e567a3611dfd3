#!/usr/bin/env bash
# Starts the program in a real X server with a window manager and checks what the
# window system records of its window, and a screenshot of it.
#   window_e2e.sh PROGRAM
set -euo pipefail
program=$1
for tool in Xvfb openbox xdotool xprop xwininfo import convert; do
  command -v $tool >/dev/null || { echo "window_e2e: $tool is missing (scripts/install-deps)"; exit 1; }
done

work=$(mktemp -d)
display=:$((500 + RANDOM % 400))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
trap 'kill $app $second $wm $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
app= second= wm=
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display openbox >/dev/null 2>&1 & wm=$!
sleep 0.5
DISPLAY=$display QT_QPA_PLATFORM=xcb "$program" >"$work/out" 2>&1 & app=$!

# The id of a window named Form1 other than $1, once one is mapped.
form1() {
  local id
  for _ in $(seq 100); do
    id=$(DISPLAY=$display xdotool search --name '^Form1$' 2>/dev/null | grep -vx "${1:-}" | head -1) && [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}
window=$(form1)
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
# The keyboard focus lies in window $1 or one of its children; never clicked first.
focused() {
  local w
  w=$(DISPLAY=$display xdotool getwindowfocus 2>/dev/null) || return 1
  while (( w != 0 )); do
    (( w == $1 )) && return 0
    w=$(DISPLAY=$display xwininfo -tree -id "$w" | awk '/Parent window id:/ {print $4}')
  done
  return 1
}
check "keyboard focus at start-up" 'focused $window'

DISPLAY=$display import -window root "$work/shot.png"
pixel() { convert "$work/shot.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:; }
check "label .5 recoloured at load" '[[ $(pixel 521 166) == 228,255,189 ]]'
check "tick numbers recoloured at load" '[[ $(pixel 780 344) == 228,255,189 ]]'
check "window background white" '[[ $(pixel 900 700) == 255,255,255 ]]'
kill -0 "$app" || { echo "FAIL: the program ended"; failures=$((failures + 1)); }

# A second instance opens above the first and takes the keyboard; when it ends, the first takes it back.
DISPLAY=$display QT_QPA_PLATFORM=xcb "$program" >"$work/out2" 2>&1 & second=$!
other=$(form1 "$window")
sleep 1.5
check "second instance focused" '[[ -n $other ]] && focused $other'
{ kill "$second"; wait "$second"; } 2>/dev/null || true
sleep 1.5
check "keyboard focus back when the second instance ends" 'focused $window'

# From the first control, five Tabs reach the exit button, and Enter presses it.
DISPLAY=$display xdotool key --delay 100 Tab Tab Tab Tab Tab Return
for _ in $(seq 30); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
check "Tab to the exit button and Enter end the program" '! kill -0 "$app" 2>/dev/null'
exit $failures
