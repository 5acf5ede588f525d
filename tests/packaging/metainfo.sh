#!/usr/bin/env bash
# The installed AppStream metadata passes appstreamcli's pedantic check
# without a remark, names the desktop entry that is installed, has a
# screenshot, and its newest release is the version being built:
#   metainfo.sh STAGE_DIR PROJECT_VERSION
set -uo pipefail
. "$(dirname "$0")/check.sh"
stage=$1
version=$2
metainfo=$stage/share/metainfo/org.rara.rara.metainfo.xml
report=$(appstreamcli validate --no-net --pedantic --no-color "$metainfo" 2>&1)
if [ $? -ne 0 ] || echo "$report" | grep -qE '^[EWIP]:'; then
  fail "appstreamcli validate --no-net --pedantic $metainfo:"$'\n'"$report"
fi
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[ -f "$stage/share/applications/$launchable" ] || fail "launchable '$launchable' is not an installed desktop entry"
grep -qE '<image>https://[^<]+</image>' "$metainfo" || fail "no screenshot image with a web address"
newest=$(grep -m1 -o '<release version="[^"]*"' "$metainfo" | cut -d'"' -f2)
[ "$newest" = "$version" ] || fail "the newest release is '$newest', the build is version $version"
finish
