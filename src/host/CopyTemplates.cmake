# Copies the report templates into the build tree's Templates folder, when there are any.
if(EXISTS "${SOURCE}")
  file(COPY "${SOURCE}/" DESTINATION "${TARGET}")
endif()
