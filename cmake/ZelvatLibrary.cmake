# Layering the build enforces. A library sees the headers of the libraries it links and no
# others: each library exposes only its own headers, through a folder of symbolic links
#   ${CMAKE_BINARY_DIR}/include/<library>/<folder>/<header>  ->  src/<folder>/<header>
# so `#include "calc/CalcResults.h"` compiles only in a target that links `calc`. Nothing adds
# src/ itself to an include path.

set(ZELVAT_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)

# zelvat_expose_headers(<target> <INTERFACE|PUBLIC|PRIVATE> FOLDER <folder under src>
#                       [HEADERS <file.h>...] [EXCEPT <file.h>...])
# Links the headers of src/<folder> (by default every *.h directly in it, not in its
# sub-folders; EXCEPT removes some, HEADERS names them instead) into the target's own include
# folder and puts that folder on the target's include path with the given scope. Libraries
# that share a source folder split its headers between them with HEADERS / EXCEPT.
function(zelvat_expose_headers target scope)
  cmake_parse_arguments(H "" "FOLDER" "HEADERS;EXCEPT" ${ARGN})
  if(NOT H_FOLDER)
    message(FATAL_ERROR "zelvat_expose_headers(${target}): FOLDER is required")
  endif()
  set(source ${ZELVAT_SRC}/${H_FOLDER})
  if(NOT H_HEADERS)
    file(GLOB H_HEADERS CONFIGURE_DEPENDS RELATIVE ${source} ${source}/*.h)
  endif()
  if(H_EXCEPT)
    list(REMOVE_ITEM H_HEADERS ${H_EXCEPT})
  endif()
  set(root ${ZELVAT_INCLUDE_ROOT}/${target})
  # Built afresh at every configure, so a header that moved to another library or was removed
  # leaves no link behind.
  file(REMOVE_RECURSE ${root}/${H_FOLDER})
  file(MAKE_DIRECTORY ${root}/${H_FOLDER})
  foreach(header IN LISTS H_HEADERS)
    if(NOT EXISTS ${source}/${header})
      message(FATAL_ERROR "zelvat_expose_headers(${target}): no header ${H_FOLDER}/${header}")
    endif()
    file(CREATE_LINK ${source}/${header} ${root}/${H_FOLDER}/${header} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# zelvat_library(<name> [INTERFACE] [FOLDER <folder under src>] [SOURCES <file>...]
#                [HEADERS <file.h>...] [EXCEPT <file.h>...] [LINKS <item>...])
# A static library (an INTERFACE one with INTERFACE) of the sources, exposing the headers of
# its folder (by default the current source folder relative to src/) and linking LINKS
# publicly. Further links (PRIVATE ones) and properties are added by the caller.
function(zelvat_library name)
  cmake_parse_arguments(L "INTERFACE" "FOLDER" "SOURCES;HEADERS;EXCEPT;LINKS" ${ARGN})
  if(NOT L_FOLDER)
    file(RELATIVE_PATH L_FOLDER ${ZELVAT_SRC} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(L_INTERFACE)
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  else()
    add_library(${name} STATIC ${L_SOURCES})
    set(scope PUBLIC)
  endif()
  set(forward)
  if(L_HEADERS)
    list(APPEND forward HEADERS ${L_HEADERS})
  endif()
  if(L_EXCEPT)
    list(APPEND forward EXCEPT ${L_EXCEPT})
  endif()
  zelvat_expose_headers(${name} ${scope} FOLDER ${L_FOLDER} ${forward})
  if(L_LINKS)
    target_link_libraries(${name} ${scope} ${L_LINKS})
  endif()
endfunction()
