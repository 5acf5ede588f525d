#!/usr/bin/env bash
# The installed bash completion loads in a plain bash and completes what
# rara-cli takes: bash_completion.sh STAGE_DIR
set -uo pipefail
. "$(dirname "$0")/check.sh"
script=$1/share/bash-completion/completions/rara-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/season.csv" "$work/seasons.txt"

# What the completion offers for a command line whose last word is being
# typed, one reply a line, sorted.
complete_words() {
  (cd "$work" && bash --norc --noprofile -c '
    source "$0" || exit 1
    function=$(complete -p rara-cli | sed -nE "s/.*-F ([^ ]+) .*/\1/p")
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    "$function" && printf "%s\n" "${COMPREPLY[@]}"' "$script" rara-cli "$@") | sed '/^$/d' | sort
}

loaded=$(bash --norc --noprofile -c 'source "$0" && complete -p rara-cli' "$script" 2>&1) ||
  fail "bash cannot load $script: $loaded"

# words typed (the last one being completed) | the replies, space separated
rows=(
  "--pre|--precision"
  "--f|--format"
  "--format j|json jsonl"
  "--format |csv json jsonl text"
  "-p |3 4 5 6 7"
  "--precision 6|6"
  "-w |"
  "--jobs |"
  "--batch seas|season.csv seasons.txt"
  "--batch |- season.csv seasons.txt"
  "-o season.|season.csv"
  "-- -|"
  "1.22 --det|--detail"
  "back|backtest"
  "rat|ratings"
  "ratings --fi|--fixtures"
  "ratings --model d|dixon-coles"
  "ratings --fixtures seas|season.csv seasons.txt"
  "ratings |- season.csv seasons.txt"
  "1.22 back|"
  "backtest --qu|--quiet"
  "backtest --re|--report --results"
  "backtest --format |csv json text"
  "backtest --fit-with o|ou ou,ah"
  "backtest --margin s|shin"
  "backtest -p |3 4 5 6 7"
  "backtest --by |"
  "backtest |- season.csv seasons.txt"
  "backtest seas|season.csv seasons.txt"
  "backtest - --report seas|season.csv seasons.txt"
  "backtest - -o season.|season.csv"
)
for row in "${rows[@]}"; do
  words=${row%%|*}
  expected=${row#*|}
  read -ra typed <<<"$words"
  [[ $words == *" " ]] && typed+=("")
  actual=$(complete_words "${typed[@]}" | paste -sd' ')
  [ "$actual" = "$expected" ] || fail "rara-cli $words<Tab> offers '$actual', expected '$expected'"
done
finish
