# The headers that cost most per source file (nlohmann/json, GLM, GoogleTest and
# GoogleMock, Google Benchmark) are compiled once per build folder and reused by
# every target: one set for the game's code, one with the test frameworks for the
# tests, one with the benchmark library for the benchmarks. Bullet stays out: one
# source includes it. ccache keeps working with them (the launcher's sloppiness
# has pch_defines and time_macros). Included at the end of the top-level list,
# once every target exists.

set(dockside_code_headers
    <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
    <algorithm> <filesystem> <functional> <map> <memory> <optional> <string> <variant>
    <vector>)

set(dockside_pch_source ${CMAKE_CURRENT_LIST_DIR}/pch_owner.cpp)

function(dockside_pch_owner name)
  add_library(${name} OBJECT ${dockside_pch_source})
  target_link_libraries(${name} PRIVATE nlohmann_json::nlohmann_json glm::glm ${ARGN})
endfunction()

dockside_pch_owner(dockside_pch_code)
target_precompile_headers(dockside_pch_code PRIVATE ${dockside_code_headers})
if(DOCKSIDE_TESTS)
  dockside_pch_owner(dockside_pch_tests GTest::gtest GTest::gmock)
  target_precompile_headers(dockside_pch_tests PRIVATE ${dockside_code_headers} <gtest/gtest.h>
                            <gmock/gmock.h>)
endif()
if(DOCKSIDE_BENCH)
  dockside_pch_owner(dockside_pch_bench benchmark::benchmark)
  target_precompile_headers(dockside_pch_bench PRIVATE ${dockside_code_headers}
                            <benchmark/benchmark.h>)
endif()

# Every C++ target of the tree, folder by folder.
function(dockside_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    dockside_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

dockside_collect_targets(${PROJECT_SOURCE_DIR} dockside_all_targets)
foreach(target ${dockside_all_targets})
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
     OR target MATCHES "^dockside_pch_")
    continue()
  endif()
  # A target built with pkg-config's flags (SDL's -D_DEFAULT_SOURCE) cannot take a
  # header precompiled without them: it gets one of its own.
  get_target_property(links ${target} LINK_LIBRARIES)
  if(links MATCHES "PkgConfig::")
    target_precompile_headers(${target} PRIVATE ${dockside_code_headers})
    continue()
  endif()
  get_target_property(folder ${target} SOURCE_DIR)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder})
  # GoogleTest's targets define GTEST_HAS_PTHREAD: only their users take the test set.
  if(folder MATCHES "^tests(/|$)" AND links MATCHES "GTest::" AND TARGET dockside_pch_tests)
    target_precompile_headers(${target} REUSE_FROM dockside_pch_tests)
  elseif(folder MATCHES "^bench(/|$)" AND TARGET dockside_pch_bench)
    target_precompile_headers(${target} REUSE_FROM dockside_pch_bench)
  else()
    target_precompile_headers(${target} REUSE_FROM dockside_pch_code)
  endif()
endforeach()
