# The browser build (the web preset, Emscripten): the libraries come from
# scripts/web-deps, which builds Debian's sources once into a cache folder and passes
# its prefix as DOCKSIDE_WEB_DEPS. Here they become the same targets the desktop build
# finds on the system, so the folders' lists differ only where a library has no web
# form. Included from the top-level list before the sources.

if(NOT DOCKSIDE_WEB_DEPS OR NOT EXISTS ${DOCKSIDE_WEB_DEPS}/.complete)
  message(FATAL_ERROR "the web build needs the libraries of scripts/web-deps: configure with "
                      "-DDOCKSIDE_WEB_DEPS=$(scripts/web-deps) (make web does)")
endif()
set(web_include ${DOCKSIDE_WEB_DEPS}/include)
set(web_lib ${DOCKSIDE_WEB_DEPS}/lib)

# Without threads: SDL2 is built without them, and the background work runs from the frame.
set(DOCKSIDE_THREADS OFF CACHE BOOL "" FORCE)

# libc++ 13 keeps coroutines under <experimental/coroutine> (engine/coroutine.h). The
# game throws and catches its content errors: exceptions are caught (as JS exceptions;
# wasm exceptions and setjmp in one function cannot build with this toolchain).
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

function(dockside_web_library name)
  cmake_parse_arguments(arg "" "" "LIBS;INCLUDES;DEPS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(files)
  foreach(lib ${arg_LIBS})
    list(APPEND files ${web_lib}/${lib})
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}"
                                           INTERFACE_LINK_LIBRARIES "${files};${arg_DEPS}")
endfunction()

dockside_web_library(glm::glm INCLUDES ${web_include})
dockside_web_library(nlohmann_json::nlohmann_json INCLUDES ${web_include})
dockside_web_library(SQLite::SQLite3 LIBS libsqlite3.a INCLUDES ${web_include})
dockside_web_library(web::zlib LIBS libz.a INCLUDES ${web_include})
dockside_web_library(web::png LIBS libpng16.a INCLUDES ${web_include}/libpng16 ${web_include}
                     DEPS web::zlib)
dockside_web_library(web::freetype LIBS libfreetype.a INCLUDES ${web_include}/freetype2
                     DEPS web::zlib)
dockside_web_library(web::sdl2 LIBS libSDL2.a INCLUDES ${web_include}/SDL2 ${web_include})
dockside_web_library(web::sdl2_mixer LIBS libSDL2_mixer.a INCLUDES ${web_include}/SDL2
                     DEPS web::sdl2)
dockside_web_library(web::bullet LIBS libBulletCollision.a libLinearMath.a
                     INCLUDES ${web_include}/bullet)

# FindSQLite3 (engine/store, sdk) takes these as found.
set(SQLite3_INCLUDE_DIR ${web_include} CACHE PATH "" FORCE)
set(SQLite3_LIBRARY ${web_lib}/libsqlite3.a CACHE FILEPATH "" FORCE)

# libuuid's two calls the game makes, for the page.
add_library(dockside_web_uuid STATIC ${PROJECT_SOURCE_DIR}/src/platform/web/uuid.cpp)
target_include_directories(dockside_web_uuid PUBLIC ${PROJECT_SOURCE_DIR}/src/platform/web/include)

# Debian's emcc runs Node.js tools at link time that need its own modules.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
