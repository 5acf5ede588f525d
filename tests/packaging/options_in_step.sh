#!/usr/bin/env bash
# rara-cli's manual page and its bash, zsh and fish completions know the
# options that rara-cli --help, rara-cli backtest --help and rara-cli
# ratings --help list, and the manual page and the bash completion know no
# option that is gone:
# options_in_step.sh STAGE_DIR
# A new option fails this test until rara-cli.1 has an entry for it (under
# OPTIONS, or under BACKTEST or RATINGS for those commands) and each file in
# packaging/completions offers it for its command.
set -uo pipefail
. "$(dirname "$0")/check.sh"
stage=$1
completions=$stage/share

# The options a help text or a manual page's section lists: on each line
# that starts with blanks and "-", the options in its first column (the
# text before a gap of two blanks), such as "-p,--precision N".
listed_options() {
  sed -nE 's/^[[:space:]]+(-[^ ].*)$/\1/p' | sed -E 's/ {2,}.*//' |
    grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z0-9-]*' | sed -E 's/^[ ,]//' | sort -u
}

# The rendered page from the heading $1 to the next heading.
man_section() {
  LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$stage/share/man/man1/rara-cli.1.gz" 2>/dev/null |
    awk -v heading="$1" '/^[A-Z]/ { inside = ($0 == heading) } inside'
}

# What the installed bash completion offers for "rara-cli WORDS... -<Tab>".
completed_options() {
  bash --norc --noprofile -c '
    source "$1" || exit 1
    shift
    function=$(complete -p rara-cli | sed -nE "s/.*-F ([^ ]+) .*/\1/p")
    COMP_WORDS=(rara-cli "$@" -)
    COMP_CWORD=$(($# + 1))
    "$function" && printf "%s\n" "${COMPREPLY[@]}"' _ "$completions/bash-completion/completions/rara-cli" "$@" |
    sort -u
}

# Fails once for each option of the first list that the second lacks, with
# the message in which {} stands for the option.
report_missing() {
  local option
  for option in $(comm -23 <(echo "$1") <(echo "$2")); do
    fail "${3//\{\}/$option}"
  done
}

# One command's options against the page and the three completions:
# check_command COMMAND HELP_OPTIONS MAN_SECTION ZSH_TEXT FISH_TEXT [WORDS...]
# The zsh and fish texts are the parts of those files for the command,
# which name each option as their shells spell it: zsh "{-p+,--precision=}"
# or "'--detail[", fish "-s p" and "-l precision".
check_command() {
  local command=$1 help_options=$2 section=$3 zsh_text=$4 fish_text=$5
  shift 5
  local man_options completion_options option fish_option
  man_options=$(man_section "$section" | listed_options)
  completion_options=$(completed_options "$@")
  [ -n "$help_options" ] || fail "found no options in $command --help"
  report_missing "$help_options" "$man_options" \
    "$command --help lists {}, which rara-cli.1 does not describe under $section"
  report_missing "$man_options" "$help_options" \
    "rara-cli.1 describes {} under $section, which $command --help does not list"
  report_missing "$help_options" "$completion_options" \
    "$command --help lists {}, which the bash completion does not offer"
  report_missing "$completion_options" "$help_options" \
    "the bash completion offers {} for $command, which $command --help does not list"
  for option in $help_options; do
    grep -qE -- "[{,')]$option[]+=,}[]" <<<"$zsh_text" ||
      fail "$command --help lists $option, which the zsh completion does not offer"
    case $option in
      --*) fish_option="-l ${option#--}" ;;
      *) fish_option="-s ${option#-}" ;;
    esac
    grep -qE -- "$fish_option( |$)" <<<"$fish_text" ||
      fail "$command --help lists $option, which the fish completion does not offer ($fish_option)"
  done
}

zsh_file=$completions/zsh/vendor-completions/_rara-cli
fish_file=$completions/fish/vendor_completions.d/rara-cli.fish
# A zsh function's text, from its first line to its closing brace.
zsh_function() { sed -n "/^$1() {\$/,/^}\$/p" "$zsh_file"; }

check_command rara-cli "$("$stage/bin/rara-cli" --help | listed_options)" OPTIONS \
  "$(zsh_function _rara_cli_main)" "$(grep -F -- "-n \$main " "$fish_file")"
check_command "rara-cli backtest" "$("$stage/bin/rara-cli" backtest --help | listed_options)" BACKTEST \
  "$(zsh_function _rara_cli_backtest)" "$(grep -F -- "-n \$backtest " "$fish_file")" backtest
check_command "rara-cli ratings" "$("$stage/bin/rara-cli" ratings --help | listed_options)" RATINGS \
  "$(zsh_function _rara_cli_ratings)" "$(grep -F -- "-n \$ratings " "$fish_file")" ratings
finish
