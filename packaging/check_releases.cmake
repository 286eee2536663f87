# cmake -DCHANGELOG=changelog -DMETAINFO=cz.zarnlab.ZarnLab.metainfo.xml -P check_releases.cmake
# Fails unless the AppStream metadata's release history lists the changelog's entries: the same
# versions with the same dates, newest first.
include(${CMAKE_CURRENT_LIST_DIR}/changelog.cmake)
zarn_changelog_releases(${CHANGELOG} changelog)
file(READ ${METAINFO} metainfo)
string(REGEX MATCHALL "<release version=\"[^\"]+\" date=\"[^\"]+\"" releases "${metainfo}")
set(appstream "")
foreach(release IN LISTS releases)
  string(REGEX REPLACE "<release version=\"([^\"]+)\" date=\"([^\"]+)\"" "\\1=\\2" release
    "${release}")
  list(APPEND appstream "${release}")
endforeach()
if(NOT changelog OR NOT changelog STREQUAL appstream)
  message(FATAL_ERROR "the changelog's releases (${changelog}) differ from the AppStream "
    "metadata's (${appstream})")
endif()
