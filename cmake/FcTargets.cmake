include(GoogleTest)

# fc_library(<name> [DEPS <targets>...])
# One static library per folder, made of every .cpp in it (sub-folders included); alias
# fc::<name>. Its headers are included as "<folder>/<file>.h". The library exposes only its own
# folder: <build>/include_roots/<name>/<folder> links to the source folder, and that root is the
# library's public include directory. So a library sees its own headers and those of the
# libraries it links (directly or through them), and a lower folder that includes a higher
# folder's header fails to compile.
function(fc_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
    set(root "${CMAKE_BINARY_DIR}/include_roots/${name}")
    file(MAKE_DIRECTORY "${root}")
    if(NOT EXISTS "${root}/${folder}")
        file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${folder}" SYMBOLIC)
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    if(NOT sources)  # a folder with headers only, or nothing yet
        add_library(fc_${name} INTERFACE)
        add_library(fc::${name} ALIAS fc_${name})
        target_include_directories(fc_${name} INTERFACE "${root}")
        target_link_libraries(fc_${name} INTERFACE ${ARG_DEPS})
        return()
    endif()
    add_library(fc_${name} STATIC ${sources})
    add_library(fc::${name} ALIAS fc_${name})
    target_include_directories(fc_${name} PUBLIC "${root}")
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
