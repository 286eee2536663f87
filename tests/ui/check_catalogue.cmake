# The English catalogue holds every text that the sources mark for translation, and nothing
# else: lupdate, run over a copy of the catalogue as `update_translations` runs it, finds no
# new text (it would be left unfinished) and drops no entry whose text is gone.
#   cmake -DLUPDATE=... -DCATALOGUE=zarnlab_en.ts -DSOURCE_LIST=sources.lst -DOPTIONS=...
#         -DWORK_DIR=... -P check_catalogue.cmake
file(MAKE_DIRECTORY ${WORK_DIR})
set(copy ${WORK_DIR}/catalogue.ts)
configure_file(${CATALOGUE} ${copy} COPYONLY)
set(options ${OPTIONS}) # a list
execute_process(COMMAND ${LUPDATE} ${options} @${SOURCE_LIST} -ts ${copy}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lupdate failed (${status}):\n${output}${errors}")
endif()

file(READ ${CATALOGUE} before)
file(READ ${copy} after)
string(REGEX MATCHALL "<source>[^<]*</source>[ \r\n]*<translation type=\"unfinished\"" missing "${after}")
if(missing)
  string(REGEX REPLACE "</source>[ \r\n]*<translation type=\"unfinished\"" "\n" missing "${missing}")
  string(REPLACE "<source>" "  " missing "${missing}")
  message(FATAL_ERROR "texts marked for translation without an entry in ${CATALOGUE}:\n${missing}")
endif()
string(REGEX MATCHALL "<source>" entriesBefore "${before}")
string(REGEX MATCHALL "<source>" entriesAfter "${after}")
list(LENGTH entriesBefore countBefore)
list(LENGTH entriesAfter countAfter)
if(NOT countBefore EQUAL countAfter)
  message(FATAL_ERROR "${CATALOGUE} has ${countBefore} entries, the sources mark ${countAfter} "
                      "texts: an entry's text is gone from the sources")
endif()
message(STATUS "${countAfter} texts, each with its translation")
