# libFuzzer targets from tools/fuzz/fuzz_*.cpp, built only with Clang and -DGLINTFALL_FUZZ=ON. Each target
# compiles the sources it needs itself so that they carry the fuzzer's coverage instrumentation.
option(GLINTFALL_FUZZ "Build the libFuzzer targets (Clang only)" OFF)

if(GLINTFALL_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(GLINTFALL_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
  set(GLINTFALL_FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  set(GLINTFALL_FUZZ_FONT GLINTFALL_FONT_FILE="/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf")

  function(glintfall_fuzz_target name)
    add_executable(${name} ${GLINTFALL_ROOT}/tools/fuzz/${name}.cpp ${ARGN})
    target_include_directories(${name} PRIVATE ${GLINTFALL_ROOT}/src)
    target_compile_features(${name} PRIVATE cxx_std_20)
    target_compile_options(${name} PRIVATE ${GLINTFALL_FUZZ_FLAGS} -Wall -Wextra -Werror)
    target_link_options(${name} PRIVATE ${GLINTFALL_FUZZ_FLAGS})
  endfunction()

  glintfall_fuzz_target(fuzz_scores ${GLINTFALL_ROOT}/src/scores/score_file.cpp
                        ${GLINTFALL_ROOT}/src/scores/high_scores.cpp ${GLINTFALL_ROOT}/src/platform/files.cpp)
  glintfall_fuzz_target(fuzz_config ${GLINTFALL_ROOT}/src/config/game_options.cpp
                        ${GLINTFALL_ROOT}/src/platform/ini_file.cpp ${GLINTFALL_ROOT}/src/platform/files.cpp
                        ${GLINTFALL_ROOT}/src/skins/skin_values.cpp)

  # The picture and sound loaders: the header checks, SDL's readers behind them and what the game does
  # with what they read (the picture in the game's pixels; the sound in the mixer's format).
  glintfall_fuzz_target(fuzz_pictures ${GLINTFALL_ROOT}/src/platform/surface.cpp
                        ${GLINTFALL_ROOT}/src/platform/image_list.cpp ${GLINTFALL_ROOT}/src/platform/files.cpp)
  target_compile_definitions(fuzz_pictures PRIVATE ${GLINTFALL_FUZZ_FONT})
  target_link_libraries(fuzz_pictures PRIVATE SDL2::SDL2 PkgConfig::SDL2TTF)
  glintfall_fuzz_target(fuzz_sounds ${GLINTFALL_ROOT}/src/platform/wave_list.cpp
                        ${GLINTFALL_ROOT}/src/platform/sdl/sdl_sound.cpp ${GLINTFALL_ROOT}/src/platform/files.cpp
                        ${GLINTFALL_ROOT}/src/platform/interfaces.cpp)
  target_link_libraries(fuzz_sounds PRIVATE SDL2_mixer::SDL2_mixer SDL2::SDL2)

  # Targets that drive a whole game: the core and the test doubles, instrumented for coverage. The pixel
  # loops of the surfaces only get the sanitizers: tracing their every comparison would slow each run
  # several times over and guide the fuzzer nowhere.
  set(FUZZ_CORE_SOURCES ${CORE_SOURCES})
  list(FILTER FUZZ_CORE_SOURCES EXCLUDE REGEX "/src/platform/surface\\.cpp$")
  add_library(glintfall_fuzz_pixels OBJECT ${GLINTFALL_ROOT}/src/platform/surface.cpp)
  add_library(glintfall_fuzz_core STATIC ${FUZZ_CORE_SOURCES} ${GLINTFALL_CONTENT_SOURCES}
                                         ${GLINTFALL_ROOT}/tests/support/support.cpp)
  target_sources(glintfall_fuzz_core PRIVATE $<TARGET_OBJECTS:glintfall_fuzz_pixels>)
  target_compile_options(glintfall_fuzz_core PRIVATE -fsanitize=fuzzer-no-link)
  foreach(lib glintfall_fuzz_pixels glintfall_fuzz_core)
    target_include_directories(${lib} PUBLIC ${GLINTFALL_ROOT}/src ${GLINTFALL_ROOT}/tests)
    target_compile_features(${lib} PUBLIC cxx_std_20)
    target_compile_options(${lib} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                           -fno-sanitize-recover=undefined)
    target_compile_definitions(${lib} PUBLIC ${GLINTFALL_FUZZ_FONT})
    target_link_libraries(${lib} PUBLIC SDL2::SDL2 PkgConfig::SDL2TTF)
  endforeach()
  if(GLINTFALL_CONTENT_TARGETS)
    add_dependencies(glintfall_fuzz_core ${GLINTFALL_CONTENT_TARGETS})
  endif()
  glintfall_fuzz_target(fuzz_skin_values)
  target_link_libraries(fuzz_skin_values PRIVATE glintfall_fuzz_core)
  glintfall_fuzz_target(fuzz_replay)
  target_link_libraries(fuzz_replay PRIVATE glintfall_fuzz_core)
endif()
