# Runs a built Tamsin under the cross build's emulator and compares its exit status and both
# streams with the expectation that tamsin_cases.cmake wrote:
#   cmake -DPROGRAM=<executable> -DARGS=<word|word|...> -DCOLUMNS=<value or unset>
#         -DSTATUS=<status> -DFILES=<prefix of the .expected.stdout and .expected.stderr files>
#         -DEMULATOR=<word|word|...> -P run_tamsin_case.cmake
# Every line must end in CR LF, as Windows text mode writes it; the texts are then compared with
# line feeds, each run time (six decimals) read as <t>.
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" emulator "${EMULATOR}")
string(REPLACE "|" ";" args "${ARGS}")
if(COLUMNS STREQUAL "unset")
  set(environment --unset=COLUMNS)
else()
  set(environment "COLUMNS=${COLUMNS}")
endif()

# Through files, checked byte by byte: execute_process and file(READ) drop the CR of CR LF.
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment} ${emulator} ${PROGRAM} ${args}
  OUTPUT_FILE ${FILES}.stdout ERROR_FILE ${FILES}.stderr RESULT_VARIABLE status)

set(problems "")
if(NOT "${status}" STREQUAL "${STATUS}")
  string(APPEND problems "exit status ${status}, expected ${STATUS}\n")
endif()
set(digits6 "[0-9][0-9][0-9][0-9][0-9][0-9]")
foreach(stream stdout stderr)
  file(READ ${FILES}.${stream} hex HEX)
  string(REGEX REPLACE "(..)" " \\1" bytes "${hex}")
  string(REPLACE " 0d 0a" "" bytes "${bytes}")
  if(bytes MATCHES " 0a")
    string(APPEND problems "a line of ${stream} ends without CR LF\n")
  endif()
  file(READ ${FILES}.${stream} ${stream})
  string(REGEX REPLACE "median=[0-9]+\\.${digits6} s  min=[0-9]+\\.${digits6} s\n" "median=<t> s  min=<t> s\n"
         shown "${${stream}}")
  file(READ ${FILES}.expected.${stream} expected)
  if(NOT "${shown}" STREQUAL "${expected}")
    string(APPEND problems "${stream} differs; expected:\n${expected}")
  endif()
endforeach()

if(problems)
  # NOTICE keeps the texts as they are; the error line ends the script with a failure.
  list(JOIN args " " words)
  message(NOTICE "${PROGRAM} ${words}\n${problems}--- stdout:\n${stdout}--- stderr:\n${stderr}")
  message(FATAL_ERROR "failed")
endif()
