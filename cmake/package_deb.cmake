# What the Debian package holds besides the programs, and how cpack makes it:
# cpack -G DEB in a build directory gives kt730r_<version>_<arch>.deb, which lintian
# passes (tests/package).

set(KT_PACKAGE_CONTACT "KT730R programmer developers <kt730r@users.noreply.example>")
set(KT_DOC_FILES README.md doc/codeplug.md doc/kt730r-codeplug.schema.json)

# Debian wants man pages and the changelog compressed without a time stamp; man reads
# them either way.
find_program(KT_GZIP gzip REQUIRED)
set(KT_GZIPPED)
foreach(source doc/kt730r.1 doc/kt730r-radio.1 contrib/debian/changelog)
  get_filename_component(name ${source} NAME)
  set(target ${CMAKE_BINARY_DIR}/package/${name}.gz)
  add_custom_command(OUTPUT ${target}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package
    COMMAND ${KT_GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/${source} > ${target}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source} VERBATIM)
  list(APPEND KT_GZIPPED ${target})
endforeach()
add_custom_target(kt730r_package_files ALL DEPENDS ${KT_GZIPPED})

# The machine-readable copyright file, made from LICENSE so that the two never part:
# the holder from its Copyright line, the licence text as an indented field.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE kt_license)
if(NOT kt_license MATCHES "Copyright \\(c\\) ([^\n]+)")
  message(FATAL_ERROR "LICENSE has no Copyright (c) line")
endif()
set(KT_COPYRIGHT "${CMAKE_MATCH_1}")
string(FIND "${kt_license}" "Permission is hereby granted" kt_license_start)
if(kt_license_start LESS 0)
  message(FATAL_ERROR "LICENSE is not the MIT licence this package's copyright file names")
endif()
string(SUBSTRING "${kt_license}" ${kt_license_start} -1 kt_license)
string(STRIP "${kt_license}" kt_license)
string(REPLACE "\n\n" "\n.\n" kt_license "${kt_license}")
string(REPLACE "\n" "\n " kt_license "${kt_license}")
set(KT_LICENSE_TEXT " ${kt_license}")
configure_file(${CMAKE_SOURCE_DIR}/contrib/debian/copyright.in ${CMAKE_BINARY_DIR}/package/copyright @ONLY)

install(FILES ${CMAKE_BINARY_DIR}/package/kt730r.1.gz ${CMAKE_BINARY_DIR}/package/kt730r-radio.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES contrib/bash-completion/kt730r DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${KT_DOC_FILES} ${CMAKE_BINARY_DIR}/package/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME kt730r)
set(CPACK_PACKAGE_VENDOR "KT730R programmer developers")
set(CPACK_PACKAGE_CONTACT "${KT_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dealer's programming tool for the KT730R 800 MHz hand-held radio")
# One string (a list would be joined with ";"), after the summary cpack puts first; lines
# under 80 columns once Debian's leading blank is added.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Programs, reads and verifies the KT730R radio over its serial programming\n"
  "cable: the dealer's 80 x 25 text screens, and kt730r subcommands for scripts\n"
  "and fleets (several radios at once, a plan of identities, backups, and a\n"
  "programming log that kt730r radios reads back). Radio data can also live as\n"
  "YAML or JSON documents, text codeplugs, kept under version control.\n"
  ".\n"
  "kt730r-radio emulates the radio on a pseudo-terminal, for trying the tool\n"
  "without a radio and for training.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bash-completion)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/contrib/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
