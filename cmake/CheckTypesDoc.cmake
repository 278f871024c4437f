# ctest script: docs/types.md must be exactly what `varnok types --markdown`
# writes. cmake -DVARNOK=<program> -DDOC=<docs/types.md> -DOUT=<scratch file> -P CheckTypesDoc.cmake
execute_process(COMMAND ${VARNOK} types --markdown -o ${OUT} ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "varnok types --markdown failed (${rc}): ${errors}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${DOC} RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "docs/types.md is stale: it is not what `varnok types --markdown` writes now.\n"
    "Regenerate it with `make types-doc` (or `cmake --build --preset debug --target types-doc`) and commit it.\n"
    "To see what changed: diff ${DOC} ${OUT}")
endif()
