# Runs the program once with a given standard input and checks its output, standard error and
# exit status. Invoked by the tests that intsort_add_run_test registers. With ON_EVERY_PATH, makes
# the same run and checks with that program instead (tests/support/intsort_on_path.cpp), once on
# each instruction set that it lists as runnable.
# The input and the expected output arrive in brackets, which keep their edge blanks on the command
# line.
string(REGEX REPLACE "^\\[(.*)\\]$" "\\1" INPUT "${INPUT}")
string(REGEX REPLACE "^\\[(.*)\\]$" "\\1" EXPECTED_OUTPUT "${EXPECTED_OUTPUT}")

# The command-line arguments arrive joined by "|", since a list would split this script's own.
string(REPLACE "|" ";" arguments "${ARGS}")

# A run still going after this many seconds is stopped and fails, named, before CTest's own limit.
set(run_time_limit 60)

# Runs `command` on the input and appends what differs from the expectations to `failures`.
function(check_run label)
  set(command ${ARGN})
  set(output_option OUTPUT_VARIABLE actual_output)
  if(OUTPUT_FILE)
    set(output_option OUTPUT_FILE ${OUTPUT_FILE})
  endif()

  if(INPUT_FILE)
    execute_process(
      COMMAND ${command}
      INPUT_FILE ${INPUT_FILE}
      ${output_option}
      ERROR_VARIABLE actual_error
      RESULTS_VARIABLE actual_status
      TIMEOUT ${run_time_limit})
  else()
    # printf turns the escapes of the input into its bytes and feeds them through a pipe.
    execute_process(
      COMMAND printf %b "${INPUT}"
      COMMAND ${command}
      ${output_option}
      ERROR_VARIABLE actual_error
      RESULTS_VARIABLE statuses
      TIMEOUT ${run_time_limit})
    list(GET statuses 1 actual_status)
  endif()

  # For whoever runs the test with ctest -V: what the run wrote, whether or not it passes.
  if(OUTPUT_FILE)
    set(shown_output "(to ${OUTPUT_FILE})")
  else()
    set(shown_output "[${actual_output}]")
  endif()
  message(STATUS "${label}standard output ${shown_output}, standard error [${actual_error}], "
    "status ${actual_status}")

  set(found "")
  if(OUTPUT_FILE)
    # What went to the file is not compared.
  elseif(EXPECTED_OUTPUT_PATTERN)
    if(NOT actual_output MATCHES "${EXPECTED_OUTPUT_PATTERN}")
      string(APPEND found "${label}standard output: expected to match [${EXPECTED_OUTPUT_PATTERN}], got [${actual_output}]\n")
    endif()
  elseif(NOT actual_output STREQUAL EXPECTED_OUTPUT)
    string(APPEND found "${label}standard output: expected [${EXPECTED_OUTPUT}], got [${actual_output}]\n")
  endif()
  if(NOT actual_status STREQUAL EXPECTED_STATUS)
    string(APPEND found "${label}exit status: expected ${EXPECTED_STATUS}, got ${actual_status}\n")
  endif()
  if(EXPECTED_ERROR)
    if(NOT actual_error MATCHES "${EXPECTED_ERROR}")
      string(APPEND found "${label}standard error: expected to match [${EXPECTED_ERROR}], got [${actual_error}]\n")
    endif()
  elseif(NOT actual_error STREQUAL "")
    string(APPEND found "${label}standard error: expected nothing, got [${actual_error}]\n")
  endif()
  set(failures "${failures}${found}" PARENT_SCOPE)
endfunction()

set(failures "")
if(ON_EVERY_PATH)
  execute_process(COMMAND ${EMULATOR} ${ON_EVERY_PATH}
    OUTPUT_VARIABLE listed RESULT_VARIABLE list_status TIMEOUT ${run_time_limit})
  # Windows writes its line feeds as CR LF.
  string(REGEX REPLACE "\r?\n$" "" listed "${listed}")
  string(REGEX REPLACE "\r?\n" ";" paths "${listed}")
  if(NOT list_status STREQUAL "0" OR NOT paths)
    message(FATAL_ERROR "${ON_EVERY_PATH} listed no instruction set (status ${list_status})")
  endif()
  foreach(path IN LISTS paths)
    check_run("on ${path}: " ${EMULATOR} ${ON_EVERY_PATH} ${path})
  endforeach()
  message(STATUS "ran on: ${paths}")
else()
  check_run("" ${EMULATOR} ${PROGRAM} ${arguments})
endif()

if(failures)
  message(FATAL_ERROR "input [${INPUT}${INPUT_FILE}]\n${failures}")
endif()
