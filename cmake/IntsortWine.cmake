# Runs the cross-built Windows programs under Wine. Every program that the build or the tests
# start goes through CMAKE_CROSSCOMPILING_EMULATOR, which keeps Wine's prefix inside the build
# folder and its debug channels quiet, so a test sees only the program's own output.
find_program(INTSORT_WINE wine REQUIRED)
find_program(INTSORT_WINESERVER wineserver REQUIRED)
set(INTSORT_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(intsort_wine_env ${CMAKE_COMMAND} -E env WINEPREFIX=${INTSORT_WINE_PREFIX} WINEDEBUG=-all)
set(CMAKE_CROSSCOMPILING_EMULATOR ${intsort_wine_env} ${INTSORT_WINE})

# A new prefix takes Wine some twenty seconds to set up, so it is made once, at build time: ctest
# lists the cases of every test program, each run under Wine, before it starts any test.
add_custom_command(OUTPUT ${INTSORT_WINE_PREFIX}.ready
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init
  COMMAND ${CMAKE_COMMAND} -E touch ${INTSORT_WINE_PREFIX}.ready
  COMMENT "Setting up the Wine prefix for the tests"
  VERBATIM)
add_custom_target(wine_prefix ALL DEPENDS ${INTSORT_WINE_PREFIX}.ready)

# The fixture that every test running a program under Wine requires: its setup starts one Wine
# server with Wine's system processes for them all, and its cleanup stops them. Left to itself,
# each test would start a server of its own, which holds the test's output open until it quits,
# seconds after the program ends, and ctest waits for that. The server started here is detached
# from every test's output, and quits a minute after its last program should the cleanup not run;
# one left by an interrupted run is stopped first, since a second server would not start.
set(INTSORT_EMULATOR_FIXTURES wine)
add_test(NAME wine.start
  COMMAND ${intsort_wine_env} sh -c
    [[exec </dev/null >/dev/null 2>&1; "$0" -k; "$0" -w; "$0" -p60 && "$1" wineboot]]
    ${INTSORT_WINESERVER} ${INTSORT_WINE})
add_test(NAME wine.stop COMMAND ${intsort_wine_env} ${INTSORT_WINESERVER} -k)
set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)
