#!/usr/bin/env bash
# Starts the program in a real X server with a window manager and checks what the
# window system records of its window, a screenshot of it, and where the keyboard goes
# as other windows come and go around it.
#   window_e2e.sh PROGRAM
set -euo pipefail
program=$1
for tool in Xvfb openbox xdotool xprop xwininfo xmessage import convert; do
  command -v $tool >/dev/null || { echo "window_e2e: $tool is missing (scripts/install-deps)"; exit 1; }
done

work=$(mktemp -d)
display=:$((500 + RANDOM % 400))
export DISPLAY=$display
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
app= second= wm= corner= passing= hidden=
trap 'kill $app $second $corner $passing $hidden $wm $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

# Runs a command until it succeeds, for up to ten seconds, so that a busy machine only waits longer.
poll() {
  local _
  for _ in $(seq 200); do eval "$1" && return 0; sleep 0.05; done
  return 1
}
# How long a window that wrongly took the keyboard would need to do so: a check that the
# keyboard stays where it is can only wait.
quiet() { sleep 0.6; }

poll 'xdpyinfo >/dev/null 2>&1' || { echo "FAIL: Xvfb did not start"; exit 1; }
openbox >/dev/null 2>&1 & wm=$!
poll 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || { echo "FAIL: openbox did not start"; exit 1; }
QT_QPA_PLATFORM=xcb "$program" >"$work/out" 2>&1 & app=$!

# The id of the first window named $1, other than $2, once one is mapped.
named() {
  local name=$1 except=${2:-} id=
  poll 'id=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | grep -vx "$except" | head -1) && [ -n "$id" ]' || true
  echo "$id"
}
window=$(named Form1)
[ -n "$window" ] || { echo "FAIL: no window named Form1"; cat "$work/out"; exit 1; }

failures=0
check() { if eval "$2"; then echo "PASS: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi; }

# The keyboard focus lies in window $1 or one of its children.
focused() {
  local w
  w=$(xdotool getwindowfocus 2>/dev/null) || return 1
  while (( w != 0 )); do
    (( w == $1 )) && return 0
    w=$(xwininfo -tree -id "$w" | awk '/Parent window id:/ {print $4}')
  done
  return 1
}
check "keyboard focus at start-up, never clicked" 'poll "focused $window"'

settled() {
  state=$(xprop -id "$window" _NET_WM_STATE)
  geometry=$(xdotool getwindowgeometry "$window")
  [[ $state == *_NET_WM_STATE_MAXIMIZED_VERT* && $geometry == *"Geometry: 1024x768"* ]]
}
poll settled || true
hints=$(xprop -id "$window" _MOTIF_WM_HINTS)
echo "$state"; echo "$hints"; echo "$geometry"
check "out of the task bar" '[[ $state == *_NET_WM_STATE_SKIP_TASKBAR* ]]'
check "maximised" '[[ $state == *_NET_WM_STATE_MAXIMIZED_VERT* && $state == *_NET_WM_STATE_MAXIMIZED_HORZ* ]]'
# Motif hints: flags, functions, decorations; no decorations means no border or title bar.
check "borderless" '[[ $(echo "$hints" | awk -F"= " "{print \$2}" | cut -d, -f3 | tr -d " ") == 0x0 ]]'
check "fills the screen" '[[ $geometry == *"Geometry: 1024x768"* ]]'

pixel() { convert "$work/shot.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:; }
# The labels of the chart: .5 on its scale, the tick numbers (Text2) and f/fc (Text3).
painted() {
  import -window root "$work/shot.png" &&
    [[ $(pixel 521 166) == 228,255,189 && $(pixel 534 300) == 228,255,189 && $(pixel 780 344) == 228,255,189 &&
       $(pixel 900 700) == 255,255,255 ]]
}
poll painted || true
check "label .5 recoloured at load" '[[ $(pixel 521 166) == 228,255,189 ]]'
check "tick numbers recoloured at load" '[[ $(pixel 534 300) == 228,255,189 ]]'
check "f/fc label recoloured at load" '[[ $(pixel 780 344) == 228,255,189 ]]'
check "window background white" '[[ $(pixel 900 700) == 255,255,255 ]]'
kill -0 "$app" || { echo "FAIL: the program ended"; failures=$((failures + 1)); }

# A second instance opens above the first and takes the keyboard; when it ends, the first takes it back.
QT_QPA_PLATFORM=xcb "$program" >"$work/out2" 2>&1 & second=$!
other=$(named Form1 "$window")
check "second instance focused" '[[ -n $other ]] && poll "focused $other"'
{ kill "$second"; wait "$second"; } 2>/dev/null || true
check "keyboard focus back when the second instance ends" 'poll "focused $window"'

# A small window that the user works in, above the program. Short-lived windows that open
# and close over the program each time leave the keyboard with it, not with the program.
LC_ALL=C xmessage -geometry 200x60-0-0 -title corner corner >/dev/null 2>&1 & corner=$!
mine=$(named corner)
[ -n "$mine" ] && xdotool windowactivate "$mine" 2>/dev/null
if [ -n "$mine" ] && poll "focused $mine"; then
  kept=0
  for _ in $(seq 20); do
    LC_ALL=C xmessage -geometry 300x100+300+300 -title passing passing >/dev/null 2>&1 & passing=$!
    named passing >/dev/null
    { kill $passing; wait $passing; } 2>/dev/null || true
    # Openbox hands the keyboard back at once; the program could only have taken it since.
    poll "focused $mine || focused $window" && quiet && focused "$mine" && kept=$((kept + 1))
  done
  echo "keyboard with the window above after $kept of 20 passing windows"
  check "passing windows leave the keyboard with the window above" '(( kept == 20 ))'
else
  check "a window above the program takes the keyboard" false
fi
{ kill $corner; wait $corner; } 2>/dev/null || true
check "keyboard focus back when the window above ends" 'poll "focused $window"'

# Alone on its desktop, the program has the keyboard again when its desktop shows again.
desktop() { [[ $(xdotool get_desktop) == "$1" ]]; }
xdotool set_desktop 1 && poll 'desktop 1' && poll "! focused $window" || true
xdotool set_desktop 0 && poll 'desktop 0' || true
check "keyboard focus back with its desktop, alone" 'poll "focused $window"'

# Another window, once the program is clicked and raised over it, lies hidden beneath the
# maximised program: it never keeps the keyboard where the user cannot see what they type.
LC_ALL=C xmessage -geometry 200x60+100+100 -title hidden hidden >/dev/null 2>&1 & hidden=$!
beneath=$(named hidden)
[ -n "$beneath" ] && poll "focused $beneath" || true
xdotool mousemove 900 700 click 1
check "keyboard focus after a click into the program" 'poll "focused $window"'
xdotool set_desktop 1 && poll 'desktop 1' && poll "! focused $window" || true
xdotool set_desktop 0 && poll 'desktop 0' || true
check "keyboard focus back with its desktop, over another window" 'poll "focused $window"'
showing() { xprop -root _NET_SHOWING_DESKTOP | grep -q "= $1"; }
xdotool key super+d && poll 'showing 1' || true
xdotool key super+d && poll 'showing 0' || true
check "keyboard focus back after showing the desktop, over another window" 'poll "focused $window"'
{ kill $hidden; wait $hidden; } 2>/dev/null || true

# From the first control, five Tabs reach the exit button, and Enter presses it.
xdotool key --delay 100 Tab Tab Tab Tab Tab Return
check "Tab to the exit button and Enter end the program" 'poll "! kill -0 $app 2>/dev/null"'
exit $failures
