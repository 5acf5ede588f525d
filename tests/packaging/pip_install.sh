#!/usr/bin/env bash
# pip builds and installs the package rara from a copy of the source, offline,
# into a fresh virtual environment that sees Debian's packages (setuptools,
# pandas), and the installed package converts as rara-cli does:
# pip_install.sh SOURCE_DIR PYTHON RARA_CLI
# The copy (without the build folders) sits in a new temporary folder each run; with ccache's base
# folder set to it, the compiler's cache serves every run after the first.
set -uo pipefail
. "$(dirname "$0")/check.sh"
source_dir=$1
python=$2
rara_cli=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/src"
tar -C "$source_dir" --exclude=./.git --exclude=./.cache --exclude=./dist --exclude='./build' --exclude='./build-*' -cf - . | tar -C "$work/src" -xf -
"$python" -m venv --system-site-packages "$work/venv" || { fail "python3 -m venv failed"; finish; }
if ! log=$(cd "$work" && CCACHE_BASEDIR=$work CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-2} \
           "$work/venv/bin/pip" install --no-build-isolation --no-index --no-cache-dir ./src 2>&1); then
  fail "pip install --no-build-isolation:"$'\n'"$log"
  finish
fi

# Imported from the environment, not from the build folder or the copy.
check=$(cat <<'PYTHON'
import json, subprocess, sys
import rara
venv, rara_cli = sys.argv[1:]
if not rara.__file__.startswith(venv + "/lib/"):
    sys.exit(f"rara imported from {rara.__file__}, not from {venv}")
MATCHES = [("1.22", "5.35", "12.29"), ("2.10", "3.40", "3.60"), ("1.22", "0", "12.29")]
for match in MATCHES:
    done = subprocess.run([rara_cli, "--format", "json", *match], capture_output=True, check=False)
    if rara.convert(*match) != json.loads(done.stdout):
        sys.exit(f"rara.convert{match} differs from rara-cli --format json")
PYTHON
)
if ! log=$(cd "$work" && env -u PYTHONPATH "$work/venv/bin/python" -c "$check" "$work/venv" "$rara_cli" 2>&1); then
  fail "the installed package:"$'\n'"$log"
fi
finish
