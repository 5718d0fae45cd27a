# Helpers shared by every folder.

# zel_add_tests(NAME SOURCES... LIBS ...): one GoogleTest executable, registered with CTest.
function(zel_add_tests name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "ZEL_BUILD=${CMAKE_BINARY_DIR}")
endfunction()

# Folders that hold no code yet still take part in the build.
macro(zel_subdirs_if_present)
  foreach(d ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/CMakeLists.txt)
      add_subdirectory(${d})
    endif()
  endforeach()
endmacro()

# Every folder below this one that has a CMakeLists.txt, in name order, so that adding a
# program or a test folder touches no shared list.
macro(zel_every_subdir)
  file(GLOB _zel_lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT _zel_lists)
  foreach(_zel_list ${_zel_lists})
    get_filename_component(_zel_dir ${_zel_list} DIRECTORY)
    add_subdirectory(${_zel_dir})
  endforeach()
endmacro()
