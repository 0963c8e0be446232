# The page: the game linked as dockside.js and dockside.wasm, its content and font packed
# into dockside.data (unpacked to /content and the font's own path before main runs),
# and index.html, all in DOCKSIDE_WEB_OUT. The packed content is the content folder with
# its sounds as IMA ADPCM (pack_content.py). Included from the app's list.

set(DOCKSIDE_WEB_OUT ${PROJECT_BINARY_DIR}/web CACHE PATH "Where the page is written")
set(web_dir ${PROJECT_SOURCE_DIR}/src/platform/web)
set(web_font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
if(NOT EXISTS ${web_font})
  message(FATAL_ERROR "the page packs ${web_font}: install fonts-dejavu-core (scripts/setup does)")
endif()

find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB_RECURSE web_content CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
set(packed_content ${PROJECT_BINARY_DIR}/page-content)
add_custom_command(
  OUTPUT ${packed_content}.stamp
  COMMAND ${Python3_EXECUTABLE} ${web_dir}/pack_content.py ${PROJECT_SOURCE_DIR}/content ${packed_content}
  COMMAND ${CMAKE_COMMAND} -E touch ${packed_content}.stamp
  DEPENDS ${web_content} ${web_dir}/pack_content.py
  COMMENT "Packing the content for the page"
  VERBATIM)
add_custom_target(dockside_page_content DEPENDS ${packed_content}.stamp)
add_dependencies(dockside dockside_page_content)

set_target_properties(dockside PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${DOCKSIDE_WEB_OUT}
                                          SUFFIX ".js")
target_link_options(dockside PRIVATE
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXIT_RUNTIME=0
  -sEXPORTED_FUNCTIONS=_main,_htons,_ntohs,_malloc,_free,_dockside_page_shown,_dockside_page_online
  -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency,ccall
  # SDL2 built outside the ports calls these from its JavaScript (a file: the names start with $).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_dir}/library_funcs.json
  -sMINIFY_HTML=0
  -lidbfs.js
  --pre-js ${web_dir}/storage.js
  "SHELL:--preload-file ${packed_content}@/content"
  "SHELL:--preload-file ${web_font}@${web_font}")
set_property(TARGET dockside APPEND PROPERTY LINK_DEPENDS ${web_dir}/storage.js)
# Relinked when the content changes: the packed file is written by the link.
set_property(TARGET dockside APPEND PROPERTY LINK_DEPENDS ${packed_content}.stamp)

add_custom_command(
  OUTPUT ${DOCKSIDE_WEB_OUT}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${web_dir}/index.html ${DOCKSIDE_WEB_OUT}/index.html
  DEPENDS ${web_dir}/index.html
  VERBATIM)
# The installable page: its manifest, its service worker and its icons, drawn by our
# own tool.
set(page_icons ${DOCKSIDE_WEB_OUT}/icon-192.png ${DOCKSIDE_WEB_OUT}/icon-512.png)
add_custom_command(
  OUTPUT ${DOCKSIDE_WEB_OUT}/manifest.webmanifest ${DOCKSIDE_WEB_OUT}/sw.js ${page_icons}
  COMMAND ${CMAKE_COMMAND} -E copy ${web_dir}/manifest.webmanifest ${web_dir}/sw.js
          ${DOCKSIDE_WEB_OUT}/
  COMMAND ${PROJECT_SOURCE_DIR}/tools/make-icons ${DOCKSIDE_WEB_OUT} 192 512
  DEPENDS ${web_dir}/manifest.webmanifest ${web_dir}/sw.js ${PROJECT_SOURCE_DIR}/tools/make-icons
  VERBATIM)
add_custom_target(dockside_page_html ALL DEPENDS ${DOCKSIDE_WEB_OUT}/index.html
                  ${DOCKSIDE_WEB_OUT}/manifest.webmanifest ${DOCKSIDE_WEB_OUT}/sw.js ${page_icons})

# What the page shows, for the browser test (app/web/page_probe.cpp): linked into the
# program itself, where nothing else refers to it.
target_sources(dockside PRIVATE ${PROJECT_SOURCE_DIR}/src/app/web/page_probe.cpp
                               ${PROJECT_SOURCE_DIR}/src/app/web/page_life.cpp)
target_link_libraries(dockside PRIVATE nlohmann_json::nlohmann_json)
