# bash completion for rara-cli: its options, the values of those that take a
# fixed set, and file names after --batch and --output; after "backtest",
# the backtest's own, and after "ratings" the ratings'. Every option
# rara-cli --help lists belongs in _rara_cli_options, every one rara-cli
# backtest --help lists in _rara_cli_backtest_options, and every one
# rara-cli ratings --help lists in _rara_cli_ratings_options (a packaging
# test checks).

_rara_cli_options='-h --help -V --version -p --precision -w --water --format --detail
  --batch --columns -j --jobs -o --output --no-progress -q --quiet
  --margin --model --rho --ou --ah --ou-columns --ou-line --ah-columns
  --markets --total-lines --handicap-lines --team-total-lines --correct-scores'

_rara_cli_backtest_options='-h --help --columns --results --ah-columns --ou-columns --ou-line
  --by --edge -p --precision -w --water --margin --model --xi --rho --fit-with --format
  -j --jobs -o --output --report --no-progress -q --quiet --markets --total-lines'

_rara_cli_ratings_options='-h --help --until --xi --model --by --fixtures --format -o --output
  --markets --total-lines --handicap-lines --team-total-lines --correct-scores'

# Offers the words of $1 that start with the word being typed.
_rara_cli_offer() {
  mapfile -t COMPREPLY < <(compgen -W "$1" -- "$cur")
}

# Offers file names, and "-" (standard input) with $1 set and nothing typed.
_rara_cli_files() {
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  [[ -n $1 && -z $cur ]] && COMPREPLY+=(-)
  return 0
}

# The values of an option both commands share; false for any other word.
_rara_cli_shared_value() {
  case $prev in
    -p | --precision) _rara_cli_offer '3 4 5 6 7' ;;
    --margin) _rara_cli_offer 'proportional additive power odds-ratio shin' ;;
    --model) _rara_cli_offer 'poisson dixon-coles' ;;
    -o | --output) _rara_cli_files ;;
    -w | --water | --columns | -j | --jobs | --rho | --ou-columns | --ou-line | --ah-columns) ;;
    *) return 1 ;;
  esac
}

_rara_cli_backtest() {
  case $prev in
    --model)
      _rara_cli_offer 'poisson dixon-coles ratings'
      return 0
      ;;
  esac
  _rara_cli_shared_value && return 0
  case $prev in
    --format) _rara_cli_offer 'text json csv' ;;
    --fit-with) _rara_cli_offer 'ou ah ou,ah' ;;
    --report) _rara_cli_files ;;
    --markets)
      _rara_cli_offer 'all match double_chance draw_no_bet both_score odd_even correct_score winning_margin totals
        handicaps team_totals'
      ;;
    --results | --by | --edge | --xi | --total-lines) ;;  # column names, a number or lines: nothing to offer
    *)
      if [[ $cur == -* ]]; then
        _rara_cli_offer "$_rara_cli_backtest_options"
      else
        _rara_cli_files stdin
      fi
      ;;
  esac
  return 0
}

_rara_cli_ratings() {
  case $prev in
    --model) _rara_cli_offer 'poisson dixon-coles' ;;
    --format) _rara_cli_offer 'text json csv jsonl' ;;
    --fixtures | -o | --output) _rara_cli_files ;;
    --markets)
      _rara_cli_offer 'all match double_chance draw_no_bet both_score odd_even correct_score winning_margin totals
        handicaps team_totals'
      ;;
    --until | --xi | --by | --total-lines | --handicap-lines | --team-total-lines | --correct-scores) ;;
    *)
      if [[ $cur == -* ]]; then
        _rara_cli_offer "$_rara_cli_ratings_options"
      else
        _rara_cli_files stdin
      fi
      ;;
  esac
  return 0
}

_rara_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  if ((COMP_CWORD > 1)) && [[ ${COMP_WORDS[1]} == backtest ]]; then
    _rara_cli_backtest
    return 0
  fi
  if ((COMP_CWORD > 1)) && [[ ${COMP_WORDS[1]} == ratings ]]; then
    _rara_cli_ratings
    return 0
  fi
  _rara_cli_shared_value && return 0
  case $prev in
    --format)
      _rara_cli_offer 'text json csv jsonl'
      return 0
      ;;
    --batch)
      _rara_cli_files stdin
      return 0
      ;;
    --ou | --ah)
      return 0  # a quote: nothing to offer
      ;;
    --markets)
      _rara_cli_offer 'all match double_chance draw_no_bet both_score odd_even correct_score winning_margin totals
        handicaps team_totals'
      return 0
      ;;
    --total-lines | --handicap-lines | --team-total-lines | --correct-scores)
      return 0  # lines or a number: nothing to offer
      ;;
  esac
  # After "--" every word is an odds text, even one that starts with "-".
  local i
  for ((i = 1; i < COMP_CWORD; i++)); do
    [[ ${COMP_WORDS[i]} == -- ]] && return 0
  done
  if [[ $cur == -* ]]; then
    _rara_cli_offer "$_rara_cli_options"
  elif ((COMP_CWORD == 1)) && [[ -n $cur ]]; then
    # An odds text is typed as it is; a word that starts like the command is the command.
    _rara_cli_offer 'backtest ratings'
  fi
  return 0
}
complete -F _rara_cli rara-cli
