#!/usr/bin/env bash
# The installed programs run: rara-cli converts a match, and rara opens its
# window on a virtual X display with the icon and the window class the
# desktop entry expects: programs_start.sh STAGE_DIR
set -uo pipefail
. "$(dirname "$0")/check.sh"
stage=$1

report=$("$stage/bin/rara-cli" 1.22 5.35 12.29)
[ $? -eq 0 ] || fail "installed rara-cli 1.22 5.35 12.29 failed"
echo "$report" | grep -qF -- '-1.5/2' || fail "installed rara-cli printed no -1.5/2 line:"$'\n'"$report"

# Run inside xvfb-run: starts the window, waits up to 20 s for it, prints
# its WM_CLASS and the sizes of its icon, and closes it.
window_properties() {
  "$1/bin/rara" 2>/dev/null &
  local rara=$! id=
  for _ in $(seq 40); do
    id=$(xwininfo -root -tree 2>/dev/null | awk '/\("rara" / { print $1; exit }')
    [ -n "$id" ] && break
    sleep 0.5
  done
  if [ -n "$id" ]; then
    xprop -id "$id" WM_CLASS
    xprop -id "$id" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)'
  fi
  kill "$rara" || echo "rara ended before it was closed"
}
properties=$(timeout 60 xvfb-run -a bash -c "$(declare -f window_properties); window_properties \"\$0\"" "$stage" 2>&1)
class=$(sed -n 's/^StartupWMClass=//p' "$stage/share/applications/org.rara.rara.desktop")
echo "$properties" | grep -qxF "WM_CLASS(STRING) = \"rara\", \"$class\"" ||
  fail "the window's class is not the desktop entry's StartupWMClass '$class':"$'\n'"$properties"
echo "$properties" | grep -qxF 'Icon (48 x 48)' || fail "the window has no 48x48 icon:"$'\n'"$properties"
echo "$properties" | grep -qF 'ended before' && fail "rara did not keep running:"$'\n'"$properties"
finish
