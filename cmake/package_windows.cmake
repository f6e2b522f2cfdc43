# The Windows packages: cpack in the Windows build directory gives the installer
# kt730r-<version>-win64.exe (NSIS) and kt730r-<version>-win64.zip, both of one tree:
# kt730r.exe, kt730r-start.exe (the Start menu's entry), README.md and doc/codeplug.md.
# tests/windows installs, runs and removes them under wine.

# The Start menu's entry: the screens with the user's Documents\KT730R as working folder.
add_executable(kt730r-start ${CMAKE_SOURCE_DIR}/contrib/windows/kt730r_start.cpp)
target_link_options(kt730r-start PRIVATE -municode)
target_link_libraries(kt730r-start PRIVATE shell32 ole32 uuid)

install(TARGETS kt730r kt730r-start RUNTIME DESTINATION .)
install(FILES README.md DESTINATION .)
install(FILES doc/codeplug.md DESTINATION doc)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME kt730r)
set(CPACK_PACKAGE_VENDOR "KT730R programmer developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dealer's programming tool for the KT730R 800 MHz hand-held radio")
# The one version: the project's.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME kt730r-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY KT730R)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY KT730R)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# The NSIS lines below go to the installer script as they are written here.
set(CPACK_VERBATIM_VARIABLES ON)

# A 64-bit installer: the default 32-bit one installs into Program Files (x86), and under
# 64-bit wine a silent install of it leaves nothing behind.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# The installer's title and the Start menu folder, without a version to pile up folders.
set(CPACK_NSIS_PACKAGE_NAME "KT730R Programmer")
set(CPACK_NSIS_DISPLAY_NAME "KT730R Programmer ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALLED_ICON_NAME kt730r.exe)
# The entries go in by hand, not through CPACK_PACKAGE_EXECUTABLES: that would add one for
# kt730r.exe itself, whose working folder would be Program Files.
set(CPACK_NSIS_CREATE_ICONS_EXTRA [=[
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\KT730R Programmer.lnk" "$INSTDIR\kt730r-start.exe" "" "$INSTDIR\kt730r.exe" 0 SW_SHOWNORMAL "" "KT730R programming screens, in Documents\KT730R"
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\KT730R README.lnk" "$WINDIR\notepad.exe" '"$INSTDIR\README.md"'
]=])
set(CPACK_NSIS_DELETE_ICONS_EXTRA [=[
  Delete "$SMPROGRAMS\$MUI_TEMP\KT730R Programmer.lnk"
  Delete "$SMPROGRAMS\$MUI_TEMP\KT730R README.lnk"
]=])
include(CPack)
