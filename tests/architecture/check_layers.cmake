# Keeps the map of ARCHITECTURE.md true by itself: run by CTest as
#   cmake -DSOURCE_DIR=<root> -P check_layers.cmake
# It fails when
# - a layer includes a layer above it (the arrows go only downward: text/ at the bottom, then
#   engine/ and calc/, workbench/, sweep/ and chart/, and ui/ and cli/ side by side (the window
#   needs no sweep));
# - inside workbench/, a room includes a room above it. The rooms, bottom up: table/ and form/
#   (and the message catalogue, messages.h); training/ (the run and its threads, on the table's
#   patterns) and evaluation/ (on the table and the form's series); files/ and history/ (on
#   the evaluation's errors); horizon/ (on all of them) and ensemble/ (the seed ensembles, on
#   the evaluation); the root (TFormBase's commands, the
#   gate, the training host) on every room, and picture/ (the network's picture, read from
#   TFormBase's state) on the root too. A new sub-folder fails until it is placed here;
# - code outside the files that cross threads, named for it in a room (*_runner: the background
#   runner, and the ensemble's side-by-side runner; *_worker: the training worker; *_job: the
#   horizon's job; *_hand_over: a guarded
#   value between two threads) includes a thread header or one of theirs, anywhere in
#   workbench/: the commands and the rooms below them start no
#   background work, so zarnlab-cli and the tests train on the calling thread. One exception,
#   workbench/horizon/horizon.cpp, splits a long error by horizon across threads that it joins
#   before it returns (each start's arithmetic alone, the same bits): nothing outlives the call;
# - code changes the process's current folder (the workbench keeps the dialogs' folder in
#   ProgramState::currentDir instead).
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

# The rooms of workbench/ and what each may include of workbench/ ("messages" is messages.h).
set(rooms table form training evaluation files history horizon ensemble picture)
set(room_table table messages)
set(room_form form messages)
set(room_training training table)
set(room_evaluation evaluation table form messages)
set(room_files files evaluation table form messages)
set(room_history history evaluation files table form messages)
set(room_horizon horizon evaluation files training table form messages)
set(room_ensemble ensemble evaluation files training table form messages)
set(room_picture picture root horizon evaluation files history training table form messages)

set(thread_headers thread mutex condition_variable future stop_token semaphore latch barrier
    shared_mutex)
set(thread_code_regex
    "^workbench/([a-z_]+/[a-z_]*_(runner|worker|job|hand_over)\\.(h|cpp)|horizon/horizon\\.cpp)$")
set(thread_includes_regex "^workbench/[a-z_]+/[a-z_]*_(runner|worker|job|hand_over)\\.h$")

set(failures "")
foreach(layer IN LISTS layers)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    # The file's room inside workbench/: its sub-folder, or "root".
    set(room "")
    if(layer STREQUAL "workbench")
      set(room root)
      if(name MATCHES "^workbench/([a-z_]+)/")
        set(room "${CMAKE_MATCH_1}")
        if(NOT room IN_LIST rooms)
          list(APPEND failures "${name}: workbench/${room}/ is a room that check_layers.cmake does not place")
        endif()
      endif()
    endif()
    set(thread_code FALSE)
    if(name MATCHES "${thread_code_regex}")
      set(thread_code TRUE)
    endif()
    foreach(line IN LISTS includes)
      if(line MATCHES "^[^\"<]*\"([a-z_]+)/([^\"]*)\"")
        set(target "${CMAKE_MATCH_1}")
        set(path "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}")
        if(target IN_LIST layers AND NOT target IN_LIST allowed_${layer})
          list(APPEND failures "${name}: ${layer}/ includes ${target}/, a layer above it")
        endif()
        if(target STREQUAL "workbench" AND room)
          # The included file's room.
          set(into root)
          if(path MATCHES "^workbench/([a-z_]+)/")
            set(into "${CMAKE_MATCH_1}")
          elseif(path STREQUAL "workbench/messages.h")
            set(into messages)
          endif()
          if(NOT room STREQUAL "root" AND NOT into IN_LIST room_${room})
            list(APPEND failures "${name}: workbench/${room}/ includes ${path}, a room above it")
          endif()
          if(path MATCHES "${thread_includes_regex}" AND NOT thread_code)
            list(APPEND failures "${name}: includes ${path}, thread code outside the runners")
          endif()
        endif()
      elseif(room AND NOT thread_code AND line MATCHES "<([a-z_]+)>")
        if(CMAKE_MATCH_1 IN_LIST thread_headers)
          list(APPEND failures "${name}: includes <${CMAKE_MATCH_1}>, thread code outside the runners")
        endif()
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
message(STATUS "layers, workbench/'s rooms, its thread code and the current folder: as the map says")
