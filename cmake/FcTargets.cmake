include(GoogleTest)

# Unity builds: each library and test program is compiled in batches of its sources, so that the
# headers they share (GoogleTest, Qt, Boost) are parsed and their templates instantiated once per
# batch instead of once per file. The sources of a batch share one translation unit: a helper local
# to a file (anonymous namespace, static) must not share its name with another file's of the same
# folder. A folder opts out with NO_UNITY in its fc_library / fc_test_suite call; one file with
# set_source_files_properties(<file> PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON).
option(FC_UNITY_BUILD "Compile the libraries and test programs in batches of sources" ON)
set(FC_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per batch of a unity build (0: one per target)")

function(fc_unity_build target)
    if(FC_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
        set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${FC_UNITY_BATCH_SIZE})
        # gcc takes the sources a batch includes for headers, and a class of a header that holds
        # a type of an anonymous namespace is what -Wsubobject-linkage reports.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
    endif()
endfunction()

# A compile of the heaviest batches takes about 2 GB under the sanitizers (up to 3.5 GB in batches
# twice the size). Where a build job, at Ninja's parallelism of the cores this process may use
# (their number plus two, plus one on two cores), has less than 4 GB of the machine's memory, those
# batches are cut smaller and compiled lean: gcc collects its garbage more often, a third less
# memory for the same code and a third more time. With memory to spare they are compiled as usual,
# in batches twice the size of the lean ones.
cmake_host_system_information(RESULT fc_memory_mib QUERY TOTAL_PHYSICAL_MEMORY)
execute_process(COMMAND nproc OUTPUT_VARIABLE fc_cores OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE fc_nproc_result)
if(NOT fc_nproc_result EQUAL 0 OR NOT fc_cores MATCHES "^[0-9]+$")
    cmake_host_system_information(RESULT fc_cores QUERY NUMBER_OF_LOGICAL_CORES)
endif()
if(fc_cores LESS_EQUAL 2)
    math(EXPR fc_jobs "${fc_cores} + 1")
else()
    math(EXPR fc_jobs "${fc_cores} + 2")
endif()
math(EXPR fc_memory_per_job_mib "${fc_memory_mib} / ${fc_jobs}")
if(fc_memory_per_job_mib LESS 4096)
    set(fc_lean_default ON)
else()
    set(fc_lean_default OFF)
endif()
option(FC_LEAN_COMPILE
       "Compile the heaviest sources lean and in small batches (little memory per build job)"
       ${fc_lean_default})
message(
    STATUS "Build jobs: ${fc_jobs}, ${fc_memory_per_job_mib} MiB each; lean: ${FC_LEAN_COMPILE}")

if(FC_LEAN_COMPILE)
    set(FC_LEAN_COMPILE_OPTIONS "$<$<CXX_COMPILER_ID:GNU>:--param=ggc-min-expand=10>"
                                "$<$<CXX_COMPILER_ID:GNU>:--param=ggc-min-heapsize=32768>")
else()
    set(FC_LEAN_COMPILE_OPTIONS "")
endif()

# The heaviest sources (Beast's servers and clients over plain and TLS streams: 1 to 2 GB each to
# compile) go into no batch, and are compiled lean where memory is short. Sources are named
# relative to the caller's folder.
function(fc_lean_sources)
    set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON
                                                   COMPILE_OPTIONS "${FC_LEAN_COMPILE_OPTIONS}")
endfunction()

# fc_lean_batches(<target> <size>): a target whose batches of the usual size take over 1.5 GB to
# compile lean (many sources with heavy headers): where memory is short it is compiled lean in
# batches of <size> sources, else as usual in batches of twice that (at most the usual size).
function(fc_lean_batches target size)
    if(FC_UNITY_BUILD)
        if(NOT FC_LEAN_COMPILE)
            math(EXPR size "${size} * 2")
            if(FC_UNITY_BATCH_SIZE GREATER 0 AND size GREATER FC_UNITY_BATCH_SIZE)
                set(size ${FC_UNITY_BATCH_SIZE})
            endif()
        endif()
        set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${size})
    endif()
    target_compile_options(${target} PRIVATE ${FC_LEAN_COMPILE_OPTIONS})
endfunction()

# The test build makes each library a shared one: every test program would otherwise carry its own
# instrumented copy of all the libraries it links (hundreds of megabytes each under the
# sanitizers), and links in a fraction of the time. The app and the benchmarks link them in.
option(FC_SHARED_LIBS "Build the project's libraries as shared libraries" OFF)
if(FC_SHARED_LIBS)
    set(FC_LIBRARY_TYPE SHARED)
else()
    set(FC_LIBRARY_TYPE STATIC)
endif()

# fc_library(<name> [NO_UNITY] [DEPS <targets>...])
# One static library per folder, made of every .cpp in it (sub-folders included), unity-built
# unless NO_UNITY; alias
# fc::<name>. Its headers are included as "<folder>/<file>.h". The library exposes only its own
# folder: <build>/include_roots/<name>/<folder> links to the source folder, and that root is the
# library's public include directory. So a library sees its own headers and those of the
# libraries it links (directly or through them), and a lower folder that includes a higher
# folder's header fails to compile.
function(fc_library name)
    cmake_parse_arguments(ARG "NO_UNITY" "" "DEPS" ${ARGN})
    get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
    set(root "${CMAKE_BINARY_DIR}/include_roots/${name}")
    file(MAKE_DIRECTORY "${root}")
    if(NOT EXISTS "${root}/${folder}")
        file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${folder}" SYMBOLIC)
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    # A folder with headers only, or nothing yet.
    if(NOT sources)
        add_library(fc_${name} INTERFACE)
        add_library(fc::${name} ALIAS fc_${name})
        target_include_directories(fc_${name} INTERFACE "${root}")
        target_link_libraries(fc_${name} INTERFACE ${ARG_DEPS})
        return()
    endif()
    add_library(fc_${name} ${FC_LIBRARY_TYPE} ${sources})
    add_library(fc::${name} ALIAS fc_${name})
    # No fc_<name>_EXPORTS macro: the libraries export everything, and the screen libraries share
    # one precompiled header, which is usable only with the same definitions.
    set_target_properties(fc_${name} PROPERTIES DEFINE_SYMBOL "")
    target_include_directories(fc_${name} PUBLIC "${root}")
    target_link_libraries(fc_${name} PUBLIC ${ARG_DEPS})
    if(NOT ARG_NO_UNITY)
        fc_unity_build(fc_${name})
    endif()
endfunction()

# fc_test_suite(<folder> [NO_UNITY] DEPS <targets>...)
# One test executable per folder under tests/, every test registered with CTest; unity-built
# unless NO_UNITY.
function(fc_test_suite name)
    cmake_parse_arguments(ARG "NO_UNITY" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    if(NOT sources)
        return()
    endif()
    add_executable(test_${name} ${sources})
    target_include_directories(test_${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} fc_testing GTest::gmock)
    if(NOT ARG_NO_UNITY)
        fc_unity_build(test_${name})
    endif()
    gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()

# fc_benchmark(<name> <source> [UI] [OWN_MAIN] DEPS <targets>... [TEST_ARGS <args>...])
# A Google Benchmark program; CTest also runs it once, briefly (with TEST_ARGS), so that it keeps
# working, and it fails when a benchmark stops on an error (bench/bench_run.h) or leaves files
# behind. UI: it works on
# screens, and its main makes the application object first. OWN_MAIN: the source has its own main
# (which runs the benchmarks with bench::runBenchmarks).
function(fc_benchmark name source)
    cmake_parse_arguments(ARG "UI;OWN_MAIN" "" "DEPS;TEST_ARGS" ${ARGN})
    add_executable(${name} ${source})
    if(ARG_UI)
        # Screens need an application object: bench/ui_bench_main.cpp makes it.
        target_link_libraries(${name} PRIVATE ${ARG_DEPS} fc_ui_bench_main)
    elseif(ARG_OWN_MAIN)
        target_link_libraries(${name} PRIVATE ${ARG_DEPS} fc_bench_run)
    else()
        target_link_libraries(${name} PRIVATE ${ARG_DEPS} fc_bench_main)
    endif()
    fc_bench_test(${name} ${name} --benchmark_min_time=0.01 ${ARG_TEST_ARGS})
endfunction()

# fc_bench_test(<name> <program> <args>...)
# The CTest run of a benchmark program: it must succeed and leave nothing in the temporary
# directory, which is a folder of the test's own (see cmake/run_in_own_temp.cmake).
function(fc_bench_test name program)
    add_test(NAME ${name}
             COMMAND ${CMAKE_COMMAND} -DTEMP=${CMAKE_CURRENT_BINARY_DIR}/${name}.tmp -P
                     ${PROJECT_SOURCE_DIR}/cmake/run_in_own_temp.cmake -- $<TARGET_FILE:${program}>
                     ${ARGN})
    fc_long_test(${name})
endfunction()

# fc_long_test(<tests>...)
# Marks tests that run for seconds (benchmarks, soak): a parallel CTest run starts them first,
# so that they do not run alone at its end. (A run in a build folder that ran the tests before
# orders them by their measured times anyway.)
function(fc_long_test)
    set_tests_properties(${ARGN} PROPERTIES COST 100)
endfunction()
