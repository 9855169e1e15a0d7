# SPDX-License-Identifier: GPL-3.0-or-later
# Writes veldra(1) from the program's own --version and --help, so the page says what the
# program says and cannot drift from it. The help text is kept line for line.
#   cmake -DPROGRAM=<veldra> -DSUMMARY=<one line> -DDATE=<yyyy-mm-dd> -DOUT=<page>
#         -P MakeManPage.cmake
cmake_minimum_required(VERSION 3.25)

function(run_program out)
  execute_process(COMMAND ${PROGRAM} ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${ARGN} failed: ${status}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

run_program(version --version)
string(STRIP "${version}" version)
run_program(help --help)

# The text as roff without filling: backslashes and hyphens kept as typed, a leading dot or
# quote not taken for a request.
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")

string(CONCAT page
  ".TH VELDRA 1 \"${DATE}\" \"${version}\" \"User Commands\"\n"
  ".SH NAME\nveldra \\- ${SUMMARY}\n"
  ".SH DESCRIPTION\n.nf\n${help}.fi\n"
  ".SH SEE ALSO\n.BR veldra\\-batch (1)\n")
file(WRITE ${OUT} "${page}")
