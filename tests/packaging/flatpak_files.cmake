# The Flatpak manifest's check after the install step ("test -e /app/..." lines of the glintfall
# module's post-install) must name exactly the files the CMake install step puts under its prefix: a
# file added to the install and not to the manifest (or one the manifest still expects that the install
# no longer makes) fails here, long before anyone builds the Flatpak. The Flatpak is the game: the score
# server's install component is not in it.
#   cmake -DBUILD=<build folder> -DMANIFEST=<manifest.json> -DWORK=<scratch folder> -P flatpak_files.cmake
file(READ ${MANIFEST} json)
string(JSON modules GET "${json}" modules)
string(JSON count LENGTH "${modules}")
math(EXPR last "${count} - 1")
set(checks "")
foreach(i RANGE ${last})
  string(JSON name GET "${modules}" ${i} name)
  if(name STREQUAL "glintfall")
    string(JSON post ERROR_VARIABLE none GET "${modules}" ${i} post-install)
    string(JSON n ERROR_VARIABLE none LENGTH "${modules}" ${i} post-install)
    if(n GREATER 0)
      math(EXPR top "${n} - 1")
      foreach(j RANGE ${top})
        string(JSON line GET "${post}" ${j})
        if(line MATCHES "^test -e /app/(.+)$")
          list(APPEND checks ${CMAKE_MATCH_1})
        endif()
      endforeach()
    endif()
  endif()
endforeach()
if(NOT checks)
  message(FATAL_ERROR "${MANIFEST}: the glintfall module has no \"test -e /app/...\" lines after its install")
endif()

file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${WORK} ${CMAKE_COMMAND} --install ${BUILD} --prefix /app
                        --component Unspecified
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD} failed: ${err}")
endif()
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${WORK}/app ${WORK}/app/*)
file(REMOVE_RECURSE ${WORK})

list(SORT installed)
list(SORT checks)
set(unnamed ${installed})
list(REMOVE_ITEM unnamed ${checks})
set(gone ${checks})
list(REMOVE_ITEM gone ${installed})
if(unnamed OR gone)
  list(JOIN unnamed "\n  " a)
  list(JOIN gone "\n  " b)
  message(FATAL_ERROR "${MANIFEST} and the install step differ.\n"
                      "Installed, not named in the manifest:\n  ${a}\nNamed in the manifest, not installed:\n  ${b}")
endif()
list(LENGTH installed n)
message(STATUS "the manifest names all ${n} files of the install step")
