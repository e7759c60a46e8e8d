# Sound content: gen_sounds synthesises the twelve effects (Sounds/default/ beside the program and the
# built-in copies linked into it) and the music loops (Music/). Included by the top CMakeLists.

file(GLOB GEN_SOUNDS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/sounds/*.cpp)
add_executable(gen_sounds ${CMAKE_SOURCE_DIR}/tools/gen_sounds.cpp ${GEN_SOUNDS_SOURCES})
target_include_directories(gen_sounds PRIVATE ${CMAKE_SOURCE_DIR}/tools)
# Optimised even in Debug and sanitizer builds: it renders a couple of minutes of audio per build.
target_compile_options(gen_sounds PRIVATE ${GLINTFALL_WARNINGS} -O2)

set(GLINTFALL_SOUND_NAMES newcolor blockdownhit markline blast go gameover speedup speeddown dig bomb surprise
    addsave)
set(GLINTFALL_SOUND_OUTPUTS ${GLINTFALL_GEN}/builtin_sounds.cpp ${GLINTFALL_GEN}/builtin_sounds.stamp)
foreach(name ${GLINTFALL_SOUND_NAMES})
  list(APPEND GLINTFALL_SOUND_OUTPUTS ${GLINTFALL_OUT}/Sounds/default/${name}.wav
       ${GLINTFALL_GEN}/builtin_sounds/${name}.wav)
endforeach()
foreach(n 1 2 3)
  list(APPEND GLINTFALL_SOUND_OUTPUTS ${GLINTFALL_OUT}/Music/loop${n}.wav)
endforeach()

add_custom_command(
  OUTPUT ${GLINTFALL_SOUND_OUTPUTS}
  COMMAND gen_sounds ${GLINTFALL_OUT} ${GLINTFALL_GEN}/builtin_sounds.cpp
  COMMAND ${CMAKE_COMMAND} -E touch ${GLINTFALL_GEN}/builtin_sounds.stamp
  DEPENDS gen_sounds
  COMMENT "Synthesising sound effects and music loops"
  VERBATIM)
add_custom_target(glintfall_sounds DEPENDS ${GLINTFALL_SOUND_OUTPUTS})

# The object embeds the WAVE files with .incbin, which the compiler's dependency scan does not see.
set_source_files_properties(${GLINTFALL_GEN}/builtin_sounds.cpp PROPERTIES
  GENERATED TRUE OBJECT_DEPENDS ${GLINTFALL_GEN}/builtin_sounds.stamp)
list(APPEND GLINTFALL_CONTENT_SOURCES ${GLINTFALL_GEN}/builtin_sounds.cpp)
list(APPEND GLINTFALL_CONTENT_TARGETS glintfall_sounds)
