# libFuzzer targets from tools/fuzz/fuzz_*.cpp, built only with Clang and -DGLINTFALL_FUZZ=ON. Each target
# compiles the sources it needs itself so that they carry the fuzzer's coverage instrumentation.
option(GLINTFALL_FUZZ "Build the libFuzzer targets (Clang only)" OFF)

if(GLINTFALL_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(GLINTFALL_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
  set(GLINTFALL_FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)

  function(glintfall_fuzz_target name)
    add_executable(${name} ${GLINTFALL_ROOT}/tools/fuzz/${name}.cpp ${ARGN})
    target_include_directories(${name} PRIVATE ${GLINTFALL_ROOT}/src)
    target_compile_features(${name} PRIVATE cxx_std_20)
    target_compile_options(${name} PRIVATE ${GLINTFALL_FUZZ_FLAGS} -Wall -Wextra -Werror)
    target_link_options(${name} PRIVATE ${GLINTFALL_FUZZ_FLAGS})
  endfunction()

  glintfall_fuzz_target(fuzz_scores ${GLINTFALL_ROOT}/src/scores/score_file.cpp
                        ${GLINTFALL_ROOT}/src/scores/high_scores.cpp ${GLINTFALL_ROOT}/src/platform/files.cpp)
endif()
