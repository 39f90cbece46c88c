# Built-in resources: files of data/ compiled into the program, so the game
# finds them wherever it is installed or started from.
#
# Included from a CMakeLists, it defines skorrin_embed_resources(). Run as a
# script (cmake -P) it writes the C++ source that holds the files' bytes.

if(CMAKE_SCRIPT_MODE_FILE)
  # Arguments: -DOUTPUT=file.cpp -DDATA_DIR=dir -DNAMES=a,b
  string(REPLACE "," ";" NAMES "${NAMES}")
  set(body "")
  set(table "")
  set(index 0)
  foreach(name IN LISTS NAMES)
    file(READ "${DATA_DIR}/${name}" bytes HEX)
    string(LENGTH "${bytes}" hexLength)
    math(EXPR size "${hexLength} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
    string(APPEND body "const unsigned char resource${index}[] = {\n    ${bytes}0x00};\n")
    string(APPEND table "    {\"${name}\", resource${index}, ${size}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  file(WRITE "${OUTPUT}"
"// Generated from data/ at build time; do not edit.
#include \"platform/core/Resources.h\"

namespace platform::detail {
namespace {
${body}
const EmbeddedResource table[] = {
${table}    {nullptr, nullptr, 0},
};
}  // namespace

const EmbeddedResource* EmbeddedResourceTable() { return table; }

}  // namespace platform::detail
")
  return()
endif()

set(SKORRIN_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

# Compiles the named files of DATA_DIR into TARGET; they are rebuilt when a file changes.
function(skorrin_embed_resources target data_dir)
  set(names ${ARGN})
  set(output ${CMAKE_CURRENT_BINARY_DIR}/EmbeddedResources.cpp)
  set(inputs "")
  foreach(name IN LISTS names)
    list(APPEND inputs ${data_dir}/${name})
  endforeach()
  # The names travel to the script joined by commas: a list separator would not
  # survive the command line intact.
  string(REPLACE ";" "," escapedNames "${names}")
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} -DDATA_DIR=${data_dir} "-DNAMES=${escapedNames}"
            -P ${SKORRIN_EMBED_SCRIPT}
    DEPENDS ${inputs} ${SKORRIN_EMBED_SCRIPT}
    COMMENT "Embedding data resources"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
