# Runs one of Halden's cases (halden_cases.cmake) and compares its standard output, standard
# error and exit status with the expectation.
#   cmake -DPROGRAM=<executable> -DCASE=<name> [-DEMULATOR=<word|word|...>] -P run_halden_case.cmake
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" emulator "${EMULATOR}")
set(usage_line "Usage: Halden [--nmax positive-integer] [--repeat positive-integer]\n")
set(digits6 "[0-9][0-9][0-9][0-9][0-9][0-9]")

function(regex_quote out text)
  string(REGEX REPLACE "([.+*?^$()\\[\\]\\\\|])" "\\\\\\1" quoted "${text}")
  set(${out} "${quoted}" PARENT_SCOPE)
endfunction()

function(halden_case name)
  if(NOT name STREQUAL CASE)
    return()
  endif()
  set_property(GLOBAL PROPERTY halden_case_found TRUE)
  cmake_parse_arguments(PARSE_ARGV 1 arg "USAGE;TIMER_FAILURE;WRITE_FAILURE" "STATUS;TARGET;STDOUT"
                        "ARGS;REPORT")

  # Standard output on a full device or closed: the shell sets it up and runs the program.
  set(redirect "")
  if(arg_STDOUT STREQUAL "full")
    set(redirect sh -c "exec \"$@\" >/dev/full" sh)
  elseif(arg_STDOUT STREQUAL "closed")
    set(redirect sh -c "exec \"$@\" >&-" sh)
  endif()
  execute_process(COMMAND ${redirect} ${emulator} ${PROGRAM} ${arg_ARGS}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  # Windows writes CR LF, and argv[0] is the path the program was started with (a Windows path
  # under wine): compare the file name only.
  string(REPLACE "\r\n" "\n" out "${out}")
  string(REPLACE "\r\n" "\n" err "${err}")
  string(REGEX REPLACE "^Usage: [^\n]*[/\\\\]" "Usage: " err "${err}")
  string(REGEX REPLACE "^Usage: ([^ \n]*)\\.[Ee][Xx][Ee] " "Usage: \\1 " err "${err}")

  set(problems "")
  if(NOT status STREQUAL arg_STATUS)
    string(APPEND problems "exit status ${status}, expected ${arg_STATUS}\n")
  endif()
  if(arg_REPORT)
    list(GET arg_REPORT 0 nmax)
    list(GET arg_REPORT 1 repeat)
    list(GET arg_REPORT 2 pi)
    list(GET arg_REPORT 3 abs_error)
    regex_quote(pi "${pi}")
    regex_quote(abs_error "${abs_error}")
    set(pattern "^Midpoint Riemann sum: nmax=${nmax}, repeat=${repeat}\n"
                "C                  pi=${pi}  abs\\.error=${abs_error}  "
                "median=([0-9]+\\.${digits6}) s  min=([0-9]+\\.${digits6}) s\n$")
    string(CONCAT pattern ${pattern})
    if(out MATCHES "${pattern}")
      set(median "${CMAKE_MATCH_1}")
      set(minimum "${CMAKE_MATCH_2}")
      if(median LESS minimum)
        string(APPEND problems "median ${median} below the minimum ${minimum}\n")
      endif()
      if(repeat EQUAL 1 AND NOT median STREQUAL minimum)
        string(APPEND problems "one run: median ${median} differs from the minimum ${minimum}\n")
      endif()
    else()
      string(APPEND problems "standard output does not match\n  ${pattern}\n")
    endif()
    set(expected_err "")
  else()
    if(NOT out STREQUAL "")
      string(APPEND problems "unexpected standard output\n")
    endif()
    if(arg_USAGE)
      set(expected_err "${usage_line}")
    elseif(arg_WRITE_FAILURE)
      # The reason is the C runtime's text for the error, which differs between platforms.
      set(expected_err "Unable to write the report: <reason>\n")
      string(REGEX REPLACE "^Unable to write the report: [^\n]+\n$"
             "Unable to write the report: <reason>\n" err "${err}")
    else()
      set(expected_err "High-resolution timer unavailable.\n")
    endif()
  endif()
  if(NOT err STREQUAL expected_err)
    string(APPEND problems "standard error differs; expected:\n${expected_err}")
  endif()

  if(problems)
    # NOTICE keeps the texts as they are; the error line ends the script with a failure.
    list(JOIN arg_ARGS " " words)
    message(NOTICE "Halden ${words}\n${problems}--- stdout:\n${out}--- stderr:\n${err}")
    message(FATAL_ERROR "case ${name} failed")
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/halden_cases.cmake)
get_property(found GLOBAL PROPERTY halden_case_found)
if(NOT found)
  message(FATAL_ERROR "no case named '${CASE}'")
endif()
