# Halden's command-line cases: halden_case(<name> STATUS <status> [ARGS <word>...] <expectation>)
# with one expectation:
#   REPORT <nmax> <repeat> <pi> <abs.error>  header and report line on standard output only
#   USAGE                                    the usage line on standard error only
#   TIMER_FAILURE                            the timer message on standard error only
#   WRITE_FAILURE                            the write-failure message on standard error only
# STDOUT full|closed runs the program with standard output on /dev/full or closed.
# TARGET names another build of the program (default Halden).
# The values are those of an independent plain loop over the same terms.

halden_case(defaults STATUS 0 REPORT 1000000 3 3.141592653934328 3.445e-10)
halden_case(nmax_1 STATUS 0 ARGS --nmax 1 REPORT 1 3 3.464101615137754 3.225e-01)
halden_case(nmax_7_remainder_only STATUS 0 ARGS --nmax 7 REPORT 7 3 3.160012188321024 1.842e-02)
halden_case(nmax_8_one_block STATUS 0 ARGS --nmax 8 REPORT 8 3 3.156686931298309 1.509e-02)
halden_case(nmax_9_block_and_remainder STATUS 0 ARGS --nmax 9 REPORT 9 3 3.154254281272280 1.266e-02)
halden_case(later_pair_wins STATUS 0 ARGS --nmax 5 --nmax 7 REPORT 7 3 3.160012188321024 1.842e-02)
halden_case(repeat_1 STATUS 0 ARGS --repeat 1 REPORT 1000000 1 3.141592653934328 3.445e-10)
halden_case(repeat_2 STATUS 0 ARGS --repeat 2 --nmax 8 REPORT 8 2 3.156686931298309 1.509e-02)

# strtoll/strtol: blanks and a sign, then digits up to the first other character.
halden_case(trailing_text STATUS 0 ARGS --nmax 12abc REPORT 12 3 3.149832026680632 8.239e-03)
halden_case(exponent_is_text STATUS 0 ARGS --nmax 1e6 REPORT 1 3 3.464101615137754 3.225e-01)
halden_case(blanks_and_sign STATUS 0 ARGS --nmax " +9" REPORT 9 3 3.154254281272280 1.266e-02)

halden_case(help_alone STATUS 0 ARGS --help USAGE)
halden_case(help_after_pair STATUS 0 ARGS --nmax 100 --help USAGE)
halden_case(help_after_invalid_value STATUS 0 ARGS --nmax 0 --help USAGE)
halden_case(help_ends_reading STATUS 0 ARGS --help extra USAGE)

halden_case(nmax_last STATUS 2 ARGS --nmax USAGE)
halden_case(repeat_last STATUS 2 ARGS --nmax 5 --repeat USAGE)
halden_case(lone_word STATUS 2 ARGS extra USAGE)
halden_case(word_before_help STATUS 2 ARGS extra --help USAGE)
halden_case(value_position_is_not_an_option STATUS 2 ARGS --repeat 2 5 --help USAGE)
halden_case(case_matters STATUS 2 ARGS --NMAX 5 USAGE)
halden_case(nmax_swallows_help STATUS 2 ARGS --nmax --help USAGE)
halden_case(no_digits STATUS 2 ARGS --nmax abc USAGE)
halden_case(nmax_zero STATUS 2 ARGS --nmax 0 USAGE)
halden_case(nmax_negative STATUS 2 ARGS --nmax -5 USAGE)
halden_case(repeat_negative STATUS 2 ARGS --repeat -3 USAGE)
# Beyond 32 bits strtol saturates: -4294967295 is the smallest int, not 1 wrapped around.
halden_case(repeat_saturates STATUS 2 ARGS --repeat -4294967295 USAGE)

# The checked builds with a counter that fails at one call.
halden_case(timer_fails_first_frequency STATUS 1 TARGET Halden_timer_fails_at_1 TIMER_FAILURE)
halden_case(timer_fails_first_count STATUS 1 TARGET Halden_timer_fails_at_2 TIMER_FAILURE)
halden_case(timer_fails_second_run STATUS 1 TARGET Halden_timer_fails_at_7 TIMER_FAILURE)
halden_case(timer_fails_last_count STATUS 1 TARGET Halden_timer_fails_at_12 TIMER_FAILURE)

# A report that cannot be written is a failure, not a success with nothing to show.
halden_case(report_to_full_device STATUS 1 ARGS --nmax 1000 --repeat 1 STDOUT full WRITE_FAILURE)
halden_case(report_to_closed_output STATUS 1 ARGS --nmax 1000 --repeat 1 STDOUT closed WRITE_FAILURE)
