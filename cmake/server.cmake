# The score server (src/server/): cpp-httplib, nlohmann-json, SQLite and OpenSSL from Debian. Without
# them the game builds alone and says what it left out.
include(GNUInstallDirs)
find_package(Threads REQUIRED)
find_package(SQLite3 QUIET)
find_package(OpenSSL QUIET)
find_package(nlohmann_json QUIET)
# Debian builds cpp-httplib as a library (with OpenSSL, zlib and brotli): its flags must be the library's.
pkg_check_modules(HTTPLIB QUIET IMPORTED_TARGET cpp-httplib)
if(SQLite3_FOUND AND OpenSSL_FOUND AND nlohmann_json_FOUND AND HTTPLIB_FOUND)
  file(GLOB SERVER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/server/*.cpp)
  add_executable(glintfall-scores ${SERVER_SOURCES})
  target_include_directories(glintfall-scores PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(glintfall-scores PRIVATE ${GLINTFALL_WARNINGS})
  # The installed verifier is found from the server's own place, so a moved prefix still works.
  file(RELATIVE_PATH verifier_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBEXECDIR}/glintfall)
  target_compile_definitions(glintfall-scores PRIVATE GLINTFALL_LIBEXECDIR="${CMAKE_INSTALL_FULL_LIBEXECDIR}"
                             GLINTFALL_VERIFIER_FROM_BIN="${verifier_from_bin}")
  if(GLINTFALL_SANITIZE)
    target_compile_definitions(glintfall-scores PRIVATE GLINTFALL_SANITIZED)
  endif()
  target_link_libraries(glintfall-scores PRIVATE PkgConfig::HTTPLIB SQLite::SQLite3 OpenSSL::SSL OpenSSL::Crypto
                        nlohmann_json::nlohmann_json Threads::Threads)
  set_target_properties(glintfall-scores PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${GLINTFALL_OUT})
  add_dependencies(glintfall-scores glintfall-verify)
  set(GLINTFALL_SERVER ON)
else()
  message(STATUS "The score server needs libsqlite3-dev libssl-dev nlohmann-json3-dev libcpp-httplib-dev: not built")
  set(GLINTFALL_SERVER OFF)
endif()
