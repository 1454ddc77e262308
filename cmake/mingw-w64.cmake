# Cross-builds the toolkit-free core for 64-bit Windows with Debian's MinGW-w64 (the posix
# threads variant, which std::thread needs). Programs are linked fully static so that they
# run under Wine, or on a bare Windows machine, without hunting for MinGW's DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORVANE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORVANE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVANE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ORVANE_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ORVANE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Tests and test discovery run the .exe files through Wine when it is there, each start with
# the address layout that Wine needs (see the launcher).
find_program(ORVANE_WINE wine)
if(ORVANE_WINE)
  get_filename_component(ORVANE_WINE_LAUNCHER
    ${CMAKE_CURRENT_LIST_DIR}/../tests/windows/wine_fixed_layout.sh ABSOLUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ORVANE_WINE_LAUNCHER})
endif()
