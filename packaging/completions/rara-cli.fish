# fish completion for rara-cli: its options with their values, and file
# names after --batch and --output. Every option rara-cli --help lists
# belongs here (a packaging test checks).
complete -c rara-cli -s h -l help -d 'Print the usage and the options'
complete -c rara-cli -s V -l version -d 'Print the version'
complete -c rara-cli -s p -l precision -x -a '3 4 5 6 7' -d 'Last refinement level of the fit'
complete -c rara-cli -s w -l water -x -d 'Total water the reported prices add up to'
complete -c rara-cli -l format -x -a 'text json csv jsonl' -d 'How the results are written'
complete -c rara-cli -l detail -d 'Also the fit level by level and every ranked line'
complete -c rara-cli -l batch -r -F -d 'Convert every row of a CSV file, - for standard input'
complete -c rara-cli -l columns -x -d 'The home, draw and away columns of --batch'
complete -c rara-cli -s j -l jobs -x -d 'Rows converted in parallel'
complete -c rara-cli -s o -l output -r -F -d 'Write to a file instead of standard output'
complete -c rara-cli -l no-progress -d 'No progress bar during --batch'
complete -c rara-cli -s q -l quiet -d 'No progress bar and no summary of failed rows'
complete -c rara-cli -l margin -x -a 'proportional additive power odds-ratio shin' -d 'Margin removal'
complete -c rara-cli -l model -x -a 'poisson dixon-coles' -d 'Score model'
complete -c rara-cli -l rho -x -d 'Fixed Dixon-Coles rho'
complete -c rara-cli -l ou -x -d 'Over/under quote to fit to, LINE:OVER:UNDER'
complete -c rara-cli -l ah -x -d 'Handicap quote to fit to, LINE:HOME:AWAY'
complete -c rara-cli -l ou-columns -x -d 'The over/under columns of --batch'
complete -c rara-cli -l ou-line -x -d 'The line of --ou-columns OVER,UNDER'
complete -c rara-cli -l ah-columns -x -d 'The handicap columns of --batch'
complete -c rara-cli -l markets -x -a 'all match double_chance draw_no_bet both_score odd_even correct_score winning_margin totals handicaps team_totals' -d 'Also price these markets from the score grid'
complete -c rara-cli -l total-lines -x -d 'The lines of the totals market'
complete -c rara-cli -l handicap-lines -x -d "The home team's handicaps"
complete -c rara-cli -l team-total-lines -x -d "Each team's goal lines"
complete -c rara-cli -l correct-scores -x -d 'How many likeliest scores text and CSV show'
