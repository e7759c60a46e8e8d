# The score server's installation: glintfall-scores on the PATH, its verifier where only it looks
# (<libexecdir>/glintfall/glintfall-verify), the systemd unit and the reverse proxy's example as docs;
# all in the install component "server", so a package of the game alone installs the rest.
include(GNUInstallDirs)
if(TARGET glintfall-scores)
  install(TARGETS glintfall-scores RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
  install(TARGETS glintfall-verify RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/glintfall COMPONENT server)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/systemd/glintfall-scores.service
                ${CMAKE_SOURCE_DIR}/dist/nginx/glintfall-scores.conf
          DESTINATION ${CMAKE_INSTALL_DOCDIR}/server COMPONENT server)
endif()
