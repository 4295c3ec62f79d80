# Install rules and packages. The Windows program ships as a ZIP archive holding intsort.exe and
# its README for Windows users side by side. Elsewhere the program, its man page, the library with
# its public headers, a CMake package (intsort::core) and a pkg-config file install into the usual
# folders; every installed path is relative to the prefix, so an installed tree can be moved.
if(WIN32)
  install(TARGETS intsort RUNTIME DESTINATION .)
  # How to run the program on Windows, not how to build it: named README.md, as the program's
  # --help says, with CR LF line breaks for Notepad and type.
  configure_file(doc/README-windows.md README-windows.md @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README-windows.md DESTINATION . RENAME README.md)
  configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  include(CPack)
  return()
endif()

include(CMakePackageConfigHelpers)
set(intsort_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/intsort)

# The program and what a user of it reads; the rest is for building against the library.
install(TARGETS intsort RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
# The README, which the man page names as the documentation beside it.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/intsort COMPONENT program)
install(TARGETS intsort_core EXPORT intsort_targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT program NAMELINK_COMPONENT development
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(EXPORT intsort_targets NAMESPACE intsort:: FILE intsortTargets.cmake
  DESTINATION ${intsort_cmake_dir} COMPONENT development)
configure_package_config_file(cmake/intsortConfig.cmake.in intsortConfig.cmake
  INSTALL_DESTINATION ${intsort_cmake_dir})
# Until 1.0 each minor version may change the interface, as the SONAME (major.minor) also says:
# a request is met by its own major and minor version only.
write_basic_package_version_file(intsortConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/intsortConfig.cmake ${PROJECT_BINARY_DIR}/intsortConfigVersion.cmake
  DESTINATION ${intsort_cmake_dir} COMPONENT development)
# The same package in the build tree, beside the config files made above, so that a consumer can
# build against it without installing: find_package(intsort) with intsort_DIR the build folder.
export(EXPORT intsort_targets NAMESPACE intsort:: FILE intsortTargets.cmake)

# A static library's own threads are the link's to bring in: `pkg-config --libs intsort` gives
# -pthread then, as a shared library's dependency brings it along.
if(BUILD_SHARED_LIBS)
  set(intsort_pc_static_threads "")
else()
  set(intsort_pc_static_threads " -pthread")
endif()
configure_file(cmake/intsort.pc.in intsort.pc.body @ONLY)
# The pkg-config file names the prefix that the install goes into (cmake --install --prefix too),
# so that its flags read as paths, and `pkg-config --define-prefix` finds a tree moved elsewhere
# from the file's own folder. The install writes it straight into place, since installs from one
# build into several prefixes may run at once.
string(CONFIGURE [[
  cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX NORMALIZE OUTPUT_VARIABLE intsort_prefix)
  string(REGEX REPLACE "(.)/+$" "\\1" intsort_prefix "${intsort_prefix}")
  set(intsort_pc "$ENV{DESTDIR}${intsort_prefix}/@CMAKE_INSTALL_LIBDIR@/pkgconfig/intsort.pc")
  message(STATUS "Installing: ${intsort_pc}")
  file(READ "@PROJECT_BINARY_DIR@/intsort.pc.body" intsort_pc_body)
  file(WRITE "${intsort_pc}" "prefix=${intsort_prefix}\n${intsort_pc_body}")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${intsort_pc}")
]] intsort_write_pc @ONLY)
install(CODE "${intsort_write_pc}" COMPONENT development)

# The packages' maintainer, an address the owner has yet to set. The Debian revision marks packages
# made by the project rather than by Debian, as Ubuntu's 0ubuntu1 does: it sorts below revision 1,
# which a package made by Debian of the same version would have.
set(intsort_maintainer "intsort developers <developers@intsort.invalid>")
set(intsort_debian_revision 0intsort1)
include(IntsortDebianChangelog)
intsort_write_debian_changelog(${PROJECT_BINARY_DIR}/changelog.Debian ${intsort_debian_revision}
  ${intsort_maintainer})

# The man page and the change logs carry the version of project(), compressed as Debian wants
# them (gzip -n: no name or time stamp in the file). Debian reads changelog.Debian.gz as the
# packages' own history and changelog.gz, CHANGELOG.md, as the upstream changes.
configure_file(doc/intsort.1.in intsort.1 @ONLY)
add_custom_command(OUTPUT intsort.1.gz changelog.gz changelog.Debian.gz
  COMMAND gzip -9nc ${PROJECT_BINARY_DIR}/intsort.1 > intsort.1.gz
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/CHANGELOG.md > changelog.gz
  COMMAND gzip -9nc ${PROJECT_BINARY_DIR}/changelog.Debian > changelog.Debian.gz
  DEPENDS ${PROJECT_BINARY_DIR}/intsort.1 ${PROJECT_SOURCE_DIR}/CHANGELOG.md
    ${PROJECT_BINARY_DIR}/changelog.Debian
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  VERBATIM)
add_custom_target(intsort_documents ALL DEPENDS intsort.1.gz changelog.gz changelog.Debian.gz)
install(FILES ${PROJECT_BINARY_DIR}/intsort.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
  COMPONENT program)
set(intsort_components program development)
set(intsort_packages intsort intsort-dev)
# The Debian changelog and lintian's override are the .deb packages' alone: CPack installs each
# component on its own for them, which takes these files in, while a plain install leaves them out.
foreach(component package IN ZIP_LISTS intsort_components intsort_packages)
  install(FILES ${PROJECT_BINARY_DIR}/changelog.gz doc/copyright
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
  install(FILES ${PROJECT_BINARY_DIR}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()
# The program is linked statically on purpose (see CMakeLists.txt), which lintian reports.
install(FILES doc/lintian-overrides RENAME intsort
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT program EXCLUDE_FROM_ALL)

# Packages: a .deb for each component (intsort, intsort-dev) and one .tar.gz of everything.
set(CPACK_GENERATOR TGZ DEB)
set(CPACK_PACKAGE_NAME intsort)
set(CPACK_PACKAGE_VENDOR "the intsort developers")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${intsort_maintainer})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${intsort_debian_revision})
# A shared library, and the program linked to it, depend on the packages of the libraries they
# load, which dpkg-shlibdeps names. Linked statically, the program loads none: there is nothing to
# ask, and no package depends on another.
if(BUILD_SHARED_LIBS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
endif()
# A cross build's packages are for its target, which dpkg on the build machine cannot name: Debian's
# name for it, and the archive's name says it too.
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME intsort)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION utils)
# Each package's description: its synopsis, then the long text. (A CPACK_PACKAGE_DESCRIPTION_SUMMARY
# would stand as the synopsis of both.)
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "sorts the integers read from standard input
intsort reads a count and that many decimal integers from
standard input, sorts them ascending with an exchange sort, and writes every
sorted value, the first half of them again, and the value 16.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME intsort-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "C++20 library behind intsort - development files
The C++20 library behind intsort: integer sequences with the
exchange sort and a heap sort, the formula record, and console input and
output of integers.

This package holds the static library, its headers, a CMake package
(find_package(intsort), target intsort::core) and a pkg-config file.")
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
include(CPack)
