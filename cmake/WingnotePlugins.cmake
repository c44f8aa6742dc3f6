# Parts of the program that only some uses need (the windows with a browser, the updates
# screen) are plug-ins: the program loads each on its first use (src/app/plugin_loader.cpp),
# so that a start never maps the libraries only they need. A plug-in carries only its own
# objects and takes everything else from the program, which exports its symbols; it belongs to
# the build it came with. Tests and tools link the plug-ins' libraries directly.

# One stamp per build, in each plug-in's metadata: the program refuses a plug-in of another
# build (whose symbols would not match its own) before it loads it. The time honours
# SOURCE_DATE_EPOCH, for reproducible packages.
string(TIMESTAMP wingnote_build_time "%Y%m%dT%H%M%S" UTC)
set(WINGNOTE_BUILD_STAMP "${PROJECT_VERSION}-${wingnote_build_time}" CACHE INTERNAL "")

# wingnote_plugin(<name> HEADER <header> BUILT_IN <function> OBJECTS <libraries>... LIBS <items>...):
# the plug-in wingnote-<name> beside the program, made of every object of the OBJECTS
# libraries and linking LIBS (what only it needs). HEADER holds its class, whose metadata names
# "<name>_build.json"; it is run through moc here rather than by AUTOMOC, which does not notice
# a changed metadata file. The programs that load it (wingnote_host_plugins) carry the file
# itself too, read through wn::<function>().
function(wingnote_plugin name)
    cmake_parse_arguments(P "" "HEADER;BUILT_IN" "OBJECTS;LIBS" ${ARGN})
    set(target wingnote-${name})
    set(build_json ${CMAKE_CURRENT_BINARY_DIR}/${name}_build.json)
    file(CONFIGURE OUTPUT ${build_json} CONTENT "{ \"build\": \"${WINGNOTE_BUILD_STAMP}\" }\n")
    qt6_wrap_cpp(plugin_moc ${CMAKE_CURRENT_SOURCE_DIR}/${P_HEADER}
                 OPTIONS -I${CMAKE_SOURCE_DIR}/src -I${CMAKE_CURRENT_BINARY_DIR} DEPENDS ${build_json})
    set_source_files_properties(${plugin_moc} PROPERTIES SKIP_AUTOGEN ON)
    set(objects "")
    foreach(lib IN LISTS P_OBJECTS)
        set_target_properties(${lib} PROPERTIES POSITION_INDEPENDENT_CODE ON)
        list(APPEND objects $<TARGET_OBJECTS:${lib}>)
    endforeach()
    add_library(${target} MODULE ${plugin_moc} ${objects})
    set_target_properties(${target} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${WINGNOTE_PROGRAM_DIR})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} PRIVATE ${P_LIBS})

    set(WINGNOTE_PLUGIN_NAME ${name})
    set(WINGNOTE_PLUGIN_FILE ${target}${CMAKE_SHARED_MODULE_SUFFIX})
    set(WINGNOTE_PLUGIN_PATH ${WINGNOTE_PROGRAM_DIR}/${WINGNOTE_PLUGIN_FILE})
    set(WINGNOTE_PLUGIN_BUILT_IN ${P_BUILT_IN})
    configure_file(${CMAKE_SOURCE_DIR}/cmake/plugin_built_in.cpp.in
                   ${CMAKE_BINARY_DIR}/plugins/${name}_built_in.cpp @ONLY)
    set_property(GLOBAL APPEND PROPERTY WINGNOTE_PLUGINS ${name})
endfunction()

# A program that loads the plug-ins: it exports its symbols for them and carries every object
# of the libraries below them, also those only a plug-in uses, and each plug-in's file, for
# when none of its build is beside it (a program that updated itself).
function(wingnote_host_plugins target)
    set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
    set(app ${CMAKE_SOURCE_DIR}/src/app)
    target_sources(${target} PRIVATE ${app}/plugin_loader.cpp ${app}/plugin_loader.h
                                     ${app}/web_views_loader.cpp ${app}/web_views_loader.h
                                     ${app}/updates_loader.cpp ${app}/updates_loader.h)
    foreach(lib wn_util wn_store wn_content_core wn_content_ui wn_calc_core wn_calc_ui wn_shell wn_pages_core
                wn_selection_core wn_selection_ui wn_quiz_core)
        target_sources(${target} PRIVATE $<TARGET_OBJECTS:${lib}>)
        target_link_libraries(${target} PRIVATE ${lib})
    endforeach()
    target_compile_definitions(${target} PRIVATE WINGNOTE_BUILD_STAMP="${WINGNOTE_BUILD_STAMP}")
    get_property(plugins GLOBAL PROPERTY WINGNOTE_PLUGINS)
    foreach(name IN LISTS plugins)
        string(TOUPPER ${name} upper)
        set(plugin_file ${WINGNOTE_PROGRAM_DIR}/wingnote-${name}${CMAKE_SHARED_MODULE_SUFFIX})
        set(built_in ${CMAKE_BINARY_DIR}/plugins/${name}_built_in.cpp)
        target_compile_definitions(${target} PRIVATE WINGNOTE_${upper}_FILE="$<TARGET_FILE_NAME:wingnote-${name}>")
        # Only an order of building: the plug-in links nothing of the program. The file
        # dependency makes Ninja assemble the copy again after each link of the plug-in.
        add_dependencies(${target} wingnote-${name})
        target_sources(${target} PRIVATE ${built_in})
        set_source_files_properties(${built_in} PROPERTIES OBJECT_DEPENDS ${plugin_file})
    endforeach()
endfunction()
