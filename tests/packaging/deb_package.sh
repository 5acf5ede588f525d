#!/usr/bin/env bash
# CPack makes two Debian packages from the build: rara with the programs and
# python3-rara with the Python module. Each holds its installed files under
# /usr, owned by root, with dependencies from dpkg-shlibdeps plus what its
# files load without linking, and lintian finds no error in either:
# deb_package.sh BUILD_DIR OUT_DIR VERSION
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

# check_package NAME MODES NEEDED...: the package's fields, its files
# against installed_files_NAME.txt, the modes of its files (MODES lists
# "path mode" lines for those that must have that mode) and its Depends.
check_package() {
  local name=$1 modes=$2
  shift 2
  local deb=$out/${name}_${version}-1_${arch}.deb
  [ -f "$deb" ] || { fail "no $deb; cpack made: $(ls "$out")"; return; }
  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = "$name" ] || fail "Package is '$(field Package)', not $name"
  [ "$(field Version)" = "$version-1" ] || fail "$name: Version is '$(field Version)', not $version-1"
  [ "$(field Architecture)" = "$arch" ] || fail "$name: Architecture is '$(field Architecture)', not $arch"
  local depends needed
  depends=$(field Depends)
  for needed in "$@"; do
    [[ $depends == *"$needed"* ]] || fail "$name: Depends lacks $needed: $depends"
  done
  [[ $depends != *libasan* ]] || fail "$name: Depends names the sanitizer runtime: $depends"

  local expected listing files
  expected=$(sed 's|^|./usr/|' "$(dirname "$0")/installed_files_$name.txt" | sort)
  listing=$(dpkg-deb -c "$deb")
  files=$(echo "$listing" | awk '$1 !~ /^d/ { print $6 }' | sort)
  [ "$files" = "$expected" ] ||
    fail "$name: the files differ from installed_files_$name.txt under /usr:"$'\n'"$(diff <(echo "$expected") <(echo "$files"))"
  echo "$listing" | awk '{ print $2 }' | grep -vqx 'root/root' && fail "$name: files not owned by root"
  local path mode actual
  while read -r path mode; do
    actual=$(echo "$listing" | awk -v path="./usr/$path" '$6 == path { print $1 }')
    [ "$actual" = "$mode" ] || fail "$name: usr/$path has mode '$actual', not $mode"
  done <<<"$modes"
}

# Libraries the programs link (found by dpkg-shlibdeps, so with versions),
# and what they load without linking it.
check_package rara $'bin/rara -rwxr-xr-x\nbin/rara-cli -rwxr-xr-x' \
  'libqt6widgets6 (>=' 'libqt6gui6 (>=' 'libqt6core6 (>=' 'libc6 (>=' 'libstdc++6 (>=' \
  'qt6-qpa-plugins' 'fonts-wqy-microhei'
# The extension is built for one Python 3 version and imports pandas.
module=$(sed -n 's|^\(lib/python3/dist-packages/rara/_rara\..*\.so\)$|\1|p' "$(dirname "$0")/installed_files_python3-rara.txt")
check_package python3-rara "$module -rw-r--r--" \
  'python3 (>= 3.' 'python3 (<< 3.' 'python3-pandas' 'libc6 (>=' 'libstdc++6 (>='
# Qt stays with the window: the module must not pull it in.
python_depends=$(dpkg-deb -f "$out/python3-rara_${version}-1_${arch}.deb" Depends 2>/dev/null)
[[ $python_depends != *libqt6* ]] || fail "python3-rara depends on Qt: $python_depends"

# Errors only: the warnings lintian gives are matters of taste for a package
# built outside Debian's archive (no bug closed by the first upload).
if ! log=$(lintian --fail-on error --tag-display-limit 0 "$out"/*.deb 2>&1); then
  fail "lintian:"$'\n'"$log"
fi
finish
