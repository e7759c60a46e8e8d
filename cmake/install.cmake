# Installation. The default is a relocatable layout in which the program finds its data beside itself:
#   <prefix>/lib/glintfall/        the program with Skins/, Sounds/ and Music/
#   <prefix>/bin/glintfall         a relative link to it
#   <prefix>/share/...             desktop entry, icons, AppStream metainfo, manual page
# A distribution that keeps programs and data apart sets the three folders below (relative to the
# prefix), e.g. Debian's games layout:
#   -DGLINTFALL_PROGRAM_DIR=games -DGLINTFALL_DATA_DIR=share/games/glintfall -DGLINTFALL_LINK_DIR=
# The program then looks for its data at the same place relative to itself, so the layout stays
# relocatable, and still beside itself in the build tree.
include(GNUInstallDirs)
set(GLINTFALL_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/glintfall CACHE STRING
    "Folder of the installed program, relative to the prefix")
set(GLINTFALL_DATA_DIR "" CACHE STRING
    "Folder of the installed Skins/, Sounds/ and Music/, relative to the prefix; empty: beside the program")
set(GLINTFALL_LINK_DIR ${CMAKE_INSTALL_BINDIR} CACHE STRING
    "Folder of a relative link to the program, relative to the prefix; empty: no link")
set(GLINTFALL_ID io.github.glintfall.glintfall)
set(GLINTFALL_INSTALL_DIR ${GLINTFALL_PROGRAM_DIR})
set(GLINTFALL_INSTALL_DATA "${GLINTFALL_DATA_DIR}")
if(GLINTFALL_INSTALL_DATA STREQUAL "")
  set(GLINTFALL_INSTALL_DATA ${GLINTFALL_PROGRAM_DIR})
endif()

# Where each installed program finds the data, relative to its own folder (only when the two differ).
function(glintfall_data_from target source define dir)
  if(TARGET ${target} AND NOT GLINTFALL_INSTALL_DATA STREQUAL dir)
    file(RELATIVE_PATH rel /prefix/${dir} /prefix/${GLINTFALL_INSTALL_DATA})
    set_property(SOURCE ${source} APPEND PROPERTY COMPILE_DEFINITIONS ${define}="${rel}")
  endif()
endfunction()
glintfall_data_from(glintfall ${CMAKE_SOURCE_DIR}/src/host/host.cpp GLINTFALL_DATA_FROM_PROGRAM ${GLINTFALL_PROGRAM_DIR})
# The verifier is installed with the score server (cmake/install_server.cmake) into libexec.
glintfall_data_from(glintfall-verify ${CMAKE_SOURCE_DIR}/src/verify/main.cpp GLINTFALL_DATA_FROM_VERIFIER
                    ${CMAKE_INSTALL_LIBEXECDIR}/glintfall)

if(TARGET glintfall)
  install(TARGETS glintfall RUNTIME DESTINATION ${GLINTFALL_INSTALL_DIR})
  install(DIRECTORY ${GLINTFALL_OUT}/Skins ${GLINTFALL_OUT}/Sounds ${GLINTFALL_OUT}/Music
          DESTINATION ${GLINTFALL_INSTALL_DATA} OPTIONAL)
  if(NOT GLINTFALL_LINK_DIR STREQUAL "" AND NOT GLINTFALL_LINK_DIR STREQUAL GLINTFALL_INSTALL_DIR)
    file(RELATIVE_PATH link_target /prefix/${GLINTFALL_LINK_DIR} /prefix/${GLINTFALL_INSTALL_DIR}/glintfall)
    install(CODE "
      file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${GLINTFALL_LINK_DIR}\")
      file(CREATE_LINK ${link_target}
           \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${GLINTFALL_LINK_DIR}/glintfall\" SYMBOLIC)")
  endif()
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

# The Flatpak manifest names every file of this install step (its build checks them after its install):
# ctest's packaging_flatpak_files compares the two, in the layout the manifest builds (this default one).
if(GLINTFALL_TESTS AND GTest_FOUND AND TARGET glintfall)
  if(GLINTFALL_INSTALL_DIR STREQUAL "lib/glintfall" AND GLINTFALL_INSTALL_DATA STREQUAL "lib/glintfall"
     AND GLINTFALL_LINK_DIR STREQUAL "bin")
    add_test(NAME packaging_flatpak_files COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR}
             -DMANIFEST=${CMAKE_SOURCE_DIR}/dist/flatpak/${GLINTFALL_ID}.json
             -DWORK=${CMAKE_BINARY_DIR}/flatpak-install-check -P ${CMAKE_SOURCE_DIR}/tests/packaging/flatpak_files.cmake)
  else()
    message(STATUS "The Flatpak manifest's file check is left out: this build installs another layout")
  endif()
endif()
