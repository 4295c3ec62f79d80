include(GoogleTest)

# Heap blocks that live until the process ends, by design, are named to the leak checker.
set(intsort_test_properties ENVIRONMENT
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/leak_suppressions.txt:print_suppressions=0")
# A test that draws the progress line on a terminal of its own needs one that can clear a line,
# whatever the terminal the suite is run from says of itself (TERM=dumb in an editor's buffer).
list(APPEND intsort_test_properties ENVIRONMENT_MODIFICATION TERM=set:xterm)
# Under an emulator, every test runs its program in what the emulator's fixtures set up first.
if(INTSORT_EMULATOR_FIXTURES)
  list(APPEND intsort_test_properties FIXTURES_REQUIRED ${INTSORT_EMULATOR_FIXTURES})
endif()

# The entry point that every unit-test program shares.
add_library(intsort_test_main STATIC ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
target_link_libraries(intsort_test_main PUBLIC GTest::gtest)
intsort_set_warnings(intsort_test_main)

# Registers a GoogleTest program built from tests/<name>.cpp (and any further SOURCES), linked
# with the library, so that every test binary is built and discovered the same way.
function(intsort_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES")
  add_executable(${name} ${name}.cpp ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE intsort_test_support intsort_test_main)
  intsort_set_warnings(${name})
  # Listing the cases runs the program, through an emulator where there is one, which may take
  # seconds to start. Every parameterised suite names its instances by their parameter, so the
  # names need no "# GetParam() = ..." after them, which would make each of CTest's lines some
  # forty columns wider.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ${intsort_test_properties})
endfunction()

# Registers one whole run of the program: its standard input (printf %b notation, so "\n", "\r",
# "\0" and "\377" stand for those bytes), the exact bytes it must write to standard output and
# its exit status. Optional: PROGRAM for another program target to run in its place, ARGS for
# the command line (arguments joined by "|"), ERROR for a regular expression that standard error
# must match (otherwise it must be empty), OUTPUT_MATCHES for a regular expression that standard
# output must match in place of OUTPUT, INPUT_FILE to read standard input from a file instead of
# INPUT, OUTPUT_FILE to send standard output to a file instead (its bytes are then not compared). EVERY_PATH registers the same run a second time, as
# run.<name>.every_path, made with the exchange sort on each instruction set the processor has.
# EMULATOR is the command that runs the program in place of the build's emulator.
function(intsort_add_run_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "EVERY_PATH"
    "PROGRAM;INPUT;OUTPUT;OUTPUT_MATCHES;STATUS;ERROR;INPUT_FILE;OUTPUT_FILE" "ARGS;EMULATOR")
  if(NOT arg_PROGRAM)
    set(arg_PROGRAM intsort)
  endif()
  if(NOT arg_EMULATOR)
    set(arg_EMULATOR ${CMAKE_CROSSCOMPILING_EMULATOR})
  endif()
  set(tests run.${name})
  set(programs "-DPROGRAM=$<TARGET_FILE:${arg_PROGRAM}>")
  if(arg_EVERY_PATH)
    list(APPEND tests run.${name}.every_path)
    list(APPEND programs "-DON_EVERY_PATH=$<TARGET_FILE:intsort_on_path>")
  endif()
  # The input and output are written out here, not kept in a list: a bracket in them would join
  # the list's elements.
  foreach(test program IN ZIP_LISTS tests programs)
    add_test(NAME ${test}
      COMMAND ${CMAKE_COMMAND}
        ${program}
        "-DEMULATOR=${arg_EMULATOR}"
        "-DINPUT=[${arg_INPUT}]"
        "-DEXPECTED_OUTPUT=[${arg_OUTPUT}]"
        "-DEXPECTED_OUTPUT_PATTERN=${arg_OUTPUT_MATCHES}"
        "-DEXPECTED_STATUS=${arg_STATUS}"
        "-DEXPECTED_ERROR=${arg_ERROR}"
        "-DINPUT_FILE=${arg_INPUT_FILE}"
        "-DOUTPUT_FILE=${arg_OUTPUT_FILE}"
        "-DARGS=${arg_ARGS}"
        -P ${PROJECT_SOURCE_DIR}/tests/run_program.cmake)
    set_tests_properties(${test} PROPERTIES ${intsort_test_properties})
  endforeach()
endfunction()
