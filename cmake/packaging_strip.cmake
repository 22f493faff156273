# Run by CPack on the staged files, before it packs them: takes the .comment
# and .note sections out of the programs, as Debian's dh_strip does;
# CPACK_STRIP_FILES has stripped their symbols already.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file IN LISTS staged)
  if(file MATCHES "/bin/[^/]+$")
    execute_process(
      COMMAND "${CPACK_VORK_OBJCOPY}" --remove-section=.comment --remove-section=.note "${file}"
      RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "Cannot take .comment and .note out of ${file}")
    endif()
  endif()
endforeach()
