# The Qt panel: everything of the program but main(), so that tests run the panel wired as the
# program is.
add_library(orvane_app_core STATIC
  orvane_app.cpp
  panel_session.cpp
)
target_link_libraries(orvane_app_core PUBLIC orvane_app_wiring orvane_qtshell)
if(UNIX AND NOT APPLE)
  target_sources(orvane_app_core PRIVATE display_check_unix.cpp)
  target_link_libraries(orvane_app_core PRIVATE ${CMAKE_DL_LIBS})
else()
  target_sources(orvane_app_core PRIVATE display_check_none.cpp)
endif()
# The toolkit finds its fonts through fontconfig and its screen readers through the session
# bus on Linux; elsewhere through the system.
if(UNIX AND NOT APPLE)
  find_package(Fontconfig REQUIRED)
  find_package(Qt6 REQUIRED COMPONENTS DBus)
  target_sources(orvane_app_core PRIVATE warm_up_freedesktop.cpp)
  target_link_libraries(orvane_app_core PRIVATE Fontconfig::Fontconfig Qt6::DBus)
else()
  target_sources(orvane_app_core PRIVATE warm_up_none.cpp)
endif()

add_executable(OrvaneGUIV2 main.cpp)
target_link_libraries(OrvaneGUIV2 PRIVATE orvane_app_core orvane_command_line)

# The icons for the desktop's menus (and, written on this host, for a Windows build's
# resources), painted by the code that paints the window's icon.
add_executable(orvane-icon-writer icon_writer.cpp)
target_link_libraries(orvane-icon-writer PRIVATE orvane_qtshell)
set(ORVANE_ICON_DIR ${CMAKE_CURRENT_BINARY_DIR}/icons)
add_custom_command(
  OUTPUT ${ORVANE_ICON_DIR}/hicolor/48x48/apps/orvanegui.png
  COMMAND orvane-icon-writer ${ORVANE_ICON_DIR}
  DEPENDS orvane-icon-writer
  COMMENT "Painting the panel's icon")
add_custom_target(orvane_icons ALL DEPENDS ${ORVANE_ICON_DIR}/hicolor/48x48/apps/orvanegui.png)

install(TARGETS OrvaneGUIV2 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
orvane_man_page(OrvaneGUIV2 "control panel of the Orvane illumination unit")
install(FILES orvanegui.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${ORVANE_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
