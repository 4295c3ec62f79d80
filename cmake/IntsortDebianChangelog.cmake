# The Debian changelog of the packages: one entry, for the Debian revision of this version, dated as
# the version's release in CHANGELOG.md, so that a package built twice is the same file. The
# upstream changes stay in CHANGELOG.md, which the packages carry beside it.

# The day of the week (Sun to Sat) of a Gregorian date, by Sakamoto's method.
function(intsort_day_of_week year month day out_var)
  set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET month_offsets ${index} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR weekday "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  set(names Sun Mon Tue Wed Thu Fri Sat)
  list(GET names ${weekday} name)
  set(${out_var} ${name} PARENT_SCOPE)
endfunction()

# Writes FILE, the Debian changelog of PROJECT_VERSION with Debian revision REVISION, signed by
# MAINTAINER. Fails when CHANGELOG.md dates no release of this version.
function(intsort_write_debian_changelog file revision maintainer)
  file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md release
    REGEX "^## \\[${PROJECT_VERSION}\\] - [0-9]+-[0-9]+-[0-9]+$")
  if(NOT release MATCHES "- ([0-9]+)-([0-9]+)-([0-9]+)$")
    message(FATAL_ERROR "CHANGELOG.md has no heading \"## [${PROJECT_VERSION}] - <date>\" for the "
      "version of project(); the Debian changelog is dated by it")
  endif()
  set(year ${CMAKE_MATCH_1})
  set(day_digits ${CMAKE_MATCH_3})
  # Without their leading zero: math() would read 08 as an octal number.
  string(REGEX REPLACE "^0" "" month "${CMAKE_MATCH_2}")
  string(REGEX REPLACE "^0" "" day "${day_digits}")
  intsort_day_of_week(${year} ${month} ${day} weekday)
  set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  math(EXPR index "${month} - 1")
  list(GET month_names ${index} month_name)
  file(WRITE ${file} "\
${PROJECT_NAME} (${PROJECT_VERSION}-${revision}) unstable; urgency=medium

  * Packaged by CPack from release ${PROJECT_VERSION}, whose changes are in
    changelog.gz (CHANGELOG.md).

 -- ${maintainer}  ${weekday}, ${day_digits} ${month_name} ${year} 00:00:00 +0000
")
endfunction()
