# Image content: tools/gen_images draws both skins, the effect pictures and the icon at build time,
# and writes the source that links the built-in pictures into the core library.
file(GLOB GEN_IMAGES_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/images/*.cpp)
add_executable(gen_images ${CMAKE_SOURCE_DIR}/tools/gen_images.cpp ${GEN_IMAGES_SOURCES})
target_include_directories(gen_images PRIVATE ${CMAKE_SOURCE_DIR}/tools)
# Optimised even in Debug builds: it shades every pixel with supersampling.
target_compile_options(gen_images PRIVATE ${GLINTFALL_WARNINGS} -O2)

set(GLINTFALL_IMAGES_CPP ${GLINTFALL_GEN}/builtin_images.cpp)
set(GLINTFALL_IMAGES_STAMP ${GLINTFALL_GEN}/builtin_images.stamp)
add_custom_command(
  OUTPUT ${GLINTFALL_IMAGES_CPP} ${GLINTFALL_IMAGES_STAMP}
  COMMAND gen_images ${GLINTFALL_OUT} ${GLINTFALL_IMAGES_CPP}
  COMMAND ${CMAKE_COMMAND} -E touch ${GLINTFALL_IMAGES_STAMP}
  DEPENDS gen_images
  COMMENT "Drawing the skins, effect images and program icon"
  VERBATIM)
add_custom_target(glintfall_images DEPENDS ${GLINTFALL_IMAGES_STAMP})
# The source pulls the BMP files in with .incbin, which the compiler does not track: rebuild the
# object whenever the generator has run.
set_source_files_properties(${GLINTFALL_IMAGES_CPP} PROPERTIES
  GENERATED TRUE OBJECT_DEPENDS ${GLINTFALL_IMAGES_STAMP})

list(APPEND GLINTFALL_CONTENT_SOURCES ${GLINTFALL_IMAGES_CPP})
list(APPEND GLINTFALL_CONTENT_TARGETS glintfall_images)
