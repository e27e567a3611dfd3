# The program carries none of the hooks for tests: no function that the hooks' library defines
# is defined in the program, nor in the libraries that the window's code links, where a
# declaration of its own in the window's code would find it.
#   cmake -DNM=nm -DHOOKS=<hooks' library> -DPROGRAM=<program> -DLIBRARIES=<a:b> -P program_carries_no_hooks.cmake
function(symbols file out)
  execute_process(COMMAND "${NM}" --defined-only --format=posix "${file}"
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} cannot read ${file}:\n${errors}")
  endif()
  # One "name type value size" a line; a leading line end lets every name be found as "\nname ".
  set(${out} "\n${listing}" PARENT_SCOPE)
endfunction()

symbols("${HOOKS}" hooks)
# Only the functions defined there: inline and template code from headers is weak (W) and
# rightly found everywhere.
string(REGEX MATCHALL "\n[^ \n]+ T " hooks "${hooks}")
list(TRANSFORM hooks REPLACE "^\n([^ ]+) T $" "\\1")
if(NOT hooks)
  message(FATAL_ERROR "${HOOKS} defines no function")
endif()

symbols("${PROGRAM}" program)
string(FIND "${program}" "\nmain " main)
if(main EQUAL -1)
  message(FATAL_ERROR "${PROGRAM} has no symbol table to look in")
endif()

string(REPLACE ":" ";" libraries "${LIBRARIES}")
set(found "")
foreach(file IN ITEMS "${PROGRAM}" ${libraries})
  symbols("${file}" listing)
  foreach(hook IN LISTS hooks)
    string(FIND "${listing}" "\n${hook} " at)
    if(NOT at EQUAL -1)
      # Named as in the source where c++filt is there to say it.
      set(name "")
      execute_process(COMMAND c++filt "${hook}" OUTPUT_VARIABLE name OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(NOT name)
        set(name "${hook}")
      endif()
      string(APPEND found "\n  ${name} in ${file}")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "the program can reach hooks meant for tests:${found}")
endif()
list(LENGTH hooks count)
message(STATUS "none of the ${count} hooks for tests is in the program or the libraries it links")
