# quillfen_embed(target name ENTRIES "namespace::function=path" ...): adds a generated source to
# target whose functions return the files' bytes (see EmbedFiles.cmake).
function(quillfen_embed target name)
  cmake_parse_arguments(ARG "" "" "ENTRIES" ${ARGN})
  set(output ${CMAKE_CURRENT_BINARY_DIR}/generated/${name}.cpp)
  set(files)
  foreach(entry ${ARG_ENTRIES})
    string(REGEX REPLACE "^.*=" "" path "${entry}")
    list(APPEND files ${path})
  endforeach()
  string(REPLACE ";" "," joined "${ARG_ENTRIES}")
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} -DENTRIES=${joined}
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFiles.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/EmbedFiles.cmake ${files}
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
