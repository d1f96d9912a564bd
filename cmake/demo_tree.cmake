# Copies the demo tree (database/ and locale/) into DEST, but only the parts
# that are not there yet: an existing tree is the operator's and stays.
foreach(part database locale)
  if(NOT EXISTS "${DEST}/${part}")
    file(COPY "${SOURCE}/${part}" DESTINATION "${DEST}")
  endif()
endforeach()
