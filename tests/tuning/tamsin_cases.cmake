# Tamsin's program cases for the Windows build, run under wine (the native build runs
# program_test.cpp instead, which starts the executables the POSIX way):
#   tamsin_case(<name> RECORD <record> [COLUMNS <value>])
#       help or an error exit exactly as the reference parser wrote it in
#       tests/support/data/argparse/<record>.txt, for the program named Tamsin.exe
#   tamsin_case(<name> [TARGET <target>] [ARGS <word>...] STATUS <status> OUT <text> [ERR <text>])
#       <t> in OUT stands for a run time printed with six decimals
# Each case writes its expected streams next to its test; run_tamsin_case.cmake runs the program
# and compares. The estimates for nmax = 10: for and numpy as a plain Python loop over the same
# terms gives them, generator and listcomp as the exactly rounded sum of the terms (math.fsum).

set(tamsin_records ${PROJECT_SOURCE_DIR}/tests/support/data/argparse)
string(REPLACE ";" "|" tamsin_emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")

# A record's COLUMNS (or "unset"), the words after the program name, the exit status and both
# streams. The reference ran as "Tamsin"; on Windows the program names itself "Tamsin.exe",
# four characters longer, so the usage's first line and its continuation indent grow by four.
# (The recorded widths chosen wrap the usage at the same words for either name.)
function(tamsin_load_record name)
  set(path ${tamsin_records}/${name}.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
  file(READ ${path} text)
  string(REGEX MATCH "^[^\n]*; COLUMNS ([^\n]*)\n" line "${text}")
  set(record_columns "${CMAKE_MATCH_1}" PARENT_SCOPE)
  string(REGEX MATCH "\nargv: ([^\n]*)\n" line "${text}")
  set(argv "${CMAKE_MATCH_1}")
  string(JSON count LENGTH "${argv}")
  set(args "")
  math(EXPR last "${count} - 1")
  foreach(i RANGE 1 ${last})
    string(JSON word GET "${argv}" ${i})
    list(APPEND args "${word}")
  endforeach()
  set(record_args "${args}" PARENT_SCOPE)
  string(REGEX MATCH "\nexit_status: ([0-9]+)\n" line "${text}")
  set(record_status "${CMAKE_MATCH_1}" PARENT_SCOPE)
  foreach(stream stdout stderr)
    string(FIND "${text}" "==== ${stream} ====\n" start)
    string(LENGTH "==== ${stream} ====\n" skip)
    math(EXPR start "${start} + ${skip}")
    string(SUBSTRING "${text}" ${start} -1 rest)
    string(FIND "${rest}" "==== " end)
    string(SUBSTRING "${rest}" 0 ${end} section)
    string(REPLACE "usage: Tamsin " "usage: Tamsin.exe " section "${section}")
    string(REPLACE "\n              [" "\n                  [" section "${section}")
    string(REPLACE "Tamsin: error: " "Tamsin.exe: error: " section "${section}")
    set(record_${stream} "${section}" PARENT_SCOPE)
  endforeach()
endfunction()

function(tamsin_case name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "RECORD;COLUMNS;TARGET;STATUS;OUT;ERR" "ARGS")
  set(columns unset)
  if(arg_RECORD)
    tamsin_load_record(${arg_RECORD})
    set(columns "${record_columns}")
    set(arg_ARGS "${record_args}")
    set(arg_STATUS "${record_status}")
    set(arg_OUT "${record_stdout}")
    set(arg_ERR "${record_stderr}")
  endif()
  if(DEFINED arg_COLUMNS)
    set(columns "${arg_COLUMNS}")
  endif()
  if(NOT arg_TARGET)
    set(arg_TARGET Tamsin)
  endif()
  set(files ${CMAKE_CURRENT_BINARY_DIR}/Tamsin.${name})
  file(WRITE ${files}.expected.stdout "${arg_OUT}")
  file(WRITE ${files}.expected.stderr "${arg_ERR}")
  string(REPLACE ";" "|" words "${arg_ARGS}")
  add_test(NAME Tamsin.${name}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${arg_TARGET}> "-DARGS=${words}"
            -DCOLUMNS=${columns} -DSTATUS=${arg_STATUS} -DFILES=${files}
            "-DEMULATOR=${tamsin_emulator}" -P ${CMAKE_CURRENT_SOURCE_DIR}/run_tamsin_case.cmake)
  set_tests_properties(Tamsin.${name} PROPERTIES FIXTURES_REQUIRED wine_prefix TIMEOUT 120)
endfunction()

tamsin_case(help RECORD Tamsin__help)
tamsin_case(help_COLUMNS80 RECORD Tamsin__help COLUMNS 80)
tamsin_case(help_COLUMNS50 RECORD Tamsin__help_COLUMNS50)
tamsin_case(bad_type_int RECORD Tamsin__bad_type_int)
tamsin_case(invalid_choice RECORD Tamsin__invalid_choice)
tamsin_case(nmax_not_positive RECORD Tamsin__program_error)

tamsin_case(defaults_nmax_10 ARGS --nmax 10 STATUS 0 OUT
"Midpoint Riemann sum: nmax=10, repeat=3
for                pi=3.142425985001099  abs.error=8.333e-04  median=<t> s  min=<t> s
generator          pi=3.142425985001098  abs.error=8.333e-04  median=<t> s  min=<t> s
listcomp           pi=3.142425985001098  abs.error=8.333e-04  median=<t> s  min=<t> s
numpy              pi=3.142425985001099  abs.error=8.333e-04  median=<t> s  min=<t> s
")
tamsin_case(noarray_defaults_nmax_10 TARGET Tamsin_noarray ARGS --nmax 10 STATUS 0 OUT
"Midpoint Riemann sum: nmax=10, repeat=3
for                pi=3.142425985001099  abs.error=8.333e-04  median=<t> s  min=<t> s
generator          pi=3.142425985001098  abs.error=8.333e-04  median=<t> s  min=<t> s
listcomp           pi=3.142425985001098  abs.error=8.333e-04  median=<t> s  min=<t> s
numpy              skipped (package or usable GPU unavailable)
")
# Storing 2^63 - 1 terms cannot be attempted: status 1 after the header.
tamsin_case(terms_beyond_memory ARGS --nmax 9223372036854775807 --methods listcomp STATUS 1 OUT
"Midpoint Riemann sum: nmax=9,223,372,036,854,775,807, repeat=3
" ERR "MemoryError
")
