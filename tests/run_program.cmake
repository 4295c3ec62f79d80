# Runs the program once with a given standard input and checks its output, standard error and
# exit status. Invoked by the tests that intsort_add_run_test registers.
# The input and the expected output arrive in brackets, which keep their edge blanks on the command
# line.
string(REGEX REPLACE "^\\[(.*)\\]$" "\\1" INPUT "${INPUT}")
string(REGEX REPLACE "^\\[(.*)\\]$" "\\1" EXPECTED_OUTPUT "${EXPECTED_OUTPUT}")

set(command ${PROGRAM})
if(EMULATOR)
  set(command ${EMULATOR} ${PROGRAM})
endif()

# The command-line arguments arrive joined by "|", since a list would split this script's own.
string(REPLACE "|" ";" arguments "${ARGS}")

set(output_option OUTPUT_VARIABLE actual_output)
if(OUTPUT_FILE)
  set(output_option OUTPUT_FILE ${OUTPUT_FILE})
endif()

if(INPUT_FILE)
  execute_process(
    COMMAND ${command} ${arguments}
    INPUT_FILE ${INPUT_FILE}
    ${output_option}
    ERROR_VARIABLE actual_error
    RESULTS_VARIABLE actual_status)
else()
  # printf turns the escapes of the input into its bytes and feeds them through a pipe.
  execute_process(
    COMMAND printf %b "${INPUT}"
    COMMAND ${command} ${arguments}
    ${output_option}
    ERROR_VARIABLE actual_error
    RESULTS_VARIABLE statuses)
  list(GET statuses 1 actual_status)
endif()

set(failures "")
if(NOT OUTPUT_FILE AND NOT actual_output STREQUAL EXPECTED_OUTPUT)
  string(APPEND failures "standard output: expected [${EXPECTED_OUTPUT}], got [${actual_output}]\n")
endif()
if(NOT actual_status STREQUAL EXPECTED_STATUS)
  string(APPEND failures "exit status: expected ${EXPECTED_STATUS}, got ${actual_status}\n")
endif()
if(EXPECTED_ERROR)
  if(NOT actual_error MATCHES "${EXPECTED_ERROR}")
    string(APPEND failures "standard error: expected to match [${EXPECTED_ERROR}], got [${actual_error}]\n")
  endif()
elseif(NOT actual_error STREQUAL "")
  string(APPEND failures "standard error: expected nothing, got [${actual_error}]\n")
endif()

if(failures)
  message(FATAL_ERROR "input [${INPUT}${INPUT_FILE}]\n${failures}")
endif()
