#!/usr/bin/env bash
# The staged install holds exactly the files the packages' lists name
# (installed_files_<package>.txt), the programs executable and the rest not:
# installed_files.sh STAGE_DIR
set -uo pipefail
. "$(dirname "$0")/check.sh"
stage=$1
expected=$(cat "$(dirname "$0")"/installed_files_*.txt | sort)
actual=$(cd "$stage" && find . -type f -o -type l | sed 's|^\./||' | sort)
missing=$(comm -23 <(echo "$expected") <(echo "$actual"))
extra=$(comm -13 <(echo "$expected") <(echo "$actual"))
[ -z "$missing" ] || fail "not installed:"$'\n'"$missing"
[ -z "$extra" ] || fail "installed but in no installed_files_*.txt:"$'\n'"$extra"
for program in bin/rara bin/rara-cli; do
  [ -x "$stage/$program" ] || fail "$program is not executable"
done
while read -r data; do
  [ ! -x "$stage/$data" ] || fail "$data is executable"
done < <(echo "$actual" | grep -v '^bin/')
finish
