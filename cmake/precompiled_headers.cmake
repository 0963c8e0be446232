# The test sources are the slowest of the tree: each parses GoogleTest, GoogleMock,
# nlohmann/json and GLM before a line of its own. Those headers are precompiled
# once per build folder and reused by every test target that links GoogleTest.
# Measured on a clean build, the same for the game's libraries and the benchmarks
# gains nothing: most of their sources include none of these, and loading the
# precompiled header costs each what it saves (Bullet is included by one source).
# ccache keeps working (the launcher's sloppiness has pch_defines, time_macros).
# Included at the end of the top-level list, after cmake/test_build.cmake.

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
# Compiled as the test programs are (cmake/test_build.cmake), or GCC refuses it.
if(DOCKSIDE_TEST_FLAGS)
  target_compile_options(dockside_pch_tests PRIVATE ${DOCKSIDE_TEST_FLAGS})
endif()

# A header precompiled without pkg-config's flags (SDL's -D_DEFAULT_SOURCE) is
# refused by a target built with them, unless the flags only define macros the
# precompiled headers never look at (cpp-httplib's CPPHTTPLIB_*): those targets
# take it too; any other pkg-config target compiles the headers itself.
foreach(target ${DOCKSIDE_GTEST_TARGETS})
  get_target_property(links ${target} LINK_LIBRARIES)
  list(FILTER links INCLUDE REGEX "PkgConfig::")
  list(REMOVE_ITEM links PkgConfig::HTTPLIB)
  if(NOT links)
    target_precompile_headers(${target} REUSE_FROM dockside_pch_tests)
  endif()
endforeach()
