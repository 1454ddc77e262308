# CLI11 (Debian's libcli11-dev, header-only) reads the programs' command lines: CLI11::CLI11.
if(CMAKE_CROSSCOMPILING)
  # The cross-compiler must not search the build machine's /usr/include as a whole (its headers
  # are the build machine's), so it gets a directory that holds CLI11's headers alone.
  find_path(ORVANE_CLI11_INCLUDE_DIR CLI/CLI.hpp PATHS /usr/include NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(ORVANE_CLI11_ONLY_DIR ${CMAKE_BINARY_DIR}/cli11-include)
  file(MAKE_DIRECTORY ${ORVANE_CLI11_ONLY_DIR})
  file(CREATE_LINK ${ORVANE_CLI11_INCLUDE_DIR}/CLI ${ORVANE_CLI11_ONLY_DIR}/CLI SYMBOLIC)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${ORVANE_CLI11_ONLY_DIR})
else()
  find_package(CLI11 2.1 CONFIG REQUIRED)
endif()
