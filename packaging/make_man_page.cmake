# cmake -DCLI=zarnlab-cli -DVERSION=0.1 -DDATE=2026-12-16 -DOUT=zarnlab-cli.1 -P make_man_page.cmake
# Writes the manual page of zarnlab-cli from its --help text, so that the two never say
# different things: the help's paragraphs go to the page's sections (help_sections.cmake says
# which where) and stand there as --help prints them (no filling). Only the name line, FILES
# (unless the help has such a paragraph) and SEE ALSO are the page's own. DATE is the release's
# date from the package's changelog.
include(${CMAKE_CURRENT_LIST_DIR}/help_sections.cmake)
execute_process(COMMAND ${CLI} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${CLI} --help failed: ${status}")
endif()
zarn_help_sections("${help}" help)
foreach(section SYNOPSIS DESCRIPTION OPTIONS EXIT_STATUS ENVIRONMENT EXAMPLES)
  if(NOT help_${section})
    message(FATAL_ERROR "zarnlab-cli --help has no paragraph for the manual page's ${section} "
      "(packaging/help_sections.cmake says which paragraph goes where)")
  endif()
endforeach()

# One line as roff text: a backslash is \e, a hyphen-minus \-, and a line that begins with a dot
# or an apostrophe would be a request: \& before it.
function(roff_line line out)
  string(REPLACE "\\" "\\e" line "${line}")
  string(REPLACE "-" "\\-" line "${line}")
  if(line MATCHES "^[.']")
    set(line "\\&${line}")
  endif()
  zarn_help_restore("${line}" line)
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

# Paragraphs as unfilled text, one .PP between them; a sub-section's title first where it has one.
function(roff_paragraphs paragraphs out)
  set(text "")
  set(first_one TRUE)
  foreach(paragraph IN LISTS paragraphs)
    string(REPLACE "${ZARN_LINE}" ";" lines "${paragraph}")
    list(GET lines 0 head)
    if(head MATCHES "^SS=(.*)$")
      zarn_help_restore("${CMAKE_MATCH_1}" title)
      string(APPEND text ".SS \"${title}\"\n")
      list(REMOVE_AT lines 0)
    elseif(NOT first_one)
      string(APPEND text ".PP\n")
    endif()
    set(first_one FALSE)
    string(APPEND text ".nf\n")
    foreach(line IN LISTS lines)
      roff_line("${line}" line)
      string(APPEND text "${line}\n")
    endforeach()
    string(APPEND text ".fi\n")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(synopsis ".nf\n")
foreach(line IN LISTS help_SYNOPSIS)
  roff_line("${line}" line)
  string(REGEX REPLACE "^zarnlab\\\\-cli" "\\\\fBzarnlab\\\\-cli\\\\fR" line "${line}")
  string(APPEND synopsis "${line}\n")
endforeach()
string(APPEND synopsis ".fi\n")
roff_paragraphs("${help_DESCRIPTION}" description)
roff_paragraphs("${help_OPTIONS}" options)
roff_paragraphs("${help_EXIT_STATUS}" exit_status)
roff_paragraphs("${help_ENVIRONMENT}" environment)
roff_paragraphs("${help_EXAMPLES}" examples)
if(help_FILES)
  roff_paragraphs("${help_FILES}" files)
else()
  set(files [=[.TP
.I Autosave.ini
the network that \-\-auto\-save keeps: beside the program when its folder can be written,
otherwise in \fI$XDG_DATA_HOME/zarnlab/\fR (\fI~/.local/share/zarnlab/\fR)
.TP
.I /usr/libexec/zarnlab/zarnlab\-chart
the helper that \-\-chart draws through (\fIlibexec/zarnlab/\fR under the prefix that
zarnlab\-cli was installed in)
.TP
.I /usr/share/zarnlab/zarnlab\-sweep.slurm
a Slurm job array script that runs one run of a sweep per task; its comment says how to
submit it
]=])
endif()

file(WRITE ${OUT}
".\\\" Made from the --help text of zarnlab-cli when the program is built.
.TH ZARNLAB-CLI 1 ${DATE} \"ZarnLab ${VERSION}\" \"User Commands\"
.SH NAME
zarnlab-cli \\- run the ZarnLab workbench without a window
.SH SYNOPSIS
${synopsis}.SH DESCRIPTION
${description}.SH OPTIONS
${options}.SH \"EXIT STATUS\"
${exit_status}.SH ENVIRONMENT
${environment}.SH FILES
${files}.SH EXAMPLES
${examples}.SH \"SEE ALSO\"
.BR zarnlab (1),
.BR parallel (1),
.BR sbatch (1)
")
