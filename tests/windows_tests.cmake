# The Windows build's tests: the core's unit tests, cross-built and run under wine by ctest
# (CMAKE_CROSSCOMPILING_EMULATOR). GoogleTest is built from Debian's source.
set(KT_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source")
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${KT_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

set(KT_WINDOWS_TEST_FOLDERS platform data check files codeplug print radio_link records fleet jobs layering)
set(KT_WINDOWS_UNIT_TESTS)
foreach(folder ${KT_WINDOWS_TEST_FOLDERS})
  file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  list(APPEND KT_WINDOWS_UNIT_TESTS ${found})
endforeach()
# POSIX only: pseudo-terminals, the emulated radio on one, termios, named pipes, the
# errno table, Linux device trees. Their Windows counterparts are the *_windows_test.cpp.
list(FILTER KT_WINDOWS_UNIT_TESTS EXCLUDE REGEX
  "/tests/platform/(file_errors|output|printer_port|serial_devices|serial_port)_test\\.cpp$")
list(FILTER KT_WINDOWS_UNIT_TESTS EXCLUDE REGEX
  "/tests/radio_link/(link_late_answer|radio_exchange|radio_helper|passes|radio_script_link)_test\\.cpp$")
list(FILTER KT_WINDOWS_UNIT_TESTS EXCLUDE REGEX "/tests/(files/file_format|records/records|jobs/job)_test\\.cpp$")
# setrlimit for a disk that fills up
list(FILTER KT_WINDOWS_UNIT_TESTS EXCLUDE REGEX "/tests/files/(program_settings|settings_files)_test\\.cpp$")
# Named pipes, devices, file modes and descriptors: their Windows counterparts are the
# *_windows_test.cpp beside them.
list(FILTER KT_WINDOWS_UNIT_TESTS EXCLUDE REGEX "_posix_test\\.cpp$")
# tests/watch is left out: its radios are kt730r-radio --script --memory-dir, started by the
# test itself on pseudo-terminals, which a Windows process cannot start for itself. The demo
# bench, scripted in the program, is run under wine by windows/wine_e2e_test.sh.

add_executable(kt_windows_tests ${KT_WINDOWS_UNIT_TESTS})
target_include_directories(kt_windows_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
# The core's tests that fill the screens' run-wide state (screens_state) need the screens'
# library, as on Linux.
target_link_libraries(kt_windows_tests PRIVATE kt730r_screens kt730r_cli gtest gtest_main)
target_compile_definitions(kt_windows_tests PRIVATE
  KT_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  KT_SAMPLES_DIR="${CMAKE_SOURCE_DIR}/tests/samples"
  # The emulated radio on Windows is the program's own, in process: it takes no binary
  # (radio_link::default_radio_binary() is empty), so the jobs' tests on many links run here.
  KT_RADIO_BIN=""
  KT_CORE_LINKS="$<JOIN:$<TARGET_PROPERTY:kt730r_core,LINK_LIBRARIES>;$<TARGET_PROPERTY:kt730r_core,INTERFACE_LINK_LIBRARIES>;$<TARGET_PROPERTY:kt730r_cli,LINK_LIBRARIES>,|>")
include(${CMAKE_CURRENT_SOURCE_DIR}/layering/targets.cmake)
kt_layering_targets(kt_windows_tests)
# Listing the tests runs the executable: under wine, once, at build time.
gtest_discover_tests(kt_windows_tests DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 120)

# The whole program under wine against the Linux build's emulated radio on a wine COM port.
set(KT_LINUX_BUILD ${CMAKE_SOURCE_DIR}/build CACHE PATH "The Linux build with kt730r and kt730r-radio")
add_test(NAME WindowsProgram.EndToEndUnderWine
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine_e2e_test.sh $<TARGET_FILE:kt730r> ${KT_LINUX_BUILD}
          ${CMAKE_CURRENT_SOURCE_DIR}/samples)
# COM5 is one link in the prefix: no other test may use it at the same time.
set_tests_properties(WindowsProgram.EndToEndUnderWine PROPERTIES TIMEOUT 240 RESOURCE_LOCK wine_com5)

# The packages (cpack: the installer and the ZIP), then the tests of what a dealer gets: the
# silent install, the ZIP, and the screens in a pseudo-terminal with the Linux emulated
# radio on a wine COM port (tests/windows).
add_test(NAME Windows.Packages COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(Windows.Packages PROPERTIES FIXTURES_SETUP windows_packages TIMEOUT 300)
add_test(NAME Windows.Installer
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/installer_test.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
add_test(NAME Windows.Zip
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/zip_test.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION}
          ${CMAKE_CURRENT_SOURCE_DIR}/samples)
set_tests_properties(Windows.Installer Windows.Zip PROPERTIES FIXTURES_REQUIRED windows_packages TIMEOUT 180)
add_test(NAME Windows.Screens
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/screens_test.sh ${CMAKE_BINARY_DIR} ${KT_LINUX_BUILD}/kt730r-radio
          ${CMAKE_CURRENT_SOURCE_DIR}/samples)
set_tests_properties(Windows.Screens PROPERTIES TIMEOUT 180)
