# cmake -DBUILD_DIR=... -DPREFIX=... -DEXPECTED=a,b,... -DICON_SIZES="32;64" [-DCHART_CHECK=ON]
#   -P check_install.cmake
# Installs the build into PREFIX and fails unless every EXPECTED file (relative to PREFIX) is
# there; checks that each PNG icon has the size its folder names; with CHART_CHECK, that the
# installed zarnlab-cli finds its chart helper where the installation put it.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
string(REPLACE "," ";" expected "${EXPECTED}")
foreach(file ${expected})
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
  if(file MATCHES "icons/hicolor/([0-9]+)x[0-9]+/apps/zarnlab.png$")
    set(size ${CMAKE_MATCH_1})
    # The PNG header's width and height, big-endian at bytes 16 and 20.
    file(READ ${PREFIX}/${file} header LIMIT 24 HEX)
    string(SUBSTRING "${header}" 32 8 width)
    string(SUBSTRING "${header}" 40 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    if(NOT width EQUAL size OR NOT height EQUAL size)
      message(FATAL_ERROR "${file} is ${width}x${height}")
    endif()
  endif()
endforeach()

if(CHART_CHECK)
  execute_process(COMMAND ${PREFIX}/bin/zarnlab-cli --runs 0 --chart ${PREFIX}/chart-check.png
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT status EQUAL 0 OR NOT EXISTS ${PREFIX}/chart-check.png)
    message(FATAL_ERROR "the installed zarnlab-cli did not draw its chart (${status}): ${errors}")
  endif()
endif()
