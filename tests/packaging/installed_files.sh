#!/usr/bin/env bash
# The staged install holds exactly the files of installed_files.txt, the
# programs executable and the rest not: installed_files.sh STAGE_DIR
set -uo pipefail
. "$(dirname "$0")/check.sh"
stage=$1
expected=$(sort "$(dirname "$0")/installed_files.txt")
actual=$(cd "$stage" && find . -type f -o -type l | sed 's|^\./||' | sort)
missing=$(comm -23 <(echo "$expected") <(echo "$actual"))
extra=$(comm -13 <(echo "$expected") <(echo "$actual"))
[ -z "$missing" ] || fail "not installed:"$'\n'"$missing"
[ -z "$extra" ] || fail "installed but not in installed_files.txt:"$'\n'"$extra"
for program in bin/rara bin/rara-cli; do
  [ -x "$stage/$program" ] || fail "$program is not executable"
done
while read -r data; do
  [ ! -x "$stage/$data" ] || fail "$data is executable"
done < <(echo "$actual" | grep -v '^bin/')
finish
