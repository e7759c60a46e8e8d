# Renders DIR/glintfall.svg into DIR/glintfall-<size>.png with librsvg (RSVG_CONVERT).
foreach(size 32 48 64 128 256)
  execute_process(COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --format png
                          --output ${DIR}/glintfall-${size}.png ${DIR}/glintfall.svg
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "could not render the ${size} px icon from ${DIR}/glintfall.svg: ${err}")
  endif()
endforeach()
