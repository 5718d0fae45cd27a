# zel_add_program_resources(PROGRAM <name> PICTURES <sources...> OUT_TARGET <var>)
#
# Builds the program's generator (art library + its pictures description, which sees the
# program folder's layout.h), runs it to draw build/<preset>/art/<name>/{bmp/,resources.cpp,
# sheet.png}, and makes an OBJECT library `zel_resources_<name>` holding the strong
# `ce_program_resources`. <var> receives that target's name: link it into the program
# (target_link_libraries(prog PRIVATE ${var})).
function(zel_add_program_resources)
  cmake_parse_arguments(R "" "PROGRAM;OUT_TARGET" "PICTURES" ${ARGN})
  if(NOT R_PROGRAM OR NOT R_PICTURES OR NOT R_OUT_TARGET)
    message(FATAL_ERROR "zel_add_program_resources needs PROGRAM, PICTURES and OUT_TARGET")
  endif()
  set(target zel_resources_${R_PROGRAM})
  set(out ${CMAKE_BINARY_DIR}/art/${R_PROGRAM})

  add_executable(${target}_generator ${R_PICTURES})
  target_include_directories(${target}_generator PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target}_generator PRIVATE zel_art_generate zel_art)
  set_target_properties(${target}_generator PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/art/bin)

  add_custom_command(
    OUTPUT ${out}/resources.cpp ${out}/sheet.png
    COMMAND ${target}_generator ${out}
    DEPENDS ${target}_generator
    COMMENT "Drawing the pictures of ${R_PROGRAM}"
    VERBATIM)
  add_custom_target(${target}_pictures DEPENDS ${out}/resources.cpp ${out}/sheet.png)
  add_dependencies(zel_art_sheets ${target}_pictures)

  add_library(${target} OBJECT ${out}/resources.cpp)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/platform/include)
  set(${R_OUT_TARGET} ${target} PARENT_SCOPE)
endfunction()
