#!/usr/bin/env bash
# The installed desktop entry passes desktop-file-validate without a remark,
# and what it names is installed: desktop_entry.sh STAGE_DIR
set -uo pipefail
. "$(dirname "$0")/check.sh"
stage=$1
entry=$stage/share/applications/org.rara.rara.desktop
if ! remarks=$(desktop-file-validate "$entry" 2>&1) || [ -n "$remarks" ]; then
  fail "desktop-file-validate $entry:"$'\n'"$remarks"
fi
value() { sed -n "s/^$1=//p" "$entry"; }
[ "$(value Name)" = rara ] || fail "Name is '$(value Name)', not rara"
# The Chinese texts are the ones a desktop in any language shows by default.
for key in GenericName Comment; do
  value "$key" | LC_ALL=C.UTF-8 grep -qP '\p{Han}' || fail "$key '$(value "$key")' is not in Chinese"
done
[ -x "$stage/bin/$(value Exec)" ] || fail "Exec '$(value Exec)' is not an installed program"
icon=$(value Icon)
[ -f "$stage/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "Icon '$icon' has no scalable icon"
[ -f "$stage/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "Icon '$icon' has no 48x48 icon"
value Categories | grep -qE '(^|;)(Utility|Office);' || fail "Categories '$(value Categories)' has no main category"
finish
