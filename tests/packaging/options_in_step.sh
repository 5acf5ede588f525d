#!/usr/bin/env bash
# rara-cli's manual page and its bash, zsh and fish completions know the
# options that rara-cli --help lists, and the manual page and the bash
# completion know no option that is gone: options_in_step.sh STAGE_DIR
# A new option fails this test until rara-cli.1 has an entry for it under
# OPTIONS and each file in packaging/completions offers it.
set -uo pipefail
. "$(dirname "$0")/check.sh"
stage=$1

# The options a help text or a manual page's OPTIONS section lists: on each
# line that starts with blanks and "-", the options in its first column
# (the text before a gap of two blanks), such as "-p,--precision N".
listed_options() {
  sed -nE 's/^[[:space:]]+(-[^ ].*)$/\1/p' | sed -E 's/ {2,}.*//' |
    grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z0-9-]*' | sed -E 's/^[ ,]//' | sort -u
}

# The rendered page from its OPTIONS heading to the next heading.
man_options_section() {
  LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$stage/share/man/man1/rara-cli.1.gz" 2>/dev/null |
    awk '/^[A-Z]/ { inside = ($0 == "OPTIONS") } inside'
}

# What the installed completion offers for "rara-cli -<Tab>".
completed_options() {
  bash --norc --noprofile -c '
    source "$1" || exit 1
    function=$(complete -p rara-cli | sed -nE "s/.*-F ([^ ]+) .*/\1/p")
    COMP_WORDS=(rara-cli -)
    COMP_CWORD=1
    "$function" && printf "%s\n" "${COMPREPLY[@]}"' _ "$stage/share/bash-completion/completions/rara-cli" |
    sort -u
}

help_options=$("$stage/bin/rara-cli" --help | listed_options)
man_options=$(man_options_section | listed_options)
completion_options=$(completed_options)
[ -n "$help_options" ] || fail "found no options in rara-cli --help"

# Fails once for each option of the first list that the second lacks, with
# the message in which {} stands for the option.
report_missing() {
  local option
  for option in $(comm -23 <(echo "$1") <(echo "$2")); do
    fail "${3//\{\}/$option}"
  done
}
report_missing "$help_options" "$man_options" \
  "rara-cli --help lists {}, which rara-cli.1 does not describe under OPTIONS"
report_missing "$man_options" "$help_options" \
  "rara-cli.1 describes {} under OPTIONS, which rara-cli --help does not list"
report_missing "$help_options" "$completion_options" \
  "rara-cli --help lists {}, which the bash completion does not offer"
report_missing "$completion_options" "$help_options" \
  "the bash completion offers {}, which rara-cli --help does not list"

# The zsh and fish completions name each option as their shells spell it:
# zsh "{-p+,--precision=}" or "'--detail[", fish "-s p" and "-l precision".
completions=$stage/share
for option in $help_options; do
  grep -qE -- "[{,')]$option[]+=,}[]" "$completions/zsh/vendor-completions/_rara-cli" ||
    fail "rara-cli --help lists $option, which the zsh completion does not offer"
  case $option in
    --*) fish_option="-l ${option#--}" ;;
    *) fish_option="-s ${option#-}" ;;
  esac
  grep -qE -- "$fish_option( |$)" "$completions/fish/vendor_completions.d/rara-cli.fish" ||
    fail "rara-cli --help lists $option, which the fish completion does not offer ($fish_option)"
done
finish
