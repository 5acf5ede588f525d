#!/usr/bin/env bash
# CPack makes the Debian package from the build, and the package holds the
# installed files under /usr with dependencies from dpkg-shlibdeps plus the
# Qt platform plugins and a Chinese font: deb_package.sh BUILD_DIR OUT_DIR VERSION
set -uo pipefail
. "$(dirname "$0")/check.sh"
build=$1
out=$2
version=$3
rm -rf "$out"
if ! log=$(cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" 2>&1); then
  fail "cpack -G DEB:"$'\n'"$log"
  finish
fi
arch=$(dpkg --print-architecture)
deb=$out/rara_${version}-1_${arch}.deb
[ -f "$deb" ] || { fail "no $deb; cpack made: $(ls "$out")"; finish; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = rara ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version-1" ] || fail "Version is '$(field Version)', not $version-1"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)', not $arch"
depends=$(field Depends)
# Libraries the programs link (found by dpkg-shlibdeps, so with versions),
# and what they load without linking it.
for needed in 'libqt6widgets6 (>=' 'libqt6gui6 (>=' 'libqt6core6 (>=' 'libc6 (>=' 'libstdc++6 (>=' \
              'qt6-qpa-plugins' 'fonts-wqy-microhei'; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
[[ $depends != *libasan* ]] || fail "Depends names the sanitizer runtime: $depends"

expected=$(sed 's|^|./usr/|' "$(dirname "$0")/installed_files.txt" | sort)
listing=$(dpkg-deb -c "$deb")
files=$(echo "$listing" | awk '$1 !~ /^d/ { print $6 }' | sort)
[ "$files" = "$expected" ] ||
  fail "the package's files differ from installed_files.txt under /usr:"$'\n'"$(diff <(echo "$expected") <(echo "$files"))"
echo "$listing" | awk '{ print $2 }' | grep -vqx 'root/root' && fail "files not owned by root"
perms=$(echo "$listing" | awk '$6 == "./usr/bin/rara" || $6 == "./usr/bin/rara-cli" { print $1 }' | sort -u)
[ "$perms" = "-rwxr-xr-x" ] || fail "the programs' modes are '$perms', not -rwxr-xr-x"
finish
