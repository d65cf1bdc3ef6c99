# One run of velmora or tessik as a user makes it, with Enter on its input,
# checked for what the user gets: the exit status, the console, the log, and
# sortlog reading the log back. Written in CMake so that the same checks run
# wherever the build's programs run, through the emulator of a cross build.
#
#   cmake -DCASE=series|unopenable_log -DPROGRAM=velmora|tessik -DRUN_DIR=DIR
#         [-DPROGRAM_FILE=...] [-DSORTLOG=...] [-DEMULATOR=wine]
#         [-DLINE_END=CRLF] [-DREFERENCE_SORTLOG=...] [-DSTANDARD_ERROR_LINES=REGEX]
#         -P program_run_test.cmake
#
# CASE series: the program runs the whole size series; its console, its log
#   and sortlog's reading of the log are checked.
# CASE unopenable_log: a directory stands where the log goes; the program must
#   stop at once with status 3 and say why.
# RUN_DIR: the run's directory, left with the program's out, err and status
#   and its log for a look afterwards. Without PROGRAM_FILE the program is not
#   started: the run is one already made there (by an emulated machine, say),
#   and only checked.
# EMULATOR: what runs the build's programs here (empty for a native build).
# LINE_END: CRLF where the programs write text mode's CR LF (Windows).
# REFERENCE_SORTLOG: a sortlog of another build (the native one), whose table
#   of the log must be this build's.
# STANDARD_ERROR_LINES: what each line of the program's standard error may be
#   (by default it must stay empty).

cmake_policy(VERSION 3.25)  # quoted words are not variables

foreach(required CASE PROGRAM RUN_DIR)
  if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
    message(FATAL_ERROR "program_run_test.cmake needs -D${required}=...")
  endif()
endforeach()

# Wine writes its own diagnostics into the program's standard error.
if(NOT DEFINED ENV{WINEDEBUG})
  set(ENV{WINEDEBUG} -all)
endif()

set(log_name "test log.txt")
set(failures "")
function(fail text)
  set(failures "${failures}${PROGRAM} (${CASE}): ${text}\n" PARENT_SCOPE)
endfunction()

# The sizes of the series: 10000, growing by half (integer division) while
# below ten million.
set(series "")
set(size 10000)
while(size LESS 10000000)
  list(APPEND series ${size})
  math(EXPR size "${size} + ${size} / 2")
endwhile()
list(LENGTH series series_length)

# The text of a file of the run, with its line ends checked. They are read
# from the bytes: file(READ) gives the text without its CRs.
function(read_text name into)
  file(READ "${RUN_DIR}/${name}" hex HEX)
  # Byte by byte, a line end taken whole: CR LF, LF alone, CR alone.
  string(REGEX MATCHALL "0d0a|0a|0d|.." bytes "${hex}")
  list(FIND bytes 0d bare_cr)
  list(FIND bytes 0a bare_lf)
  if(NOT bare_cr EQUAL -1)
    fail("${name}: a CR ends no line")
  endif()
  if(LINE_END STREQUAL "CRLF" AND NOT bare_lf EQUAL -1)
    fail("${name}: a line does not end in CR LF")
  elseif(NOT LINE_END STREQUAL "CRLF" AND "0d0a" IN_LIST bytes)
    fail("${name}: a line ends in CR LF")
  endif()
  file(READ "${RUN_DIR}/${name}" text)
  string(REPLACE "\r\n" "\n" text "${text}")
  set(${into} "${text}" PARENT_SCOPE)
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# The numbers N of the lines "Size = N" (each ending as `ending` says) of a
# text, in order.
function(sizes_shown text ending into)
  string(REGEX MATCHALL "(^|\n)Size = [0-9]+${ending}\n" lines "${text}")
  set(sizes "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^\n?Size = ([0-9]+).*" "\\1" number "${line}")
    list(APPEND sizes ${number})
  endforeach()
  set(${into} "${sizes}" PARENT_SCOPE)
endfunction()

# Runs COMMAND... in the run's directory, its output in the files named; the
# input is Enter where there is a file of it (the program's run).
function(run_here out err status)
  set(input "")
  if(EXISTS "${RUN_DIR}/input")
    set(input INPUT_FILE "${RUN_DIR}/input")
  endif()
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${RUN_DIR}" ${input}
                  OUTPUT_FILE "${RUN_DIR}/${out}" ERROR_FILE "${RUN_DIR}/${err}"
                  RESULT_VARIABLE result)
  set(${status} "${result}" PARENT_SCOPE)
endfunction()

# ---- the run ---------------------------------------------------------------
if(DEFINED PROGRAM_FILE AND NOT PROGRAM_FILE STREQUAL "")
  file(REMOVE_RECURSE "${RUN_DIR}")
  file(MAKE_DIRECTORY "${RUN_DIR}")
  file(WRITE "${RUN_DIR}/input" "\n")  # Enter, for the prompt at the end
  if(CASE STREQUAL "unopenable_log")
    file(MAKE_DIRECTORY "${RUN_DIR}/${log_name}")
  endif()
  run_here(out err status ${EMULATOR} "${PROGRAM_FILE}")
  file(WRITE "${RUN_DIR}/status" "${status}\n")
endif()

foreach(name out err status)
  if(NOT EXISTS "${RUN_DIR}/${name}")
    message(FATAL_ERROR "${PROGRAM}: no file ${name} of a run in ${RUN_DIR}")
  endif()
endforeach()
file(STRINGS "${RUN_DIR}/status" status)
read_text(out out)
read_text(err err)

# ---- a directory where the log goes ----------------------------------------
if(CASE STREQUAL "unopenable_log")
  if(NOT status STREQUAL "3")
    fail("exit status ${status}, expected 3")
  endif()
  if(NOT out STREQUAL "")
    fail("no trial runs and no closing line is shown, yet the console shows: ${out}")
  endif()
  if(NOT err MATCHES "^${PROGRAM}: cannot open 'test log\\.txt' for appending: [^\n]+\n$")
    fail("standard error says: ${err}")
  endif()
  file(GLOB left "${RUN_DIR}/${log_name}/*")
  if(NOT IS_DIRECTORY "${RUN_DIR}/${log_name}" OR left)
    fail("the directory where the log goes was changed")
  endif()
  if(failures)
    message(FATAL_ERROR "${failures}")
  endif()
  message(STATUS "${PROGRAM} with a directory named '${log_name}': exit 3, ${err}")
  return()
elseif(NOT CASE STREQUAL "series")
  message(FATAL_ERROR "program_run_test.cmake: no case ${CASE}")
endif()

# ---- the whole series ------------------------------------------------------
if(NOT status STREQUAL "0")
  fail("exit status ${status}, expected 0; standard error: ${err}")
endif()
if(DEFINED STANDARD_ERROR_LINES AND NOT STANDARD_ERROR_LINES STREQUAL "")
  string(REGEX REPLACE "[^\n]*\n" "" unfinished "${err}")
  # A ';' of a line, which would split it as a list, stands in for itself as
  # a character the text cannot hold.
  string(ASCII 1 semicolon)
  string(REPLACE ";" "${semicolon}" err_text "${err}")
  string(REGEX MATCHALL "[^\n]*\n" err_lines "${err_text}")
  foreach(line IN LISTS err_lines)
    string(REPLACE "${semicolon}" ";" line "${line}")
    if(NOT line MATCHES "${STANDARD_ERROR_LINES}")
      fail("standard error holds: ${line}")
    endif()
  endforeach()
  if(NOT unfinished STREQUAL "")
    fail("standard error ends in an unfinished line: ${unfinished}")
  endif()
elseif(NOT err STREQUAL "")
  fail("standard error holds: ${err}")
endif()

# The console: velmora shows its closing line alone, tessik each trial's block
# and then its closing line.
if(PROGRAM STREQUAL "velmora")
  if(NOT out STREQUAL "Tests finished, see 'test log.txt' for details ")
    fail("the console shows: ${out}")
  endif()
elseif(PROGRAM STREQUAL "tessik")
  sizes_shown("${out}" "" shown)
  if(NOT shown STREQUAL series)
    fail("the console shows the sizes ${shown}, not ${series}")
  endif()
  set(closing "Tests finished, you can also see information above in 'test log.txt'")
  string(LENGTH "${out}" out_length)
  string(LENGTH "${closing}" closing_length)
  math(EXPR closing_at "${out_length} - ${closing_length}")
  if(closing_at LESS 0)
    set(closing_at 0)
  endif()
  string(SUBSTRING "${out}" ${closing_at} -1 last)
  if(NOT last STREQUAL closing)
    fail("the console does not end in its closing line: ...${last}")
  endif()
else()
  message(FATAL_ERROR "program_run_test.cmake: no program ${PROGRAM}")
endif()

# The log: one record for each size of the series, in order.
if(NOT EXISTS "${RUN_DIR}/${log_name}")
  fail("wrote no log")
else()
  read_text("${log_name}" log)
  sizes_shown("${log}" " " logged)
  if(NOT logged STREQUAL series)
    fail("the log holds records of the sizes ${logged}, not ${series}")
  endif()
endif()

# sortlog reads every record back as passing, and skips nothing.
if(DEFINED SORTLOG AND NOT SORTLOG STREQUAL "" AND EXISTS "${RUN_DIR}/${log_name}")
  run_here(records.csv records.err csv_status ${EMULATOR} "${SORTLOG}" --csv "${log_name}")
  file(READ "${RUN_DIR}/records.err" csv_err)
  if(NOT csv_status STREQUAL "0" OR NOT csv_err STREQUAL "")
    fail("sortlog --csv on the log: status ${csv_status}, standard error: ${csv_err}")
  endif()
  file(READ "${RUN_DIR}/records.csv" csv)
  string(REPLACE "\r\n" "\n" csv "${csv}")
  string(REGEX MATCHALL "\n[^\n]*" rows "${csv}")
  set(position 0)
  foreach(row IN LISTS rows)
    if(row STREQUAL "\n")
      continue()  # after the last line's end
    endif()
    math(EXPR position "${position} + 1")
    if(position GREATER series_length)
      fail("sortlog reads more records than the series: ${row}")
      break()
    endif()
    math(EXPR index "${position} - 1")
    list(GET series ${index} size)
    if(NOT row MATCHES "^\n1,${position},${size},passed,")
      fail("sortlog reads record ${position} as: ${row}")
    endif()
  endforeach()
  if(NOT position EQUAL series_length)
    fail("sortlog reads ${position} records, not ${series_length}")
  endif()

  # Another build's sortlog gives the same table of the log.
  if(DEFINED REFERENCE_SORTLOG AND NOT REFERENCE_SORTLOG STREQUAL "")
    run_here(table.txt table.err table_status ${EMULATOR} "${SORTLOG}" "${log_name}")
    run_here(reference-table.txt reference-table.err reference_status
             "${REFERENCE_SORTLOG}" "${log_name}")
    file(READ "${RUN_DIR}/table.txt" table)
    file(READ "${RUN_DIR}/reference-table.txt" reference_table)
    string(REPLACE "\r\n" "\n" table "${table}")
    if(NOT table_status STREQUAL "0" OR NOT reference_status STREQUAL "0")
      fail("sortlog's table: status ${table_status}, the reference's ${reference_status}")
    elseif(table STREQUAL "" OR NOT table STREQUAL reference_table)
      fail("sortlog's table of the log (table.txt) is not the reference's "
           "(reference-table.txt)")
    endif()
  endif()
endif()

if(failures)
  message(FATAL_ERROR "in ${RUN_DIR}:\n${failures}")
endif()
list(LENGTH logged records)
message(STATUS "${PROGRAM}: exit 0, ${records} records, closing line; sortlog reads them all")
