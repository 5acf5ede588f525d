#!/usr/bin/env bash
# Both installed manual pages format without a warning from man and groff,
# and man finds them under the installed prefix: man_pages.sh STAGE_DIR
set -uo pipefail
. "$(dirname "$0")/check.sh"
stage=$1
for name in rara rara-cli; do
  page=$stage/share/man/man1/$name.1.gz
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ $? -eq 0 ] && [ -z "$warnings" ] || fail "man --warnings -l $page:"$'\n'"$warnings"
  found=$(man -w -M "$stage/share/man" "$name" 2>&1)
  [ "$found" = "$page" ] || fail "man -M $stage/share/man finds '$found' for $name"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' 'SEE ALSO'; do
    echo "$text" | grep -qx "$section" || fail "$name.1 has no $section section"
  done
done
finish
