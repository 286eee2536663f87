# Keeps the map of ARCHITECTURE.md true by itself: run by CTest as
#   cmake -DSOURCE_DIR=<root> -P check_layers.cmake
# It fails when a layer includes a layer above it (the arrows go only downward: text/ at the
# bottom, then engine/ and calc/, workbench/, sweep/ and chart/, and ui/ and cli/ side by side
# (the window needs no sweep)), and when
# code changes the process's current folder (the workbench keeps the dialogs' folder in
# ProgramState::currentDir instead).
cmake_minimum_required(VERSION 3.20)
set(allowed_text text)
set(allowed_engine text engine)
set(allowed_calc text calc)
set(allowed_workbench text engine calc workbench)
set(allowed_sweep text engine calc workbench sweep)
set(allowed_chart text engine calc workbench chart)
set(allowed_ui text engine calc workbench chart ui)
set(allowed_cli text engine calc workbench sweep chart cli)
set(layers text engine calc workbench sweep chart ui cli)

set(failures "")
foreach(layer IN LISTS layers)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([a-z_]+)/.*$" "\\1" target "${line}")
      if(target IN_LIST layers AND NOT target IN_LIST allowed_${layer})
        list(APPEND failures "${name}: ${layer}/ includes ${target}/, a layer above it")
      endif()
    endforeach()
    # The process's current folder belongs to whoever started the program.
    file(STRINGS "${source}" moves REGEX "setCurrent\\(|chdir\\(|current_path\\([^)]")
    foreach(line IN LISTS moves)
      list(APPEND failures "${name}: changes the process's current folder: ${line}")
    endforeach()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "layers and the current folder: as the map says")
