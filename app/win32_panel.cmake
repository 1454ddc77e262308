# The Win32 panel: one statically linked program that imports only the system's libraries.
add_executable(OrvaneGUIV2 main_win32.cpp parent_console_win32.cpp)
target_link_libraries(OrvaneGUIV2 PRIVATE orvane_app_wiring orvane_win32shell orvane_command_line)
target_link_options(OrvaneGUIV2 PRIVATE -static -static-libgcc -static-libstdc++)
set_target_properties(OrvaneGUIV2 PROPERTIES WIN32_EXECUTABLE ON)

# The icon and the logo are painted by the Qt shell's artwork code, which cannot be built for
# Windows: orvane-icon-writer, built natively on the build host, writes them.
set(ORVANE_ICON_WRITER "" CACHE FILEPATH
    "orvane-icon-writer built for the build host, which paints the Windows panel's icon and logo")
set(ORVANE_ARTWORK_RESOURCES "")
if(ORVANE_ICON_WRITER)
  set(artwork_dir ${CMAKE_CURRENT_BINARY_DIR}/artwork)
  add_custom_command(
    OUTPUT ${artwork_dir}/orvanegui.ico ${artwork_dir}/orvane_logo.bmp
    COMMAND ${ORVANE_ICON_WRITER} ${artwork_dir}
    DEPENDS ${ORVANE_ICON_WRITER}
    COMMENT "Painting the panel's icon and logo")
  add_custom_target(orvane_artwork DEPENDS ${artwork_dir}/orvanegui.ico
                                           ${artwork_dir}/orvane_logo.bmp)
  add_dependencies(OrvaneGUIV2 orvane_artwork)
  set(ORVANE_ARTWORK_RESOURCES
      "ORVANE_IDR_MAINFRAME ICON \"${artwork_dir}/orvanegui.ico\"\nORVANE_IDB_LOGO BITMAP \"${artwork_dir}/orvane_logo.bmp\"")
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/orvane.rc PROPERTIES
                              OBJECT_DEPENDS "${artwork_dir}/orvanegui.ico;${artwork_dir}/orvane_logo.bmp")
else()
  message(WARNING
    "ORVANE_ICON_WRITER is not set: OrvaneGUIV2.exe is built WITHOUT its icon and logo. Build "
    "orvane-icon-writer natively (a Linux build with ORVANE_BUILD_GUI=ON, target "
    "orvane-icon-writer) and configure with -DORVANE_ICON_WRITER=/path/to/orvane-icon-writer; "
    "scripts/test-windows does so.")
endif()

include(${PROJECT_SOURCE_DIR}/cmake/windows_version.cmake)
orvane_windows_version("," ORVANE_VERSION_COMMAS)
configure_file(orvane.rc.in ${CMAKE_CURRENT_BINARY_DIR}/orvane.rc @ONLY)
target_sources(OrvaneGUIV2 PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/orvane.rc)
# The resource script carries the manifest; a second one from the linker would clash.
if(MSVC)
  target_link_options(OrvaneGUIV2 PRIVATE /MANIFEST:NO)
endif()

install(TARGETS OrvaneGUIV2 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
