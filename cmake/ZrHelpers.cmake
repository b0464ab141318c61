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

# zr_add_version_record(TARGET): on Windows the executable gets the version record with the program's
# version (cmake/version.rc.in), which the program reads as its version text.
function(zr_add_version_record target)
  if(WIN32)
    target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/zr-version.rc)
  endif()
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
  # Tests of one system's own behaviour say so in their file name and are built for that system only.
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "PosixTest\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "WindowsTest\\.cpp$")
  endif()
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name "${folder}")
  set(target test_${name})
  add_executable(${target} ${sources})
  zr_add_version_record(${target})
  target_link_libraries(${target} PRIVATE ${ARGN} zrtestsupport GTest::gtest GTest::gmock GTest::gtest_main)
  zr_native_path(data_dir "${CMAKE_CURRENT_SOURCE_DIR}/golden")
  target_compile_definitions(${target} PRIVATE ZR_TEST_DATA_DIR="${data_dir}")
  if(CMAKE_CROSSCOMPILING)
    # Under the emulator (Wine) every start of a process costs, so the suite runs as one test in one
    # process; its output names every test case. It is started from cmd.exe so that it has a Windows parent
    # process, as the program has its host: a program that Wine starts from Linux has none (id 0).
    add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh cmd /c $<TARGET_FILE_NAME:${target}>
             WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>)
    set_tests_properties(${name} PROPERTIES TIMEOUT 900)
  else()
    gtest_discover_tests(${target} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 900)
  endif()
endfunction()

# zr_native_path(OUT PATH): PATH as the built programs see it. A Windows program run by Wine on this machine
# finds the build machine's files on drive Z:.
function(zr_native_path out path)
  if(CMAKE_CROSSCOMPILING AND WIN32)
    set(path "Z:${path}")
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()
