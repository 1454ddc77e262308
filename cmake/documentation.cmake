# What a user reads beside the programs, under share/doc/orvane-control-panel/ as a Debian
# package keeps it: the README with the docs and the screenshot it links to (relative links keep
# working), the example scripts it shows, and the copyright notice the panel carries in its
# version resource.
include(GNUInstallDirs)
set(ORVANE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/orvane-control-panel)
configure_file(${CMAKE_SOURCE_DIR}/cmake/copyright.in ${CMAKE_BINARY_DIR}/copyright @ONLY)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_BINARY_DIR}/copyright
        DESTINATION ${ORVANE_DOC_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${ORVANE_DOC_DIR}/docs
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png")
install(PROGRAMS ${CMAKE_SOURCE_DIR}/examples/shutter_pulse_client.py
                 ${CMAKE_SOURCE_DIR}/examples/shutter_pulse.py
        DESTINATION ${ORVANE_DOC_DIR}/examples)
