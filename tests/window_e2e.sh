#!/usr/bin/env bash
# Starts the program in an X server of its own with a window manager and checks what the
# window system records of its window, a screenshot of it, and where the keyboard goes
# as other windows come and go around it.
#   window_e2e.sh PROGRAM
set -euo pipefail
program=$1
for tool in Xvfb openbox xdotool xprop xwininfo xmessage xev wish import convert; do
  command -v $tool >/dev/null || { echo "window_e2e: $tool is missing (scripts/install-deps)"; exit 1; }
done

work=$(mktemp -d)
# Under the sanitizer build, a leak of libdbus's own is not the program's.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
xvfb= app= second= wm= corner= passing= ontop= hidden=
trap 'kill $app $second $corner $passing $ontop $hidden $wm $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

# The server chooses a display that no other server holds and writes its number, once it
# listens; every client below talks to that server alone.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 & xvfb=$!
ours() { kill -0 "$xvfb" 2>/dev/null || { echo "FAIL: the X server that this check started has exited"; exit 1; }; }

# Runs a command until it succeeds, for up to ten seconds (or $2 tries, 50 ms apart), so that a
# busy machine only waits longer.
poll() {
  local _
  for _ in $(seq "${2:-200}"); do ours; eval "$1" && return 0; sleep 0.05; done
  return 1
}
# How long a window that wrongly took the keyboard would need to do so: a check that the
# keyboard stays where it is can only wait.
quiet() { sleep 0.6; }

poll '[ -s "$work/display" ]' || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -1 "$work/display")
openbox >/dev/null 2>&1 & wm=$!
poll 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' || { echo "FAIL: openbox did not start"; exit 1; }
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
check() { ours; if eval "$2"; then echo "PASS: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi; }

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
# The keyboard is, and stays, with window $1 once the window manager has handed it on: the
# program could only take it after that.
stays() { poll "focused $1 || focused $window" && quiet && focused "$1"; }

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
    stays "$mine" && kept=$((kept + 1))
  done
  echo "keyboard with the window above after $kept of 20 passing windows"
  check "passing windows leave the keyboard with the window above" '(( kept == 20 ))'
else
  check "a window above the program takes the keyboard" false
fi
{ kill $corner; wait $corner; } 2>/dev/null || true
check "keyboard focus back when the window above ends" 'poll "focused $window"'

# A desktop round trip: to desktop 1, where the program is not, and back.
desktop() { [[ $(xdotool get_desktop) == "$1" ]]; }
round_trip() {
  xdotool set_desktop 1 && poll 'desktop 1' && poll "! focused $window" || true
  xdotool set_desktop 0 && poll 'desktop 0' || true
}
round_trip
check "keyboard focus back with its desktop, alone" 'poll "focused $window"'

# A small window kept on top of the others. While the user never clicks it, the program has
# the keyboard again within a second of each round trip; once they click into it, it keeps it.
printf '%s\n' 'wm title . ontop' 'wm geometry . 200x100-0+0' 'wm attributes . -topmost 1' \
  'pack [label .l -text ontop]' >"$work/ontop.tcl"
wish "$work/ontop.tcl" >/dev/null 2>&1 & ontop=$!
top=$(named ontop)
xdotool mousemove 900 700 click 1
poll "focused $window" || true
back=0
for _ in $(seq 5); do round_trip; poll "focused $window" 20 && back=$((back + 1)); done
echo "keyboard back within a second after $back of 5 round trips beside a window on top"
check "keyboard back within a second, beside a window on top" '[[ -n $top ]] && (( back == 5 ))'
[ -n "$top" ] && xdotool mousemove --window "$top" 100 50 click 1
if [ -n "$top" ] && poll "focused $top"; then
  kept=0
  for _ in $(seq 5); do round_trip; stays "$top" && kept=$((kept + 1)); done
  echo "keyboard with the window on top after $kept of 5 round trips"
  check "a window on top that the user chose keeps the keyboard" '(( kept == 5 ))'
else
  check "a click into the window on top gives it the keyboard" false
fi
{ kill $ontop; wait $ontop; } 2>/dev/null || true
check "keyboard focus back when the window on top ends" 'poll "focused $window"'

# Another window, once the program is clicked and raised over it, lies hidden beneath the
# maximised program: keys typed from 150 ms after a round trip never reach it.
stdbuf -oL xev -name hidden -geometry 200x60+100+100 -event keyboard >"$work/xev" 2>/dev/null & hidden=$!
beneath=$(named hidden)
[ -n "$beneath" ] && poll "focused $beneath" || true
# It does hear a key typed into it.
heard() { grep -c '^KeyPress' "$work/xev" || true; }
xdotool key y
check "the window beneath hears the keys typed into it" 'poll "(( \$(heard) > 0 ))"'
before=$(heard)
xdotool mousemove 900 700 click 1
check "keyboard focus after a click into the program" 'poll "focused $window"'
for _ in $(seq 5); do
  round_trip
  sleep 0.15
  xdotool key --delay 30 x x x x x x x x x x
done
lost=$(( $(heard) - before ))
echo "$lost of 50 keys typed after round trips reached the window beneath"
check "keys typed after a round trip never reach the window beneath" '(( lost == 0 ))'
check "keyboard focus back with its desktop, over another window" 'poll "focused $window"'
showing() { xprop -root _NET_SHOWING_DESKTOP | grep -q "= $1"; }
xdotool key super+d && poll 'showing 1' || true
xdotool key super+d && poll 'showing 0' || true
check "keyboard focus back after showing the desktop, over another window" 'poll "focused $window"'
{ kill $hidden; wait $hidden; } 2>/dev/null || true

# From the first control, five Tabs reach the exit button, and Enter presses it. A Space close
# behind comes while the program ends: nothing may answer it (the sanitizer build would say so).
xdotool key --delay 100 Tab Tab Tab Tab Tab
xdotool key --delay 0 Return space
check "Tab to the exit button and Enter end the program" 'poll "! kill -0 $app 2>/dev/null"'
status=0
wait "$app" || status=$?
app=
check "the program exits with status 0, and no sanitizer speaks" '(( status == 0 )) && ! grep -q Sanitizer "$work/out"'
(( status == 0 )) || cat "$work/out"
exit $failures
