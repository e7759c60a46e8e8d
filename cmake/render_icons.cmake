# Renders DIR/glintfall.svg into DIR/glintfall-<size>.png with ImageMagick (CONVERT).
foreach(size 32 48 64 128 256)
  execute_process(COMMAND ${CONVERT} -background none -density 384 ${DIR}/glintfall.svg -resize ${size}x${size}
                          ${DIR}/glintfall-${size}.png RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "could not render the ${size} px icon")
  endif()
endforeach()
