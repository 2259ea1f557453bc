include(GoogleTest)

# fc_library(<name> [DEPS <targets>...])
# One static library per folder under src/, made of every .cpp in it; alias fc::<name>.
function(fc_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
         "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    if(NOT sources)  # a folder with headers only, or nothing yet
        add_library(fc_${name} INTERFACE)
        add_library(fc::${name} ALIAS fc_${name})
        target_include_directories(fc_${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
        target_link_libraries(fc_${name} INTERFACE ${ARG_DEPS})
        return()
    endif()
    add_library(fc_${name} STATIC ${sources})
    add_library(fc::${name} ALIAS fc_${name})
    target_include_directories(fc_${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(fc_${name} PUBLIC ${ARG_DEPS})
endfunction()

# fc_test_suite(<folder> DEPS <targets>...)
# One test executable per folder under tests/, every test registered with CTest.
function(fc_test_suite name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    if(NOT sources)
        return()
    endif()
    add_executable(test_${name} ${sources})
    target_include_directories(test_${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} fc_testing GTest::gmock)
    gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()

# fc_benchmark(<name> <source> DEPS <targets>...)
# A Google Benchmark program; CTest also runs it once, briefly, so that it keeps working.
function(fc_benchmark name source)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark_main)
    add_test(NAME ${name} COMMAND ${name} --benchmark_min_time=0.01)
endfunction()
