# Unity batches: the sources of each of the game's libraries and of each test
# program are compiled a few at a time as one translation unit (CMake's
# UNITY_BUILD), so the headers they share and the templates they instantiate
# (nlohmann/json, GoogleTest, the game's own) are compiled once per batch, not once
# per file. On a cold build this more than halves the compile time of both
# (figures in docs/building.md).
#
# What it asks of the code: names at file scope, also inside `namespace {}` and
# `static` ones, must differ between the sources of one library or one test
# program, since a batch puts several files in one unit. A clash shows as a
# "redefinition of" error naming both files; give the names a word of their file
# (kVipTurnSeconds, not kTurnSeconds). Which files share a batch moves as files are
# added, so a name must not clash with any file of its library, not only today's
# neighbours. DOCKSIDE_UNITY=OFF builds every source on its own (the tidy preset
# does, for compile commands per file); DOCKSIDE_UNITY_BATCH sets the batch size.
#
# Included at the end of the top-level list, once every target exists, so new
# folders under src/ and tests/ are covered without a line of their own.

option(DOCKSIDE_UNITY "Compile the libraries and test programs in unity batches" ON)
set(DOCKSIDE_UNITY_BATCH 8 CACHE STRING "Sources per unity batch")

if(NOT DOCKSIDE_UNITY OR NOT DOCKSIDE_UNITY_BATCH GREATER 0)
  return()
endif()

set(dockside_unity_targets ${DOCKSIDE_GTEST_TARGETS})
dockside_collect_targets(${PROJECT_SOURCE_DIR}/src dockside_src_all)
foreach(target ${dockside_src_all})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    list(APPEND dockside_unity_targets ${target})
  endif()
endforeach()

foreach(target ${dockside_unity_targets})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                                             UNITY_BUILD_BATCH_SIZE ${DOCKSIDE_UNITY_BATCH})
  # GCC takes a source included by the batch for a header, and warns of every type
  # from a `namespace {}` in an entity with linkage (a coroutine's frame), which is
  # only a fault in a header shared between files.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endforeach()
