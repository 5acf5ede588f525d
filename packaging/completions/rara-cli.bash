# bash completion for rara-cli: its options, the values of those that take a
# fixed set, and file names after --batch and --output. Every option
# rara-cli --help lists belongs in _rara_cli_options (a packaging test checks).

_rara_cli_options='-h --help -V --version -p --precision -w --water --format --detail
  --batch --columns -j --jobs -o --output --no-progress -q --quiet
  --margin --model --rho --ou --ah --ou-columns --ou-line --ah-columns
  --markets --total-lines --handicap-lines --team-total-lines --correct-scores'

_rara_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  case $prev in
    -p | --precision)
      mapfile -t COMPREPLY < <(compgen -W '3 4 5 6 7' -- "$cur")
      return 0
      ;;
    --format)
      mapfile -t COMPREPLY < <(compgen -W 'text json csv jsonl' -- "$cur")
      return 0
      ;;
    --margin)
      mapfile -t COMPREPLY < <(compgen -W 'proportional additive power odds-ratio shin' -- "$cur")
      return 0
      ;;
    --model)
      mapfile -t COMPREPLY < <(compgen -W 'poisson dixon-coles' -- "$cur")
      return 0
      ;;
    --markets)
      mapfile -t COMPREPLY < <(compgen -W 'all match double_chance draw_no_bet both_score odd_even correct_score
        winning_margin totals handicaps team_totals' -- "$cur")
      return 0
      ;;
    --batch | -o | --output)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      # "-" is standard input.
      [[ $prev == --batch && -z $cur ]] && COMPREPLY+=(-)
      return 0
      ;;
    -w | --water | --columns | -j | --jobs | --rho | --ou | --ah | --ou-columns | --ou-line | --ah-columns | \
      --total-lines | --handicap-lines | --team-total-lines | --correct-scores)
      return 0  # a number or column names: nothing to offer
      ;;
  esac
  # After "--" every word is an odds text, even one that starts with "-".
  local i
  for ((i = 1; i < COMP_CWORD; i++)); do
    [[ ${COMP_WORDS[i]} == -- ]] && return 0
  done
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$_rara_cli_options" -- "$cur")
  fi
  return 0
}
complete -F _rara_cli rara-cli
