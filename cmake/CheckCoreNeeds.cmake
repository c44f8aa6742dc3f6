# Run after wingnote-core-check is linked: the shared libraries it needs at run time must
# not include the widgets or the browser engine. On failure the program is removed, so that
# the next build checks again.
find_program(READELF readelf REQUIRED)
execute_process(COMMAND ${READELF} -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "readelf could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]]+\\]" needed "${dynamic}")
foreach(line IN LISTS needed)
    string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" library "${line}")
    if(library MATCHES "${FORBIDDEN}")
        file(REMOVE ${PROGRAM})
        message(FATAL_ERROR "The core libraries need ${library} at run time: core code uses widgets "
                            "or the browser engine. Move that code into the screens' library.")
    endif()
endforeach()
