# The test sources are the slowest of the tree: each parses GoogleTest, GoogleMock,
# nlohmann/json and GLM before a line of its own. Those headers are precompiled
# once per build folder and reused by every test target that links GoogleTest.
# Measured on a clean build, the same for the game's libraries and the benchmarks
# gains nothing: most of their sources include none of these, and loading the
# precompiled header costs each what it saves (Bullet is included by one source).
# ccache keeps working (the launcher's sloppiness has pch_defines, time_macros).
# Included at the end of the top-level list, once every target exists.

if(NOT DOCKSIDE_TESTS)
  return()
endif()

add_library(dockside_pch_tests OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch_owner.cpp)
target_link_libraries(dockside_pch_tests PRIVATE nlohmann_json::nlohmann_json glm::glm
                                                 GTest::gtest GTest::gmock)
target_precompile_headers(dockside_pch_tests PRIVATE
    <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp> <glm/glm.hpp>
    <glm/gtc/quaternion.hpp> <filesystem> <functional> <map> <memory> <optional> <string>
    <variant> <vector>)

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

dockside_collect_targets(${PROJECT_SOURCE_DIR}/tests test_targets)
foreach(target ${test_targets})
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "EXECUTABLE")
    continue()
  endif()
  # GoogleTest's targets define GTEST_HAS_PTHREAD, and a header precompiled
  # without pkg-config's flags (SDL's -D_DEFAULT_SOURCE) is refused by a target
  # built with them: only targets like the owner take it.
  get_target_property(links ${target} LINK_LIBRARIES)
  if(links MATCHES "GTest::" AND NOT links MATCHES "PkgConfig::")
    target_precompile_headers(${target} REUSE_FROM dockside_pch_tests)
  endif()
endforeach()
