# Helpers that turn a folder into a library or a test executable by globbing, so adding a
# source file never needs a CMake edit.

# pw_library(NAME dir... DEPS dep...): a static library of every .cpp below the dirs
# (an INTERFACE library while a folder has no sources yet).
function(pw_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(srcs)
  foreach(d ${ARG_DIRS})
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.c)
    list(APPEND srcs ${s})
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/Classes)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/Classes)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# pw_tests(NAME LABEL label DIRS dir... DEPS dep... [EXCLUDE regex]): one GoogleTest
# executable of every .cpp below the dirs (but those matching EXCLUDE), each test registered
# with CTest under the label.
function(pw_tests name)
  cmake_parse_arguments(ARG "" "LABEL;EXCLUDE" "DIRS;DEPS;LABELS" ${ARGN})
  set(srcs)
  foreach(d ${ARG_DIRS})
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  if(ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/Classes
                                              ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE PW_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             PW_RESOURCES_DIR="${PROJECT_SOURCE_DIR}/Resources")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT 600)
  # A list value cannot pass through gtest_discover_tests' PROPERTIES (it is split into
  # separate arguments), so extra labels are set by a script run after the discovery.
  if(ARG_LABELS)
    set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    file(WRITE ${labels_file} "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${ARG_LABEL};${ARG_LABELS}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
  endif()
endfunction()
