# Headers most sources parse before a line of their own are precompiled once per
# build folder: the standard library, GLM and nlohmann/json for the game's libraries
# (about a third of their sources include json.hpp, almost all GLM), and GoogleTest,
# GoogleMock and the same for the test programs. Figures in docs/building.md.
# ccache keeps working (the launcher's sloppiness has pch_defines, time_macros).
# Included at the end of the top-level list, after cmake/test_build.cmake.
#
# A precompiled header is refused by a source compiled with macros it looks at that
# were not defined when it was made: pkg-config's flags of SDL (-D_DEFAULT_SOURCE)
# change glibc's headers. Targets linking a pkg-config target that defines macros
# compile the headers themselves, except for cpp-httplib's CPPHTTPLIB_* (never looked
# at by these headers). GCC falls back to the plain headers when it refuses one, so a
# mistake here costs time, never a wrong build.

# Whether a target's own pkg-config dependencies let it take a shared header.
function(dockside_pch_compatible target out)
  get_target_property(links ${target} LINK_LIBRARIES)
  set(ok TRUE)
  foreach(link ${links})
    # pkg_check_modules keeps each module's flags in the cache (its imported target
    # is seen only in its own folder).
    if(link MATCHES "^PkgConfig::(.+)$")
      set(flags $CACHE{${CMAKE_MATCH_1}_CFLAGS_OTHER})
      list(FILTER flags INCLUDE REGEX "^-D")
      list(FILTER flags EXCLUDE REGEX "^-DCPPHTTPLIB_")
      if(flags)
        set(ok FALSE)
      endif()
    endif()
  endforeach()
  set(${out} ${ok} PARENT_SCOPE)
endfunction()

# The game's libraries (every static library under src/ with a few sources) and
# the benchmarks.
add_library(dockside_pch_libs OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch_owner.cpp)
target_link_libraries(dockside_pch_libs PRIVATE nlohmann_json::nlohmann_json glm::glm)
target_precompile_headers(dockside_pch_libs PRIVATE
    <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp> <algorithm> <array>
    <cstdint> <functional> <map> <memory> <optional> <string> <string_view>
    <unordered_map> <variant> <vector>)
dockside_collect_targets(${PROJECT_SOURCE_DIR}/src dockside_src_targets)
foreach(target ${dockside_src_targets})
  get_target_property(type ${target} TYPE)
  get_target_property(sources ${target} SOURCES)
  list(LENGTH sources count)
  if(type STREQUAL "STATIC_LIBRARY" AND count GREATER 2)
    dockside_pch_compatible(${target} ok)
    if(ok)
      target_precompile_headers(${target} REUSE_FROM dockside_pch_libs)
    endif()
  endif()
endforeach()
# The benchmarks are compiled as the libraries are, and parse the same headers.
if(TARGET dockside_bench)
  target_precompile_headers(dockside_bench REUSE_FROM dockside_pch_libs)
endif()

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

foreach(target ${DOCKSIDE_GTEST_TARGETS})
  dockside_pch_compatible(${target} ok)
  if(ok)
    target_precompile_headers(${target} REUSE_FROM dockside_pch_tests)
  endif()
endforeach()
