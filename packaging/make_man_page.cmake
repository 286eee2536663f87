# cmake -DCLI=zarnlab-cli -DVERSION=0.1 -DOUT=zarnlab-cli.1 -P make_man_page.cmake
# Writes the manual page of zarnlab-cli from its --help text, so that the two never say
# different things: the text stands as it is (no filling) under the page's name line.
execute_process(COMMAND ${CLI} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${CLI} --help failed: ${status}")
endif()
# roff: a backslash is \e, a hyphen-minus \-, and a line that begins with a dot or an apostrophe
# would be a request: \& before it.
string(REPLACE "\\" "\\e" body "${help}")
string(REPLACE "-" "\\-" body "${body}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" body "${body}")
string(REGEX REPLACE "\n$" "" body "${body}")
file(WRITE ${OUT}
".\\\" Made from the --help text of zarnlab-cli (cli/options.cpp) when the program is built.
.TH ZARNLAB-CLI 1 \"\" \"ZarnLab ${VERSION}\" \"User Commands\"
.SH NAME
zarnlab-cli \\- run the ZarnLab workbench without a window
.SH DESCRIPTION
.nf
${body}
.fi
")
