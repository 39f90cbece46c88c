# The browser build's page: index.html, index.js, index.wasm and index.data (the
# bundled fonts) in SKORRIN_WEB_OUTPUT.
set(SKORRIN_WEB_OUTPUT "${CMAKE_BINARY_DIR}/page" CACHE PATH "Where the page is written")
set(SKORRIN_WEB_FONTS "" CACHE PATH "Folder of the subset fonts bundled as /fonts (scripts/web makes it)")
set(web_dir ${PROJECT_SOURCE_DIR}/src/platform/web)
set_target_properties(skorrin PROPERTIES OUTPUT_NAME index SUFFIX ".html"
  RUNTIME_OUTPUT_DIRECTORY "${SKORRIN_WEB_OUTPUT}")
target_link_options(skorrin PRIVATE
  # Frames run inside console commands (wait, autoplay) and the start-up's web
  # request yield to the browser between frames: Asyncify unwinds the stack to
  # the page and rewinds it at the next animation frame.
  "-sASYNCIFY=1" "-sASYNCIFY_STACK_SIZE=262144"
  "-sASYNCIFY_IMPORTS=['skorrin_wait_frame','skorrin_fetch_wait']"
  "-sALLOW_MEMORY_GROWTH=1" "-sINITIAL_MEMORY=134217728" "-sTOTAL_STACK=4194304"
  "-sENVIRONMENT=web" "-sEXIT_RUNTIME=0"
  # Debian's emcc calls its HTML minifier wrongly; the page is small anyway.
  "-sMINIFY_HTML=0"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','UTF8ToString','stringToUTF8','lengthBytesUTF8']"
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  "-lidbfs.js"
  "--shell-file=${web_dir}/shell.html"
  "--pre-js=${web_dir}/pre.js"
  "--post-js=${web_dir}/page.js")
if(SKORRIN_WEB_FONTS)
  target_link_options(skorrin PRIVATE "--preload-file=${SKORRIN_WEB_FONTS}@/fonts")
endif()
set_property(TARGET skorrin APPEND PROPERTY LINK_DEPENDS
  ${web_dir}/shell.html ${web_dir}/pre.js ${web_dir}/page.js)
