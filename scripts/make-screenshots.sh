#!/usr/bin/env bash
# Regenerates the README's pictures of a LENGTH run and a RADIUS run: the stand-in editor and
# Kestrow side by side on a private virtual desktop, driven by clicks and keys as a user would.
# Usage: scripts/make-screenshots.sh [build dir, default build/release, with kestrow and jed-standin built]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
standin="$build/standin/view/jed-standin"
tool="$build/app/qt/kestrow"
docs="$root/docs"
"$root/scripts/install-deps.sh" --tests

# Kestrow opens at 200,108; the editor goes to its right, large enough to show the pipe.
editor_place=(400 100)
editor_size=(900 650)
# Desktop around the two windows' frames in the picture.
margin=10

runtime="$(mktemp -d)"
chmod 700 "$runtime"
# The desktop lives for the whole script; the two programs start afresh for each picture.
desktop=()
programs=()
stop() {
  local pid
  for pid in "$@"; do kill "$pid" 2>/dev/null || true; done
  for pid in "$@"; do wait "$pid" 2>/dev/null || true; done
}
trap 'stop "${programs[@]}" "${desktop[@]}"; rm -rf "$runtime"' EXIT

export XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

fail() {
  echo "make-screenshots: $*" >&2
  exit 1
}

# Polls a command, every tenth of a second for up to the given seconds.
wait_seconds_for() {
  local tries limit=$(($1 * 10))
  shift
  for ((tries = 0; tries < limit; ++tries)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
wait_for() { wait_seconds_for 10 "$@"; }
# A run makes many host calls: seconds here, longer on a small machine.
run_seconds=120

has_display_number() { [ -s "$runtime/display" ]; }
is_managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
is_serving() { grep -q "serving" "$runtime/editor.out"; }
window_titled() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window_titled "$1")" ]; }

# -displayfd lets the server pick a free display and tell us which, once it accepts clients.
Xvfb -displayfd 3 -screen 0 1400x900x24 -dpi 96 -nolisten tcp -noreset \
  3>"$runtime/display" 2>"$runtime/xvfb.err" &
desktop+=($!)
wait_for has_display_number || fail "Xvfb did not start: $(cat "$runtime/xvfb.err")"
DISPLAY=":$(head -n 1 "$runtime/display")"
export DISPLAY

openbox --config-file "$root/tests/e2e/openbox-rc.xml" --sm-disable 2>"$runtime/openbox.err" &
desktop+=($!)
wait_for is_managed || fail "openbox did not start: $(cat "$runtime/openbox.err")"

client_origin() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
    END { print x, y }'
}

activate() {
  xdotool windowactivate --sync "$1"
  wait_for test "$(xdotool getactivewindow)" = "$1" || fail "window $1 did not take the focus"
}

# A click at a point of the window's client area; no --sync, which waits for a motion that a
# pointer already in place never makes.
click() {
  local x y
  read -r x y < <(client_origin "$1")
  xdotool mousemove $((x + $2)) $((y + $3)) click 1
}

# A click into an edit box selects its whole text, so typing replaces it.
enter() {
  click "$1" "$2" "$3"
  xdotool type --delay 40 -- "$4"
}

# The centres of Kestrow's controls, in its client area.
mode_button=(50 47)
value_box=(135 47)
sectors_box=(135 74)
bend_angle_box=(135 101)
create_button=(135 132)

create_button_picture() {
  import -silent -window "$1" -crop 65x20+103+122 +repage -depth 8 rgb:- | md5sum
}
# A run can be over before WAIT was ever seen: it has ended once the button shows something
# other than CREATE and holds still.
has_settled_other_than() {
  local now
  now="$(create_button_picture "$1")"
  [ "$now" != "$2" ] || return 1
  sleep 1
  [ "$(create_button_picture "$1")" = "$now" ]
}

# The whole frame, title bar included, as left top right bottom on the screen.
frame_box() {
  local x y width height
  read -r x y < <(client_origin "$1")
  read -r width height < <(xwininfo -id "$1" | awk '/^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
    END { print w, h }')
  xprop -id "$1" _NET_FRAME_EXTENTS | tr -d ',' | awk -v x="$x" -v y="$y" -v w="$width" \
    -v h="$height" '{ print x - $3, y - $5, x + w + $4, y + h + $6 }'
}

# Runs one pipe from the sample room's selected east wall and takes the picture: the mode
# button's clicks from RADIUS, where Kestrow starts, then the boxes' texts.
shoot_run() {
  local picture="$1" mode_clicks="$2" value="$3" sectors="$4" bend_angle="$5"
  "$standin" >"$runtime/editor.out" 2>"$runtime/editor.err" &
  programs+=($!)
  wait_for is_serving || fail "jed-standin did not start: $(cat "$runtime/editor.err")"
  wait_for has_window "^jed-standin - " || fail "jed-standin opened no window"
  local editor
  editor="$(window_titled "^jed-standin - ")"
  xdotool windowsize --sync "$editor" "${editor_size[@]}"
  xdotool windowmove --sync "$editor" "${editor_place[@]}"

  "$tool" 2>"$runtime/kestrow.err" &
  programs+=($!)
  wait_for has_window '^Kestrow \(ver\. 1\)$' || fail "Kestrow opened no window: $(cat "$runtime/kestrow.err")"
  local kestrow
  kestrow="$(window_titled '^Kestrow \(ver\. 1\)$')"
  activate "$kestrow"

  local clicks
  for ((clicks = 0; clicks < mode_clicks; ++clicks)); do click "$kestrow" "${mode_button[@]}"; done
  enter "$kestrow" "${value_box[@]}" "$value"
  enter "$kestrow" "${sectors_box[@]}" "$sectors"
  [ -z "$bend_angle" ] || enter "$kestrow" "${bend_angle_box[@]}" "$bend_angle"
  local create
  create="$(create_button_picture "$kestrow")"
  click "$kestrow" "${create_button[@]}"
  wait_seconds_for "$run_seconds" has_settled_other_than "$kestrow" "$create" ||
    fail "the run did not end"

  # The editor frames the level only at start and on F (View > Frame level).
  activate "$editor"
  xdotool key --clearmodifiers f
  # Time for the view to repaint; nothing outside the editor tells when it has.
  sleep 1

  local left top right bottom e_left e_top e_right e_bottom
  read -r left top right bottom < <(frame_box "$kestrow")
  read -r e_left e_top e_right e_bottom < <(frame_box "$editor")
  left=$(((left < e_left ? left : e_left) - margin))
  top=$(((top < e_top ? top : e_top) - margin))
  right=$(((right > e_right ? right : e_right) + margin))
  bottom=$(((bottom > e_bottom ? bottom : e_bottom) + margin))
  import -silent -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage \
    "$picture"
  echo "wrote $picture"
  stop "${programs[@]}"
  programs=()
}

mkdir -p "$docs"
shoot_run "$docs/length-run.png" 1 12 4 ""
shoot_run "$docs/radius-run.png" 0 6 8 90
