# fish completion for rara-cli: its options with their values, and file
# names after --batch and --output; after "backtest", the backtest's own.
# Every option rara-cli --help lists belongs here under the condition
# $main, every one rara-cli backtest --help lists under $backtest, and
# every one rara-cli ratings --help lists under $ratings (a packaging test
# checks).
set -l main 'not __fish_seen_subcommand_from backtest ratings'
set -l backtest '__fish_seen_subcommand_from backtest'
set -l ratings '__fish_seen_subcommand_from ratings'

complete -c rara-cli -n '__fish_use_subcommand' -f -a backtest -d 'How the prices would have done against results and markets'
complete -c rara-cli -n '__fish_use_subcommand' -f -a ratings -d 'Team strengths fitted from results, and fixtures priced from them'

complete -c rara-cli -n $main -s h -l help -d 'Print the usage and the options'
complete -c rara-cli -n $main -s V -l version -d 'Print the version'
complete -c rara-cli -n $main -s p -l precision -x -a '3 4 5 6 7' -d 'Last refinement level of the fit'
complete -c rara-cli -n $main -s w -l water -x -d 'Total water the reported prices add up to'
complete -c rara-cli -n $main -l format -x -a 'text json csv jsonl' -d 'How the results are written'
complete -c rara-cli -n $main -l detail -d 'Also the fit level by level and every ranked line'
complete -c rara-cli -n $main -l batch -r -F -d 'Convert every row of a CSV file, - for standard input'
complete -c rara-cli -n $main -l columns -x -d 'The home, draw and away columns of --batch'
complete -c rara-cli -n $main -s j -l jobs -x -d 'Rows converted in parallel'
complete -c rara-cli -n $main -s o -l output -r -F -d 'Write to a file instead of standard output'
complete -c rara-cli -n $main -l no-progress -d 'No progress bar during --batch'
complete -c rara-cli -n $main -s q -l quiet -d 'No progress bar and no summary of failed rows'
complete -c rara-cli -n $main -l margin -x -a 'proportional additive power odds-ratio shin' -d 'Margin removal'
complete -c rara-cli -n $main -l model -x -a 'poisson dixon-coles' -d 'Score model'
complete -c rara-cli -n $main -l rho -x -d 'Fixed Dixon-Coles rho'
complete -c rara-cli -n $main -l ou -x -d 'Over/under quote to fit to, LINE:OVER:UNDER'
complete -c rara-cli -n $main -l ah -x -d 'Handicap quote to fit to, LINE:HOME:AWAY'
complete -c rara-cli -n $main -l ou-columns -x -d 'The over/under columns of --batch'
complete -c rara-cli -n $main -l ou-line -x -d 'The line of --ou-columns OVER,UNDER'
complete -c rara-cli -n $main -l ah-columns -x -d 'The handicap columns of --batch'
complete -c rara-cli -n $main -l markets -x -a 'all match double_chance draw_no_bet both_score odd_even correct_score winning_margin totals handicaps team_totals' -d 'Also price these markets from the score grid'
complete -c rara-cli -n $main -l total-lines -x -d 'The lines of the totals market'
complete -c rara-cli -n $main -l handicap-lines -x -d "The home team's handicaps"
complete -c rara-cli -n $main -l team-total-lines -x -d "Each team's goal lines"
complete -c rara-cli -n $main -l correct-scores -x -d 'How many likeliest scores text and CSV show'

complete -c rara-cli -n $backtest -s h -l help -d 'Print the usage and the options of backtest'
complete -c rara-cli -n $backtest -l columns -x -d 'The home, draw and away odds columns'
complete -c rara-cli -n $backtest -l results -x -d 'The goals columns'
complete -c rara-cli -n $backtest -l ah-columns -x -d 'The Asian handicap market: LINE,HOME,AWAY'
complete -c rara-cli -n $backtest -l ou-columns -x -d 'The over/under market: OVER,UNDER or LINE,OVER,UNDER'
complete -c rara-cli -n $backtest -l ou-line -x -d 'The line of --ou-columns OVER,UNDER'
complete -c rara-cli -n $backtest -l by -x -d 'Figures also per value of these columns'
complete -c rara-cli -n $backtest -l edge -x -d 'Bet a side whose price beats the fair price by more than this'
complete -c rara-cli -n $backtest -s p -l precision -x -a '3 4 5 6 7' -d 'Last refinement level of the fit'
complete -c rara-cli -n $backtest -s w -l water -x -d 'Total water of the runs'
complete -c rara-cli -n $backtest -l margin -x -a 'proportional additive power odds-ratio shin' -d 'Price with the market model, removing margins by'
complete -c rara-cli -n $backtest -l model -x -a 'poisson dixon-coles ratings' -d 'Price with the market model on these scores, or walk forward on ratings'
complete -c rara-cli -n $backtest -l xi -x -d 'With --model ratings, the time decay of the results per day'
complete -c rara-cli -n $backtest -l rho -x -d 'Fixed Dixon-Coles rho'
complete -c rara-cli -n $backtest -l fit-with -x -a 'ou ah ou,ah' -d 'The market model also fits to these quoted markets'
complete -c rara-cli -n $backtest -l format -x -a 'text json csv' -d 'How the figures are written'
complete -c rara-cli -n $backtest -s j -l jobs -x -d 'Rows priced in parallel'
complete -c rara-cli -n $backtest -s o -l output -r -F -d 'Write the figures to a file instead of standard output'
complete -c rara-cli -n $backtest -l report -r -F -d 'Also write an HTML page with the figures and charts'
complete -c rara-cli -n $backtest -l markets -x -a 'all match double_chance draw_no_bet both_score odd_even correct_score winning_margin totals handicaps team_totals' -d 'Also score these markets of the score grid against the results'
complete -c rara-cli -n $backtest -l total-lines -x -d "The totals' lines to score"
complete -c rara-cli -n $backtest -l no-progress -d 'No progress bar on the terminal'
complete -c rara-cli -n $backtest -s q -l quiet -d 'No progress bar and no summary of skipped rows'

complete -c rara-cli -n $ratings -s h -l help -d 'Print the usage and the options of ratings'
complete -c rara-cli -n $ratings -l until -x -d 'Fit the matches before this date, YYYY-MM-DD'
complete -c rara-cli -n $ratings -l xi -x -d 'Time decay per day'
complete -c rara-cli -n $ratings -l model -x -a 'poisson dixon-coles' -d 'Score model'
complete -c rara-cli -n $ratings -l by -x -d 'A fit per value of this column'
complete -c rara-cli -n $ratings -l fixtures -r -F -d 'Price the fixtures of a CSV file from the fit'
complete -c rara-cli -n $ratings -l format -x -a 'text json csv jsonl' -d 'How the fit or the fixtures are written'
complete -c rara-cli -n $ratings -s o -l output -r -F -d 'Write to a file instead of standard output'
complete -c rara-cli -n $ratings -l markets -x -a 'all match double_chance draw_no_bet both_score odd_even correct_score winning_margin totals handicaps team_totals' -d 'Also price these markets of each fixture'
complete -c rara-cli -n $ratings -l total-lines -x -d 'The lines of the totals market'
complete -c rara-cli -n $ratings -l handicap-lines -x -d "The home team's handicaps"
complete -c rara-cli -n $ratings -l team-total-lines -x -d "Each team's goal lines"
complete -c rara-cli -n $ratings -l correct-scores -x -d 'How many likeliest scores CSV shows'
