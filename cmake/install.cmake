# Installation: a relocatable layout in which the program finds its data beside itself.
#   <prefix>/lib/glintfall/        the program with Skins/, Sounds/ and Music/
#   <prefix>/bin/glintfall         a relative link to it
#   <prefix>/share/...             desktop entry, icons, AppStream metainfo, manual page
include(GNUInstallDirs)
set(GLINTFALL_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/glintfall)
set(GLINTFALL_ID io.github.glintfall.Glintfall)

if(TARGET glintfall)
  install(TARGETS glintfall RUNTIME DESTINATION ${GLINTFALL_INSTALL_DIR})
  install(DIRECTORY ${GLINTFALL_OUT}/Skins ${GLINTFALL_OUT}/Sounds ${GLINTFALL_OUT}/Music
          DESTINATION ${GLINTFALL_INSTALL_DIR} OPTIONAL)
  install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK ../${GLINTFALL_INSTALL_DIR}/glintfall
         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/glintfall\" SYMBOLIC)")
endif()

install(FILES ${CMAKE_SOURCE_DIR}/data/linux/${GLINTFALL_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/linux/${GLINTFALL_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/data/linux/glintfall.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${GLINTFALL_OUT}/icons/glintfall.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${GLINTFALL_ID}.svg OPTIONAL)
foreach(size 32 48 64 128 256)
  install(FILES ${GLINTFALL_OUT}/icons/glintfall-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${GLINTFALL_ID}.png OPTIONAL)
endforeach()

# PNG sizes of the icon, rendered from the generated SVG by librsvg's rsvg-convert (Debian:
# librsvg2-bin). Without it the menus still get the scalable icon.
find_program(GLINTFALL_RSVG_CONVERT rsvg-convert)
if(NOT GLINTFALL_RSVG_CONVERT)
  message(STATUS "rsvg-convert not found (Debian: librsvg2-bin): only the scalable icon is installed")
elseif(TARGET glintfall_images)
  set(icon_pngs "")
  foreach(size 32 48 64 128 256)
    list(APPEND icon_pngs ${GLINTFALL_OUT}/icons/glintfall-${size}.png)
  endforeach()
  add_custom_command(OUTPUT ${icon_pngs}
    COMMAND ${CMAKE_COMMAND} -DRSVG_CONVERT=${GLINTFALL_RSVG_CONVERT} -DDIR=${GLINTFALL_OUT}/icons
            -P ${CMAKE_SOURCE_DIR}/cmake/render_icons.cmake
    DEPENDS glintfall_images ${CMAKE_SOURCE_DIR}/cmake/render_icons.cmake
    COMMENT "Rendering the icon's PNG sizes")
  add_custom_target(glintfall_icons ALL DEPENDS ${icon_pngs})
endif()
