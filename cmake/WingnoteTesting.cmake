# wingnote_add_test(<name> SOURCES ... LIBS ...)
# Every test runs headless, in its own temporary HOME (see tests/support),
# with a time limit so that a hang fails instead of stalling the suite.
function(wingnote_add_test name)
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-bin)
    target_link_libraries(${name} PRIVATE wn_testsupport Qt6::Test ${T_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;WINGNOTE_PROGRAM_DIR=${WINGNOTE_PROGRAM_DIR};WINGNOTE_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
