# zarn_help_sections(HELP PREFIX): splits zarnlab-cli's --help text into the sections of its
# manual page, so that the page (make_man_page.cmake) and its check (check_man_page.cmake) read
# the text alike. The text is read by paragraphs (blank lines between them), each placed by its
# first line:
#   "Usage:"                          SYNOPSIS (its command forms) and DESCRIPTION (the paragraph
#                                     but GNU's "Usage: FORM" and "or: FORM" lines)
#   "... options ...", "Options:"     OPTIONS, a sub-section named by the words up to "options"
#                                     (none for "Options" alone)
#   "Exit status: ...", "Environment:", "Examples:", "Files:"   that section
#   anything else                     DESCRIPTION, after the usage
# A first line that is nothing but a section's name ("Environment:") is the section's heading
# and not repeated; "Exit status: " before the text is dropped likewise. Sets PREFIX_SYNOPSIS,
# PREFIX_DESCRIPTION, PREFIX_OPTIONS, PREFIX_EXIT_STATUS, PREFIX_ENVIRONMENT, PREFIX_EXAMPLES and
# PREFIX_FILES to lists of paragraphs; a paragraph is its lines joined by ZARN_LINE, its first
# element "SS=" and the sub-section's title for OPTIONS. The texts stay as --help prints them,
# with ";", "[" and "]" (which CMake's lists would read) as ZARN_SEMICOLON, ZARN_LEFT, ZARN_RIGHT.
string(ASCII 1 ZARN_SEMICOLON)
string(ASCII 2 ZARN_LEFT)
string(ASCII 3 ZARN_RIGHT)
string(ASCII 4 ZARN_LINE)
string(ASCII 5 ZARN_PARAGRAPH)
# A command form in the usage paragraph: "  zarnlab-cli calc ...", or GNU's "  or: zarnlab-cli ..."
# (the form is match 2).
set(ZARN_SYNOPSIS_LINE "^ ? ? ? ?(or: +)?(zarnlab-cli( .*)?)$")

function(zarn_help_sections help prefix)
  string(REPLACE ";" "${ZARN_SEMICOLON}" text "${help}")
  string(REPLACE "[" "${ZARN_LEFT}" text "${text}")
  string(REPLACE "]" "${ZARN_RIGHT}" text "${text}")
  string(REGEX REPLACE "\n+$" "" text "${text}")
  string(REGEX REPLACE "\n[ \t]*\n[ \t\n]*" "${ZARN_PARAGRAPH}" text "${text}")
  string(REPLACE "\n" "${ZARN_LINE}" text "${text}")
  string(REPLACE "${ZARN_PARAGRAPH}" ";" paragraphs "${text}")
  foreach(section SYNOPSIS DESCRIPTION OPTIONS EXIT_STATUS ENVIRONMENT EXAMPLES FILES)
    set(${section} "")
  endforeach()
  set(untitled "")
  foreach(paragraph IN LISTS paragraphs)
    string(REPLACE "${ZARN_LINE}" ";" lines "${paragraph}")
    list(GET lines 0 first)
    string(TOLOWER "${first}" lower)
    if(lower MATCHES "^usage:")
      # "Usage:" alone, or GNU's "Usage: zarnlab-cli ...", whose form goes to the synopsis only.
      list(REMOVE_AT lines 0)
      if(first MATCHES "^[Uu]sage: +(zarnlab-cli( .*)?)$")
        list(APPEND SYNOPSIS "${CMAKE_MATCH_1}")
      endif()
      set(kept "")
      foreach(line IN LISTS lines)
        if(line MATCHES "${ZARN_SYNOPSIS_LINE}")
          list(APPEND SYNOPSIS "${CMAKE_MATCH_2}")
          if(CMAKE_MATCH_1)
            continue() # GNU's "or:" line: a form only
          endif()
        endif()
        list(APPEND kept "${line}")
      endforeach()
      set(lines "${kept}")
      string(REPLACE ";" "${ZARN_LINE}" body "${lines}")
      list(APPEND DESCRIPTION "${body}")
    elseif(lower MATCHES "^(exit status|environment|examples?|files)[^:]*:(.*)$")
      string(REPLACE " " "_" section "${CMAKE_MATCH_1}")
      string(TOUPPER "${section}" section)
      if(section STREQUAL "EXAMPLE")
        set(section EXAMPLES)
      endif()
      string(STRIP "${CMAKE_MATCH_2}" rest)
      if(rest STREQUAL "")
        list(REMOVE_AT lines 0)
      else()
        string(FIND "${first}" ":" colon)
        math(EXPR colon "${colon} + 1")
        string(SUBSTRING "${first}" ${colon} -1 first)
        string(STRIP "${first}" first)
        list(REMOVE_AT lines 0)
        list(INSERT lines 0 "${first}")
      endif()
      string(REPLACE ";" "${ZARN_LINE}" body "${lines}")
      list(APPEND ${section} "${body}")
    elseif(first MATCHES "^([A-Z][A-Za-z -]* )?[Oo]ptions([ :]|$)")
      string(REGEX MATCH "^([A-Z][A-Za-z -]* )?[Oo]ptions" title "${first}")
      if(first MATCHES "^[A-Za-z -]*[Oo]ptions:$")
        list(REMOVE_AT lines 0)
      endif()
      string(REPLACE ";" "${ZARN_LINE}" body "${lines}")
      if(title MATCHES "^[Oo]ptions$")
        list(APPEND OPTIONS "${body}") # the section's own name: no sub-section
      else()
        list(APPEND OPTIONS "SS=${title}${ZARN_LINE}${body}")
      endif()
    else()
      list(APPEND untitled "${paragraph}")
    endif()
  endforeach()
  list(APPEND DESCRIPTION ${untitled})
  foreach(section SYNOPSIS DESCRIPTION OPTIONS EXIT_STATUS ENVIRONMENT EXAMPLES FILES)
    set(${prefix}_${section} "${${section}}" PARENT_SCOPE)
  endforeach()
endfunction()

# The text back as --help printed it.
function(zarn_help_restore text out)
  string(REPLACE "${ZARN_SEMICOLON}" ";" text "${text}")
  string(REPLACE "${ZARN_LEFT}" "[" text "${text}")
  string(REPLACE "${ZARN_RIGHT}" "]" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
