# The program's libraries come in two layers: core libraries hold the logic and link no
# widgets and no browser engine, so that the logic can be tested, reused by the tools and
# run without a screen; the screens sit in the libraries above them. The rule is checked
# twice: when the build is configured (every core library's link closure) and when it is
# built (a program made of every object of the core libraries must link and must not need
# the widget or browser libraries at run time).

# Link items a core library must never reach, directly or through another library.
set(WINGNOTE_FORBIDDEN_IN_CORE "Qt6?(::)?([A-Za-z]*Widgets|WebEngine[A-Za-z]*)")

# wingnote_core_library(<name> <sources>...): a static core library.
function(wingnote_core_library name)
    add_library(${name} STATIC ${ARGN})
    set_property(GLOBAL APPEND PROPERTY WINGNOTE_CORE_LIBRARIES ${name})
endfunction()

# What a target links, one level down, with link-only wrappers taken off; items that
# depend on the configuration are left out.
function(_wingnote_direct_links target out)
    set(items "")
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    if(interface)
        list(APPEND items ${interface})
    endif()
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(own ${target} LINK_LIBRARIES)
        if(own)
            list(APPEND items ${own})
        endif()
    endif()
    set(result "")
    foreach(item IN LISTS items)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
        if(NOT item MATCHES "\\$<")
            list(APPEND result "${item}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES result)
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Fails the configuration when a core library reaches a forbidden item; the message shows
# the chain of links that leads there.
function(wingnote_check_core_libraries)
    get_property(cores GLOBAL PROPERTY WINGNOTE_CORE_LIBRARIES)
    set(problems "")
    foreach(core IN LISTS cores)
        set(queue ${core})
        set(seen ${core})
        string(MAKE_C_IDENTIFIER "${core}" key)
        set(via_${key} "${core}")
        while(queue)
            list(POP_FRONT queue node)
            string(MAKE_C_IDENTIFIER "${node}" key)
            set(chain "${via_${key}}")
            if(node MATCHES "${WINGNOTE_FORBIDDEN_IN_CORE}")
                list(APPEND problems "${chain}")
                continue()
            endif()
            if(NOT TARGET ${node})
                continue()
            endif()
            get_target_property(aliased ${node} ALIASED_TARGET)
            if(aliased)
                set(links ${aliased})
            else()
                _wingnote_direct_links(${node} links)
            endif()
            foreach(next IN LISTS links)
                if(NOT next IN_LIST seen)
                    list(APPEND seen ${next})
                    list(APPEND queue ${next})
                    string(MAKE_C_IDENTIFIER "${next}" nextKey)
                    set(via_${nextKey} "${chain} -> ${next}")
                endif()
            endforeach()
        endwhile()
    endforeach()
    if(problems)
        list(JOIN problems "\n  " text)
        message(FATAL_ERROR "A core library links widgets or the browser engine:\n  ${text}\n"
                            "Move the code that needs them into the screens' library.")
    endif()

    # Every object of every core library in one program: a call from core code into a
    # screen's library leaves a symbol undefined and fails the link, and the finished
    # program is checked for the libraries it needs at run time.
    set(archives "")
    foreach(core IN LISTS cores)
        string(APPEND archives " $<TARGET_FILE:${core}>")
    endforeach()
    add_executable(wingnote-core-check ${CMAKE_SOURCE_DIR}/cmake/core_check.cpp)
    set_target_properties(wingnote-core-check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools-bin)
    target_link_options(wingnote-core-check PRIVATE "SHELL:-Wl,--whole-archive${archives} -Wl,--no-whole-archive")
    target_link_libraries(wingnote-core-check PRIVATE ${cores})
    add_custom_command(TARGET wingnote-core-check POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:wingnote-core-check>
                "-DFORBIDDEN=${WINGNOTE_FORBIDDEN_IN_CORE}"
                -P ${CMAKE_SOURCE_DIR}/cmake/CheckCoreNeeds.cmake
        VERBATIM)
endfunction()
