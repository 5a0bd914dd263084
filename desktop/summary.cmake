# What a built program says of itself, for the scripts that describe it:
# suite_summary(PROGRAM) sets `name` (the program's), `title` (its name
# capitalised) and `summary` (the first line of its --help, which says what
# it is) in the caller's scope.
function(suite_summary program)
  get_filename_component(name "${program}" NAME)
  execute_process(COMMAND "${program}" --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name} --help failed (${status})")
  endif()
  string(REGEX MATCH "^[^\n]+" summary "${help}")
  if(NOT summary)
    message(FATAL_ERROR "${name} --help does not start with what it is")
  endif()
  string(SUBSTRING "${name}" 0 1 first)
  string(SUBSTRING "${name}" 1 -1 rest)
  string(TOUPPER "${first}" first)
  set(name "${name}" PARENT_SCOPE)
  set(title "${first}${rest}" PARENT_SCOPE)
  set(summary "${summary}" PARENT_SCOPE)
endfunction()
