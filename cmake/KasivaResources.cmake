# Copies the run-time files beside the programs, so the build folder runs as it is.
set(KASIVA_RESOURCE_DIR ${CMAKE_SOURCE_DIR}/resources)
file(GLOB_RECURSE KASIVA_RESOURCE_FILES CONFIGURE_DEPENDS
  RELATIVE ${KASIVA_RESOURCE_DIR} ${KASIVA_RESOURCE_DIR}/*)
set(KASIVA_RESOURCE_OUTPUTS)
foreach(rel IN LISTS KASIVA_RESOURCE_FILES)
  set(out ${CMAKE_BINARY_DIR}/${rel})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${KASIVA_RESOURCE_DIR}/${rel} ${out}
    DEPENDS ${KASIVA_RESOURCE_DIR}/${rel}
    COMMENT "Copying ${rel}" VERBATIM)
  list(APPEND KASIVA_RESOURCE_OUTPUTS ${out})
endforeach()
add_custom_target(kasiva_resources ALL DEPENDS ${KASIVA_RESOURCE_OUTPUTS})

# Folders the program writes into or reads templates from, even before any file is in them.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/Ayarlar ${CMAKE_BINARY_DIR}/Rapor/Barkod)
