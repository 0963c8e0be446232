# How the test programs are compiled. They are most of the build's time: each test
# source instantiates GoogleTest's and GoogleMock's templates and the game's headers
# again, and at -O2 the optimiser spends most of its time on that generated code.
# Beside unity batches (cmake/unity_build.cmake), test code is compiled with -Og
# and without debug information in the optimised presets (DOCKSIDE_TEST_FLAGS): the
# game's libraries it tests stay at the preset's -O2. Failures name their file and
# line from the assertion macros, not from debug information. The sanitizer and
# debug presets keep their flags. Figures in docs/building.md.
#
# Included at the end of the top-level list, once every target exists, so every
# program of every test folder (tests/<area>/<folder>/CMakeLists.txt) is covered
# without a line of its own.

# Every target of a folder and the folders below it.
function(dockside_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    dockside_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

if(NOT DOCKSIDE_TESTS)
  return()
endif()

if(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release|MinSizeRel)$")
  set(dockside_test_flags_default "-Og;-g0")
else()
  set(dockside_test_flags_default "")
endif()
set(DOCKSIDE_TEST_FLAGS "${dockside_test_flags_default}" CACHE STRING
    "Compile options of the test programs' own sources, after the preset's")

# The GoogleTest programs under tests/ (not the long soak's own program, which runs
# for minutes in `make soak` and keeps the preset's optimisation).
dockside_collect_targets(${PROJECT_SOURCE_DIR}/tests dockside_all_test_targets)
set(DOCKSIDE_GTEST_TARGETS)
foreach(target ${dockside_all_test_targets})
  get_target_property(type ${target} TYPE)
  get_target_property(links ${target} LINK_LIBRARIES)
  if(type STREQUAL "EXECUTABLE" AND links MATCHES "GTest::")
    list(APPEND DOCKSIDE_GTEST_TARGETS ${target})
  endif()
endforeach()

foreach(target ${DOCKSIDE_GTEST_TARGETS})
  if(DOCKSIDE_TEST_FLAGS)
    target_compile_options(${target} PRIVATE ${DOCKSIDE_TEST_FLAGS})
  endif()
endforeach()
