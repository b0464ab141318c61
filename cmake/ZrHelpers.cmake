# Sources of folders, picked up by pattern so that adding a module does not touch the build files.
# With RECURSE, the folders' subfolders count too.
function(zr_glob_sources out)
  set(mode GLOB)
  set(result)
  foreach(dir IN LISTS ARGN)
    if(dir STREQUAL "RECURSE")
      set(mode GLOB_RECURSE)
      continue()
    endif()
    file(${mode} found CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# zr_add_library(NAME FOLDER [LIBRARY ...]): one static library of a source folder, linked to the
# libraries it stands on (only those below it).
function(zr_add_library name folder)
  zr_glob_sources(sources "${CMAKE_CURRENT_SOURCE_DIR}/${folder}")
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# zr_add_test_folder(FOLDER [LIBRARY ...]): one test executable of tests/FOLDER/*.cpp, named after the folder
# (slashes become underscores), linked with GoogleTest, the shared test support and the given libraries;
# CTest lists each test case by name.
function(zr_add_test_folder folder)
  zr_glob_sources(sources "${CMAKE_CURRENT_SOURCE_DIR}/${folder}")
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name "${folder}")
  set(target test_${name})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARGN} zrtestsupport GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    ZR_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/golden")
  gtest_discover_tests(${target} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 900)
endfunction()
