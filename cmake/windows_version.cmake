# Windows spells a version as four numbers (the version resource, the installer's): the
# project's, those it does not give as 0, joined by SEPARATOR into OUT.
function(orvane_windows_version separator out)
  set(numbers "")
  foreach(part MAJOR MINOR PATCH TWEAK)
    if("${PROJECT_VERSION_${part}}" STREQUAL "")
      list(APPEND numbers 0)
    else()
      list(APPEND numbers ${PROJECT_VERSION_${part}})
    endif()
  endforeach()
  list(JOIN numbers "${separator}" joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()
