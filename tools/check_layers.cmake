# Fails when a source file of a layer includes a header of a layer it does
# not use, or when a front end (a layer under tui/, or cli) reaches into the
# core other than through core/engine/ or the description's read-only
# headers. LAYERS names a file of lines "layer:folder:dep1,dep2" (the folder
# under SOURCE_DIR and the layers the layer names directly); a layer may
# include its own folder and every layer reachable through those names. The
# front ends' other includes into the core are allowed one by one, each with
# its reason, in core_include_exceptions.cmake beside this file; an
# exception that no longer matches an include fails too, so the list stays
# the true one.
#   cmake -DSOURCE_DIR=src -DLAYERS=zephon_layers.txt -P check_layers.cmake
cmake_minimum_required(VERSION 3.22)
get_filename_component(SOURCE_DIR ${SOURCE_DIR} ABSOLUTE)

# The headers that declare the description as read; a front end may show
# what they hold. The reader and the validity check are not among them.
set(read_only_headers
  core/description/system_description.h
  core/description/coordinates.h
  core/description/reading_report.h)

# core_include_exception(REASON file header [file header ...]) comes from
# the list of exceptions; each pair is recorded as "file>header".
set(exceptions)
function(core_include_exception reason)
  set(pairs ${ARGN})
  list(LENGTH pairs n)
  math(EXPR odd "${n} % 2")
  if(n EQUAL 0 OR odd)
    message(FATAL_ERROR "core_include_exception(\"${reason}\"): give file and header pairs")
  endif()
  set(all ${exceptions})
  while(pairs)
    list(POP_FRONT pairs file header)
    list(APPEND all "${file}>${header}")
  endwhile()
  set(exceptions ${all} PARENT_SCOPE)
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/core_include_exceptions.cmake)

file(STRINGS ${LAYERS} entries)
set(all_layers)
foreach(entry IN LISTS entries)
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 layer)
  list(GET parts 1 folder_${layer})
  list(LENGTH parts n)
  set(direct_${layer})
  if(n GREATER 2)
    list(GET parts 2 deps)
    string(REPLACE "," ";" direct_${layer} "${deps}")
  endif()
  set(layer_of_${folder_${layer}} ${layer})
  list(APPEND all_layers ${layer})
endforeach()

function(reachable layer out)
  set(seen ${layer})
  set(queue ${layer})
  while(queue)
    list(POP_FRONT queue current)
    foreach(dep IN LISTS direct_${current})
      if(NOT dep IN_LIST seen)
        list(APPEND seen ${dep})
        list(APPEND queue ${dep})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

set(violations 0)
set(used_exceptions)
foreach(layer IN LISTS all_layers)
  reachable(${layer} allowed)
  set(folder ${folder_${layer}})
  set(front_end OFF)
  if(folder MATCHES "^tui/" OR folder STREQUAL "cli")
    set(front_end ON)
  endif()
  file(GLOB files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cc)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" header "${line}")
      get_filename_component(target_folder ${header} DIRECTORY)
      set(target ${layer_of_${target_folder}})
      if(NOT target)
        message(NOTICE "src/${shown}: ${line}: '${target_folder}' is no layer")
        math(EXPR violations "${violations} + 1")
      elseif(NOT target IN_LIST allowed)
        message(NOTICE "src/${shown}: ${line}: layer '${folder}' may not use '${target_folder}'")
        math(EXPR violations "${violations} + 1")
      elseif(front_end AND target_folder MATCHES "^core/"
             AND NOT target_folder STREQUAL "core/engine"
             AND NOT header IN_LIST read_only_headers)
        if("${shown}>${header}" IN_LIST exceptions)
          list(APPEND used_exceptions "${shown}>${header}")
        else()
          message(NOTICE "src/${shown}: ${line}: a front end reaches the core through "
                         "core/engine/ and the description's read-only headers; "
                         "name any other include in tools/core_include_exceptions.cmake "
                         "with its reason")
          math(EXPR violations "${violations} + 1")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()
foreach(exception IN LISTS exceptions)
  if(NOT exception IN_LIST used_exceptions)
    string(REPLACE ">" " includes " shown "${exception}")
    message(NOTICE "tools/core_include_exceptions.cmake: src/${shown} no longer: "
                   "take the exception out")
    math(EXPR violations "${violations} + 1")
  endif()
endforeach()
if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) point outside their layer")
endif()
