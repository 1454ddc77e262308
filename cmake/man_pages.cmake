# Man pages for the programs, made from their own --help and --version by help2man, so that
# they never tell other options than the programs take. Not when cross-building: the build
# machine cannot run the programs.
include(GNUInstallDirs)
find_program(ORVANE_HELP2MAN help2man)
if(NOT CMAKE_CROSSCOMPILING AND NOT ORVANE_HELP2MAN)
  message(WARNING "help2man not found: the programs get no man pages (scripts/install-deps "
                  "installs it)")
endif()

# orvane_man_page(TARGET "what it is"): TARGET.1.gz in section 1, built and installed. The
# sections --help cannot give (SEE ALSO among them) come from cmake/man/TARGET.h2m.
function(orvane_man_page target summary)
  if(CMAKE_CROSSCOMPILING OR NOT ORVANE_HELP2MAN)
    return()
  endif()
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${target}.1)
  set(sections ${CMAKE_SOURCE_DIR}/cmake/man/${target}.h2m)
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${ORVANE_HELP2MAN} --no-info --section=1 --name=${summary} --include=${sections}
            --output=${page} $<TARGET_FILE:${target}>
    COMMAND gzip -9nf ${page}
    DEPENDS ${target} ${sections}
    COMMENT "Writing the man page of ${target}"
    VERBATIM)
  add_custom_target(${target}_man_page ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
