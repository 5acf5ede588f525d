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
