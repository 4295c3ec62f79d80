# Runs the user figures' check on a copy of the small fixture FIXTURE (README.md and its doc/),
# made in WORK_DIR, with the text FROM in the copy's FILE replaced by TO: one fault that the check
# must find. The fixture must hold FROM, so that a row never tests a fault it did not make.
cmake_policy(VERSION 3.25)

file(REMOVE_RECURSE ${WORK_DIR})
file(COPY ${FIXTURE}/ DESTINATION ${WORK_DIR})
file(READ ${WORK_DIR}/${FILE} text)
string(FIND "${text}" "${FROM}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the fixture's ${FILE} does not hold [${FROM}]")
endif()
string(REPLACE "${FROM}" "${TO}" text "${text}")
file(WRITE ${WORK_DIR}/${FILE} "${text}")

set(SOURCE_DIR ${WORK_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/check_user_figures.cmake)
