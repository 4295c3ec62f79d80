# The Windows program ships as a ZIP archive holding intsort.exe and the README side by side.
install(TARGETS intsort RUNTIME DESTINATION .)
install(FILES README.md DESTINATION .)
set(CPACK_GENERATOR ZIP)
include(CPack)
