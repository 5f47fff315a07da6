# The suite's programs, one a line: each has its folder of the same name, made
# by suite_program. What the build makes over all the programs (the install,
# the package, the manual pages, the page's build, the Makefile's run-NAME,
# the scripts and the tests of the other build trees) takes them from here, or
# from programs.txt, which this writes into the build tree for the scripts.
# The tables of expected values name each program themselves, so that a program
# left out of this list fails them: the command line's
# (command_line/tests/command_line_test.cpp), the reliability tables'
# (reliability/programs.h), the page's buttons (web/index.html) and its test
# (web/tests/page_test.mjs), and rpmlint's exceptions (packaging/rpmlintrc).
set(SUITE_PROGRAMS
  quenby
  lumbra
  skelda
  mordan
  tessik
  ravelo
)
list(JOIN SUITE_PROGRAMS "\n" suite_programs_text)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/programs.txt CONTENT "${suite_programs_text}\n")

# suite_program(NAME): the program NAME of the folder that calls it, in one
# shape: its entry main.cpp as the objects NAME_main over the routines
# NAME_routines (for the test builds of the whole program, which link these
# objects with a seam in place of a part), and the program NAME from them,
# installed into the programs' folder.
function(suite_program name)
  add_library(${name}_main OBJECT main.cpp)
  target_link_libraries(${name}_main PUBLIC ${name}_routines command_line)
  add_executable(${name})
  target_link_libraries(${name} PRIVATE ${name}_main)
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
